/*
 * Drives a Scheduler by hand, with Update calls standing in for frames, and checks when and in
 * what order its delayed calls, tweens and loops run. The callbacks append to a local list or
 * string, so a single comparison shows timing, order and count together. Those locals are captured
 * by reference and have to outlive the entries that write to them. The later tests change the
 * scheduler from inside a running callback by adding, cancelling or calling Update again, and pin
 * down what the rest of that update may still do.
 */
#include "platform/Scheduler.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using ferro::platform::EASE;
using ferro::platform::Evaluate;
using ferro::platform::LOOPTYPE;
using ferro::platform::Scheduler;

// One row of the delay table: the wait asked for, the length of each frame, and the update,
// counted from 1, on which the call must run.
struct DelayCase {
    const char* name;
    float seconds;
    float frame;
    int firesOnUpdate;
};

class SchedulerDelay : public ::testing::TestWithParam<DelayCase> {};

TEST_P(SchedulerDelay, FiresOnceWhenItsTimeIsReached) {
    const DelayCase& c = GetParam();
    Scheduler scheduler(8);
    std::vector<int> firedOn;
    int update = 0;
    // The callback captures the counter by reference, so it records the number of the update that
    // is running when it fires, not the value at the time of the request.
    scheduler.DelayedCall(c.seconds, [&] { firedOn.push_back(update); });
    EXPECT_EQ(scheduler.ActiveCount(), 1u);
    // Three updates more than needed, so that a call which fired again would leave a second number
    // in the list.
    for (update = 1; update <= c.firesOnUpdate + 3; ++update) scheduler.Update(c.frame);
    EXPECT_EQ(firedOn, std::vector<int>{c.firesOnUpdate});
    EXPECT_EQ(scheduler.ActiveCount(), 0u);
}

// Half a second in 0.2 s frames is reached on the third update, since 0.2 and 0.4 fall short and
// 0.6 does not. A zero or negative wait still needs one update, and a 2 s frame over a 1 s wait
// fires once, not twice.
INSTANTIATE_TEST_SUITE_P(
    Cases, SchedulerDelay,
    ::testing::Values(DelayCase{"OneSecondInQuarters", 1.0f, 0.25f, 4},
                      DelayCase{"HalfSecondInFifths", 0.5f, 0.2f, 3}, DelayCase{"NoWait", 0, 0.1f, 1},
                      DelayCase{"NegativeWait", -1, 0.1f, 1}, DelayCase{"LongFrame", 1.0f, 2.0f, 1}),
    [](const ::testing::TestParamInfo<DelayCase>& pInfo) { return std::string(pInfo.param.name); });

TEST(Scheduler, PausedFramesDoNotAdvance) {
    Scheduler scheduler(8);
    int fired = 0;
    scheduler.DelayedCall(0.5f, [&] { ++fired; });
    scheduler.Update(0);
    // Were the negative step added to the elapsed time, the two 0.25 s frames that follow would no
    // longer reach 0.5 s and the last check would fail.
    scheduler.Update(-1);
    scheduler.Update(0.25f);
    EXPECT_EQ(fired, 0);
    scheduler.Update(0.25f);
    EXPECT_EQ(fired, 1);
}

TEST(Scheduler, TweenEasesAndEndsExactlyOnItsTarget) {
    // A bounce or an elastic curve does not climb steadily to its end, so these curves show
    // whether the final value is taken from the target or merely computed close to it.
    for (EASE ease : {EASE::LINEAR, EASE::OUT_SINE, EASE::OUT_BOUNCE, EASE::OUT_ELASTIC}) {
        Scheduler scheduler(8);
        std::vector<float> values;
        std::string events;
        scheduler.Tween(
            10, 20, 1.0f, ease,
            [&](float v) {
                values.push_back(v);
                events += 'u';
            },
            [&] { events += 'c'; });
        // 0.3 s frames overshoot the end; the last value must still be the target.
        for (int i = 0; i < 6; ++i) scheduler.Update(0.3f);
        // The elapsed time runs 0.3, 0.6, 0.9, 1.2, so the fourth update ends the tween and the
        // last two of the six must deliver nothing.
        ASSERT_EQ(values.size(), 4u);
        EXPECT_NEAR(values[0], 10 + 10 * Evaluate(ease, 0.3f), 1e-4);
        EXPECT_NEAR(values[2], 10 + 10 * Evaluate(ease, 0.9f), 1e-4);
        EXPECT_EQ(values[3], 20.0f);
        // The completion comes once, after the last value has been delivered.
        EXPECT_EQ(events, "uuuuc");
        EXPECT_EQ(scheduler.ActiveCount(), 0u);
    }
}

