/*
 * Runs GameManager inside an App and Scene whose audio, HUD, visuals, analytics and booster state
 * are recording or settable objects, so the tests can check the order of effects as well as final
 * balances. An accepted earn or spend changes the balance, refreshes the HUD text and then raises
 * a static event; handlers subscribed by the tests take snapshots at that moment. Those events
 * belong to the classes rather than to a manager, so subscriptions survive until they are cleared.
 * Calls to Update drive both the step clock, which the speed booster doubles, and the pulses,
 * which follow plain frame time.
 */
#include "core/GameManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "core/App.h"
#include "core/Bonuses.h"
#include "core/HudView.h"
#include "core/Scene.h"
#include "core/StepManager.h"
#include "core/Stepper.h"
#include "platform/Analytics.h"
#include "platform/Audio.h"
#include "platform/Log.h"
#include "platform/VisualPool.h"

namespace ferro::core {
namespace {

using core::CURRENCY;

// Booster state the tests set by hand. The defaults are neutral: a sell multiplier of 1 and no
// speed boost leave amounts and ticks unchanged.
class FakeBoosters : public BoosterState {
  public:
    double boostMultiplicatorSell() const override { return sell; }
    bool IsSpeedActive() const override { return speed; }
    double sell = 1.0;
    bool speed = false;
};

// Remembers the wallet at the moment of each spawn, so the spend order can be checked.
class CapturingVisuals : public platform::VisualPool {
  public:
    void Spawn(const std::string& pName, platform::Vec2 pCanvasPoint) override {
        names.push_back(pName);
        points.push_back(pCanvasPoint);
        // Reads the balance inside the spawn call itself; a check made afterwards could not tell
        // whether the spend came first. With no manager set the entry is -1, which keeps the three
        // vectors the same length.
        cashAtSpawn.push_back(game != nullptr ? game->currentCash : -1);
    }
    // Not owned. SetUp points it at the fixture's manager, and a test that starts another scene
    // must point it at the new one.
    GameManager* game = nullptr;
    std::vector<std::string> names;
    std::vector<platform::Vec2> points;
    std::vector<double> cashAtSpawn;
};

class GameManagerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        auto audio = std::make_unique<platform::RecordingAudio>();
        // The raw pointer must be taken before the move, which leaves the unique_ptr empty. The
        // App owns the object from then on; the same pattern repeats for the HUD, visuals and
        // analytics.
        audio_ = audio.get();
        app_.SetAudio(std::move(audio));
        auto hud = std::make_unique<core::RecordingHud>();
        hud_ = hud.get();
        app_.SetHud(std::move(hud));
        auto visuals = std::make_unique<CapturingVisuals>();
        visuals_ = visuals.get();
        app_.SetVisuals(std::move(visuals));
        auto analytics = std::make_unique<platform::RecordingAnalytics>();
        analytics_ = analytics.get();
        app_.SetAnalytics(std::move(analytics));

        Scene& scene = app_.SetActiveScene(std::make_unique<Scene>("World_1_Level_1"));
        scene.Place<BoosterState>(boosters_);
        scene.Add<StepManager>();
        game_ = &scene.Add<GameManager>();
        visuals_->game = game_;
    }

    // The events are static and would carry handlers into the next test, where the locals those
    // handlers captured by reference no longer exist. Tests that never unsubscribe rely on this.
    void TearDown() override {
        GameManager::OnMoneyUpdate.Clear();
        GameManager::OnMegaCashUpdate.Clear();
        GameManager::OnStarUpdate.Clear();
        StepManager::OnStepperUpdate.Clear();
    }

    App app_;
    FakeBoosters boosters_;
    platform::RecordingAudio* audio_ = nullptr;
    core::RecordingHud* hud_ = nullptr;
    CapturingVisuals* visuals_ = nullptr;
    platform::RecordingAnalytics* analytics_ = nullptr;
    GameManager* game_ = nullptr;
};

