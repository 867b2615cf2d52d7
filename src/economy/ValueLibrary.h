#pragma once
#include <array>
#include <vector>

#include "economy/FactoryModifiers.h"
#include "economy/FactoryValues.h"
#include "economy/LinearParameters.h"
#include "economy/ParameterInput.h"
#include "economy/PrestigeValues.h"

namespace ferro::economy {

// Every balancing number that depends on a factory's rank and a level. The world's balancing data
// fills the settings, `InitValueLibrary` derives the curves once per world scene, and from then on
// the library only evaluates.
//
// Once `InitValueLibrary` has built the curves they are read only, but for `Update`'s designer
// requests: the values of the five named curves are remembered by rank and level from then on,
// and forgotten whenever the curves are built again. A copy starts remembering nothing.
//
// Ranks without data are configuration errors that the loader rejects; should one reach the
// library anyway, evaluations answer 0 (or clamp where noted) instead of reading out of bounds.
class ValueLibrary {
  public:
    static constexpr const char* kTypeName = "ValueLibrary";

    int worldNumber = 1;
    int levelNumber = 1;
    int segmentsCount = 10;
    float carVelocity = 0.1f;
    int productionSkipSteps = 5;
    int maxMultiLevelCap = 10;
    int stockSize = 25;
    int maxCarsInQueue = 3;
    int startProductionTime = 1000;
    int minProductionTime = 50;
    int maxProductionTime = 1000;
    std::vector<double> productionTimeReductionRatio;
    float productionTimeIncrease = 0;
    int unloadTime = 100;
    int loadTime = 100;
    int productionLevelCountMultiplier = 2;
    double sellCostScaling = 1;
    std::vector<double> timeWanted;
    std::vector<double> unlockMultiplicator;
    int minSellCostStart = 0;
    int costStepsSellCost = 1;
    int costStepsFactory = 1;
    int costStepsProductivity = 1;
    int costStepProduction = 1;
    std::vector<FactoryValues> allSellCostValues;
    std::vector<FactoryModifiers> allSellCostModifiers;
    int minUpgCostStart = 0;
    std::vector<FactoryValues> allFactoryValues;
    std::vector<FactoryModifiers> allFactoryModifiers;
    bool autoCalcMinProductivityStart = false;
    double minProductivityStart = 0;
    std::vector<FactoryValues> allProductivityValues;
    std::vector<FactoryModifiers> allProductivityModifiers;
    std::vector<FactoryValues> allProductionTimeValues;
    std::vector<FactoryModifiers> allProductionTimeModifiers;
    int maxOrder = 50;
    int minOrder = 0;
    ParameterInput orderParameters;
    int orderRewardXP = 25;
    int orderTimeIncrement = 5;
    int megaCoinBonus = 20;
    int megaUpgradeReductionCost = 5;
    int megaUpgradeReductionCostMin = 5;
    double reductionSkipThreshold = 5;
    ParameterInput megaUpgradeTimeParameters;
    std::vector<float> megaUpgradeBonus;
    bool updateBaseCurve = false;
    bool updateProductivityBaseCurve = false;
    bool updateSellCostBaseCurve = false;
    // The world's prestige rows; row p - 1 shapes the curves at prestige level p.
    std::vector<PrestigeValues> allPrestige;

    // N: the number of segments, fixed by the level-cost list.
    int SegmentCount() const { return static_cast<int>(allFactoryValues.size()); }

    // The one evaluation behind every curve: rank pFactory at level pLevel (from 1) on the values
    // pValues shaped by pModifiers, with segment lengths taken from pRanges.
    double GetResult(int pFactory, int pLevel, const std::vector<FactoryValues>& pValues,
                     const std::vector<FactoryModifiers>& pModifiers, int pCostSteps,
                     const std::vector<FactoryValues>& pRanges) const;

    // Derives every segment's start and end value from the one before it.
    static void UpdateFactoryValues(std::vector<FactoryValues>& pList, double pStart, int pCostSteps);
    void UpdateCountUpgLevel();
    // Builds the curves for prestige level pPrestige (clamped to the rows; neutral without rows).
    // Mutates the lists in place, so it runs once per loaded world.
    void InitValueLibrary(int pPrestige);
    // Honours the designer's recomputation requests; called every frame.
    void Update();

    double GetSellCost(int pFactory, int pLevel) const;
    double GetProductivity(int pFactory, int pLevel) const;
    double GetProductionTime(int pFactory, int pLevel) const;
    double GetLevelCostSell(int pFactory, int pLevel) const;
    double GetLevelCostProductivity(int pFactory, int pLevel) const;
    // 0 for a rank without an unlock multiplier.
    double GetUnLockCosts(int pFactory) const;

