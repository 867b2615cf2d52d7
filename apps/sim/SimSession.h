#pragma once
#include <cstdint>
#include <string>

#include "persistence/GameSession.h"

namespace ferro::sim {

// A whole number without sign or spaces ("12").
bool ParseWhole(const std::string& pText, std::uint64_t& pOut);
// A plain decimal number ("90", "0.5"); no signs, exponents, infinities or spaces.
bool ParseDecimal(const std::string& pText, double& pOut);

// How the sim runs the game: a fake clock that follows the frames, adverts that reward at once,
// log lines on stderr, and the save given (a temporary one with `pFresh`, else in memory).
persistence::GameSessionOptions SimSessionOptions(int pWorld, std::uint64_t pSeed, bool pFresh,
                                                  const std::string& pSavePath);

}  // namespace ferro::sim
