#pragma once

namespace ferro::economy {

// One prestige row of a world; row i serves the world at prestige level i + 1.
struct PrestigeValues {
    double prestigeMultiplier = 1;
    double prestigeTimeMultiplier = 1;
    int diamondReward = 0;
    int factoryUnlockRank = 0;
};

}  // namespace ferro::economy
