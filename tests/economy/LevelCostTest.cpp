/*
 * Checks the costs of upgrade levels in a ValueLibrary built from a small balancing fixture. The
 * fixture class loads and builds the library, then makes a scene active that holds three fakes for
 * the booster, manager and skill factors. Tests set fields on those fakes and compare discounted
 * or bulk costs with the plain curve costs of the same library. The last test leaves the fakes
 * alone and compares two libraries whose curves differ, asking them in turn.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/App.h"
#include "core/Bonuses.h"
#include "economy/BalancingLoader.h"
#include "economy/ValueLibrary.h"

namespace ferro::economy {
namespace {

// The fakes start out neutral, false here and 1 in the other two, so a test that sets nothing sees
// undiscounted costs.
class FakeBoosters : public core::BoosterState {
  public:
    bool reduce = false;
    bool IsReduceActive() const override { return reduce; }
};

// Only manager 3 has an assignment running.
class FakeManagers : public core::ManagerFactors {
  public:
    float factor = 1;
    float GetUpgradePriceBonus(int pManagerID) const override { return pManagerID == 3 ? factor : 1.0f; }
};

class FakeSkills : public core::SkillFactors {
  public:
    float sell = 1;
    float production = 1;
    float SellPriceUpgCost_23() const override { return sell; }
    float productionUpgCost_21() const override { return production; }
};

class LevelCostTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        // A fatal failure here makes gtest skip the test body, so no test runs on a half-loaded
        // library.
        ASSERT_TRUE(BalancingLoader::LoadBalancingFile(
            std::string(FERRO_FIXTURES_DIR) + "/balancing/tiny.json", lib, error))
            << error;
        // Loading only fills in the raw values; this call derives the segment lengths, chained
        // starts and slopes that the cost queries rely on.
        lib.InitValueLibrary(1);
        core::Scene& scene = app.SetActiveScene(std::make_unique<core::Scene>("World_1_Level_1"));
        // The scene works with the fixture's own objects, so a test can change a factor later by
        // writing to a field, without placing anything again.
        scene.Place<core::BoosterState>(boosters);
        scene.Place<core::ManagerFactors>(managers);
        scene.Place<core::SkillFactors>(skills);
    }
    core::App app;
    FakeBoosters boosters;
    FakeManagers managers;
    FakeSkills skills;
    ValueLibrary lib;
};

TEST_F(LevelCostTest, OneLevelCarriesManagerSkillAndBoosterFactors) {
    struct Case {
        const char* what;
        float manager, sellSkill, productionSkill;
        bool reduce;
        int managerID;
        double sellFactor, productionFactor;
    };
    // The expected factor is manager times skill, halved while the reduce booster runs: 0.9 * 0.8
    // * 0.5 = 0.36 for selling and 0.9 * 0.7 * 0.5 = 0.315 for production. Manager 5 gets a bonus
    // of 1, which leaves just the skill factor.
    const Case cases[] = {
        {"nothing running", 1, 1, 1, false, 3, 1, 1},
        {"reduce booster", 1, 1, 1, true, 3, 0.5, 0.5},
        {"manager and skill", 0.9f, 0.8f, 0.7f, false, 3, 0.72, 0.63},
        {"all three", 0.9f, 0.8f, 0.7f, true, 3, 0.36, 0.315},
        {"another manager's bonus does not apply", 0.9f, 0.8f, 0.7f, false, 5, 0.8, 0.7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        managers.factor = c.manager;
        skills.sell = c.sellSkill;
        skills.production = c.productionSkill;
        boosters.reduce = c.reduce;
        // For rank 1 the sell levels are 4 of its own and then 5 more, so these are its first
        // level, its last own level and the last level of the data.
        for (int level : {1, 4, 9}) {
            // Dividing by the plain cost leaves only the factor. The tolerance is needed because
            // the factors are floats, and 0.9f * 0.8f is not exactly 0.72.
            EXPECT_NEAR(
                lib.GetLevelCostSellWithSkills(1, level, c.managerID) / lib.GetLevelCostSell(1, level),
                c.sellFactor, 1e-6);
            for (bool resource : {false, true})
                EXPECT_NEAR(lib.GetLevelCostProductivityWithSkills(1, level, resource, c.managerID) /
                                lib.GetLevelCostProductivity(1, level),
                            c.productionFactor, 1e-6);
        }
    }
}

TEST_F(LevelCostTest, WithoutProvidersTheCurveCostApplies) {
    // The new scene replaces the one with the fakes and has no providers placed in it.
    app.SetActiveScene(std::make_unique<core::Scene>("SwitchScene"));
    EXPECT_EQ(lib.GetLevelCostSellWithSkills(0, 2, 3), lib.GetLevelCostSell(0, 2));
    EXPECT_EQ(lib.GetLevelCostProductivityWithSkills(0, 2, true, 3), lib.GetLevelCostProductivity(0, 2));
}

TEST_F(LevelCostTest, BulkPurchaseBuysWhatTheCashAllowsUpToTheCap) {
    const double c2 = lib.GetLevelCostSell(0, 2);
    const double c3 = lib.GetLevelCostSell(0, 3);
    // Rank 0 has 3 sell levels of its own, so level 4 is already in the next segment and the cap
    // of three buys across that border.
    const double c4 = lib.GetLevelCostSell(0, 4);
    struct Case {
        const char* what;
        double cash;
        int cap;
        int count;
        double total;
    };
    const Case cases[] = {
        {"exactly one level", c2, 10, 1, c2},
        {"just short of one level", c2 * 0.999, 10, 0, 0},
        {"two levels and a bit", c2 + c3 + c4 * 0.5, 10, 2, c2 + c3},
        {"cap of one", 1e12, 1, 1, c2},
        {"cap of three", 1e12, 3, 3, c2 + c3 + c4},
        {"cap of zero", 1e12, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Starting from -1 shows that the call writes the count even when nothing is bought.
        int count = -1;
        EXPECT_DOUBLE_EQ(lib.GetLevelCostSellCum(0, 2, c.cap, c.cash, count, 1), c.total);
        EXPECT_EQ(count, c.count);
    }
}

TEST_F(LevelCostTest, BulkProductionPurchaseUsesDiscountedProductionLevels) {
    boosters.reduce = true;
    // Halving a double is exact, so the cash matches the discounted sum to the bit and must still
    // buy both levels.
    const double c1 = lib.GetLevelCostProductivity(2, 1) * 0.5;
    const double c2 = lib.GetLevelCostProductivity(2, 2) * 0.5;
    for (bool resource : {false, true}) {
        int count = 0;
        EXPECT_DOUBLE_EQ(lib.GetLevelCostProductivityCum(2, 1, 10, c1 + c2, count, resource, 1), c1 + c2);
        EXPECT_EQ(count, 2);
    }
}

// Level costs are asked for again and again with the same arguments; what was asked before,
// of this library or of another with other curves, must never change an answer.
TEST_F(LevelCostTest, CostsDoNotDependOnWhatWasAskedBefore) {
    // The copy is taken after the build and its curvature is changed without a rebuild, so answers
    // must follow the modifiers as they are now.
    ValueLibrary steeper = lib;
    for (FactoryModifiers& modifiers : steeper.allFactoryModifiers) modifiers.costCurvature += 0.5f;
    for (FactoryModifiers& modifiers : steeper.allSellCostModifiers) modifiers.costCurvature += 0.5f;
    struct Ask {
        int rank;
        int level;
    };
    std::vector<Ask> asks;
    for (int rank = 0; rank < lib.SegmentCount(); ++rank)
        for (int level = 1; level <= 30; ++level) asks.push_back({rank, level});
    auto costs = [&](const ValueLibrary& pLibrary) {
        std::vector<double> out;
        for (const Ask& a : asks) {
            // The order matters: ask i puts its production cost at index 2 * i and its sell cost
            // at 2 * i + 1, as the loop below expects.
            out.push_back(pLibrary.GetLevelCostProductivity(a.rank, a.level));
            out.push_back(pLibrary.GetLevelCostSell(a.rank, a.level));
        }
        return out;
    };
    const std::vector<double> gentle = costs(lib);
    const std::vector<double> steep = costs(steeper);
    ASSERT_NE(gentle, steep) << "the curvature must matter for this check to mean anything";
    // Each question straight after the same one put to the other library, then again.
    for (std::size_t i = 0; i < asks.size(); ++i) {
        const Ask& a = asks[i];
        for (int round = 0; round < 2; ++round) {
            EXPECT_EQ(steeper.GetLevelCostProductivity(a.rank, a.level), steep[2 * i]);
            EXPECT_EQ(lib.GetLevelCostProductivity(a.rank, a.level), gentle[2 * i]);
            EXPECT_EQ(steeper.GetLevelCostSell(a.rank, a.level), steep[2 * i + 1]);
            EXPECT_EQ(lib.GetLevelCostSell(a.rank, a.level), gentle[2 * i + 1]);
        }
    }
}

}  // namespace
}  // namespace ferro::economy
