// The missions as a player meets them: world 1 with a short list of its own, the medal button's
// alert, "MedalsPopUp" opened and collected by presses that hit-test like a finger.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "TempFolder.h"
#include "core/App.h"
#include "core/GameManager.h"
#include "goals/AchievementEntryBase.h"
#include "goals/AchievementManager.h"
#include "persistence/Records.h"
#include "platform/Audio.h"
#include "platform/Log.h"
#include "platform/MemoryStore.h"
#include "scene/WorldScene.h"
#include "session/GameSession.h"
#include "session/IntroManager.h"
#include "ui/Node.h"
#include "ui/PopUpCatalogue.h"
#include "ui/PopUpMedals.h"
#include "ui/WorldUi.h"

namespace ferro::ui {
namespace {

// Frame counts below are sixtieths of a second: Frames(120) runs two seconds.
constexpr float kFrame = 1.0f / 60.0f;

// Build (one factory), Boxes (an order), Taps (permanent truck taps, goal 2 x level), Silicon
// (a sell level of the smelter, shown once it is unlocked) and Ads.
constexpr const char* kMissions = R"([
  {"name": "Build", "kind": "UnlockFactory", "description": "Unlock #1 factory", "factoryCount": 1,
   "iconImage": "Factory", "starRewardParameter": {"baseValueMC": 0, "addedValueMC": 5},
   "diamondRewardParameter": {"baseValueMC": 0, "addedValueMC": 2}},
  {"name": "Boxes", "kind": "Order", "description": "Bring #2 boxes", "goal": 3, "iconImage": "Stock",
   "diamondRewardParameter": {"baseValueMC": 0}},
  {"name": "Taps", "kind": "BoostVehicle", "isPermanent": true, "description": "Tap #1 trucks",
   "valueParameter": {"baseValueMC": 2}, "starRewardParameter": {"baseValueMC": 3},
   "diamondRewardParameter": {"baseValueMC": 0}},
  {"name": "Silicon", "kind": "SellCostLevel", "description": "Raise #1</b> to #2", "factoryID": 1,
   "targetLevel": 5, "availableAtFactoryID": 1, "diamondRewardParameter": {"baseValueMC": 0}},
  {"name": "Ads", "kind": "AdWatch", "description": "Watch #1 adverts", "targetCount": 1,
   "diamondRewardParameter": {"baseValueMC": 0}}
])";

// Runs a whole game session on a temporary data folder. Tests press through the session's root
// node and reach into the running world for amounts and missions.
class MedalsPopUpTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // World 1 is the shipped one except for its missions, which are replaced so that goals and
        // rewards are known and the order of the list is fixed.
        std::ifstream in(std::string(FERRO_DATA_DIR) + "/worlds/1.json");
        nlohmann::ordered_json world = nlohmann::ordered_json::parse(in);
        world["achievements"] = nlohmann::ordered_json::parse(kMissions);
        std::filesystem::create_directories(folder.File("worlds"));
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the session reads it. The folder must exist already, since a stream
        // creates none.
        std::ofstream(folder.File("worlds/1.json")) << world.dump(2);

        session::GameSessionOptions options;
        options.world = 1;
        auto store = std::make_unique<platform::MemoryStore>();
        // Taken before the move, because the session owns the store from then on. The pointer is
        // for looking at saved records while the session lives.
        store_ = store.get();
        options.store = std::move(store);
        options.log = std::make_unique<platform::MemoryLog>();
        options.systemClock = false;
        options.dataFolder = folder.dir();
        session = std::make_unique<session::GameSession>(std::move(options));
        session->Start();
        // Waits up to ten seconds for the world, accepting the consent on the way; without that
        // press the intro could not go on.
        for (int i = 0; i < 600 && session->World() == nullptr; ++i) {
            session->Frame(kFrame);
            if (session->Intro() != nullptr && session->Intro()->ConsentShown())
                session->Press("AcceptButton");
        }
        // A fatal failure in SetUp keeps the test body from running, so the tests can use World()
        // and Root() without checks.
        ASSERT_NE(session->Ui(), nullptr) << session->loadError();
    }

    void Frames(int pCount) {
        for (int i = 0; i < pCount; ++i) session->Frame(kFrame);
    }
    // Frames until a finger can press the button, for at most five seconds.
    bool PressWhenShown(const std::string& pName) {
        for (int i = 0; i < 300; ++i) {
            if (session->Root()->PressByName(pName)) return true;
            session->Frame(kFrame);
        }
        return false;
    }
    Node* Find(const std::string& pName) { return session->Root()->FindOrNull(pName); }
    // False for a missing node as well as for a hidden one, so a collected entry may be removed or
    // just hidden.
    bool Shown(const std::string& pName) {
        Node* node = Find(pName);
        return node != nullptr && node->IsEffectivelyVisible();
    }
    std::string Text(const std::string& pName) {
        Node* node = Find(pName);
        // The placeholder makes a wrong name show up in the failed comparison.
        return node != nullptr ? node->text : "<missing>";
    }
    goals::AchievementManager& achievements() { return session->World()->achievements(); }
    core::GameManager& game() { return session->World()->game(); }
    platform::RecordingAudio& audio() {
        // The cast is unchecked and holds as long as the session plays through a RecordingAudio.
        return static_cast<platform::RecordingAudio&>(session->app().audio());
    }
    // Counts over all sounds recorded so far, not since the last press.
    int Played(const std::string& pCue) {
        int n = 0;
        for (const std::string& cue : audio().sounds) n += cue == pCue ? 1 : 0;
        return n;
    }

    // Declared before the session and so destroyed after it: the data folder outlives the game
    // that reads it.
    test_support::TempFolder folder{"ferrodale-medals"};
    platform::MemoryStore* store_ = nullptr;
    std::unique_ptr<session::GameSession> session;
};

