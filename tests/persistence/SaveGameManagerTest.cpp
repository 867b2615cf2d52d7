/*
 * Checks how SaveGameManager moves game state between a GameManager, a LiveWorld and JSON text in
 * a key-value store. The fixture gives an App an in-memory store and log and keeps raw pointers to
 * both, so a test can plant a record, run a save or load, then inspect the text, the write count
 * and the log. A save copies live values into the manager's record structs and writes them as
 * text; a load goes the other way. Round-trip tests spoil the game state between the two steps, so
 * a stale value cannot pass for a loaded one.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "core/App.h"
#include "core/GameManager.h"
#include "core/Scene.h"
#include "persistence/LiveWorld.h"
#include "persistence/SaveGameManager.h"
#include "platform/Log.h"
#include "platform/MemoryStore.h"

using namespace ferro;
using persistence::FactoryArea;
using persistence::SaveGameManager;

namespace {

// Local aliases keep the factory rows short. In the saved text kUnlocked appears as 1 and kLocked
// as 0.
constexpr int kLocked = FactoryArea::kLocked;
constexpr int kUnlocked = FactoryArea::kUnlocked;

// Live world backed by a plain vector. An index is a position and not a factory ID: in the
// fixture, position 2 holds the factory with ID 7.
class FixtureWorld : public persistence::LiveWorld {
  public:
    std::vector<FactoryArea> factories;
    int GetFactoryCount() const override { return static_cast<int>(factories.size()); }
    // Returns a copy, so a caller cannot alter the live factories through it. The index must lie
    // in 0 to GetFactoryCount() - 1, because operator[] does not check it.
    FactoryArea GetFactoryRecord(int pIndex) const override {
        return factories[static_cast<std::size_t>(pIndex)];
    }
};

// The arguments do not follow the field order of the saved JSON, so check positions when adding a
// row. stockLevel has no argument and keeps its default, which the save test sees as 0.
FactoryArea Factory(int pID, int pUnlocked, int pProduction, int pSell, int pManager, int pMega, int pStock,
                    int pOrder) {
    FactoryArea f;
    f.factoryID = pID;
    f.unlocked = pUnlocked;
    f.productionLevel = pProduction;
    f.sellCostLevel = pSell;
    f.managerID = pManager;
    f.megaUpgradeLevel = pMega;
    f.stockContent = pStock;
    f.orderContent = pOrder;
    return f;
}

// A world scene with the game state, the record manager of world 2 and three live factories.
class SaveGameManagerTest : public ::testing::Test {
  protected:
    SaveGameManagerTest() {
        auto store = std::make_unique<platform::MemoryStore>();
        auto log = std::make_unique<platform::MemoryLog>();
        // The raw pointers must be taken before the moves below, which leave both unique_ptrs
        // null.
        store_ = store.get();
        log_ = log.get();
        app_.SetStore(std::move(store));
        app_.SetLog(std::move(log));
        auto& scene = app_.SetActiveScene(std::make_unique<core::Scene>("World_2_Level_1"));
        game_ = &scene.Add<core::GameManager>();
        // World 2, level 1. These numbers, not the scene's name, are what SetWorldNumber and
        // SetLevelNumber replace later; the 2 gives the keys W_2 and Tut_W2.
        saves_ = &scene.Add<SaveGameManager>(2, 1);
        // One unlocked factory out of three, so an unlock count of 1 shows that locked ones are
        // skipped. The gap in the IDs (1, 2, 7) tells lookup by ID apart from lookup by position.
        world_.factories = {Factory(1, kUnlocked, 10, 4, 2, 1, 3, 1), Factory(2, kLocked, 1, 1, 0, 0, 0, 0),
                            Factory(7, kLocked, 0, 0, 0, 0, 0, 0)};
        scene.Place<persistence::LiveWorld>(world_);
    }

    // The store's text and write count, to prove a load left a record alone.
    void ExpectUntouched(const std::string& pKey, const std::string& pText, int pWrites) {
        EXPECT_EQ(store_->GetString(pKey), pText);
        // The count catches a load that writes the same text back, which the comparison of the
        // text alone would miss.
        EXPECT_EQ(store_->writeCount, pWrites);
    }

    // The pointers below lead into objects handed to app_, so they are usable only while app_
    // keeps that store, log and scene.
    core::App app_;
    platform::MemoryStore* store_ = nullptr;
    platform::MemoryLog* log_ = nullptr;
    core::GameManager* game_ = nullptr;
    SaveGameManager* saves_ = nullptr;
    FixtureWorld world_;
};

TEST_F(SaveGameManagerTest, SavesTheWorldRecordOfTheLiveWorld) {
    game_->currentCash = 1234.4;
    game_->currentPrestige = 3;
    game_->orderNumber = 5;
    game_->currentMedal = 2;
    saves_->SaveWorld();
    // The whole text is compared, which pins the field order, the quotes around cash and the bare
    // integers. Cash 1234.4 is written as "1234", and locked factories are saved too.
    EXPECT_EQ(store_->GetString("W_2"),
              R"({"allFactoryAreas":[)"
              R"({"factoryID":1,"unlocked":1,"productionLevel":10,"stockLevel":0,"stockContent":3,)"
              R"("orderContent":1,"sellCostLevel":4,"managerID":2,"megaUpgradeLevel":1},)"
              R"({"factoryID":2,"unlocked":0,"productionLevel":1,"stockLevel":0,"stockContent":0,)"
              R"("orderContent":0,"sellCostLevel":1,"managerID":0,"megaUpgradeLevel":0},)"
              R"({"factoryID":7,"unlocked":0,"productionLevel":0,"stockLevel":0,"stockContent":0,)"
              R"("orderContent":0,"sellCostLevel":0,"managerID":0,"megaUpgradeLevel":0}],)"
              R"("cash":"1234","prestige":3,"order":5,"medal":2,"currentWorker":0})");
    EXPECT_EQ(SaveGameManager::GetUnlockFactoryCount(saves_->saveWorld), 1);
}

// Cash goes to the nearest whole number and ties go to the even one: 2.5 gives 2, 3.5 gives 4,
// 999.5 gives 1000. The 1.5e20 row is beyond any 64-bit integer and must still be written as plain
// digits, without an exponent.
TEST_F(SaveGameManagerTest, CashIsSavedAsWholeDigitsHalvesToEven) {
    struct Case {
        double cash;
        const char* text;
    };
    const Case cases[] = {
        {2.5, "2"}, {3.5, "4"}, {0.4, "0"}, {999.5, "1000"}, {1.5e20, "150000000000000000000"},
    };
    for (const auto& c : cases) {
        game_->currentCash = c.cash;
        saves_->SaveWorld();
        EXPECT_EQ(saves_->saveWorld.cash, c.text) << c.cash;
        // No row expects -1, so a load that leaves cash alone fails the check below.
        game_->currentCash = -1;
        ASSERT_TRUE(saves_->LoadWorld());
        EXPECT_EQ(game_->currentCash, std::strtod(c.text, nullptr)) << c.cash;
    }
}

TEST_F(SaveGameManagerTest, LoadsTheWorldRecordIntoTheGameState) {
    // The fields stand in another order than a save writes them, several are absent, and factory 7
    // appears twice with different lock states.
    store_->SetString("W_2", R"({"order":-4,"medal":6,"prestige":2,"cash":"98765",)"
                             R"("allFactoryAreas":[{"factoryID":7,"unlocked":1,"productionLevel":3},)"
                             R"({"factoryID":7,"unlocked":0},{"factoryID":1,"unlocked":1}]})");
    ASSERT_TRUE(saves_->LoadWorld());
    EXPECT_EQ(game_->currentCash, 98765.0);
    EXPECT_EQ(game_->currentPrestige, 2);
    EXPECT_EQ(game_->currentMedal, 6);
    EXPECT_EQ(game_->orderNumber, 0);  // never below 0
    // The lower bound applies to the game state alone; the record struct keeps the -4 it read.
    EXPECT_EQ(saves_->saveWorld.order, -4);

    const persistence::FactoryArea* seven = saves_->GetSavedFactoryArea(7);
    ASSERT_NE(seven, nullptr);
    EXPECT_EQ(seven->productionLevel, 3);  // the first entry with that ID
    // Factory 2 is in the live world but not in this record, so the lookup must go by the record.
    EXPECT_EQ(saves_->GetSavedFactoryArea(2), nullptr);
    // The count runs over entries, not distinct IDs: of 7 unlocked, 7 locked and 1 unlocked, two
    // are unlocked.
    EXPECT_EQ(SaveGameManager::GetUnlockFactoryCount(saves_->saveWorld), 2);
    // Neither the negative order nor the repeated ID counts as an error worth a log line.
    EXPECT_TRUE(log_->lines.empty());
}

TEST_F(SaveGameManagerTest, ASavedWorldReadsBack) {
    game_->currentCash = 5e12;
    game_->currentPrestige = 4;
    game_->orderNumber = 11;
    game_->currentMedal = 1;
    saves_->SaveWorld();
    *game_ = core::GameManager();
    // The manager holds its own copy of the record, so clearing the game state is not enough: the
    // factory checks below would pass on the old struct.
    saves_->saveWorld = persistence::SaveWorldClass();

    ASSERT_TRUE(saves_->LoadWorld());
    EXPECT_EQ(game_->currentCash, 5e12);
    EXPECT_EQ(game_->currentPrestige, 4);
    EXPECT_EQ(game_->orderNumber, 11);
    EXPECT_EQ(game_->currentMedal, 1);
    // The lookup returns null for an unknown ID, so this must be an ASSERT before the pointer is
    // followed.
    ASSERT_NE(saves_->GetSavedFactoryArea(2), nullptr);
    EXPECT_FALSE(saves_->GetSavedFactoryArea(2)->IsUnlocked());
    EXPECT_EQ(saves_->GetSavedFactoryArea(1)->stockContent, 3);
    EXPECT_EQ(saves_->GetSavedFactoryArea(1)->orderContent, 1);
    EXPECT_EQ(saves_->GetSavedFactoryArea(1)->megaUpgradeLevel, 1);
}

TEST_F(SaveGameManagerTest, WorldKeysFollowTheWorldNumberAndOtherKeysCanBeNamed) {
    // The key is derived from the current world number, so a change after construction redirects
    // the next save to W_5 and leaves W_2 unwritten.
    saves_->SetWorldNumber(5);
    EXPECT_EQ(saves_->WorldKey(), "W_5");
    game_->currentCash = 10;
    saves_->SaveWorld();
    EXPECT_TRUE(store_->HasKey("W_5"));
    EXPECT_FALSE(store_->HasKey("W_2"));

    // A key passed in takes the place of the derived one for that call. Cash is zeroed before the
    // load, so the 10 must come from W_9.
    saves_->SaveWorld("W_9");
    game_->currentCash = 0;
    ASSERT_TRUE(saves_->LoadWorld("W_9"));
    EXPECT_EQ(game_->currentCash, 10.0);
}

// An absent record is a normal first start: the load returns false without a log line or a write.
// An unreadable record also returns false but logs one line, as the next test shows.
TEST_F(SaveGameManagerTest, MissingRecordsReturnFalseAndChangeNothing) {
    game_->currentCash = 7;
    game_->currentMegaCash = 3;
    game_->useMusic = false;
    EXPECT_FALSE(saves_->LoadWorld());
    EXPECT_FALSE(saves_->LoadGeneral());
    EXPECT_FALSE(saves_->LoadSettings());
    EXPECT_EQ(game_->currentCash, 7.0);
    EXPECT_EQ(game_->currentMegaCash, 3.0);
    EXPECT_FALSE(game_->useMusic);
    EXPECT_TRUE(log_->lines.empty());
    EXPECT_EQ(store_->writeCount, 0);
}

TEST_F(SaveGameManagerTest, UnreadableRecordsAreLoggedAndLeftInTheStore) {
    struct Case {
        const char* key;
        const char* text;
        const char* line;  // the whole line when the reason is ours, else its start
        // A pointer to member lets one loop drive four loaders. Its type also picks the LoadWorld
        // overload without a key argument.
        bool (SaveGameManager::*load)();
    };
    // The records differ in how they spell values: settings flags are the texts "True" and
    // "False", tutorial flags are JSON booleans, integers must be unquoted, and world cash must be
    // plain digits. Several rows put a good field before the bad one, so a loader that applied
    // fields as it went would be caught. The path in a message locates the field, as in
    // /tutorials/0/finished for the first step.
    const Case cases[] = {
        {"Settings", R"({"music":"off"})",
         R"(Settings Exception: /music: expected "True" or "False", got "off")",
         &SaveGameManager::LoadSettings},
        {"Settings", "{music}", "Settings Exception: ", &SaveGameManager::LoadSettings},
        {"General", R"({"megaCoins":"5","stars":""})",
         R"(LoadGeneral Exception: /stars: expected a number, got "")", &SaveGameManager::LoadGeneral},
        {"General", R"({"megaCoins":"5","cWorld":"2"})",
         R"(LoadGeneral Exception: /cWorld: expected an integer, got "2")", &SaveGameManager::LoadGeneral},
        {"General", "", "LoadGeneral Exception: ", &SaveGameManager::LoadGeneral},
        {"W_2", R"({"cash":"100","order":"3"})",
         R"(LoadWorld Exception: /order: expected an integer, got "3")", &SaveGameManager::LoadWorld},
        {"W_2", R"({"cash":"1.5E+20"})",
         R"(LoadWorld Exception: /cash: expected whole decimal digits, got "1.5E+20")",
         &SaveGameManager::LoadWorld},
        {"W_2", "[]", "LoadWorld Exception: /: expected an object, got an array",
         &SaveGameManager::LoadWorld},
        {"W_2", R"({"cash":"1",)", "LoadWorld Exception: ", &SaveGameManager::LoadWorld},
        {"Tut_W2", R"({"boosterTutorial":"True"})",
         R"(LoadTutorial Exception: /boosterTutorial: expected true or false, got "True")",
         &SaveGameManager::LoadTutorial},
        {"Tut_W2", R"({"tutorials":[{"id":1,"finished":1}]})",
         "LoadTutorial Exception: /tutorials/0/finished: expected true or false, got 1",
         &SaveGameManager::LoadTutorial},
        {"Tut_W2", "{", "LoadTutorial Exception: ", &SaveGameManager::LoadTutorial},
    };
    for (const auto& c : cases) {
        *game_ = core::GameManager();
        game_->currentCash = 7;
        game_->currentMegaCash = 3;
        game_->currentStars = 4;
        game_->orderNumber = 2;
        // Sound is off and music stays at its default of on, so a load that reset the flags, or
        // applied "off" to music, would change one of them.
        game_->useSound = false;
        // The manager's own record must survive a failed load as well, not just the game state.
        saves_->saveWorld.cash = "earlier";
        log_->lines.clear();
        store_->SetString(c.key, c.text);
        // Taken after the record is planted, so that write is not held against the load.
        const int writes = store_->writeCount;

        EXPECT_FALSE((saves_->*c.load)()) << c.text;
        ExpectUntouched(c.key, c.text, writes);
        EXPECT_EQ(game_->currentCash, 7.0) << c.text;
        EXPECT_EQ(game_->currentMegaCash, 3.0) << c.text;
        EXPECT_EQ(game_->currentStars, 4.0) << c.text;
        EXPECT_EQ(game_->orderNumber, 2) << c.text;
        EXPECT_FALSE(game_->useSound) << c.text;
        EXPECT_TRUE(game_->useMusic) << c.text;
        EXPECT_EQ(saves_->saveWorld.cash, "earlier") << c.text;
        ASSERT_EQ(log_->lines.size(), 1u) << c.text;
        const std::string& line = log_->lines[0].text;
        const std::string expected = c.line;
        // A trailing space marks an expected text that is just the start of the line. The line
        // must then begin with it and go on with some reason, whose wording is left open.
        if (expected.back() == ' ') {
            EXPECT_EQ(line.rfind(expected, 0), 0u) << line;
            EXPECT_GT(line.size(), expected.size()) << line;
        } else {
            EXPECT_EQ(line, expected);
        }
        store_->DeleteKey(c.key);
    }
}

TEST_F(SaveGameManagerTest, TheTutorialRecordKeepsItsStepsAndReadsAbsentFlagsAsFalse) {
    EXPECT_EQ(saves_->TutorialKey(), "Tut_W2");
    EXPECT_FALSE(saves_->LoadTutorial()) << "no record yet";
    EXPECT_FALSE(saves_->saveTutorial.boosterTutorial);

    // Written by a tutorial engine: steps and a flag; the booster flag was never written.
    store_->SetString("Tut_W2", R"({"tutorials":[{"id":3,"finished":true},{"id":5}],"skillTutorial":true})");
    ASSERT_TRUE(saves_->LoadTutorial());
    EXPECT_FALSE(saves_->saveTutorial.boosterTutorial);
    EXPECT_TRUE(saves_->saveTutorial.skillTutorial);
    // The save below writes the whole struct, so the steps loaded above must still be in it when
    // one flag changes.
    saves_->saveTutorial.boosterTutorial = true;
    saves_->SaveTutorial();
    // Values that were absent come back as explicit false: labTutorial, and finished on step 5.
    EXPECT_EQ(store_->GetString("Tut_W2"),
              R"({"tutorials":[{"id":3,"finished":true},{"id":5,"finished":false}],"labTutorial":false,)"
              R"("skillTutorial":true,"boosterTutorial":true})");

    saves_->saveTutorial = persistence::TutorialSaveClass{};
    ASSERT_TRUE(saves_->LoadTutorial());
    EXPECT_TRUE(saves_->saveTutorial.boosterTutorial);
    ASSERT_EQ(saves_->saveTutorial.tutorials.size(), 2u);
    EXPECT_EQ(saves_->saveTutorial.tutorials[1].id, 5);
}

// A failed load must not block its key. The next save replaces the broken text, and the record
// loads again.
TEST_F(SaveGameManagerTest, AnUnreadableWorldIsOverwrittenByTheNextSave) {
    store_->SetString("W_2", "{broken");
    EXPECT_FALSE(saves_->LoadWorld());
    game_->currentCash = 42;
    saves_->SaveWorld();
    ASSERT_TRUE(saves_->LoadWorld());
    EXPECT_EQ(game_->currentCash, 42.0);
}

TEST_F(SaveGameManagerTest, GeneralRecordCarriesDiamondsStarsWorldAndLevel) {
    game_->currentMegaCash = 12.5;
    game_->currentStars = 0;
    saves_->SetWorldNumber(1);
    saves_->SaveGeneral();
    // Unlike world cash, diamonds keep their fraction: 12.5 stays "12.5". Both amounts are quoted
    // while world and level are bare integers.
    EXPECT_EQ(store_->GetString("General"), R"({"megaCoins":"12.5","stars":"0","cWorld":1,"cLevel":1})");

    game_->currentMegaCash = 1.5e20;
    game_->currentStars = 250;
    saves_->SetWorldNumber(3);
    saves_->SetLevelNumber(2);
    saves_->SaveGeneral();
    // Large amounts use an exponent here, "1.5E+20", a form the world record's cash refuses. World
    // and level come from the manager's numbers, not from the game state.
    EXPECT_EQ(store_->GetString("General"), R"({"megaCoins":"1.5E+20","stars":"250","cWorld":3,"cLevel":2})");

    *game_ = core::GameManager();
    ASSERT_TRUE(saves_->LoadGeneral());
    EXPECT_EQ(game_->currentMegaCash, 1.5e20);
    EXPECT_EQ(game_->currentStars, 250.0);
}

TEST_F(SaveGameManagerTest, GeneralLoadRules) {
    struct Case {
        const char* text;
        double megaCash;
        double stars;
        int cWorld;
        int cLevel;
    };
    // World and level 0 are raised to 1, an empty megaCoins reads as 0, and an empty object is a
    // valid record made of defaults. An empty stars is an error instead, as the table of
    // unreadable records shows.
    const Case cases[] = {
        {R"({"cWorld":0,"cLevel":0,"megaCoins":"8","stars":"2.25"})", 8, 2.25, 1, 1},
        {R"({"megaCoins":"","cWorld":3,"cLevel":2})", 0, 0, 3, 2},
        {"{}", 0, 0, 1, 1},
    };
    for (const auto& c : cases) {
        // 99 appears in no row, so a default of 0 has to be written over it to pass.
        game_->currentMegaCash = 99;
        game_->currentStars = 99;
        store_->SetString("General", c.text);
        ASSERT_TRUE(saves_->LoadGeneral()) << c.text;
        EXPECT_EQ(game_->currentMegaCash, c.megaCash) << c.text;
        EXPECT_EQ(game_->currentStars, c.stars) << c.text;
        EXPECT_EQ(saves_->saveGeneral.cWorld, c.cWorld) << c.text;
        EXPECT_EQ(saves_->saveGeneral.cLevel, c.cLevel) << c.text;
    }
}

TEST_F(SaveGameManagerTest, TogglingMusicReadsBackWithTheOtherFlagsUnchanged) {
    game_->useSound = false;
    game_->sellMax = true;
    game_->productionMax = true;
    // A save writes all six flags, so the second one must repeat sound, productionMax and sellMax
    // unchanged beside the new music value.
    saves_->SaveSettings();
    game_->useMusic = false;
    saves_->SaveSettings();
    EXPECT_EQ(store_->GetString("Settings"),
              R"({"music":"False","sound":"False","notifications":"True",)"
              R"("resourceMax":"False","productionMax":"True","sellMax":"True"})");

    *game_ = core::GameManager();
    ASSERT_TRUE(saves_->LoadSettings());
    EXPECT_FALSE(game_->useMusic);
    EXPECT_FALSE(game_->useSound);
    EXPECT_TRUE(game_->useNotifications);
    EXPECT_FALSE(game_->resourceMax);
    EXPECT_TRUE(game_->productionMax);
    EXPECT_TRUE(game_->sellMax);
}

TEST_F(SaveGameManagerTest, SettingsFieldsAbsentOrEmptyTakeTheirDefaults) {
    // These four flags start opposite to their defaults, so an absent or empty field must actively
    // set them. Music and notifications default to on, the three max flags to off.
    game_->useMusic = false;
    game_->useNotifications = false;
    game_->sellMax = true;
    game_->resourceMax = true;
    // "false" and "FALSE" are both read as off, so the case of the letters does not matter.
    store_->SetString("Settings", R"({"music":"","sound":"false","sellMax":"FALSE"})");
    ASSERT_TRUE(saves_->LoadSettings());
    EXPECT_TRUE(game_->useMusic);
    EXPECT_FALSE(game_->useSound);
    EXPECT_TRUE(game_->useNotifications);
    EXPECT_FALSE(game_->resourceMax);
    EXPECT_FALSE(game_->productionMax);
    EXPECT_FALSE(game_->sellMax);
    // The default also replaces the empty text in the record struct.
    EXPECT_EQ(saves_->saveSettings.music, "True");
}

TEST_F(SaveGameManagerTest, GameStateInitLoadsThroughTheRecords) {
    store_->SetString("General", R"({"megaCoins":"40","stars":"6","cWorld":2,"cLevel":1})");
    store_->SetString("Settings", R"({"music":"False"})");
    game_->currentMegaCash = 1;
    // Init pulls both the General and the Settings record through the manager, replacing the 1 set
    // above with 40.
    game_->Init(saves_);
    EXPECT_EQ(game_->currentMegaCash, 40.0);
    EXPECT_EQ(game_->currentStars, 6.0);
    EXPECT_FALSE(game_->useMusic);
    EXPECT_TRUE(game_->useSound);
}

TEST(SaveGameManagerScene, WithoutLiveWorldOrGameStateNothingBreaks) {
    core::App app;
    // The cast relies on a new App starting with a MemoryLog; static_cast does not check that.
    auto& log = static_cast<platform::MemoryLog&>(app.log());
    auto& scene = app.SetActiveScene(std::make_unique<core::Scene>("World_1_Level_1"));
    auto& saves = scene.Add<SaveGameManager>();
    // With a readable record in place, the failure below can only be due to the absent game state.
    app.store().SetString("General", R"({"megaCoins":"5"})");

    EXPECT_FALSE(saves.LoadGeneral());
    EXPECT_TRUE(log.Contains("An instance of GameManager is needed in the scene, but there is none."));
    saves.SaveWorld();
    EXPECT_FALSE(app.store().HasKey("W_1"));

    // The game state is added after the manager and is still found, so the manager must look it up
    // when a save runs. Without a live world the record is written with an empty factory list.
    scene.Add<core::GameManager>().currentCash = 3;
    saves.SaveWorld();
    EXPECT_EQ(app.store().GetString("W_1"),
              R"({"allFactoryAreas":[],"cash":"3","prestige":1,"order":0,"medal":0,"currentWorker":0})");
}

}  // namespace

// What the game writes it reads back: amounts at or past the end of the double range are held at
// the largest finite value (in play too, with a log line), and the next start loads them.
TEST_F(SaveGameManagerTest, AmountsAtTheEdgeOfTheRangeReadBack) {
    const double kInf = std::numeric_limits<double>::infinity();
    const double kMax = std::numeric_limits<double>::max();
    // The first three values go into the game state, the Read ones must come back. World cash
    // keeps the exact maximum because its digits are all written. The general record has 15
    // significant digits, and rounding the maximum to them gives 1.79769313486232e308, past the
    // range, so it is held at 1.79769313486231e308. Infinity is held the same way and NaN stars
    // become 0; both are logged.
    const struct {
        double cash;
        double diamonds;
        double stars;
        double cashRead;
        double diamondsRead;
        double starsRead;
        bool logged;
    } cases[] = {
        {1604, 12, 400, 1604, 12, 400, false},
        {kMax, kMax, kMax, kMax, 1.79769313486231e308, 1.79769313486231e308, false},
        {kInf, kInf, std::nan(""), kMax, 1.79769313486231e308, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cash);
        log_->lines.clear();
        game_->currentCash = c.cash;
        game_->currentMegaCash = c.diamonds;
        game_->currentStars = c.stars;
        saves_->SaveWorld();
        saves_->SaveGeneral();
        EXPECT_EQ(log_->lines.empty(), !c.logged);
        // Saving also corrects the amounts in play, so an infinite cash or diamond value is finite
        // again before any load.
        EXPECT_TRUE(std::isfinite(game_->currentCash) && std::isfinite(game_->currentMegaCash));
        game_->currentCash = game_->currentMegaCash = game_->currentStars = -1;
        ASSERT_TRUE(saves_->LoadWorld());
        ASSERT_TRUE(saves_->LoadGeneral());
        EXPECT_EQ(game_->currentCash, c.cashRead);
        EXPECT_EQ(game_->currentMegaCash, c.diamondsRead);
        EXPECT_EQ(game_->currentStars, c.starsRead);
    }
    // A general record written before the writer held its amounts loads at the top of the range.
    store_->SetString("General",
                      R"({"megaCoins":"1.79769313486232E+308","stars":"400","cWorld":2,"cLevel":1})");
    log_->lines.clear();
    ASSERT_TRUE(saves_->LoadGeneral());
    EXPECT_EQ(game_->currentMegaCash, 1.79769313486231e308);
    EXPECT_EQ(game_->currentStars, 400);
    // One line for megaCoins alone: the stars value was in range and loads silently.
    ASSERT_EQ(log_->lines.size(), 1u);
    EXPECT_EQ(
        log_->lines[0].text,
        R"(LoadGeneral: General megaCoins was "1.79769313486232E+308", loaded as "1.79769313486231E+308")");
}
