#pragma once

namespace ferro::core {

// What boosters, managers and skills contribute to the economy, read through small interfaces so
// that the rules that use the factors do not depend on the managers that own them. A scene places
// its owner under the interface type (`scene.Place<BoosterState>(boostManager)`); when nothing is
// placed the neutral values apply: factors of 1, every booster off.

class BoosterState {
  public:
    virtual ~BoosterState() = default;
    // Multiplier on cash earned with boosters (income booster).
    virtual double boostMultiplicatorSell() const { return 1.0; }
    // Speed booster: the step clock and play-time timers run twice as fast.
    virtual bool IsSpeedActive() const { return false; }
    // Cost-reduction booster: level costs are halved.
    virtual bool IsReduceActive() const { return false; }
    // Production booster: every production takes 100 steps.
    virtual bool IsProductionActive() const { return false; }
};

class ManagerFactors {
  public:
    virtual ~ManagerFactors() = default;
    // The `upgradeCost` factor of a manager while its assignment runs, else 1.
    virtual float GetUpgradePriceBonus(int pManagerID) const {
        (void)pManagerID;
        return 1.0f;
    }
};

class SkillFactors {
  public:
    virtual ~SkillFactors() = default;
    virtual float SellPriceUpgCost_23() const { return 1.0f; }
    virtual float productionUpgCost_21() const { return 1.0f; }
};

// The factors in force in the active scene (neutral ones when nobody provides them).
const BoosterState& Boosters();
const ManagerFactors& Managers();
const SkillFactors& Skills();

}  // namespace ferro::core
