#include "economy/ValueLibrary.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "economy/BalancingLoader.h"

namespace ferro::economy {
namespace {

FactoryValues Segment(float pSlope, int pCount, double pMultiplier, double pPriceMultiplier, double pMin) {
    FactoryValues v;
    v.slope = pSlope;
    v.countUpgLevel = pCount;
    v.multiplierUpgCost = pMultiplier;
    v.priceMultiplier = pPriceMultiplier;
    v.minUpgCost = pMin;
    return v;
}

FactoryModifiers Modifier(double pSlopeMultiplier, float pCurvature, float pDiscount) {
    FactoryModifiers m;
    m.factorySlopeMultiplier = pSlopeMultiplier;
    m.costCurvature = pCurvature;
    m.factoryDiscount = pDiscount;
    return m;
}

// Three segments of 4, 4 and 2 levels with start values set by hand, so that every expected value
// below can be worked out on paper.
struct TinyCurve {
    std::vector<FactoryValues> values{Segment(0.5f, 4, 2, 3, 10), Segment(0.25f, 4, 1, 1, 60),
                                      Segment(1.0f, 2, 1, 1, 100)};
    std::vector<FactoryModifiers> modifiers{Modifier(2, 1, 0.5f), Modifier(3, 2, 1), Modifier(1, 1, 1)};
};

struct ResultCase {
    const char* what;
    int rank;
    int level;
    int costSteps;
    double expected;
};

TEST(ValueLibraryGetResult, MatchesHandComputation) {
    const ResultCase cases[] = {
        // Own segment, first level: start = 10 * discount 0.5.
        {"own segment level 1", 0, 1, 1, 5},
        // x = 2/4; S = 10 + 10 * 2 = 30, E = 60, end = 2 * 60; 5 + 115 * 0.5.
        {"own segment, linear, relative", 0, 3, 1, 62.5},
        // Segment 1 for rank 0: m = 2, x = 1/4; start 60 * 2, S = 60 + 60 * 1 = 120, end 240.
        {"later segment, linear", 0, 6, 1, 150},
        // Rank 1 own segment, absolute slope: S = 60 + 1, end = 6 * 61, start = 60 * 2 * 1,
        // curvature 2: shape 1/16.
        {"own segment, curvature 2, absolute", 1, 2, 0, 135.375},
        // Rank 1 walks into segment 2: m = 1, start = 100 * 6.
        {"later segment first level", 1, 5, 1, 600},
        // m = 2, x = 1/2, shape 1/4; S = 100 + 100 * 2, end = 6 * 300.
        {"later segment, curvature 2", 1, 6, 1, 900},
        // Past the data the search falls back to segment 0 with m = L: x = 19/4.
        {"fallback for rank 0", 0, 20, 1, 5 + 115 * 4.75},
        // Fallback below the own rank: the discount of segment 0 and the curvature of rank 1.
        {"fallback below own rank", 1, 20, 1, 10 + 350 * 4.75 * 4.75},
    };
    const TinyCurve t;
    ValueLibrary lib;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_DOUBLE_EQ(lib.GetResult(c.rank, c.level, t.values, t.modifiers, c.costSteps, t.values),
                         c.expected);
    }
}

TEST(ValueLibraryGetResult, FormsSlopeTimesCountInSinglePrecision) {
    const std::vector<FactoryValues> values{Segment(0.1f, 3, 1, 1, 1)};
    const std::vector<FactoryModifiers> modifiers{Modifier(1, 1, 1)};
    ValueLibrary lib;
    // Level 3: x = 2/3 of the way from 1 to 1 + 0.1f * 3 (a float product, 0.3000000119).
    const double end = 1.0 + static_cast<double>(0.1f * 3.0f);
    const double viaDouble = 1.0 + static_cast<double>(0.1f) * 3.0;
    ASSERT_NE(end, viaDouble);
    EXPECT_DOUBLE_EQ(lib.GetResult(0, 3, values, modifiers, 1, values), 1 + (end - 1) * (2.0 / 3.0));
}

TEST(ValueLibraryGetResult, UnknownRanksAnswerZero) {
    const TinyCurve t;
    ValueLibrary lib;
    EXPECT_EQ(lib.GetResult(-1, 1, t.values, t.modifiers, 1, t.values), 0);
    EXPECT_EQ(lib.GetResult(3, 1, t.values, t.modifiers, 1, t.values), 0);
    EXPECT_EQ(lib.GetResult(0, 1, {}, t.modifiers, 1, t.values), 0);
}

TEST(ValueLibraryChaining, EachStartIsThePreviousEndTimesItsJump) {
    struct Case {
        int costSteps;
        double max0, min1, max1;
    };
    // Relative: 2 * (10 + 10 * 2) = 60, 60 * 3, 180 + 180 * 1. Absolute: 2 * (10 + 2), 24 * 3, 72 + 1.
    for (const Case& c : {Case{1, 60, 180, 360}, Case{0, 24, 72, 73}}) {
        std::vector<FactoryValues> list{Segment(0.5f, 4, 2, 3, 0), Segment(0.25f, 4, 1, 1, 0)};
        ValueLibrary::UpdateFactoryValues(list, 10, c.costSteps);
        EXPECT_DOUBLE_EQ(list[0].minUpgCost, 10);
        EXPECT_DOUBLE_EQ(list[0].maxUpgCost, c.max0);
        EXPECT_DOUBLE_EQ(list[1].minUpgCost, c.min1);
        EXPECT_DOUBLE_EQ(list[1].maxUpgCost, c.max1);
    }
}

class InitValueLibraryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(BalancingLoader::LoadBalancingFile(
            std::string(FERRO_FIXTURES_DIR) + "/balancing/tiny.json", raw, error))
            << error;
    }
    ValueLibrary Built(int pPrestige) const {
        ValueLibrary lib = raw;
        lib.InitValueLibrary(pPrestige);
        return lib;
    }
    ValueLibrary raw;
};

