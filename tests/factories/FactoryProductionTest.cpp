#include <gtest/gtest.h>

#include <map>
#include <string>

#include "FactoryTestWorld.h"
#include "core/GameManager.h"
#include "factories/FactoryAreaManager.h"
#include "factories/TutorialGates.h"
#include "logistics/Container.h"
#include "logistics/GamePool.h"
#include "logistics/TrackElement.h"
#include "logistics/Vehicle.h"
#include "platform/Random.h"

namespace ferro::factories {

using scene::WorldScene;
namespace {

using testing::FlatLibrary;
using testing::TestBoosters;
using testing::TestWorld;
using testing::WorldFixture;

// A resource site (product 1, 1000 steps, price 10) feeding a two-input factory that also takes
// product 5 from a second site; every output road ends without a junction, so trucks leave the
// world there with their boxes.
class ProductionTest : public ::testing::Test, public WorldFixture {
  protected:
    FactoryController* site = nullptr;
    FactoryController* second = nullptr;
    FactoryController* factory = nullptr;

    WorldScene& Build(bool pUnlockFactory = true) {
        TestWorld world;
        site = &world.Add("Mine", 1, 0, 1, {}, true);
        second = &world.Add("Quarry", 2, 0, 5, {}, true);
        factory = &world.Add("Mill", 3, 1, 4, {1, 5});
        world.AddHarbour(9);
        for (FactoryController* fc : {site, second, factory})
            fc->outputTracks.push_back(&world.Road(fc->factoryName + " out", 50));
        // The mill is unlocked by hand after the start, so the world start does not fill it.
        SaveWorld(1, {Entry(1, FACTORYSTATE::UNLOCKED), Entry(2, FACTORYSTATE::LOCKED),
                      Entry(3, FACTORYSTATE::LOCKED)});
        WorldScene& scene = Load(world, FlatLibrary({{10, 1000, 10, 10}, {40, 2000, 10, 10}}));
        if (pUnlockFactory) {
            factory->SetUnlockState(FACTORYSTATE::UNLOCKED);
            scene.area().UpdateIdleCash(false);
        }
        return scene;
    }

