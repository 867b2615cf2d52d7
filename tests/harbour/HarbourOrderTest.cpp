/*
 * Plays whole harbour orders through a simulated world: a save is restored, the ship docks,
 * containers are loaded or shipped, the order is collected and the next ship sails in. A test puts
 * factories and the timer record in place first, because starting the harbour reads them, and then
 * moves game time on with Frame, Run or RunUntil. The order timer ties the steps together: its
 * remaining minutes decide whether the ship is docked, leaving or arriving, and so whether it
 * takes containers. The last tests drive the stock popup over the same harbour and check its
 * buttons, texts and listeners.
 */
#include "harbour/HarbourController.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HarbourFixture.h"
#include "harbour/StockPopUpModel.h"
#include "persistence/MyLiveTimer.h"

namespace ferro::harbour {
namespace {

using namespace logistics;

using testing_harbour::HarbourWorld;

// Must equal the key under which the harbour's own order timer stores its record. With another key
// the start would find no record and behave as if no ship had ever been sent for.
const char* const kTimerKey = "HarbourOrder_Harbour_W1";

// The world as it was saved with a ship docked and `pLoaded` containers of product 1 on board:
// the order timer's record keeps the last small remainder, so the ship docks again on the first
// frame.
HarbourController& StartDocked(HarbourWorld& pWorld, int pLoaded) {
    // The record counts minutes: 0.00001 is 0.0006 s, less than the 0.01 s frame the tests run
    // next, so a single frame ends the wait. It has to be in the store before StartHarbour, which
    // restores the timer from it.
    pWorld.app.store().SetString(kTimerKey, "{\"startDuration\":0.00001}");
    // The last two arguments are the saved counts in the stock and on the ship. They are kept per
    // factory, so the load comes back as containers of that factory's product.
    pWorld.AddFactory("A", 1, 0, pLoaded);
    pWorld.AddFactory("B", 2);
    return pWorld.StartHarbour();
}

// Restoring has two stages. The start rebuilds the load and shows the ship while the timer still
// holds its remainder; the first frame ends the timer, and that is what docks the ship, raises the
// arrival event and lets it ask for containers.
TEST(HarbourOrder, RestartRebuildsTheShipAndDocksItAgainOnTheFirstFrame) {
    struct Case {
        int saved;
        int restored;
        bool collectOpensAtOnce;
    };
    // The goal of the first order is 5. A save of 3 leaves the order open, 5 fills it exactly, and
    // 7 is cut to 5, so a surplus in the save can't overfill the ship. A full load opens the
    // collect overlay during the start, before any frame has run.
    const std::vector<Case> cases = {{3, 3, false}, {5, 5, true}, {7, 5, true}};
    for (const Case& c : cases) {
        HarbourWorld w;
        int arrivals = 0;
        // Subscribed before the start, so an arrival raised too early, while the harbour is still
        // being rebuilt, would show up as a second count below.
        goals::AchievementManager::OnShipArrive.Subscribe([&] { ++arrivals; });
        HarbourController& harbour = StartDocked(w, c.saved);
        ContainerShip& ship = harbour.containerShip;

        EXPECT_EQ(ship.allContainers.size(), static_cast<std::size_t>(c.restored)) << "saved " << c.saved;
        EXPECT_EQ(ship.shipName, std::to_string(c.restored) + "/5");
        EXPECT_TRUE(ship.visible);
        EXPECT_EQ(harbour.collectOverlay.isOpen, c.collectOpensAtOnce) << "saved " << c.saved;
        // The saved ship counts are used up by the rebuild: once the containers exist, the
        // factories hold no order of their own, even when 7 were saved and 5 restored.
        for (const auto& config : w.world.allFactoryConfigs)
            EXPECT_EQ(config.factoryController->orderSize, 0);
        // Still counting down its remainder: nothing may be loaded yet.
        EXPECT_FALSE(ship.ShipNeeds());

        w.Frame(0.01f);
        EXPECT_EQ(arrivals, 1);
        EXPECT_TRUE(ship.isShipInHarbour);
        EXPECT_EQ(ship.allContainers.size(), static_cast<std::size_t>(c.restored));
        EXPECT_EQ(ship.ShipNeeds(), c.restored < 5);
        EXPECT_FALSE(ship.onInTrack);
        EXPECT_NEAR(ship.trackFraction, 0, 1e-6f);
        // The map position is worked out by this call, not by the frame, so it has to come before
        // mapPosition is read.
        ship.PlaceForDrawing();
        EXPECT_NEAR(ship.mapPosition.x, 0, 1e-5f);
        EXPECT_NEAR(ship.mapPosition.z, 1, 1e-6f);
    }
}

// The same five saved containers mean different things depending on the time left. With almost
// nothing left they are the open order; with a minute or more left they belong to the ship that
// was already paid for, and restoring them would let the player collect the same load twice.
TEST(HarbourOrder, AFullLoadSavedWhileTheShipSailsOutIsNotAnOrderAgain) {
    struct Case {
        const char* what;
        const char* timer;
        std::size_t restored;
        bool collectOpens;
    };
    // Waiting time 2 minutes: the first minute is the collected ship leaving.
    const std::vector<Case> cases = {
        {"docked", "{\"startDuration\":0.00001}", 5, true},
        {"just collected", "{\"startDuration\":1.99}", 0, false},
        {"halfway out", "{\"startDuration\":1.0}", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HarbourWorld w;
        // Order 1 still has a goal of 5, so the saved load would count as full, and the overlay
        // would open, if the start took it for the current order.
        w.game->orderNumber = 1;
        w.app.store().SetString(kTimerKey, c.timer);
        w.AddFactory("A", 1, 0, 5);
        w.AddFactory("B", 2);
        HarbourController& harbour = w.StartHarbour();
        EXPECT_EQ(harbour.containerShip.allContainers.size(), c.restored);
        EXPECT_EQ(harbour.collectOverlay.isOpen, c.collectOpens);
        for (const auto& config : w.world.allFactoryConfigs)
            EXPECT_EQ(config.factoryController->orderSize, 0);
        // A second of play shows that the restored state pays nothing by itself: in the docked
        // case the overlay is open, but stars and the order number wait for the collect button.
        w.Run(1);
        EXPECT_DOUBLE_EQ(w.game->currentStars, 0);
        EXPECT_EQ(w.game->orderNumber, 1);
    }
}

// GetAmountOfID answers for the open order, not for what stands on deck. After collecting, the
// five containers remain in allContainers for drawing while the amount drops to 0.
TEST(HarbourOrder, ASaveWhileTheShipSailsOutRecordsNoOpenOrder) {
    HarbourWorld w;
    HarbourController& harbour = StartDocked(w, 5);
    ContainerShip& ship = harbour.containerShip;
    w.Frame(0.01f);
    EXPECT_EQ(ship.GetAmountOfID(1), 5) << "docked and full: the open order";
    harbour.CollectOrderButton();
    // The stars land 0.5 s after the button press, and the order number rises with them, so 0.6 s
    // is enough to be past the change.
    w.Run(0.6);
    ASSERT_EQ(w.game->orderNumber, 1);
    EXPECT_EQ(ship.allContainers.size(), 5u) << "the old ship keeps its load while it sails off";
    EXPECT_EQ(ship.GetAmountOfID(1), 0);
}

TEST(HarbourOrder, RestoredContainersSitOnTheShipsGridAtTheDock) {
    HarbourWorld w;
    HarbourController& harbour = StartDocked(w, 2);
    w.Frame(0.01f);
    harbour.containerShip.PlaceForDrawing();
    // Dock at (0, 0) lifted to 1; the grid sits on the authored dock point (0, 2, 1). A goal of 5
    // is one row.
    const Container* second = harbour.containerShip.allContainers[1];
    // Slot 1 lies one step of 0.61 to the right of the row's left end: -2.44 + 0.61 = -1.83. With
    // one row there is no offset along the ship, so y stays at the dock point's 2.
    EXPECT_NEAR(second->position.x, -2.44f + 0.61f, 1e-5f);
    EXPECT_NEAR(second->position.y, 2, 1e-5f);
    EXPECT_NEAR(second->position.z, 1, 1e-5f);
    EXPECT_FLOAT_EQ(second->scale, 0.75f);
    EXPECT_EQ(second->place, CONTAINERPLACE::SHIP);
}

// The ship has 3 of 5 containers and the stock holds 1, 2, 3, 4. Two are missing, so the last
// slots go first: 4, then 3. That order shows again in the ship's list, in the payments of 40 and
// 30, and in the input events.
TEST(HarbourOrder, ShippingTakesTheLastSlotsPaysAndCollectsAfterTheFlights) {
    HarbourWorld w;
    w.prices = {{1, 10}, {2, 20}, {3, 30}, {4, 40}};
    HarbourController& harbour = StartDocked(w, 3);
    w.Frame(0.01f);
    ASSERT_TRUE(harbour.containerShip.ShipNeeds());
    for (int id = 1; id <= 4; ++id) w.Deliver(id);

    std::vector<double> payments;
    double before = w.game->currentCash;
    // Turns the running cash total into single payments by remembering the total after the
    // previous one. It needs to be subscribed before the sale, or the first payment would be
    // missed.
    core::GameManager::OnMoneyUpdate.Subscribe([&] {
        payments.push_back(w.game->currentCash - before);
        before = w.game->currentCash;
    });
    std::vector<int> sold;
    goals::AchievementManager::OnSellStock.Subscribe([&](int pCount) { sold.push_back(pCount); });
    std::vector<int> shipInputs;
    goals::AchievementManager::OnShipInput.Subscribe([&](int pID, int) { shipInputs.push_back(pID); });

    const double start = w.time;
    harbour.harbourStock.SellAllToShip(harbour.containerShip);
    // The ship's count rises at once, so nothing more is taken.
    EXPECT_EQ(w.ShipProducts(), (std::vector<int>{1, 1, 1, 4, 3}));
    EXPECT_EQ(w.StockProducts(), (std::vector<int>{1, 2}));
    EXPECT_FALSE(harbour.containerShip.ShipNeeds());
    // The sale is reported once with its total of 2, not once for each container.
    EXPECT_EQ(sold, std::vector<int>{2});

    // unloadTime 100 + 15 x 2 steps: 1.3 s of game time.
    w.Run(1.25);
    // Although the count is already full, the overlay waits for the containers to land. 1.25 s is
    // just short of the expected 1.3 s, and the next line allows 0.2 s more for it to open.
    EXPECT_FALSE(harbour.collectOverlay.isOpen);
    EXPECT_TRUE(w.RunUntil([&] { return harbour.collectOverlay.isOpen; }, 0.2));
    EXPECT_NEAR(w.time - start, 1.3, 0.04);
    EXPECT_TRUE(harbour.collectOverlay.collectButtonVisible);

    EXPECT_EQ(payments, (std::vector<double>{40, 30}));
    EXPECT_EQ(shipInputs, (std::vector<int>{4, 3}));
    EXPECT_EQ(harbour.containerShip.shipName, "5/5");
    EXPECT_EQ(harbour.orderButton.barText, "5/5");
    EXPECT_EQ(harbour.harbourStock.stockText, "2/25");
}

// CheckLoadToShip moves containers without selling them, so cash stays at 0 although prices are
// set.
TEST(HarbourOrder, LoadingOneProductTakesOnlyThatProductAndPaysNothing) {
    HarbourWorld w;
    w.prices = {{1, 10}, {2, 20}};
    HarbourController& harbour = StartDocked(w, 0);
    w.Frame(0.01f);
    // Six of the eight are product 2 and the ship takes five. It picks from the last slot
    // backwards, so the 2 in the first slot stays and the remaining stock closes up to 2, 1, 1.
    for (int id : {2, 1, 2, 1, 2, 2, 2, 2}) w.Deliver(id);

    harbour.CheckLoadToShip(2);
    EXPECT_EQ(w.ShipProducts(), (std::vector<int>{2, 2, 2, 2, 2}));
    EXPECT_EQ(w.StockProducts(), (std::vector<int>{2, 1, 1}));
    w.Run(2);
    EXPECT_DOUBLE_EQ(w.game->currentCash, 0);
    EXPECT_TRUE(harbour.collectOverlay.isOpen);

    HarbourWorld w2;
    HarbourController& harbour2 = StartDocked(w2, 0);
    w2.Frame(0.01f);
    for (int id : {1, 2}) w2.Deliver(id);
    // LoadAllToShip takes products without a filter, again from the end of the stock, so a stock
    // of 1, 2 arrives on the ship as 2, 1.
    harbour2.harbourStock.LoadAllToShip(harbour2.containerShip);
    EXPECT_EQ(w2.ShipProducts(), (std::vector<int>{2, 1}));
    w2.Run(2);
    EXPECT_FALSE(harbour2.collectOverlay.isOpen) << "2 of 5 is no full order";
}

// The amount on the button is a preview from the moment the popup was refreshed: 2 x 10 = 20. The
// payment uses the price at loading, 2 x 25 = 50, so the two may differ.
TEST(HarbourOrder, ShipIsPaidAtThePricesOfTheMomentItIsLoaded) {
    HarbourWorld w;
    w.prices = {{1, 10}};
    HarbourController& harbour = StartDocked(w, 0);
    w.Frame(0.01f);
    w.Deliver(1);
    w.Deliver(1);

    StockPopUpModel popUp(harbour);
    popUp.Init();
    ASSERT_TRUE(popUp.shipButtonEnabled);
    EXPECT_EQ(popUp.shipButtonPriceText, "+<sprite=0>$20");

    w.prices[1] = 25;  // the sell level rose while the popup was open
    // The button closes the popup at once and leaves the loading to run on game time, which is why
    // the stock is still complete after 0.45 s.
    popUp.ShipButton();
    EXPECT_FALSE(popUp.isOpen);
    w.Run(0.45);
    EXPECT_EQ(w.StockProducts().size(), 2u) << "the ship is loaded 0.5 s after the popup closes";
    w.Run(1.5);
    EXPECT_TRUE(w.StockProducts().empty());
    EXPECT_DOUBLE_EQ(w.game->currentCash, 50);
}

// Covers the full cycle from a full ship to the next docking. The order number, the timer and the
// ship's departure all change when the stars land, not when the button is pressed.
TEST(HarbourOrder, CollectingPaysStarsOnceAndTheNextShipDocksAfterTwoMinutesOfPlay) {
    struct Case {
        bool speedBooster;
        double dockingSeconds;
    };
    for (const Case& c : {Case{false, 120}, Case{true, 60}}) {
        HarbourWorld w;
        w.boosters.speed = c.speedBooster;
        int overlaysClosed = 0;
        std::vector<platform::Vec3> cameraTargets;
        // These hooks have to be attached before the harbour starts, because a restored full ship
        // already opens the overlay and moves the camera during the start.
        w.beforeStart = [&](HarbourController& pHarbour) {
            pHarbour.onCloseOverlays = [&] { ++overlaysClosed; };
            pHarbour.onMoveCamera = [&](platform::Vec3 pPoint, float pSeconds) {
                cameraTargets.push_back(pPoint);
                EXPECT_FLOAT_EQ(pSeconds, 0.5f);
            };
        };
        HarbourController& harbour = StartDocked(w, 5);
        w.Frame(0.01f);
        ASSERT_TRUE(harbour.collectOverlay.isOpen);
        // Subscribed after the first docking, so the one arrival expected at the end is that of
        // the next ship.
        int arrivals = 0;
        goals::AchievementManager::OnShipArrive.Subscribe([&] { ++arrivals; });

        harbour.CollectOrderButton();
        // The first press hides the button, and a second press during the flight must change
        // nothing: the stars stay at 25 and the order number at 1.
        harbour.CollectOrderButton();
        EXPECT_FALSE(harbour.collectOverlay.collectButtonVisible);
        w.Run(0.45);
        EXPECT_DOUBLE_EQ(w.game->currentStars, 0) << "paid when the stars land";
        w.Run(0.1);
        EXPECT_DOUBLE_EQ(w.game->currentStars, 25);
        EXPECT_EQ(w.game->orderNumber, 1);
        EXPECT_FALSE(harbour.collectOverlay.isOpen);
        EXPECT_EQ(overlaysClosed, 1);
        EXPECT_FALSE(harbour.containerShip.isShipInHarbour);
        EXPECT_FALSE(harbour.containerShip.ShipNeeds());
        ASSERT_TRUE(harbour.harbourOrderTimer->IsLoadedAndRunning());
        EXPECT_TRUE(w.app.store().HasKey(kTimerKey));
        EXPECT_TRUE(harbour.orderButton.waitVisible);

        const double collected = w.time;
        EXPECT_TRUE(w.RunUntil([&] { return harbour.containerShip.isShipInHarbour; }, 200, 0.05f));
        // The tolerance is tight enough to catch a wait counted from the button press, about 0.55
        // s earlier. The speed booster halves the two minutes to 60 s.
        EXPECT_NEAR(w.time - collected, c.dockingSeconds, 0.15) << "speed booster " << c.speedBooster;
        EXPECT_DOUBLE_EQ(w.game->currentStars, 25);
        EXPECT_EQ(arrivals, 1);
        EXPECT_TRUE(harbour.containerShip.ShipNeeds());
        EXPECT_EQ(harbour.containerShip.shipName, "0/5");
        // The full ship rebuilt at the start opened the overlay and brought the camera over.
        ASSERT_EQ(cameraTargets.size(), 1u);
        EXPECT_FLOAT_EQ(cameraTargets[0].x, 3);
        EXPECT_FLOAT_EQ(cameraTargets[0].y, 4);
    }
}

// Closing the overlay ends the chance to collect through it: a press afterwards finds it closed
// and does nothing. The order stays open, so the ship remains docked with its five containers and
// a full ship asks for no more.
TEST(HarbourOrder, ClosingTheOverlayWithoutCollectingPaysNothingAndKeepsTheFullShip) {
    HarbourWorld w;
    HarbourController& harbour = StartDocked(w, 5);
    w.Frame(0.01f);
    harbour.CloseCollectOverlay();
    harbour.CollectOrderButton();
    w.Run(1);
    EXPECT_DOUBLE_EQ(w.game->currentStars, 0);
    EXPECT_EQ(w.game->orderNumber, 0);
    EXPECT_TRUE(harbour.containerShip.isShipInHarbour);
    EXPECT_EQ(harbour.containerShip.allContainers.size(), 5u);
    EXPECT_FALSE(harbour.containerShip.ShipNeeds());
}

TEST(HarbourOrder, OldShipSailsOutThenTheNextOneSailsInEmpty) {
    HarbourWorld w;
    w.game->orderNumber = 3;  // goal 6 now, 8 for the next order
    HarbourController& harbour = StartDocked(w, 6);
    ContainerShip& ship = harbour.containerShip;
    w.Frame(0.01f);
    ASSERT_EQ(ship.containerGoal, 6);
    harbour.CollectOrderButton();
    w.Run(0.6);
    const persistence::MyLiveTimer& timer = *harbour.harbourOrderTimer;

    // 1.5 of 2 minutes left is a fraction of 0.75. The departure uses the range from 1 down to
    // 0.5, so (1 - 0.75) / 0.5 puts the ship halfway. A frame of 0.05 s shifts the track fraction
    // by less than 0.001, inside the tolerance.
    ASSERT_TRUE(w.RunUntil([&] { return timer._timer->startDuration <= 1.5; }, 100, 0.05f));
    EXPECT_FALSE(ship.onInTrack);
    EXPECT_NEAR(ship.trackFraction, 0.5f, 2e-3f);
    ship.PlaceForDrawing();
    EXPECT_NEAR(ship.mapPosition.x, 10, 0.05f);  // halfway down the departure lane
    EXPECT_EQ(ship.allContainers.size(), 6u) << "the old ship keeps its load while it sails off";
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test; the text may go on after the minutes.
    EXPECT_EQ(harbour.orderButton.waitText.rfind("in 1m", 0), 0u) << harbour.orderButton.waitText;

    // 0.5 of 2 minutes is a fraction of 0.25, halfway through the arrival. The change of lane at
    // one minute is where the old load is given up, the pool books six containers as shipped, and
    // the goal moves on to that of order 4.
    ASSERT_TRUE(w.RunUntil([&] { return timer._timer->startDuration <= 0.5; }, 100, 0.05f));
    EXPECT_TRUE(ship.onInTrack);
    EXPECT_NEAR(ship.trackFraction, 0.5f, 2e-3f);
    ship.PlaceForDrawing();
    EXPECT_NEAR(ship.mapPosition.x, -10, 0.05f);  // halfway up the arrival lane
    EXPECT_TRUE(ship.allContainers.empty());
    EXPECT_EQ(ship.containerGoal, 8);
    EXPECT_EQ(ship.shipName, "0/8");
    EXPECT_EQ(w.pool->ledger.shipped, 6);
    EXPECT_FALSE(ship.ShipNeeds());
}

TEST(HarbourOrder, OrderButtonShowsTheWaitThenTheOrder) {
    HarbourWorld w;
    w.AddFactory("A", 1);
    HarbourController& harbour = w.StartHarbour();
    // No ship was ever sent for: the order part with an empty first order.
    EXPECT_FALSE(harbour.containerShip.visible);
    EXPECT_FALSE(harbour.harbourOrderTimer->IsLoaded());
    EXPECT_TRUE(harbour.orderButton.orderVisible);
    EXPECT_EQ(harbour.orderButton.barText, "0/5");
    EXPECT_EQ(harbour.orderButton.rewardText, "+25<sprite=4>");

    harbour.harbourOrderTimer->SetTimer(12);  // as the harbour tutorial does
    EXPECT_TRUE(harbour.orderButton.waitVisible);
    EXPECT_FALSE(harbour.orderButton.orderVisible);
    EXPECT_EQ(harbour.orderButton.waitText, "in 12m");
    EXPECT_FLOAT_EQ(harbour.orderButton.contentX, XPButtonState::xWait);

    // 12 minutes are 720 s of play, so the limit of 800 s leaves room without hiding a timer that
    // fails to end.
    ASSERT_TRUE(w.RunUntil([&] { return harbour.containerShip.isShipInHarbour; }, 800, 0.1f));
    EXPECT_TRUE(harbour.containerShip.visible);
    EXPECT_TRUE(harbour.orderButton.orderVisible);
    EXPECT_FALSE(harbour.orderButton.waitVisible);
    EXPECT_EQ(harbour.orderButton.barText, "0/5");
    EXPECT_FLOAT_EQ(harbour.orderButton.barFill, 0);
    EXPECT_EQ(harbour.orderButton.captainPopIns, 1);
    // The content needs a moment to move from the wait position to the order position, so it is
    // compared after 0.6 s rather than on arrival.
    w.Run(0.6);
    EXPECT_FLOAT_EQ(harbour.orderButton.contentX, XPButtonState::xOrder);
}

// The two sale buttons exclude each other. A docked ship with room and a stock to load offers
// shipping and hides both forms of the advert sale; otherwise the sale button is enabled if the
// stock is worth something and shown disabled if not.
TEST(StockPopUp, ButtonsFollowTheShipTheStockAndTheAdverts) {
    struct Case {
        const char* name;
        int shipLoad;  // -1: no ship ever sent for
        std::vector<int> stock;
        bool adsAvailable;
        bool ship;
        bool sellEnabled;
        bool sellDisabled;
        const char* disabledText;
    };
    // The disabled text depends on the adverts alone and is filled in even when the disabled
    // button is not shown. Product 9 has no price, so a stock of it counts as worthless although a
    // container is there.
    const std::vector<Case> cases = {
        {"no ship docked", -1, {1, 2}, true, false, true, false, "STOCK\nEMPTY"},
        {"ship needs containers", 0, {1, 2}, true, true, false, false, "STOCK\nEMPTY"},
        {"ship already full", 5, {1, 2}, true, false, true, false, "STOCK\nEMPTY"},
        {"empty stock", 0, {}, true, false, false, true, "STOCK\nEMPTY"},
        {"empty stock, no adverts", -1, {}, false, false, false, true, "LOADING\n ADS"},
        {"worthless stock", -1, {9}, true, false, false, true, "STOCK\nEMPTY"},
    };
    for (const Case& c : cases) {
        HarbourWorld w(c.adsAvailable);
        w.prices = {{1, 10}, {2, 20}};
        HarbourController& harbour = c.shipLoad >= 0 ? StartDocked(w, c.shipLoad) : w.StartHarbour();
        // This frame docks a restored ship. Without it the timer would still be running and the
        // ship button would stay off in the second case.
        w.Frame(0.01f);
        for (int id : c.stock) w.Deliver(id);

        StockPopUpModel popUp(harbour);
        ASSERT_TRUE(popUp.HarbourButtonTap()) << c.name;
        EXPECT_TRUE(popUp.isOpen);
        EXPECT_EQ(popUp.shipButtonEnabled, c.ship) << c.name;
        EXPECT_EQ(popUp.sellButtonEnabled, c.sellEnabled) << c.name;
        EXPECT_EQ(popUp.sellButtonDisabled, c.sellDisabled) << c.name;
        EXPECT_EQ(popUp.sellButtonDisabledPriceText, c.disabledText) << c.name;
        EXPECT_EQ(popUp.amountText, std::to_string(c.stock.size()) + "/25") << c.name;
        // The popup has a box for each of the 25 slots, and those beyond the current stock are
        // hidden rather than left out.
        ASSERT_EQ(popUp.entries.size(), 25u);
        for (std::size_t i = 0; i < popUp.entries.size(); ++i) {
            EXPECT_EQ(popUp.entries[i].visible, i < c.stock.size()) << c.name << " box " << i;
            if (i < c.stock.size()) {
                EXPECT_EQ(popUp.entries[i].productID, c.stock[i]);
            }
        }
    }
}

TEST(StockPopUp, TextsAndListenersWhileOpen) {
    HarbourWorld w;
    w.prices = {{1, 1500}, {2, 250}};
    HarbourController& harbour = w.StartHarbour();
    w.Deliver(1);
    StockPopUpModel popUp(harbour);
    popUp.Init();
    EXPECT_DOUBLE_EQ(popUp.totalSellValue, 1500);
    EXPECT_EQ(popUp.shipButtonPriceText, "+<sprite=0>$1.50k");
    EXPECT_EQ(popUp.sellButtonEnabledPriceText, "+ <sprite=0>7.50k");

    w.Deliver(2);  // the stock's event refreshes the open popup
    EXPECT_EQ(popUp.amountText, "2/25");
    EXPECT_DOUBLE_EQ(popUp.totalSellValue, 1750);
    // Changing the price raises no event here. The new total of 1500 + 500 = 2000 appears because
    // the cash change that follows makes the popup add up the stock again.
    w.prices[2] = 500;
    w.game->EarnCash(1, false);  // so does any cash change
    EXPECT_DOUBLE_EQ(popUp.totalSellValue, 2000);
    services::AdsManager::OnAdsAvailableUpdate.Raise(false);
    EXPECT_EQ(popUp.sellButtonDisabledPriceText, "LOADING\n ADS");

    const std::vector<StockEntryRow> rows = popUp.GetProductRows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].amountText, "x1");
    EXPECT_EQ(rows[1].valueText, "<sprite=0>500");

