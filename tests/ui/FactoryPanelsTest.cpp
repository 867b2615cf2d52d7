/*
 * Drives the factory plates and the two upgrade panels through the whole interface, built over a
 * loaded scene with one running mine and one locked mill. The tests set fields on the factories or
 * the game manager, run frames, and read texts, visibility and fill values from the node tree;
 * input goes in as presses by node name or taps by position. Plates catch up with the world when
 * the interface runs a frame, while an open panel also follows money updates at once. A frame of
 * zero seconds refreshes the nodes without moving time on.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "core/GameManager.h"
#include "factories/FactoryAreaManager.h"
#include "factories/FactoryTestWorld.h"
#include "factories/PendingPopups.h"
#include "factories/TutorialGates.h"
#include "platform/VisualPool.h"
#include "ui/FactoryPanels.h"
#include "ui/FactoryPlate.h"
#include "ui/FactoryPopUp.h"
#include "ui/PopUpManager.h"
#include "ui/PopUpOverlayBase.h"
#include "ui/WorldUi.h"

namespace ferro::ui {

using scene::WorldScene;
namespace {

using factories::FactoryController;
using factories::testing::FlatLibrary;
using factories::testing::TestWorld;
using factories::testing::WorldFixture;
using scene::WorldScene;

// Three segments of 20 levels: rank 0 reaches level 60. Per segment a box sells for 10, 20, 30,
// takes 1000, 800, 500 steps and a level costs 10, 20, 30.
economy::ValueLibrary Segments() {
    // A row holds price, steps, cost per level and number of levels. The segments begin at levels
    // 1, 21 and 41, so a mine at level 21 sells for 20. In the texts 1000 steps read as 10:00, 800
    // as 08:00 and 500 as 05:00.
    return FlatLibrary({{10, 1000, 10, 20}, {20, 800, 20, 20}, {30, 500, 30, 20}});
}

// A running mine (factoryID 0) and a locked mill (factoryID 1, the next to unlock) before the
// harbour, with the whole interface built on top.
class FactoryPanelsTest : public ::testing::Test, public WorldFixture {
  protected:
    WorldScene* scene = nullptr;
    FactoryController* mine = nullptr;
    FactoryController* mill = nullptr;
    std::unique_ptr<WorldUi> ui;

    void SetUp() override {
        TestWorld world;
        mine = &world.Add("Mine", 0, 0, 1, {}, true);
        mill = &world.Add("Mill", 1, 1, 2, {1});
        world.AddHarbour(9);
        // The save is written before the scene loads, so that the mine starts unlocked and the
        // mill locked.
        SaveWorld(1,
                  {Entry(0, factories::FACTORYSTATE::UNLOCKED), Entry(1, factories::FACTORYSTATE::LOCKED)});
        scene = &Load(world, Segments());
        // Built last, because it works on the loaded scene; TearDown goes the other way round.
        ui = std::make_unique<WorldUi>(*scene);
        // One frame fills the nodes, so a test can read them from its first line.
        ui->Frame(0);
    }

    void TearDown() override {
        // The interface was built on a reference to the scene, so it has to go before the scene is
        // torn down and released.
        ui.reset();
        scene->Teardown();
        app.ClearActiveScene();
    }

    core::GameManager& game() { return scene->game(); }
    // Gives null when no node has the name, as for the harbour's plate. The tests that dereference
    // the result directly count on the node being there.
    Node* Find(const std::string& pName) { return ui->root().FindOrNull(pName); }
    FactoryPopUp& sell() { return *ui->panels().sellPanel(); }
    FactoryPopUp& production() { return *ui->panels().productionPanel(); }
    FactoryPopUp& Panel(bool pProduction) { return pProduction ? production() : sell(); }

    void SetCash(double pCash) {
        // The field is written directly, so the money update is raised by hand. Highlights, offers
        // and open panels react to that call, and the frame then brings the plates up to date.
        game().currentCash = pCash;
        game().CallOnMoneyUpdate();
        ui->Frame(0);
    }

    void Run(float pSeconds, int pFrames) {
        for (int i = 0; i < pFrames; ++i) {
            // The world moves first, so the interface shows the state of the same frame and not of
            // the one before.
            scene->Frame(pSeconds);
            ui->Frame(pSeconds);
        }
    }

    // Lets the popup animations finish without moving the world on.
    void Settle() {
        // One second is enough for a pop-up to slide all the way in; tests expect its offset to be
        // 0 right after this. The scene's own frame is not run, so production does not advance.
        scene->scheduler().Update(1);
        ui->Frame(0);
    }

    // Opens a panel the way the player does, with the mine at the given level.
    FactoryPopUp& OpenMinePanel(bool pProduction, int pLevel, bool pMulti, double pCash) {
        (pProduction ? mine->productionLevel : mine->sellCostLevel) = pLevel;
        // The level, the choice of one or many levels and the cash are all in place before the
        // press, so the panel's first texts are already built from them.
        game().sellMax = pMulti;
        SetCash(pCash);
        // This has to be an EXPECT: a failing ASSERT returns without a value, which does not
        // compile in a method that returns a reference.
        EXPECT_TRUE(
            ui->root().PressByName(pProduction ? "Factory_0_ProductionButton" : "Factory_0_SellButton"));
        Settle();
        return Panel(pProduction);
    }

    std::string Text(FactoryPopUp& pPanel, const char* pNode) {
        // For a missing node the text becomes a placeholder with its name, so the comparison fails
        // readably instead of dereferencing null.
        Node* node = pPanel.Find(pNode);
        return node != nullptr ? node->text : "<missing " + std::string(pNode) + ">";
    }
    bool Shown(FactoryPopUp& pPanel, const char* pNode) {
        // A missing node counts as not shown, and so does a node that is visible itself but sits
        // under a hidden parent.
        Node* node = pPanel.Find(pNode);
        return node != nullptr && node->IsEffectivelyVisible();
    }
};

TEST_F(FactoryPanelsTest, PlatesShowTheUnlockedAndTheLockedFactory) {
    EXPECT_EQ(Find("Factory_0_NamePlate")->text, "Mine #1");
    EXPECT_TRUE(Find("Factory_0_NamePlate")->IsEffectivelyVisible());
    EXPECT_EQ(Find("Factory_0_ProductionButton")->text, "10:00");
    // The written-out time replaces the clock, which would be drawn across it.
    EXPECT_EQ(Find("Factory_0_ProductionButton")->icon, ui::ICON::NONE);
    EXPECT_EQ(Find("Factory_0_SellButton")->text, "<sprite=0>10");
    EXPECT_FALSE(Find("Factory_0_LockedView")->IsEffectivelyVisible());

    // Pins the cost from which the price text below is made, so a change in the world's numbers
    // stops the test here.
    ASSERT_DOUBLE_EQ(mill->unlockCost, 100);
    EXPECT_FALSE(Find("Factory_1_NamePlate")->IsEffectivelyVisible());
    EXPECT_FALSE(Find("Factory_1_SellButton")->IsEffectivelyVisible());
    EXPECT_FALSE(Find("Factory_1_ProductionButton")->IsEffectivelyVisible());
    EXPECT_TRUE(Find("Factory_1_LockedView")->IsEffectivelyVisible());
    EXPECT_EQ(Find("Factory_1_LockedNumber")->text, "#2");
    EXPECT_EQ(Find("Factory_1_UnlockCost")->text, "<sprite=0>$100");
    EXPECT_TRUE(Find("Factory_1_NextLook")->IsEffectivelyVisible());

    EXPECT_EQ(Find("Factory_9"), nullptr);  // the harbour has its own buttons
    // Plates stand on their factory's map point and follow the camera.
    EXPECT_TRUE(Find("Factory_0")->worldAnchored);
    // A copy of the centre, since the next frame moves the plate's rectangle.
    const platform::Vec2 before = Find("Factory_0")->rect.Center();
    ui->camera().position.x += 1;
    ui->Frame(0);
    EXPECT_NE(Find("Factory_0")->rect.Center().x, before.x);
}

TEST_F(FactoryPanelsTest, ButtonsFollowTheFactorysLevelsHighlightsAndProduction) {
    mine->sellCostLevel = 21;
    mine->productionLevel = 21;
    // The levels were written directly, so the button texts have to be rebuilt by hand before a
    // frame can show them.
    mine->RefreshButtonTexts();
    SetCash(0);
    EXPECT_EQ(Find("Factory_0_SellButton")->text, "<sprite=0>20");
    EXPECT_EQ(Find("Factory_0_ProductionButton")->text, "08:00");
    EXPECT_FALSE(Find("Factory_0_SellHighlight")->IsEffectivelyVisible());
    EXPECT_FALSE(Find("Factory_0_ProductionHighlight")->IsEffectivelyVisible());

    // At level 21 the next level costs 20 on either track: 0 cash covers neither and 1000 covers
    // both.
    SetCash(1000);
    EXPECT_TRUE(Find("Factory_0_SellHighlight")->IsEffectivelyVisible());
    EXPECT_TRUE(Find("Factory_0_ProductionHighlight")->IsEffectivelyVisible());

    // 25 frames of 0.1 seconds let production run for 2.5 seconds. The check for a fill above 0
    // keeps the comparison before it from passing on two empty bars.
    Run(0.1f, 25);
    EXPECT_FLOAT_EQ(Find("Factory_0_ProductionButton")->barFill, mine->view.timerBarProgress);
    EXPECT_GT(Find("Factory_0_ProductionButton")->barFill, 0.0f);
}

// A plate that has shown the same thing for some frames still follows each single thing it is
// made from on the very next frame, whichever it is.
TEST_F(FactoryPanelsTest, ASteadyPlateFollowsEachChangeOnTheNextFrame) {
    // The cases run in order on one world and nothing is reset between them, so order matters. The
    // offer has to be shown before the celebration can hide it, and locking the mine comes last
    // because it hides the buttons that the cases before it read.
    struct Case {
        const char* name;
        std::function<void()> change;
        std::function<bool()> shows;
    };
    // The conditions in the table capture these two helpers by reference, so both must live as
    // long as the table.
    auto shown = [this](const char* pNode) { return Find(pNode)->IsEffectivelyVisible(); };
    auto text = [this](const char* pNode) { return Find(pNode)->text; };
    const Case cases[] = {
        {"unlock cost", [&] { mill->unlockCost = 250; },
         [&] { return text("Factory_1_UnlockCost") == "<sprite=0>$250"; }},
        {"diamond cost", [&] { mill->unlockCostCoins = 7; },
         [&] {
             return text("Factory_1_UnlockCoinsOffer") == "<sprite=1>7" &&
                    shown("Factory_1_UnlockCoinsOffer");
         }},
        {"offer", [&] { mill->view.offerVisible = true; }, [&] { return shown("Factory_1_UnlockOffer"); }},
        {"paid, celebrating", [&] { mill->unlockInProgress = true; },
         [&] { return !shown("Factory_1_UnlockOffer") && !shown("Factory_1_UnlockCoinsOffer"); }},
        {"no longer the next", [&] { mill->view.isNextFactory = false; },
         [&] { return !shown("Factory_1_NextLook"); }},
        {"production highlight", [&] { mine->view.productionHighlight = true; },
         [&] { return shown("Factory_0_ProductionHighlight"); }},
        {"sell highlight", [&] { mine->view.sellCostHighlight = true; },
         [&] { return shown("Factory_0_SellHighlight"); }},
        {"button texts",
         [&] {
             mine->sellCostLevel = 21;
             mine->RefreshButtonTexts();
         },
         [&] { return text("Factory_0_SellButton") == "<sprite=0>20"; }},
        {"bar", [&] { mine->view.timerBarProgress = 0.5f; },
         [&] { return Find("Factory_0_ProductionButton")->barFill == 0.5f; }},
        {"locked again", [&] { mine->SetUnlockState(factories::FACTORYSTATE::LOCKED); },
         [&] { return !shown("Factory_0_SellButton") && shown("Factory_0_LockedView"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Two idle frames bring the plate to rest. The assertion after them proves that the
        // condition does not hold yet, so a later success can come only from the change.
        ui->Frame(0);
        ui->Frame(0);
        ASSERT_FALSE(c.shows());
        c.change();
        ui->Frame(0);
        EXPECT_TRUE(c.shows());
    }
}

TEST_F(FactoryPanelsTest, UnlockOfferAppearsWithTheCashAndNotifiesOncePerAppearance) {
    // The HUD takes the posted notices on its frame, so they are counted as they are posted.
    factories::PendingPopups& pending = scene->popups();
    int posted = 0;
    // Works like SetCash, but counts between the money update and the frame. The frame drains the
    // list, so the size before the update marks where the new notices begin.
    auto money = [&](double pCash) {
        const std::size_t before = pending.notifications.size();
        game().currentCash = pCash;
        game().CallOnMoneyUpdate();
        for (std::size_t i = before; i < pending.notifications.size(); ++i)
            posted += pending.notifications[i] == "New Factory\navailable";
        ui->Frame(0);
    };
    Node* offer = Find("Factory_1_UnlockOffer");
    // One short of the mill's cost of 100; the next step shows that exactly 100 is enough.
    money(99);
    EXPECT_FALSE(offer->IsEffectivelyVisible());
    EXPECT_EQ(posted, 0);

    money(100);
    EXPECT_TRUE(offer->IsEffectivelyVisible());
    EXPECT_FLOAT_EQ(offer->rect.width, 175);
    EXPECT_FLOAT_EQ(offer->rect.height, 100);
    // Two more updates while the offer is already up must add no notice.
    money(150);
    money(150);
    EXPECT_EQ(posted, 1);

    // Falling below the cost hides the offer and readies the notice again, so the rise to 500
    // counts as a new appearance and posted goes from 1 to 2.
    money(20);
    EXPECT_FALSE(offer->IsEffectivelyVisible());
    money(500);
    EXPECT_TRUE(offer->IsEffectivelyVisible());
    EXPECT_EQ(posted, 2);
}

TEST_F(FactoryPanelsTest, UnlockOfferPaysOnceAndTheFactoryOpensWhenItsOverlayEnds) {
    SetCash(250);
    ASSERT_TRUE(ui->root().PressByName("Factory_1_UnlockOffer"));
    EXPECT_DOUBLE_EQ(game().currentCash, 150);
    // Still enough cash for a second unlock while the celebration runs: nothing more is paid.
    ui->root().PressByName("Factory_1_UnlockOffer");
    EXPECT_DOUBLE_EQ(game().currentCash, 150);

    // The mill opens when its overlay ends, not when it is paid for. Ending the overlay by name
    // saves running the celebration, which the diamond test lets play out.
    scene->popups().Finish("UnlockedFactoryOverlayPopUp");
    ui->Frame(0);
    EXPECT_EQ(mill->state, factories::FACTORYSTATE::UNLOCKED);
    EXPECT_FALSE(Find("Factory_1_LockedView")->IsEffectivelyVisible());
    EXPECT_TRUE(Find("Factory_1_SellButton")->IsEffectivelyVisible());
    EXPECT_EQ(Find("Factory_1_NamePlate")->text, "Mill #2");
}

// The next factory offers its diamond unlock beside the cash one. A tap at each button's centre
// reaches it; the question names the price, and its confirm pays once.
TEST_F(FactoryPanelsTest, DiamondOfferAsksThenUnlocksOnce) {
    // Goes through hit testing at the node's centre, so unlike a press by name it misses a button
    // that another node covers. A missing or hidden node gives false.
    auto tap = [&](const char* pName) {
        Node* node = Find(pName);
        if (node == nullptr || !node->IsEffectivelyVisible()) return false;
        return ui->root().Tap(node->rect.Center());
    };
    Node* coins = Find("Factory_1_UnlockCoinsOffer");
    ASSERT_NE(coins, nullptr);
    EXPECT_TRUE(coins->IsEffectivelyVisible());
    EXPECT_EQ(coins->text, "<sprite=1>200");
    EXPECT_FALSE(Find("Factory_0_UnlockCoinsOffer")->IsEffectivelyVisible());
    SetCash(100);
    // With the cash offer showing too, each button is hit at its own centre.
    for (const char* name : {"Factory_1_UnlockCoinsOffer", "Factory_1_UnlockOffer"}) {
        Node* node = Find(name);
        ASSERT_TRUE(node->IsEffectivelyVisible()) << name;
        EXPECT_EQ(ui->root().HitTest(node->rect.Center()), node) << name;
    }
    SetCash(0);

    // Too few diamonds: the HUD's dialog, no question.
    game().currentMegaCash = 199;
    // 199 is one diamond short of the price of 200.
    ASSERT_TRUE(tap("Factory_1_UnlockCoinsOffer"));
    EXPECT_EQ(scene->popups().notEnoughDiamondsShown, 1);
    EXPECT_FALSE(scene->popups().HasOverlay("ConfirmOverlayPopUp"));
    // The interface turns the request into an overlay on its frame. That overlay is then removed
    // and another frame run, so the confirm question below starts with nothing open.
    ui->Frame(0);
    ui->popups().RemovePopUpsOverlay();
    ui->Frame(0);

    game().currentMegaCash = 1000;
    ASSERT_TRUE(tap("Factory_1_UnlockCoinsOffer"));
    // The requested question becomes an overlay on this frame, and Settle finishes its opening
    // before the confirm button is tapped at its centre.
    ui->Frame(0);
    Settle();
    PopUpOverlayBase* confirm = ui->popups().currentOverlayPopUp;
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(confirm->name, "ConfirmOverlayPopUp");
    EXPECT_EQ(Find("Description")->text, "Do you want to spend <sprite=1>200?");
    EXPECT_EQ(Find("Headline")->text, "Unlock Factory");
    EXPECT_EQ(Find("ConfirmButton")->text, "Confirm");
    // Asking costs nothing. The 200 diamonds leave at the confirm, taking 1000 to 800.
    EXPECT_DOUBLE_EQ(game().currentMegaCash, 1000);

    ASSERT_TRUE(tap("ConfirmButton"));
    EXPECT_DOUBLE_EQ(game().currentMegaCash, 800);
    ui->Frame(0);
    // Paid: neither offer shows while the celebration runs, and a tap where they were pays nothing.
    EXPECT_FALSE(coins->IsEffectivelyVisible());
    EXPECT_FALSE(Find("Factory_1_UnlockOffer")->IsEffectivelyVisible());
    // Called directly, because the button is hidden by now. The 800 diamonds left would cover
    // another 200, so it is the unlock in progress, not the price, that keeps a second question
    // away.
    mill->UnlockFactoryCoins();
    EXPECT_FALSE(scene->popups().HasOverlay("ConfirmOverlayPopUp"));
    ASSERT_NE(ui->popups().currentOverlayPopUp, nullptr);
    EXPECT_EQ(ui->popups().currentOverlayPopUp->name, "UnlockedFactoryOverlayPopUp");

    // Four frames of 0.5 seconds let the celebration run out on its own. The diamonds are checked
    // again afterwards, since opening the factory must not charge a second time.
    Run(0.5f, 4);
    EXPECT_EQ(mill->state, factories::FACTORYSTATE::UNLOCKED);
    EXPECT_DOUBLE_EQ(game().currentMegaCash, 800);
    EXPECT_FALSE(Find("Factory_1_LockedView")->IsEffectivelyVisible());
}

TEST_F(FactoryPanelsTest, ButtonsOpenTheirPanelOnlyThroughAnOpenGate) {
    struct Case {
        const char* button;
        const char* gate;
        const char* popUp;
    };
    const Case cases[] = {
        {"Factory_0_SellButton", "SELLBUTTON", "FactoryPopUp"},
        {"Factory_0_ProductionButton", "PRODUCTIONBUTTON", "FactoryProductionPopUp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        PopUpManager& popups = ui->popups();
        // A closed gate does not disable the button: the press is still reported as handled and
        // just opens nothing.
        scene->gates().Close(c.gate);
        EXPECT_TRUE(ui->root().PressByName(c.button));
        EXPECT_EQ(popups.currentPopUp, nullptr);
        EXPECT_FALSE(popups.GetPopUp(c.popUp)->IsOpen());

        scene->gates().Open(c.gate);
        EXPECT_TRUE(ui->root().PressByName(c.button));
        ASSERT_NE(popups.currentPopUp, nullptr);
        EXPECT_EQ(popups.currentPopUp->name, c.popUp);
        EXPECT_TRUE(popups.popUpBackground->visible);
        // It slides in from below the screen.
        EXPECT_GT(popups.currentPopUp->animationRect->offset.y, 0.0f);
        Settle();
        EXPECT_FLOAT_EQ(popups.currentPopUp->animationRect->offset.y, 0.0f);
        // One sell panel and one production panel serve the factories, so opening must point the
        // panel at the factory whose button was pressed. The cast holds because both names in the
        // table belong to a FactoryPopUp.
        EXPECT_EQ(static_cast<FactoryPopUp*>(popups.currentPopUp)->factoryController, mine);
        // The next pass expects no current pop-up while its gate is closed, so this one has to be
        // gone.
        popups.RemovePopUps();
        Settle();
    }
}

TEST_F(FactoryPanelsTest, PanelTextsInTheNormalUnaffordableAndMaximumStates) {
    // fill is the part of the segment already behind the current level, ((level - 1) % 20) / 20,
    // and preview adds the levels on offer. At level 15 with 35 cash three levels at 10 fit, so
    // the cost is 30, fill is 14 / 20 = 0.7 and preview is 17 / 20 = 0.85.
    struct Case {
        const char* what;
        bool production;
        int level;
        bool multi;
        double cash;
        const char* levelText;
        const char* valueText;
        const char* upgrade;  // also the disabled button's
        const char* cost;
        bool enabled;
        bool bonus;
        float fill;
        float preview;
    };
    // The multi offer is ten levels, cut down by the cash and by the last level, 60. With 5 cash
    // at level 21 it still names one level at 20, on the disabled button. The gain is that of the
    // level reached: 11 + 10 = 21 adds $10, while 1 + 10 = 11 adds $0. The diamond bonus shows
    // when the offer completes a segment, from 11 to 21 or from 59 to 60.
    const Case cases[] = {
        {"sell, one level", false, 1, false, 1000, "LEVEL 1", "<sprite=0>$10\n<size=60%><color=#38A7BD>+$0",
         "UPGRADE +1", "<sprite=0>10", true, false, 0, 0.05f},
        {"sell, ten of twenty", false, 1, true, 1000, "LEVEL 1",
         "<sprite=0>$10\n<size=60%><color=#38A7BD>+$0", "UPGRADE +10", "<sprite=0>100", true, false, 0, 0.5f},
        {"sell, into the next segment", false, 11, true, 1000, "LEVEL 11",
         "<sprite=0>$10\n<size=60%><color=#38A7BD>+$10", "UPGRADE +10", "<sprite=0>100", true, true, 0.5f, 1},
        {"sell, what the cash covers", false, 15, true, 35, "LEVEL 15",
         "<sprite=0>$10\n<size=60%><color=#38A7BD>+$0", "UPGRADE +3", "<sprite=0>30", true, false, 0.7f,
         0.85f},
        {"sell, unaffordable", false, 21, true, 5, "LEVEL 21", "<sprite=0>$20\n<size=60%><color=#38A7BD>+$0",
         "UPGRADE +1", "<sprite=0>20", false, false, 0, 0.05f},
        {"sell, last level left", false, 59, true, 1000, "LEVEL 59",
         "<sprite=0>$30\n<size=60%><color=#38A7BD>+$0", "UPGRADE +1", "<sprite=0>30", true, true, 0.9f,
         0.95f},
        {"production, into the next segment", true, 11, true, 1000, "LEVEL 11",
         "10:00\n<size=60%><color=#38A7BD>-02:00", "UPGRADE +10", "<sprite=0>100", true, true, 0.5f, 1},
        {"production, one level", true, 41, false, 1000, "LEVEL 41", "05:00\n<size=60%><color=#38A7BD>-00:00",
         "UPGRADE +1", "<sprite=0>30", true, false, 0, 0.05f},
        {"production, unaffordable", true, 1, false, 0, "LEVEL 1", "10:00\n<size=60%><color=#38A7BD>-00:00",
         "UPGRADE +1", "<sprite=0>10", false, false, 0, 0.05f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FactoryPopUp& panel = OpenMinePanel(c.production, c.level, c.multi, c.cash);
        EXPECT_EQ(Text(panel, "Headline"), "Mine");
        EXPECT_EQ(Text(panel, "LevelText"), c.levelText);
        EXPECT_EQ(Text(panel, "ValueText"), c.valueText);
        EXPECT_EQ(Shown(panel, "BuyButton"), c.enabled);
        EXPECT_EQ(Shown(panel, "BuyButtonDisabled"), !c.enabled);
        // The enabled and the disabled button get the same texts, whichever of them is showing.
        EXPECT_EQ(Text(panel, "UpgradeText"), c.upgrade);
        EXPECT_EQ(Text(panel, "CostText"), c.cost);
        EXPECT_EQ(Text(panel, "DisabledUpgradeText"), c.upgrade);
        EXPECT_EQ(Text(panel, "DisabledCostText"), c.cost);
        EXPECT_EQ(Shown(panel, "BonusText"), c.bonus);
        // The bonus text is filled in even while it is hidden, so visibility alone tells whether
        // the bonus is on offer.
        EXPECT_EQ(Text(panel, "BonusText"), "+20<sprite=1>");
        EXPECT_FLOAT_EQ(panel.Find("ProgressBar")->barFill, c.fill);
        EXPECT_FLOAT_EQ(panel.Find("ProgressBar")->barPreviewFill, c.preview);
        EXPECT_FALSE(Shown(panel, "ResearchLine"));
        ui->popups().RemovePopUps();
        Settle();
    }

    struct MaxCase {
        bool production;
        const char* valueText;
    };
    for (const MaxCase& c : {MaxCase{false, "<sprite=0>30"}, MaxCase{true, "05:00"}}) {
        SCOPED_TRACE(c.production ? "production at the maximum" : "sell at the maximum");
        // With this much cash it can only be the level that takes the buttons away. No next level
        // means no gain, so the value stands without its second line, and the bar is full although
        // no further segment begins.
        FactoryPopUp& panel = OpenMinePanel(c.production, 60, true, 1e9);
        EXPECT_EQ(Text(panel, "LevelText"), "MAX LEVEL 60");
        EXPECT_EQ(Text(panel, "ValueText"), c.valueText);
        EXPECT_FALSE(Shown(panel, "BuyButton"));
        EXPECT_FALSE(Shown(panel, "BuyButtonDisabled"));
        EXPECT_FALSE(Shown(panel, "BonusText"));
        EXPECT_FLOAT_EQ(panel.Find("ProgressBar")->barFill, 1);
        ui->popups().RemovePopUps();
        Settle();
    }
    // Back below the maximum with the numbers of the last panel before it: the value text that
    // the maximum replaced is written again.
    FactoryPopUp& panel = OpenMinePanel(true, 1, false, 0);
    EXPECT_EQ(Text(panel, "ValueText"), "10:00\n<size=60%><color=#38A7BD>-00:00");
}

TEST_F(FactoryPanelsTest, ResearchLineShowsTheResearchLevelAndItsBonus) {
    struct Case {
        int level;
        const char* text;
        const char* bonus;
    };
    // The bonus does not grow by a fixed step: 30, then 75, and 200 two levels later. Each value
    // therefore needs its own row.
    const Case cases[] = {
        {1, "RESEARCH #1", "+30%"}, {2, "RESEARCH #2", "+75%"}, {4, "RESEARCH #4", "+200%"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        mine->megaUpgradeLevel = c.level;
        FactoryPopUp& panel = OpenMinePanel(false, 1, false, 0);
        EXPECT_TRUE(Shown(panel, "ResearchLine"));
        EXPECT_EQ(Text(panel, "ResearchText"), c.text);
        EXPECT_EQ(Text(panel, "ResearchBonusText"), c.bonus);
        ui->popups().RemovePopUps();
        Settle();
        // Research raises sell prices only; the production panel has no research line.
        EXPECT_FALSE(Shown(OpenMinePanel(true, 1, false, 0), "ResearchLine"));
        ui->popups().RemovePopUps();
        Settle();
    }
}

TEST_F(FactoryPanelsTest, OneMultiLevelChoiceServesBothPanelsAndIsSaved) {
    FactoryPopUp& sellPanel = OpenMinePanel(false, 1, false, 1000);
    EXPECT_EQ(sellPanel.multiButtonType, MULTIBUTTONTYPE::FIRST);
    EXPECT_TRUE(Shown(sellPanel, "SingleSelected"));
    EXPECT_FALSE(Shown(sellPanel, "MultiSelected"));

    // The full path is needed because both panels hold nodes with the same names, and a bare name
    // would not say which panel is meant.
    ASSERT_TRUE(ui->root().PressByName("PopUps/FactoryPopUp/Animation/Panel/MultiButton"));
    EXPECT_TRUE(game().sellMax);
    EXPECT_EQ(sellPanel.multiButtonType, MULTIBUTTONTYPE::THIRD);
    EXPECT_TRUE(Shown(sellPanel, "MultiSelected"));
    EXPECT_EQ(Text(sellPanel, "UpgradeText"), "UPGRADE +10");
    // The press itself saves the choice, and the value is stored as the string True, not as a JSON
    // boolean.
    EXPECT_NE(app.store().GetString("Settings").find("\"sellMax\":\"True\""), std::string::npos);
    ui->popups().RemovePopUps();
    Settle();

    // Pressed directly, because OpenMinePanel would overwrite sellMax with its own argument and
    // hide whether the choice carried over from the sell panel.
    ASSERT_TRUE(ui->root().PressByName("Factory_0_ProductionButton"));
    Settle();
    FactoryPopUp& productionPanel = production();
    EXPECT_EQ(productionPanel.multiButtonType, MULTIBUTTONTYPE::THIRD);
    EXPECT_TRUE(Shown(productionPanel, "MultiSelected"));
    EXPECT_EQ(Text(productionPanel, "UpgradeText"), "UPGRADE +10");

    ASSERT_TRUE(ui->root().PressByName("PopUps/FactoryProductionPopUp/Animation/Panel/SingleButton"));
    EXPECT_FALSE(game().sellMax);
    EXPECT_EQ(Text(productionPanel, "UpgradeText"), "UPGRADE +1");
    EXPECT_NE(app.store().GetString("Settings").find("\"sellMax\":\"False\""), std::string::npos);
    ui->popups().RemovePopUps();
    Settle();
    // The way back: the single choice made in the production panel must reach the sell panel. The
    // type is already right when the panel opens, so no Settle is needed.
    ASSERT_TRUE(ui->root().PressByName("Factory_0_SellButton"));
    EXPECT_EQ(sellPanel.multiButtonType, MULTIBUTTONTYPE::FIRST);
}

TEST_F(FactoryPanelsTest, BuyingThroughTheButtonPaysLevelsUpAndRefreshes) {
    // Relies on the fixture's app holding a RecordingVisualPool; a static_cast does not check it.
    auto& visuals = static_cast<platform::RecordingVisualPool&>(app.visuals());
    FactoryPopUp& panel = OpenMinePanel(false, 11, true, 1000);
    // Starting from 0, the diamonds read after the purchase are exactly the bonus.
    game().currentMegaCash = 0;
    const platform::Vec2 anchor = panel.Find("BuyButton")->rect.Center();
    // Clears what was spawned up to now, so that front() below is the first effect of the
    // purchase.
    visuals.spawned.clear();

    ASSERT_TRUE(ui->root().PressByName("PopUps/FactoryPopUp/Animation/Panel/BuyButton"));
    // Ten levels at 10 take 1000 down to 900, and completing the segment at level 21 pays 20
    // diamonds.
    EXPECT_EQ(mine->sellCostLevel, 21);
    EXPECT_DOUBLE_EQ(game().currentCash, 900);
    EXPECT_DOUBLE_EQ(game().currentMegaCash, 20);
    EXPECT_EQ(Text(panel, "LevelText"), "LEVEL 21");
    EXPECT_EQ(Text(panel, "ValueText"), "<sprite=0>$20\n<size=60%><color=#38A7BD>+$0");
    // The next ten levels lie in the second segment, at 20 each.
    EXPECT_EQ(Text(panel, "CostText"), "<sprite=0>200");
    ASSERT_FALSE(visuals.spawned.empty());
    EXPECT_EQ(visuals.spawned.front().name, "SpendMoneyParticles");
    EXPECT_FLOAT_EQ(visuals.spawned.front().point.x, anchor.x);
    EXPECT_FLOAT_EQ(visuals.spawned.front().point.y, anchor.y);
    // The panel refreshed itself during the purchase, but the plate on the map needs a frame.
    ui->Frame(0);
    EXPECT_EQ(Find("Factory_0_SellButton")->text, "<sprite=0>20");

    // Spending elsewhere refreshes the open panel: the offer shrinks to what the cash covers.
    game().SpendCash(840);
    // 900 - 840 leaves 60, which is three levels at 20. No frame runs in between, so the panel
    // must have refreshed from the spending itself.
    EXPECT_EQ(Text(panel, "UpgradeText"), "UPGRADE +3");
    EXPECT_EQ(Text(panel, "CostText"), "<sprite=0>60");
    // The 10 left is less than the 20 for a level. The button hides, and pressing a hidden node by
    // name returns false and buys nothing.
    game().SpendCash(50);
    EXPECT_FALSE(Shown(panel, "BuyButton"));
    EXPECT_FALSE(ui->root().PressByName("PopUps/FactoryPopUp/Animation/Panel/BuyButton"));
    EXPECT_EQ(mine->sellCostLevel, 21);
    EXPECT_DOUBLE_EQ(game().currentCash, 10);

    // The production panel buys its own track.
    ui->popups().RemovePopUps();
    Settle();
    // The cash exactly matches the cost of one level, so the purchase goes through and leaves 0.
    // For production the helper sets just productionLevel, so the sell level of 21 from above
    // shows that the two tracks stay apart.
    FactoryPopUp& productionPanel = OpenMinePanel(true, 1, false, 10);
    ASSERT_TRUE(ui->root().PressByName("PopUps/FactoryProductionPopUp/Animation/Panel/BuyButton"));
    EXPECT_EQ(mine->productionLevel, 2);
    EXPECT_EQ(mine->sellCostLevel, 21);
    EXPECT_DOUBLE_EQ(game().currentCash, 0);
    EXPECT_EQ(Text(productionPanel, "LevelText"), "LEVEL 2");
    EXPECT_FALSE(Shown(productionPanel, "BuyButton"));
}

}  // namespace
}  // namespace ferro::ui