TEST_F(InitValueLibraryTest, SegmentLengthsFollowTheSellPriceLengths) {
    const ValueLibrary lib = Built(1);
    const int sell[] = {3, 4, 5};
    const int production[] = {10, 8, 10};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(lib.allFactoryValues[i].countUpgLevel, sell[i]);
        EXPECT_EQ(lib.allProductivityValues[i].countUpgLevel, production[i]);
        EXPECT_EQ(lib.allProductionTimeValues[i].countUpgLevel, production[i]);
    }
}

TEST_F(InitValueLibraryTest, PrestigeFactorsAreAppliedOnce) {
    const ValueLibrary lib = Built(2);
    for (int i = 0; i < 3; ++i) {
        EXPECT_DOUBLE_EQ(lib.timeWanted[i], raw.timeWanted[i] * 1.5);
        EXPECT_DOUBLE_EQ(lib.allProductivityValues[i].multiplierUpgCost,
                         raw.allProductivityValues[i].multiplierUpgCost * 2);
    }
    EXPECT_DOUBLE_EQ(lib.minProductivityStart, 12);
    EXPECT_DOUBLE_EQ(lib.GetProductivity(0, 1), 12);
    // A level past the rows uses the last row; no rows at all is neutral.
    EXPECT_DOUBLE_EQ(Built(9).GetLevelCostSell(2, 4), lib.GetLevelCostSell(2, 4));
    EXPECT_NE(Built(1).GetLevelCostSell(2, 4), lib.GetLevelCostSell(2, 4));
    ValueLibrary neutral = raw;
    neutral.allPrestige.clear();
    neutral.InitValueLibrary(1);
    EXPECT_DOUBLE_EQ(neutral.GetLevelCostSell(1, 3), Built(1).GetLevelCostSell(1, 3));
}

TEST_F(InitValueLibraryTest, AutoProductivityStartComesFromTheResourceTime) {
    ValueLibrary lib = raw;
    lib.autoCalcMinProductivityStart = true;
    lib.startProductionTime = 400;
    lib.InitValueLibrary(2);
    EXPECT_DOUBLE_EQ(lib.minProductivityStart, 6000.0 / 400 * 2);
}