    popUp.Close();
    w.Deliver(1);
    EXPECT_EQ(popUp.amountText, "2/25") << "a closed popup no longer listens";
}

// Two ways in which a tap leads nowhere: the tutorial hook refuses it before the popup opens, or
// the advert is not available and the sale does not begin.
TEST(StockPopUp, TutorialGateAndFailedAdvertDoNothing) {
    HarbourWorld w(false);
    w.prices = {{1, 10}};
    HarbourController& harbour = w.StartHarbour();
    w.Deliver(1);
    StockPopUpModel popUp(harbour);
    std::vector<std::string> asked;
    popUp.checkTutorial = [&](const std::string& pKey) {
        asked.push_back(pKey);
        return false;
    };
    EXPECT_FALSE(popUp.HarbourButtonTap());
    EXPECT_FALSE(popUp.isOpen);
    EXPECT_EQ(asked, std::vector<std::string>{"HARBOURBUTTON"});

    // An unset hook counts as permission, so the same tap now opens the popup.
    popUp.checkTutorial = nullptr;
    ASSERT_TRUE(popUp.HarbourButtonTap());
    popUp.SellButton();  // no advert available: nothing happens
    w.Run(2);
    EXPECT_TRUE(popUp.isOpen);
    EXPECT_EQ(w.StockProducts(), std::vector<int>{1});
    EXPECT_DOUBLE_EQ(w.game->currentCash, 0);
}

}  // namespace
}  // namespace ferro::harbour
