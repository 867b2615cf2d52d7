/*
 * Drives whole game sessions frame by frame through start, consent, world, pause, resume and quit,
 * on a memory store and a clock that moves only when told. The Session helper builds the session,
 * seeds the stored records and keeps plain pointers to the store and the log, while OpenWorld
 * plays the intro until a world exists. Store writes and the save hooks go into one shared
 * journal, so their order can be compared as a list. Two intro tests do without a session and call
 * IntroManager directly. The last test checks that a restart drops the listeners of the old world.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/App.h"
#include "core/GameManager.h"
#include "core/GlobalDataManager.h"
#include "factories/IdleEarnings.h"
#include "factories/PendingPopups.h"
#include "persistence/MyTimer.h"
#include "platform/Audio.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/MemoryStore.h"
#include "scene/WorldScene.h"
#include "services/AdsManager.h"
#include "session/GameSession.h"
#include "session/GameStateManager.h"
#include "session/IntroManager.h"
#include "ui/Node.h"

using namespace ferro;
using session::GameSession;
using session::GameSessionOptions;
using session::IntroManager;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// A memory store that writes down every write and every batch boundary, in order.
class JournalStore : public platform::MemoryStore {
  public:
    // Only a reference: the vector belongs to the test's helper and has to outlive the store.
    std::vector<std::string>& journal;
    explicit JournalStore(std::vector<std::string>& pJournal) : journal(pJournal) {}
    // Notes the key alone, not the value, and then really stores it, so later reads in the session
    // behave as usual.
    void SetString(const std::string& pKey, const std::string& pValue) override {
        journal.push_back(pKey);
        MemoryStore::SetString(pKey, pValue);
    }
    void SetInt(const std::string& pKey, int pValue) override {
        journal.push_back(pKey);
        MemoryStore::SetInt(pKey, pValue);
    }
    // The batch calls leave only their markers. The writes between them take effect at once, so
    // nothing depends on the commit.
    void BeginBatch() override { journal.push_back("<begin>"); }
    void CommitBatch() override { journal.push_back("<commit>"); }
};

int Count(const std::vector<std::string>& pJournal, const std::string& pEntry) {
    int n = 0;
    for (const std::string& e : pJournal) n += e == pEntry ? 1 : 0;
    return n;
}

// A session on a memory store with a fake clock; the log lines stay readable.
struct Session {
    // Declared first so that it is destroyed last: the store inside the session refers to it, and
    // a write made while the session shuts down still needs a living vector.
    std::vector<std::string> journal;
    // Neither this pointer nor the log below owns anything. Both objects are handed over through
    // the options, so the pointers are good only as long as the session is.
    JournalStore* store = nullptr;
    platform::MemoryLog* log = nullptr;
    std::unique_ptr<GameSession> session;

    explicit Session(bool pConsented = true, const std::string& pGeneral = "") {
        GameSessionOptions options;
        auto owned = std::make_unique<JournalStore>(journal);
        store = owned.get();
        // The qualified call goes past the journalling override, so seeded records leave no entry
        // in the journal.
        if (pConsented) owned->MemoryStore::SetString("GDPR", "True");
        if (!pGeneral.empty()) owned->MemoryStore::SetString("General", pGeneral);
        options.store = std::move(owned);
        auto ownedLog = std::make_unique<platform::MemoryLog>();
        log = ownedLog.get();
        options.log = std::move(ownedLog);
        options.systemClock = false;
        options.adsMode = services::LOCALADMODE::NEVER;
        session = std::make_unique<GameSession>(std::move(options));
        session->Start();
    }

    // Runs frames until the world is open (pressing the consent button when it shows).
    scene::WorldScene* OpenWorld() {
        // Gives up after 600 frames, ten seconds, and then returns null, so callers assert on the
        // result before they use the world.
        for (int i = 0; i < 600 && session->World() == nullptr; ++i) {
            session->Frame(kFrame);
            // The frame just run may have replaced the intro with the world, so the intro is
            // checked again before it is asked about the dialog.
            if (session->Intro() != nullptr && session->Intro()->ConsentShown())
                session->Press("AcceptButton");
        }
        return session->World();
    }
    session::GameStateManager& state() { return *session->GameState(); }
    platform::FakeClock& clock() { return *session->fakeClock(); }
    // The cast is unchecked and relies on the app's audio being a RecordingAudio when the options
    // name no other.
    platform::RecordingAudio& audio() {
        return static_cast<platform::RecordingAudio&>(session->app().audio());
    }
    bool IdleOpen() { return session->World()->popups().IsOpen(factories::IdleEarnings::kPopUpName); }
    void CloseIdle() { session->World()->popups().Close(factories::IdleEarnings::kPopUpName); }
};

TEST(SessionSaveAll, WritesTheRecordsInOrderInsideOneBatchWithTheIdleTimerFirst) {
    Session s;
    ASSERT_NE(s.OpenWorld(), nullptr);
    auto& gsm = s.state();
    // The hooks write into the same journal as the store, which is what makes their place among
    // the stored keys visible.
    gsm.saveAchievements = [&] { s.journal.push_back("achievements"); };
    gsm.saveSkills = [&] { s.journal.push_back("skills"); };
    gsm.saveManagers = [&] { s.journal.push_back("managers"); };
    gsm.saveTutorials = [&] { s.journal.push_back("tutorials"); };
    // Drops what opening the world has written, so that the list below holds the work of SaveAll
    // alone.
    s.journal.clear();

    gsm.SaveAll();

    const std::vector<std::string> expected = {"<begin>",   "IdleTimer_W1", "W_1",    "General",
                                               "Settings",  "achievements", "skills", "managers",
                                               "tutorials", "<commit>"};
    EXPECT_EQ(s.journal, expected);
    // The idle timer now marks this moment.
    ASSERT_NE(s.session->World()->idleTimer(), nullptr);
    EXPECT_TRUE(s.session->World()->idleTimer()->IsLoaded());
}

TEST(SessionResume, PauseThenFocusLossSavesOnceAndMutes) {
    Session s;
    ASSERT_NE(s.OpenWorld(), nullptr);
    s.journal.clear();

    // Three ways of leaving arrive in a row, and the counts below allow one batch and one world
    // record for all of them together.
    s.session->OnPause(true);
    s.session->OnFocus(false);
    s.session->OnQuit();

    EXPECT_EQ(Count(s.journal, "<begin>"), 1);
    EXPECT_EQ(Count(s.journal, "W_1"), 1);
    EXPECT_FALSE(s.state()._resumed);
    EXPECT_EQ(s.session->World()->timeScale, 0.0f);
    EXPECT_TRUE(s.audio().musicMuted);
    EXPECT_TRUE(s.audio().sfxMuted);
}

TEST(SessionResume, ResumeAndFocusCheckIdleEarningsOnce) {
    Session s;
    ASSERT_NE(s.OpenWorld(), nullptr);
    int cancels = 0, idleLoads = 0, boosterChecks = 0;
    s.state().cancelNotifications = [&] { ++cancels; };
    s.state().setFloatingRV = [&] { ++idleLoads; };
    s.state().checkBoosters = [&] { ++boosterChecks; };

    s.session->OnPause(true);
    s.session->OnFocus(false);
    // Five minutes is well over the one minute from which the idle pop-up opens.
    s.clock().AdvanceMinutes(5);
    s.session->OnPause(false);
    EXPECT_TRUE(s.IdleOpen());
    // Closed between the two return events on purpose: if gaining focus ran the idle check a
    // second time, the pop-up would be open again below.
    s.CloseIdle();
    s.session->OnFocus(true);

    EXPECT_FALSE(s.IdleOpen());
    EXPECT_EQ(cancels, 1);
    EXPECT_EQ(idleLoads, 1);
    EXPECT_EQ(boosterChecks, 1);
    EXPECT_EQ(s.session->World()->timeScale, 1.0f);
    EXPECT_FALSE(s.audio().musicMuted);
    EXPECT_FALSE(s.audio().sfxMuted);
}

TEST(SessionResume, LeavingDuringAnAdvertSkipsTheNextIdleCheckOnly) {
    Session s;
    ASSERT_NE(s.OpenWorld(), nullptr);
    auto* ads = s.session->app().permanent().Find<services::AdsManager>();
    ASSERT_NE(ads, nullptr);

    // The flag is up only at the moment of leaving and is taken down before the return. The
    // skipped check therefore has to come from calculateIdle, which was cleared on the way out,
    // and not from the advert's state on the way back.
    ads->isShowingAds = true;
    s.session->OnFocus(false);
    EXPECT_FALSE(s.state().calculateIdle);
    ads->isShowingAds = false;
    s.clock().AdvanceMinutes(5);
    s.session->OnFocus(true);
    EXPECT_FALSE(s.IdleOpen());
    EXPECT_TRUE(s.state().calculateIdle);

    // The skip is used up by one return: the same five minutes away now open the pop-up.
    s.session->OnFocus(false);
    s.clock().AdvanceMinutes(5);
    s.session->OnFocus(true);
    EXPECT_TRUE(s.IdleOpen());
}

TEST(SessionResume, ShortAbsencesAndAClockSetBackOpenNoIdlePopUp) {
    struct Case {
        const char* what;
        double minutesAway;
        bool opens;
    };
    // The limit is one minute and includes it: 0.5 stays shut and 1 opens. A clock set back by 30
    // minutes gives a negative absence, which has to count as too short.
    const Case cases[] = {
        {"half a minute", 0.5, false},
        {"clock set back", -30, false},
        {"exactly the minimum", 1, true},
        {"an hour", 60, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new session for each case, so that no pop-up or timer is carried over from the case
        // before.
        Session s;
        ASSERT_NE(s.OpenWorld(), nullptr);
        s.session->OnPause(true);
        s.clock().AdvanceMinutes(c.minutesAway);
        s.session->OnPause(false);
        EXPECT_EQ(s.IdleOpen(), c.opens);
    }
}

TEST(SessionResume, SettingsDecideNotificationsAndUnmuting) {
    struct Case {
        bool music, sound, notifications;
    };
    // Music and sound differ in the two middle rows, so mixing up the two channels would show.
    const Case cases[] = {
        {true, true, true}, {false, true, false}, {true, false, true}, {false, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.music << c.sound << c.notifications);
        Session s;
        ASSERT_NE(s.OpenWorld(), nullptr);
        core::GameManager& game = s.session->World()->game();
        // The settings change after the world is open, so pausing and resuming have to go by the
        // current values.
        game.useMusic = c.music;
        game.useSound = c.sound;
        game.useNotifications = c.notifications;
        int scheduled = 0;
        s.state().scheduleNotifications = [&] { ++scheduled; };

        s.session->OnPause(true);
        // Scheduling belongs to leaving, so the count is taken before the session resumes.
        EXPECT_EQ(scheduled, c.notifications ? 1 : 0);
        s.session->OnPause(false);
        // Pausing mutes both channels; resuming may lift the mute only where the setting is on.
        EXPECT_EQ(s.audio().musicMuted, !c.music);
        EXPECT_EQ(s.audio().sfxMuted, !c.sound);
    }
}

TEST(SessionIntro, ConsentAppearsAfterOneSecondOnAFirstStartOnly) {
    Session first(false);
    for (int i = 0; i < 54; ++i) first.session->Frame(kFrame);  // 0.9 s
    EXPECT_FALSE(first.session->Intro()->ConsentShown());
    // Makes 61 frames in all, one more than a second needs, so rounding in the summed frame times
    // does not matter.
    for (int i = 0; i < 7; ++i) first.session->Frame(kFrame);
    EXPECT_TRUE(first.session->Intro()->ConsentShown());
    // The dialog is the only way on.
    for (int i = 0; i < 120; ++i) first.session->Frame(kFrame);
    EXPECT_EQ(first.session->SceneName(), "IntroScene");
    EXPECT_FALSE(first.store->HasKey("GDPR"));

    EXPECT_TRUE(first.session->Press("AcceptButton"));
    // Checked without running another frame: the press itself has to store the consent.
    EXPECT_EQ(first.store->GetString("GDPR"), "True");
    EXPECT_FALSE(first.session->Intro()->ConsentShown());
    EXPECT_NE(first.OpenWorld(), nullptr);

    Session again(true);
    for (int i = 0; i < 40; ++i) {
        // The intro is gone once the world has replaced it, and the pointer must not be used after
        // that. Forty frames leave some room over the half second the intro waits.
        if (again.session->Intro() == nullptr) break;
        EXPECT_FALSE(again.session->Intro()->ConsentShown());
        again.session->Frame(kFrame);
    }
    EXPECT_EQ(again.session->SceneName(), "World_1_Level_1");
}

TEST(SessionIntro, PrivacyOpensTheAddressAndQuitAsksToEnd) {
    Session s(false);
    std::vector<std::string> opened;
    s.session->openAddress = [&](const std::string& pAddress) { opened.push_back(pAddress); };
    for (int i = 0; i < 61; ++i) s.session->Frame(kFrame);
    EXPECT_TRUE(s.session->Press("PrivacyButton"));
    const auto* data = s.session->app().permanent().Find<core::GlobalDataManager>();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(opened, std::vector<std::string>{data->privacyPolicyUrl});
    EXPECT_FALSE(s.session->QuitRequested());
    EXPECT_TRUE(s.session->Press("QuitButton"));
    // Quitting is only a request that the owner of the session reads; the session object stays
    // usable for the checks after it.
    EXPECT_TRUE(s.session->QuitRequested());
    // Neither reading the policy nor quitting counts as an answer, so no consent may be stored.
    EXPECT_FALSE(s.store->HasKey("GDPR"));
}

TEST(SessionIntro, TheGeneralRecordChoosesTheWorld) {
    struct Case {
        const char* what;
        const char* general;  // null: no record
        int world, level;
        bool logged;
    };
    // A missing record, zeros and unreadable text all end at world 1, level 1, but only a record
    // that cannot be read is logged.
    const Case cases[] = {
        {"no record", nullptr, 1, 1, false},
        {"saved world", "{\"megaCoins\":\"0\",\"stars\":\"0\",\"cWorld\":3,\"cLevel\":2}", 3, 2, false},
        {"zeros read as one", "{\"megaCoins\":\"0\",\"stars\":\"0\",\"cWorld\":0,\"cLevel\":0}", 1, 1, false},
        {"not JSON", "{cWorld:", 1, 1, true},
        {"wrong member type", "{\"megaCoins\":\"0\",\"stars\":\"0\",\"cWorld\":\"two\",\"cLevel\":1}", 1, 1,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        core::App app;
        auto* log = static_cast<platform::MemoryLog*>(&app.log());
        // The record has to be in the store before Start, which reads it.
        if (c.general != nullptr) app.store().SetString("General", c.general);
        auto scene = std::make_unique<core::Scene>("IntroScene");
        IntroManager& intro = scene->Add<IntroManager>();
        int analytics = 0;
        intro.initAnalytics = [&] { ++analytics; };
        // Moving the scene pointer does not move the scene, so the reference to the intro stays
        // good.
        app.SetActiveScene(std::move(scene));
        intro.Start();
        EXPECT_EQ(intro.world, c.world);
        EXPECT_EQ(intro.level, c.level);
        EXPECT_EQ(log->Contains("IntroManager Exception: "), c.logged);
        // The condition covers both parts of the "or": analytics start here when there is no
        // record or it cannot be read. A saved world 3 expects 0, broken JSON expects 1.
        EXPECT_EQ(analytics, c.general == nullptr || c.logged ? 1 : 0);
        EXPECT_EQ(intro.TargetSceneName(), scene::WorldScene::SceneName(c.world, c.level));
        EXPECT_EQ(intro.versionText->text, "1.0.5-12 (Beta)");
    }
}

TEST(SessionIntro, LoadingProgressFillsTheBarAndThePercentText) {
    struct Case {
        float progress;
        const char* text;
        float fill;
    };
    // Loading counts as complete at 0.9, so the bar shows progress / 0.9 held between 0 and 1:
    // 0.45 gives 0.5 and "50%", 0.3 gives a third and "33%". A progress of 1 would give 1.11 and
    // is held at full, and -0.2 is held at empty.
    const Case cases[] = {{0, "0%", 0},      {0.45f, "50%", 0.5f}, {0.3f, "33%", 1.0f / 3.0f},
                          {0.9f, "100%", 1}, {1, "100%", 1},       {-0.2f, "0%", 0}};
    // No scene and no Start here: the bar and the text have to exist from construction on.
    IntroManager intro;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.progress);
        intro.SetLoadingProgress(c.progress);
        EXPECT_EQ(intro.percentText->text, c.text);
        EXPECT_NEAR(intro.loadingBar->barFill, c.fill, 1e-6);
    }
}

TEST(SessionIntro, TheBarReachesFullBeforeTheWorldReplacesTheIntro) {
    Session s;
    std::string lastText;
    int frames = 0;
    while (s.session->Intro() != nullptr && frames < 600) {
        // Read before the frame, because the frame may destroy the intro together with its text.
        // What remains after the loop is the last text shown before the world took over.
        lastText = s.session->Intro()->percentText->text;
        s.session->Frame(kFrame);
        ++frames;
    }
    EXPECT_EQ(lastText, "100%");
    // Half a second of waiting, then the read and the full bar.
    EXPECT_GE(frames, 30);
    EXPECT_LE(frames, 33);
    EXPECT_EQ(s.session->SceneName(), "World_1_Level_1");
    EXPECT_TRUE(s.session->World()->game().worldLoaded);
}

TEST(SessionIntro, AWorldThatCannotBeReadStaysInTheIntroWithTheMessage) {
    Session s(true, "{\"megaCoins\":\"0\",\"stars\":\"0\",\"cWorld\":999,\"cLevel\":1}");
    // Two seconds, far more than the 33 frames a good start may take, so the session is not merely
    // still loading.
    for (int i = 0; i < 120; ++i) s.session->Frame(kFrame);
    EXPECT_EQ(s.session->SceneName(), "IntroScene");
    EXPECT_FALSE(s.session->loadError().empty());
    EXPECT_TRUE(s.session->Intro()->errorText->visible);
    EXPECT_EQ(s.session->Intro()->errorText->text, s.session->loadError());
}

}  // namespace

// A listener the world left behind is never called once the world has ended.
TEST(SessionWorldEnd, AdvertListenersLeftByTheWorldAreDropped) {
    Session s;
    ASSERT_NE(s.OpenWorld(), nullptr);
    bool heard = false;
    // The event is static and shared by all sessions in the process, so a listener left on it
    // would outlive its world, here with a reference to a local variable.
    services::AdsManager::OnAdsAvailableUpdate.Subscribe([&](bool) { heard = true; });
    // Starting again ends the open world, and that is the moment its listeners have to go.
    s.session->Start();
    services::AdsManager::OnAdsAvailableUpdate.Raise(true);
    EXPECT_FALSE(heard);
}