TEST_F(GameManagerTest, EarnCashAppliesTheSellBoosterOnlyWhenAskedAndNeverBelowOne) {
    struct Case {
        double multiplier;
        bool useBoost;
        double credited;
    };
    // A multiplier below 1 is treated as 1, so 0.5 still credits the full 100, while 2.0 credits
    // 200. Without the boost flag the multiplier is ignored and both 2.0 and 0.5 credit 100.
    const Case cases[] = {
        {0.5, true, 100}, {1.0, true, 100}, {2.0, true, 200}, {2.0, false, 100}, {0.5, false, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("multiplier " + std::to_string(c.multiplier) + (c.useBoost ? " boosted" : " unboosted"));
        boosters_.sell = c.multiplier;
        game_->currentCash = 10;
        game_->EarnCash(100, c.useBoost);
        EXPECT_DOUBLE_EQ(game_->currentCash, 10 + c.credited);
    }
}

// Every currency operation: the field is final and the HUD text refreshed by the time the event
// is raised, the bounce only where the wallet grows, and the matching sound cue.
TEST_F(GameManagerTest, CurrencyOperationsUpdateFieldThenHudThenRaise) {
    using Hud = core::RecordingHud::Call;
    struct Case {
        const char* name;
        std::function<void(GameManager&)> operation;
        platform::Event<>* event;
        double GameManager::*field;
        double expected;
        // Expected calls in order, as bounce flag and currency. Earning cash or diamonds refreshes
        // the text and then bounces it; earning stars only refreshes, although that balance grows
        // too.
        std::vector<Hud> hudCalls;
        std::vector<std::string> sounds;
    };
    const Case cases[] = {
        {"EarnCash",
         [](GameManager& g) { g.EarnCash(5, false); },
         &GameManager::OnMoneyUpdate,
         &GameManager::currentCash,
         15,
         {{false, CURRENCY::CASH}, {true, CURRENCY::CASH}},
         {"CashCollect"}},
        {"SpendCash",
         [](GameManager& g) { g.SpendCash(4); },
         &GameManager::OnMoneyUpdate,
         &GameManager::currentCash,
         6,
         {{false, CURRENCY::CASH}},
         {}},
        {"EarnMegaCoins",
         [](GameManager& g) { g.EarnMegaCoins(3); },
         &GameManager::OnMegaCashUpdate,
         &GameManager::currentMegaCash,
         13,
         {{false, CURRENCY::DIAMONDS}, {true, CURRENCY::DIAMONDS}},
         {"MegaCoinCollect"}},
        {"SpendMegaCoins",
         [](GameManager& g) { g.SpendMegaCoins(2, "Unlock"); },
         &GameManager::OnMegaCashUpdate,
         &GameManager::currentMegaCash,
         8,
         {{false, CURRENCY::DIAMONDS}},
         {}},
        {"EarnStars",
         [](GameManager& g) { g.EarnStars(7); },
         &GameManager::OnStarUpdate,
         &GameManager::currentStars,
         17,
         {{false, CURRENCY::STARS}},
         {"StarCollect"}},
        {"SpendStars",
         [](GameManager& g) { g.SpendStars(1); },
         &GameManager::OnStarUpdate,
         &GameManager::currentStars,
         9,
         {{false, CURRENCY::STARS}},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game_->currentCash = game_->currentMegaCash = game_->currentStars = 10;
        hud_->calls.clear();
        audio_->sounds.clear();

        int raised = 0;
        double seenValue = 0;
        std::vector<Hud> seenHud;
        // Field and HUD calls are copied inside the handler, because only there can the test see
        // what a listener sees. If the event came before the balance change, seenValue would be
        // the old 10; if before the HUD refresh, seenHud would be short.
        const auto handle = c.event->Subscribe([&] {
            ++raised;
            seenValue = game_->*c.field;
            seenHud = hud_->calls;
        });
        c.operation(*game_);
        // The handler captures locals of this iteration, and the next case may use the same event,
        // as EarnCash and SpendCash do.
        c.event->Unsubscribe(handle);

        EXPECT_EQ(raised, 1);
        EXPECT_DOUBLE_EQ(seenValue, c.expected);
        // Stops here on a length mismatch, since the loop indexes both vectors. It also catches an
        // event that never came, because no case expects an empty HUD list.
        ASSERT_EQ(seenHud.size(), c.hudCalls.size());
        for (size_t i = 0; i < seenHud.size(); ++i) {
            EXPECT_EQ(seenHud[i].bounce, c.hudCalls[i].bounce) << "HUD call " << i;
            EXPECT_EQ(seenHud[i].currency, c.hudCalls[i].currency) << "HUD call " << i;
        }
        EXPECT_EQ(audio_->sounds, c.sounds);
    }
}

// An amount that is no number, or a balance it would push past the double range, is refused: the
// wallet, its HUD text and its listeners stay as they were, and one line says why.
TEST_F(GameManagerTest, NonFiniteAmountsNeverReachTheWallet) {
    auto log = std::make_unique<platform::MemoryLog>();
    platform::MemoryLog& lines = *log;
    app_.SetLog(std::move(log));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const double big = std::numeric_limits<double>::max();
    struct Case {
        const char* name;
        std::function<void(GameManager&, double)> operation;
        double GameManager::*field;
        double amount;
        double start;
    };
    const auto earnCash = [](GameManager& g, double a) { g.EarnCash(a, false); };
    const auto earnBoosted = [](GameManager& g, double a) { g.EarnCash(a, true); };
    const auto spendCash = [](GameManager& g, double a) { g.SpendCash(a); };
    const auto earnCoins = [](GameManager& g, double a) { g.EarnMegaCoins(a); };
    const auto spendCoins = [](GameManager& g, double a) { g.SpendMegaCoins(a, "Unlock"); };
    const auto earnStars = [](GameManager& g, double a) { g.EarnStars(a); };
    const auto spendStars = [](GameManager& g, double a) { g.SpendStars(a); };
    // The amount itself need not be NaN or infinite: a finite one is refused when the result is
    // not finite. Spending the largest double from its negative gives -max - max, which is minus
    // infinity, and earning it on top of itself gives plus infinity.
    const Case cases[] = {
        {"EarnCash", earnCash, &GameManager::currentCash, nan, 50},
        {"EarnCash", earnCash, &GameManager::currentCash, inf, 50},
        {"EarnCash", earnCash, &GameManager::currentCash, -inf, 50},
        {"EarnCash", earnCash, &GameManager::currentCash, big, big},   // the sum overflows
        {"EarnCash", earnBoosted, &GameManager::currentCash, big, 0},  // the booster overflows it
        {"SpendCash", spendCash, &GameManager::currentCash, nan, 50},
        {"SpendCash", spendCash, &GameManager::currentCash, -inf, 50},
        {"SpendCash", spendCash, &GameManager::currentCash, big, -big},
        {"EarnMegaCoins", earnCoins, &GameManager::currentMegaCash, nan, 200},
        {"EarnMegaCoins", earnCoins, &GameManager::currentMegaCash, inf, 200},
        {"SpendMegaCoins", spendCoins, &GameManager::currentMegaCash, nan, 200},
        {"SpendMegaCoins", spendCoins, &GameManager::currentMegaCash, inf, 200},
        {"EarnStars", earnStars, &GameManager::currentStars, nan, 3},
        {"SpendStars", spendStars, &GameManager::currentStars, -inf, 3},
    };
    // Needed by the boosted case: the largest double times 2 is infinite even from a balance of 0.
    // The other EarnCash cases pass false and ignore it.
    boosters_.sell = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " of " + std::to_string(c.amount));
        game_->currentCash = game_->currentMegaCash = game_->currentStars = c.start;
        lines.lines.clear();
        hud_->calls.clear();
        analytics_->events.clear();
        int raised = 0;
        const auto money = GameManager::OnMoneyUpdate.Subscribe([&] { ++raised; });
        const auto coins = GameManager::OnMegaCashUpdate.Subscribe([&] { ++raised; });
        const auto stars = GameManager::OnStarUpdate.Subscribe([&] { ++raised; });
        c.operation(*game_, c.amount);
        GameManager::OnMoneyUpdate.Unsubscribe(money);
        GameManager::OnMegaCashUpdate.Unsubscribe(coins);
        GameManager::OnStarUpdate.Unsubscribe(stars);

        EXPECT_EQ(game_->*c.field, c.start);
        EXPECT_EQ(raised, 0);
        EXPECT_TRUE(hud_->calls.empty());
        // SpendMegaCoins reports before it spends, so its amount has to be refused before the
        // report goes out.
        EXPECT_TRUE(analytics_->events.empty());
        ASSERT_EQ(lines.lines.size(), 1u);
        // rfind with start position 0 can only match at the beginning, so this is a starts-with
        // check; the text after the prefix is left open.
        EXPECT_EQ(lines.lines[0].text.rfind(std::string(c.name) + " refused a non-finite amount: ", 0), 0u)
            << lines.lines[0].text;
    }
}

