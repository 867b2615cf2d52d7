/*
 * Drives two persisted countdowns against a fake clock, an in-memory store and a captured log, and
 * checks what they write, load, report and call back. The wall-clock timer stores a start stamp
 * and a duration, so its time left is worked out from the clock; the play-time timer stores only
 * the remainder and takes off the seconds handed to each tick. Both are ticked through one static
 * subscriber list, which outlives a single test and is emptied by the manager's Init. Much of the
 * checking is therefore about who is still subscribed, and about handlers that delete or restart
 * their own timer in the middle of a call.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/App.h"
#include "core/Bonuses.h"
#include "core/Scene.h"
#include "persistence/DamageKeepingStore.h"
#include "persistence/MyLiveTimer.h"
#include "persistence/MyTimer.h"
#include "persistence/TimerManager.h"
#include "persistence/TimerRecords.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/MemoryStore.h"

namespace ferro::persistence {
namespace {

// 2020-01-01 00:00 UTC, whose stamp is -8586237700854775808.
constexpr std::int64_t kNewYear2020 = 637'134'336'000'000'000;
// The two keys differ so that a wall-clock and a play-time timer can sit in the same store within
// one test without overwriting each other's record.
const char* const kKey = "Boost_SpeedBoost";
const char* const kLiveKey = "HarbourOrder_Harbour_W1";
// 60/64 s: one frame takes exactly 1/64 minute off a play-time countdown, 1/32 with the speed booster.
constexpr float kFrame = 0.9375f;

// A reason in full; for a text that is no JSON, the parser's message up to the place it names.
void ExpectReason(const std::string& pReason, const std::string& pExpected) {
    // The expected text, not the actual one, picks the comparison. find looks anywhere, because
    // log lines carry a prefix before "not valid JSON: ", while rfind with position 0 can match
    // only at the start and so acts as a starts-with test. The parser's wording after the line and
    // column is left open.
    if (pExpected.find("not valid JSON: ") != std::string::npos)
        EXPECT_EQ(pReason.rfind(pExpected, 0), 0u) << pReason;
    else
        EXPECT_EQ(pReason, pExpected);
}

// The fixture places this object in the scene and tests flip speed afterwards, so the countdown
// rate can be switched without building a new scene.
class FakeBoosters : public core::BoosterState {
  public:
    bool speed = false;
    bool IsSpeedActive() const override { return speed; }
};

// Counts handler runs. The handlers hold a reference to it, so a Calls must be declared before the
// timer that uses it and outlive it.
struct Calls {
    int completed = 0;
    int updated = 0;
};

// Builds a fresh app for each test: the fakes are owned by app_, and the raw pointers beside it
// are views for steering and inspecting them. They stay usable only as long as the app keeps that
// same object installed.
class TimerTest : public ::testing::Test {
  protected:
    TimerTest() {
        // The raw pointer is taken before the move, since the unique_ptr is empty afterwards. The
        // store and the log below follow the same order.
        auto clock = std::make_unique<platform::FakeClock>(kNewYear2020, 0);
        clock_ = clock.get();
        app_.SetClock(std::move(clock));
        auto store = std::make_unique<platform::MemoryStore>();
        store_ = store.get();
        app_.SetStore(std::move(store));
        auto log = std::make_unique<platform::MemoryLog>();
        log_ = log.get();
        app_.SetLog(std::move(log));
        auto scene = std::make_unique<core::Scene>("World_1_Level_1");
        manager_ = &scene->Add<TimerManager>();
        scene->Place<core::BoosterState>(boosters_);
        app_.SetActiveScene(std::move(scene));
        // OnUpdateTimer is static, so subscribers and the last frame's seconds could carry over
        // from an earlier test. Init clears both, which is what lets tests expect exact subscriber
        // counts and exact remainders.
        manager_->Init();
    }

    // Passes frame seconds to the manager but does not move clock_. A wall-clock timer needs
    // AdvanceMinutes before a tick to see time pass, while a play-time timer counts down from
    // these seconds alone.
    void Tick(float pSeconds = 1.0f, int pFrames = 1) {
        for (int i = 0; i < pFrames; ++i) manager_->Tick(pSeconds);
    }

    // Constructing the timer already loads whatever record lies under the key, so a test that
    // wants a loaded timer must fill the store before calling this.
    std::unique_ptr<MyTimer> MakeTimer(Calls& pCalls) {
        return std::make_unique<MyTimer>(
            kKey, [&pCalls] { ++pCalls.completed; }, [&pCalls] { ++pCalls.updated; });
    }
    // A play-time timer can complete while it is being constructed, so pCalls.completed may
    // already be 1 when this returns.
    std::unique_ptr<MyLiveTimer> MakeLiveTimer(Calls& pCalls) {
        return std::make_unique<MyLiveTimer>(
            kLiveKey, [&pCalls] { ++pCalls.completed; }, [&pCalls] { ++pCalls.updated; });
    }

    // Counts the whole static list, not the subscriptions of one timer. Tests that expect 0 or 1
    // rely on earlier timers having been destroyed, deleted or run out.
    std::size_t Subscribers() const { return TimerManager::OnUpdateTimer.SubscriberCount(); }

    // Declared before app_, so it is destroyed after the app and the scene it was placed in.
    FakeBoosters boosters_;
    core::App app_;
    platform::FakeClock* clock_ = nullptr;
    platform::MemoryStore* store_ = nullptr;
    platform::MemoryLog* log_ = nullptr;
    TimerManager* manager_ = nullptr;
};

// ---- records ---------------------------------------------------------------------------------

TEST(TimerRecordTest, WritesMembersInFieldOrder) {
    Timer timer;
    timer.dateTime = "-8586237700854775808";
    timer.duration = 2.5;
    // A whole number set on a floating-point member is still written with a fraction, 8 as 8.0,
    // while the integer members are written bare, 7 as 7. Expected texts throughout the tests
    // depend on this difference.
    timer.startDuration = 8;
    timer.counter = 7;
    EXPECT_EQ(timer.ToJson(), R"({"dateTime":"-8586237700854775808","duration":2.5,"startDuration":8.0,)"
                              R"("skippedCoins":0,"skippedAds":0,"counter":7})");

    struct Case {
        double minutes;
        const char* text;
    };
    // Covers the shapes a number can take: an exact binary fraction, a whole value, a negative
    // one, 0.1 in its short form rather than a long run of digits, and a tiny value in exponent
    // form, 1e-7 as 1e-07.
    const Case cases[] = {
        {0.5, R"({"startDuration":0.5})"},           {2, R"({"startDuration":2.0})"},
        {0.484375, R"({"startDuration":0.484375})"}, {-0.1, R"({"startDuration":-0.1})"},
        {0.1, R"({"startDuration":0.1})"},           {1e-7, R"({"startDuration":1e-07})"},
    };
    for (const auto& c : cases) EXPECT_EQ(LiveTimer{c.minutes}.ToJson(), c.text);
}

TEST(TimerRecordTest, ReadsMembersInAnyOrderAndLeavesAbsentOnesAtDefaults) {
    Timer timer;
    std::string reason;
    ASSERT_TRUE(
        Timer::FromJson(R"({"counter":12,"unknown":[1],"duration":3,"dateTime":"-1"})", timer, reason))
        << reason;
    EXPECT_EQ(timer.dateTime, "-1");
    EXPECT_EQ(timer.duration, 3);
    EXPECT_EQ(timer.startDuration, 0);
    EXPECT_EQ(timer.skippedCoins, 0);
    EXPECT_EQ(timer.skippedAds, 0);
    EXPECT_EQ(timer.counter, 12);

    // Starts at 9 to show that reading resets an absent member to its default instead of keeping
    // what the target held: "{}" turns 9 into 0.
    LiveTimer live{9};
    ASSERT_TRUE(LiveTimer::FromJson("{}", live, reason));
    EXPECT_EQ(live.startDuration, 0);

    // Whatever the writer produced reads back as the same record.
    Timer written;
    written.dateTime = "-8586237700854775808";
    // One third has no exact decimal or binary form, so exact equality after the round trip holds
    // only if the writer emits enough digits to restore the same double. EXPECT_EQ is used on
    // purpose, with no tolerance.
    written.duration = 1.0 / 3.0;
    written.startDuration = 5;
    written.counter = -4;
    Timer back;
    ASSERT_TRUE(Timer::FromJson(written.ToJson(), back, reason));
    EXPECT_EQ(back.ToJson(), written.ToJson());
    EXPECT_EQ(back.duration, 1.0 / 3.0);
    ASSERT_TRUE(LiveTimer::FromJson(LiveTimer{1.0 / 3.0}.ToJson(), live, reason));
    EXPECT_EQ(live.startDuration, 1.0 / 3.0);
}

TEST(TimerRecordTest, CheckRecordAcceptsTheLayoutsAndNamesWhatIsWrong) {
    struct Case {
        const char* text;
        bool ok;
        const char* reason;
    };
    // The stamp is the tick count minus 2^63: 637134336000000000 - 9223372036854775808 =
    // -8586237700854775808. That is why the bare tick count further down is refused although it is
    // a whole number. The text {"dateTime": is 12 characters long, so its parse error falls on
    // column 13, where the input ends. 4294967296 is 2^32, too large for a 32-bit counter.
    const Case timerCases[] = {
        {R"({"dateTime":"-8586237700854775808","duration":5.0,"startDuration":5.0,"skippedCoins":0,)"
         R"("skippedAds":0,"counter":0})",
         true, ""},
        {R"({"counter":3,"dateTime":"-8586237700854775808","extra":"x"})", true, ""},
        {"", false, "not valid JSON: parse error at line 1, column 1"},
        {"{\"dateTime\":", false, "not valid JSON: parse error at line 1, column 13"},
        {"[1,2]", false, "/: expected an object, got an array"},
        {"7", false, "/: expected an object, got 7"},
        {R"({"duration":5})", false, "/dateTime: missing or empty"},
        {R"({"dateTime":"-8586237700854775808","duration":"5"})", false,
         R"(/duration: expected a number, got "5")"},
        {R"({"dateTime":-8586237700854775808})", false,
         "/dateTime: expected a text, got -8586237700854775808"},
        // Numbers that are no whole value in range load as their defaults; the check names them.
        {R"({"dateTime":"-8586237700854775808","counter":1.5})", false,
         R"(member "counter" is 1.5, out of range (loads as 0))"},
        {R"({"dateTime":"-8586237700854775808","duration":null})", false,
         R"(member "duration" is null, out of range (loads as 0.0))"},
        {R"({"dateTime":"-8586237700854775808","skippedAds":true})", false,
         "/skippedAds: expected an integer, got true"},
        {R"({"dateTime":"-8586237700854775808","skippedCoins":4294967296})", false,
         R"(member "skippedCoins" is 4294967296, out of range (loads as 0))"},
        {R"({"dateTime":"637134336000000000"})", false,
         R"(/dateTime: expected a date-time stamp, got "637134336000000000")"},
        {R"({"dateTime":"tomorrow"})", false, R"(/dateTime: expected a date-time stamp, got "tomorrow")"},
    };
    for (const auto& c : timerCases) {
        // Declared inside the loop so that a reason left by one case cannot pass for the reason of
        // the next.
        std::string reason;
        EXPECT_EQ(MyTimer::CheckRecord(c.text, reason), c.ok) << c.text;
        if (!c.ok) {
            ExpectReason(reason, c.reason);
        }
    }

    // No member is required here, unlike dateTime above: "{}" passes and stands for a remainder of
    // 0. A negative remainder passes too, and unknown members are ignored even when they are null.
    const Case liveCases[] = {
        {R"({"startDuration":0.25})", true, ""},
        {R"({"startDuration":-3,"other":null})", true, ""},
        {"{}", true, ""},
        {"null", false, "/: expected an object, got null"},
        {"jlk", false, "not valid JSON: parse error at line 1, column 1"},
        {R"({"startDuration":"0.25"})", false, R"(/startDuration: expected a number, got "0.25")"},
        {R"({"startDuration":null})", false,
         R"(member "startDuration" is null, out of range (loads as 0.0))"},
    };
    for (const auto& c : liveCases) {
        std::string reason;
        EXPECT_EQ(MyLiveTimer::CheckRecord(c.text, reason), c.ok) << c.text;
        if (!c.ok) {
            ExpectReason(reason, c.reason);
        }
    }
}

// ---- wall-clock timer ------------------------------------------------------------------------

TEST_F(TimerTest, SetTimerWritesTheRecordAndTicksUntilExpiry) {
    // Declared before the timer, so it is destroyed after it and the handlers' reference stays
    // valid for the timer's whole life.
    Calls calls;
    auto timer = MakeTimer(calls);
    EXPECT_FALSE(timer->IsLoaded());
    EXPECT_FALSE(store_->HasKey(kKey));

    timer->SetTimer(5, false);
    EXPECT_EQ(store_->GetString(kKey),
              R"({"dateTime":"-8586237700854775808","duration":5.0,"startDuration":5.0,)"
              R"("skippedCoins":0,"skippedAds":0,"counter":0})");
    EXPECT_TRUE(timer->IsLoadedAndRunning());
    EXPECT_EQ(calls.updated, 1);  // the update inside SetTimer
    EXPECT_EQ(timer->GetPercentFinishedStart(), 1);

    clock_->AdvanceMinutes(2);
    // Two of five minutes are gone, so 3 are left and the share is 3 / 5 = 0.6. The fake clock
    // moved first; the tick only makes the timer read it.
    Tick();
    EXPECT_EQ(calls.updated, 2);
    EXPECT_DOUBLE_EQ(timer->_timeSince, 2);
    EXPECT_DOUBLE_EQ(timer->_timeLeft, 3);
    EXPECT_DOUBLE_EQ(timer->GetPercentFinishedStart(), 0.6);

    clock_->AdvanceMinutes(3);
    Tick();
    // The second tick shows that completion is reported once. updated stays at 2 because the tick
    // that finds the timer expired calls the completion handler in place of the update handler.
    Tick();
    EXPECT_EQ(calls.completed, 1);
    EXPECT_EQ(calls.updated, 2);
    EXPECT_TRUE(timer->IsLoaded());
    EXPECT_FALSE(timer->IsRunning());
    // Once expired, the share reads 1, not 0, so it cannot be used to tell a finished timer from
    // one just started; IsRunning does that.
    EXPECT_EQ(timer->GetPercentFinishedStart(), 1);
    EXPECT_EQ(Subscribers(), 0u);
    EXPECT_TRUE(store_->HasKey(kKey));  // an expired timer keeps its record
}

TEST_F(TimerTest, SetTimerZeroExpiresInsideTheCall) {
    Calls calls;
    auto timer = MakeTimer(calls);
    timer->SetTimer(0, false);
    EXPECT_EQ(calls.completed, 1);
    // The update call that SetTimer makes for a running timer is absent here, because the timer is
    // already over when it is first measured.
    EXPECT_EQ(calls.updated, 0);
    EXPECT_TRUE(timer->IsLoaded());
    EXPECT_FALSE(timer->IsRunning());
    // Its completion has run; later ticks must not run it again.
    EXPECT_EQ(Subscribers(), 0u);
    Tick();
    Tick();
    EXPECT_EQ(calls.completed, 1);
}

TEST_F(TimerTest, SetTimerWithAddCarriesTheTimeLeftOver) {
    struct Case {
        const char* name;
        double first;
        double waited;
        bool add;
        double expected;
    };
    // Only time still left is carried over. With 10 set and 7 waited, 3 + 5 = 8; with 2 set and 4
    // waited the two minutes of overrun count as 0, so the result is 5 and not 3. Without the add
    // flag the 3 minutes left are dropped.
    const Case cases[] = {
        {"3 left plus 5", 10, 7, true, 8},
        {"expired plus 5", 2, 4, true, 5},
        {"exactly expired plus 5", 3, 3, true, 5},
        {"3 left replaced by 5", 10, 7, false, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Calls calls;
        auto timer = MakeTimer(calls);
        timer->SetTimer(c.first, false);
        clock_->AdvanceMinutes(c.waited);
        Tick();
        timer->SetTimer(5, c.add);
        EXPECT_DOUBLE_EQ(timer->_duration, c.expected);
        ASSERT_TRUE(timer->_timer.has_value());
        // The carried time goes into startDuration as well as the duration, so the share starts
        // again at 1. If only the duration grew, 8 minutes measured against 5 would give 1.6.
        EXPECT_DOUBLE_EQ(timer->_timer->startDuration, c.expected);
        EXPECT_DOUBLE_EQ(timer->_timeLeft, c.expected);
        EXPECT_DOUBLE_EQ(timer->GetPercentFinishedStart(), 1);

        // The cases that ran out before the second SetTimer have already completed once, so the
        // check is for one more completion, not for a total of 1.
        const int completedBefore = calls.completed;
        clock_->AdvanceMinutes(c.expected - 0.5);
        Tick();
        EXPECT_TRUE(timer->IsLoadedAndRunning());
        clock_->AdvanceMinutes(0.5);
        Tick();
        EXPECT_EQ(calls.completed, completedBefore + 1);
        EXPECT_FALSE(timer->IsRunning());
        // Removes the record, so the next case's timer does not load this one's.
        timer->Delete();
    }
}

TEST_F(TimerTest, ReduceTimeShortensTheDurationAndMayExpireInside) {
    Calls calls;
    auto timer = MakeTimer(calls);
    timer->SetTimer(10, false);
    clock_->AdvanceMinutes(2);

    // No tick comes between the clock's advance and this call, so the 5 minutes left show that
    // ReduceTime reads the clock itself: 10 - 3 = 7 of duration, less 2 gone. The start stamp
    // stays as it was.
    timer->ReduceTime(3);
    EXPECT_DOUBLE_EQ(timer->_duration, 7);
    EXPECT_DOUBLE_EQ(timer->_timeLeft, 5);
    EXPECT_DOUBLE_EQ(timer->GetPercentFinishedStart(), 0.5);  // measured against the duration once set
    EXPECT_EQ(store_->GetString(kKey),
              R"({"dateTime":"-8586237700854775808","duration":7.0,"startDuration":10.0,)"
              R"("skippedCoins":0,"skippedAds":0,"counter":0})");
    EXPECT_EQ(calls.completed, 0);

    // The duration drops to 7 - 6 = 1 with 2 minutes already gone, leaving -1, so completion runs
    // inside the call and the timer leaves the tick before the call returns.
    timer->ReduceTime(6);
    EXPECT_EQ(calls.completed, 1);
    EXPECT_FALSE(timer->IsRunning());
    EXPECT_EQ(Subscribers(), 0u);
    Tick();
    EXPECT_EQ(calls.completed, 1);
}

TEST_F(TimerTest, CounterIsKeptInTheRecordAndResetBySetTimer) {
    Calls calls;
    auto timer = MakeTimer(calls);
    timer->SetTimer(30, false);
    timer->SetCounter(14);
    EXPECT_EQ(timer->GetCounter(), 14);
    {
        // A second timer on the same key sees only what is in the store, so reading 14 here proves
        // that SetCounter wrote the record at once. The inner scope ends it before the original is
        // set again.
        MyTimer reloaded(kKey);
        EXPECT_EQ(reloaded.GetCounter(), 14);
    }
    timer->SetTimer(30, false);
    EXPECT_EQ(timer->GetCounter(), 0);
    EXPECT_NE(store_->GetString(kKey).find("\"counter\":0}"), std::string::npos);
}

TEST_F(TimerTest, LoadingMeasuresTheTimeSpentClosed) {
    struct Case {
        const char* name;
        double duration;
        double closedMinutes;
        bool running;
    };
    const Case cases[] = {
        {"still running", 5, 2, true},
        {"ran out while closed", 5, 10, false},
        {"ran out exactly", 5, 5, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        {
            // The scope stands for one session: the destructor takes the timer off the tick but
            // leaves its record, which the next timer on this key then loads.
            MyTimer before(kKey);
            before.SetTimer(c.duration, false);
        }
        EXPECT_EQ(Subscribers(), 0u);
        clock_->AdvanceMinutes(c.closedMinutes);

        Calls calls;
        auto timer = MakeTimer(calls);
        EXPECT_TRUE(timer->IsLoaded());
        EXPECT_EQ(timer->IsRunning(), c.running);
        EXPECT_DOUBLE_EQ(timer->_timeSince, c.closedMinutes);
        // Not clamped at zero: 5 minutes of duration after 10 closed gives -5.
        EXPECT_DOUBLE_EQ(timer->_timeLeft, c.duration - c.closedMinutes);
        EXPECT_EQ(Subscribers(), c.running ? 1u : 0u);
        // Loading a wall-clock timer calls no handler, even when it ran out while closed, and the
        // later tick stays silent too because the timer was not subscribed. Code that must react
        // to such an expiry has to look at IsLoaded and IsRunning after construction. A play-time
        // timer differs: it completes at load.
        EXPECT_EQ(calls.completed + calls.updated, 0);
        Tick();
        EXPECT_EQ(calls.updated, c.running ? 1 : 0);
        EXPECT_EQ(calls.completed, 0);
        timer->Delete();
    }
}

TEST_F(TimerTest, StampIsReadWithTheOffsetInForceNow) {
    constexpr std::int64_t kHour = 60 * platform::kTicksPerMinute;
    clock_->SetOffset(2 * kHour);
    {
        MyTimer before(kKey);
        before.SetTimer(60, false);
    }
    // The instant is stored, not the wall time: the same stamp as at offset 0.
    EXPECT_NE(store_->GetString(kKey).find("\"dateTime\":\"-8586237700854775808\""), std::string::npos);

    // Travelling to another zone changes the local time of the start and of now alike.
    clock_->SetOffset(-7 * kHour);
    clock_->AdvanceMinutes(20);
    MyTimer timer(kKey);
    EXPECT_EQ(timer._dateTime, kNewYear2020 - 7 * kHour);
    EXPECT_DOUBLE_EQ(timer._timeSince, 20);
    EXPECT_DOUBLE_EQ(timer._timeLeft, 40);
}

TEST_F(TimerTest, DeleteStopsBothHandlersAndKeepsTheLastValues) {
    Calls calls;
    auto timer = MakeTimer(calls);
    timer->SetTimer(5, false);
    timer->SetCounter(3);
    clock_->AdvanceMinutes(1);
    Tick();
    const int updates = calls.updated;

    timer->Delete();
    EXPECT_FALSE(store_->HasKey(kKey));
    EXPECT_FALSE(timer->IsLoaded());
    // IsRunning keeps its last answer after Delete, as _timeLeft keeps 4. Only IsLoadedAndRunning
    // tells that the timer is really counting.
    EXPECT_TRUE(timer->IsRunning());
    EXPECT_FALSE(timer->IsLoadedAndRunning());
    EXPECT_DOUBLE_EQ(timer->_timeLeft, 4);
    EXPECT_EQ(timer->GetPercentFinishedStart(), 1);
    EXPECT_EQ(Subscribers(), 0u);

    clock_->AdvanceMinutes(10);
    Tick();
    // Direct calls on a deleted timer do nothing: no handler runs, the values stay, and ReduceTime
    // does not write the key back.
    timer->UpdateTimer();
    timer->ReduceTime(1);
    EXPECT_EQ(calls.updated, updates);
    EXPECT_EQ(calls.completed, 0);
    EXPECT_DOUBLE_EQ(timer->_timeLeft, 4);
    EXPECT_FALSE(store_->HasKey(kKey));
}

TEST_F(TimerTest, HandlersMayDeleteOrRestartTheirOwnTimer) {
    // Restarted from its completion handler inside the tick: it keeps ticking.
    {
        // The handler has to name the timer it belongs to, which does not exist yet when the
        // lambda is made. An empty optional gives it a fixed place to refer to, and emplace then
        // builds the timer there. The blocks below use the same device.
        std::optional<MyTimer> timer;
        int completed = 0;
        timer.emplace(kKey, [&] {
            if (++completed == 1) timer->SetTimer(2, false);
        });
        timer->SetTimer(1, false);
        clock_->AdvanceMinutes(1);
        Tick();
        // The restart happens while the expiring tick is still under way. The tick's own clean-up
        // must not undo it, or the subscriber count would be 0 here and the second completion
        // would never come.
        EXPECT_EQ(completed, 1);
        EXPECT_TRUE(timer->IsLoadedAndRunning());
        EXPECT_EQ(Subscribers(), 1u);
        clock_->AdvanceMinutes(2);
        Tick();
        EXPECT_EQ(completed, 2);
        EXPECT_EQ(Subscribers(), 0u);
    }
    // Deleted from its completion handler inside the tick.
    {
        std::optional<MyTimer> timer;
        int completed = 0;
        timer.emplace(kKey, [&] {
            ++completed;
            timer->Delete();
        });
        timer->SetTimer(1, false);
        clock_->AdvanceMinutes(1);
        Tick();
        Tick();
        EXPECT_EQ(completed, 1);
        EXPECT_FALSE(store_->HasKey(kKey));
        EXPECT_EQ(Subscribers(), 0u);
    }
    // Deleted from its completion handler inside SetTimer: it must not come back on the tick.
    {
        std::optional<MyTimer> timer;
        int completed = 0;
        timer.emplace(kKey, [&] {
            ++completed;
            timer->Delete();
        });
        timer->SetTimer(0, false);
        EXPECT_EQ(Subscribers(), 0u);
        Tick();
        EXPECT_EQ(completed, 1);
        EXPECT_FALSE(store_->HasKey(kKey));
    }
    // Deleted from its update handler, and restarted from its completion handler inside ReduceTime.
    {
        std::optional<MyTimer> timer;
        int updated = 0;
        timer.emplace(kKey, nullptr, [&] {
            // The first update comes from SetTimer and the second from the first tick, where the
            // timer is deleted. The second tick then adds nothing, so the count stays at 2.
            if (++updated == 2) timer->Delete();
        });
        timer->SetTimer(5, false);
        Tick();
        Tick();
        EXPECT_EQ(updated, 2);
        EXPECT_EQ(Subscribers(), 0u);
        EXPECT_FALSE(store_->HasKey(kKey));
    }
    {
        std::optional<MyTimer> timer;
        int completed = 0;
        timer.emplace(kKey, [&] {
            if (++completed == 1) timer->SetTimer(4, false);
        });
        timer->SetTimer(5, false);
        // 5 - 6 = -1, so the completion handler runs inside this call and sets 4 minutes. The
        // duration of 4 afterwards shows that ReduceTime does not put its own values over those of
        // the restart.
        timer->ReduceTime(6);
        EXPECT_EQ(completed, 1);
        EXPECT_TRUE(timer->IsLoadedAndRunning());
        EXPECT_DOUBLE_EQ(timer->_duration, 4);
        EXPECT_EQ(Subscribers(), 1u);
    }
}

TEST_F(TimerTest, ClockChangesMoveRunningTimers) {
    Calls calls;
    auto timer = MakeTimer(calls);
    timer->SetTimer(10, false);

    clock_->AdvanceMinutes(4);
    Tick();
    EXPECT_DOUBLE_EQ(timer->_timeLeft, 6);

    // Set back to six minutes before the start: longer than the whole duration is left.
    clock_->AdvanceMinutes(-10);
    Tick();
    EXPECT_DOUBLE_EQ(timer->_timeSince, -6);
    EXPECT_DOUBLE_EQ(timer->_timeLeft, 16);
    EXPECT_DOUBLE_EQ(timer->GetPercentFinishedStart(), 1.6);
    EXPECT_TRUE(timer->IsLoadedAndRunning());

    // It ends only when the clock passes the planned end again.
    clock_->AdvanceMinutes(15.5);
    Tick();
    EXPECT_EQ(calls.completed, 0);
    clock_->AdvanceMinutes(0.5);
    Tick();
    EXPECT_EQ(calls.completed, 1);

    // Set forward: a running timer ends on the next tick.
    timer->SetTimer(60, false);
    clock_->AdvanceMinutes(24 * 60);
    Tick();
    EXPECT_EQ(calls.completed, 2);
    EXPECT_DOUBLE_EQ(timer->_timeLeft, 60 - 24 * 60);
}

// Minutes that are no finite number are held at the end of the range before they are written, so
// the record reads back at the next start instead of being deleted as unreadable.
TEST_F(TimerTest, DurationsOutsideTheRangeAreHeldSoTheRecordReadsBack) {
    const double kInf = std::numeric_limits<double>::infinity();
    const struct {
        double minutes;
        double held;
    } cases[] = {{kInf, std::numeric_limits<double>::max()}, {std::nan(""), 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.minutes);
        log_->lines.clear();
        Calls calls;
        // The temporary timer is destroyed at the end of the statement and leaves its record
        // behind, so what follows reads the store as a new session would.
        MakeTimer(calls)->SetTimer(c.minutes, false);
        MakeLiveTimer(calls)->SetTimer(c.minutes);
        // One line for each member held: duration, startDuration and the live minutes.
        EXPECT_EQ(log_->lines.size(), 3u);
        std::string reason;
        EXPECT_TRUE(MyTimer::CheckRecord(store_->GetString(kKey), reason)) << reason;
        auto timer = MakeTimer(calls);
        ASSERT_TRUE(timer->IsLoaded());
        EXPECT_EQ(timer->_duration, c.held);
        // The play-time record is checked only where time is left to count, which is the infinite
        // case held at the largest double.
        if (c.held > 0) {
            EXPECT_TRUE(MyLiveTimer::CheckRecord(store_->GetString(kLiveKey), reason)) << reason;
            EXPECT_TRUE(MakeLiveTimer(calls)->IsLoaded());
        }
    }
}

TEST_F(TimerTest, UnreadableRecordIsDeletedAndLogged) {
    struct Case {
        const char* text;
        const char* line;
    };
    // "not json" fails at column 2 because its n could still begin null and the o cannot. A record
    // may also be well-formed JSON and still be refused, for its shape, for a member's type or for
    // a missing stamp.
    const Case cases[] = {
        {"not json", "LoadTimer Exception: not valid JSON: parse error at line 1, column 2"},
        {"[]", "LoadTimer Exception: /: expected an object, got an array"},
        {R"({"dateTime":"-8586237700854775808","duration":"5"})",
         R"(LoadTimer Exception: /duration: expected a number, got "5")"},
        {R"({"dateTime":"yesterday","duration":5})",
         R"(LoadTimer Exception: /dateTime: expected a date-time stamp, got "yesterday")"},
        {R"({"duration":5})", "LoadTimer Exception: /dateTime: missing or empty"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        log_->lines.clear();
        store_->SetString(kKey, c.text);
        Calls calls;
        auto timer = MakeTimer(calls);
        EXPECT_FALSE(timer->IsLoaded());
        EXPECT_FALSE(timer->IsRunning());
        EXPECT_FALSE(store_->HasKey(kKey));
        // ASSERT rather than EXPECT, because the next line indexes the first entry and must not
        // run on an empty log.
        ASSERT_EQ(log_->lines.size(), 1u);
        ExpectReason(log_->lines[0].text, c.line);
        EXPECT_EQ(Subscribers(), 0u);
        Tick();
        EXPECT_EQ(calls.completed + calls.updated, 0);
    }
}

TEST_F(TimerTest, DestroyedTimersLeaveTheTick) {
    Calls calls;
    auto timer = MakeTimer(calls);
    auto live = MakeLiveTimer(calls);
    // Shares its key with live on purpose: subscriptions belong to the timer object, not to the
    // key, so destroying live must leave this one on the tick.
    MyLiveTimer other(kLiveKey);
    timer->SetTimer(5, false);
    live->SetTimer(5);
    other.SetTimer(5);
    EXPECT_EQ(Subscribers(), 3u);
    timer.reset();
    live.reset();
    EXPECT_EQ(Subscribers(), 1u);
    const int before = calls.completed + calls.updated;
    // Far enough for the wall-clock timer to have completed had it still been listening. The
    // remaining play-time timer ignores the clock and loses only the one second of the tick.
    clock_->AdvanceMinutes(10);
    Tick();  // would reach freed timers if they were still subscribed
    EXPECT_EQ(calls.completed + calls.updated, before);
    EXPECT_TRUE(other.IsLoadedAndRunning());
}

// ---- play-time timer -------------------------------------------------------------------------

TEST_F(TimerTest, LiveTimerCountsDownRunningGameTime) {
    struct Case {
        const char* name;
        bool speed;
        int frames;  // 0.5 minutes of countdown
    };
    // 32 frames of 1/64 minute and 16 frames of 1/32 both make 0.5. All of these are exact in
    // binary, so the countdown reaches exactly 0 on the last frame instead of stopping a rounding
    // error away from it.
    const Case cases[] = {{"normal", false, 32}, {"speed booster", true, 16}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        boosters_.speed = c.speed;
        // Also sets the last frame's seconds back to 0. SetTimer takes the current frame's time
        // off at once, so after the first case a leftover frame would make the record start below
        // 0.5.
        manager_->Init();
        Calls calls;
        auto timer = MakeLiveTimer(calls);
        timer->SetTimer(0.5);
        EXPECT_EQ(store_->GetString(kLiveKey), R"({"startDuration":0.5})");
        EXPECT_EQ(calls.updated, 1);

        // Out of focus nothing moves, however long it lasts.
        for (int i = 0; i < 100; ++i) manager_->Tick(kFrame, 0.0f);
        clock_->AdvanceMinutes(60);
        EXPECT_EQ(timer->_timer->startDuration, 0.5);

        Tick(kFrame, c.frames - 1);
        EXPECT_TRUE(timer->IsLoadedAndRunning());
        EXPECT_EQ(calls.completed, 0);
        // One update from SetTimer plus one for each of the c.frames - 1 ticks. The 100 frames out
        // of focus added none.
        EXPECT_EQ(calls.updated, c.frames);
        // One frame's worth is left after c.frames - 1 frames: 1/64 = 0.015625 normally, 1/32 =
        // 0.03125 with the booster.
        const std::string lastWritten =
            c.speed ? R"({"startDuration":0.03125})" : R"({"startDuration":0.015625})";
        EXPECT_EQ(store_->GetString(kLiveKey), lastWritten);

        const int writes = store_->writeCount;
        Tick(kFrame);
        EXPECT_EQ(calls.completed, 1);
        EXPECT_FALSE(timer->IsRunning());
        EXPECT_TRUE(timer->IsLoaded());
        // Completion leaves the last positive remainder in the store.
        EXPECT_EQ(store_->writeCount, writes);
        EXPECT_EQ(store_->GetString(kLiveKey), lastWritten);
        EXPECT_EQ(Subscribers(), 0u);
        Tick(kFrame, 3);
        EXPECT_EQ(calls.completed, 1);
    }
}

TEST_F(TimerTest, LiveTimerWritesItsRecordEveryFrame) {
    MyLiveTimer timer(kLiveKey);
    timer.SetTimer(2);
    Tick(kFrame);
    EXPECT_EQ(store_->GetString(kLiveKey), R"({"startDuration":1.984375})");
    const int writes = store_->writeCount;
    // Five frames in all: 2 - 5/64 = 1.921875, with one store write for each of these four.
    Tick(kFrame, 4);
    EXPECT_EQ(store_->writeCount, writes + 4);
    EXPECT_EQ(store_->GetString(kLiveKey), R"({"startDuration":1.921875})");
}

// On the game's store in memory the text is made when it is read, and it is the text of the frame.
TEST_F(TimerTest, LiveTimerOnTheGamesStoreReadsTheCurrentRemainder) {
    auto memory = std::make_unique<platform::MemoryStore>();
    // Taken before the move, to count the writes that reach the underlying store. store_ no longer
    // refers to the app's store once SetStore has run, so this test reads through app_.store()
    // instead.
    platform::MemoryStore& inner = *memory;
    app_.SetStore(KeepDamagedRecords(std::move(memory)));
    MyLiveTimer timer(kLiveKey);
    timer.SetTimer(2);
    const std::string expected[] = {R"({"startDuration":1.984375})", R"({"startDuration":1.96875})",
                                    R"({"startDuration":1.953125})"};
    for (const std::string& text : expected) {
        Tick(kFrame);
        EXPECT_EQ(app_.store().GetString(kLiveKey), text);
    }
    // Four frames cause no write below, then a single read brings the text up to date with exactly
    // one write: 2 - 7/64 = 1.890625. A reader that went to the inner store directly would miss
    // the frames still pending.
    const int writes = inner.writeCount;
    Tick(kFrame, 4);
    EXPECT_EQ(inner.writeCount, writes);
    EXPECT_EQ(app_.store().GetString(kLiveKey), R"({"startDuration":1.890625})");
    EXPECT_EQ(inner.writeCount, writes + 1);
    // The key must be gone even though a remainder may be waiting to be turned into text; a late
    // write would bring the record back.
    timer.Delete();
    EXPECT_FALSE(app_.store().HasKey(kLiveKey));
}

TEST_F(TimerTest, LiveTimerLoadsAndCompletesAtLoadWhenRunOut) {
    struct Case {
        const char* text;
        bool completesAtLoad;
    };
    // 0.015625 is 1/64, exactly one frame, so it is the smallest case here that still runs after
    // loading. An object without the member counts as 0 and completes at load like the stored
    // zero.
    const Case cases[] = {
        {R"({"startDuration":0.015625})", false},
        {R"({"startDuration":0})", true},
        {R"({"startDuration":-0.5})", true},
        {"{}", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        store_->SetString(kLiveKey, c.text);
        Calls calls;
        auto timer = MakeLiveTimer(calls);
        EXPECT_TRUE(timer->IsLoaded());
        EXPECT_EQ(calls.completed, c.completesAtLoad ? 1 : 0);
        EXPECT_EQ(timer->IsRunning(), !c.completesAtLoad);
        EXPECT_EQ(Subscribers(), c.completesAtLoad ? 0u : 1u);
        // A small remainder left by the last session completes on the first frame.
        Tick(kFrame);
        EXPECT_EQ(calls.completed, 1);
        // Each case ends in completion, during construction or on the first frame, and neither
        // path calls the update handler.
        EXPECT_EQ(calls.updated, 0);
    }
}

TEST_F(TimerTest, LiveTimerWithoutRecordOrWithAnUnreadableOne) {
    {
        Calls calls;
        auto timer = MakeLiveTimer(calls);
        EXPECT_FALSE(timer->IsLoaded());
        EXPECT_FALSE(timer->IsRunning());
        // With no record loaded, a direct update neither creates the key nor logs anything; a
        // missing record is the normal first start, not an error.
        timer->UpdateTimer();
        EXPECT_FALSE(store_->HasKey(kLiveKey));
        EXPECT_TRUE(log_->lines.empty());
    }
    // The line names the key and why the record is unreadable; the record goes, as a wall-clock
    // timer's does.
    const struct {
        const char* text;
        const char* reason;
    } cases[] = {
        {"garbage", "not valid JSON: "},
        {"null", "/: expected an object, got null"},
        {"[0.5]", "/: expected an object, got an array"},
        {"", "not valid JSON"},
        {R"({"startDuration":"0.5"})", R"(/startDuration: expected a number, got "0.5")"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        log_->lines.clear();
        store_->SetString(kLiveKey, c.text);
        Calls calls;
        auto timer = MakeLiveTimer(calls);
        EXPECT_FALSE(timer->IsLoaded());
        EXPECT_FALSE(store_->HasKey(kLiveKey));
        ASSERT_EQ(log_->lines.size(), 1u);
        // A prefix test, since the parser's own wording may follow the reason. The key stands
        // between the fixed text and the reason, unlike in the wall-clock timer's line, so the two
        // formats cannot be checked with one pattern.
        EXPECT_EQ(log_->lines[0].text.rfind(
                      std::string("LoadLiveTimer Exception: ") + kLiveKey + ": " + c.reason, 0),
                  0u)
            << log_->lines[0].text;
        Tick(kFrame);
        EXPECT_EQ(calls.completed + calls.updated, 0);
        EXPECT_EQ(Subscribers(), 0u);
    }
}

TEST_F(TimerTest, LiveTimerDeleteStopsTheCountdownButKeepsTheRecord) {
    Calls calls;
    auto timer = MakeLiveTimer(calls);
    timer->SetTimer(1);
    Tick(kFrame);
    timer->Delete();
    EXPECT_FALSE(store_->HasKey(kLiveKey));
    // The record that stays is the one in memory; the stored key is gone. This differs from the
    // wall-clock timer, where IsLoaded turns false after Delete, so it does not tell whether a
    // play-time timer has been deleted.
    EXPECT_TRUE(timer->IsLoaded());
    EXPECT_DOUBLE_EQ(timer->_timer->startDuration, 1 - 1.0 / 64);
    // 200 frames are 3.125 minutes, well past the one set, so a countdown still going would have
    // completed. The 2 updates are the one in SetTimer and the one from the single frame before
    // Delete.
    Tick(kFrame, 200);
    EXPECT_EQ(calls.completed, 0);
    EXPECT_EQ(calls.updated, 2);
    EXPECT_FALSE(store_->HasKey(kLiveKey));
}

TEST_F(TimerTest, LiveTimerHandlersMayDeleteOrRestartTheirOwnTimer) {
    // Deleted from its update handler: the frame's write must not bring the key back.
    {
        std::optional<MyLiveTimer> timer;
        int updated = 0;
        timer.emplace(kLiveKey, nullptr, [&] {
            // Updates 1, 2 and 3 come from SetTimer, the first frame and the second frame, so the
            // timer is deleted on the second of the five frames and the last three reach nobody.
            if (++updated == 3) timer->Delete();
        });
        timer->SetTimer(1);
        Tick(kFrame, 5);
        EXPECT_EQ(updated, 3);
        EXPECT_FALSE(store_->HasKey(kLiveKey));
        EXPECT_EQ(Subscribers(), 0u);
    }
    // Restarted from its completion handler inside the tick: the new countdown keeps running.
    {
        std::optional<MyLiveTimer> timer;
        int completed = 0;
        timer.emplace(kLiveKey, [&] {
            if (++completed > 1) return;
            // Deleting and setting again in one handler leaves a single subscription, as the count
            // of 1 below shows. The early return above keeps the second completion from restarting
            // the timer yet again.
            timer->Delete();
            timer->SetTimer(3.0 / 64);  // the current frame's time comes off at once
        });
        manager_->Init();  // no frame yet, so SetTimer takes nothing off
        timer->SetTimer(1.0 / 64);
        Tick(kFrame);
        EXPECT_EQ(completed, 1);
        EXPECT_TRUE(timer->IsLoadedAndRunning());
        EXPECT_EQ(Subscribers(), 1u);
        // Set to 3/64 within the first frame, the new countdown dropped to 2/64 at once. This
        // frame leaves 1/64 and the next one reaches 0, hence a second completion two frames after
        // the first, not three.
        Tick(kFrame);
        EXPECT_EQ(completed, 1);
        Tick(kFrame);
        EXPECT_EQ(completed, 2);
        EXPECT_EQ(Subscribers(), 0u);
    }
    // Restarted from its completion handler inside construction.
    {
        struct Harbour {
            // Must be declared before timer: members are initialised in declaration order, and the
            // handler runs inside the timer's constructor, where it already increments this
            // counter. Captured by this, the object must also not be moved or copied.
            int completed = 0;
            MyLiveTimer timer{kLiveKey, [this] {
                                  if (++completed == 1) timer.SetTimer(2);
                              }};
        };
        store_->SetString(kLiveKey, R"({"startDuration":0})");
        // Puts the last frame's seconds back to 0 after the frames above, so the restart during
        // construction writes a full 2.0.
        manager_->Init();
        Harbour harbour;
        EXPECT_EQ(harbour.completed, 1);
        EXPECT_TRUE(harbour.timer.IsLoadedAndRunning());
        EXPECT_EQ(Subscribers(), 1u);
        EXPECT_EQ(store_->GetString(kLiveKey), R"({"startDuration":2.0})");
        Tick(kFrame);
        EXPECT_EQ(store_->GetString(kLiveKey), R"({"startDuration":1.984375})");
    }
}

TEST_F(TimerTest, InitDropsEverySubscriberAndTimersCanSubscribeAgain) {
    Calls calls;
    auto timer = MakeTimer(calls);
    MyLiveTimer live(kLiveKey);
    timer->SetTimer(5, false);
    live.SetTimer(5);
    int raw = 0;
    // Subscribed by hand, with no timer behind it to take it off again. Init below drops it, so
    // the reference to the local raw is not left in the static list after the test.
    TimerManager::OnUpdateTimer.Subscribe([&raw](float pSeconds) { raw += static_cast<int>(pSeconds); });
    EXPECT_EQ(Subscribers(), 3u);

    manager_->Init();
    EXPECT_EQ(Subscribers(), 0u);
    EXPECT_EQ(TimerManager::FrameSeconds(), 0);
    // With 2 seconds per frame raw would become 2 if the handler still ran. The single update
    // counted is the one from SetTimer, so the timer was dropped as well.
    Tick(2.0f);
    EXPECT_EQ(raw, 0);
    EXPECT_EQ(calls.updated, 1);

    // A timer set again after Init goes back on the tick, once.
    timer->SetTimer(5, false);
    timer->SetTimer(6, false);
    EXPECT_EQ(Subscribers(), 1u);
    Tick(2.0f);
    // One update before Init, one from each of the two SetTimer calls and one from this tick make
    // 4. A double subscription would have given 5.
    EXPECT_EQ(calls.updated, 4);
    EXPECT_EQ(TimerManager::FrameSeconds(), 2.0f);
}

}  // namespace
}  // namespace ferro::persistence