TEST(Scheduler, ZeroLengthTweenDeliversTheTargetOnTheNextUpdate) {
    Scheduler scheduler(8);
    std::vector<float> values;
    bool done = false;
    scheduler.Tween(
        3, 7, 0, EASE::LINEAR, [&](float v) { values.push_back(v); }, [&] { done = true; });
    // Even with no length to play, nothing is delivered from inside the Tween call itself, so the
    // caller can finish its own set-up first.
    EXPECT_TRUE(values.empty());
    scheduler.Update(0.016f);
    EXPECT_EQ(values, std::vector<float>{7.0f});
    EXPECT_TRUE(done);
}

TEST(Scheduler, LoopsRestartOrSwingBack) {
    struct LoopCase {
        LOOPTYPE loop;
        std::vector<float> expected;
    };
    // Frames of 0.25 are exact in binary, so the values can be compared for equality. At a full
    // second RESTART already gives 0 and never shows 1, while PINGPONG shows 1, walks back down
    // and reaches 0 on the eighth update.
    const std::vector<LoopCase> cases = {
        {LOOPTYPE::RESTART, {0.25f, 0.5f, 0.75f, 0, 0.25f, 0.5f, 0.75f, 0, 0.25f}},
        {LOOPTYPE::PINGPONG, {0.25f, 0.5f, 0.75f, 1, 0.75f, 0.5f, 0.25f, 0, 0.25f}},
    };
    for (const auto& c : cases) {
        Scheduler scheduler(8);
        std::vector<float> values;
        const Scheduler::Id id =
            scheduler.TweenLoop(0, 1, 1, EASE::LINEAR, c.loop, [&](float v) { values.push_back(v); });
        for (std::size_t i = 0; i < c.expected.size(); ++i) scheduler.Update(0.25f);
        EXPECT_EQ(values, c.expected);
        EXPECT_TRUE(scheduler.IsActive(id));
        EXPECT_TRUE(scheduler.Cancel(id));
        scheduler.Update(0.25f);
        EXPECT_EQ(values.size(), c.expected.size());
    }
    Scheduler scheduler(8);
    // A loop without length could never advance, so it is turned down: the answer is id 0 and no
    // entry is made.
    EXPECT_EQ(scheduler.TweenLoop(0, 1, 0, EASE::LINEAR, LOOPTYPE::RESTART, [](float) {}), 0u);
    EXPECT_EQ(scheduler.ActiveCount(), 0u);
}

TEST(Scheduler, CancelStopsAnEntryAndAnswersWhetherItDidAnything) {
    Scheduler scheduler(8);
    std::string log;
    const Scheduler::Id a = scheduler.DelayedCall(0.5f, [&] { log += 'a'; });
    const Scheduler::Id b = scheduler.Tween(0, 1, 0.5f, EASE::LINEAR, [&](float) { log += 'b'; });
    const Scheduler::Id c = scheduler.DelayedCall(0.5f, [&] { log += 'c'; });
    EXPECT_NE(a, b);
    EXPECT_TRUE(scheduler.Cancel(b));
    EXPECT_FALSE(scheduler.Cancel(b));
    // 0 is the id that a refused loop returns, so cancelling it must be harmless, as must an id
    // that was not handed out here.
    EXPECT_FALSE(scheduler.Cancel(0));
    EXPECT_FALSE(scheduler.Cancel(12345));
    EXPECT_EQ(scheduler.ActiveCount(), 2u);
    scheduler.Update(0.5f);
    // Both calls fall due in the same update and run in the order they were made, with the
    // cancelled tween between them leaving no trace.
    EXPECT_EQ(log, "ac");
    EXPECT_FALSE(scheduler.Cancel(a));  // already done
    EXPECT_FALSE(scheduler.IsActive(c));

    scheduler.DelayedCall(0.1f, [&] { log += 'x'; });
    scheduler.Tween(0, 1, 0.1f, EASE::LINEAR, [&](float) { log += 'y'; });
    scheduler.CancelAll();
    EXPECT_EQ(scheduler.ActiveCount(), 0u);
    scheduler.Update(1);
    EXPECT_EQ(log, "ac");
}