TEST_F(InitValueLibraryTest, LevelOneIsTheStartAndBigUpgradesJump) {
    const ValueLibrary lib = Built(1);
    const auto& sell = lib.allSellCostValues;
    // Own segment start: chained start times the slope multipliers below the rank and the discount.
    EXPECT_DOUBLE_EQ(lib.GetSellCost(0, 1), 2);
    EXPECT_DOUBLE_EQ(lib.GetSellCost(1, 1), sell[1].minUpgCost * 1.0);
    EXPECT_DOUBLE_EQ(lib.GetLevelCostSell(1, 1), lib.allFactoryValues[1].minUpgCost * 0.5);
    EXPECT_DOUBLE_EQ(lib.GetSellCost(2, 1), sell[2].minUpgCost * 1.1);
    // Rank 0 crossing into segment 1 at level 4: the previous end times the jump.
    EXPECT_DOUBLE_EQ(lib.GetSellCost(0, 4), sell[0].maxUpgCost * sell[0].priceMultiplier);
    // Rank 1 crossing into segment 2 at level 5, scaled by the multipliers up to its rank.
    EXPECT_DOUBLE_EQ(lib.GetSellCost(1, 5), sell[1].maxUpgCost * sell[1].priceMultiplier * 1.1);
    // With cs = 1 and curvature 1 a later segment rises linearly: P * min * (1 + s * (m - 1)).
    // (The slope is single precision, so the two sides agree to about 1e-7 relative.)
    EXPECT_NEAR(lib.GetSellCost(0, 6), sell[1].minUpgCost * (1 + sell[1].slope * 2), 1e-5);
}

TEST_F(InitValueLibraryTest, DerivedSlopesFollowTheirRules) {
    const ValueLibrary lib = Built(1);
    const auto& sell = lib.allSellCostValues;
    for (int i = 1; i < 3; ++i)
        EXPECT_FLOAT_EQ(sell[i].slope, static_cast<float>(i * sell[i - 1].slope * sell[i - 1].minUpgCost /
                                                          sell[i].minUpgCost));
    for (const auto& v : lib.allProductivityValues) EXPECT_EQ(v.slope, 0);

    // A rank's level-cost slope makes its last own level cost timeWanted / (n - 1) minutes of the
    // income at the end of the segment, times the rank count.
    for (int f = 0; f < 3; ++f) {
        const int n = lib.allFactoryValues[f].countUpgLevel;
        const double c1 = lib.GetLevelCostSell(f, 1);
        const double target = lib.timeWanted[f] / (n - 1) * lib.GetSellCost(f, n) *
                              lib.GetProductivity(f, lib.allProductivityValues[f].countUpgLevel) * (f + 1);
        EXPECT_NEAR(c1 * (1 + lib.allFactoryValues[f].slope * (n - 1)) / target, 1, 1e-6) << "rank " << f;
    }

    // Production time: every segment ends at its reduction ratio, and a rank's own segment starts
    // at (1 + increase * f) * maxProductionTime (scaled by the slope multipliers), plus the minimum.
    for (const auto& v : lib.allProductionTimeValues) EXPECT_NEAR(v.maxUpgCost / v.minUpgCost, 0.8, 1e-6);
    EXPECT_NEAR(lib.GetProductionTime(0, 1), 1000 + 50, 1e-9);
    EXPECT_NEAR(lib.GetProductionTime(1, 1), 1.5 * 1000 + 50, 1e-3);
    EXPECT_NEAR(lib.GetProductionTime(2, 1), 1.2 * 2.0 * 1000 / 1.2 + 50, 1e-3);
}

TEST_F(InitValueLibraryTest, DesignerFlagsRecomputeOnceAndClear) {
    ValueLibrary lib = Built(1);
    lib.minSellCostStart = 4;
    lib.updateSellCostBaseCurve = true;
    lib.Update();
    EXPECT_FALSE(lib.updateSellCostBaseCurve);
    EXPECT_DOUBLE_EQ(lib.GetSellCost(0, 1), 4);

    lib.minProductivityStart = 30;
    lib.updateProductivityBaseCurve = true;
    lib.Update();
    EXPECT_FALSE(lib.updateProductivityBaseCurve);
    EXPECT_DOUBLE_EQ(lib.GetProductivity(0, 1), 30);

    lib.allSellCostValues[1].countUpgLevel = 6;
    const double before = lib.GetLevelCostSell(2, 1);
    lib.updateBaseCurve = true;
    lib.Update();
    EXPECT_FALSE(lib.updateBaseCurve);
    EXPECT_EQ(lib.allFactoryValues[1].countUpgLevel, 6);
    EXPECT_EQ(lib.allProductivityValues[1].countUpgLevel, 12);
    EXPECT_NE(lib.GetLevelCostSell(2, 1), before);
}

