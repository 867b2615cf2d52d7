#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>

#include "FactoryTestWorld.h"
#include "core/Bonuses.h"
#include "core/GameManager.h"
#include "core/Singleton.h"
#include "factories/FactoryAreaManager.h"
#include "factories/IdleEarnings.h"
#include "factories/PendingPopups.h"
#include "goals/AchievementManager.h"
#include "persistence/MyTimer.h"
#include "persistence/SaveGameManager.h"
#include "platform/Log.h"
#include "progression/SkillManager.h"

namespace ferro::factories {

using scene::WorldScene;
namespace {

using testing::FlatLibrary;
using testing::RankValues;
using testing::TestWorld;
using testing::WorldFixture;

struct IdleCase {
    const char* what;
    std::vector<RankValues> ranks;  // factory i has rank i
    // Inputs per factory (empty: a resource site) and whether it is unlocked.
    std::vector<std::vector<int>> inputs;
    std::vector<int> outputs;
    std::vector<bool> unlocked;
    std::vector<float> effective;  // expected effective time per factory (-1: not computed)
    double rate;
};

// Shown by name in test listings instead of its bytes.
void PrintTo(const IdleCase& pCase, std::ostream* pOut) {
    *pOut << pCase.what;
}

class IdleRateTest : public ::testing::TestWithParam<IdleCase>, public WorldFixture {};

TEST_P(IdleRateTest, RateFollowsTheSlowestStepOfEachChain) {
    const IdleCase& c = GetParam();
    TestWorld world;
    std::vector<FactoryController*> factories;
    std::vector<persistence::FactoryArea> saved;
    for (std::size_t i = 0; i < c.outputs.size(); ++i) {
        const int id = static_cast<int>(i) + 1;
        factories.push_back(&world.Add("F" + std::to_string(id), id, static_cast<int>(i), c.outputs[i],
                                       c.inputs[i], c.inputs[i].empty()));
        saved.push_back(Entry(id, c.unlocked[i] ? FACTORYSTATE::UNLOCKED : FACTORYSTATE::LOCKED, 1, 1, id));
    }
    world.AddHarbour(99);
    SaveWorld(1, saved);
    WorldScene& scene = Load(world, FlatLibrary(c.ranks));

    EXPECT_NEAR(scene.area().CalculateIdleFactories(true), c.rate, 1e-9);
    for (std::size_t i = 0; i < factories.size(); ++i)
        EXPECT_FLOAT_EQ(scene.area().GetIdleFactory(factories[i])->effectiveProductionTime, c.effective[i])
            << i;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IdleRateTest,
    ::testing::Values(
        // 10 x 6000 / 1000 = 60 per minute, 5 % of it idle.
        IdleCase{"one site", {{10, 1000}}, {{}}, {1}, {true}, {1000}, 3},
        // The factory runs at its 2000-step supplier's pace: (10 + 40) x 6000 / 2000 x 0.05.
        IdleCase{"chain", {{10, 2000}, {40, 1000}}, {{}, {1}}, {1, 2}, {true, true}, {2000, 2000}, 7.5},
        // Of two suppliers the later one decides: 1500, not the slower 3000.
        IdleCase{"two suppliers",
                 {{10, 3000}, {10, 1500}, {30, 1000}},
                 {{}, {}, {1, 2}},
                 {1, 2, 3},
                 {true, true, true},
                 {3000, 1500, 1500},
                 (10 * 2.0 + 10 * 4.0 + 30 * 4.0) * 0.05},
        // Locked entries neither count nor pass their pace on.
        IdleCase{
            "locked supplier", {{10, 2000}, {40, 1000}}, {{}, {1}}, {1, 2}, {false, true}, {-1, 1000}, 12},
        IdleCase{"nothing unlocked", {{10, 1000}}, {{}}, {1}, {false}, {-1}, 0}),
    [](const ::testing::TestParamInfo<IdleCase>& pInfo) {
        std::string name = pInfo.param.what;
        for (char& ch : name)
            if (ch == ' ') ch = '_';
        return name;
    });

class IdleWorldTest : public ::testing::Test, public WorldFixture {
  protected:
    FactoryController* site = nullptr;

