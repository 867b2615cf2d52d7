#pragma once

namespace ferro::core {

// Booster limits: the longest a booster can be stacked to, and its strength.
struct BoostInfo {
    double maxBoostTime = 1920;  // minutes
    int boostAmount = 2;
};

// Global balancing settings; world data may override them.
class GeneralLibrary {
  public:
    static constexpr const char* kTypeName = "GeneralLibrary";

    float idleCashMultiplier = 0.05f;
    float minIdleTime = 1;  // minutes away before the idle popup opens
    BoostInfo doubleBooster;
    BoostInfo speedBooster;
    BoostInfo autoBooster;
};

}  // namespace ferro::core