// Built curves remember what they were asked: in whatever order and however often a value is
// asked for, each curve answers bit for bit what its evaluation gives, also for levels past the
// data and ranks without any; after a designer's rebuild it answers from the new curves.
TEST_F(InitValueLibraryTest, RememberedCurveValuesAreTheirEvaluations) {
    ValueLibrary lib = raw;
    lib.InitValueLibrary(1);
    using Values = std::array<double, 5>;
    const auto answers = [&lib](int pRank, int pLevel) {
        return Values{lib.GetSellCost(pRank, pLevel), lib.GetProductivity(pRank, pLevel),
                      lib.GetProductionTime(pRank, pLevel), lib.GetLevelCostSell(pRank, pLevel),
                      lib.GetLevelCostProductivity(pRank, pLevel)};
    };
    const auto evaluations = [&lib](int pRank, int pLevel) {
        return Values{
            lib.GetResult(pRank, pLevel, lib.allSellCostValues, lib.allSellCostModifiers,
                          lib.costStepsSellCost, lib.allSellCostValues),
            lib.GetResult(pRank, pLevel, lib.allProductivityValues, lib.allProductivityModifiers,
                          lib.costStepsProductivity, lib.allProductivityValues),
            lib.GetResult(pRank, pLevel, lib.allProductionTimeValues, lib.allProductionTimeModifiers,
                          lib.costStepProduction, lib.allProductionTimeValues) +
                lib.minProductionTime,
            lib.GetResult(pRank, pLevel, lib.allFactoryValues, lib.allFactoryModifiers, lib.costStepsFactory,
                          lib.allSellCostValues),
            lib.GetResult(pRank, pLevel, lib.allFactoryValues, lib.allFactoryModifiers, lib.costStepsFactory,
                          lib.allProductivityValues)};
    };
    int levels = 0;
    for (const FactoryValues& v : lib.allProductivityValues) levels += v.countUpgLevel;
    const auto askAll = [&](bool pDownwards) {
        for (int rank = -1; rank <= lib.SegmentCount(); ++rank)
            for (int i = -1; i <= levels + 3; ++i) {
                const int level = pDownwards ? levels + 2 - i : i;
                SCOPED_TRACE(::testing::Message() << "rank " << rank << " level " << level);
                EXPECT_EQ(answers(rank, level), evaluations(rank, level));
            }
    };
    askAll(false);
    askAll(true);

    const double before = lib.GetSellCost(0, 2);
    lib.minSellCostStart = 4;
    lib.updateSellCostBaseCurve = true;
    lib.Update();
    ASSERT_NE(lib.GetSellCost(0, 2), before);
    askAll(true);
}

