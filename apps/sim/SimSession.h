#pragma once
#include <cstdint>
#include <string>

#include "persistence/GameSession.h"

namespace ferro::sim {

// How the sim runs the game: a fake clock that follows the frames, adverts that reward at once,
// log lines on stderr, and the save given (a temporary one with `pFresh`, else in memory).
persistence::GameSessionOptions SimSessionOptions(int pWorld, std::uint64_t pSeed, bool pFresh,
                                                  const std::string& pSavePath);

}  // namespace ferro::sim