TEST_F(MedalsPopUpTest, ACompletedMissionLightsTheAlertAndIsCollectedFromThePopUp) {
    EXPECT_FALSE(Shown("MedalAlert"));
    // Unlocking one factory meets Build's factoryCount of 1.
    ASSERT_TRUE(PressWhenShown("Factory_0_UnlockOffer"));
    ASSERT_TRUE(PressWhenShown("UnlockedFactoryCollectButton"));
    Frames(2);
    EXPECT_TRUE(Shown("MedalAlert"));
    EXPECT_TRUE(Shown("MedalHighlight"));

    ASSERT_TRUE(PressWhenShown("MedalsButton"));
    Frames(70);  // the twist settles
    EXPECT_TRUE(Shown("Mission_Build"));
    EXPECT_EQ(Text("Mission_Build_Bar"), "Completed");
    EXPECT_TRUE(Shown("Mission_Build_Collect"));
    EXPECT_FALSE(Shown("Mission_Build_CollectDisabled"));
    // Build's parameters start at 0 and add 5 stars and 2 diamonds, so its first reward is 5 and
    // 2.
    EXPECT_EQ(Text("Mission_Build_CollectReward"), "+5<sprite=4>+2<sprite=1>");
    // The #1 in the description is replaced by the bold count.
    EXPECT_EQ(Text("Mission_Build_Text"), "Unlock <b>1</b> factory");
    EXPECT_TRUE(Shown("Mission_Boxes"));
    EXPECT_TRUE(Shown("Mission_Taps_CollectDisabled"));
    EXPECT_EQ(Text("Mission_Taps_Bar"), "0/2");
    // The smelter is still locked: its mission waits.
    EXPECT_FALSE(Shown("Mission_Silicon"));
    EXPECT_LT(Find("Mission_Build")->rect.y, Find("Mission_Boxes")->rect.y);

    // The amounts are compared with those before the press, so the test does not depend on what
    // the world starts with or the unlock gave.
    const double stars = game().currentStars;
    const double diamonds = game().currentMegaCash;
    // Pressed without waiting, so no frame has passed when the stars are checked below and the
    // reward has not landed.
    ASSERT_TRUE(session->Root()->PressByName("Mission_Build_Collect"));
    EXPECT_EQ(Played(PopUpMedals::kCollectSound), 1);
    EXPECT_EQ(game().currentStars, stars);  // still flying to the counter
    Frames(120);
    EXPECT_EQ(game().currentStars, stars + 5);
    EXPECT_EQ(game().currentMegaCash, diamonds + 2);
    EXPECT_FALSE(Shown("Mission_Build"));
    EXPECT_FALSE(Shown("MedalAlert"));
    EXPECT_FALSE(Shown("MedalHighlight"));
    // The list closed up: the order is first now.
    EXPECT_EQ(Find("Mission_Boxes")->offset.y, 0);

    // Nothing more to collect; closing keeps the alert off.
    ASSERT_TRUE(session->Root()->PressByName("MedalsCloseButton"));
    Frames(60);
    EXPECT_FALSE(Shown("MedalsPopUp"));
    EXPECT_FALSE(Shown("MedalAlert"));
}