TEST(ValueLibraryLevels, MaxLevelsAndSegmentQueries) {
    ValueLibrary lib;
    lib.segmentsCount = 5;  // sums indices up to 2
    lib.allSellCostValues = {Segment(0, 3, 1, 1, 0), Segment(0, 5, 1, 1, 0), Segment(0, 4, 1, 1, 0)};
    lib.allProductivityValues = {Segment(0, 10, 1, 1, 0), Segment(0, 10, 1, 1, 0), Segment(0, 8, 1, 1, 0)};
    lib.allFactoryValues.resize(3);

    struct MaxCase {
        int rank;
        bool production, offset;
        int expected;
    };
    for (const MaxCase& c :
         {MaxCase{0, false, false, 12}, MaxCase{1, false, false, 9}, MaxCase{0, false, true, 9},
          MaxCase{0, true, false, 28}, MaxCase{2, true, false, 8}, MaxCase{3, false, false, 0},
          MaxCase{2, false, true, 0}, MaxCase{-1, false, false, 0}})
        EXPECT_EQ(lib.GetMaxLevels(c.rank, c.production, c.offset), c.expected)
            << "rank " << c.rank << " production " << c.production << " offset " << c.offset;
    lib.segmentsCount = 4;
    EXPECT_EQ(lib.GetMaxLevels(0, false, false), 8);

    struct SegmentCase {
        int rank, level;
        int before, size, bigUpgrade, bigUpgradeCount;
    };
    const SegmentCase cases[] = {
        {0, 1, 0, 3, 3, 0},
        {0, 3, 0, 3, 3, 0},
        {0, 4, 0, 5, 8, 1},
        {0, 9, 0, 4, 12, 2},
        {1, 1, 3, 5, 8, 0},
        {1, 6, 3, 4, 12, 1},
        {2, 4, 8, 4, 12, 0},
        // Past the data: segment 0's size, the full total, and minus the rank.
        {0, 13, 0, 3, 12, 0},
        {1, 20, 3, 3, 12, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("rank " + std::to_string(c.rank) + " level " + std::to_string(c.level));
        EXPECT_EQ(lib.GetLevelsBeforeSellCost(c.rank), c.before);
        EXPECT_EQ(lib.GetCurrentSegmentSizeSellCost(c.rank, c.level), c.size);
        EXPECT_EQ(lib.GetBigUpgradeSellCost(c.rank, c.level), c.bigUpgrade);
        EXPECT_EQ(lib.GetBigUpgradeCountSellCost(c.rank, c.level), c.bigUpgradeCount);
    }
    EXPECT_EQ(lib.GetLevelsBeforeProduction(2), 20);
    EXPECT_EQ(lib.GetCurrentSegmentSizeProductivity(1, 11), 8);
    EXPECT_EQ(lib.GetBigUpgradeProductivity(0, 11), 20);
    EXPECT_EQ(lib.GetBigUpgradeCountProductivity(0, 21), 2);
}

TEST(ValueLibraryAmounts, DiamondUnlockCostsForRanksOneToEight) {
    const double expected[] = {200, 500, 1300, 2600, 4500, 7000, 10000, 13600};
    for (int rank = 1; rank <= 8; ++rank)
        EXPECT_EQ(ValueLibrary::GetUnLockCostsCoins(rank), expected[rank - 1]) << "rank " << rank;
}

TEST(ValueLibraryAmounts, RoundsHalvesToEven) {
    struct Case {
        int level, added, base;
        float exponent;
        int round;
        double expected;
    };
    const Case cases[] = {
        {0, 5, 1, 1, 2, 4},     // 2.5 -> 2
        {0, 7, 1, 1, 2, 8},     // 3.5 -> 4
        {3, 0, 2, 1, 1, 6},     // the order-goal defaults: 3 * 2
        {2, 1, 3, 2, 5, 15},    // (4 * 3 + 1) / 5 = 2.6 -> 3
        {4, 0, 1, 0.5f, 1, 2},  // a fractional exponent
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ValueLibrary::GetAmountMegaCoins(c.level, c.added, c.base, c.exponent, c.round),
                  c.expected);
        const ParameterInput p{c.base, c.exponent, c.added, c.round};
        EXPECT_EQ(ValueLibrary::GetAmountMegaCoins(c.level, p), c.expected);
    }
}

TEST(ValueLibraryAmounts, MegaUpgradeFactorIsClampedToItsTable) {
    ValueLibrary lib;
    EXPECT_EQ(lib.GetMegaUpgradeMultiplicator(2), 1.0f);
    lib.megaUpgradeBonus = {1.0f, 1.3f, 1.75f, 2.25f, 3.0f};
    const std::pair<int, float> cases[] = {{-1, 1.0f}, {0, 1.0f}, {2, 1.75f}, {4, 3.0f}, {9, 3.0f}};
    for (const auto& [level, factor] : cases)
        EXPECT_EQ(lib.GetMegaUpgradeMultiplicator(level), factor) << level;
}

TEST(ValueLibraryAmounts, SkillLevelsAreLinearAndRoundedToCents) {
    struct Case {
        int level;
        float start, multiplier;
        int steps;
        float expected;
    };
    const Case cases[] = {
        {5, 1, 1, 11, 1.5f},      {5, 1, 1, 1, 1},          {5, 1.25f, 0, 11, 1.25f},
        {2, -2, 1, 5, -1},        {1, 1, 0.125f, 2, 1.12f},  // 1.125: the half goes to the even cent
        {1, 1, 0.375f, 2, 1.38f}, {0, 0.333f, 2, 4, 0.33f},
    };
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(ValueLibrary::GetSkillLevel(c.level, c.start, c.multiplier, c.steps), c.expected);
        EXPECT_FLOAT_EQ(
            ValueLibrary::GetSkillLevel(c.level, LinearParameters{c.start, c.multiplier, c.steps}),
            c.expected);
    }
}

TEST(ValueLibraryAmounts, WaitingTimeIsTwoMinutesForEveryOrder) {
    for (int order : {0, 1, 7, 500}) EXPECT_EQ(ValueLibrary::GetWaitingTime(order), 2);
}

}  // namespace
}  // namespace ferro::economy
