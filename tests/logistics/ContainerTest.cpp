/*
 * Checks how a container flies to a fixed point or to an AttachPoint, and when its completion
 * callback runs. Each test takes boxes from the pool of a VehicleTestWorld, starts flights with
 * MoveContainer and advances them with w.Frame, so every expectation is tied to a number of ticks.
 * Flights run as subscribers of the static stepper event, and two tests therefore also check that
 * none is left behind. The later tests cover what interrupts a flight: a new move, a cancel, a
 * return to the pool, and a world that is not drawn.
 */
#include <gtest/gtest.h>

#include <vector>

#include "VehicleTestWorld.h"
#include "core/StepManager.h"
#include "logistics/Container.h"

using namespace ferro;
using logistics::Container;
using platform::Vec3;
using testing_world::VehicleTestWorld;

namespace {

// A holder that the test moves by hand.
class MovingPoint : public logistics::AttachPoint {
  public:
    Vec3 GetPosition() const override { return at; }
    float GetRotation() const override { return angle; }
    // Tests write these fields directly, and the getters hand out the current values, so a change
    // takes effect the next time a flight asks for the position.
    Vec3 at;
    float angle = 0;
};

class ContainerTest : public ::testing::Test {
  protected:
    VehicleTestWorld w;
    // Ticks of a quarter second add up exactly, so a 100-step flight has its last step at a
    // completion fraction of exactly 1 on tick 5 and completes on tick 6.
    static constexpr float kTick = 0.25f;
};

TEST_F(ContainerTest, FlightToAFixedPointLandsShrunkAtFlightHeightThenCompletes) {
    Container* box = w.Box(2);
    box->rotation = 0.8f;
    int done = 0;
    // One step is a hundredth of a second, so 100 steps take one second. Ticks 1 to 5 show
    // fractions 0, 0.25, 0.5, 0.75 and 1, and tick 6 calls the callback.
    box->MoveContainer(100, Vec3{10, 4, 0}, [&] { ++done; });
    EXPECT_TRUE(box->IsMoving());

    float lastScale = 1.0f;
    for (int tick = 1; tick <= 5; ++tick) {
        w.Frame(kTick);
        // The flight height already holds on the first tick, where the fraction is still 0.
        EXPECT_EQ(box->position.z, 2.0f);
        EXPECT_LE(box->scale, lastScale);
        lastScale = box->scale;
    }
    // Arriving is not completing: the box is at its target after tick 5, but the callback waits
    // for one more tick.
    EXPECT_EQ(done, 0);
    EXPECT_FLOAT_EQ(box->position.x, 10.0f);
    EXPECT_FLOAT_EQ(box->position.y, 4.0f);
    EXPECT_FLOAT_EQ(box->scale, 0.75f);
    EXPECT_FLOAT_EQ(box->rotation, 0.0f);

    w.Frame(kTick);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(box->IsMoving());
    // Further ticks must not call the callback again, and the finished flight must have
    // unsubscribed from the stepper.
    w.Frame(kTick, 3);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(core::StepManager::OnStepperUpdate.SubscriberCount(), 0u);
}

TEST_F(ContainerTest, FixedPointFlightEasesInWhileAttachPointFlightIsLinear) {
    Container* eased = w.Box(1);
    Container* linear = w.Box(1);
    MovingPoint point;
    point.at = {10, 0, 0};
    eased->MoveContainer(100, Vec3{10, 0, 0}, nullptr);
    linear->MoveContainer(100, &point, nullptr);
    w.Frame(kTick, 3);  // steps at fractions 0, 0.25, 0.5
    // Both flights have the same start, target and length, so at fraction 0.5 only the easing can
    // put one behind the other.
    EXPECT_GT(linear->position.x, eased->position.x);
    EXPECT_GT(eased->position.x, 0.0f);
    EXPECT_EQ(linear->scale, 1.0f);  // only flights to a fixed point shrink
}

TEST_F(ContainerTest, FlightToAMovingPointEndsExactlyOnIt) {
    Container* box = w.Box(3);
    MovingPoint point;
    point.at = {4, 0, 1};
    point.angle = 1.2f;
    bool onPointAtCompletion = false;
    box->MoveContainer(100, &point, [&] {
        // Compared exactly and from inside the callback: the box has to be set onto the point
        // before the callback runs, not merely brought close to it.
        onPointAtCompletion = box->position.x == point.at.x && box->position.y == point.at.y &&
                              box->position.z == point.at.z && box->rotation == point.angle;
    });
    for (int tick = 0; tick < 5; ++tick) {
        // The target drifts from x = 4 to x = 9 during the flight, so a position read once at the
        // start would miss it.
        point.at.x += 1.0f;
        w.Frame(kTick);
    }
    point.at = {20, 3, 0.5f};  // moves again before the completion tick
    w.Frame(kTick);
    EXPECT_TRUE(onPointAtCompletion);
}

TEST_F(ContainerTest, DelayKeepsTheContainerWithItsHolderUntilTheRelease) {
    Container* box = w.Box(5);
    MovingPoint holder;
    holder.at = {1, 1, 0};
    box->parent = &holder;
    // The last argument is the delay in steps: 50 steps are half a second, or two ticks.
    box->MoveContainer(100, Vec3{9, 9, 0}, nullptr, 50);

    holder.at = {2, 1, 0};
    w.Frame(kTick);  // delay 0.5 s: these two ticks only wait
    EXPECT_FLOAT_EQ(box->GetWorldPosition().x, 2.0f);
    w.Frame(kTick);
    EXPECT_EQ(box->parent, &holder);

    w.Frame(kTick, 2);  // the release stepper of 50 steps completes on its third tick
    EXPECT_EQ(box->parent, nullptr);
    // The holder jumps away after the release. A box still attached would follow it to a negative
    // x, while a released one flies on from about x = 2 towards 9.
    holder.at = {-5, -5, 0};
    w.Frame(kTick);
    EXPECT_GT(box->GetWorldPosition().x, 1.0f);
}

TEST_F(ContainerTest, StartingAMoveCancelsTheRunningOne) {
    Container* box = w.Box(1);
    std::vector<int> completed;
    box->MoveContainer(100, Vec3{10, 0, 0}, [&] { completed.push_back(1); });
    w.Frame(kTick, 2);
    box->MoveContainer(100, Vec3{-10, 0, 0}, [&] { completed.push_back(2); });
    // Ten ticks are more than the six a flight needs, so the first callback would have shown up
    // here had its flight survived.
    w.Frame(kTick, 10);
    EXPECT_EQ(completed, std::vector<int>{2});
    EXPECT_FLOAT_EQ(box->position.x, -10.0f);

    box->MoveContainer(100, Vec3{3, 0, 0}, [&] { completed.push_back(3); });
    // Cancelling drops the callback as well; it does not count as an early completion.
    box->CancelMove();
    w.Frame(kTick, 10);
    EXPECT_EQ(completed, std::vector<int>{2});
    EXPECT_FALSE(box->IsMoving());
}

TEST_F(ContainerTest, CompletionMayStartTheNextFlightOrReturnTheContainer) {
    Container* box = w.Box(6);
    int legs = 0;
    box->MoveContainer(100, Vec3{5, 0, 0}, [&] {
        ++legs;
        // This starts a new flight on the same box while the callback of the old one is still
        // running, so the old flight must not clear the new one afterwards.
        box->MoveContainer(100, Vec3{5, 5, 0}, [&] {
            ++legs;
            w.pool->ReturnContainer(box, logistics::RETURNREASON::SOLD);
        });
    });
    // Two flights of six ticks each fit into 14 ticks with some to spare.
    w.Frame(kTick, 14);
    EXPECT_EQ(legs, 2);
    EXPECT_EQ(w.pool->ledger.sold, 1);
    EXPECT_EQ(box->place, logistics::CONTAINERPLACE::POOL);
    EXPECT_EQ(box->containerLoad.id, 0);
    EXPECT_EQ(core::StepManager::OnStepperUpdate.SubscriberCount(), 0u);
}

TEST_F(ContainerTest, ReturningMidFlightStopsTheFlightAndResetsTheContainer) {
    Container* box = w.Box(6);
    box->place = logistics::CONTAINERPLACE::VEHICLE;
    int done = 0;
    box->MoveContainer(100, Vec3{5, 0, 0}, [&] { ++done; });
    w.Frame(kTick, 2);
    w.pool->ReturnContainer(box, logistics::RETURNREASON::ROAD_END);
    w.Frame(kTick, 10);
    EXPECT_EQ(done, 0);
    EXPECT_FALSE(box->IsMoving());
    EXPECT_EQ(box->scale, 1.0f);
    EXPECT_EQ(box->position.x, 0.0f);

    // The pool hands out the same object again, so a flight left running would now move someone
    // else's container.
    Container* reused = w.Box(2);
    EXPECT_EQ(reused, box);
    EXPECT_EQ(reused->containerLoad.id, 2);
}

// Nobody draws a headless world: its flights skip the path but keep their timing, their
// completions and the landing on an attachment point. The pool passes the setting on.
TEST_F(ContainerTest, UndrawnFlightsKeepTheirTimingAndLandingWithoutAPath) {
    Container* drawn = w.Box(1);
    Container* undrawn = w.Box(2);
    // Applies to the two containers already taken as well as to later ones; the next line then
    // turns drawing back on for one of them.
    w.pool->SetContainersDrawn(false);
    drawn->SetDrawn(true);
    Container* later = w.Box(3);
    MovingPoint point;
    point.at = {4, 4, 0};
    point.angle = 0.5f;
    std::vector<int> done;
    drawn->MoveContainer(100, Vec3{10, 0, 0}, [&] { done.push_back(1); });
    undrawn->MoveContainer(100, Vec3{10, 0, 0}, [&] { done.push_back(2); });
    later->MoveContainer(100, &point, [&] { done.push_back(3); });
    w.Frame(kTick, 5);
    EXPECT_TRUE(done.empty());
    EXPECT_FLOAT_EQ(drawn->position.x, 10.0f);
    // After five ticks the drawn box has reached its target, while the undrawn ones have not moved
    // at all.
    EXPECT_EQ(undrawn->position.x, 0.0f);
    EXPECT_EQ(undrawn->scale, 1.0f);
    EXPECT_EQ(later->position.x, 0.0f);
    w.Frame(kTick);
    // All three complete on the same tick, in the order in which their flights were started.
    EXPECT_EQ(done, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(later->position.x, 4.0f);
    EXPECT_EQ(later->rotation, 0.5f);
    w.pool->SetContainersDrawn(true);
}

}  // namespace
