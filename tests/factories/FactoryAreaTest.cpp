/*
 * Starts small factory worlds and checks what the start, the saved records and a few frames make
 * of them. A test describes its world in a TestWorld, writes records with SaveWorld if it needs
 * them, and then calls Load, so anything a record should change has to be saved before that call.
 * The scene that comes back gives access to the area, worlds, pool, game and popups, while factory
 * references taken from the TestWorld stay in use for the checks. Where time matters, frames are
 * run by hand, and tests that load several worlds tear each one down before the next.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "FactoryTestWorld.h"
#include "core/GameManager.h"
#include "core/StepManager.h"
#include "factories/FactoryAreaManager.h"
#include "factories/PendingPopups.h"
#include "factories/WorldManager.h"
#include "goals/AchievementManager.h"
#include "logistics/Container.h"
#include "logistics/GamePool.h"
#include "logistics/Vehicle.h"
#include "platform/Audio.h"
#include "platform/Log.h"

namespace ferro::factories {

using scene::WorldScene;
using scene::WorldSceneOptions;
namespace {

using testing::FlatLibrary;
using testing::TestWorld;
using testing::WorldFixture;

class AreaTest : public ::testing::Test, public WorldFixture {};

TEST_F(AreaTest, NewWorldStartsLockedAtLevelOne) {
    TestWorld world;
    FactoryController& site = world.Add("Mine", 1, 0, 1, {}, true);
    FactoryController& mill = world.Add("Mill", 2, 0, 2, {1});
    // Values that a new world must not keep. No record is saved here, so loading has to put both
    // factories back to locked, level 1 and mega level 0.
    site.state = FACTORYSTATE::UNLOCKED;
    site.productionLevel = 5;
    mill.megaUpgradeLevel = 2;
    world.AddHarbour(9);
    WorldScene& scene = Load(world, FlatLibrary({{10, 1000}}));
    EXPECT_FALSE(scene.area().worldLoaded);
    for (FactoryController* fc : {&site, &mill}) {
        EXPECT_EQ(fc->state, FACTORYSTATE::LOCKED);
        EXPECT_EQ(fc->productionLevel, 1);
        EXPECT_EQ(fc->sellCostLevel, 1);
        EXPECT_EQ(fc->megaUpgradeLevel, 0);
        EXPECT_FALSE(fc->isProducing);
    }
    // Without a record the count reads 1 although both factories are locked. With a record it is
    // the number of entries saved as unlocked, 3 in the next test.
    EXPECT_EQ(scene.area().GetUnlockedFactoryCountFromSaveGame(), 1);
    // The answer is a locked factory, the one to be unlocked next, and not the latest one already
    // open.
    EXPECT_EQ(scene.area().GetLastUnlockedFactory(), &site);
    EXPECT_TRUE(site.view.isNextFactory);
    EXPECT_EQ(scene.Name(), "World_1_Level_1");
}

TEST_F(AreaTest, SavedStateIsAppliedWithItsLimits) {
    TestWorld world;
    FactoryController& a = world.Add("A", 1, 0, 1, {}, true);
    FactoryController& b = world.Add("B", 2, 0, 2, {}, true);
    FactoryController& c = world.Add("C", 3, 0, 3, {}, true);
    FactoryController& d = world.Add("D", 4, 0, 4, {}, true);
    FactoryController& unsaved = world.Add("E", 5, 0, 5, {}, true);
    // This factory gets no entry in the record below, so these two values show what loading does
    // to a factory the record doesn't mention.
    unsaved.productionLevel = 3;
    unsaved.managerID = 7;
    harbour::HarbourController& harbour = world.AddHarbour(9);
    world.Managers({1, 2, 3, 4, 5, 6, 7});
    // After the id and state, an entry holds production level, sell cost level, manager id and
    // mega level. For the first factory that is 4, 6, manager 3 and mega level 7.
    SaveWorld(1,
              {Entry(1, FACTORYSTATE::UNLOCKED, 4, 6, 3, 7), Entry(2, FACTORYSTATE::LOCKED, 2, 2, 3, 1),
               Entry(3, FACTORYSTATE::UNLOCKED, 1, 1, 1, 0), Entry(4, FACTORYSTATE::UNLOCKED, 1, 1, 0, 0)});
    WorldScene& scene = Load(world, FlatLibrary({{10, 1000, 10, 10}}));

    EXPECT_TRUE(scene.area().worldLoaded);
    EXPECT_EQ(a.state, FACTORYSTATE::UNLOCKED);
    EXPECT_EQ(a.productionLevel, 4);
    EXPECT_EQ(a.sellCostLevel, 6);
    EXPECT_EQ(a.megaUpgradeLevel, 4);  // saved as 7
    EXPECT_EQ(b.state, FACTORYSTATE::LOCKED);
    // Manager ids are made unique in order: b repeats a's 3 and gets the first free roster id,
    // 1; c's 1 is then taken and it gets 2; d's saved 0 reads as 1 and it gets 4.
    EXPECT_EQ(a.managerID, 3);
    EXPECT_EQ(b.managerID, 1);
    EXPECT_EQ(c.managerID, 2);
    EXPECT_EQ(d.managerID, 4);
    // In a world that has a record, a factory without an entry keeps what it had. Only a world
    // with no record resets its factories.
    EXPECT_EQ(unsaved.productionLevel, 3);
    EXPECT_EQ(unsaved.managerID, 7);
    EXPECT_EQ(harbour.managerID, -1);
    EXPECT_EQ(scene.area().GetUnlockedFactoryCountFromSaveGame(), 3);
    // The whole roster of 1 to 7 is passed in, so no id is left and the answer is -1.
    EXPECT_EQ(scene.area().GetFreeManagerID({1, 2, 3, 4, 5, 6, 7}), -1);
}

TEST_F(AreaTest, RoadTransitionsFollowBothFactories) {
    struct Case {
        FACTORYSTATE first, second, before, after;
    };
    using S = FACTORYSTATE;
    // The first three rows start from a look that differs from the expected one, so they pass only
    // if the update really changes it.
    const Case cases[] = {
        {S::LOCKED, S::LOCKED, S::UNLOCKED, S::LOCKED},
        {S::UNLOCKED, S::LOCKED, S::LOCKED, S::TRANSITION},
        {S::UNLOCKED, S::UNLOCKED, S::TRANSITION, S::UNLOCKED},
        {S::LOCKED, S::UNLOCKED, S::TRANSITION, S::TRANSITION},  // keeps its previous look
    };
    FactoryAreaManager area;
    FactoryController first, second;
    area.allTrackTransitions.push_back({&first, &second, {}, S::LOCKED});
    for (const Case& c : cases) {
        first.state = c.first;
        second.state = c.second;
        // All cases share one transition, so its look must be set anew each time. Without this the
        // last case would start from the UNLOCKED left by the third, and a look that is kept would
        // read UNLOCKED instead of TRANSITION.
        area.allTrackTransitions[0].look = c.before;
        area.UpdateAllUnlockTransitions();
        EXPECT_EQ(area.allTrackTransitions[0].look, c.after);
    }
}

TEST_F(AreaTest, LookupsAnswerByPositionProductAndManager) {
    TestWorld world;
    FactoryController& mineA = world.Add("Mine A", 10, 0, 1, {}, true);
    FactoryController& mineB = world.Add("Mine B", 11, 0, 1, {}, true);
    FactoryController& mill = world.Add("Mill", 12, 0, 2, {1, 1});
    world.AddHarbour(13);
    SaveWorld(1, {Entry(10, FACTORYSTATE::UNLOCKED, 1, 1, 1), Entry(11, FACTORYSTATE::LOCKED, 1, 1, 2),
                  Entry(12, FACTORYSTATE::UNLOCKED, 1, 1, 3)});
    WorldScene& scene = Load(world, FlatLibrary({{10, 1000}}));
    FactoryAreaManager& area = scene.area();

    // The indexes don't share a base: Mill, added third, answers 3 here, while Mine B, added
    // second, answers 1 as an idle factory index.
    EXPECT_EQ(area.GetFactoryIndex(&mill), 3);
    EXPECT_EQ(area.GetFactoryIndex(nullptr), -1);
    // A null factory gives 4, one more than the three factories, whereas an unknown id gives -1.
    // Callers can't test both for the same failure value.
    EXPECT_EQ(area.GetRealFactoryNumber(nullptr), 4);
    EXPECT_EQ(area.GetRealFactoryNumberByID(11), 2);
    EXPECT_EQ(area.GetRealFactoryNumberByID(99), -1);
    EXPECT_EQ(area.GetIdleFactoryIndex(&mineB), 1);
    EXPECT_EQ(area.GetFactoryByManagerID(3), &mill);
    EXPECT_EQ(area.GetFactoryByManagerID(42), nullptr);
    EXPECT_EQ(area.GetDependingFactoriesByProductID(1).size(), 2u);  // once per matching slot
    // One unlocked maker is enough: Mine A is open, while Mine B makes the same product and is
    // locked.
    EXPECT_TRUE(area.IsProductUnlocked(1));
    EXPECT_FALSE(area.IsFactoryUnlocked(11));
    // Discovered is separate from unlocked: Mine B is locked and counts as discovered, Mill is
    // unlocked and does not.
    EXPECT_TRUE(area.IsFactoryDiscovered(&mineA));
    EXPECT_TRUE(area.IsFactoryDiscovered(&mineB));
    EXPECT_FALSE(area.IsFactoryDiscovered(&mill));
    EXPECT_EQ(area.GetUnlockedFactoryCount(), 2);
    EXPECT_EQ(area.GetLastFactory(), &mill);
    EXPECT_DOUBLE_EQ(area.GetSellPriceByID(2), 10);
    EXPECT_DOUBLE_EQ(area.GetSellPriceByID(7), 0);

    // The producer holding more stock containers wins; ties go to the first in order.
    EXPECT_EQ(area.GetFactoryByProductID(1), &mineA);
    logistics::Container stocked;
    mineB.stockContainers.push_back(&stocked);
    EXPECT_EQ(area.GetFactoryByProductID(1), &mineB);
    // Only the number of entries matters, so the same container listed twice beats Mine B's single
    // one.
    mineA.stockContainers = {&stocked, &stocked};
    EXPECT_EQ(area.GetFactoryByProductID(1), &mineA);
    EXPECT_EQ(area.GetFactoryByProductID(5), nullptr);
    // The container is local to this test. The lists are emptied so that no factory still holds
    // its address when the fixture is destroyed after the test body.
    mineA.stockContainers.clear();
    mineB.stockContainers.clear();
}

// A mine (1000 steps) feeding a mill (2000 steps) through a junction road; the mill's products
// leave on a short road with no junction at its end.
class PopulationTest : public ::testing::Test, public WorldFixture {
  protected:
    FactoryController* mine = nullptr;
    FactoryController* mill = nullptr;
    logistics::TrackElement* millIn = nullptr;
    logistics::TrackElement* pass = nullptr;

    WorldScene& Build() {
        TestWorld world;
        // The TestWorld ends with this method, but the factories and roads live on in the loaded
        // scene, so these pointers stay usable in the tests.
        mine = &world.Add("Mine", 1, 0, 1, {}, true);
        mill = &world.Add("Mill", 2, 1, 2, {1});
        world.AddHarbour(9);
        mine->outputTracks.push_back(&world.Road("mine out", 40));
        // The length of 10 fixes the queue positions checked later: the mill's own vehicle at 10,
        // then trucks at 8.75 and 7.5.
        millIn = &world.Road("mill in", 10, 1);
        // With a length of 5 and a box every 2 units, boxes fit at 2 and 4; the next, at 6, would
        // be past the end.
        pass = &world.Road("mill pass", 5, 2);
        mill->outputTracks.push_back(&world.Road("mill out", 40, 3));
        world.FactoryJunction(*millIn, *mill, 0, pass);
        // Both must be saved as unlocked, because the world start fills only factories that are
        // already open by then.
        SaveWorld(1, {Entry(1, FACTORYSTATE::UNLOCKED), Entry(2, FACTORYSTATE::UNLOCKED)});
        return Load(world, FlatLibrary({{10, 1000}, {30, 2000}}));
    }
};

TEST_F(PopulationTest, LoadedWorldStartsInMotion) {
    Build();
    // The mill's own vehicle waits at the end of its input road; its slot is filled and running.
    ASSERT_NE(mill->myVehicle, nullptr);
    EXPECT_EQ(mill->myVehicle->currentElement, millIn);
    EXPECT_FLOAT_EQ(mill->myVehicle->currentPosition, 10);
    EXPECT_FALSE(mill->myVehicle->IsDriving());
    EXPECT_EQ(mill->factoryProductionValues.inputProducts[0].inputAmount, 1);
    ASSERT_TRUE(mill->isProducing);
    // The stepper counts 100 steps as 1, so the mill's 2000 steps end at 20. The start offset lies
    // below that and is a whole number of hundredths: 7.35 would give 735.
    const float offset = mill->productionStepper->GetCurrentStep();
    EXPECT_GE(offset, 0);
    EXPECT_LT(offset, 20);
    EXPECT_FLOAT_EQ(offset * 100, std::round(offset * 100));

    // The mill is the slowest step of its chain: two loaded trucks queue behind its own one.
    ASSERT_EQ(millIn->trackVehicles.size(), 3u);
    EXPECT_FLOAT_EQ(millIn->trackVehicles[1]->currentPosition, 10 - 1.25f);
    EXPECT_FLOAT_EQ(millIn->trackVehicles[2]->currentPosition, 10 - 2.5f);
    // Index 0 is the mill's own vehicle, so only the two trucks queued behind it are checked for a
    // load of product 1.
    for (int i : {1, 2}) {
        ASSERT_NE(millIn->trackVehicles[i]->currentContainer, nullptr);
        EXPECT_EQ(millIn->trackVehicles[i]->currentContainer->containerLoad.id, 1);
    }
    // The last factory's products are spread along the road leaving its junction, every
    // 0.1 x 20 = 2 units until the road ends.
    ASSERT_EQ(pass->trackVehicles.size(), 2u);
    EXPECT_FLOAT_EQ(pass->trackVehicles[0]->currentPosition, 2);
    EXPECT_FLOAT_EQ(pass->trackVehicles[1]->currentPosition, 4);
    EXPECT_EQ(pass->trackVehicles[0]->currentContainer->containerLoad.id, 2);
}

TEST_F(PopulationTest, FactoryRunLeavesOnItsOwnVehicle) {
    WorldScene& scene = Build();
    // The pointer has to be taken before the run, since the mill lets go of its vehicle when the
    // box is finished.
    logistics::Vehicle* own = mill->myVehicle;
    // At most 100 frames of half a second give 50 seconds, well over the 20 a full run takes.
    // Running out of frames shows up in the assertion that follows.
    RunUntil(scene, 0.5f, 100, [&] { return mill->boxesProduced > 0; });
    ASSERT_EQ(mill->boxesProduced, 1);
    EXPECT_EQ(mill->myVehicle, nullptr);
    EXPECT_EQ(own->currentElement, mill->GetOutputTrack());
    EXPECT_TRUE(own->IsDriving());
    EXPECT_FLOAT_EQ(own->velocity, own->targetVelocity);
    // The vehicle drives off before its box has reached it, so the load is waited for separately.
    RunUntil(scene, 0.5f, 10, [&] { return own->currentContainer != nullptr; });
    ASSERT_NE(own->currentContainer, nullptr);
    EXPECT_EQ(own->currentContainer->containerLoad.id, 2);
}

TEST_F(PopulationTest, TeardownReturnsEverythingAndLeavesNoSubscriber) {
    WorldScene& scene = Build();
    scene.Frame(0.5f);
    logistics::GamePool& pool = scene.pool();
    // Read before the teardown, which brings it to 0. The check that it is above 0 keeps the
    // comparison with worldEnd from passing on an empty world.
    const long inPlay = pool.ledger.InPlay();
    ASSERT_GT(inPlay, 0);
    scene.Teardown();
    EXPECT_TRUE(pool.ContainersInUse().empty());
    EXPECT_TRUE(pool.VehiclesInUse().empty());
    EXPECT_EQ(pool.ledger.worldEnd, inPlay);
    EXPECT_EQ(pool.ledger.InPlay(), 0);
    // These events are static and outlive the scene, so a subscriber left behind could be called
    // after its object is gone.
    EXPECT_EQ(core::StepManager::OnStepperUpdate.SubscriberCount(), 0u);
    EXPECT_EQ(core::GameManager::OnMoneyUpdate.SubscriberCount(), 0u);
    EXPECT_EQ(goals::AchievementManager::OnProduced.SubscriberCount(), 0u);
    app.ClearActiveScene();
    EXPECT_EQ(core::StepManager::OnStepperUpdate.SubscriberCount(), 0u);
}

// World 1 loaded with n unlocked sites; world 2 waits for 8 of them, world 3 is not in this
// build, world 4 depends on a world that does not exist.
class WorldUnlockTest : public ::testing::Test, public WorldFixture {
  protected:
    WorldScene& Build(int pUnlocked) {
        TestWorld world;
        std::vector<persistence::FactoryArea> saved;
        for (int i = 1; i <= 9; ++i) {
            world.Add("Site " + std::to_string(i), i, 0, i, {}, true);
            saved.push_back(
                Entry(i, i <= pUnlocked ? FACTORYSTATE::UNLOCKED : FACTORYSTATE::LOCKED, 1, 1, i));
        }
        world.AddHarbour(20);
        // The arguments are the world's id, the world it depends on and the number of unlocked
        // factories needed there; -1 stands for no dependency.
        world.World(1, -1, 0);
        world.World(2, 1, 8);
        world.World(3, 2, 0);
        // This marks the world added last, so it must stay between the lines for worlds 3 and 4.
        world.def.worlds.back().isAvailable = false;
        world.World(4, 77, 100);
        SaveWorld(1, saved);
        return Load(world, FlatLibrary({{10, 1000}}));
    }
};

TEST_F(WorldUnlockTest, SecondWorldOpensAtEightUnlockedFactories) {
    struct Case {
        int unlocked;
        bool second;
    };
    for (const Case& c : {Case{7, false}, Case{8, true}, Case{9, true}}) {
        SCOPED_TRACE(c.unlocked);
        WorldScene& scene = Build(c.unlocked);
        WorldManager& worlds = scene.worlds();
        EXPECT_TRUE(worlds.GetWorldByID(1)->isUnlocked);
        EXPECT_EQ(worlds.GetWorldByID(1)->unlockedFactories, c.unlocked);
        EXPECT_EQ(worlds.GetWorldByID(2)->isUnlocked, c.second);
        EXPECT_FALSE(worlds.GetWorldByID(3)->isUnlocked);
        // World 4 asks for 100 factories in world 77. As that world doesn't exist, the requirement
        // doesn't hold it back.
        EXPECT_TRUE(worlds.GetWorldByID(4)->isUnlocked);
        // Worlds 1 and 4 are open in every case, which makes 2; world 2 adds the third from 8
        // factories on.
        EXPECT_EQ(worlds.worldsUnlocked, c.second ? 3 : 2);
        // The alert comes at 9 as well as at 8, so it doesn't depend on hitting the threshold
        // exactly.
        EXPECT_EQ(worlds.makeAlert, c.second);
        EXPECT_EQ(worlds.newlyUnlockedWorld, c.second ? 2 : -1);
        EXPECT_EQ(worlds.nextWorldID, 2);
        const auto& notes = scene.popups().notifications;
        EXPECT_EQ(std::count(notes.begin(), notes.end(), "New World\nunlocked"), c.second ? 1 : 0);
        EXPECT_FALSE(worlds.IsLastWorld());
        EXPECT_EQ(worlds.GetMaxWorldNumber(), 3);
        // Each pass loads a new world into the same app, so the old scene is torn down and dropped
        // first.
        scene.Teardown();
        app.ClearActiveScene();
    }
}

TEST_F(WorldUnlockTest, OtherWorldsAreReadFromTheirRecords) {
    SaveWorld(
        2,
        {Entry(1, FACTORYSTATE::UNLOCKED), Entry(2, FACTORYSTATE::UNLOCKED), Entry(3, FACTORYSTATE::LOCKED)},
        "1234");
    // A record that exists but can't be parsed. It must not stop the worlds after it from being
    // read.
    app.store().SetString("W_3", "{not json");
    WorldScene& scene = Build(2);
    WorldManager& worlds = scene.worlds();
    EXPECT_EQ(worlds.GetWorldByID(2)->unlockedFactories, 2);
    EXPECT_DOUBLE_EQ(worlds.GetWorldByID(2)->currentCash, 1234);
    EXPECT_FALSE(worlds.GetWorldByID(2)->unOpened);
    EXPECT_EQ(worlds.GetWorldByID(3)->unlockedFactories, 0);
    // A broken record still counts as opened, with 0 factories. Only world 4, which has no record
    // at all, is reported as unopened.
    EXPECT_FALSE(worlds.GetWorldByID(3)->unOpened);
    EXPECT_TRUE(worlds.GetWorldByID(4)->unOpened);
    auto& log = static_cast<platform::MemoryLog&>(app.log());
    EXPECT_TRUE(log.Contains("LoadWorldValues Exception: "));
    EXPECT_EQ(worlds.GetWorldIndexByID(4), 3);
    // An unknown id gives 0, which is also the index of the first world, so the result alone
    // doesn't show that the id was missing.
    EXPECT_EQ(worlds.GetWorldIndexByID(99), 0);
}

TEST_F(WorldUnlockTest, UnlockingAFactoryRecountsTheWorld) {
    WorldScene& scene = Build(7);
    FactoryController* next = scene.area().GetLastUnlockedFactory();
    ASSERT_NE(next, nullptr);
    // Exactly the price, so the purchase must also work when it leaves nothing over.
    scene.game().currentCash = next->unlockCost;
    next->UnlockFactoryCash();
    ASSERT_TRUE(scene.popups().Finish("UnlockedFactoryOverlayPopUp"));
    // The eighth site brings the count from 7 to 8, the number world 2 waits for, so it opens
    // during play without a new load.
    EXPECT_EQ(scene.worlds().GetWorldByID(1)->unlockedFactories, 8);
    EXPECT_TRUE(scene.worlds().GetWorldByID(2)->isUnlocked);
    EXPECT_TRUE(scene.worlds().makeAlert);
}

TEST(PrestigeStart, CelebratesAndTakesTheSwitchLevel) {
    WorldFixture fixture;
    TestWorld world;
    world.Add("Mine", 1, 0, 1, {}, true);
    world.AddHarbour(9);
    WorldSceneOptions options;
    options.prestigeUpgrade = true;
    options.prestige = 3;
    WorldScene& scene = fixture.Load(world, FlatLibrary({{10, 1000}}), options);
    EXPECT_EQ(scene.game().currentPrestige, 3);
    // The start uses up the switch request by clearing the flag, while the level 3 from the same
    // options becomes the current prestige.
    EXPECT_FALSE(scene.options.prestigeUpgrade);
    EXPECT_TRUE(scene.popups().HasOverlay("PrestigeOverlayPopUp"));
    const auto& sounds = static_cast<platform::RecordingAudio&>(fixture.app.audio()).sounds;
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), "FactoryUnlock"), sounds.end());
    // This is the game's flag, set even though no record was saved. The area's flag of the same
    // name stays false in a new world.
    EXPECT_TRUE(scene.game().worldLoaded);
}

}  // namespace
}  // namespace ferro::factories