TEST_F(MedalsPopUpTest, APermanentMissionComesBackAtTheEndWithItsNextGoal) {
    ASSERT_TRUE(PressWhenShown("MedalsButton"));
    Frames(70);
    // Two truck taps while the popup is open: its entry redraws as they happen.
    achievements().ReportBoostCar();
    // No frame runs between the report and this check, so the entry must redraw within the report
    // itself.
    EXPECT_EQ(Text("Mission_Taps_Bar"), "1/2");
    achievements().ReportBoostCar();
    EXPECT_EQ(Text("Mission_Taps_Bar"), "Completed");
    EXPECT_TRUE(Shown("MedalAlert"));
    // Completion raised its level: it pays the second level's stars.
    EXPECT_EQ(Text("Mission_Taps_CollectReward"), "+6<sprite=4>");

    const double stars = game().currentStars;
    ASSERT_TRUE(session->Root()->PressByName("Mission_Taps_Collect"));
    Frames(120);
    EXPECT_EQ(game().currentStars, stars + 6);
    ASSERT_TRUE(Shown("Mission_Taps"));
    // The count starts over, and the goal has grown from 2 to 6.
    EXPECT_EQ(Text("Mission_Taps_Bar"), "0/6");
    EXPECT_TRUE(Shown("Mission_Taps_CollectDisabled"));
    // Ads is the last of the other missions, so lying below it means lying at the end; the
    // manager's own list must agree.
    EXPECT_GT(Find("Mission_Taps")->rect.y, Find("Mission_Ads")->rect.y);
    EXPECT_EQ(achievements().GetAchievements().back()->name, "Taps");
    EXPECT_FALSE(Shown("MedalAlert"));
}

// A game closed while the rewards fly to their counters keeps them: save-all credits them first,
// and their landing afterwards pays nothing twice.
TEST_F(MedalsPopUpTest, RewardsInFlightAreCreditedBeforeTheGameIsSaved) {
    ASSERT_TRUE(PressWhenShown("Factory_0_UnlockOffer"));
    ASSERT_TRUE(PressWhenShown("UnlockedFactoryCollectButton"));
    ASSERT_TRUE(PressWhenShown("MedalsButton"));
    Frames(70);
    const double stars = game().currentStars;
    const double diamonds = game().currentMegaCash;
    ASSERT_TRUE(session->Root()->PressByName("Mission_Build_Collect"));
    // Paused straight after the press, with no frame in between, so the rewards are still in
    // flight when the save is made.
    session->OnPause(true);
    EXPECT_EQ(game().currentStars, stars + 5);
    EXPECT_EQ(game().currentMegaCash, diamonds + 2);
    persistence::GeneralSaveClass saved;
    std::string error;
    // Reading the stored record back proves that the credit came before the write, not just that
    // the amounts in memory are right.
    ASSERT_TRUE(saved.ReadText(store_->GetString("General"), error)) << error;
    EXPECT_EQ(saved.StarsValue(), stars + 5);
    EXPECT_EQ(saved.MegaCoinsValue(), diamonds + 2);
    session->OnPause(false);
    // Long enough for the flights to land. A second payment would give 10 stars and 4 diamonds
    // more instead of 5 and 2.
    Frames(120);
    EXPECT_EQ(game().currentStars, stars + 5);
    EXPECT_EQ(game().currentMegaCash, diamonds + 2);
}

TEST_F(MedalsPopUpTest, TheMissionsAreSavedWithEverythingElse) {
    // One tap of two and two boxes of three: both missions stay unfinished, so their progress is
    // what has to survive.
    achievements().ReportBoostCar();
    achievements().ReportHarbourInput(1, 2);
    session->OnPause(true);
    ASSERT_TRUE(store_->HasKey("Achievements_W1"));
    const nlohmann::json record = nlohmann::json::parse(store_->GetString("Achievements_W1"));
    // Stops here on a wrong size, because indexing a constant JSON array past its end is
    // undefined. The five include Silicon, whose factory is still locked.
    ASSERT_EQ(record["achievements"].size(), 5u);
    EXPECT_EQ(record["achievements"][1]["name"], "Boxes");
    // Numbers and flags are stored as text, hence "2" and "True". The indices follow the order of
    // kMissions.
    EXPECT_EQ(record["achievements"][1]["cv"], "2");
    EXPECT_EQ(record["achievements"][2]["cv"], "1");
    EXPECT_EQ(record["achievements"][2]["a"], "True");
}

}  // namespace
}  // namespace ferro::ui
