/*
 * Flies a WaterPlaneController through one whole trip, checking its flags, cargo and drawn
 * position at fixed moments. SeaplaneWorld gives it two lanes and three slots, and Deliver feeds
 * it containers from the pool. The third delivery starts the flight; from then on simulated time
 * alone moves things forward, first to the unloading and then to the return, when the plane is
 * ready again. A second test checks that the production calls inherited from factories have no
 * effect.
 */
#include "harbour/WaterPlaneController.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "HarbourFixture.h"

namespace ferro::harbour {
namespace {

using namespace logistics;

using testing_harbour::HarbourWorld;
using testing_harbour::StraightLane;

// A seaplane with three cargo slots that climbs from the water at (0, 0, 0) to (10, 0, 4) on the
// way out and comes back down from (-10, 0, 4) to the water.
struct SeaplaneWorld {
    HarbourWorld w;
    std::unique_ptr<TrackSegment> outLane = StraightLane({0, 0, 0}, {10, 0, 4});
    std::unique_ptr<TrackSegment> inLane = StraightLane({-10, 0, 4}, {0, 0, 0});
    // Declared after the lanes, so it is destroyed before them: it holds bare pointers to both.
    WaterPlaneController plane;

    SeaplaneWorld() {
        plane.outTrack = outLane.get();
        plane.inTrack = inLane.get();
        plane.containerPositions = {{-0.5f, 0, 0.2f}, {0, 0, 0.2f}, {0.5f, 0, 0.2f}};
        plane.shadowOffset = {0.1f, -0.1f, 0};
        plane.InitWaterPlane();
    }
    // The stepper event is static and outlives each test, so its subscribers are dropped here,
    // while the world's members still exist.
    ~SeaplaneWorld() { core::StepManager::OnStepperUpdate.Clear(); }

    Container* Deliver(int pProductID) {
        Container* container = w.pool->TakeContainer("Container_W2");
        container->SetContainer(pProductID);
        plane.InputProduct(container, false, 0);
        return container;
    }
};

TEST(WaterPlane, FillsItsSlotsThenFliesOffAndComesBackReady) {
    SeaplaneWorld s;
    WaterPlaneController& plane = s.plane;
    EXPECT_TRUE(plane.isReady);
    EXPECT_FALSE(plane.isOpen);
    EXPECT_FALSE(plane.rotorsOn);
    EXPECT_NEAR(plane.mapPoint.x, 0, 1e-5f);

    Container* first = s.Deliver(4);
    EXPECT_TRUE(plane.isOpen);
    EXPECT_FALSE(plane.inputDoorOpen);
    EXPECT_EQ(first->place, CONTAINERPLACE::SEAPLANE);
    EXPECT_NEAR(first->position.x, -0.5f, 1e-5f);
    s.Deliver(4);
    EXPECT_TRUE(plane.isReady);
    s.Deliver(5);
    // Full: it takes off.
    EXPECT_FALSE(plane.isReady);
    EXPECT_FALSE(plane.isOpen);
    EXPECT_TRUE(plane.rotorsOn);
    EXPECT_EQ(plane.allContainers.size(), 3u);

    s.Deliver(4);  // lost while the plane is away
    EXPECT_EQ(plane.allContainers.size(), 3u);
    EXPECT_EQ(s.w.pool->ledger.seaplane, 1);

    s.w.Run(0.45);
    EXPECT_NEAR(plane.mapPoint.x, 0, 1e-5f) << "the take-off waits 50 steps";
    // Halfway through the 750 steps the eased fraction is one half: lane point (5, 0, 2) is drawn
    // at (5, 2, 2), its shadow on the water below plus the offset.
    s.w.Run(0.05 + 3.75);
    // The clock stands at 4.25 s: 0.5 s of waiting plus half of the 7.5 s flight.
    EXPECT_NEAR(plane.mapPoint.x, 5, 0.05f);
    EXPECT_NEAR(plane.mapPoint.y, 2, 0.05f);
    EXPECT_NEAR(plane.mapPoint.z, 2, 0.05f);
    // The shadow keeps the drawn y of 2 and only drops to z = 0, so it lies near (5.1, 1.9, 0).
    EXPECT_NEAR(plane.shadowPoint.x, plane.mapPoint.x + 0.1f, 1e-5f);
    EXPECT_NEAR(plane.shadowPoint.y, plane.mapPoint.y - 0.1f, 1e-5f);
    EXPECT_NEAR(plane.shadowPoint.z, 0, 1e-5f);
    EXPECT_NEAR(plane.allContainers[2]->position.x, plane.mapPoint.x + 0.5f, 1e-5f) << "cargo flies along";

    ASSERT_TRUE(s.w.RunUntil([&] { return plane.allContainers.empty(); }, 4.2));
    EXPECT_NEAR(s.w.time, 8.0, 0.05) << "50 + 750 steps";
    // Three containers flown out plus the one lost earlier. The plane is empty now, but not ready
    // until it has flown home.
    EXPECT_EQ(s.w.pool->ledger.seaplane, 4);
    EXPECT_FALSE(plane.isReady);

    ASSERT_TRUE(s.w.RunUntil([&] { return plane.isReady; }, 10.2));
    EXPECT_NEAR(s.w.time, 18.0, 0.05) << "then 1000 steps back";
    EXPECT_FALSE(plane.rotorsOn);
    EXPECT_NEAR(plane.mapPoint.x, 0, 1e-4f);
    EXPECT_NEAR(plane.mapPoint.z, 0, 1e-4f);

    s.Deliver(6);
    EXPECT_EQ(plane.allContainers.size(), 1u);
    EXPECT_TRUE(plane.isOpen);
}

TEST(WaterPlane, NeverProduces) {
    SeaplaneWorld s;
    s.plane.state = factories::FACTORYSTATE::UNLOCKED;
    // Unlocked first, so that a locked state cannot be the reason why nothing is produced.
    s.plane.StartFactory(0);
    s.plane.CheckProduction(0);
    s.w.Run(20);
    EXPECT_FALSE(s.plane.isProducing);
    EXPECT_EQ(s.w.pool->ledger.created, 0);
    EXPECT_DOUBLE_EQ(s.w.game->currentCash, 0);
}

}  // namespace
}  // namespace ferro::harbour
