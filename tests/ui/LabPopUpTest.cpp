/*
 * Drives the laboratory popup through the real interface tree, pressing nodes by name and reading
 * back their texts, fills and visibility. Each test calls Open first, which stores the records,
 * loads a scene from them and builds the interface on it. Presses then change the research, the
 * diamonds and the popup, while the fixture's clock is advanced by hand to let a research run
 * down. Close saves and tears the scene down, so a second Open that writes no world record
 * continues from that save, as after a restart.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/GameManager.h"
#include "core/TimeSpan.h"
#include "core/ToolCollection.h"
#include "factories/FactoryTestWorld.h"
#include "persistence/Records.h"
#include "persistence/SaveGameManager.h"
#include "progression/ResearchLab.h"
#include "services/AdNetworkAdapter.h"
#include "services/AdsManager.h"
#include "services/LocalAdNetwork.h"
#include "ui/Node.h"
#include "ui/PopUpCatalogue.h"
#include "ui/PopUpLab.h"
#include "ui/PopUpLayout.h"
#include "ui/PopUpManager.h"
#include "ui/WorldUi.h"

namespace ferro::ui {
namespace {

using factories::FactoryController;
using factories::FACTORYSTATE;
using factories::testing::FlatLibrary;
using factories::testing::TestWorld;
using factories::testing::WorldFixture;

// A sand pit (id 0) and a wire mill (id 3) at work, a locked chip fab (id 4) and the harbour, with
// the whole interface on top; research takes (L^1.5 x 30 + rank x 5) / 5 x 5 minutes.
class LabPopUpTest : public ::testing::Test, public WorldFixture {
  protected:
    scene::WorldScene* scene = nullptr;
    FactoryController* sand = nullptr;
    FactoryController* wire = nullptr;
    std::unique_ptr<WorldUi> ui;

    // The adapter gets its network before it starts. The reduce button needs an advert on offer,
    // which the instant local network supplies.
    LabPopUpTest() {
        auto& adapter = app.permanent().Add<services::AdNetworkAdapter>();
        app.permanent().Add<services::AdsManager>();
        adapter.SetNetwork(std::make_unique<services::LocalAdNetwork>(services::LOCALADMODE::INSTANT));
        adapter.Start();
    }
    // Closing here, in the derived destructor, lets Close still use the app, which belongs to the
    // WorldFixture base and is destroyed later.
    ~LabPopUpTest() override { Close(); }

    // The records have to be in the store before Load reads them, and the interface needs the
    // loaded scene. Pass pWriteRecord as false to keep what an earlier Close saved; writing the
    // record again would overwrite it. sand and wire are set anew on each call.
    void Open(int pSandLevel = 0, bool pWriteRecord = true, bool pIntroductionSeen = true, int pWorld = 1) {
        TestWorld world;
        world.def.worldNumber = pWorld;
        sand = &world.Add("Sand Pit", 0, 0, 1, {}, true);
        wire = &world.Add("Wire Mill", 3, 1, 2, {1});
        world.Add("Chip Fab", 4, 2, 3, {2});
        world.AddHarbour(9);
        world.def.products = {{1, "Sand", 0xE0C080}, {2, "Wire", 0xC07030}, {3, "Chips", 0x406040}};
        if (pWriteRecord)
            SaveWorld(pWorld, {Entry(0, FACTORYSTATE::UNLOCKED, 1, 1, 1, pSandLevel),
                               Entry(3, FACTORYSTATE::UNLOCKED), Entry(4, FACTORYSTATE::LOCKED)});
        if (pIntroductionSeen) {
            persistence::TutorialSaveClass tutorial;
            tutorial.labTutorial = true;
            app.store().SetString("Tut_W1", tutorial.ToText());
        }
        economy::ValueLibrary library =
            FlatLibrary({{10, 1000, 10, 10}, {20, 1000, 20, 10}, {30, 1000, 30, 10}});
        // With rank 0 the first sand research takes 1 x 30 + 0 = 30 minutes; with rank 1 the wire
        // takes 30 + 5 = 35.
        library.megaUpgradeTimeParameters = {30, 1.5f, 5, 5};
        scene = &Load(world, std::move(library));
        ui = std::make_unique<WorldUi>(*scene);
        Frame();
    }
    // The interface goes first because it was built on the scene, and the save comes before the
    // teardown. Clearing the pointer makes a second call harmless, which matters when a test
    // closes by itself and the destructor follows.
    void Close() {
        if (scene == nullptr) return;
        ui.reset();
        scene->saves().SaveWorld();
        scene->Teardown();
        app.ClearActiveScene();
        scene = nullptr;
    }

    // The scene moves before the interface, so the nodes show the state of the same frame.
    void Frame(float pSeconds = 1.0f / 60) {
        scene->Frame(pSeconds);
        ui->Frame(pSeconds);
    }
    void Run(float pSeconds) {
        for (float t = 0; t < pSeconds; t += 0.05f) Frame(0.05f);
    }
    // A missing node fails the test but does not stop it: the shared empty node stands in, so
    // callers can read from the result without a null check. Shown relies on this too, so a node
    // expected to be hidden must still exist.
    Node& Find(const std::string& pName) {
        Node* node = ui->root().FindOrNull(pName);
        EXPECT_NE(node, nullptr) << pName;
        static Node missing;
        return node != nullptr ? *node : missing;
    }
    bool Shown(const std::string& pName) { return Find(pName).IsEffectivelyVisible(); }
    // For presses that must succeed: a refusal fails the test with its reason. Expected refusals
    // go through root().PressByName instead. The two short frames afterwards let the popup react
    // before anything is read.
    bool Press(const std::string& pName) {
        const PressOutcome outcome = ui->root().TryPressByName(pName);
        EXPECT_TRUE(outcome.Pressed()) << outcome.Describe(pName);
        Run(0.1f);
        return outcome.Pressed();
    }
    // The assertion leaves just this helper; the calling test carries on after a failure.
    void OpenLab() {
        Press("LabButton");
        Run(1.0f);  // slid into place
        ASSERT_TRUE(ui->catalogue().lab().IsOpen());
    }
    progression::ResearchLab& lab() { return scene->research(); }
    // The research window's bar while a research runs: the time left, to the second.
    std::string BarText() {
        // Read from the live research, so the expected text follows the clock.
        return core::ToolCollection::ToReadableString(
            core::TimeSpan::FromMinutes(lab().GetResearchTimeLeft()), true, false);
    }
    void SetDiamonds(double pDiamonds) {
        // The amount is written straight into the field, so the update has to be raised by hand
        // before the frame.
        scene->game().currentMegaCash = pDiamonds;
        scene->game().CallOnMegaCashUpdate();
        Frame();
    }
};

TEST_F(LabPopUpTest, FirstOpeningIntroducesTheLabAndPointsAtTheFreeResearch) {
    Open(0, true, false);
    OpenLab();
    PopUpOverlayBase* guide = ui->popups().currentOverlayPopUp;
    ASSERT_NE(guide, nullptr);
    EXPECT_EQ(guide->name, "TutorialGuyOverlayPopUp");
    // The bound turns a guide that never ends into a failure below, not an endless loop.
    for (int i = 0; i < 8 && ui->popups().currentOverlayPopUp != nullptr; ++i) {
        Press("TutorialGuyTouchCatcher");
        Run(0.6f);
    }
    EXPECT_EQ(ui->popups().currentOverlayPopUp, nullptr);
    EXPECT_TRUE(scene->saves().saveTutorial.labTutorial);
    // The list's last entry is the first factory, free to research.
    ASSERT_TRUE(Shown("LabGuideArrow"));
    EXPECT_EQ(Find("LabGuideArrow").Parent()->name, "LabEntry_0");
    Press("LabEntry_0_StartButton");
    EXPECT_FALSE(Shown("LabGuideArrow"));
    EXPECT_TRUE(lab().IsRunning());
}

TEST_F(LabPopUpTest, OnlyWorldOneIntroducesTheLab) {
    Open(0, true, false, 2);
    OpenLab();
    EXPECT_EQ(ui->popups().currentOverlayPopUp, nullptr);
    EXPECT_FALSE(Shown("LabGuideArrow"));
    // Without the introduction the free research can still be started.
    EXPECT_TRUE(Find("LabEntry_0_StartButton").enabled);
}

TEST_F(LabPopUpTest, EntriesShowPricesCostsAndTheStartButtonsTheDiamondsAllow) {
    Open();
    OpenLab();
    EXPECT_FALSE(Shown("LabEntry_4"));  // chips are not made yet
    EXPECT_EQ(Find("LabEntry_0_Name").text, "Sand");
    EXPECT_EQ(Find("LabEntry_0_Price").text, "<sprite=0>10");
    EXPECT_EQ(Find("LabEntry_0_Time").text, "30m");
    EXPECT_EQ(Find("LabEntry_0_StartButton").text, "START");
    EXPECT_TRUE(Find("LabEntry_0_StartButton").enabled);
    EXPECT_EQ(Find("LabEntry_3_StartButton").text, "<sprite=1>15");
    EXPECT_FALSE(Find("LabEntry_3_StartButton").enabled);
    EXPECT_FALSE(ui->root().PressByName("LabEntry_3_StartButton"));
    SetDiamonds(15);
    EXPECT_TRUE(Find("LabEntry_3_StartButton").enabled);
    EXPECT_TRUE(Shown("LabIdleText"));
    EXPECT_FALSE(Shown("LabResearchWindow"));

    Press("LabEntry_3_StartButton");
    // 15 diamonds less the price of 15 leave none, which is why the skip button for 5 is disabled
    // below.
    EXPECT_DOUBLE_EQ(scene->game().currentMegaCash, 0);
    EXPECT_TRUE(Shown("LabResearchWindow"));
    EXPECT_TRUE(Shown("LabResearchOverlay"));
    EXPECT_EQ(Find("LabResearchProduct").text, "Wire");
    EXPECT_EQ(Find("LabResearchBefore").text, "<sprite=0>20");
    EXPECT_EQ(Find("LabResearchAfter").text, "<sprite=0>+30%");
    EXPECT_EQ(Find("LabSkipButton").text, "<sprite=1>5");
    EXPECT_FALSE(Find("LabSkipButton").enabled);
    EXPECT_EQ(Find("LabReduceText").text, "-50%");
    EXPECT_FALSE(Shown("LabCollectButton"));
    // The overlay keeps a second research from replacing the first.
    EXPECT_FALSE(ui->root().PressByName("LabEntry_0_StartButton"));

    Press("LabCloseButton");
    Run(1.0f);
    EXPECT_FALSE(ui->catalogue().lab().IsOpen());
}

TEST_F(LabPopUpTest, TheAdvertSkipsNearTheEndAndTheDiamondsFinishAtOnce) {
    Open();
    OpenLab();
    Press("LabEntry_0_StartButton");  // 30 minutes
    // 4 of the 30 minutes are left, so the advert offers a skip where a fresh research of 35
    // minutes offers -50%.
    clock->AdvanceMinutes(26);
    Run(0.6f);  // the advert availability is polled while the lab is open
    EXPECT_EQ(Find("LabResearchBar").text, BarText());
    EXPECT_EQ(Find("LabReduceText").text, "SKIP");
    ASSERT_TRUE(Find("LabReduceButton").enabled);
    Press("LabReduceButton");
    EXPECT_TRUE(lab().IsCompleted());
    EXPECT_EQ(Find("LabResearchBar").text, "completed");
    EXPECT_TRUE(Shown("LabCollectButton"));
    EXPECT_FALSE(Shown("LabSkipButton"));
    Press("LabCollectButton");
    EXPECT_EQ(sand->megaUpgradeLevel, 1);

    // The next step of the same factory, finished for diamonds.
    SetDiamonds(10);
    Press("LabEntry_0_StartButton");  // 5 diamonds
    // The bar that read "completed" counts the new research down.
    Run(0.5f);
    EXPECT_EQ(Find("LabResearchBar").text, BarText());
    EXPECT_TRUE(Find("LabSkipButton").enabled);
    Press("LabSkipButton");
    EXPECT_DOUBLE_EQ(scene->game().currentMegaCash, 0);
    EXPECT_TRUE(Shown("LabCollectButton"));
    EXPECT_EQ(Find("LabResearchBefore").text, "<sprite=0>+30%");
    EXPECT_EQ(Find("LabResearchAfter").text, "<sprite=0>+75%");
}

TEST_F(LabPopUpTest, BadgesTellOfARunningAndACompletedResearchAcrossARestart) {
    Open();
    EXPECT_TRUE(Shown("LabBadge"));  // a free research can start
    EXPECT_FALSE(Shown("ResearchTimeBadge"));
    OpenLab();
    EXPECT_FALSE(ui->root().PressByName("LabEntry_3_StartButton"));  // no diamonds
    SetDiamonds(15);
    Press("LabEntry_3_StartButton");  // 35 minutes
    Press("LabCloseButton");
    Run(1.0f);
    // The sand research is still free, but while another one runs the time badge takes the place
    // of this one.
    EXPECT_FALSE(Shown("LabBadge"));
    EXPECT_TRUE(Shown("ResearchTimeBadge"));
    clock->AdvanceSeconds(90);
    Frame();
    // 35 minutes less 90 seconds.
    EXPECT_EQ(Find("ResearchTimeText").text, "33m 30s");

    // It completes while the game is closed.
    Close();
    // More than the 33m 30s that remained.
    clock->AdvanceMinutes(40);
    // No world record is written, so the running research comes from the save made by Close.
    Open(0, false);
    EXPECT_TRUE(Shown("LabBadge"));
    EXPECT_FALSE(Shown("ResearchTimeBadge"));
    OpenLab();
    EXPECT_EQ(Find("LabResearchBar").text, "completed");
    Press("LabCollectButton");
    EXPECT_EQ(wire->megaUpgradeLevel, 1);
    EXPECT_EQ(Find("LabEntry_3_Slot_1").fill, PopUpLayout::kGreen);
    EXPECT_NE(Find("LabEntry_3_Slot_2").fill, PopUpLayout::kGreen);
    // The base price of 20 raised by 30%.
    EXPECT_EQ(Find("LabEntry_3_Price").text, "<sprite=0>26");
    Press("LabCloseButton");
    Run(1.0f);
    EXPECT_TRUE(Shown("LabBadge"));  // the free sand research is still on offer
}

TEST_F(LabPopUpTest, AMaxedEntryOffersNoResearch) {
    // Level 4 fills all four slots, and the price of 30 is three times the base of 10.
    Open(4);
    OpenLab();
    EXPECT_FALSE(Shown("LabEntry_0_StartButton"));
    EXPECT_TRUE(Shown("LabEntry_0_MaxText"));
    EXPECT_EQ(Find("LabEntry_0_Price").text, "<sprite=0>30");
    for (int k = 1; k <= 4; ++k)
        EXPECT_EQ(Find("LabEntry_0_Slot_" + std::to_string(k)).fill, PopUpLayout::kGreen);
}

}  // namespace
}  // namespace ferro::ui
