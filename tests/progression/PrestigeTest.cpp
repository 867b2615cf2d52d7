/*
 * Checks how a prestige is priced, paid for and saved, from single table lookups up to whole runs
 * of a game session. The first test drives the manager alone; the others write a prepared save,
 * open it in a session and press buttons by name while stepping frames, then compare the world and
 * the stored records with the numbers in that save. Storage is read back only after the session or
 * child process that wrote it has ended. The last test repeats the switch in child processes that
 * die at successive writes, so the records left on disk are those of an interrupted save.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "core/App.h"
#include "core/GameManager.h"
#include "economy/ValueLibrary.h"
#include "persistence/Records.h"
#include "persistence/SqliteStore.h"
#include "persistence/WorkersSave.h"
#include "platform/Log.h"
#include "platform/MemoryStore.h"
#include "progression/PrestigeManager.h"
#include "progression/SkillManager.h"
#include "render/FrameRenderer.h"
#include "render/RenderTestAtlas.h"
#include "render/SoftwareRasterizer.h"
#include "scene/WorldScene.h"
#include "session/GameSession.h"
#include "session/IntroManager.h"
#include "ui/Node.h"
#include "ui/PopUpCatalogue.h"
#include "ui/PopUpOverlayConfirm.h"
#include "ui/PopUpPrestige.h"
#include "ui/WorldUi.h"

namespace ferro::progression {
namespace {

// Loops that count frames measure game time with this step: 60 frames are one second, 300 are
// five.
constexpr float kFrame = 1.0f / 60.0f;

// Each row's third number comes back as the bonus for reaching that row. At level 1 the price is
// unlockCosts[1] = 20 and the bonus is the second row's 100. From level 3 on no row is left, so
// the price and bonus stay at the last ones, 30 and 200, while the reward turns into 100 stars.
TEST(PrestigeTable, PriceBonusAndRewardFollowTheRows) {
    core::App app;
    economy::ValueLibrary library;
    library.allPrestige = {{1, 1, 50, 0}, {2, 1.2, 100, 0}, {4, 1.4, 200, 0}};
    core::GameManager game;
    PrestigeManager prestige;
    prestige.Init(library, game);
    prestige.unlockCosts = {10, 20, 30};
    struct Case {
        int level;
        bool available;
        double price;
        int bonus;
        PrestigeManager::Reward reward;  // of the level after
    };
    for (const Case& c : {Case{1, true, 20, 100, {false, 100}}, Case{2, true, 30, 200, {false, 200}},
                          Case{3, false, 30, 200, {true, 100}}, Case{7, false, 30, 200, {true, 100}}}) {
        SCOPED_TRACE(c.level);
        // The manager reads the level from the game it was given in Init, so setting it here is
        // enough to move to the next case.
        game.currentPrestige = c.level;
        EXPECT_EQ(prestige.PrestigeAvailable(), c.available);
        EXPECT_DOUBLE_EQ(prestige.GetCurrentPrestigeCost(), c.price);
        EXPECT_EQ(prestige.GetCurrentPrestigeBonus(), c.bonus);
        // The reward is asked for by the level being reached, not the current one: case 2 asks for
        // level 3 and gets the third row's 200, case 3 asks for level 4 and gets stars.
        const PrestigeManager::Reward reward = prestige.RewardFor(c.level + 1);
        EXPECT_EQ(reward.stars, c.reward.stars);
        EXPECT_EQ(reward.amount, c.reward.amount);
    }
    // Short of cash nothing is paid and the switch is not asked for.
    bool switched = false;
    // The callback is how the manager asks for the switch. Recording the call shows that a refused
    // upgrade never gets that far.
    prestige.prestigeUpdate = [&] { switched = true; };
    game.currentPrestige = 1;
    game.currentCash = 19;
    EXPECT_FALSE(prestige.UpgradePrestige());
    EXPECT_FALSE(switched);
    // Level 1 costs 20, so 19 was refused above and 25 leaves 5: the price is deducted and the
    // rest stays in the game's cash.
    game.currentCash = 25;
    EXPECT_TRUE(prestige.UpgradePrestige());
    EXPECT_TRUE(switched);
    EXPECT_DOUBLE_EQ(game.currentCash, 5);
}

// A save of world 1 well into a run: factories unlocked and levelled, cash for a prestige, a
// skill levelled, diamonds and stars, the music off, another world's record and a manager timer.
void WriteRunningSave(platform::KeyValueStore& pStore, int pPrestige) {
    // The values differ from those of a fresh run so that a reset shows: sites 0 to 4 are open at
    // production level 40, site 0 has mega level 2, and order is 12. Tests below compare against
    // these numbers, so changing one here means changing it there.
    persistence::SaveWorldClass world;
    for (int id = 0; id < 13; ++id) {
        persistence::FactoryArea area;
        area.factoryID = id;
        area.unlocked = id < 5 ? persistence::FactoryArea::kUnlocked : persistence::FactoryArea::kLocked;
        area.productionLevel = id < 5 ? 40 : 1;
        area.sellCostLevel = id < 5 ? 30 : 1;
        // Site ids start at 0 but manager ids at 1, so site 0 has manager 1 and site 12 has
        // manager 13.
        area.managerID = id + 1;
        area.megaUpgradeLevel = id == 0 ? 2 : 0;
        world.allFactoryAreas.push_back(area);
    }
    // The record keeps cash as text. This amount, 1e20, is beyond a 64-bit integer, and the kill
    // test expects exactly these digits back when the old run survives.
    world.cash = "100000000000000000000";
    world.prestige = pPrestige;
    world.medal = 3;
    world.order = 12;
    pStore.SetString("W_1", world.ToText());
    persistence::GeneralSaveClass general;
    general.megaCoins = "50";
    general.stars = "30";
    pStore.SetString("General", general.ToText());
    persistence::SettingsSaveClass settings;
    settings.music = "False";
    pStore.SetString("Settings", settings.ToText());
    pStore.SetString("Skills", "{\"skills\":[{\"id\":45,\"level\":3}]}");
    pStore.SetString("W_2", "{\"cash\":\"77\"}");
    pStore.SetString("Workers_W1", "{\"timers\":[]}");
    pStore.SetString("GDPR", "True");
}

// Takes ownership of the store and steps frames until the world is there, for at most 600 frames.
// The session is returned even if no world appeared, so callers check World() first.
std::unique_ptr<session::GameSession> OpenWorld(std::unique_ptr<platform::KeyValueStore> pStore) {
    session::GameSessionOptions options;
    options.store = std::move(pStore);
    options.log = std::make_unique<platform::MemoryLog>();
    options.systemClock = false;
    options.layoutInterface = true;
    auto session = std::make_unique<session::GameSession>(std::move(options));
    session->Start();
    for (int i = 0; i < 600 && session->World() == nullptr; ++i) session->Frame(kFrame);
    return session;
}

// Tries the press before each frame and gives up after 300, which lets a button appear late, after
// an animation or a world switch. The root may be null in between. On success no further frame is
// run, so callers step one themselves when they need its effect.
bool PressWhenShown(session::GameSession& pSession, const char* pName) {
    for (int i = 0; i < 300; ++i) {
        if (pSession.Root() != nullptr && pSession.Root()->PressByName(pName)) return true;
        pSession.Frame(kFrame);
    }
    return false;
}

// Draws the frame once the panel pName has come to rest and checks that a corner of it shows the
// panel's cream in the picture.
void Picture(session::GameSession& pSession, const std::string& pName) {
    // One second of frames lets the panel settle, and it also advances the session itself. The
    // node is looked up afterwards so that its rectangle is the final one.
    for (int i = 0; i < 60; ++i) pSession.Frame(kFrame);
    const ui::Node* panel = pSession.Root()->FindOrNull(pName);
    // A failed ASSERT leaves only this helper; the calling test carries on with its next line.
    ASSERT_NE(panel, nullptr) << pName;
    render::FrameRenderer frames(render::testing::SharedAtlas());
    frames.Render(pSession.World(), pSession.Camera(), pSession.Root(), kFrame);
    render::SoftwareRasterizer picture;
    picture.Resize(540, 960);
    // The ground is black, so a panel that was not drawn cannot pass for a cream one.
    picture.Clear(ui::Color{0, 0, 0, 255});
    picture.Draw(frames.list(), render::testing::SharedAtlas());
    // Half the canvas: a point just inside the panel's lower left corner.
    const int x = static_cast<int>((panel->rect.x + 30) * 0.5f);
    // y grows downwards, so the lower edge is y + height, and 30 units back from it lies inside
    // the panel. A panel at y 400 with height 1000 is sampled at (1400 - 30) / 2 = 685.
    const int y = static_cast<int>((panel->rect.y + panel->rect.height - 30) * 0.5f);
    ASSERT_TRUE(x >= 0 && y >= 0 && x < picture.width() && y < picture.height()) << pName;
    // Pixels are four bytes each, row by row. The first three are packed into one number for the
    // comparison and the fourth is left out.
    const std::uint8_t* pixel = &picture.Pixels()[static_cast<std::size_t>((y * picture.width() + x) * 4)];
    EXPECT_EQ(ui::Color::Rgb((pixel[0] << 16) | (pixel[1] << 8) | pixel[2]), ui::Color::Rgb(0xFFF8EC))
        << pName;
}

// Runs one prestige from level 1 to 2 on a real file, checks the live world, then closes the
// session and checks the records it left.
TEST(PrestigeRoundTrip, ResetsTheWorldKeepsEverythingElseAndSurvivesAReload) {
    test_support::TempFolder folder;
    {
        auto store = std::make_unique<platform::MemoryStore>();
        WriteRunningSave(*store, 1);
        platform::MemoryLog log;
        persistence::STOREFAULT fault;
        std::string detail;
        auto file = persistence::SqliteStore::Open(folder.path(), log, fault, detail);
        ASSERT_NE(file, nullptr) << detail;
        // The save holds only string records, so copying each key with GetString and SetString
        // carries all of it. The block ends here so that the file is closed before the session
        // opens the same folder.
        for (const std::string& key : store->Keys()) file->SetString(key, store->GetString(key));
    }
    {
        platform::MemoryLog log;
        persistence::STOREFAULT fault;
        std::string detail;
        auto session = OpenWorld(persistence::SqliteStore::Open(folder.path(), log, fault, detail));
        ASSERT_NE(session->World(), nullptr);
        EXPECT_EQ(session->World()->game().currentPrestige, 1);
        ASSERT_TRUE(PressWhenShown(*session, "PrestigeButton"));
        session->Frame(kFrame);
        Picture(*session, "PrestigePanel");
        const ui::Node* level = session->Root()->FindOrNull("PrestigeLevelText");
        ASSERT_NE(level, nullptr);
        EXPECT_EQ(level->text, "Level 1");
        EXPECT_EQ(session->Root()->FindOrNull("PrestigeBonusText")->text, "+100<sprite=1>");
        EXPECT_EQ(session->Root()->FindOrNull("PrestigeBeforeText")->text, "x1");
        EXPECT_EQ(session->Root()->FindOrNull("PrestigeAfterText")->text, "x2");
        ASSERT_TRUE(PressWhenShown(*session, "PrestigeUpgradeButton"));
        session->Frame(kFrame);
        EXPECT_TRUE(session->Ui()->catalogue().confirm().IsOpen());
        ASSERT_TRUE(PressWhenShown(*session, "ConfirmButton"));
        // Waiting for World() alone could stop at the old world, so Switching() is asked too. The
        // reference below is taken only once both have settled.
        for (int i = 0; i < 10 && (session->Switching() || session->World() == nullptr); ++i)
            session->Frame(kFrame);
        ASSERT_NE(session->World(), nullptr);
        scene::WorldScene& world = *session->World();
        EXPECT_EQ(world.game().currentPrestige, 2);
        // The curves of the second row.
        EXPECT_DOUBLE_EQ(world.values().allPrestige[1].prestigeMultiplier, 2);
        for (int i = 0; i < 60 && !session->Ui()->catalogue().prestigeOverlay().IsOpen(); ++i)
            session->Frame(kFrame);
        Picture(*session, "PrestigeOverlayPanel");
        ASSERT_TRUE(PressWhenShown(*session, "PrestigeOverlayCollectButton"));
        // 50 diamonds from the save plus the 100 for reaching level 2. Stars stay at 30, since
        // they are paid only beyond the last row.
        EXPECT_DOUBLE_EQ(world.game().currentMegaCash, 150);
        // A second press pays nothing more.
        session->Ui()->catalogue().prestigeOverlay().CollectButton();
        EXPECT_DOUBLE_EQ(world.game().currentMegaCash, 150);
        EXPECT_DOUBLE_EQ(world.game().currentStars, 30);
        EXPECT_EQ(world.skills().GetSkillByID(45)->currentLevel, 3);
        EXPECT_FALSE(world.game().useMusic);
        // Playable from its start: the first site can be bought with the starting cash.
        ASSERT_TRUE(PressWhenShown(*session, "Factory_0_UnlockOffer"));
        session->OnQuit();
    }
    // Reopened: still the new run, everything else kept.
    platform::MemoryStore saved;
    std::string error;
    ASSERT_EQ(persistence::SqliteStore::ReadSnapshot(folder.path(), saved, error),
              persistence::STOREFAULT::NONE);
    persistence::SaveWorldClass world;
    ASSERT_TRUE(world.ReadText(saved.GetString("W_1"), error)) << error;
    EXPECT_EQ(world.prestige, 2);
    EXPECT_EQ(world.medal, 3);
    EXPECT_EQ(world.order, 0);
    // Only site 0 may be open, because its unlock offer was pressed just before quitting. The
    // count therefore allows none or one, while any other open site fails.
    int unlocked = 0;
    for (const persistence::FactoryArea& area : world.allFactoryAreas) {
        unlocked += area.IsUnlocked() ? 1 : 0;
        if (area.factoryID > 0) {
            EXPECT_FALSE(area.IsUnlocked()) << area.factoryID;
        }
        EXPECT_EQ(area.megaUpgradeLevel, 0);
        EXPECT_LE(area.productionLevel, 1);
    }
    EXPECT_LE(unlocked, 1);
    // The other world's record must come back character for character, so it was neither dropped
    // nor rewritten in another form.
    EXPECT_EQ(saved.GetString("W_2"), "{\"cash\":\"77\"}");
    // The managers start afresh: whatever the new run saved holds no running assignment.
    if (saved.HasKey("Workers_W1")) {
        persistence::WorkersSave workers;
        ASSERT_TRUE(persistence::WorkersSave::FromJson(saved.GetString("Workers_W1"), workers, error))
            << error;
        EXPECT_TRUE(workers.allWorkers.empty()) << saved.GetString("Workers_W1");
    }
    // A search instead of a full comparison lets the record hold other skills as well.
    EXPECT_NE(saved.GetString("Skills").find("{\"id\":45,\"level\":3}"), std::string::npos);
    persistence::GeneralSaveClass general;
    ASSERT_TRUE(general.ReadText(saved.GetString("General"), error)) << error;
    // The collected reward must have reached the disk too, not just the running game.
    EXPECT_EQ(general.megaCoins, "150");
}

// Starts at level 3, where the table has no further row. The price stays at unlockCosts[2], the
// panel hides its production part, and the reward is stars: 30 + 100 = 130, with the 50 diamonds
// unchanged.
TEST(PrestigeRoundTrip, BeyondTheLastRowTheLastPricePaysStars) {
    auto store = std::make_unique<platform::MemoryStore>();
    WriteRunningSave(*store, 3);
    auto session = OpenWorld(std::move(store));
    ASSERT_NE(session->World(), nullptr);
    const double price = session->World()->prestige().GetCurrentPrestigeCost();
    // The saved cash has to cover the price, or the presses below could not lead to a switch.
    EXPECT_LE(price, session->World()->game().currentCash);
    EXPECT_DOUBLE_EQ(price, session->World()->prestige().unlockCosts[2]);
    ASSERT_TRUE(PressWhenShown(*session, "PrestigeButton"));
    session->Frame(kFrame);
    EXPECT_EQ(session->Root()->FindOrNull("PrestigeBonusText")->text, "+100<sprite=4>");
    EXPECT_FALSE(session->Root()->FindOrNull("PrestigeProduction")->visible);
    Picture(*session, "PrestigePanel");
    ASSERT_TRUE(PressWhenShown(*session, "PrestigeUpgradeButton"));
    ASSERT_TRUE(PressWhenShown(*session, "ConfirmButton"));
    for (int i = 0; i < 10 && (session->Switching() || session->World() == nullptr); ++i)
        session->Frame(kFrame);
    ASSERT_NE(session->World(), nullptr);
    scene::WorldScene& world = *session->World();
    EXPECT_EQ(world.game().currentPrestige, 4);
    ASSERT_TRUE(PressWhenShown(*session, "PrestigeOverlayCollectButton"));
    EXPECT_DOUBLE_EQ(world.game().currentStars, 130);
    EXPECT_DOUBLE_EQ(world.game().currentMegaCash, 50);
}

// The save-all of a prestige writes several records; a store that ends the process at its n-th
// write stands for a kill at that moment. Whatever n, the save reopens as the old run or the new.
class DyingStore : public platform::KeyValueStore {
  public:
    DyingStore(std::unique_ptr<platform::KeyValueStore> pInner, int pDieAt)
        : inner_(std::move(pInner)), dieAt_(pDieAt) {}
    // Writes are counted only while this is set, so those made during loading do not shift the
    // count and number 1 is the first write after arming.
    bool armed = false;
    bool HasKey(const std::string& pKey) const override { return inner_->HasKey(pKey); }
    std::string GetString(const std::string& pKey) const override { return inner_->GetString(pKey); }
    std::string GetString(const std::string& pKey, const std::string& pDefault) const override {
        return inner_->GetString(pKey, pDefault);
    }
    void SetString(const std::string& pKey, const std::string& pValue) override {
        Write();
        inner_->SetString(pKey, pValue);
    }
    int GetInt(const std::string& pKey, int pDefault) const override {
        return inner_->GetInt(pKey, pDefault);
    }
    void SetInt(const std::string& pKey, int pValue) override {
        Write();
        inner_->SetInt(pKey, pValue);
    }
    void DeleteKey(const std::string& pKey) override {
        Write();
        inner_->DeleteKey(pKey);
    }
    std::vector<std::string> Keys() const override { return inner_->Keys(); }
    void BeginBatch() override { inner_->BeginBatch(); }
    // The commit counts as a write of its own, so the process can also die with a batch filled but
    // not committed. BeginBatch is passed on uncounted.
    void CommitBatch() override {
        Write();
        inner_->CommitBatch();
    }
    bool IsPersistent() const override { return inner_->IsPersistent(); }

  private:
    // Runs before the inner store is called, so the n-th write never reaches it: with dieAt_ 3,
    // two writes get through and the third is lost. _exit skips destructors and exit handlers, so
    // nothing gets a chance to close or finish the store in order.
    void Write() {
        if (armed && ++writes_ == dieAt_) _exit(7);
    }
    std::unique_ptr<platform::KeyValueStore> inner_;
    int dieAt_;
    int writes_ = 0;
};

// Moves the moment of death one write later each round, from a new folder and the same save, until
// a round leaves the new run on disk.
TEST(PrestigeKill, TheSaveIsTheOldRunOrTheNewNeverAMixture) {
    bool sawOld = false, sawNew = false;
    for (int dieAt = 1; dieAt <= 40 && !sawNew; ++dieAt) {
        SCOPED_TRACE(dieAt);
        test_support::TempFolder folder;
        {
            platform::MemoryLog log;
            persistence::STOREFAULT fault;
            std::string detail;
            auto file = persistence::SqliteStore::Open(folder.path(), log, fault, detail);
            ASSERT_NE(file, nullptr);
            // The store is closed at the end of this block, before the fork, because an open
            // SQLite connection must not be carried into a child process.
            WriteRunningSave(*file, 1);
        }
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        // Each way out of the child is an _exit, so it never returns into the test runner and the
        // destructors of objects copied from the parent, such as folder, do not run in it. Codes 2
        // and 3 mean that a button or the world was not reached, 7 is the planned death, and 0
        // means the count was not reached within ten frames.
        if (child == 0) {
            platform::MemoryLog log;
            persistence::STOREFAULT fault;
            std::string detail;
            auto dying = std::make_unique<DyingStore>(
                persistence::SqliteStore::Open(folder.path(), log, fault, detail), dieAt);
            // Ownership moves into the session on the next line; this pointer stays usable for as
            // long as the session keeps the store.
            DyingStore* store = dying.get();
            auto session = OpenWorld(std::move(dying));
            if (session->World() == nullptr || !PressWhenShown(*session, "PrestigeButton") ||
                !PressWhenShown(*session, "PrestigeUpgradeButton"))
                _exit(2);
            // Armed with the confirmation already asked for, so the counting starts with the press
            // that sets off the prestige.
            store->armed = true;
            if (!PressWhenShown(*session, "ConfirmButton")) _exit(3);
            for (int i = 0; i < 10; ++i) session->Frame(kFrame);
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // A child ended by a signal fails here, so a crash is not mistaken for the planned death.
        ASSERT_TRUE(WIFEXITED(status));
        ASSERT_TRUE(WEXITSTATUS(status) == 7 || WEXITSTATUS(status) == 0) << WEXITSTATUS(status);

        platform::MemoryStore saved;
        std::string error;
        ASSERT_EQ(persistence::SqliteStore::ReadSnapshot(folder.path(), saved, error),
                  persistence::STOREFAULT::NONE);
        persistence::SaveWorldClass world;
        ASSERT_TRUE(world.ReadText(saved.GetString("W_1"), error)) << error;
        // The saved level tells which run this is, and the other records have to agree with it. An
        // old run still has its full cash and its managers' record; a new one has neither that
        // record nor an open site, as nobody has played it yet.
        if (world.prestige == 1) {
            sawOld = true;
            EXPECT_EQ(world.cash, "100000000000000000000");
            EXPECT_TRUE(saved.HasKey("Workers_W1"));
        } else {
            sawNew = true;
            EXPECT_EQ(world.prestige, 2);
            EXPECT_FALSE(saved.HasKey("Workers_W1"));
            for (const persistence::FactoryArea& area : world.allFactoryAreas)
                EXPECT_FALSE(area.IsUnlocked());
        }
        EXPECT_EQ(saved.GetString("W_2"), "{\"cash\":\"77\"}");
        EXPECT_NE(saved.GetString("Skills").find("{\"id\":45,\"level\":3}"), std::string::npos);
    }
    // Both outcomes must occur, otherwise the rounds did not span the switch: without a new run
    // within 40 writes, the moment of change was never reached.
    EXPECT_TRUE(sawOld);
    EXPECT_TRUE(sawNew);
}

}  // namespace
}  // namespace ferro::progression