TEST(Scheduler, EntriesMadeDuringAnUpdateStartOnTheNextOne) {
    Scheduler scheduler(2);  // growing past the reserve while running must be safe too
    // One string per update. The callbacks look up back() when they run, so the string added
    // before the second update separates what ran in each.
    std::vector<std::string> perUpdate(1);
    scheduler.DelayedCall(0, [&] {
        perUpdate.back() += 'p';
        for (int i = 0; i < 16; ++i) {
            // The loop counter is copied because these calls run after the loop has ended. The
            // alternating letters show that the order of creation is kept.
            scheduler.DelayedCall(0, [&, i] { perUpdate.back() += static_cast<char>('a' + i % 2); });
        }
        scheduler.Tween(0, 1, 0, EASE::LINEAR, [&](float) { perUpdate.back() += 't'; });
    });
    scheduler.Update(0.5f);
    // Sixteen calls and one tween are waiting. The call that made them no longer counts, and none
    // of them ran in its update even though their delay is zero.
    EXPECT_EQ(scheduler.ActiveCount(), 17u);
    perUpdate.emplace_back();
    scheduler.Update(0.001f);
    EXPECT_EQ(perUpdate, (std::vector<std::string>{"p",
                                                   "abababababababab"
                                                   "t"}));
    EXPECT_EQ(scheduler.ActiveCount(), 0u);
}

TEST(Scheduler, CancellingFromInsideAnUpdate) {
    Scheduler scheduler(8);
    std::string log;
    // The ids are declared ahead of the callbacks, which read them by reference once the
    // scheduling calls below have filled them in.
    Scheduler::Id later = 0;
    Scheduler::Id self = 0;
    Scheduler::Id fresh = 0;
    scheduler.DelayedCall(0.1f, [&] {
        log += 'k';
        scheduler.Cancel(later);
        fresh = scheduler.DelayedCall(0, [&] { log += 'f'; });
        scheduler.Cancel(fresh);  // made and cancelled in the same update: never runs
    });
    self = scheduler.Tween(
        0, 1, 1, EASE::LINEAR,
        [&](float) {
            log += 's';
            scheduler.Cancel(self);
        },
        [&] { log += 'C'; });
    later = scheduler.DelayedCall(0.1f, [&] { log += 'L'; });
    scheduler.DelayedCall(0.1f, [&] { log += 'z'; });
    scheduler.Update(0.1f);
    scheduler.Update(0.1f);
    // The first update gives 'k', which cancels a later entry due in this same update, then 's'
    // from the tween that cancels itself, then 'z'. The second update adds nothing, and the
    // tween's completion never runs.
    EXPECT_EQ(log, "ksz");
    EXPECT_EQ(scheduler.ActiveCount(), 0u);
}

TEST(Scheduler, CancelledByItsOwnLastUpdateSkipsTheCompletion) {
    Scheduler scheduler(8);
    std::string log;
    Scheduler::Id id = 0;
    id = scheduler.Tween(
        0, 1, 0.5f, EASE::LINEAR,
        [&](float v) {
            log += 'u';
            if (v == 1.0f) {
                // An entry still counts as active while it delivers its final value, so this
                // cancel succeeds and holds back the completion that would follow.
                EXPECT_TRUE(scheduler.Cancel(id));
            }
        },
        [&] { log += 'C'; });
    scheduler.Update(0.25f);
    scheduler.Update(0.25f);
    EXPECT_EQ(log, "uu");
    EXPECT_EQ(scheduler.ActiveCount(), 0u);
}