    WorldScene& Build(double pMinutesAway, double pSellPrice = 10) {
        if (pMinutesAway >= 0) {
            // The last save-all marked the moment of leaving.
            persistence::MyTimer timer("IdleTimer_W1");
            timer.SetTimer(0, false);
            clock->AdvanceMinutes(pMinutesAway);
        }
        TestWorld world;
        site = &world.Add("Mine", 1, 0, 1, {}, true);
        world.AddHarbour(9);
        SaveWorld(1, {Entry(1, FACTORYSTATE::UNLOCKED)});
        return Load(world, FlatLibrary({{pSellPrice, 1000}}));
    }
};

TEST_F(IdleWorldTest, RateOnlyRisesUnlessForcedAndShowsOnTheHud) {
    WorldScene& scene = Build(-1);
    EXPECT_DOUBLE_EQ(scene.game().currentIdleCash, 3);
    EXPECT_DOUBLE_EQ(scene.game().currentIdleCashUnboosted, 3);
    EXPECT_EQ(scene.area().idleCashText, "$3<size=65%>/min");

    site->productionLevel = 1;
    site->sellCostLevel = 1;
    scene.game().currentIdleCash = 10;  // a boosted rate of earlier
    scene.area().UpdateIdleCash(false);
    EXPECT_DOUBLE_EQ(scene.game().currentIdleCash, 10);
    scene.area().UpdateIdleCash(true);
    EXPECT_DOUBLE_EQ(scene.game().currentIdleCash, 3);
}

TEST_F(IdleWorldTest, NoPanelBeforeTheMinimumAbsence) {
    struct Case {
        double minutes;
        bool opens;
    };
    for (const Case& c : {Case{-1, false}, Case{0.5, false}, Case{1, true}, Case{30, true}}) {
        SCOPED_TRACE(c.minutes);
        WorldScene& scene = Build(c.minutes);
        EXPECT_EQ(scene.popups().IsOpen("IdlePopUp"), c.opens);
        EXPECT_EQ(scene.idleEarnings().isOpen, c.opens);
        scene.Teardown();
        app.ClearActiveScene();
        app.store().DeleteKey("IdleTimer_W1");
    }
}

TEST_F(IdleWorldTest, PanelPaysTheCappedAbsenceWithItsBonuses) {
    WorldScene& scene = Build(500);
    IdleEarnings& panel = scene.idleEarnings();
    ASSERT_TRUE(panel.isOpen);
    EXPECT_DOUBLE_EQ(panel.offlineDuration, 500);
    EXPECT_DOUBLE_EQ(panel.idleDuration, 120);
    EXPECT_DOUBLE_EQ(panel._idleCashEarned, 360);
    EXPECT_DOUBLE_EQ(panel._statueCashEarned, 360);
    EXPECT_DOUBLE_EQ(panel.totalCash, 720);
    // Without the skill bonus its line is left out; the statue line always shows.
    EXPECT_EQ(panel.totalText, "<sprite=0>$360\n<color=#38A6BE><size=33%>IDLE STATUE BONUS: <sprite=0>$360");
    EXPECT_EQ(panel.maxText, "MAX. 2h");
    EXPECT_EQ(panel.explanationText,
              "Here's what your factories earned\nwhile you're away for <b><color=#38A6BE>8h 20m");
    EXPECT_EQ(panel.adButtonCashText, "<sprite=0>$1.44k");
    EXPECT_EQ(panel.adButtonMultiplierText, "GET X2");
    EXPECT_EQ(app.store().GetInt("Session", 0), 2);

    // With the idle skills levelled: half again as bonus, and an advert pays two and a half times.
    struct IdleSkills : core::SkillFactors {
        double idleCashBonus_2() const override { return 0.5; }
        float idleAds_4() const override { return 2.5f; }
    } skills;
    scene.Remove<core::SkillFactors>(scene.skills());
    scene.Place<core::SkillFactors>(skills);
    panel.Init();
    EXPECT_DOUBLE_EQ(panel.totalCash, 900);
    EXPECT_EQ(panel.totalText,
              "<sprite=0>$360\n<color=#38A6BE><size=33%>SKILL BONUS: <sprite=0>$180"
              "\n<color=#38A6BE><size=33%>IDLE STATUE BONUS: <sprite=0>$360");
    EXPECT_EQ(panel.adButtonMultiplierText, "GET X2.5");
    scene.Remove<core::SkillFactors>(skills);
}

TEST_F(IdleWorldTest, CollectClosesAfterHalfASecondAndPaysOnceASecondLater) {
    WorldScene& scene = Build(60);
    IdleEarnings& panel = scene.idleEarnings();
    double reported = -1;
    goals::AchievementManager::OnIdleCashCollect.Subscribe(
        [&](double pAmount, bool, double) { reported = pAmount; });
    const double cash = scene.game().currentCash;
    const double rate = scene.game().currentIdleCash;
    panel.Close();
    panel.Close();
    EXPECT_TRUE(panel.inputBlocked);
    // Only the idle payment is watched; the mine's own boxes are taken out.
    auto idleCash = [&] { return scene.game().currentCash - site->cashEarned - cash; };
    scene.Frame(0.25f);
    EXPECT_TRUE(scene.popups().IsOpen("IdlePopUp"));
    scene.Frame(0.25f);
    EXPECT_FALSE(scene.popups().IsOpen("IdlePopUp"));
    EXPECT_DOUBLE_EQ(idleCash(), 0);
    scene.Frame(0.5f);
    EXPECT_DOUBLE_EQ(idleCash(), 2 * 60 * rate);
    EXPECT_DOUBLE_EQ(reported, 2 * 60 * rate);
    scene.Frame(2);
    EXPECT_DOUBLE_EQ(idleCash(), 2 * 60 * rate);
}

TEST_F(IdleWorldTest, AdvertThatCannotShowLeavesThePanelUsable) {
    WorldScene& scene = Build(60);
    IdleEarnings& panel = scene.idleEarnings();
    const double cash = scene.game().currentCash;
    panel.CollectDouble();
    EXPECT_FALSE(panel.inputBlocked);
    EXPECT_FALSE(panel.collected);
    scene.Frame(1.5f);
    EXPECT_TRUE(scene.popups().IsOpen("IdlePopUp"));
    EXPECT_DOUBLE_EQ(scene.game().currentCash - site->cashEarned, cash);
}

// A sell price near the top of the double range makes the idle rate overflow, and with a skill
// bonus of 0 the bonus line would be infinity times nothing. The rate is refused, the panel shows
// and pays finite amounts, and the world record keeps the player's cash.
TEST_F(IdleWorldTest, AnOverflowingRateNeverReachesTheWallet) {
    WorldScene& scene = Build(60, 1e307);
    const auto& log = static_cast<const platform::MemoryLog&>(app.log());
    EXPECT_TRUE(log.Contains("UpdateIdleCash refused a non-finite amount: Infinity"));
    EXPECT_DOUBLE_EQ(scene.game().currentIdleCash, 0);
    EXPECT_EQ(scene.area().idleCashText.find("Infinity"), std::string::npos);

    // A rate that became infinite before this check existed: the panel still pays nothing absurd.
    IdleEarnings& panel = scene.idleEarnings();
    ASSERT_TRUE(panel.isOpen);
    scene.game().currentIdleCash = std::numeric_limits<double>::infinity();
    panel.Init();
    for (const std::string* text : {&panel.totalText, &panel.adButtonCashText}) {
        EXPECT_EQ(text->find("NaN"), std::string::npos) << *text;
        EXPECT_EQ(text->find("Infinity"), std::string::npos) << *text;
    }
    EXPECT_TRUE(std::isfinite(panel.totalCash));
    scene.game().currentCash = 1234;
    panel.Close();
    scene.Frame(0.5f);
    scene.Frame(0.5f);
    EXPECT_TRUE(std::isfinite(scene.game().currentCash));
    EXPECT_GE(scene.game().currentCash, 1234);
    scene.saves().SaveWorld();
    persistence::SaveWorldClass saved;
    std::string error;
    ASSERT_TRUE(saved.ReadText(app.store().GetString("W_1"), error)) << error;
    double cash = 0;
    ASSERT_TRUE(persistence::SaveWorldClass::TryParseCash(saved.cash, cash)) << saved.cash;
    EXPECT_EQ(cash, std::nearbyint(scene.game().currentCash));
}

}  // namespace
}  // namespace ferro::factories
