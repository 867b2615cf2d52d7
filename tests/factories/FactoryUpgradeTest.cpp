/*
 * Tests how a factory in a loaded world buys levels and gets unlocked, and what that does to the
 * wallet and the save. Each fixture describes a small world, stores a record under W_1 and loads
 * both into a scene; the test then sets cash or diamonds and calls the factory directly. Unlocking
 * runs in two steps: payment happens at once, while the paid factory opens only when its
 * celebration overlay is finished. A test that loads more than one world tears the scene down and
 * clears the active scene before the next load.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "FactoryTestWorld.h"
#include "core/GameManager.h"
#include "factories/FactoryAreaManager.h"
#include "factories/PendingPopups.h"
#include "goals/AchievementManager.h"
#include "persistence/Records.h"
#include "persistence/SaveGameManager.h"
#include "platform/Analytics.h"
#include "platform/Log.h"

namespace ferro::factories {

using scene::WorldScene;
namespace {

using testing::FlatLibrary;
using testing::TestWorld;
using testing::WorldFixture;

// Three segments of ten levels each; a level costs 10, 20 or 30 in the first, second or third
// segment, so rank 0 can reach level 30.
economy::ValueLibrary ThreeSegments() {
    // Each entry gives sell price, production time, level cost and segment length. The time stays
    // at 1000 throughout, so price and cost are what differ between segments.
    return FlatLibrary({{10, 1000, 10, 10}, {20, 1000, 20, 10}, {30, 1000, 30, 10}});
}

class UpgradeTest : public ::testing::Test, public WorldFixture {
  protected:
    // Stays valid when the world definition is moved into the scene, because the definition holds
    // its factories by unique_ptr and the object itself does not move. Each Build points it at a
    // new factory.
    FactoryController* site = nullptr;

    WorldScene& Build() {
        // One unlocked resource site of rank 0 at level 1 for both tracks, plus a harbour that has
        // no entry in the saved record.
        TestWorld world;
        site = &world.Add("Mine", 1, 0, 1, {}, true);
        world.AddHarbour(9);
        SaveWorld(1, {Entry(1, FACTORYSTATE::UNLOCKED)});
        return Load(world, ThreeSegments());
    }
};

// A single purchase buys one level and a multi purchase up to ten, fewer if the cash or the curve
// ends first. A level is priced by the segment of the level being left: from 9, the steps to 10
// and 11 cost 10 each and the step to 12 costs 20. Entering a new segment or reaching the maximum
// pays 20 diamonds.
TEST_F(UpgradeTest, PanelsBuyWhatTheCashAndTheLevelsLeftAllow) {
    struct Case {
        const char* what;
        bool production;
        bool multi;
        int level;
        double cash;
        bool bought;
        int newLevel;
        double cost;
        double diamonds;
    };
    // The last row has 55 cash at level 9: three steps cost 10 + 10 + 20 = 40, and a fourth would
    // need 60, so it stops at 12. It passes level 11 on the way and still earns the 20 diamonds.
    const Case cases[] = {
        {"single level", false, false, 1, 100, true, 2, 10, 0},
        {"ten levels reach the next segment", false, true, 1, 1000, true, 11, 100, 20},
        {"ending on the segment's last level earns nothing", false, true, 2, 80, true, 10, 80, 0},
        {"ending on the next segment's first level earns the bonus", false, true, 2, 90, true, 11, 90, 20},
        {"three levels left: bought to the maximum, bonus for the maximum", false, true, 27, 10000, true, 30,
         90, 20},
        {"not even one level affordable", false, true, 1, 9, false, 1, 0, 0},
        {"at the maximum nothing is offered", false, true, 30, 10000, false, 30, 0, 0},
        {"production: single level", true, false, 5, 100, true, 6, 10, 0},
        {"production: across a segment", true, true, 9, 55, true, 12, 40, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new world per case keeps levels and wallet of one row out of the next.
        WorldScene& scene = Build();
        core::GameManager& game = scene.game();
        (c.production ? site->productionLevel : site->sellCostLevel) = c.level;
        game.sellMax = c.multi;
        // Set after loading, because the load takes the cash from the saved record.
        game.currentCash = c.cash;
        game.currentMegaCash = 0;
        // Stays 0 unless the event fires, which is how a refused purchase is told from a reported
        // one.
        int reportedLevel = 0;
        auto& event = c.production ? goals::AchievementManager::OnProductionLevel
                                   : goals::AchievementManager::OnSellLevel;
        event.Subscribe([&](int, int, int pLevel, bool) { reportedLevel = pLevel; });

        const LevelPurchase purchase = site->BuyLevels(c.production);
        EXPECT_EQ(purchase.bought, c.bought);
        EXPECT_EQ(c.production ? site->productionLevel : site->sellCostLevel, c.newLevel);
        EXPECT_DOUBLE_EQ(game.currentCash, c.cash - c.cost);
        EXPECT_DOUBLE_EQ(game.currentMegaCash, c.diamonds);
        EXPECT_EQ(reportedLevel, c.bought ? c.newLevel : 0);
        // The scene has to be gone before the next round loads another one into the same app.
        scene.Teardown();
        app.ClearActiveScene();
    }
}

// A saved level outside 1..the curve's last level (30 here) loads at the nearest end, with one log
// line naming the record and the value; a level in range loads as it is.
TEST_F(UpgradeTest, SavedLevelsLoadWithinTheCurves) {
    struct Case {
        int production;
        int sell;
        int mega;
        int loadedProduction;
        int loadedSell;
        int loadedMega;
        std::vector<std::string> lines;
    };
    // The expected lines come in two forms. A level below 1, or a research level above 4, is named
    // by its place in the record with the value in quotes; a level above the curve's end is named
    // by factory ID, since 30 depends on the loaded curves.
    const Case cases[] = {
        {7, 30, 2, 7, 30, 2, {}},
        {-50,
         1,
         0,
         1,
         1,
         0,
         {R"(LoadWorld: W_1 allFactoryAreas[0].productionLevel was "-50", loaded as "1")"}},
        {100000, 2, 0, 30, 2, 0, {"LoadWorld: W_1 factory 1 productionLevel was 100000, loaded as 30"}},
        {3, 31, 0, 3, 30, 0, {"LoadWorld: W_1 factory 1 sellCostLevel was 31, loaded as 30"}},
        {3, 0, 0, 3, 1, 0, {R"(LoadWorld: W_1 allFactoryAreas[0].sellCostLevel was "0", loaded as "1")"}},
        {3,
         3,
         12,
         3,
         3,
         4,
         {R"(LoadWorld: W_1 allFactoryAreas[0].megaUpgradeLevel was "12", loaded as "4")"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.production) + "/" + std::to_string(c.sell));
        auto log = std::make_unique<platform::MemoryLog>();
        // Taken before the log is handed to the app, so the test can still read the lines
        // afterwards.
        platform::MemoryLog& lines = *log;
        // Must be in place before Load, which writes the messages. A new log per case also keeps
        // earlier lines out.
        app.SetLog(std::move(log));
        TestWorld world;
        site = &world.Add("Mine", 1, 0, 1, {}, true);
        world.AddHarbour(9);
        // Entry copies the levels unchecked, so the out of range values really reach the stored
        // record.
        SaveWorld(1, {Entry(1, FACTORYSTATE::UNLOCKED, c.production, c.sell, 1, c.mega)});
        WorldScene& scene = Load(world, ThreeSegments());
        EXPECT_EQ(site->productionLevel, c.loadedProduction);
        EXPECT_EQ(site->sellCostLevel, c.loadedSell);
        EXPECT_EQ(site->megaUpgradeLevel, c.loadedMega);
        std::vector<std::string> texts;
        // Only lines starting with LoadWorld count; rfind with position 0 matches nowhere but at
        // the start.
        for (const auto& line : lines.lines)
            if (line.text.rfind("LoadWorld", 0) == 0) texts.push_back(line.text);
        EXPECT_EQ(texts, c.lines);
        // The corrected levels must still give a working factory, with an idle rate above zero.
        EXPECT_GT(scene.game().currentIdleCash, 0);
        scene.Teardown();
        app.ClearActiveScene();
    }
}

// The price shown and the number of levels are separate results: with 5 cash the next level's
// price of 10 comes back although the count is 0, so a caller must not take a price as proof that
// something can be bought.
TEST_F(UpgradeTest, CostWrappersShowTheNextLevelWhenNoneIsAffordable) {
    WorldScene& scene = Build();
    scene.game().currentCash = 5;
    // Starts at -1 so that the 0 expected below has to be written by the call.
    int levels = -1;
    EXPECT_DOUBLE_EQ(site->GetSellCost(10, levels, 10), 10);
    EXPECT_EQ(levels, 0);
    scene.game().currentCash = 45;
    EXPECT_DOUBLE_EQ(site->GetSellCost(9, levels, 10), 40);  // 10 + 10 + 20; a fourth would be 60
    EXPECT_EQ(levels, 3);
    // This is the price of one level from level 1, although 45 cash would pay for four.
    EXPECT_DOUBLE_EQ(site->GetProductionCost(), 10);
    // Three segments of ten levels each.
    EXPECT_EQ(site->productionLevelMax, 30);
    EXPECT_EQ(site->sellCostLevelMax, 30);
}

// The second argument decides whether bonuses are applied. At research level 0 the factor is 1.0,
// so both calls give 10.
TEST_F(UpgradeTest, SellPriceBonusesAddUp) {
    WorldScene& scene = Build();
    EXPECT_DOUBLE_EQ(site->GetSellPrice(1, false), 10);
    EXPECT_DOUBLE_EQ(site->GetSellPrice(1, true), 10);
    site->megaUpgradeLevel = 1;
    // The factor 1.3 is stored as a float, so the product misses 13 by about 5e-7, too much for an
    // exact double comparison.
    EXPECT_NEAR(site->GetSellPrice(1, true), 13, 1e-5);
    EXPECT_EQ(site->GetMegaUpgradeCost(), 10);
    scene.values().megaUpgradeTimeParameters = {60, 1.5f, 0, 5};
    // 5 x round((2^1.5 x 60) / 5) = 5 x round(33.94) = 170 minutes.
    EXPECT_DOUBLE_EQ(site->GetMegaUpgradeTime(), 170);
}

// A locked factory (rank 1: unlock cost 20 x 5 = 100, 200 diamonds) with two resource sites that
// come with it, one of them already unlocked.
class UnlockTest : public ::testing::Test, public WorldFixture {
  protected:
    // Still locked at the start, and makes product 5 for the mill.
    FactoryController* fresh = nullptr;
    // Already unlocked, so the mill's unlock must leave its production alone.
    FactoryController* running = nullptr;
    FactoryController* mill = nullptr;
    // Stays null until an unlock is reported, which lets tests check that nothing was unlocked.
    goals::AchievementManager::Factory reported = nullptr;

    // pSaved false: the world record left by the previous run is loaded as it is (a restart).
    WorldScene& Build(bool pSaved = true) {
        TestWorld world;
        // The order of these calls is the production order. It decides which factory is offered
        // next and at which index each one is saved.
        running = &world.Add("Mine", 1, 0, 1, {}, true);
        fresh = &world.Add("Quarry", 2, 0, 5, {}, true);
        mill = &world.Add("Mill", 3, 1, 4, {1, 5});
        // These sites open together with the mill, at no extra charge.
        mill->unlockResources = {running, fresh};
        world.AddHarbour(9);
        if (pSaved)
            SaveWorld(1, {Entry(1, FACTORYSTATE::UNLOCKED), Entry(2, FACTORYSTATE::LOCKED),
                          Entry(3, FACTORYSTATE::LOCKED)});
        WorldScene& scene = Load(world, ThreeSegments());
        // Subscribed after loading, so that what it records comes from the test's own unlocks.
        goals::AchievementManager::OnUnlockFactory.Subscribe(
            [this](goals::AchievementManager::Factory f) { reported = f; });
        return scene;
    }
};

TEST_F(UnlockTest, CashUnlockPaysFirstAndOpensTheFactoryWhenTheOverlayEnds) {
    WorldScene& scene = Build();
    EXPECT_DOUBLE_EQ(mill->unlockCost, 100);
    EXPECT_TRUE(mill->view.isNextFactory == false);  // the quarry comes first in order
    // Remembered to show that the running mine keeps its stepper instead of being started afresh.
    const core::Stepper* runningStepper = running->productionStepper.get();
    scene.game().currentCash = 100;

    mill->UnlockFactoryCash();
    EXPECT_DOUBLE_EQ(scene.game().currentCash, 0);
    EXPECT_EQ(reported, mill);
    // The resource site opens and starts producing at payment, ahead of the mill itself.
    EXPECT_EQ(fresh->state, FACTORYSTATE::UNLOCKED);
    EXPECT_TRUE(fresh->isProducing);
    EXPECT_EQ(running->productionStepper.get(), runningStepper);
    auto& analytics = static_cast<platform::RecordingAnalytics&>(app.analytics());
    ASSERT_FALSE(analytics.events.empty());
    EXPECT_EQ(analytics.events.back().name, "World_1_Factory_1");

    // Paid, but productive only once the celebration has finished.
    EXPECT_EQ(mill->state, FACTORYSTATE::LOCKED);
    ASSERT_TRUE(scene.popups().HasOverlay("UnlockedFactoryOverlayPopUp"));
    // Finishing the overlay runs the step that opens the mill and swaps its locked view for the
    // factory view.
    EXPECT_TRUE(scene.popups().Finish("UnlockedFactoryOverlayPopUp"));
    EXPECT_EQ(mill->state, FACTORYSTATE::UNLOCKED);
    EXPECT_TRUE(mill->view.factoryViewVisible);
    EXPECT_FALSE(mill->view.lockedViewVisible);
    EXPECT_EQ(scene.area().GetLastUnlockedFactory(), nullptr);

    // The test never asks for a save, so finding both unlocks in the store shows that the unlock
    // saves by itself.
    persistence::SaveWorldClass saved;
    std::string error;
    ASSERT_TRUE(saved.ReadText(app.store().GetString("W_1"), error)) << error;
    // Three factories and the harbour, in the order they were added: index 1 is the quarry, index
    // 2 the mill.
    ASSERT_EQ(saved.allFactoryAreas.size(), 4u);
    EXPECT_TRUE(saved.allFactoryAreas[1].IsUnlocked());
    EXPECT_TRUE(saved.allFactoryAreas[2].IsUnlocked());
    EXPECT_EQ(saved.cash, "0");
}

TEST_F(UnlockTest, ASecondPressWhileTheOverlayPlaysDoesNotPayAgain) {
    WorldScene& scene = Build();
    // Enough for two payments, so a second one would go through and leave 50 if only the cash were
    // checked.
    scene.game().currentCash = 250;
    mill->UnlockFactoryCash();
    mill->UnlockFactoryCash();
    EXPECT_DOUBLE_EQ(scene.game().currentCash, 150);
    EXPECT_TRUE(scene.popups().Finish("UnlockedFactoryOverlayPopUp"));
    // Nothing is left after one Finish, so the second press queued no overlay of its own.
    EXPECT_FALSE(scene.popups().HasOverlay("UnlockedFactoryOverlayPopUp"));
    EXPECT_EQ(mill->state, FACTORYSTATE::UNLOCKED);
}

TEST_F(UnlockTest, ShortCashDoesNothing) {
    WorldScene& scene = Build();
    // Half a unit short of 100, which must not be rounded up to enough.
    scene.game().currentCash = 99.5;
    mill->UnlockFactoryCash();
    EXPECT_DOUBLE_EQ(scene.game().currentCash, 99.5);
    EXPECT_EQ(fresh->state, FACTORYSTATE::LOCKED);
    EXPECT_FALSE(scene.popups().HasOverlay("UnlockedFactoryOverlayPopUp"));
    EXPECT_EQ(reported, nullptr);
}

// Pressing the diamond button only opens a question; the diamonds leave the wallet when it is
// confirmed. With 199 of 200 there is no question, just the notice about missing diamonds.
TEST_F(UnlockTest, DiamondUnlockAsksFirst) {
    WorldScene& scene = Build();
    EXPECT_DOUBLE_EQ(mill->unlockCostCoins, 200);
    scene.game().currentMegaCash = 199;
    mill->UnlockFactoryCoins();
    EXPECT_EQ(scene.popups().notEnoughDiamondsShown, 1);
    EXPECT_FALSE(scene.popups().HasOverlay("ConfirmOverlayPopUp"));

    scene.game().currentMegaCash = 200;
    mill->UnlockFactoryCoins();
    // The request is read before Confirm answers it.
    const OverlayRequest* ask = scene.popups().FindOverlay("ConfirmOverlayPopUp");
    ASSERT_NE(ask, nullptr);
    EXPECT_EQ(ask->text, "Do you want to spend <sprite=1>200?");
    EXPECT_EQ(ask->buttonText, "Confirm");
    EXPECT_DOUBLE_EQ(scene.game().currentMegaCash, 200);

    EXPECT_TRUE(scene.popups().Confirm("ConfirmOverlayPopUp"));
    EXPECT_DOUBLE_EQ(scene.game().currentMegaCash, 0);
    EXPECT_EQ(reported, mill);
    EXPECT_TRUE(scene.popups().Finish("UnlockedFactoryOverlayPopUp"));
    EXPECT_EQ(mill->state, FACTORYSTATE::UNLOCKED);
}

// Two confirm overlays asked for one 200-diamond unlock: the first pays, the second finds the
// factory paid for, during the celebration and after it.
TEST_F(UnlockTest, TwoConfirmOverlaysPayOnce) {
    WorldScene& scene = Build();
    // Covers five unlocks, so a missing balance cannot be what stops the second payment.
    scene.game().currentMegaCash = 1000;
    mill->UnlockFactoryCoins();
    mill->UnlockFactoryCoins();
    ASSERT_TRUE(scene.popups().Confirm("ConfirmOverlayPopUp"));
    EXPECT_DOUBLE_EQ(scene.game().currentMegaCash, 800);
    // Confirm returns true because a question was open and got answered, not because anything was
    // bought.
    EXPECT_TRUE(scene.popups().Confirm("ConfirmOverlayPopUp"));
    EXPECT_DOUBLE_EQ(scene.game().currentMegaCash, 800);

    // Paid for: the offer asks no more questions.
    mill->UnlockFactoryCoins();
    EXPECT_FALSE(scene.popups().HasOverlay("ConfirmOverlayPopUp"));
    EXPECT_TRUE(scene.popups().Finish("UnlockedFactoryOverlayPopUp"));
    EXPECT_EQ(mill->state, FACTORYSTATE::UNLOCKED);
    EXPECT_DOUBLE_EQ(scene.game().currentMegaCash, 800);
    EXPECT_FALSE(scene.popups().HasOverlay("UnlockedFactoryOverlayPopUp"));

    // Unlocked is unlocked: neither offer takes anything any more.
    scene.game().currentCash = 500;
    mill->UnlockFactoryCash();
    mill->UnlockFactoryCoins();
    EXPECT_DOUBLE_EQ(scene.game().currentCash, 500);
    EXPECT_FALSE(scene.popups().HasOverlay("ConfirmOverlayPopUp"));
}

// The question stays open while the diamonds go elsewhere: confirming then does nothing.
TEST_F(UnlockTest, ConfirmAfterSpendingElsewhereDoesNothing) {
    WorldScene& scene = Build();
    scene.game().currentMegaCash = 200;
    mill->UnlockFactoryCoins();
    // Leaves 50 diamonds, so the confirmation has to compare the price with the wallet again.
    scene.game().SpendMegaCoins(150, "Boost");
    EXPECT_TRUE(scene.popups().Confirm("ConfirmOverlayPopUp"));
    EXPECT_DOUBLE_EQ(scene.game().currentMegaCash, 50);
    EXPECT_EQ(mill->state, FACTORYSTATE::LOCKED);
    // A flag left set here would make the next save store the unpaid mill as unlocked.
    EXPECT_FALSE(mill->unlockInProgress);
    EXPECT_FALSE(scene.popups().HasOverlay("UnlockedFactoryOverlayPopUp"));
    EXPECT_EQ(reported, nullptr);

    // A cash unlock in between leaves the question nothing to sell.
    scene.game().currentMegaCash = 200;
    mill->UnlockFactoryCoins();
    // The mill is paid in cash while the question is open, so confirming takes none of the 200
    // diamonds.
    scene.game().currentCash = 100;
    mill->UnlockFactoryCash();
    EXPECT_TRUE(scene.popups().Confirm("ConfirmOverlayPopUp"));
    EXPECT_DOUBLE_EQ(scene.game().currentMegaCash, 200);
    EXPECT_DOUBLE_EQ(scene.game().currentCash, 0);
}

// Saved while the celebration runs (the window closes), then started again: the factory paid for
// is unlocked and was paid once.
TEST_F(UnlockTest, ASaveDuringTheOverlayKeepsThePaidFactory) {
    {
        WorldScene& scene = Build();
        scene.game().currentCash = 250;
        mill->UnlockFactoryCash();
        ASSERT_TRUE(scene.popups().HasOverlay("UnlockedFactoryOverlayPopUp"));
        // The mill is still LOCKED at this moment; the unlock flag is what makes its record say
        // unlocked. The overlay is never finished in this run.
        scene.saves().SaveWorld();
        scene.Teardown();
        app.ClearActiveScene();
    }
    // Loads the record just written into new factory objects, and the fixture's pointers now refer
    // to those.
    WorldScene& scene = Build(false);
    // 250 less one payment of 100.
    EXPECT_DOUBLE_EQ(scene.game().currentCash, 150);
    EXPECT_EQ(mill->state, FACTORYSTATE::UNLOCKED);
    EXPECT_EQ(fresh->state, FACTORYSTATE::UNLOCKED);
    EXPECT_FALSE(mill->view.lockedViewVisible);
    mill->UnlockFactoryCash();
    EXPECT_DOUBLE_EQ(scene.game().currentCash, 150);
    EXPECT_FALSE(scene.popups().HasOverlay("UnlockedFactoryOverlayPopUp"));
}

TEST_F(UnlockTest, NextFactoryOfferAppearsOnceWhenAffordable) {
    WorldScene& scene = Build();
    ASSERT_TRUE(fresh->view.isNextFactory);
    // Rank 0 has a level cost of 10, times the unlock factor 5.
    EXPECT_DOUBLE_EQ(fresh->unlockCost, 50);
    // Drops whatever loading announced, so the count below covers the two updates alone.
    scene.popups().notifications.clear();
    // Enough for the quarry at 50 but not for the mill at 100.
    scene.game().currentCash = 60;
    scene.game().CallOnMoneyUpdate();
    // The second update finds the offer already showing and must not announce it again.
    scene.game().CallOnMoneyUpdate();
    EXPECT_TRUE(fresh->view.offerVisible);
    EXPECT_FALSE(mill->view.offerVisible);
    ASSERT_EQ(scene.popups().notifications.size(), 1u);
    EXPECT_EQ(scene.popups().notifications[0], "New Factory\navailable");
    // Below 50 the offer is withdrawn, so it follows the cash in both directions.
    scene.game().currentCash = 10;
    scene.game().CallOnMoneyUpdate();
    EXPECT_FALSE(fresh->view.offerVisible);
}

}  // namespace
}  // namespace ferro::factories
