/*
 * Checks the research lab of a world by driving it through a small scene: starting a research for
 * diamonds, waiting it out, shortening it by advert or diamonds, and collecting the level. Open
 * builds the scene from a world definition and the records in the app's store, and Close tears it
 * down again while the store, the clock and the advert services live on. Tests move the fake
 * clock, run frames where the lab has to notice the change, and reopen the world to see what was
 * stored. Closing with or without a save separates what the lab writes itself from what a normal
 * quit writes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "core/GameManager.h"
#include "core/Singleton.h"
#include "factories/FactoryAreaManager.h"
#include "factories/FactoryTestWorld.h"
#include "goals/AchievementManager.h"
#include "persistence/Records.h"
#include "persistence/SaveGameManager.h"
#include "progression/ResearchLab.h"
#include "services/AdNetworkAdapter.h"
#include "services/AdsManager.h"
#include "services/LocalAdNetwork.h"

namespace ferro::progression {
namespace {

using factories::FactoryController;
using factories::FACTORYSTATE;
using factories::testing::FlatLibrary;
using factories::testing::TestWorld;
using factories::testing::WorldFixture;

// A sand pit (id 0, rank 0) and a wire mill (id 3, rank 1) that are unlocked, a locked chip fab
// (id 4) and the harbour, on research times of (L^1.5 x 30 + rank x 5) / 5 x 5 minutes.
class ResearchLabTest : public ::testing::Test, public WorldFixture {
  protected:
    scene::WorldScene* scene = nullptr;
    FactoryController* sand = nullptr;
    FactoryController* wire = nullptr;
    ResearchLab* lab = nullptr;
    // Both advert services sit in the app's permanent part, so they are added once and serve the
    // scenes of each Open.
    services::AdNetworkAdapter* adapter = nullptr;
    services::AdsManager* ads = nullptr;
    // Copied into the library by Open, so a test has to set it before opening the world.
    int skipCost = 5;

    ResearchLabTest() { SetAdverts(services::LOCALADMODE::INSTANT, true); }
    // Runs before the WorldFixture base is destroyed, so the app is still there for the saves and
    // the teardown. If the test has closed the world already, Close returns at once.
    ~ResearchLabTest() override { Close(); }

    void SetAdverts(services::LOCALADMODE pMode, bool pAvailable) {
        // A later call replaces just the network: AFailedAdvertLeavesTheResearchAsItWas switches
        // the constructor's INSTANT network to FAIL without adding the services twice.
        if (adapter == nullptr) {
            adapter = &app.permanent().Add<services::AdNetworkAdapter>();
            ads = &app.permanent().Add<services::AdsManager>();
        }
        adapter->SetNetwork(std::make_unique<services::LocalAdNetwork>(pMode));
        adapter->Start();
        ads->adsAvailable = pAvailable;
    }

    // Opens the world; the first start writes its record with the research levels given.
    void Open(int pSandLevel = 0, int pWireLevel = 0, bool pWriteRecord = true) {
        TestWorld world;
        // sand, wire, scene and lab are set anew by each Open; pointers a test copied before a
        // Close belong to the old scene.
        sand = &world.Add("Sand Pit", 0, 0, 1, {}, true);
        wire = &world.Add("Wire Mill", 3, 1, 2, {1});
        world.Add("Chip Fab", 4, 2, 3, {2});
        world.AddHarbour(9);
        // Without this write, the record the previous run left in the store is loaded and the two
        // level arguments have no effect. That is what lets Reopen see earlier progress.
        if (pWriteRecord)
            SaveWorld(
                1, {Entry(0, FACTORYSTATE::UNLOCKED, 1, 1, 1, pSandLevel),
                    Entry(3, FACTORYSTATE::UNLOCKED, 1, 1, 2, pWireLevel), Entry(4, FACTORYSTATE::LOCKED)});
        economy::ValueLibrary library =
            FlatLibrary({{10, 1000, 10, 10}, {20, 1000, 20, 10}, {30, 1000, 30, 10}});
        // The curve in minutes: base 30, exponent 1.5 on the next level, 5 more per rank, rounded
        // to steps of 5. The wire mill's first research is 30 + 5 = 35 minutes.
        library.megaUpgradeTimeParameters.baseValueMC = 30;
        library.megaUpgradeTimeParameters.exponentMC = 1.5;
        library.megaUpgradeTimeParameters.addedValueMC = 5;
        library.megaUpgradeTimeParameters.roundMC = 5;
        library.megaUpgradeReductionCost = skipCost;
        library.megaUpgradeReductionCostMin = 5;
        // In minutes: with this much or less left, an advert finishes the research instead of
        // halving the rest.
        library.reductionSkipThreshold = 5;
        scene = &Load(world, std::move(library));
        lab = &scene->research();
    }

    // The game closes as it does on quit: its records are saved, then the scene goes.
    void Close(bool pSave = true) {
        if (scene == nullptr) return;
        // Skipping both saves imitates a game that dies: the next Open finds just what the game
        // had stored by itself up to then.
        if (pSave) {
            scene->saves().SaveWorld();
            scene->saves().SaveGeneral();
        }
        scene->Teardown();
        app.ClearActiveScene();
        scene = nullptr;
    }
    void Reopen(bool pSave = true) {
        Close(pSave);
        Open(0, 0, false);
    }

    // Changes the running game's balance, not the stored one; that follows with SaveGeneral or a
    // save made by the lab.
    void SetDiamonds(double pDiamonds) { scene->game().currentMegaCash = pDiamonds; }
    void Frame() { scene->Frame(1.0f / 60); }
    // The W1 in the key matches world 1, which Open saves and loads. The key is there from the
    // start of a research until its collection, also while it waits completed.
    bool HasTimerKey() { return app.store().HasKey("MegaUpgrade_W1"); }
};

TEST_F(ResearchLabTest, StartCostsAndTimesFollowTheFactoryAndItsLevel) {
    struct Case {
        const char* what;
        int sandLevel, wireLevel;
        bool onWire;
        int cost;
        double minutes;
        double diamonds;
        bool starts;
    };
    const Case cases[] = {
        // (0 + 0) x 5 = 0: free, even without a diamond; (1 x 30 + 0) / 5 = 6, so 30 minutes.
        {"free first research", 0, 0, false, 0, 30, 0, true},
        // (3 + 2) x 5 = 25; (3^1.5 x 30 + 1 x 5) / 5 = 32.18, rounded 32: 160 minutes.
        {"id 3 at level 2", 0, 2, true, 25, 160, 25, true},
        {"id 3 at level 2, one diamond short", 0, 2, true, 25, 160, 24, false},
        {"maxed", 4, 0, false, 20, 0, 1000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Open(c.sandLevel, c.wireLevel);
        SetDiamonds(c.diamonds);
        FactoryController& fc = c.onWire ? *wire : *sand;
        EXPECT_EQ(fc.GetMegaUpgradeCost(), c.cost);
        // The maxed row has 0 minutes, meaning that no time is checked for it.
        if (c.minutes > 0) {
            EXPECT_DOUBLE_EQ(fc.GetMegaUpgradeTime(), c.minutes);
        }
        // CanStart has to be asked first, since a successful start changes the state it judges.
        EXPECT_EQ(lab->CanStart(fc), c.starts);
        EXPECT_EQ(lab->StartResearch(fc), c.starts);
        EXPECT_EQ(lab->HasResearch(), c.starts);
        EXPECT_EQ(HasTimerKey(), c.starts);
        // A refused start must leave the balance untouched: 24 diamonds stay 24 when the price is
        // 25.
        EXPECT_DOUBLE_EQ(scene->game().currentMegaCash, c.starts ? c.diamonds - c.cost : c.diamonds);
        if (c.starts) {
            EXPECT_TRUE(lab->IsRunning());
            EXPECT_EQ(lab->ResearchedFactory(), &fc);
            EXPECT_NEAR(lab->GetResearchTimeLeft(), c.minutes, 1e-6);
            EXPECT_DOUBLE_EQ(lab->diamondsSpent, c.cost);
        }
        Close();
        // The timer's key outlives the scene, and the world record written by the next Open does
        // not replace it. Left in the store, it would give the next case a research that is
        // already there.
        app.store().DeleteKey("MegaUpgrade_W1");
    }
}

TEST_F(ResearchLabTest, EntriesRunFromTheSecondToLastFactoryToTheFirstAndShowWhatIsMade) {
    Open();
    const std::vector<FactoryController*> entries = lab->Entries();
    // The harbour, last in the world, has no entry, which leaves three of the four factories. An
    // assertion is used because the indexing below needs that size.
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0]->factoryName, "Chip Fab");
    EXPECT_EQ(entries[2], sand);
    EXPECT_FALSE(lab->IsEntryShown(*entries[0]));
    EXPECT_TRUE(lab->IsEntryShown(*wire));
}

TEST_F(ResearchLabTest, CollectingRaisesExactlyTheResearchedFactoryUpToFour) {
    // Level 3 is one below the top, so a single collection reaches the limit.
    Open(0, 3);
    std::vector<FactoryController*> reported;
    goals::AchievementManager::OnResearchCollected.Subscribe(
        [&](FactoryController* pFactory) { reported.push_back(pFactory); });
    int boostUpdates = 0;
    // Subscribed before the start, so the count of 1 below also shows that neither the start nor
    // the two refused collections raised the event.
    core::BoostUpdates::OnBoostUpdate.Subscribe([&]() { ++boostUpdates; });
    SetDiamonds(100);

    EXPECT_FALSE(lab->Collect());  // nothing to collect
    ASSERT_TRUE(lab->StartResearch(*wire));
    EXPECT_FALSE(lab->Collect());  // still running
    // The time depends on the level, so it is read before collecting: (4^1.5 x 30 + 5) / 5 = 49,
    // hence 245 minutes, plus one to be past the end.
    clock->AdvanceMinutes(wire->GetMegaUpgradeTime() + 1);
    Frame();
    EXPECT_TRUE(lab->IsCompleted());
    EXPECT_DOUBLE_EQ(lab->GetProgress(), 1.0);
    EXPECT_TRUE(lab->Collect());

    EXPECT_EQ(wire->megaUpgradeLevel, 4);
    EXPECT_EQ(sand->megaUpgradeLevel, 0);
    EXPECT_EQ(reported, std::vector<FactoryController*>{wire});
    EXPECT_EQ(boostUpdates, 1);
    EXPECT_FALSE(lab->HasResearch());
    EXPECT_FALSE(HasTimerKey());
    // Rank 1 sells at 20; research step 4 puts 3.0 in the factor.
    EXPECT_DOUBLE_EQ(wire->GetSellPrice(true), 60);
    // Money is not the reason for this refusal: 100 - 30 leaves 70 diamonds, and level 4 is priced
    // (3 + 4) x 5 = 35.
    EXPECT_FALSE(lab->CanStart(*wire));
    EXPECT_FALSE(lab->StartResearch(*wire));
    // Another factory's research starts afterwards.
    EXPECT_TRUE(lab->StartResearch(*sand));
    // The handlers refer to local variables and the events do not belong to the scene, so they are
    // cleared before those locals go.
    goals::AchievementManager::ClearReportEvents();
    core::BoostUpdates::OnBoostUpdate.Clear();
}

TEST_F(ResearchLabTest, FinishingForDiamondsCostsTheShareLeftWithAFloor) {
    struct Case {
        const char* what;
        int cost;
        double elapsedShare;
        int price;
    };
    const Case cases[] = {
        {"defaults at the start", 5, 0, 5},
        {"defaults near the end", 5, 0.9, 5},
        {"dearer at the start", 40, 0, 40},
        {"dearer halfway", 40, 0.5, 20},
        {"dearer near the end, at the floor", 40, 0.95, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        skipCost = c.cost;
        Open();
        ASSERT_TRUE(lab->StartResearch(*sand));  // 30 minutes, free
        clock->AdvanceMinutes(30 * c.elapsedShare);
        Frame();
        // The price is the cost times the share of time left, at least 5: 40 x 0.5 = 20, while 40
        // x 0.05 = 2 is raised to 5.
        EXPECT_EQ(lab->GetSkipDiamonds(), c.price);
        SetDiamonds(c.price - 1);
        EXPECT_FALSE(lab->SkipResearch());
        EXPECT_TRUE(lab->IsRunning());
        SetDiamonds(c.price);
        int changes = 0;
        lab->OnResearchChanged.Subscribe([&]() { ++changes; });
        EXPECT_TRUE(lab->SkipResearch());
        EXPECT_DOUBLE_EQ(scene->game().currentMegaCash, 0);
        EXPECT_TRUE(lab->IsCompleted());
        EXPECT_EQ(changes, 1);
        // The start was free, so the sum spent is the skip price alone.
        EXPECT_DOUBLE_EQ(lab->diamondsSpent, c.price);
        // Completed, it stays so: a restart shows it waiting to be collected.
        Reopen();
        EXPECT_TRUE(lab->IsCompleted());
        Close();
        app.store().DeleteKey("MegaUpgrade_W1");
    }
}

TEST_F(ResearchLabTest, AnAdvertHalvesWhatIsLeftOrFinishesNearTheEnd) {
    struct Case {
        const char* what;
        double leftBefore;
        bool finishes;
        double leftAfter;
    };
    // The sand pit's research from level 1 runs (2^1.5 x 30) / 5 = 16.97, rounded 17: 85 minutes.
    const Case cases[] = {
        {"an hour left", 60, false, 30},
        {"four minutes left", 4, true, 0},
        {"just at the threshold", 5, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Open(1);
        ASSERT_DOUBLE_EQ(sand->GetMegaUpgradeTime(), 85);
        // Exactly the price of this start, (0 + 1) x 5.
        SetDiamonds(5);
        ASSERT_TRUE(lab->StartResearch(*sand));
        clock->AdvanceMinutes(85 - c.leftBefore);
        Frame();
        EXPECT_EQ(lab->AdvertFinishes(), c.finishes);
        EXPECT_TRUE(lab->ReduceResearch());
        // The result is read after a few frames, so the test does not rely on the advert reporting
        // back within the call.
        for (int i = 0; i < 3; ++i) Frame();
        EXPECT_EQ(lab->IsCompleted(), c.finishes);
        EXPECT_NEAR(lab->GetResearchTimeLeft(), c.leftAfter, 0.01);
        // The shortened time is the timer's own: it holds after a restart.
        Reopen();
        EXPECT_EQ(lab->IsCompleted(), c.finishes);
        EXPECT_NEAR(lab->GetResearchTimeLeft(), c.leftAfter, 0.01);
        Close();
        app.store().DeleteKey("MegaUpgrade_W1");
    }
}

TEST_F(ResearchLabTest, AFailedAdvertLeavesTheResearchAsItWas) {
    SetAdverts(services::LOCALADMODE::FAIL, true);
    Open();
    ASSERT_TRUE(lab->StartResearch(*sand));
    lab->ReduceResearch();
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_TRUE(lab->IsRunning());
    // The tolerance of 0.01 minutes is 0.6 seconds, well above the 0.05 seconds that three frames
    // span.
    EXPECT_NEAR(lab->GetResearchTimeLeft(), 30, 0.01);
}

TEST_F(ResearchLabTest, ResearchRunsOnWhileTheGameIsClosedAndIsCollectedOnce) {
    Open();
    SetDiamonds(50);
    ASSERT_TRUE(lab->StartResearch(*wire));  // 35 minutes for 15 diamonds
    Close();

    // No scene exists while the clock moves, so the 15 minutes found below, 35 - 20, come from the
    // stored timer.
    clock->AdvanceMinutes(20);
    Open(0, 0, false);
    EXPECT_TRUE(lab->IsRunning());
    EXPECT_NEAR(lab->GetResearchTimeLeft(), 15, 1e-6);
    EXPECT_DOUBLE_EQ(scene->game().currentMegaCash, 35);
    Close();

    clock->AdvanceMinutes(60);
    Open(0, 0, false);
    EXPECT_TRUE(lab->IsCompleted());
    EXPECT_EQ(lab->ResearchedFactory(), wire);
    ASSERT_TRUE(lab->Collect());
    EXPECT_EQ(wire->megaUpgradeLevel, 1);

    // Gone without a save of its own: the collection stored the level with the timer's removal,
    // so the research is neither lost nor collected twice.
    Close(false);
    Open(0, 0, false);
    EXPECT_EQ(wire->megaUpgradeLevel, 1);
    EXPECT_FALSE(lab->HasResearch());
    EXPECT_FALSE(lab->Collect());
}

TEST_F(ResearchLabTest, TheDiamondsOfAStartAreStoredWithTheResearch) {
    Open();
    SetDiamonds(50);
    // Puts 50 in the store first, so the 35 read after reopening can come only from a write made
    // by StartResearch.
    scene->saves().SaveGeneral();
    ASSERT_TRUE(lab->StartResearch(*wire));
    // Closed without a save: the research and the price paid are both in the store.
    Close(false);
    Open(0, 0, false);
    EXPECT_TRUE(lab->IsRunning());
    EXPECT_DOUBLE_EQ(scene->game().currentMegaCash, 35);
}

}  // namespace
}  // namespace ferro::progression
