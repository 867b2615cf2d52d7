/*
 * Drives the game's popups from end to end, from a rule or a button press to the panel on screen
 * and back to the game's state. The fixture loads a small world, then puts a PopUpManager and a
 * PopUpCatalogue around it; the scene's popup requests reach the screen when the catalogue runs
 * its frame, and closings travel back the same way. Presses go through the node tree, which needs
 * a layout before they can land. Tests that loop over cases take everything down in a fixed order
 * after each round, because Start builds a new world each time.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/GameManager.h"
#include "core/GlobalDataManager.h"
#include "core/Singleton.h"
#include "factories/FactoryTestWorld.h"
#include "factories/IdleEarnings.h"
#include "factories/PendingPopups.h"
#include "factories/TutorialGates.h"
#include "harbour/CashPirate.h"
#include "harbour/HarbourController.h"
#include "harbour/StockPopUpModel.h"
#include "logistics/Container.h"
#include "logistics/GamePool.h"
#include "persistence/MyTimer.h"
#include "persistence/Records.h"
#include "persistence/SaveGameManager.h"
#include "platform/Audio.h"
#include "services/AdsManager.h"
#include "ui/Camera.h"
#include "ui/PopUpCatalogue.h"
#include "ui/PopUpIdle.h"
#include "ui/PopUpManager.h"
#include "ui/PopUpOverlayConfirm.h"
#include "ui/PopUpOverlayPirate.h"
#include "ui/PopUpOverlayTutorialGuy.h"
#include "ui/PopUpOverlayUnlockFactory.h"
#include "ui/PopUpSettings.h"
#include "ui/PopUpShop.h"
#include "ui/PopUpStock.h"
#include "ui/RecordingAddressOpener.h"
#include "ui/WorldUi.h"

namespace ferro::ui {
namespace {

using factories::FACTORYSTATE;
using factories::testing::FlatLibrary;
using factories::testing::TestWorld;
using factories::testing::WorldFixture;

// A world of two resource sites (ore is mined, stone is locked), a locked brickworks that takes
// ore twice and stone once, and the harbour; with the interface's popup layer around it.
class CatalogueTest : public ::testing::Test, public WorldFixture {
  protected:
    factories::FactoryController* mine = nullptr;
    factories::FactoryController* quarry = nullptr;
    factories::FactoryController* mill = nullptr;
    harbour::HarbourController* harbour = nullptr;
    scene::WorldScene* scene = nullptr;

    Node root{"Canvas"};
    std::unique_ptr<PopUpManager> manager;
    Camera camera;
    std::unique_ptr<PopUpCatalogue> catalogue;

    // The catalogue goes first because it was built with references to the manager and the scene.
    // OnStockUpdate is static and would outlive the fixture, so its handlers are cleared before
    // the next test.
    ~CatalogueTest() override {
        catalogue.reset();
        manager.reset();
        harbour::HarbourStock::OnStockUpdate.Clear();
    }

    // `pMinutesAway` < 0: the player never left.
    void Start(double pMinutesAway = -1) {
        // The idle timer is set at the present moment and the clock then moved on, so the world
        // loaded below finds a timer that old. With 500 the player has been away for 8h 20m.
        if (pMinutesAway >= 0) {
            persistence::MyTimer timer("IdleTimer_W1");
            timer.SetTimer(0, false);
            clock->AdvanceMinutes(pMinutesAway);
        }
        TestWorld world;
        mine = &world.Add("Mine", 1, 0, 1, {}, true);
        quarry = &world.Add("Quarry", 2, 0, 2, {}, true);
        mill = &world.Add("Brickworks", 3, 1, 3, {1, 1, 2});
        mill->unlockResources = {quarry};
        harbour = &world.AddHarbour(9);
        world.def.products = {{1, "Ore", 0x885522}, {2, "Stone", 0x999999}, {3, "Bricks", 0xAA3322}};
        // The saved states must be in place before Load, which builds the factories from them:
        // only the mine starts unlocked.
        SaveWorld(1, {Entry(1, FACTORYSTATE::UNLOCKED), Entry(2, FACTORYSTATE::LOCKED),
                      Entry(3, FACTORYSTATE::LOCKED)});
        scene = &Load(world, FlatLibrary({{10, 1000, 10, 10}, {20, 1000, 20, 10}, {30, 1000, 30, 10}}));
        // The order is fixed: the catalogue takes the scene and the manager by reference, and
        // Build fills it only once both exist.
        manager = std::make_unique<PopUpManager>(&root);
        catalogue = std::make_unique<PopUpCatalogue>(*scene, *manager, camera);
        catalogue->Build();
    }

    // As the game's frame: the rules, the interface, then the layout a finger meets.
    void Frame(float pSeconds) {
        // With the rules going first, a popup they open during this step is already on screen when
        // the call returns.
        scene->Frame(pSeconds);
        catalogue->Frame(pSeconds);
        root.Layout(&camera);
    }
    void Run(float pSeconds) {
        // Runs in steps of 0.05 seconds. The small allowance absorbs float error in the sum, so
        // Run(0.4f) takes 8 frames and not a ninth; a length that is no multiple of 0.05 is
        // rounded up to the next whole step.
        for (float t = 0; t < pSeconds - 1e-4f; t += 0.05f) Frame(0.05f);
    }

    // A missing name is recorded as a failure, but an empty node is returned so that the test can
    // go on without a null dereference. That node is static and shared by all such calls, so its
    // contents mean nothing.
    Node& Find(const char* pName) {
        Node* node = root.FindOrNull(pName);
        EXPECT_NE(node, nullptr) << pName;
        static Node missing;
        return node != nullptr ? *node : missing;
    }
    // An empty string means that no overlay is up, which lets tests compare names without a null
    // check.
    std::string CurrentOverlay() const {
        return manager->currentOverlayPopUp != nullptr ? manager->currentOverlayPopUp->name : "";
    }
    std::string CurrentPopUp() const {
        return manager->currentPopUp != nullptr ? manager->currentPopUp->name : "";
    }

    // Puts one box of the product into the stock. The container gets its product before it is
    // handed over, and the stock takes it in two calls, AddContainer and then SetContainer.
    void Deliver(int pProductID) {
        logistics::Container* container = scene->pool().TakeContainer("Container_W1");
        container->SetContainer(pProductID);
        harbour->harbourStock.AddContainer(container);
        harbour->harbourStock.SetContainer(container);
    }
    // Only sets the flag and raises no event. Tests call it before Start, so that the panels find
    // the value when they are built; a later change has to go through OnAdsAvailableUpdate.
    void SetAds(bool pAvailable) {
        core::SingletonPermanent<services::AdsManager>::Instance()->adsAvailable = pAvailable;
    }
};

TEST_F(CatalogueTest, EveryNameOpensSomethingAndEmptyPanelsClose) {
    Start();
    for (const PopUpCatalogue::Entry& entry : PopUpCatalogue::PopUpTable()) {
        const std::string name = entry.name;
        // The factory panels come with the factory buttons.
        if (name == "FactoryPopUp" || name == "FactoryProductionPopUp") continue;
        // GetPopUp is asked by name only and nothing is opened, so this checks that each table
        // entry has a panel behind it.
        EXPECT_NE(manager->GetPopUp(name), nullptr) << name;
    }
    for (const char* name : {"ConfirmOverlayPopUp", "ExplanationOverlayPopUp", "UnlockedFactoryOverlayPopUp",
                             "TutorialGuyOverlayPopUp", "QuitOverlayPopUp", "RateOverlayPopUp",
                             "PrestigeOverlayPopUp", "CollectOrderOverlayPopUp", "PirateOverlayPopUp"})
        EXPECT_NE(manager->GetPopUpOverlay(name), nullptr) << name;

    struct Case {
        const char* name;
        const char* closeButton;
        bool background;
    };
    // The last field says whether the panel dims what lies behind it. SkillsPopUp, WorldPopUp and
    // WorkerPopUp do not, so the background has to stay hidden for them.
    for (const Case& c :
         {Case{"SkillsPopUp", "SkillsCloseButton", false}, Case{"BoostPopUp", "BoostCloseButton", true},
          Case{"WorldPopUp", "WorldCloseButton", false}, Case{"PrestigePopUp", "PrestigeCloseButton", true},
          Case{"MedalsPopUp", "MedalsCloseButton", true}, Case{"WorkerPopUp", "WorkerCloseButton", false}}) {
        SCOPED_TRACE(c.name);
        catalogue->OpenPopUp(c.name);
        EXPECT_EQ(CurrentPopUp(), c.name);
        EXPECT_EQ(manager->popUpBackground->visible, c.background);
        Run(1.0f);  // in place before a finger can reach its close button
        EXPECT_TRUE(root.PressByName(c.closeButton));
        // The current popup is cleared by the press itself, with no frame in between, even if the
        // panel still needs time to leave the screen.
        EXPECT_EQ(CurrentPopUp(), "");
        EXPECT_FALSE(manager->popUpBackground->visible);
    }
}

TEST_F(CatalogueTest, CashUnlockCelebratesAndCompletesOnCollectOrByItself) {
    struct Case {
        const char* what;
        bool press;
    };
    for (const Case& c : {Case{"collect button", true}, Case{"after the celebration", false}}) {
        SCOPED_TRACE(c.what);
        Start();
        scene->game().currentCash = 1000;
        // Starts the unlock but does not finish it: the factory stays LOCKED until the overlay is
        // collected or its celebration runs out.
        mill->UnlockFactoryCash();
        Frame(0.01f);
        ASSERT_EQ(CurrentOverlay(), "UnlockedFactoryOverlayPopUp");
        EXPECT_EQ(Find("UnlockedFactoryHeadline").text, "Factory Unlocked");
        EXPECT_EQ(Find("UnlockedFactoryName").text, "Bricks");
        EXPECT_TRUE(Find("UnlockedFactoryNeedList").visible);
        EXPECT_EQ(Find("UnlockedFactoryNeed_0_Ratio").text, "2x");
        EXPECT_EQ(Find("UnlockedFactoryNeed_1_Ratio").text, "1x");
        // The recipe 1, 1, 2 has three inputs but gives two rows, since equal products are merged
        // into one row with a ratio: 2x for ore and 1x for stone.
        EXPECT_EQ(root.FindOrNull("UnlockedFactoryNeed_2"), nullptr);

        // A tap beside the card neither closes the overlay nor completes the unlock.
        root.Layout(&camera);
        root.Tap({10, 10});
        EXPECT_EQ(CurrentOverlay(), "UnlockedFactoryOverlayPopUp");
        EXPECT_EQ(mill->state, FACTORYSTATE::LOCKED);

        if (c.press) {
            EXPECT_TRUE(root.PressByName("UnlockedFactoryCollectButton"));
        } else {
            // Without a press the celebration ends by itself. After 1.01 seconds in all the
            // factory is still locked, and after 1.61 it is unlocked.
            Frame(1.0f);
            EXPECT_EQ(mill->state, FACTORYSTATE::LOCKED);
            Frame(0.6f);
        }
        EXPECT_EQ(mill->state, FACTORYSTATE::UNLOCKED);
        EXPECT_EQ(CurrentOverlay(), "");
        // The screen closes the overlay at once, but the rules hear of it in the next frame. The
        // overlay must not come up a second time then.
        Frame(0.01f);
        EXPECT_FALSE(scene->popups().HasOverlay("UnlockedFactoryOverlayPopUp"));
        EXPECT_EQ(CurrentOverlay(), "");

        // Start replaces the manager before the catalogue, so a catalogue left from this round
        // would refer to a destroyed manager. Both go before the scene they refer to, and the
        // scene is torn down before the app lets go of it.
        catalogue.reset();
        manager.reset();
        scene->Teardown();
        app.ClearActiveScene();
    }
}

TEST_F(CatalogueTest, UnlockedOverlayNamesResourceSitesWithoutANeedList) {
    Start();
    PopUpOverlayUnlockFactory& overlay = catalogue->unlockFactory();
    // Init is called directly, without an unlock, so only the card's contents are tested. The name
    // and colour come from the product, Stone, and not from the factory, which is called Quarry.
    overlay.Init(quarry, nullptr);
    EXPECT_EQ(overlay.headlineText->text, "Resource Unlocked");
    EXPECT_EQ(overlay.nameText->text, "Stone");
    EXPECT_FALSE(overlay.needList->visible);
    EXPECT_EQ(overlay.picture->fill, Color::Rgb(0x999999));
}

TEST_F(CatalogueTest, DiamondUnlockAsksAndOnlyAYesSpends) {
    struct Case {
        const char* what;
        const char* button;
        bool unlocks;
    };
    for (const Case& c : {Case{"confirm", "ConfirmButton", true}, Case{"close", "CloseButton", false}}) {
        SCOPED_TRACE(c.what);
        Start();
        // Pins the price that the question text and the balance below rely on. The player is given
        // exactly this much, so a yes leaves 0 and a close leaves 200.
        ASSERT_DOUBLE_EQ(mill->unlockCostCoins, 200);
        scene->game().currentMegaCash = 200;
        mill->UnlockFactoryCoins();
        Frame(0.01f);
        ASSERT_EQ(CurrentOverlay(), "ConfirmOverlayPopUp");
        PopUpOverlayConfirm& confirm = catalogue->confirm();
        EXPECT_EQ(confirm.descriptionText->text, "Do you want to spend <sprite=1>200?");
        EXPECT_EQ(confirm.headlineText->text, "Unlock Factory");
        EXPECT_EQ(confirm.confirmButton->text, "Confirm");

        // The search starts at this overlay's own node, because a name as general as CloseButton
        // could also be found elsewhere on the canvas.
        EXPECT_TRUE(manager->GetPopUpOverlay("ConfirmOverlayPopUp")->rect->PressByName(c.button));
        Frame(0.01f);
        EXPECT_FALSE(scene->popups().HasOverlay("ConfirmOverlayPopUp"));
        EXPECT_DOUBLE_EQ(scene->game().currentMegaCash, c.unlocks ? 0 : 200);
        if (c.unlocks) {
            // A yes does not unlock at once. The diamonds are spent, the celebration overlay takes
            // the place of the question within the same frame, and only its collect button changes
            // the state.
            EXPECT_EQ(CurrentOverlay(), "UnlockedFactoryOverlayPopUp");
            EXPECT_TRUE(root.PressByName("UnlockedFactoryCollectButton"));
            EXPECT_EQ(mill->state, FACTORYSTATE::UNLOCKED);
        } else {
            EXPECT_EQ(CurrentOverlay(), "");
            EXPECT_EQ(mill->state, FACTORYSTATE::LOCKED);
        }

        catalogue.reset();
        manager.reset();
        scene->Teardown();
        app.ClearActiveScene();
    }
}

TEST_F(CatalogueTest, IdlePopUpShowsTheAbsenceAndPaysOnceOnCollect) {
    SetAds(false);
    Start(500);
    ASSERT_TRUE(scene->popups().IsOpen("IdlePopUp"));
    Frame(0.01f);
    ASSERT_EQ(CurrentPopUp(), "IdlePopUp");
    EXPECT_TRUE(manager->popUpBackground->visible);
    // Of the 500 minutes away only the maximum of 2h counts. The factories earned 360 in that time
    // and the statue bonus adds another 360, so 720 is paid in all. The advert button offers twice
    // that, 1.44k.
    EXPECT_EQ(Find("IdleTotalText").text,
              "<sprite=0>$360\n<color=#38A6BE><size=33%>IDLE STATUE BONUS: <sprite=0>$360");
    EXPECT_EQ(Find("IdleMaxText").text, "MAX. 2h");
    EXPECT_EQ(Find("IdleExplanationText").text,
              "Here's what your factories earned\nwhile you're away for <b><color=#38A6BE>8h 20m");
    // Without adverts the grey variant shows, with the same texts.
    EXPECT_FALSE(Find("IdleAdButton").visible);
    EXPECT_TRUE(Find("IdleAdButtonDisabled").visible);
    EXPECT_EQ(Find("IdleAdButtonDisabledCashText").text, "<sprite=0>$1.44k");
    EXPECT_EQ(Find("IdleAdButtonDisabledMultiplierText").text, "GET X2");
    // The advert becoming ready while the panel is open has to swap the grey button for the live
    // one, which is why the event is raised here instead of only setting the flag.
    services::AdsManager::OnAdsAvailableUpdate.Raise(true);
    Frame(0.01f);
    EXPECT_TRUE(Find("IdleAdButton").visible);
    EXPECT_EQ(Find("IdleAdButtonCashText").text, "<sprite=0>$1.44k");

    // The panel can not be tapped away.
    manager->PopUpBackgroundButton();
    EXPECT_EQ(CurrentPopUp(), "IdlePopUp");

    // Read before the press, because the payment arrives some time during the frames that follow.
    const double cash = scene->game().currentCash;
    EXPECT_TRUE(root.PressByName("IdleCollectButton"));
    Frame(0.01f);
    // The press disables the button, and that keeps a second tap from paying again while the panel
    // is still closing.
    EXPECT_FALSE(Find("IdleCollectButton").IsEffectivelyEnabled());
    EXPECT_FALSE(root.PressByName("IdleCollectButton"));
    Run(1.1f);
    EXPECT_EQ(CurrentPopUp(), "");
    EXPECT_FALSE(manager->popUpBackground->visible);
    // Exactly one payment of 360 + 360, although the button was pressed twice.
    EXPECT_DOUBLE_EQ(scene->game().currentCash - cash, 720);
}

TEST_F(CatalogueTest, StockPopUpShowsTheStockAndTheRightButton) {
    struct Case {
        const char* what;
        std::vector<int> products;
        bool shipDocked;
        bool adsAvailable;
        const char* amount;
        // Exactly one of the three is true in each row, as the buttons share one role. A docked
        // ship wins over selling, and an empty stock gives the disabled button even with a ship
        // docked.
        bool ship, sell, sellDisabled;
        const char* buttonText;
    };
    const Case cases[] = {
        {"empty, adverts ready", {}, false, true, "0/25", false, false, true, "STOCK\nEMPTY"},
        {"empty, adverts loading", {}, false, false, "0/25", false, false, true, "LOADING\n ADS"},
        {"three boxes, no ship", {1, 2, 3}, false, true, "3/25", false, true, false, "+ <sprite=0>300"},
        {"three boxes, ship docked", {1, 2, 3}, true, true, "3/25", true, false, false, "+<sprite=0>$60"},
        {"empty, ship docked", {}, true, false, "0/25", false, false, true, "LOADING\n ADS"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetAds(c.adsAvailable);
        Start();
        // The harbour is made anew by Start, so the price function is set after it and before the
        // popup reads it. Products 1, 2 and 3 cost 10, 20 and 30: the ship button shows their sum,
        // 60, and the sell button five times that, 300.
        harbour->harbourStock.sellPriceByID = [](int pID) { return 10.0 * pID; };
        for (int id : c.products) Deliver(id);
        harbour->containerShip.isShipInHarbour = c.shipDocked;

        ASSERT_TRUE(catalogue->OpenStockPopUp());
        Frame(0.01f);
        EXPECT_EQ(CurrentPopUp(), "StockPopUp");
        EXPECT_EQ(Find("StockAmountText").text, c.amount);
        for (std::size_t i = 0; i < 5; ++i)
            EXPECT_EQ(Find(("StockBox_" + std::to_string(i)).c_str()).visible, i < c.products.size()) << i;
        EXPECT_EQ(Find("StockShipButton").visible, c.ship);
        EXPECT_EQ(Find("StockSellButton").visible, c.sell);
        EXPECT_EQ(Find("StockSellButtonDisabled").visible, c.sellDisabled);
        // Reads the text of whichever button is visible. For the disabled one it depends on the
        // adverts: STOCK EMPTY when they are ready, LOADING ADS when they are not.
        const char* textNode = c.ship   ? "StockShipPriceText"
                               : c.sell ? "StockSellPriceText"
                                        : "StockSellDisabledText";
        EXPECT_EQ(Find(textNode).text, c.buttonText);
        if (!c.products.empty()) {
            // Every row with boxes delivers product 1 first, so the first box must have the colour
            // of ore.
            EXPECT_EQ(Find("StockBox_0").fill, Color::Rgb(0x885522));
        }

        // A container arriving while the popup is open shows at once.
        Deliver(1);
        Frame(0.01f);
        EXPECT_EQ(Find("StockAmountText").text, std::to_string(c.products.size() + 1) + "/25");

        catalogue.reset();
        manager.reset();
        scene->Teardown();
        app.ClearActiveScene();
    }
}

TEST_F(CatalogueTest, StockShipButtonClosesAndLoadsTheShip) {
    Start();
    harbour->harbourStock.sellPriceByID = [](int) { return 10.0; };
    for (int id : {1, 1, 2}) Deliver(id);
    harbour->containerShip.isShipInHarbour = true;
    ASSERT_TRUE(catalogue->OpenStockPopUp());
    Run(0.4f);
    EXPECT_TRUE(root.PressByName("StockShipButton"));
    EXPECT_EQ(CurrentPopUp(), "");
    // The popup is closed by the press, but loading starts later: the ship is still empty now and
    // holds all three containers 0.6 seconds on. Code that reads the ship right after the press
    // would see nothing.
    EXPECT_TRUE(harbour->containerShip.allContainers.empty());
    Run(0.6f);
    EXPECT_EQ(harbour->containerShip.allContainers.size(), 3u);
    // The stock model has its own open flag, which must be cleared together with the panel.
    EXPECT_FALSE(catalogue->stockModel()->isOpen);
}

TEST_F(CatalogueTest, HarbourButtonRespectsTheTutorialGate) {
    Start();
    // While the gate is closed OpenStockPopUp opens nothing and says so by returning false.
    scene->gates().Close("HARBOURBUTTON");
    EXPECT_FALSE(catalogue->OpenStockPopUp());
    EXPECT_EQ(CurrentPopUp(), "");
}

TEST_F(CatalogueTest, CollectOrderPaysOnItsButtonAndNothingOnTheBackground) {
    struct Case {
        const char* what;
        bool press;
        double stars;
        int orderNumber;
    };
    for (const Case& c : {Case{"collect", true, 25, 1}, Case{"background", false, 0, 0}}) {
        SCOPED_TRACE(c.what);
        Start();
        std::vector<platform::Vec3> flights;
        // Records the camera flights instead of making them. The lambda holds a reference to a
        // local of this round, so the catalogue has to be reset before the round ends, as it is
        // below.
        catalogue->moveCamera = [&flights](platform::Vec3 pPoint, float) { flights.push_back(pPoint); };
        const double stars = scene->game().currentStars;
        harbour->collectFocusPoint = {3, 4, 0};
        harbour->OrderCollect();
        // The camera is sent to the focus point within OrderCollect itself, whereas the overlay
        // needs a frame to appear.
        ASSERT_EQ(flights.size(), 1u);
        EXPECT_FLOAT_EQ(flights[0].x, 3);
        EXPECT_FLOAT_EQ(flights[0].y, 4);
        Frame(0.01f);
        ASSERT_EQ(CurrentOverlay(), "CollectOrderOverlayPopUp");
        EXPECT_EQ(Find("CollectOrderRewardText").text, "+25<sprite=4>");
        EXPECT_TRUE(Find("CollectOrderCollectButton").visible);

        if (c.press) {
            EXPECT_TRUE(root.PressByName("CollectOrderCollectButton"));
            // The button hides itself on the first press, so a second one finds nothing to hit and
            // the 25 stars are paid once.
            EXPECT_FALSE(Find("CollectOrderCollectButton").visible);
            EXPECT_FALSE(root.PressByName("CollectOrderCollectButton"));
        } else {
            // Closing by the background also ends the collect overlay for the harbour, but it pays
            // no stars and leaves the order number where it was.
            manager->PopUpOverlayBackgroundButton();
        }
        Run(0.6f);
        EXPECT_EQ(CurrentOverlay(), "");
        EXPECT_FALSE(harbour->collectOverlay.isOpen);
        EXPECT_DOUBLE_EQ(scene->game().currentStars - stars, c.stars);
        EXPECT_EQ(scene->game().orderNumber, c.orderNumber);

        catalogue.reset();
        manager.reset();
        scene->Teardown();
        app.ClearActiveScene();
    }
}

TEST_F(CatalogueTest, PirateOffersFourHundredMinutesOfIdleCash) {
    struct Case {
        double idleRate;
        const char* text;
    };
    for (const Case& c : {Case{3, "+$1.20k <sprite=0>"}, Case{0, "+$0 <sprite=0>"}}) {
        SCOPED_TRACE(c.text);
        Start();
        int closed = 0;
        catalogue->cashPirate().onClosed = [&closed]() { ++closed; };
        // The offer is 400 minutes at the current idle rate: 3 a minute gives 1200, shown as
        // $1.20k. A rate of 0 gives $0, and the collect button is still shown.
        scene->game().currentIdleCashUnboosted = c.idleRate;
        catalogue->OpenPirate();
        Frame(0.01f);
        EXPECT_EQ(CurrentOverlay(), "PirateOverlayPopUp");
        EXPECT_EQ(Find("PirateCollectText").text, c.text);
        EXPECT_TRUE(Find("PirateCollectButton").visible);
        EXPECT_TRUE(root.PressByName("PirateCloseButton"));
        EXPECT_EQ(CurrentOverlay(), "");
        // The close button reports to onClosed once, also when the offer was worth nothing.
        EXPECT_EQ(closed, 1);

        catalogue.reset();
        manager.reset();
        scene->Teardown();
        app.ClearActiveScene();
    }
}

TEST_F(CatalogueTest, SettingsSwitchesTakeEffectAndAreSavedAtOnce) {
    Start();
    auto& audio = static_cast<platform::RecordingAudio&>(app.audio());
    catalogue->OpenPopUp("SettingsPopUp");
    EXPECT_EQ(Find("SettingsVersionText").text, "Version: 1.0.5-12 (Beta)");
    // Lets the panel come to rest, so that the rectangles compared and pressed below are the final
    // ones.
    Run(0.4f);

    struct Case {
        const char* button;
        bool core::GameManager::*flag;
        std::string persistence::SettingsSaveClass::*saved;
        bool* muted;  // null when nothing is muted
    };
    const Case cases[] = {
        {"SettingsMusic", &core::GameManager::useMusic, &persistence::SettingsSaveClass::music,
         &audio.musicMuted},
        {"SettingsSound", &core::GameManager::useSound, &persistence::SettingsSaveClass::sound,
         &audio.sfxMuted},
        {"SettingsNotifications", &core::GameManager::useNotifications,
         &persistence::SettingsSaveClass::notifications, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // The label, its picture and the switch each have their own place: a long label such as
        // "Notifications" is not crossed by its bell.
        const std::string name = c.button;
        const ui::Rect label = Find((name + "Label").c_str()).rect;
        const ui::Rect icon = Find((name + "Icon").c_str()).rect;
        const ui::Rect toggle = Find((name + "On").c_str()).rect;
        EXPECT_GE(icon.x, label.x + label.width);
        EXPECT_LE(icon.x + icon.width, toggle.x);
        // Each switch starts on, so the first press turns it off and the second turns it on again.
        // The loop leaves all three on.
        for (const bool on : {false, true}) {
            EXPECT_TRUE(root.PressByName(c.button));
            EXPECT_EQ(scene->game().*c.flag, on);
            EXPECT_EQ(Find((std::string(c.button) + "On").c_str()).visible, on);
            EXPECT_EQ(Find((std::string(c.button) + "Off").c_str()).visible, !on);
            // A fresh record is read back from the store with no frame after the press, which
            // shows that the switch saves by itself and does not wait for a later save. The flags
            // are stored as the words True and False.
            persistence::SettingsSaveClass record;
            std::string error;
            ASSERT_TRUE(record.ReadText(app.store().GetString("Settings"), error)) << error;
            EXPECT_EQ(record.*c.saved, on ? "True" : "False");
            if (c.muted != nullptr) {
                EXPECT_EQ(*c.muted, !on);
            }
        }
    }
    // Only music mutes the music, only sound the effects.
    audio.musicMuted = false;
    audio.sfxMuted = false;
    EXPECT_TRUE(root.PressByName("SettingsNotifications"));
    EXPECT_FALSE(audio.musicMuted);
    EXPECT_FALSE(audio.sfxMuted);
}

TEST_F(CatalogueTest, FeedbackMailAndStorePageGoToTheDevice) {
    Start();
    auto opener = std::make_unique<RecordingAddressOpener>();
    // The reference is taken before the pointer is moved: the catalogue owns the opener from then
    // on, and the test only looks at what it recorded.
    RecordingAddressOpener& opened = *opener;
    catalogue->SetAddressOpener(std::move(opener));
    auto* global = core::SingletonPermanent<core::GlobalDataManager>::Instance();
    global->contactMail = "help@example.org";

    catalogue->OpenPopUp("SettingsPopUp");
    Run(0.4f);
    EXPECT_TRUE(root.PressByName("SettingsFeedbackButton"));
    ASSERT_EQ(opened.opened.size(), 1u);
    // Subject and body are escaped separately, so the question mark, the ampersand and the equals
    // signs that divide the address stay as they are. Decoded, the body is Version: 1.0.5-12
    // (Beta) (Android).
    EXPECT_EQ(opened.opened[0],
              "mailto:help@example.org?subject=Ferrodale%20Contact&body=Version%3A%201.0.5-12%20%28Beta%29%"
              "20%28Android%29");
    EXPECT_EQ(CurrentPopUp(), "SettingsPopUp");

    // The rate overlay's background covers the settings; its own button rates the same way.
    catalogue->OpenRate();
    EXPECT_EQ(CurrentOverlay(), "RateOverlayPopUp");
    EXPECT_FALSE(root.PressByName("SettingsRateButton"));
    EXPECT_TRUE(root.PressByName("RateActionButton"));
    EXPECT_EQ(CurrentOverlay(), "");
    // Rating closes the settings underneath as well as the overlay, while sending feedback above
    // left the settings open.
    EXPECT_EQ(CurrentPopUp(), "");
    ASSERT_EQ(opened.opened.size(), 2u);
    EXPECT_EQ(opened.opened[1], global->storePageAndroid);
}

TEST(PopUpSettingsEscape, FormEncodesThenSpellsSpacesAsPercent20) {
    struct Case {
        const char* text;
        const char* escaped;
    };
    // Form encoding writes a space as a plus sign, which is then replaced by %20. A real plus has
    // already become %2B by then, so the two can not be confused. The star, hyphen, dot and
    // underscore stay, the tilde does not, and a two-byte UTF-8 letter gives two escapes.
    for (const Case& c : {Case{"Ferrodale Contact", "Ferrodale%20Contact"}, Case{"a+b", "a%2Bb"},
                          Case{"x*-._y~", "x*-._y%7E"}, Case{"1:2/3?4&5=6", "1%3A2%2F3%3F4%265%3D6"},
                          Case{"\xC3\x84", "%C3%84"}, Case{"", ""}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(PopUpSettings::Escape(c.text), c.escaped);
    }
}

TEST_F(CatalogueTest, QuitAndRateOverlaysHandTheirButtonsOn) {
    Start();
    int quits = 0;
    // Replaces the real quit, so the press is counted and the test goes on running.
    catalogue->quitApplication = [&quits]() { ++quits; };
    // With nothing open, the back key asks whether to quit instead of closing a panel.
    manager->BackKey();
    EXPECT_EQ(CurrentOverlay(), "QuitOverlayPopUp");
    EXPECT_TRUE(root.PressByName("QuitActionButton"));
    EXPECT_EQ(quits, 1);
    EXPECT_TRUE(catalogue->quitRequested);
    EXPECT_EQ(CurrentOverlay(), "");

    auto opener = std::make_unique<RecordingAddressOpener>();
    RecordingAddressOpener& opened = *opener;
    catalogue->SetAddressOpener(std::move(opener));
    catalogue->OpenRate();
    EXPECT_TRUE(root.PressByName("RateActionButton"));
    ASSERT_EQ(opened.opened.size(), 1u);
    EXPECT_EQ(CurrentOverlay(), "");
}

TEST_F(CatalogueTest, GuideTypesItsTextsAndCallsBackOnceAfterTheLast) {
    Start();
    PopUpOverlayTutorialGuy& guide = catalogue->tutorialGuy();
    int calls = 0;
    manager->MakePopUpOverlay(PopUpOverlayTutorialGuy::kPopUpName, true);
    // The overlay is opened first and then given its texts. Init begins with an empty speech, and
    // each frame of 0.02 seconds below adds one character, where the line break made from the br
    // code counts as one.
    guide.Init({"Hi<br><b>you</b>", "Go"}, [&calls]() { ++calls; });
    EXPECT_EQ(guide.speechText->text, "");
    Frame(0.02f);
    EXPECT_EQ(guide.speechText->text, "H");
    Frame(0.02f);
    EXPECT_EQ(guide.speechText->text, "Hi");
    Frame(0.02f);
    // A code right after the typed characters comes along, so the next one types styled.
    EXPECT_EQ(guide.speechText->text, "Hi\n<b>");
    Frame(0.02f);
    EXPECT_EQ(guide.speechText->text, "Hi\n<b>y");
    // A tap shows the rest at once; the next tap starts the next text.
    EXPECT_TRUE(root.PressByName("TutorialGuyTouchCatcher"));
    EXPECT_EQ(guide.speechText->text, "Hi\n<b>you</b>");
    // The index already points to the next text once the current one is shown in full, so here it
    // does not name the text on screen.
    EXPECT_EQ(guide.index, 1u);
    EXPECT_TRUE(root.PressByName("TutorialGuyTouchCatcher"));
    EXPECT_EQ(guide.speechText->text, "");
    Run(0.1f);
    EXPECT_EQ(guide.speechText->text, "Go");
    EXPECT_EQ(calls, 0);
    // The last text is complete, so this tap closes the guide and runs the callback.
    EXPECT_TRUE(root.PressByName("TutorialGuyTouchCatcher"));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(CurrentOverlay(), "");
    // A call after the end does nothing, so a late tap can not run the callback twice.
    guide.Next();
    EXPECT_EQ(calls, 1);
}

TEST(PopUpOverlayTutorialGuyText, RevealKeepsCodesWhole) {
    struct Case {
        const char* text;
        std::size_t shown;
        const char* prefix;
    };
    // The count is in visible characters, not bytes: known codes cost nothing, and those that
    // follow the last shown character are taken along, so the closing code comes with the b. An
    // unknown code is plain text, which is why 2 of a<unknown> gives the a and the bracket. The
    // two-byte letter counts as one and is never split.
    for (const Case& c : {Case{"abc", 0, ""}, Case{"abc", 2, "ab"}, Case{"<b>ab</b>", 1, "<b>a"},
                          Case{"<b>ab</b>", 2, "<b>ab</b>"}, Case{"a<size=65%>b", 1, "a<size=65%>"},
                          Case{"a<unknown>", 2, "a<"}, Case{"\xC3\x84x", 1, "\xC3\x84"}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(PopUpOverlayTutorialGuy::RevealedPrefix(c.text, c.shown), c.prefix);
    }
    EXPECT_EQ(PopUpOverlayTutorialGuy::VisibleLength("<b>ab</b><sprite=1>"), 2u);
    // One letter and the nine characters of the unknown code make 10, since none of it is treated
    // as a code.
    EXPECT_EQ(PopUpOverlayTutorialGuy::VisibleLength("a<unknown>"), 10u);
}

TEST_F(CatalogueTest, ShopIntroducesBoostersOnceWithADiamondGift) {
    Start();
    int offerRebuilds = 0;
    catalogue->shop().reinitBoosterOffers = [&offerRebuilds]() { ++offerRebuilds; };
    const double diamonds = scene->game().currentMegaCash;

    catalogue->OpenShop(SHOPPOSITION::BOOSTER);
    EXPECT_EQ(CurrentPopUp(), "ShopPopUp");
    // The content moves by the anchor's offset with the sign turned, which brings the wanted
    // section to where the list begins.
    EXPECT_FLOAT_EQ(catalogue->shop().content->offset.y, -catalogue->shop().boosterAnchor->offset.y);
    // The guide waits a little after the shop opens: nothing at 0.4 seconds, and there by 0.6.
    Frame(0.4f);
    EXPECT_EQ(CurrentOverlay(), "");
    Frame(0.2f);
    ASSERT_EQ(CurrentOverlay(), "TutorialGuyOverlayPopUp");
    PopUpOverlayTutorialGuy& guide = catalogue->tutorialGuy();
    EXPECT_EQ(guide.texts, (std::vector<std::string>{"Oh yeah, check out<br>these sweet <b>BOOSTERS</b>",
                                                     "Here are 50<sprite=1><br>to try them out!"}));
    // Two texts take two taps each, one to show the whole text and one to move on, so four finish
    // the guide.
    for (int tap = 0; tap < 4; ++tap) guide.Next();
    EXPECT_TRUE(catalogue->shop().boosterTutorialDone);
    EXPECT_EQ(CurrentOverlay(), "");
    Run(1.3f);
    // The gift arrives only after the guide has closed, although boosterTutorialDone is set as
    // soon as the last tap is made.
    EXPECT_DOUBLE_EQ(scene->game().currentMegaCash - diamonds, 50);
    EXPECT_EQ(offerRebuilds, 1);  // the gift is a diamond change

    manager->RemovePopUps();
    Run(0.6f);
    // With the shop closed, a change of diamonds no longer rebuilds the offers, so the count stays
    // at 1.
    scene->game().EarnMegaCoins(5);
    EXPECT_EQ(offerRebuilds, 1);

    catalogue->OpenShop(SHOPPOSITION::COINS);
    EXPECT_FLOAT_EQ(catalogue->shop().content->offset.y, -catalogue->shop().coinsAnchor->offset.y);
    // Longer than the delay before the guide's first appearance, so an introduction that came
    // again would be seen.
    Run(1.0f);
    EXPECT_EQ(CurrentOverlay(), "");
}

TEST_F(CatalogueTest, TheBoosterIntroductionIsWorldOnesAndItsRecordKeepsItGiven) {
    struct Case {
        const char* what;
        int world;
        bool given;
        bool shows;
    };
    // One world, its saves changed between visits of the shop; the case that shows comes last.
    const Case cases[] = {{"world 2", 2, false, false},
                          {"world 1, given in an earlier launch", 1, true, false},
                          {"world 1, new player", 1, false, true}};
    Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        scene->saves().SetWorldNumber(c.world);
        scene->saves().saveTutorial.boosterTutorial = c.given;
        catalogue->OpenShop(SHOPPOSITION::BOOSTER);
        // One step of 0.6 seconds goes past the delay after which the guide would come up.
        Frame(0.6f);
        EXPECT_EQ(CurrentOverlay() == "TutorialGuyOverlayPopUp", c.shows);
        if (c.shows) {
            for (int tap = 0; tap < 4; ++tap) catalogue->tutorialGuy().Next();
            // The record is set with the gift and not with the last tap, so a save made in between
            // still counts the introduction as not given.
            EXPECT_FALSE(scene->saves().saveTutorial.boosterTutorial) << "set when the gift lands";
            Run(1.3f);
            EXPECT_TRUE(scene->saves().saveTutorial.boosterTutorial);
        }
        manager->RemovePopUps();
        Run(0.6f);
    }
}

TEST_F(CatalogueTest, ClosingAllPopUpsFromTheRulesClosesTheLayer) {
    Start();
    scene->popups().Open("IdlePopUp", factories::POPUPANIMATION::TWIST);
    Frame(0.01f);
    EXPECT_EQ(CurrentPopUp(), "IdlePopUp");
    // The rules close their own list here, and the layer on screen follows in the next frame.
    scene->popups().CloseAll();
    Frame(0.01f);
    EXPECT_EQ(CurrentPopUp(), "");

    // A popup closed on screen is closed for the rules too.
    scene->popups().Open("IdlePopUp", factories::POPUPANIMATION::TWIST);
    Frame(0.01f);
    // Opening the settings replaces the idle panel on screen, and the next frame tells the rules.
    // Otherwise they would go on treating IdlePopUp as open.
    catalogue->OpenPopUp("SettingsPopUp");
    Frame(0.01f);
    EXPECT_FALSE(scene->popups().IsOpen("IdlePopUp"));
    EXPECT_EQ(CurrentPopUp(), "SettingsPopUp");
}

TEST_F(CatalogueTest, InsideTheWorldInterfaceTheHudButtonsOpenPreparedPanels) {
    Start();
    // WorldUi brings its own manager and catalogue, so the fixture's are dropped to leave one
    // layer serving the scene. The fixture's Frame and Run use the catalogue and must not be
    // called after this; tick takes their place.
    catalogue.reset();
    manager.reset();
    WorldUi ui(*scene);
    auto tick = [&](float pSeconds) {
        scene->Frame(pSeconds);
        ui.Frame(pSeconds);
    };
    tick(0.01f);

    EXPECT_TRUE(ui.root().PressByName("ShopButton"));
    EXPECT_EQ(ui.popups().currentPopUp->name, "ShopPopUp");
    EXPECT_EQ(ui.catalogue().shop().position, SHOPPOSITION::COINS);
    ui.popups().RemovePopUps();
    // Gives the closed panel time to leave before the next HUD button is pressed.
    tick(0.6f);

    EXPECT_TRUE(ui.root().PressByName("HarbourButton"));
    tick(0.01f);
    ASSERT_NE(ui.popups().currentPopUp, nullptr);
    EXPECT_EQ(ui.popups().currentPopUp->name, "StockPopUp");
    EXPECT_EQ(ui.root().FindOrNull("StockAmountText")->text, "0/25");
    ui.popups().RemovePopUps();
    tick(0.6f);

    scene->game().currentCash = 1000;
    mill->UnlockFactoryCash();
    tick(0.01f);
    ASSERT_NE(ui.popups().currentOverlayPopUp, nullptr);
    EXPECT_EQ(ui.popups().currentOverlayPopUp->name, "UnlockedFactoryOverlayPopUp");
    EXPECT_TRUE(ui.root().PressByName("UnlockedFactoryCollectButton"));
    EXPECT_EQ(mill->state, FACTORYSTATE::UNLOCKED);
}

// The idle panel lies over the HUD: a finger on the settings button touches its background, so
// the earnings can not be dropped by opening the settings; a panel sliding away takes no taps.
TEST_F(CatalogueTest, WhileTheIdlePanelIsUpTheHudUnderItCanNotBePressed) {
    SetAds(false);
    Start(500);
    catalogue.reset();
    manager.reset();
    WorldUi ui(*scene);
    ui.layoutEachFrame = false;  // as in the sim: presses lay the tree out themselves
    auto tick = [&](float pSeconds) {
        scene->Frame(pSeconds);
        ui.Frame(pSeconds);
    };
    // Sixty steps of 0.02 make 1.2 seconds, enough for the idle panel to be fully in place over
    // the HUD.
    for (int i = 0; i < 60; ++i) tick(0.02f);
    ASSERT_NE(ui.popups().currentPopUp, nullptr);
    ASSERT_EQ(ui.popups().currentPopUp->name, "IdlePopUp");

    // TryPressByName also tells why a press failed, so the test can tell a covered button from a
    // missing or disabled one.
    const PressOutcome settings = ui.root().TryPressByName("SettingsButton");
    EXPECT_EQ(settings.result, PRESSRESULT::COVERED);
    EXPECT_EQ(settings.Describe("SettingsButton"), "refused: SettingsButton is covered by PopUpBackground");
    EXPECT_EQ(ui.popups().currentPopUp->name, "IdlePopUp");

    const double cash = scene->game().currentCash;
    EXPECT_TRUE(ui.root().PressByName("IdleCollectButton"));
    const PopUpBase& idle = *ui.popups().GetPopUp("IdlePopUp");
    // Steps until the panel starts to close, for 3 seconds at most, so a panel that never closes
    // fails the check below instead of looping forever.
    for (int i = 0; i < 150 && !idle.IsClosing(); ++i) tick(0.02f);
    // On its way out: still drawn, but its buttons take no taps, and the HUD is free again.
    ASSERT_TRUE(idle.IsClosing());
    // The layout is not done each frame here, and HitTest works on the laid out rectangles, so it
    // has to be brought up to date by hand first.
    ui.root().Layout(&ui.camera());
    const Node* hit = ui.root().HitTest(ui.root().FindOrNull("IdleCollectButton")->rect.Center());
    // Walks from the node that was hit up to the root: neither it nor any of its parents may be
    // the idle panel. Hitting nothing at all is fine too, and the loop is then skipped.
    for (const Node* n = hit; n != nullptr; n = n->Parent()) EXPECT_NE(n, idle.rect) << hit->Path();
    for (int i = 0; i < 60; ++i) tick(0.02f);
    // The earnings of 720 arrive in full although the settings button was tried while the panel
    // was up.
    EXPECT_DOUBLE_EQ(scene->game().currentCash - cash, 720);
    EXPECT_FALSE(idle.IsOpen());
    EXPECT_TRUE(ui.root().PressByName("SettingsButton"));
}

}  // namespace
}  // namespace ferro::ui
