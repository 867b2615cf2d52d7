#pragma once
#include <cstdint>
#include <string>

#include "session/GameSession.h"

namespace ferro::ui {
class Node;
class WorldUi;
}  // namespace ferro::ui

namespace ferro::sim {

// A whole number without sign or spaces ("12").
bool ParseWhole(const std::string& pText, std::uint64_t& pOut);
// A plain decimal number ("90", "0.5"); no signs, exponents, infinities or spaces.
bool ParseDecimal(const std::string& pText, double& pOut);

// How the sim runs the game: a fake clock that follows the frames, adverts that reward at once,
// log lines on stderr, the save given (a temporary one with `pFresh`, else in memory) and the
// world data from pDataFolder (empty: the built-in folder).
session::GameSessionOptions SimSessionOptions(int pWorld, std::uint64_t pSeed, bool pFresh,
                                              const std::string& pSavePath,
                                              const std::string& pDataFolder = "");

// A node on the map (or on a plate on the map) that is off screen is brought into view, as a
// player drags the map to it: only while nothing is open and the tutorial lets the camera move.
// True when the camera moved.
bool ScrollIntoView(ui::WorldUi& pUi, ui::Node& pNode);

}  // namespace ferro::sim
