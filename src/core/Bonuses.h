#pragma once
#include <cstdint>

#include "platform/Event.h"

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
    // What the speed booster multiplies game time and distances by: 2 while it runs, else 1.
    float SpeedFactor() const { return IsSpeedActive() ? 2.0f : 1.0f; }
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
    // The `sellPrice` factor of a manager while its assignment runs, else 1.
    virtual float GetSellPriceBonus(int pManagerID) const {
        (void)pManagerID;
        return 1.0f;
    }
    // The `productionSpeed` factor of a manager while its assignment runs, else 1.
    virtual float GetProductionSpeedBonus(int pManagerID) const {
        (void)pManagerID;
        return 1.0f;
    }
};

// The cached skill values, by the skill they come from. Without skills: the values a new player
// starts with.
class SkillFactors {
  public:
    virtual ~SkillFactors() = default;
    virtual double idleCashLength_1() const { return 120.0; }  // longest paid absence, minutes
    virtual double idleCashBonus_2() const { return 0.0; }     // extra share of idle cash
    virtual float idleAds_4() const { return 2.0f; }           // idle cash multiplier with an advert
    virtual float productionUpgCost_21() const { return 1.0f; }
    virtual float SellPriceUpgCost_23() const { return 1.0f; }
    virtual float UnlockCost_25() const { return 1.0f; }
    virtual float DoubleBooster_26() const { return 0.0f; }
    virtual float vehicleBoost_41() const { return 0.0f; }         // tapped vehicle speed bonus
    virtual float doubleSpeedBooster_43() const { return 30.0f; }  // minutes per speed booster
    virtual float megaUpgradeDuration_44() const { return 1.0f; }  // factor on research time
    virtual float sellPriceIncrease_45() const { return 1.0f; }    // in the sell-price factor
    // A cached value by its skill ID, for data that links to a skill (booster offers): the
    // value above for the IDs the rules read, 0 for any other.
    virtual double GetSkillValue(int pSkillID) const {
        switch (pSkillID) {
            case 1:
                return idleCashLength_1();
            case 2:
                return idleCashBonus_2();
            case 4:
                return static_cast<double>(idleAds_4());
            case 21:
                return static_cast<double>(productionUpgCost_21());
            case 23:
                return static_cast<double>(SellPriceUpgCost_23());
            case 25:
                return static_cast<double>(UnlockCost_25());
            case 26:
                return static_cast<double>(DoubleBooster_26());
            case 41:
                return static_cast<double>(vehicleBoost_41());
            case 43:
                return static_cast<double>(doubleSpeedBooster_43());
            case 44:
                return static_cast<double>(megaUpgradeDuration_44());
            case 45:
                return static_cast<double>(sellPriceIncrease_45());
            default:
                return 0.0;
        }
    }
};

// Raised when a booster starts or ends, a manager changes, a skill levels up or research is
// collected: factories recompute their costs and button texts, open panels refresh.
struct BoostUpdates {
    static inline platform::Event<> OnBoostUpdate;
    // Counts the raises: a view of the boosters reads nothing more while it has not moved.
    static inline std::uint64_t raises = 0;
    static void CallOnBoostUpdate() {
        ++raises;
        OnBoostUpdate.Raise();
    }
};

// The factors in force in the active scene (neutral ones when nobody provides them).
const BoosterState& Boosters();
const ManagerFactors& Managers();
const SkillFactors& Skills();

}  // namespace ferro::core