    // A container of the product, as a delivering vehicle would hand it over.
    logistics::Container* Box(WorldScene& pScene, int pProduct) {
        logistics::Container* c = pScene.pool().TakeContainer("Container_W1");
        c->SetContainer(pProduct);
        return c;
    }
};

TEST_F(ProductionTest, TwoInputFactoryStartsOnlyWhenBothSlotsAreFullWithTheLastOffset) {
    WorldScene& scene = Build();
    factory->InputProduct(Box(scene, 1), true, 120);
    EXPECT_FALSE(factory->isProducing);
    EXPECT_EQ(factory->factoryProductionValues.inputProducts[0].inputAmount, 1);

    factory->InputProduct(Box(scene, 5), true, 300);
    ASSERT_TRUE(factory->isProducing);
    ASSERT_TRUE(factory->productionStepper);
    // The second delivery's offset is where the run starts; the run takes the record's time.
    EXPECT_FLOAT_EQ(factory->productionStepper->GetCurrentStep(), 3.0f);
    EXPECT_FLOAT_EQ(factory->productionStepper->GetStepsGoal(), 20.0f);
    ASSERT_NE(factory->outputContainer, nullptr);
    EXPECT_EQ(factory->outputContainer->containerLoad.id, 4);
}

TEST_F(ProductionTest, GatesAndLocksKeepFactoriesIdle) {
    struct Case {
        const char* what;
        bool unlocked;
        bool gateOpen;
        bool starts;
    };
    const Case cases[] = {
        {"unlocked, gate open", true, true, true},
        {"gate AUTOPRODUCTION closed", true, false, false},
        {"locked", false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WorldScene& scene = Build(c.unlocked);
        if (!c.gateOpen) scene.gates().Close("AUTOPRODUCTION");
        factory->InputProduct(Box(scene, 1), true, 0);
        factory->InputProduct(Box(scene, 5), true, 0);
        EXPECT_EQ(factory->isProducing, c.starts);
        // Resource sites are never gated: the mine keeps producing box after box.
        RunUntil(scene, 0.5f, 100, [&] { return site->boxesProduced >= 2; });
        EXPECT_EQ(site->boxesProduced, 2);
        scene.Teardown();
        app.ClearActiveScene();
    }
}

TEST_F(ProductionTest, FinishedRunUsesInputsSendsTheBoxAndPaysASecondLater) {
    WorldScene& scene = Build();
    TestBoosters boosters;
    boosters.income = 2;
    scene.Place<core::BoosterState>(boosters);
    scene.game().currentCash = 0;

    factory->InputProduct(Box(scene, 1), true, 0);
    factory->InputProduct(Box(scene, 5), true, 0);
    const long usedBefore = scene.pool().ledger.usedByFactories;
    const int frames = RunUntil(scene, 0.5f, 200, [&] { return factory->boxesProduced > 0; });
    // 20 seconds of run, noticed up to two ticks late.
    EXPECT_GE(frames, 41);
    EXPECT_LE(frames, 43);
    EXPECT_FALSE(factory->isProducing);
    EXPECT_EQ(factory->factoryProductionValues.inputProducts[0].inputAmount, 0);
    EXPECT_EQ(factory->factoryProductionValues.inputProducts[1].inputAmount, 0);
    EXPECT_EQ(scene.pool().ledger.usedByFactories, usedBefore + 2);
    EXPECT_EQ(factory->outputContainer, nullptr);
    EXPECT_EQ(factory->view.moneyText, "+40");

    // The credit waits for one second of frame time, then pays the income booster's double.
    // The mine is paid too meanwhile; its own count is taken out. The delay counts from the
    // frame that finished the box, whose time the scheduler hands on after the step clock.
    auto millCash = [&] { return scene.game().currentCash - site->cashEarned; };
    const double before = millCash();
    EXPECT_DOUBLE_EQ(factory->cashEarned, 0);
    scene.Frame(0.25f);
    EXPECT_DOUBLE_EQ(millCash(), before);
    scene.Frame(0.25f);
    EXPECT_DOUBLE_EQ(millCash(), before + 80);
    EXPECT_DOUBLE_EQ(factory->cashEarned, 80);
}

TEST_F(ProductionTest, ProductionBoosterMakesEveryNewRunOneSecond) {
    WorldScene& scene = Build();
    TestBoosters boosters;
    boosters.production = true;
    scene.Place<core::BoosterState>(boosters);
    scene.area().UpdateIdleCash(false);
    factory->InputProduct(Box(scene, 1), true, 0);
    factory->InputProduct(Box(scene, 5), true, 0);
    ASSERT_TRUE(factory->productionStepper);
    EXPECT_FLOAT_EQ(factory->productionStepper->GetStepsGoal(), 1.0f);
    EXPECT_DOUBLE_EQ(factory->GetProductionTime(7, true), 100);

    // When it ends the level's time is back with the next recomputation.
    boosters.production = false;
    scene.area().UpdateIdleCash(false);
    EXPECT_FLOAT_EQ(scene.area().GetIdleFactory(factory)->productionTime, 2000);
}

TEST_F(ProductionTest, SpeedBoosterFinishesAThousandStepRunInAboutFiveSeconds) {
    WorldScene& scene = Build();
    TestBoosters boosters;
    boosters.speed = true;
    scene.Place<core::BoosterState>(boosters);
    // The mine's first run started with the world.
    const int frames = RunUntil(scene, 0.1f, 200, [&] { return site->boxesProduced > 0; });
    EXPECT_GE(frames, 50);
    EXPECT_LE(frames, 52);
}

TEST_F(ProductionTest, ResourceBoxFliesOntoANewTruckAndTheSiteGoesOn) {
    WorldScene& scene = Build();
    const int frames = RunUntil(scene, 0.5f, 100, [&] { return site->boxesProduced > 0; });
    EXPECT_LE(frames, 23);
    // The box is waiting for its truck: the site is still busy with the hand-over.
    EXPECT_TRUE(site->isProducing);
    ASSERT_FALSE(scene.pool().VehiclesInUse().empty());
    logistics::Vehicle* truck = scene.pool().VehiclesInUse().back();
    EXPECT_EQ(truck->currentElement, site->GetOutputTrack());
    EXPECT_EQ(truck->currentContainer, nullptr);
    // Delay of 100 steps plus a flight of 100 steps, then the next run starts.
    RunUntil(scene, 0.5f, 10, [&] { return truck->currentContainer != nullptr; });
    ASSERT_NE(truck->currentContainer, nullptr);
    EXPECT_EQ(truck->currentContainer->containerLoad.id, 1);
    EXPECT_TRUE(site->isProducing);
    ASSERT_NE(site->outputContainer, nullptr);
    EXPECT_FLOAT_EQ(site->productionStepper->GetCurrentStep(), 0.0f);
}

// A road out that is full to its start holds the finished box at its maker: no truck piles onto
// the road, production waits, and the box leaves as soon as the start is clear.
class FullRoadOutTest : public ProductionTest, public ::testing::WithParamInterface<bool> {};

TEST_P(FullRoadOutTest, HoldsTheBoxUntilItsStartIsClear) {
    const bool resourceSite = GetParam();
    WorldScene& scene = Build();
    FactoryController* maker = resourceSite ? site : factory;
    logistics::TrackElement* road = maker->GetOutputTrack();
    // A truck standing just past the start of the road.
    logistics::Vehicle* blocker = scene.pool().TakeVehicle("Car_W1");
    blocker->InitVehicle(road, 0.5f);
    if (!resourceSite) {
        factory->InputProduct(Box(scene, 1), true, 0);
        factory->InputProduct(Box(scene, 5), true, 0);
    }
    RunUntil(scene, 0.5f, 100, [&] { return maker->boxesProduced > 0; });
    ASSERT_EQ(maker->boxesProduced, 1);
    RunUntil(scene, 0.5f, 20, [] { return false; });
    EXPECT_EQ(road->trackVehicles.size(), 1u) << "nothing joined the blocked road";
    EXPECT_NE(maker->outputContainer, nullptr) << "the box waits at its maker";
    EXPECT_EQ(maker->boxesProduced, 1) << "and production with it";

    blocker->currentPosition = 20.0f;
    RunUntil(scene, 0.5f, 10, [&] { return road->trackVehicles.size() > 1; });
    ASSERT_EQ(road->trackVehicles.size(), 2u);
    RunUntil(scene, 0.5f, 10, [&] { return road->trackVehicles.back()->currentContainer != nullptr; });
    ASSERT_NE(road->trackVehicles.back()->currentContainer, nullptr);
    EXPECT_EQ(road->trackVehicles.back()->currentContainer->containerLoad.id,
              maker->factoryProductionValues.outputProductID);
    const logistics::ContainerLedger& ledger = scene.pool().ledger;
    EXPECT_EQ(ledger.InPlay(), static_cast<long>(scene.pool().ContainersInUse().size()));
}

INSTANTIATE_TEST_SUITE_P(Makers, FullRoadOutTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& pInfo) {
                             return pInfo.param ? std::string("ResourceSite") : std::string("Factory");
                         });

TEST(ProductTwoBoxes, AboutOneInFiveCarriesProductThree) {
    WorldFixture fixture;
    fixture.app.SetRandom(std::make_unique<platform::Random>(20240607));
    TestWorld world;
    FactoryController& site = world.Add("Farm", 1, 0, 2, {}, true);
    site.outputTracks.push_back(&world.Road("Farm out", 3));
    world.AddHarbour(9);
    fixture.SaveWorld(1, {WorldFixture::Entry(1, FACTORYSTATE::UNLOCKED)});
    // Fast trucks, so that a box every few seconds never queues them up at the site.
    economy::ValueLibrary library = FlatLibrary({{10, 100, 10, 10}});
    library.carVelocity = 2;
    WorldScene& scene = fixture.Load(world, std::move(library));

    // Each run's box is looked at once, while the run is going.
    std::map<int, int> seen;
    long recordedRun = -1;
    int boxes = 0;
    for (int frame = 0; frame < 40000 && boxes < 1000; ++frame) {
        if (site.outputContainer != nullptr && site.boxesProduced != recordedRun) {
            recordedRun = site.boxesProduced;
            ++seen[site.outputContainer->containerLoad.id];
            ++boxes;
        }
        scene.Frame(0.25f);
    }
    ASSERT_EQ(boxes, 1000);
    EXPECT_LT(scene.pool().VehiclesInUse().size(), 5u);
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_NEAR(seen[3], 200, 40);
    EXPECT_EQ(seen[2] + seen[3], 1000);
}

}  // namespace
}  // namespace ferro::factories
