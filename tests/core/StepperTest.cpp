/*
 * Exercises Stepper, a timer with a goal, delay and count that subscribes to the static
 * StepManager::OnStepperUpdate event and advances when MakeStep raises it. A tick first uses up
 * the delay; after that it runs the per-tick action and adds its length, or, once it finds the
 * count already past the goal, runs the completion action and either stops or, looping, starts
 * again from 0. Constructor and Restart take steps of a hundredth of a second, while the skip and
 * update calls take seconds. The later tests remove, create or restart steppers during a tick.
 */
#include "core/Stepper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/StepManager.h"

namespace {

using ferro::core::StepManager;
using ferro::core::Stepper;
using ferro::platform::EASE;

// The event is static, so a subscriber left from elsewhere would be ticked by this test's clock,
// and one left behind would reach the next test. Clearing on both sides keeps the subscriber
// counts checked below exact.
class StepperTest : public ::testing::Test {
  protected:
    void SetUp() override { StepManager::OnStepperUpdate.Clear(); }
    void TearDown() override { StepManager::OnStepperUpdate.Clear(); }

    StepManager clock;
};

std::string Repeat(const char* pText, int pTimes) {
    std::string out;
    for (int i = 0; i < pTimes; ++i) out += pText;
    return out;
}

// The expected calls tick by tick, each tick closed by "|": "D" completion action, "S" per-tick
// action, "." neither.
struct TimelineCase {
    const char* name;
    float goalSteps;
    bool loop;
    float delaySteps;
    int forwardSteps;
    float tick;
    std::string expected;
};

class StepperTimeline : public StepperTest, public ::testing::WithParamInterface<TimelineCase> {};

TEST_P(StepperTimeline, CallsActionsOnTheExpectedTicks) {
    const TimelineCase& c = GetParam();
    std::vector<std::string> expected;
    std::string expectedTick;
    // Cuts the script at the bars into one string per tick, with the dot standing for an empty
    // one: "S|D|.|" becomes S, D and nothing. Text after the last bar would be dropped, so a
    // script has to end with one.
    for (char ch : c.expected) {
        if (ch == '|') {
            expected.push_back(expectedTick == "." ? "" : expectedTick);
            expectedTick.clear();
        } else {
            expectedTick += ch;
        }
    }
    // The same run with std::function actions and with direct ones.
    for (const bool direct : {false, true}) {
        SCOPED_TRACE(direct ? "direct" : "std::function");
        StepManager::OnStepperUpdate.Clear();
        std::string current;
        std::unique_ptr<Stepper> stepper;
        if (direct) {
            // The direct form takes plain functions, so these lambdas capture nothing and get the
            // log through the pointer passed after them. It must stay valid for the stepper's
            // life, which is why current is declared first.
            stepper = std::make_unique<Stepper>(
                c.goalSteps, c.loop, [](void* pLog) { *static_cast<std::string*>(pLog) += 'D'; },
                [](void* pLog) { *static_cast<std::string*>(pLog) += 'S'; }, &current, c.delaySteps,
                c.forwardSteps);
        } else {
            stepper = std::make_unique<Stepper>(
                c.goalSteps, c.loop, [&] { current += 'D'; }, [&] { current += 'S'; }, c.delaySteps,
                c.forwardSteps);
        }
        std::vector<std::string> perTick;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            current.clear();
            clock.MakeStep(c.tick);
            perTick.push_back(current);
        }
        EXPECT_EQ(perTick, expected);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Runs, StepperTimeline,
    ::testing::Values(
        // 10 s in ticks of 0.5 s: the action sees 0 .. 10.0, completion when 10.5 is found.
        TimelineCase{"TenSecondsInHalves", 1000, false, 0, 0, 0.5f, Repeat("S|", 21) + "D|.|.|"},
        TimelineCase{"ZeroGoal", 0, false, 0, 0, 0.25f, "S|D|.|"},
        // 0.5 -> 0.3 -> 0.1 -> -0.1: three ticks go into the delay alone.
        TimelineCase{"DelayFiftyInTicksOfPointTwo", 90, false, 50, 0, 0.2f,
                     ".|.|.|" + Repeat("S|", 5) + "D|.|"},
        TimelineCase{"StartsPartWay", 1000, false, 0, 500, 0.5f, Repeat("S|", 11) + "D|.|"},
        // 1 s in ticks of 0.5 s: the count reaches 1.5 before each wrap and restarts from 0.
        TimelineCase{"Looping", 100, true, 0, 0, 0.5f, "S|S|S|DS|S|S|DS|S|S|DS|"}),
    [](const ::testing::TestParamInfo<TimelineCase>& pInfo) { return std::string(pInfo.param.name); });

TEST_F(StepperTest, ActionSeesTheCountBeforeTheTickAndCompletionLeavesGoalPlusTick) {
    std::vector<float> seen;
    // The action needs the stepper that is still being constructed, so it goes through a pointer
    // filled in afterwards. That works because construction runs no action.
    Stepper* self = nullptr;
    Stepper stepper(1000, false, {}, [&] { seen.push_back(self->GetCurrentStep()); });
    self = &stepper;
    // 21 ticks run the action with counts 0 to 10.0, leaving 10.5; the 22nd finds 10.5 past the
    // goal, completes and unsubscribes without adding its own 0.5.
    for (int i = 0; i < 22; ++i) clock.MakeStep(0.5f);

    ASSERT_EQ(seen.size(), 21u);
    for (std::size_t i = 0; i < seen.size(); ++i) EXPECT_FLOAT_EQ(seen[i], 0.5f * static_cast<float>(i));
    EXPECT_FALSE(stepper.running);
    EXPECT_FLOAT_EQ(stepper.GetCurrentStep(), 10.5f);
    EXPECT_EQ(StepManager::OnStepperUpdate.SubscriberCount(), 0u);
    EXPECT_FLOAT_EQ(clock.stepLength, 0.5f);
}

TEST_F(StepperTest, LoopingRestartsFromZeroDroppingTheOvershoot) {
    Stepper stepper(100, true, {}, {});
    for (int i = 0; i < 4; ++i) clock.MakeStep(0.75f);
    // 0 -> 0.75 -> 1.5; the third tick wraps (count 0, then + 0.75); the fourth adds 0.75.
    EXPECT_FLOAT_EQ(stepper.GetCurrentStep(), 1.5f);
    EXPECT_TRUE(stepper.running);
}

TEST_F(StepperTest, ConstructorConvertsStepsToSeconds) {
    Stepper stepper(1250, false, {}, {}, 30, 125);
    EXPECT_FLOAT_EQ(stepper.GetStepsGoal(), 12.5f);
    EXPECT_FLOAT_EQ(stepper._delay, 0.3f);
    EXPECT_FLOAT_EQ(stepper.GetCurrentStep(), 1.25f);
    EXPECT_FLOAT_EQ(stepper.GetStepsLeft(), 11.25f);
    EXPECT_TRUE(stepper.running);
    EXPECT_EQ(StepManager::OnStepperUpdate.SubscriberCount(), 1u);
}

// Numbers here are seconds, written straight into the stepper's fields, so the constructor's
// conversion from steps does not apply.
struct SkipCase {
    const char* name;
    float goal;
    float delay;
    float count;
    float skip;
    float expectedCount;
    float expectedDelay;
};

class StepperSkip : public StepperTest, public ::testing::WithParamInterface<SkipCase> {};

TEST_P(StepperSkip, BothFormsJumpAheadAlike) {
    const SkipCase& c = GetParam();
    for (auto skip : {&Stepper::SkipSteps, &Stepper::SkipStepsNoFactor}) {
        int calls = 0;
        Stepper stepper(
            0, false, [&] { ++calls; }, [&] { ++calls; });
        stepper._stepGoal = c.goal;
        stepper._delay = c.delay;
        stepper._stepCount = c.count;
        (stepper.*skip)(c.skip);
        EXPECT_FLOAT_EQ(stepper.GetCurrentStep(), c.expectedCount);
        EXPECT_FLOAT_EQ(stepper._delay, c.expectedDelay);
        EXPECT_EQ(calls, 0);
    }
}

// A skip is spent on the delay first and only the rest moves the count, which is capped at the
// goal. With delay 2, count 1 and a skip of 5, the delay takes 2 and the count becomes 1 + 3 = 4;
// a skip of 20 would make it 19 and is held at 10.
INSTANTIATE_TEST_SUITE_P(
    Cases, StepperSkip,
    ::testing::Values(SkipCase{"WithinTheRun", 10, 0, 2, 3, 5, 0},
                      SkipCase{"BeyondTheGoalStopsAtIt", 10, 0, 8, 5, 10, 0},
                      SkipCase{"CountAlreadyPastGoalIsPulledBack", 10, 0, 10.5f, 1, 10, 0},
                      SkipCase{"OnlyShortensALongerDelay", 10, 4, 1, 3, 1, 1},
                      SkipCase{"UsingUpTheDelayExactlyCountsNothing", 10, 3, 1, 3, 1, 0},
                      SkipCase{"OvershootOfTheDelayIsCounted", 10, 2, 1, 5, 4, 0},
                      SkipCase{"OvershootOfTheDelayStopsAtTheGoal", 10, 2, 1, 20, 10, 0}),
    [](const ::testing::TestParamInfo<SkipCase>& pInfo) { return std::string(pInfo.param.name); });

TEST_F(StepperTest, SkipBeyondTheGoalCompletesOnTheSecondFollowingTick) {
    int done = 0;
    Stepper stepper(1000, false, [&] { ++done; }, {});
    clock.MakeStep(0.5f);
    // The count is held at the goal of 10, not 100.5. The next tick finds 10, which is not past
    // 10, so it steps to 10.5, and only the tick after that completes.
    stepper.SkipSteps(100);
    EXPECT_FLOAT_EQ(stepper.GetCurrentStep(), 10.0f);
    clock.MakeStep(0.5f);
    EXPECT_EQ(done, 0);
    clock.MakeStep(0.5f);
    EXPECT_EQ(done, 1);
}

TEST_F(StepperTest, CancelKeepsTheCountAndResumeContinues) {
    Stepper stepper(1000, false, {}, {});
    clock.MakeStep(0.5f);
    stepper.CancelStepper();
    EXPECT_FALSE(stepper.running);
    EXPECT_EQ(StepManager::OnStepperUpdate.SubscriberCount(), 0u);
    clock.MakeStep(0.5f);
    EXPECT_FLOAT_EQ(stepper.GetCurrentStep(), 0.5f);

    stepper.ResumeStepper();
    stepper.ResumeStepper();  // already running: still one subscription
    EXPECT_TRUE(stepper.running);
    EXPECT_EQ(StepManager::OnStepperUpdate.SubscriberCount(), 1u);
    clock.MakeStep(0.5f);
    EXPECT_FLOAT_EQ(stepper.GetCurrentStep(), 1.0f);
}

TEST_F(StepperTest, CallCallbackRunsTheCompletionOnlyAndToleratesNone) {
    int done = 0;
    Stepper stepper(1000, false, [&] { ++done; }, {});
    stepper.CallCallback();
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(stepper.running);
    EXPECT_FLOAT_EQ(stepper.GetCurrentStep(), 0.0f);

    Stepper silent(1000, false, {}, {});
    silent.CallCallback();
    clock.MakeStep(0.5f);
    EXPECT_FLOAT_EQ(silent.GetCurrentStep(), 0.5f);
}

TEST_F(StepperTest, TicksReachSteppersInSubscriptionOrder) {
    std::string order;
    Stepper a(1000, false, {}, [&] { order += 'a'; });
    Stepper b(1000, false, {}, [&] { order += 'b'; });
    Stepper c(1000, false, {}, [&] { order += 'c'; });
    clock.MakeStep(0.1f);
    // Cancelling gives up the place in the subscriber list and resuming joins at the end, so the
    // second tick runs a, c, b.
    b.CancelStepper();
    b.ResumeStepper();
    clock.MakeStep(0.1f);
    EXPECT_EQ(order, "abcacb");
}

TEST_F(StepperTest, DestroyedStepperIsNeverCalledAgain) {
    int calls = 0;
    auto stepper = std::make_unique<Stepper>(
        1000, true, [&] { ++calls; }, [&] { ++calls; });
    clock.MakeStep(0.5f);
    stepper.reset();
    EXPECT_EQ(StepManager::OnStepperUpdate.SubscriberCount(), 0u);
    clock.MakeStep(0.5f);
    EXPECT_EQ(calls, 1);
}

// The owner of a stepper often drops it from the stepper's own actions; each place must leave the
// tick intact for the steppers after it.
struct SelfRemovalCase {
    const char* name;
    bool loop;
    bool fromCompletion;
    bool destroy;  // otherwise cancel
};

class StepperSelfRemoval : public StepperTest, public ::testing::WithParamInterface<SelfRemovalCase> {};

TEST_P(StepperSelfRemoval, LeavesTheRestOfTheTickIntact) {
    const SelfRemovalCase& c = GetParam();
    std::string log;
    std::unique_ptr<Stepper> self;
    // The stepper being removed is the one whose action is running. With destroy set it no longer
    // exists when this returns, so the actions do nothing more after calling it.
    auto remove = [&] {
        if (c.destroy) {
            self.reset();
        } else {
            self->CancelStepper();
        }
    };
    // Neighbours on both sides of the removed stepper, with goals too long to finish here. Their
    // letters show whether the walk over the subscribers skipped or repeated one.
    Stepper before(1000, false, {}, [&] { log += 'b'; });
    self = std::make_unique<Stepper>(
        0, c.loop,
        [&] {
            log += 'D';
            if (c.fromCompletion) remove();
        },
        [&] {
            log += 'S';
            if (!c.fromCompletion) remove();
        });
    Stepper after(1000, false, {}, [&] { log += 'a'; });

    for (int i = 0; i < 3; ++i) clock.MakeStep(0.5f);
    // Goal 0: tick 1 runs the step action; tick 2 completes (and, looping, steps again).
    std::string expected;
    // Tick by tick, removal in the completion gives bSa, then b, D and a with a possible S
    // between, then ba; removal in the step action gives bSa, ba, ba.
    if (c.fromCompletion) {
        // A looping stepper that cancels itself in its completion still gets that tick's step.
        const bool stepsAfterCancel = c.loop && !c.destroy;
        expected = std::string("bSa") + "bD" + (stepsAfterCancel ? "S" : "") + "a" + "ba";
    } else {
        expected = "bSababa";
    }
    EXPECT_EQ(log, expected);
    EXPECT_EQ(StepManager::OnStepperUpdate.SubscriberCount(), 2u);
    if (!c.destroy) {
        ASSERT_NE(self, nullptr);
        EXPECT_FALSE(self->running);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, StepperSelfRemoval,
                         ::testing::Values(SelfRemovalCase{"DestroyInStep", false, false, true},
                                           SelfRemovalCase{"CancelInStep", false, false, false},
                                           SelfRemovalCase{"DestroyInCompletion", false, true, true},
                                           SelfRemovalCase{"CancelInCompletion", false, true, false},
                                           SelfRemovalCase{"DestroyInLoopingCompletion", true, true, true},
                                           SelfRemovalCase{"CancelInLoopingCompletion", true, true, false}),
                         [](const ::testing::TestParamInfo<SelfRemovalCase>& pInfo) {
                             return std::string(pInfo.param.name);
                         });

TEST_F(StepperTest, DestroyingALaterStepperDuringTheTickSkipsIt) {
    std::string log;
    std::unique_ptr<Stepper> victim;
    Stepper killer(1000, false, {}, [&] {
        log += 'k';
        victim.reset();
    });
    // Made after killer, so it comes later in the same tick. The event must notice that it has
    // gone and still reach last; neither v nor X may appear. On the second tick the reset finds a
    // null pointer and does nothing.
    victim = std::make_unique<Stepper>(
        1000, false, [&] { log += 'X'; }, [&] { log += 'v'; });
    Stepper last(1000, false, {}, [&] { log += 'l'; });
    clock.MakeStep(0.5f);
    clock.MakeStep(0.5f);
    EXPECT_EQ(log, "klkl");
}

TEST_F(StepperTest, StepperMadeDuringATickStartsOnTheNextOne) {
    std::vector<std::unique_ptr<Stepper>> made;
    std::vector<float> seen;
    // Enough new steppers in one tick to make the subscriber list grow while it is being walked.
    Stepper parent(0, false,
                   [&] {
                       for (int i = 0; i < 64; ++i) {
                           // make_unique cannot forward a bare {}, so the missing completion is
                           // spelled out as an empty Action. i is captured by value because the
                           // children run after the loop has ended.
                           made.push_back(std::make_unique<Stepper>(1000, false, Stepper::Action{}, [&, i] {
                               if (i == 0) seen.push_back(made[0]->GetCurrentStep());
                           }));
                       }
                   },
                   {});
    clock.MakeStep(0.5f);  // parent: count 0 is not past 0
    clock.MakeStep(0.5f);  // parent completes and makes the children
    // The children joined during the tick that made them and must not be called in it; child 0
    // first runs on the next tick and sees 0, then 0.5.
    EXPECT_TRUE(seen.empty());
    clock.MakeStep(0.5f);
    clock.MakeStep(0.5f);
    EXPECT_EQ(seen, (std::vector<float>{0.0f, 0.5f}));
}

TEST_F(StepperTest, ResetStopsOldSteppersAndNewOnesRunNormally) {
    int oldCalls = 0;
    int newCalls = 0;
    Stepper old(
        1000, true, [&] { ++oldCalls; }, [&] { ++oldCalls; });
    clock.Reset();
    clock.MakeStep(0.5f);
    EXPECT_EQ(oldCalls, 0);
    EXPECT_EQ(StepManager::OnStepperUpdate.SubscriberCount(), 0u);

    Stepper fresh(
        0, false, [&] { newCalls += 10; }, [&] { ++newCalls; });
    // Resuming does not bring back a stepper that the reset has dropped, so its count of calls
    // stays at 0.
    old.ResumeStepper();
    clock.MakeStep(0.5f);
    clock.MakeStep(0.5f);
    EXPECT_EQ(newCalls, 11);
    EXPECT_EQ(oldCalls, 0);
}

TEST_F(StepperTest, ResetDuringATickStopsTheSteppersAfterIt) {
    std::string log;
    Stepper first(1000, false, {}, [&] {
        log += 'f';
        clock.Reset();
    });
    // Subscribed after first, so it is still waiting when the reset comes; it must be skipped in
    // that same tick as well as later.
    Stepper second(1000, false, {}, [&] { log += 's'; });
    clock.MakeStep(0.5f);
    clock.MakeStep(0.5f);
    EXPECT_EQ(log, "f");
}

TEST_F(StepperTest, PercentIsNotClampedBeforeCompletion) {
    Stepper stepper(1000, false, {}, {});
    // 21 ticks bring the count to 10.5, so the share is 10.5 / 10 = 1.05. A caller must allow for
    // values just above 1 until the next tick completes the run.
    for (int i = 0; i < 21; ++i) clock.MakeStep(0.5f);
    EXPECT_TRUE(stepper.running);
    EXPECT_FLOAT_EQ(stepper.GetPercentComplete(), 1.05f);
}

TEST_F(StepperTest, PercentIsShapedByTheRequestedCurve) {
    Stepper stepper(1000, false, {}, {});
    // 2.5 s of 10 give a share of 0.25. The curves then yield about 0.076 for IN_SINE, 0.383 for
    // OUT_SINE and 0.473 for OUT_BOUNCE; the value 99 gives the same as LINEAR.
    stepper.SkipSteps(2.5f);
    const float pi = 3.14159265f;
    EXPECT_FLOAT_EQ(stepper.GetPercentComplete(EASE::LINEAR), 0.25f);
    EXPECT_NEAR(stepper.GetPercentComplete(EASE::IN_SINE), 1 - std::cos(0.25f * pi / 2), 1e-6);
    EXPECT_NEAR(stepper.GetPercentComplete(EASE::OUT_SINE), std::sin(0.25f * pi / 2), 1e-6);
    EXPECT_NEAR(stepper.GetPercentComplete(EASE::OUT_BOUNCE), 7.5625f * 0.0625f, 1e-6);
    EXPECT_NEAR(stepper.GetPercentComplete(static_cast<EASE>(99)), 0.25f, 1e-6);
}

TEST_F(StepperTest, ZeroGoalReadsAsComplete) {
    Stepper stepper(0, false, {}, {});
    // 0 / 0 must not turn into NaN: a goal of 0 counts as fully complete. UpdateSteps keeps that
    // share, so the new goal of 4 gives a count of 4.
    EXPECT_FLOAT_EQ(stepper.GetPercentComplete(), 1.0f);
    stepper.UpdateSteps(4);
    EXPECT_FLOAT_EQ(stepper.GetCurrentStep(), 4.0f);
    EXPECT_FLOAT_EQ(stepper.GetStepsGoal(), 4.0f);
}

struct UpdateStepsCase {
    float count;
    float goal;
    float delay;
    float newGoal;
    float expectedCount;
    float expectedDelay;
};

class StepperUpdateSteps : public StepperTest, public ::testing::WithParamInterface<UpdateStepsCase> {};

TEST_P(StepperUpdateSteps, ScalesTheCountToAWholeNumberHalvesToEven) {
    const UpdateStepsCase& c = GetParam();
    Stepper stepper(0, false, {}, {});
    stepper._stepCount = c.count;
    stepper._stepGoal = c.goal;
    stepper._delay = c.delay;
    stepper.UpdateSteps(c.newGoal);
    EXPECT_FLOAT_EQ(stepper.GetCurrentStep(), c.expectedCount);
    EXPECT_FLOAT_EQ(stepper._delay, c.expectedDelay);
    EXPECT_FLOAT_EQ(stepper.GetStepsGoal(), c.newGoal);
}

// The count keeps its share of the goal: 1 of 4 against a new goal of 10 is 2.5, rounded to the
// even 2, while 7.5 goes to 8. The delay shifts by the change in goal and may turn negative, as in
// 2 + (4 - 8) = -2. The rounded count is not capped: in the third case it is 2 with a goal of 1.
INSTANTIATE_TEST_SUITE_P(Cases, StepperUpdateSteps,
                         ::testing::Values(UpdateStepsCase{1, 4, 0, 10, 2, 6},           // 2.5 -> 2
                                           UpdateStepsCase{3, 4, 0, 10, 8, 6},           // 7.5 -> 8
                                           UpdateStepsCase{3, 2, 1, 1, 2, 0},            // 1.5 -> 2
                                           UpdateStepsCase{1, 8, 2, 4, 0, -2},           // 0.5 -> 0
                                           UpdateStepsCase{3, 10, 0.5f, 6, 2, -3.5f}));  // 1.8 -> 2

TEST_F(StepperTest, UpdateStepsDirectOnlyEverLowersTheCount) {
    Stepper stepper(1000, false, {}, {});
    // Unlike UpdateSteps, this leaves the count unscaled: it becomes the smaller of count and new
    // goal, so 7.5 stays with a goal of 9 and drops to 5 with a goal of 5.
    stepper._stepCount = 7.5f;
    stepper.UpdateStepsDirect(9);
    EXPECT_FLOAT_EQ(stepper.GetStepsGoal(), 9.0f);
    EXPECT_FLOAT_EQ(stepper.GetCurrentStep(), 7.5f);
    stepper.UpdateStepsDirect(5);
    EXPECT_FLOAT_EQ(stepper.GetStepsGoal(), 5.0f);
    EXPECT_FLOAT_EQ(stepper.GetCurrentStep(), 5.0f);
}

// Holders reuse one stepper for every run. A restart must behave exactly as throwing the stepper
// away and making a new one at that moment would, wherever it is called from: each case plays the
// same script both ways and compares the ticks.
enum class RESTARTFROM { OWN_COMPLETION, OWN_STEP, EARLIER_STEPPER, LATER_STEPPER, BETWEEN_TICKS };

struct RestartCase {
    const char* name;
    RESTARTFROM from;
    float goal;
    float delay;
    int forward;
};

class StepperRestart : public StepperTest, public ::testing::WithParamInterface<RestartCase> {
  protected:
    // Goal 0 for the first run; the second run takes the case's numbers. Returns what each tick
    // called, ticks closed by "|".
    std::string Play(bool pRestart) {
        const RestartCase& c = GetParam();
        std::string log;
        std::unique_ptr<Stepper> self;
        // Number in the completion mark: D0 ends the first run and D1 the second, so the log shows
        // which run completed.
        int runs = 0;
        bool triggered = false;
        auto again = [&] {
            // Without this guard a case triggered by its own completion would restart on each
            // completion and never settle.
            if (triggered) return;
            triggered = true;
            ++runs;
            if (pRestart) {
                self->Restart(c.goal, c.delay, c.forward);
            } else {
                Stepper::Action done = self->_callBack;
                Stepper::Action step = self->_step;
                // The new stepper subscribes at the end of the list, so from the next tick it runs
                // after later, not between the neighbours. Restart has to give up its old place in
                // the same way, or the logs would differ.
                self = std::make_unique<Stepper>(c.goal, false, done, step, c.delay, c.forward);
            }
        };
        // The trigger fires on the second tick: the first run's completion comes then.
        int tick = 0;
        Stepper earlier(5000, false, {}, [&] {
            log += 'e';
            if (c.from == RESTARTFROM::EARLIER_STEPPER && tick == 2) again();
        });
        self = std::make_unique<Stepper>(
            0, false,
            [&] {
                log += "D" + std::to_string(runs);
                if (c.from == RESTARTFROM::OWN_COMPLETION) again();
            },
            [&] {
                log += 'S';
                // A goal of 0 gives only one step, on tick 1, so this trigger cannot wait for tick
                // 2 like the others.
                if (c.from == RESTARTFROM::OWN_STEP && tick == 1) again();
            });
        Stepper later(5000, false, {}, [&] {
            log += 'l';
            if (c.from == RESTARTFROM::LATER_STEPPER && tick == 2) again();
        });
        // Long enough for all the cases: goal 150 with delay 30, restarted on tick 2, uses tick 3
        // for the delay, steps on ticks 4 to 7 and completes on tick 8, and none takes longer. The
        // lambdas read this same tick variable, so the loop must not declare its own.
        for (tick = 1; tick <= 12; ++tick) {
            if (c.from == RESTARTFROM::BETWEEN_TICKS && tick == 2) again();
            clock.MakeStep(0.5f);
            log += '|';
        }
        log += self->running ? "running" : "done";
        return log;
    }
};

TEST_P(StepperRestart, BehavesAsANewStepperMadeAtThatMoment) {
    const std::string replaced = Play(false);
    const std::string restarted = Play(true);
    EXPECT_EQ(restarted, replaced);
    // The script reaches the second run's completion, so the comparison covers all of it.
    EXPECT_NE(restarted.find("D1"), std::string::npos) << restarted;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StepperRestart,
    ::testing::Values(RestartCase{"FromOwnCompletion", RESTARTFROM::OWN_COMPLETION, 100, 0, 0},
                      RestartCase{"FromOwnCompletionWithDelay", RESTARTFROM::OWN_COMPLETION, 100, 60, 0},
                      RestartCase{"FromOwnCompletionPartWay", RESTARTFROM::OWN_COMPLETION, 200, 0, 100},
                      RestartCase{"FromOwnStep", RESTARTFROM::OWN_STEP, 100, 0, 0},
                      RestartCase{"FromAnEarlierStepper", RESTARTFROM::EARLIER_STEPPER, 150, 0, 0},
                      RestartCase{"FromALaterStepper", RESTARTFROM::LATER_STEPPER, 150, 30, 0},
                      RestartCase{"BetweenTicks", RESTARTFROM::BETWEEN_TICKS, 100, 0, 50}),
    [](const ::testing::TestParamInfo<RestartCase>& pInfo) { return std::string(pInfo.param.name); });

TEST_F(StepperTest, RestartingAFinishedOrCancelledStepperRunsItAgain) {
    int completions = 0;
    Stepper stepper(0, false, [&] { ++completions; }, {});
    clock.MakeStep(0.5f);
    clock.MakeStep(0.5f);
    ASSERT_EQ(completions, 1);
    ASSERT_FALSE(stepper.running);

    // A completed stepper has left the clock, so Restart has to subscribe it again; with a goal of
    // 0 it needs two more ticks to complete.
    stepper.Restart(0);
    EXPECT_TRUE(stepper.running);
    EXPECT_FLOAT_EQ(stepper.GetCurrentStep(), 0.0f);
    clock.MakeStep(0.5f);
    clock.MakeStep(0.5f);
    EXPECT_EQ(completions, 2);

    stepper.Restart(1000);
    stepper.CancelStepper();
    // Restarting a cancelled stepper replaces the 10 s goal and sets it running again, so two
    // ticks are enough here too.
    stepper.Restart(0);
    clock.MakeStep(0.5f);
    clock.MakeStep(0.5f);
    EXPECT_EQ(completions, 3);
    EXPECT_EQ(StepManager::OnStepperUpdate.SubscriberCount(), 0u);
}

}  // namespace
