/*
 * Runs vehicles over small roads in a test world and checks speed, spacing, junctions, animations,
 * cargo and trailers, and at the end the timing of doors. A vehicle comes from the pool,
 * InitVehicle puts it on an element's list and StartVehicle subscribes it to the step updates.
 * Frame advances those updates, while UpdateFrame is called on the vehicle itself for animation,
 * turning and trailers, so many tests drive only one of the two clocks. At a join the vehicle is
 * placed again on the next element; at a road end it is flagged and goes back to the pool one tick
 * later.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "VehicleTestWorld.h"
#include "core/StepManager.h"
#include "logistics/ConnectorJoin.h"
#include "logistics/Door.h"
#include "logistics/OnlyConnect.h"
#include "logistics/VehicleShip.h"
#include "logistics/VehicleWithTrailer.h"
#include "platform/Audio.h"

using namespace ferro;
using logistics::Vehicle;
using platform::Vec3;
using testing_world::VehicleTestWorld;

namespace {

// GoogleTest builds a new world for each test, but StepManager::OnStepperUpdate and
// Vehicle::AnyNeedsFrame are static. The tests that read them count on earlier worlds having left
// no subscription or animating vehicle behind.
class VehicleTest : public ::testing::Test {
  protected:
    VehicleTestWorld w;
};

TEST_F(VehicleTest, InitVehiclePlacesOnTheElementAndAppendsInOrder) {
    // Set before the vehicles are placed, since placing takes their targetVelocity from it.
    w.values->carVelocity = 0.4f;
    auto& road = w.Road("road", {0, 0, 0}, {10, 0, 0});
    Vehicle* first = w.Truck(road, 5);
    Vehicle* second = w.Truck(road, 2);

    // New vehicles go to the end of the list, so they have to enter behind those already there for
    // the list to run from front to rear as the gap lookup expects.
    EXPECT_EQ(road.trackVehicles, (std::vector<Vehicle*>{first, second}));
    EXPECT_EQ(second->currentElement, &road);
    EXPECT_EQ(second->currentTrack, &road.forewardTrack);
    EXPECT_FLOAT_EQ(second->targetVelocity, 0.4f);
    EXPECT_FLOAT_EQ(second->MapPoint().x, 2.0f);
    EXPECT_FLOAT_EQ(second->Facing().x, 1.0f);
    ASSERT_NE(second->vehicleOverlay, nullptr);
    EXPECT_EQ(second->vehicleOverlay->vehicle, second);
    EXPECT_TRUE(second->IsDriving());
}

TEST_F(VehicleTest, PlacingOnNoElementLogsAndLeavesTheVehicleUnplaced) {
    Vehicle* vehicle = w.pool->TakeVehicle("Car_W1");
    vehicle->InitVehicle(nullptr, 3);
    EXPECT_EQ(vehicle->currentElement, nullptr);
    EXPECT_EQ(vehicle->currentTrack, nullptr);
    ASSERT_FALSE(w.Log().lines.empty());
    EXPECT_EQ(w.Log().lines.back().level, platform::LogLevel::ERROR);
}

// The rear vehicle is updated with the front one 1.0 (or 1.25) ahead; vehicleLength is 1.25.
TEST_F(VehicleTest, GapRuleStopsTheRearOneAndPushesADrivingFrontOne) {
    // The rule compares strictly: 11 - 10 = 1 is under 1.25 and stops the rear vehicle at once,
    // while 1.25 itself lets it drive on. A front vehicle that is driving is pushed by 0.1 on the
    // same occasion; a stopped one is left alone.
    struct Case {
        const char* name;
        float gap;
        bool frontDriving;
        float rearAfter;
        float frontAfter;
    };
    // Approach at dt 0.1: 0.2 + (0.1 - 0.2) * min(1, 0.2) = 0.18.
    const Case cases[] = {
        {"too close, front driving", 1.0f, true, 0.0f, 0.3f + 0.1f},
        {"too close, front stopped", 1.0f, false, 0.0f, 0.3f},
        {"exactly the length apart", 1.25f, true, 0.18f, 0.3f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto& road = w.Road(c.name, {0, 0, 0}, {50, 0, 0});
        Vehicle* front = w.Truck(road, 10 + c.gap);
        Vehicle* rear = w.Truck(road, 10);
        if (!c.frontDriving) front->StopVehicle();
        front->velocity = 0.3f;
        rear->velocity = 0.2f;
        rear->UpdateVehicle(0.1f);
        EXPECT_NEAR(rear->velocity, c.rearAfter, 1e-6f);
        EXPECT_NEAR(front->velocity, c.frontAfter, 1e-6f);
        // The stopped rear vehicle does not move on this tick; the approaching one does.
        EXPECT_NEAR(rear->currentPosition, 10 + c.rearAfter * 0.1f, 1e-5f);
    }
}

// The share of the difference made up in one tick is min(1, 2 * dt), so a long tick reaches the
// target but can't overshoot it.
TEST_F(VehicleTest, FirstVehicleApproachesTheTargetSpeed) {
    w.values->carVelocity = 1.0f;
    auto& road = w.Road("road", {0, 0, 0}, {100, 0, 0});
    Vehicle* vehicle = w.Truck(road, 0);
    vehicle->velocity = 0;
    vehicle->UpdateVehicle(0.25f);  // half of the difference
    EXPECT_FLOAT_EQ(vehicle->velocity, 0.5f);
    vehicle->UpdateVehicle(0.75f);  // min(1, 1.5): all of it
    EXPECT_FLOAT_EQ(vehicle->velocity, 1.0f);
}

TEST_F(VehicleTest, SpeedBoosterDoublesTheDistanceButNotTheVelocity) {
    w.values->carVelocity = 1.0f;
    auto& plain = w.Road("plain", {0, 0, 0}, {100, 0, 0});
    Vehicle* vehicle = w.Truck(plain, 0);
    vehicle->velocity = 0.2f;
    w.Frame(0.1f, 10);
    const float plainDistance = vehicle->currentPosition;
    const float plainVelocity = vehicle->velocity;

    // Switched on only after the plain run was recorded. The booster scales the distance covered
    // and leaves the velocity alone, so both runs approach the target speed alike.
    w.boosters.speed = true;
    auto& boosted = w.Road("boosted", {0, 10, 0}, {100, 10, 0});
    Vehicle* fast = w.Truck(boosted, 0);
    fast->velocity = 0.2f;
    w.Frame(0.1f, 10);

    EXPECT_GT(plainDistance, 0.0f);
    EXPECT_NEAR(fast->currentPosition, 2 * plainDistance, 1e-4f);
    EXPECT_FLOAT_EQ(fast->velocity, plainVelocity);
}

TEST_F(VehicleTest, JunctionMovesTheVehicleToTheStartOfTheNextElementDroppingTheOvershoot) {
    w.values->carVelocity = 1.0f;
    auto& first = w.Road("first", {0, 0, 0}, {1, 0, 0});
    auto& second = w.Road("second", {1, 0, 0}, {5, 0, 0});
    auto& join = w.Junction<logistics::ConnectorJoin>("join");
    join.outputTrack = &second;
    first.cross = &join;

    Vehicle* vehicle = w.Truck(first, 0.95f);
    vehicle->velocity = 1.0f;
    w.Frame(0.1f);  // 1.05 > 1

    EXPECT_EQ(vehicle->currentElement, &second);
    EXPECT_EQ(vehicle->currentPosition, 0.0f);
    EXPECT_TRUE(first.trackVehicles.empty());
    EXPECT_EQ(second.trackVehicles, std::vector<Vehicle*>{vehicle});
    EXPECT_TRUE(vehicle->IsDriving());
    // Being placed again while driving must not subscribe the vehicle a second time, or it would
    // move twice on each tick.
    EXPECT_EQ(core::StepManager::OnStepperUpdate.SubscriberCount(), 1u);
}

TEST_F(VehicleTest, RoadEndWithCargoRemovesVehicleAndContainerOnTheNextTick) {
    w.values->carVelocity = 1.0f;
    auto& road = w.Road("dead end", {0, 0, 0}, {1, 0, 0});
    Vehicle* vehicle = w.Truck(road, 0.95f);
    vehicle->velocity = 1.0f;
    logistics::Container* box = w.Box(4);
    vehicle->SetContainer(box);

    // The first tick passes the end and only sets the flag; vehicle and cargo go back to the pool
    // on the second. Code that looks at vehicles in use can therefore meet one that is already due
    // to go.
    w.Frame(0.1f);
    EXPECT_TRUE(vehicle->flagDespawn);
    EXPECT_EQ(w.pool->VehiclesInUse().size(), 1u);
    EXPECT_EQ(vehicle->currentContainer, box);

    w.Frame(0.1f);
    EXPECT_TRUE(w.pool->VehiclesInUse().empty());
    EXPECT_TRUE(w.pool->ContainersInUse().empty());
    EXPECT_EQ(w.pool->ledger.lostAtRoadEnds, 1);
    EXPECT_EQ(w.pool->ledger.InPlay(), 0);
    EXPECT_TRUE(road.trackVehicles.empty());
    EXPECT_EQ(w.pool->GetStats()["VehicleOverlay"].inUse, 0);
    EXPECT_EQ(core::StepManager::OnStepperUpdate.SubscriberCount(), 0u);
}

TEST_F(VehicleTest, StoppingAndStartingResumesTheSameUpdate) {
    w.values->carVelocity = 1.0f;
    auto& road = w.Road("road", {0, 0, 0}, {100, 0, 0});
    Vehicle* vehicle = w.Truck(road, 0);
    w.Frame(0.1f, 3);
    const float stoppedAt = vehicle->currentPosition;

    vehicle->StopVehicle();
    EXPECT_FALSE(vehicle->IsDriving());
    // Stopping ends the subscription instead of skipping updates, so the five frames below never
    // reach the vehicle.
    EXPECT_EQ(core::StepManager::OnStepperUpdate.SubscriberCount(), 0u);
    w.Frame(0.1f, 5);
    EXPECT_EQ(vehicle->currentPosition, stoppedAt);

    vehicle->StartVehicle();
    vehicle->StartVehicle();
    EXPECT_EQ(core::StepManager::OnStepperUpdate.SubscriberCount(), 1u);
    w.Frame(0.1f);
    EXPECT_GT(vehicle->currentPosition, stoppedAt);
}

TEST_F(VehicleTest, OnlyConnectKeepsTheVehicleAtTheSegmentEnd) {
    w.values->carVelocity = 1.0f;
    auto& road = w.Road("road", {0, 0, 0}, {1, 0, 0});
    // An OnlyConnect offers no next element, yet unlike a road end it holds the vehicle at the
    // last point. Four ticks would otherwise carry it to 1.35.
    road.cross = &w.Junction<logistics::OnlyConnect>("site");
    Vehicle* vehicle = w.Truck(road, 0.95f);
    vehicle->velocity = 1.0f;
    w.Frame(0.1f, 4);
    EXPECT_EQ(vehicle->currentElement, &road);
    EXPECT_FALSE(vehicle->flagDespawn);
    EXPECT_TRUE(vehicle->IsDriving());
    EXPECT_FLOAT_EQ(vehicle->MapPoint().x, 1.0f);
}

// A vehicle with a clear road ahead does not look at the one ahead on every tick. When that one
// is put back behind where it was last seen, the one behind must stop behind it all the same.
TEST_F(VehicleTest, AVehiclePutBackBehindWhereItWasSeenStillStopsTheOneBehind) {
    w.values->carVelocity = 1.0f;
    enum class Held { BY_HAND, SITE, ASKED_EVERY_TICK };
    struct Case {
        const char* name;
        Held held;  // but by hand, placed beyond the end of its road, where the junction holds it
    };
    const Case cases[] = {
        {"put back by hand", Held::BY_HAND},
        {"at the end, kept by a site (it lies dormant)", Held::SITE},
        {"at the end, by a junction it asks on every tick", Held::ASKED_EVERY_TICK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool byHand = c.held == Held::BY_HAND;
        auto& road = w.Road(c.name, {0, 0, 0}, {10, 0, 0});
        if (c.held == Held::ASKED_EVERY_TICK) {
            // A plain ConnectorBase without an outputTrack also holds the vehicle. Its address is
            // taken before the network becomes the owner, since gate is null after the move.
            auto gate = std::make_unique<logistics::ConnectorBase>(logistics::CONNECTORKIND::JOIN, "gate");
            road.cross = gate.get();
            w.network.AddConnector(std::move(gate));
        } else {
            road.cross = &w.Junction<logistics::OnlyConnect>(std::string(c.name) + " site");
        }
        // The front one enters first but starts last, so the rear one ticks before it.
        Vehicle* front = w.pool->TakeVehicle("Car_W1");
        // It isn't started yet, so it stays at 9, or at 15 beyond the road's end at 10, while the
        // rear one drives up.
        front->InitVehicle(&road, byHand ? 9.0f : 15.0f);
        Vehicle* rear = w.Truck(road, 6.5f);
        rear->velocity = 1.0f;
        w.Frame(0.1f, 3);  // the rear one has seen the front one far ahead
        if (byHand) {
            // The rear one is at 6.8 by now, so the gap drops to 1.2, already under its length of
            // 1.25.
            front->PlaceAt(8.0f);
        } else {
            front->StartVehicle();
            w.Frame(0.1f);  // put back to the road's end, 10
        }
        // It stops on the first tick that starts less than its length behind the front one.
        const float closest = front->currentPosition - rear->vehicleLength;
        w.Frame(0.1f, 40);
        EXPECT_EQ(rear->velocity, 0.0f);
        // The rear one looks at the start of a tick and then drives a full step of 0.1, so it ends
        // at most one step too near. With the front one at 10 the limit is 8.75, and from 6.9 it
        // comes to rest at 8.8.
        EXPECT_GT(rear->currentPosition, closest);
        EXPECT_LE(rear->currentPosition, closest + 0.1f + 1e-5f);
    }
}

// A fast vehicle that catches up with a slow one stops, lies dormant behind it and is woken by
// its next move, however little the slow one looks at it: it follows it all the way.
TEST_F(VehicleTest, AFastVehicleBehindASlowOneFollowsItAllTheWay) {
    w.values->carVelocity = 1.0f;
    auto& road = w.Road("road", {0, 0, 0}, {100, 0, 0});
    Vehicle* slow = w.Truck(road, 20);
    Vehicle* fast = w.Truck(road, 10);
    slow->targetVelocity = slow->velocity = 0.5f;
    fast->targetVelocity = fast->velocity = 2.0f;
    bool caughtUp = false;
    for (int frame = 0; frame < 300; ++frame) {
        w.Frame(0.1f);
        caughtUp = caughtUp || fast->IsDormant();
        // One tick can carry the fast vehicle 2.0 * 0.1 = 0.2 past the limit before it stops; 0.25
        // leaves a little room on top.
        ASSERT_GE(slow->currentPosition - fast->currentPosition, fast->vehicleLength - 0.25f) << frame;
    }
    EXPECT_TRUE(caughtUp);
    EXPECT_GE(slow->currentPosition, 20 + 0.5f * 0.1f * 300 - 1e-3f);  // more where it was pushed
    EXPECT_LT(slow->currentPosition - fast->currentPosition, fast->vehicleLength + 0.3f);
}

// The velocity has to be above 0.1, not equal to it, and the vehicle must be driving. The boost
// then sets the velocity to (1 + 0.5) * 0.4 = 0.6, from the skill bonus and the car velocity.
TEST_F(VehicleTest, TapBoostNeedsAVelocityAboveTheMinimumAndADrivingVehicle) {
    struct Case {
        const char* name;
        float velocity;
        bool driving;
        bool boosted;
    };
    const Case cases[] = {
        {"at the minimum", 0.1f, true, false},
        {"above it", 0.2f, true, true},
        {"stopped", 0.2f, false, false},
    };
    w.values->carVelocity = 0.4f;
    w.skill.bonus = 0.5f;
    int reports = 0;
    goals::AchievementManager::OnBoostCar.Subscribe([&] { ++reports; });
    auto& audio = static_cast<platform::RecordingAudio&>(w.app.audio());
    auto& road = w.Road("road", {0, 0, 0}, {100, 0, 0});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Vehicle* vehicle = w.Truck(road, 0);
        if (!c.driving) vehicle->StopVehicle();
        vehicle->velocity = c.velocity;
        const int reportsBefore = reports;
        const std::size_t soundsBefore = audio.sounds.size();

        vehicle->vehicleOverlay->Boost();

        EXPECT_FLOAT_EQ(vehicle->velocity, c.boosted ? 1.5f * 0.4f : c.velocity);
        EXPECT_EQ(reports - reportsBefore, c.boosted ? 1 : 0);
        // The sound plays on each tap, also when the boost is refused.
        ASSERT_EQ(audio.sounds.size(), soundsBefore + 1);
        EXPECT_EQ(audio.sounds.back(), "CarBoost");
    }
}

TEST_F(VehicleTest, BoostBouncesTheScaleBackOnFrameTime) {
    auto& road = w.Road("road", {0, 0, 0}, {100, 0, 0});
    Vehicle* vehicle = w.Truck(road, 0);
    vehicle->velocity = 0.3f;
    // The frame's walk over the vehicles runs only while one animates.
    EXPECT_FALSE(Vehicle::AnyNeedsFrame());
    vehicle->MakeBoost();
    EXPECT_TRUE(Vehicle::AnyNeedsFrame());
    // The scale drops at once and takes two frames of 0.25 s to return. The smoke has run out by
    // then too, after which no vehicle asks for frames.
    EXPECT_FLOAT_EQ(vehicle->draw.scale, 0.75f);
    EXPECT_GT(vehicle->draw.smokeTime, 0.0f);
    vehicle->UpdateFrame(0.25f);
    EXPECT_GT(vehicle->draw.scale, 0.75f);
    vehicle->UpdateFrame(0.25f);
    EXPECT_FLOAT_EQ(vehicle->draw.scale, 1.0f);
    EXPECT_EQ(vehicle->draw.smokeTime, 0.0f);
    EXPECT_FALSE(Vehicle::AnyNeedsFrame());
}

TEST_F(VehicleTest, DespawnAnimationShrinksAndReturnsAfterAFrameTimeDelay) {
    auto& road = w.Road("road", {0, 0, 0}, {100, 0, 0});
    Vehicle* vehicle = w.Truck(road, 0);
    vehicle->despawnAnimation = true;
    // The vehicle leaves the road at once, so it no longer blocks others, but the pool counts it
    // as in use until the shrinking and a short delay are over. Handing it out earlier would reuse
    // it in the middle of its animation.
    vehicle->DespawnVehicle();
    EXPECT_TRUE(Vehicle::AnyNeedsFrame());
    EXPECT_TRUE(road.trackVehicles.empty());
    EXPECT_FALSE(vehicle->IsDriving());

    vehicle->UpdateFrame(0.125f);
    EXPECT_GT(vehicle->draw.scale, 0.0f);
    EXPECT_LT(vehicle->draw.scale, 1.0f);
    vehicle->UpdateFrame(0.125f);
    EXPECT_NEAR(vehicle->draw.scale, 0.0f, 1e-6f);
    EXPECT_EQ(w.pool->VehiclesInUse().size(), 1u);  // 0.25 s: shrunk, not yet back
    vehicle->UpdateFrame(0.125f);
    EXPECT_TRUE(w.pool->VehiclesInUse().empty());
    EXPECT_FALSE(Vehicle::AnyNeedsFrame());
}

TEST_F(VehicleTest, SpawnAnimationGrowsOnlyOnTheFirstPlacement) {
    w.values->carVelocity = 1.0f;
    auto& first = w.Road("first", {0, 0, 0}, {1, 0, 0});
    auto& second = w.Road("second", {1, 0, 0}, {9, 0, 0});
    auto& join = w.Junction<logistics::ConnectorJoin>("join");
    join.outputTrack = &second;
    first.cross = &join;
    Vehicle* vehicle = w.pool->TakeVehicle("Car_W1");
    // Must be set before InitVehicle, which starts the growth by setting the scale to 0.
    vehicle->spawnAnimation = true;
    vehicle->InitVehicle(&first, 0.95f);
    vehicle->StartVehicle();
    EXPECT_EQ(vehicle->draw.scale, 0.0f);
    vehicle->UpdateFrame(0.5f);
    EXPECT_FLOAT_EQ(vehicle->draw.scale, 1.0f);

    vehicle->velocity = 1.0f;
    w.Frame(0.1f);  // through the join: placed again, no second appearance
    ASSERT_EQ(vehicle->currentElement, &second);
    EXPECT_FLOAT_EQ(vehicle->draw.scale, 1.0f);
}

TEST_F(VehicleTest, ReusedVehicleIsResetAndGetsItsTapButtonBack) {
    w.values->carVelocity = 1.0f;
    auto& road = w.Road("dead end", {0, 0, 0}, {1, 0, 0});
    Vehicle* vehicle = w.Truck(road, 0.95f);
    vehicle->velocity = 1.0f;
    w.Frame(0.1f, 2);
    ASSERT_TRUE(w.pool->VehiclesInUse().empty());
    EXPECT_EQ(vehicle->vehicleOverlay, nullptr);

    w.values->carVelocity = 0.3f;
    auto& other = w.Road("other", {0, 0, 0}, {10, 0, 0});
    Vehicle* again = w.Truck(other, 0);
    // The pool hands out the very same object, so whatever the last trip left behind, such as the
    // flag and the old target speed, must have been reset.
    EXPECT_EQ(again, vehicle);
    EXPECT_FALSE(again->flagDespawn);
    EXPECT_FLOAT_EQ(again->targetVelocity, 0.3f);
    ASSERT_NE(again->vehicleOverlay, nullptr);
    EXPECT_TRUE(again->vehicleOverlay->visible);
    EXPECT_EQ(again->vehicleOverlay->vehicle, again);
    const auto stats = w.pool->GetStats();
    EXPECT_EQ(stats.at("VehicleOverlay").created, 1);
    EXPECT_EQ(stats.at("VehicleOverlay").inUse, 1);
}

TEST_F(VehicleTest, CargoSitsOnTheFirstContainerPositionAndFollowsTheVehicle) {
    w.values->carVelocity = 1.0f;
    auto& road = w.Road("road", {0, 0, 0}, {100, 0, 0});
    Vehicle* vehicle = w.Truck(road, 2);
    vehicle->yOffset = 0.5f;
    logistics::Container* box = w.Box(3);
    // Scale and rotation are set to odd values on purpose, so what is read after SetContainer can
    // only come from a reset.
    box->scale = 0.4f;
    box->rotation = 1.0f;
    vehicle->SetContainer(box);
    EXPECT_EQ(box->parent, vehicle->containerPositions.front().get());
    EXPECT_EQ(box->place, logistics::CONTAINERPLACE::VEHICLE);
    EXPECT_EQ(box->scale, 1.0f);
    EXPECT_EQ(box->rotation, 0.0f);

    w.Frame(0.1f, 5);
    const Vec3 drawn = box->GetWorldPosition();
    EXPECT_FLOAT_EQ(drawn.x, vehicle->MapPoint().x);
    EXPECT_GT(drawn.x, 2.0f);
    // Roads lie in the x-y plane and z is height, so yOffset shows up in z.
    EXPECT_FLOAT_EQ(drawn.z, 0.5f);
}

TEST_F(VehicleTest, BoatTurnsTowardsTheLaneGradually) {
    w.pool->RegisterVehicleKind("Boat_W1", [] { return std::make_unique<logistics::VehicleShip>(); });
    auto& lane = w.Road("lane", {0, 0, 0}, {0, 10, 0});  // along +y
    auto* boat = static_cast<logistics::VehicleShip*>(w.pool->TakeVehicle("Boat_W1"));
    boat->InitVehicle(&lane, 1);
    boat->StartVehicle();
    EXPECT_FLOAT_EQ(boat->Facing().y, 1.0f);  // direct placement faces the lane at once

    // Turned a quarter away from the lane, which runs along +y. One update closes 0.06 of the 90
    // degrees, that is 5.4, so the boat swings round over many frames.
    boat->SetFacing({1, 0, 0});
    w.clock->stepLength = 0.1f;
    boat->UpdateFrame(0.1f);  // factor 0.1 * 0.1 * 6 = 0.06 of the quarter turn
    const float turned = std::atan2(boat->Facing().y, boat->Facing().x);
    EXPECT_NEAR(turned, 0.06f * static_cast<float>(M_PI) / 2, 1e-4f);
    EXPECT_NEAR(platform::Length(boat->Facing()), 1.0f, 1e-5f);

    // A plain truck on the same lane faces it whenever it is asked.
    Vehicle* truck = w.pool->TakeVehicle("Car_W1");
    truck->InitVehicle(&lane, 1);
    EXPECT_FLOAT_EQ(truck->Facing().y, 1.0f);
}

// Between opposite directions the angle is 180 degrees and its sine 0, so the usual slerp formula
// would divide by zero and the plane of the turn is undefined. The turn must stay in the map plane
// but may go to either side, which is why only the size of y is checked.
TEST(VehicleShipSlerp, TurnsThroughOppositeDirectionsInTheMapPlane) {
    const Vec3 half = logistics::VehicleShip::Slerp({1, 0, 0}, {-1, 0, 0}, 0.5f);
    EXPECT_NEAR(half.x, 0.0f, 1e-5f);
    EXPECT_NEAR(std::fabs(half.y), 1.0f, 1e-5f);
    EXPECT_NEAR(half.z, 0.0f, 1e-6f);
}

class TrailerTest : public VehicleTest {
  protected:
    // Builds a truck whose trailer runs 0.5 behind it. One test calls this twice, so registering
    // the same kind again must keep the vehicles already stored in the pool.
    logistics::VehicleWithTrailer* TrailerTruck(logistics::TrackElement& pElement, float pPosition) {
        w.pool->RegisterVehicleKind(
            "Car_W3", [] { return std::make_unique<logistics::VehicleWithTrailer>("Trailer_W3", -0.5f); });
        auto* truck = static_cast<logistics::VehicleWithTrailer*>(w.pool->TakeVehicle("Car_W3"));
        truck->InitVehicle(&pElement, pPosition);
        truck->StartVehicle();
        return truck;
    }
};

TEST_F(TrailerTest, TrailerFollowsBehindAndCarriesTheCargo) {
    w.values->carVelocity = 1.0f;
    auto& road = w.Road("road", {0, 0, 0}, {100, 0, 0});
    auto* truck = TrailerTruck(road, 3);
    ASSERT_NE(truck->trailer, nullptr);
    EXPECT_FLOAT_EQ(truck->trailer->MapPoint().x, 2.5f);

    logistics::Container* box = w.Box(2);
    truck->SetContainer(box);
    truck->velocity = 1.0f;
    for (int i = 0; i < 4; ++i) {
        // The tick comes first, so that the frame update sees the truck's new position and the
        // distance of 0.5 holds afterwards.
        w.Frame(0.25f);
        truck->UpdateFrame(0.25f);
    }
    EXPECT_NEAR(truck->trailer->currentPosition, truck->currentPosition - 0.5f, 1e-4f);
    EXPECT_FLOAT_EQ(box->GetWorldPosition().x, truck->trailer->MapPoint().x);
    // The trailer has an overlay of its own that refers to the truck, so a tap on either concerns
    // the same vehicle.
    EXPECT_EQ(truck->trailer->overlay.vehicle, truck);
}

TEST_F(TrailerTest, TrailerStaysOnItsSegmentUntilItHasPassedTheEnd) {
    w.values->carVelocity = 1.0f;
    auto& first = w.Road("first", {0, 0, 0}, {2, 0, 0});
    auto& second = w.Road("second", {2, 0, 0}, {2, 10, 0});
    auto& join = w.Junction<logistics::ConnectorJoin>("join");
    join.outputTrack = &second;
    first.cross = &join;
    auto* truck = TrailerTruck(first, 1.9f);
    truck->velocity = 1.0f;

    // 1.9 + 0.25 = 2.15 is past the end at 2, so the truck restarts at 0 on second. The trailer,
    // 0.5 behind, has no place there yet and has to finish the first road on its own.
    w.Frame(0.25f);
    truck->UpdateFrame(0.25f);
    ASSERT_EQ(truck->currentElement, &second);
    EXPECT_EQ(truck->trailer->currentTrack, &first.forewardTrack);
    for (int i = 0; i < 4; ++i) {
        w.Frame(0.25f);
        truck->UpdateFrame(0.25f);
    }
    EXPECT_EQ(truck->trailer->currentTrack, &second.forewardTrack);
    EXPECT_GT(truck->trailer->MapPoint().y, 0.0f);
}

TEST_F(TrailerTest, DespawnReleasesTheTrailerAndReuseRestoresIt) {
    auto& road = w.Road("road", {0, 0, 0}, {100, 0, 0});
    auto* truck = TrailerTruck(road, 3);
    // Kept here because the truck drops its own pointer when it despawns; the trailer itself goes
    // back to the pool and lives on.
    logistics::TrailerBase* trailer = truck->trailer;
    truck->DespawnVehicle();
    EXPECT_EQ(truck->trailer, nullptr);
    EXPECT_FALSE(trailer->IsAttached());
    EXPECT_TRUE(Vehicle::AnyNeedsFrame());  // a trailer kind wants every frame, even back in the pool
    auto stats = w.pool->GetStats();
    EXPECT_EQ(stats["Trailer_W3"].created, 1);
    EXPECT_EQ(stats["Trailer_W3"].inUse, 0);

    auto* again = TrailerTruck(road, 3);
    EXPECT_EQ(again, truck);
    EXPECT_EQ(again->trailer, trailer);
    stats = w.pool->GetStats();
    EXPECT_EQ(stats["Trailer_W3"].created, 1);
    EXPECT_EQ(stats["Trailer_W3"].inUse, 1);
    EXPECT_EQ(stats["VehicleOverlay"].inUse, 2);  // the truck's and the trailer's
}

// Height 0 is open and closedHeight is shut. Opening takes 0.25 s, the door waits 1 s and closing
// takes another 0.25 s, 1.5 s in all. In the middle of either move the eased height is 1, half of
// 2.
TEST(Door, OpenAndCloseFollowsItsTimings) {
    logistics::Door door;
    door.closedHeight = 2;
    door.height = 2;
    door.OpenAndClose();
    struct Step {
        float advance;
        float low, high;  // expected height range after it
    };
    const Step steps[] = {
        {0.125f, 0.9f, 1.1f},  // half way open (sine in-out)
        {0.125f, 0.0f, 0.0f},  // open at 0.25 s
        {1.0f, 0.0f, 0.0f},    // still open at 1.25 s
        {0.125f, 0.9f, 1.1f},  // half way closed at 1.375 s
        {0.125f, 2.0f, 2.0f},  // closed at 1.5 s
    };
    for (const Step& s : steps) {
        door.Update(s.advance);
        EXPECT_GE(door.height, s.low - 1e-5f);
        EXPECT_LE(door.height, s.high + 1e-5f);
    }
    EXPECT_FALSE(door.IsAnimating());
    EXPECT_FALSE(door.isOpen);
}

TEST(Door, SetDoorIgnoresTheStateItIsInAndHonoursDirectAndDelay) {
    logistics::Door door;
    door.closedHeight = 1;
    door.height = 1;
    door.SetDoor(false, false, 0);
    EXPECT_FALSE(door.IsAnimating());

    // The second argument skips the animation, so the height changes without an Update call.
    door.SetDoor(true, true, 0);
    EXPECT_EQ(door.height, 0.0f);
    EXPECT_TRUE(door.isOpen);

    // The third argument is a delay in seconds before the move: 0.5 of waiting, then 0.25 of
    // closing.
    door.SetDoor(false, false, 0.5f);
    door.Update(0.5f);
    EXPECT_EQ(door.height, 0.0f);  // the delay has just run out
    door.Update(0.25f);
    EXPECT_FLOAT_EQ(door.height, 1.0f);
}

}  // namespace
