#pragma once
#include <functional>
#include <string>
#include <vector>

namespace ferro::persistence {

// The highest levels a factory of a world can reach, from the world's curves.
struct FactoryLevelLimit {
    int factoryID = 0;
    int maxProductionLevel = 0;
    int maxSellCostLevel = 0;
};

// The level limits of the world with that number; null when the world is not known.
using WorldLevelLimits = std::function<const std::vector<FactoryLevelLimit>*(int pWorld)>;

// Checks a stored value against the layout of the record its key names. Returns true when the key
// is not one the game knows how to check, or when the value parses with its layout and every value
// lies in the range the game loads unchanged; otherwise false with a one-line reason. Levels are
// checked against their ceilings only for worlds pLimits knows.
bool CheckRecord(const std::string& pKey, const std::string& pValue, std::string& pReason,
                 const WorldLevelLimits& pLimits = nullptr);

}  // namespace ferro::persistence