TEST(Scheduler, CancelAllFromInsideAnUpdateStopsEverythingElse) {
    Scheduler scheduler(8);
    std::string log;
    scheduler.DelayedCall(0.1f, [&] { log += 'a'; });
    scheduler.DelayedCall(0.1f, [&] {
        log += 'b';
        // Made just before CancelAll, so that call must also reach entries added during the
        // running update, as well as the one further down the list.
        scheduler.DelayedCall(0, [&] { log += 'n'; });
        scheduler.CancelAll();
    });
    scheduler.DelayedCall(0.1f, [&] { log += 'c'; });
    scheduler.Update(0.1f);
    scheduler.Update(0.1f);
    EXPECT_EQ(log, "ab");
    EXPECT_EQ(scheduler.ActiveCount(), 0u);

    // Cancelling everything in mid-update must leave the scheduler usable for new entries.
    scheduler.DelayedCall(0, [&] { log += 'd'; });
    scheduler.Update(0.1f);
    EXPECT_EQ(log, "abd");
}

TEST(Scheduler, UpdateFromInsideAnActionIsIgnored) {
    Scheduler scheduler(8);
    std::string log;
    scheduler.DelayedCall(0.1f, [&] {
        log += 'a';
        // Had this nested step of 5 s counted, the 0.5 s call below would have run too. It must
        // still be waiting afterwards.
        scheduler.Update(5);
    });
    scheduler.DelayedCall(0.5f, [&] { log += 'b'; });
    scheduler.Update(0.1f);
    EXPECT_EQ(log, "a");
    EXPECT_EQ(scheduler.ActiveCount(), 1u);
}

TEST(Scheduler, FinishedEntriesLetGoOfTheirCapturesAtOnceAndTheRestKeepTheirOrder) {
    // Delays of 1..6 frames among loops made in between, with a cancel from outside: what is left
    // must still run in the order it was made, frame after frame, and a finished or cancelled
    // entry must not hold on to what it captured.
    Scheduler scheduler(4);
    std::string log;
    // Each callback below holds a copy of this pointer, so its use count tells how many callbacks
    // are still alive.
    auto token = std::make_shared<int>(0);
    std::vector<Scheduler::Id> loops;
    for (int i = 1; i <= 6; ++i) {
        // The 0.05 puts each due time in the middle of a frame, so rounding in the summed frame
        // times cannot move a call to its neighbour.
        scheduler.DelayedCall(0.1f * static_cast<float>(i) - 0.05f,
                              [&log, token, i] { log += char('0' + i); });
        loops.push_back(scheduler.TweenLoop(0, 1, 1, EASE::LINEAR, LOOPTYPE::RESTART,
                                            [&log, token, i](float) { log += char('a' + i - 1); }));
    }
    // Six calls, six loops and the local pointer itself.
    EXPECT_EQ(token.use_count(), 13);
    scheduler.Update(0.1f);
    EXPECT_EQ(log, "1abcdef");
    EXPECT_EQ(token.use_count(), 12);
    EXPECT_TRUE(scheduler.Cancel(loops[1]));
    EXPECT_EQ(token.use_count(), 11);
    log.clear();
    scheduler.Update(0.1f);
    scheduler.Update(0.1f);
    // Each frame is one pass in order of creation: the second gives 'a', '2', 'c' to 'f', the
    // third has '3' in place of '2'. Loop 'b' is gone, and two more finished calls bring the count
    // from 11 to 9.
    EXPECT_EQ(log, "a2cdefa3cdef");
    EXPECT_EQ(token.use_count(), 9);
    // Made after the closing up of the first finished ones: it runs behind every loop.
    scheduler.DelayedCall(0, [&log, token] { log += '!'; });
    log.clear();
    scheduler.Update(0.1f);
    EXPECT_EQ(log, "ac4def!");
    // The new call came and went and the fourth delayed call finished, which leaves the local
    // pointer, two calls and five loops.
    EXPECT_EQ(token.use_count(), 8);
    for (Scheduler::Id id : loops) scheduler.Cancel(id);
    log.clear();
    scheduler.Update(0.1f);
    scheduler.Update(0.1f);
    EXPECT_EQ(log, "56");
    EXPECT_EQ(token.use_count(), 1);
    EXPECT_EQ(scheduler.ActiveCount(), 0u);
}

}  // namespace