    // Level purchase costs with the manager, skill and cost-reduction booster factors in force.
    double GetLevelCostSellWithSkills(int pFactory, int upgLevel, int pManagerID) const;
    double GetLevelCostProductivityWithSkills(int pFactory, int upgLevel, bool pIsResource,
                                              int pManagerID) const;
    // The factors both of a factory's level costs share, read once for the two of them.
    struct SharedCostFactors {
        double manager = 1;
        double reduce = 1;
    };
    static SharedCostFactors SharedFactors(int pManagerID);
    // As the two above, with the shared factors read beforehand.
    double GetLevelCostSellWith(const SharedCostFactors& pShared, int pFactory, int upgLevel) const;
    double GetLevelCostProductivityWith(const SharedCostFactors& pShared, int pFactory, int upgLevel) const;
    // Buys as many levels from pLevel as pCurrentCash allows, at most pMaxLevel; returns their
    // total cost and their number in pLevelCount (0 when not even one is affordable).
    double GetLevelCostSellCum(int pFactory, int pLevel, int pMaxLevel, double pCurrentCash, int& pLevelCount,
                               int pManagerID) const;
    double GetLevelCostProductivityCum(int pFactory, int pLevel, int pMaxLevel, double pCurrentCash,
                                       int& pLevelCount, bool pIsResource, int pManagerID) const;

    // Levels a rank can reach; list entries past the data are not counted.
    int GetMaxLevels(int pRank, bool pIsProduction, bool pIsOffset) const;

    // Segment queries for the level panels.
    int GetLevelsBefore(int pFactory, const std::vector<FactoryValues>& pList) const;
    int GetLevelsBeforeSellCost(int pFactory) const;
    int GetLevelsBeforeProduction(int pFactory) const;
    int GetCurrentSegmentSize(int pFactory, int pLevel, const std::vector<FactoryValues>& pList) const;
    int GetCurrentSegmentSizeSellCost(int pFactory, int pLevel) const;
    int GetCurrentSegmentSizeProductivity(int pFactory, int pLevel) const;
    int GetBigUpgrade(int pFactory, int pLevel, const std::vector<FactoryValues>& pList) const;
    int GetBigUpgradeSellCost(int pFactory, int pLevel) const;
    int GetBigUpgradeProductivity(int pFactory, int pLevel) const;
    int GetBigUpgradeCount(int pFactory, int pLevel, const std::vector<FactoryValues>& pList) const;
    int GetBigUpgradeCountSellCost(int pFactory, int pLevel) const;
    int GetBigUpgradeCountProductivity(int pFactory, int pLevel) const;

    // pRoundMC times a rounded power curve, in single precision. A whole number; not a number when
    // a negative level meets a fractional exponent.
    static double GetAmountMegaCoins(int pLevel, int pAddedValueMC, int pBaseValueMC, float pExponentMC,
                                     int pRoundMC);
    static double GetAmountMegaCoins(int pLevel, const ParameterInput& pParameters);
    // Diamond price of unlocking a rank. Rank 0 is never sold for diamonds and has no price (not a
    // number).
    static double GetUnLockCostsCoins(int pRank);
    // Research sell-price factor; the level is clamped to the table, 1 without a table.
    float GetMegaUpgradeMultiplicator(int pMegaUpgradeLevel) const;
    static float GetSkillLevel(int pLevel, float startValue, float skillMultiplier, int steps);
    static float GetSkillLevel(int pLevel, const LinearParameters& pParameters);
    // Minutes of play between a collected order and the next docking.
    static int GetWaitingTime(int orderNumber);

  private:
    enum class CURVE { SELLPRICE, PRODUCTIVITY, PRODUCTIONTIME, LEVELCOSTSELL, LEVELCOSTPRODUCTIVITY, COUNT };

    // The curve values asked for since the curves were last built, one table per curve and rank,
    // by level. Off until the curves are built; never copied with the library.
    class Remembered {
      public:
        struct Value {
            double value = 0;
            bool known = false;
        };
        Remembered() = default;
        Remembered(const Remembered&) {}
        Remembered(Remembered&&) noexcept {}
        Remembered& operator=(const Remembered&) {
            Forget(false);
            return *this;
        }
        Remembered& operator=(Remembered&&) noexcept {
            Forget(false);
            return *this;
        }
        // Drops every value; with pOn the values asked for from now on are kept.
        void Forget(bool pOn);
        bool on() const { return on_; }
        // The place of the value, or null for a level past every level of pRanges (no rank
        // reaches further).
        Value* Find(CURVE pCurve, int pRank, int pLevel, const std::vector<FactoryValues>& pRanges);

      private:
        bool on_ = false;
        std::array<std::vector<std::vector<Value>>, static_cast<std::size_t>(CURVE::COUNT)> tables_;
    };

    // The curve's value at the rank and level, worked out by pEvaluate the first time it is asked
    // for.
    template <typename Evaluate>
    double Remember(CURVE pCurve, int pRank, int pLevel, const std::vector<FactoryValues>& pRanges,
                    Evaluate pEvaluate) const;

    void ChainSellCost();
    void ChainProductivity();
    void ChainLevelCost();
    void ChainProductionTime();
    void UpdateLevelCostSlopes();
    int ScanLimit(const std::vector<FactoryValues>& pList) const;

    mutable Remembered remembered_;
};

}  // namespace ferro::economy