TEST_F(GameManagerTest, SpendCashShowsParticlesOnlyAtAGivenAnchorBeforeTheBalanceMoves) {
    game_->currentCash = 50;
    game_->SpendCash(20);
    EXPECT_DOUBLE_EQ(game_->currentCash, 30);
    EXPECT_TRUE(visuals_->names.empty());

    const platform::Vec2 anchor{340, 1210};
    game_->SpendCash(30, &anchor);
    EXPECT_DOUBLE_EQ(game_->currentCash, 0);
    ASSERT_EQ(visuals_->names.size(), 1u);
    EXPECT_EQ(visuals_->names[0], "SpendMoneyParticles");
    EXPECT_FLOAT_EQ(visuals_->points[0].x, 340);
    EXPECT_FLOAT_EQ(visuals_->points[0].y, 1210);
    // 30 is the balance before the second spend; had the spawn come after it, 0 would have been
    // recorded.
    EXPECT_DOUBLE_EQ(visuals_->cashAtSpawn[0], 30);

    // No balance check: a caller that skips its own goes negative.
    game_->SpendCash(5);
    EXPECT_DOUBLE_EQ(game_->currentCash, -5);
}

TEST_F(GameManagerTest, SpendMegaCoinsReportsTheReasonAndAmountBeforeSpending) {
    struct Case {
        double amount;
        const char* reason;
        // Text expected in the report: the short form, 40 and 12.5, where std::to_string would
        // give 40.000000 and 12.500000.
        const char* amountText;
    };
    const Case cases[] = {{40, "BOOST_REDUCE", "40"},
                          {12.5, "Unlock", "12.5"},
                          {0.1, "MEGAUPGRADESKIP", "0.1"},
                          {1500, "BOOST_DOUBLE", "1500"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        analytics_->events.clear();
        game_->currentMegaCash = 100;
        // Number of reports already sent when the event is raised. 1 means the report came first;
        // 0 would mean the listeners ran before it.
        size_t sentBeforeEvent = 0;
        const auto handle =
            GameManager::OnMegaCashUpdate.Subscribe([&] { sentBeforeEvent = analytics_->events.size(); });
        game_->SpendMegaCoins(c.amount, c.reason);
        GameManager::OnMegaCashUpdate.Unsubscribe(handle);

        EXPECT_EQ(sentBeforeEvent, 1u);
        ASSERT_EQ(analytics_->events.size(), 1u);
        const auto& sent = analytics_->events[0];
        EXPECT_EQ(sent.name, std::string("CoinSpend_") + c.reason);
        const platform::AnalyticsSink::Params expected = {{"ContentID", c.reason},
                                                          {"Description", "Coins Spend"},
                                                          {"Success", "1"},
                                                          {"Amount", c.amountText}};
        EXPECT_EQ(sent.params, expected);
        EXPECT_DOUBLE_EQ(game_->currentMegaCash, 100 - c.amount);
    }
}

TEST_F(GameManagerTest, RaiseOnlyCallsLeaveTheWalletAndHudAlone) {
    int money = 0, mega = 0, stars = 0;
    GameManager::OnMoneyUpdate.Subscribe([&] { ++money; });
    GameManager::OnMegaCashUpdate.Subscribe([&] { ++mega; });
    GameManager::OnStarUpdate.Subscribe([&] { ++stars; });
    game_->CallOnMoneyUpdate();
    game_->CallOnMegaCashUpdate();
    game_->CallOnMegaCashUpdate();
    game_->CallOnStarUpdate();
    EXPECT_EQ(money, 1);
    EXPECT_EQ(mega, 2);
    EXPECT_EQ(stars, 1);
    EXPECT_TRUE(hud_->calls.empty());
    EXPECT_DOUBLE_EQ(game_->currentCash, 0);
}

// Records the calls and writes values the way the record layer would.
class FakeRecords : public GameStateRecords {
  public:
    explicit FakeRecords(GameManager& pGame) : game_(pGame) {}
    bool LoadGeneral() override {
        calls.push_back("General");
        game_.currentMegaCash = 25;
        game_.currentStars = 4;
        return true;
    }
    bool LoadSettings() override {
        calls.push_back("Settings");
        game_.useMusic = false;
        return true;
    }
    std::vector<std::string> calls;

  private:
    GameManager& game_;
};

TEST_F(GameManagerTest, InitZeroesTheWalletThenLoadsGeneralThenSettings) {
    // The 9s are leftovers that Init has to remove. LoadGeneral writes only currentMegaCash and
    // currentStars, so cash, idle cash and orderNumber must come out as 0, while 25 and 4 survive
    // only if the zeroing comes before the load.
    game_->currentCash = 9;
    game_->currentMegaCash = 9;
    game_->currentStars = 9;
    game_->currentIdleCash = 9;
    game_->orderNumber = 9;
    FakeRecords records(*game_);
    game_->Init(&records);
    EXPECT_EQ(records.calls, (std::vector<std::string>{"General", "Settings"}));
    EXPECT_DOUBLE_EQ(game_->currentCash, 0);
    EXPECT_DOUBLE_EQ(game_->currentIdleCash, 0);
    EXPECT_EQ(game_->orderNumber, 0);
    EXPECT_DOUBLE_EQ(game_->currentMegaCash, 25);
    EXPECT_DOUBLE_EQ(game_->currentStars, 4);
    EXPECT_FALSE(game_->useMusic);

    game_->currentStars = 9;
    // With no records there is nothing to load, but the wallet is still zeroed.
    game_->Init(nullptr);
    EXPECT_DOUBLE_EQ(game_->currentStars, 0);
}

TEST_F(GameManagerTest, ViewsOfThePreviousWorldHearNothingAfterTheNextWorldStarts) {
    int oldWorld = 0;
    GameManager::OnMoneyUpdate.Subscribe([&] { ++oldWorld; });
    GameManager::OnMegaCashUpdate.Subscribe([&] { ++oldWorld; });
    GameManager::OnStarUpdate.Subscribe([&] { ++oldWorld; });

    Scene& next = app_.SetActiveScene(std::make_unique<Scene>("World_2_Level_1"));
    // No booster state goes into this scene, so the boosted EarnCash below has to work without
    // one.
    next.Add<StepManager>();
    GameManager& game = next.Add<GameManager>();
    visuals_->game = &game;
    game.Init(nullptr);

    int newWorld = 0;
    // Subscribed after the scene change and Init, so this handler belongs to the new world. Only
    // money is counted: EarnCash and SpendCash make 2, while the coin and star calls are there to
    // wake any handler left in the other two events.
    GameManager::OnMoneyUpdate.Subscribe([&] { ++newWorld; });
    game.EarnCash(1, true);
    game.SpendCash(1);
    game.EarnMegaCoins(1);
    game.SpendMegaCoins(1, "Unlock");
    game.EarnStars(1);
    game.SpendStars(1);
    EXPECT_EQ(oldWorld, 0);
    EXPECT_EQ(newWorld, 2);
}

TEST_F(GameManagerTest, StartPlaysTheWorldMusicAndMutesWhatTheSettingsSwitchedOff) {
    struct Case {
        bool music;
        bool sound;
    };
    for (const Case c : {Case{true, true}, Case{false, true}, Case{true, false}, Case{false, false}}) {
        SCOPED_TRACE(std::string("music ") + (c.music ? "on" : "off") + ", sound " +
                     (c.sound ? "on" : "off"));
        // A new recorder per case, so flags left by the previous case cannot satisfy the checks.
        // audio_ no longer applies in this test.
        auto audio = std::make_unique<platform::RecordingAudio>();
        platform::RecordingAudio& recorded = *audio;
        app_.SetAudio(std::move(audio));
        game_->useMusic = c.music;
        game_->useSound = c.sound;
        game_->Start();
        // The playlist is set whatever the switches say; a switched-off setting mutes, it does not
        // skip the start.
        EXPECT_EQ(recorded.playlist, "World_1");
        EXPECT_EQ(recorded.musicMuted, !c.music);
        EXPECT_EQ(recorded.sfxMuted, !c.sound);
    }
}

// A 10-second production on the step clock, driven by 0.1-second frames.
TEST_F(GameManagerTest, SpeedBoosterDoublesTheStepClockSoTenSecondsPassInFive) {
    struct Case {
        bool speed;
        int framesToComplete;
        float tick;
    };
    for (const Case c : {Case{false, 100, 0.1f}, Case{true, 50, 0.2f}}) {
        SCOPED_TRACE(c.speed ? "speed booster" : "no booster");
        boosters_.speed = c.speed;
        double gameTime = 0;
        float lastTick = 0;
        const auto handle = StepManager::OnStepperUpdate.Subscribe([&](float pSeconds) {
            gameTime += pSeconds;
            lastTick = pSeconds;
        });
        int frames = 0;
        // The small margin keeps float rounding in the summed ticks from costing an extra frame,
        // and the cap of 1000 ends the loop if the clock never ticks.
        while (gameTime < 10.0 - 1e-4 && frames < 1000) {
            game_->Update(0.1f);
            ++frames;
        }
        StepManager::OnStepperUpdate.Unsubscribe(handle);
        EXPECT_EQ(frames, c.framesToComplete);
        EXPECT_FLOAT_EQ(lastTick, c.tick);
    }
}

// The same through a real production stepper, which notices completion up to two ticks late.
TEST_F(GameManagerTest, SpeedBoosterHalvesTheFrameTimeAStepperNeeds) {
    struct Case {
        bool speed;
        // A range, because a stepper completes only when it finds its count past the goal: after
        // 100 ticks of 0.1 the float sum may lie just above or just below 10, which moves
        // completion by a tick.
        int firstFrame;
        int lastFrame;
    };
    for (const Case c : {Case{false, 100, 102}, Case{true, 50, 52}}) {
        SCOPED_TRACE(c.speed ? "speed booster" : "no booster");
        boosters_.speed = c.speed;
        bool done = false;
        Stepper production(
            1000, false, [&] { done = true; }, nullptr);
        int frames = 0;
        while (!done && frames < 1000) {
            game_->Update(0.1f);
            ++frames;
        }
        EXPECT_GE(frames, c.firstFrame);
        EXPECT_LE(frames, c.lastFrame);
    }
}

TEST_F(GameManagerTest, PulsesRiseAndFallOnFrameTimeOnlyWhileActive) {
    std::vector<float> slow, fast;
    game_->GlobalPulse.Subscribe([&](float v) { slow.push_back(v); });
    game_->GlobalPulseDouble.Subscribe([&](float v) { fast.push_back(v); });

    game_->Update(0.25f);
    EXPECT_TRUE(slow.empty());
    EXPECT_FLOAT_EQ(game_->currentGlobalPulse, 1);

    // The speed booster must not hurry the blinking.
    boosters_.speed = true;
    game_->SetGlobalPulse(true);
    // The slow pulse moves 1 per second and the double one 2, so a 0.25 s frame gives 0.25 and
    // 0.5. Both rise from 0, turn at 1 and fall back to 0. If the speed booster counted, the first
    // slow value would be 0.5.
    const std::vector<float> slowExpected = {0.25f, 0.5f, 0.75f, 1, 0.75f, 0.5f, 0.25f, 0, 0.25f};
    const std::vector<float> fastExpected = {0.5f, 1, 0.5f, 0, 0.5f, 1, 0.5f, 0, 0.5f};
    for (size_t i = 0; i < slowExpected.size(); ++i) {
        game_->Update(0.25f);
        EXPECT_FLOAT_EQ(game_->currentGlobalPulse, slowExpected[i]) << "frame " << i;
        EXPECT_FLOAT_EQ(game_->currentGlobalPulseDouble, fastExpected[i]) << "frame " << i;
    }
    EXPECT_EQ(slow, slowExpected);
    EXPECT_EQ(fast, fastExpected);

    game_->SetGlobalPulse(false);
    game_->Update(0.25f);
    EXPECT_EQ(slow.size(), slowExpected.size());
    EXPECT_FLOAT_EQ(game_->currentGlobalPulse, 0.25f);

    // Switched on again, both start a fresh rise.
    game_->Update(0.6f);
    game_->SetGlobalPulse(true);
    game_->Update(0.1f);
    // A continued slow pulse would give 0.35 here; 0.1 and 0.2 show that both restart from 0 and
    // that the idle 0.6 s did not count.
    EXPECT_FLOAT_EQ(slow.back(), 0.1f);
    EXPECT_FLOAT_EQ(fast.back(), 0.2f);
}

}  // namespace
}  // namespace ferro::core
