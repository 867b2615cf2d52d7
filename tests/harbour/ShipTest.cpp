/*
 * Checks the ship by itself and in a started harbour: how many containers an order asks for, how
 * large that makes the ship, when it takes containers and where it is on its way. The goal comes
 * from the order number and the world's library, and rows, grid and hull follow from the goal. On
 * the water one value steers everything, the remaining fraction of the timer, which selects the
 * lane, the place on it and whether the old load is still aboard. Settings are changed before the
 * ship is set up.
 */
#include "harbour/ContainerShip.h"

#include <gtest/gtest.h>

#include <vector>

#include "HarbourFixture.h"

namespace ferro::harbour {
namespace {

using namespace logistics;

using testing_harbour::HarbourWorld;

// The results follow twice the order number within two limits: order 2 gives 4 and is lifted to
// one row of 5, order 4 gives 8, and from order 25 on the goal stays at 50. The second argument is
// the number of containers in a row.
TEST(ContainerShipGoal, DefaultCurveIsLiftedToOneRowAndCappedAtFifty) {
    HarbourWorld w;
    struct Case {
        int order;
        int goal;
    };
    const std::vector<Case> cases = {{0, 5},  {1, 5},   {2, 5},   {3, 6},   {4, 8},
                                     {5, 10}, {24, 48}, {25, 50}, {30, 50}, {40, 50}};
    for (const Case& c : cases)
        EXPECT_EQ(ContainerShip::GetContainerGoal(c.order, 5), c.goal) << "order " << c.order;
}

// The parameters are a factor, an exponent, an added constant and a step to which the result is
// rounded. The minimum is added on top rather than used as a lower limit, and the maximum cuts the
// sum: 25 + 3 = 28 becomes 20 when the maximum is 20. Order 1 in the first case rounds to 0 and is
// then lifted to one row.
TEST(ContainerShipGoal, AuthoredCurvesRoundHalvesToEvenAndAddTheMinimum) {
    struct Case {
        economy::ParameterInput parameters;
        int minOrder;
        int maxOrder;
        int order;
        int goal;
    };
    // Halves go to the even neighbour, so 1.5 and 2.5 both become 2 and orders 3 and 5 share the
    // goal 20. Ordinary rounding would give 30 for order 5.
    const std::vector<Case> cases = {
        // 5 x 1 / 10 = 0.5 rounds to 0, 5 x 3 / 10 = 1.5 rounds to 2.
        {{5, 1, 0, 10}, 0, 50, 1, 5},
        {{5, 1, 0, 10}, 0, 50, 3, 20},
        {{5, 1, 0, 10}, 0, 50, 5, 20},  // 2.5 rounds to 2
        // 3 x 4^1.5 = 24, / 5 = 4.8, rounds to 5, times 5 = 25; plus 3.
        {{3, 1.5f, 0, 5}, 3, 50, 4, 28},
        {{3, 1.5f, 0, 5}, 3, 20, 4, 20},
        {{1, 1, 7, 1}, 0, 50, 0, 7},
    };
    for (const Case& c : cases) {
        HarbourWorld w;
        w.library->orderParameters = c.parameters;
        w.library->minOrder = c.minOrder;
        w.library->maxOrder = c.maxOrder;
        EXPECT_EQ(ContainerShip::GetContainerGoal(c.order, 5), c.goal) << "order " << c.order;
    }
}

TEST(ContainerShip, GridAndHullGrowWithTheGoal) {
    struct Case {
        int order;
        int rows;
        float grid;
        float hull;
    };
    const std::vector<Case> cases = {
        {0, 1, 0.61f, 9.5f},               // 5 containers
        {10, 4, 2.44f, 9.5f},              // 20: the minimum hull still covers 4 rows
        {13, 6, 3.66f, 9.5f + 2 * 0.58f},  // 26
        {30, 10, 6.1f, 9.5f + 6 * 0.58f},  // 50
    };
    for (const Case& c : cases) {
        HarbourWorld w;
        // Set before InitShip, which takes the goal, and with it the rows and lengths, from the
        // current order number.
        w.game->orderNumber = c.order;
        ContainerShip ship;
        ship.InitShip(false);
        EXPECT_EQ(ship.gridRows, c.rows) << "order " << c.order;
        EXPECT_NEAR(ship.gridLength, c.grid, 1e-5f) << "order " << c.order;
        EXPECT_NEAR(ship.hullLength, c.hull, 1e-5f) << "order " << c.order;
        EXPECT_EQ(ship.shipName, "0/" + std::to_string(ship.containerGoal));
        EXPECT_FALSE(ship.isShipInHarbour);
    }
}

TEST(ContainerShip, NeedsContainersOnlyWhileDockedBelowItsGoalAndTheTimerIsIdle) {
    HarbourWorld w;
    HarbourController& harbour = w.StartHarbour();
    ContainerShip& ship = harbour.containerShip;
    EXPECT_FALSE(ship.ShipNeeds()) << "no ship was sent for";

    harbour.harbourOrderTimer->SetTimer(0.5);
    // Forced by hand so that the running timer is the one thing left that can refuse containers.
    ship.isShipInHarbour = true;
    EXPECT_FALSE(ship.ShipNeeds()) << "the timer is running";
    // 0.5 minutes are 30 s, which leaves 10 s of slack before the limit.
    ASSERT_TRUE(w.RunUntil([&] { return !harbour.harbourOrderTimer->IsRunning(); }, 40, 0.1f));
    EXPECT_TRUE(ship.ShipNeeds());

    for (int i = 0; i < ship.containerGoal; ++i) {
        Container* container = w.pool->TakeContainer("Container_W1");
        // The product has to be set before the container can be counted by GetAmountOfID.
        container->SetContainer(1);
        ship.AddContainer(container);
        EXPECT_EQ(container->place, CONTAINERPLACE::SHIP);
    }
    EXPECT_FALSE(ship.ShipNeeds()) << "full";
    EXPECT_EQ(ship.GetAmountOfID(1), ship.containerGoal);
    EXPECT_EQ(ship.GetAmountOfID(2), 0);
}

// The first half of the wait is the departure and the second the arrival. At 0.75 left the ship is
// (1 - 0.75) / 0.5 = 0.5 down its lane, x = 10; at 0.25 left it is 1 - 0.25 / 0.5 = 0.5 up the
// other, x = -20 + 10 = -10. Exactly 0.5 still belongs to the departure.
TEST(ContainerShip, ShipOnTrackFollowsTheRemainingFraction) {
    struct Case {
        float remaining;
        bool onInTrack;
        float fraction;
        float x;
    };
    // Departure lane (0,0) -> (20,0), arrival lane (-20,0) -> (0,0).
    const std::vector<Case> cases = {
        {1.0f, false, 0.0f, 0},   {0.75f, false, 0.5f, 10}, {0.5f, false, 1.0f, 20},
        {0.25f, true, 0.5f, -10}, {0.0f, true, 1.0f, 0},
    };
    // Each case needs its own world, because moving to the arrival lane empties the ship for good.
    for (const Case& c : cases) {
        HarbourWorld w;
        w.AddFactory("A", 1, 0, 2);
        // Saved while docked with two containers on board.
        w.app.store().SetString("HarbourOrder_Harbour_W1", "{\"startDuration\":0.00001}");
        HarbourController& harbour = w.StartHarbour();
        ContainerShip& ship = harbour.containerShip;
        ASSERT_EQ(ship.allContainers.size(), 2u);
        ship.SetShipOnTrack(c.remaining);
        ship.PlaceForDrawing();
        EXPECT_EQ(ship.onInTrack, c.onInTrack) << "f " << c.remaining;
        EXPECT_NEAR(ship.trackFraction, c.fraction, 1e-6f) << "f " << c.remaining;
        EXPECT_NEAR(ship.mapPosition.x, c.x, 1e-4f) << "f " << c.remaining;
        EXPECT_FLOAT_EQ(ship.mapPosition.z, 1);
        // The sailing ship keeps its load; an arriving one is a new, empty order.
        EXPECT_EQ(ship.allContainers.size(), c.onInTrack ? 0u : 2u) << "f " << c.remaining;
        if (!c.onInTrack) {
            const Container* first = ship.allContainers[0];
            EXPECT_NEAR(first->position.x, c.x - 2.44f, 1e-4f) << "containers ride with the ship";
        }
    }
}

// The drawn place is worked out when read: it must follow the latest fraction, and a container
// placed on the docked ship must land on the dock's slots even when nothing was drawn since.
TEST(ContainerShip, DrawnPlaceFollowsTheLatestFraction) {
    HarbourWorld w;
    w.AddFactory("A", 1, 0, 2);
    w.app.store().SetString("HarbourOrder_Harbour_W1", "{\"startDuration\":0.00001}");
    HarbourController& harbour = w.StartHarbour();
    ContainerShip& ship = harbour.containerShip;
    ship.SetShipOnTrack(0.75f);
    ship.PlaceForDrawing();
    ship.SetShipOnTrack(0.6f);
    ship.PlaceForDrawing();
    EXPECT_NEAR(ship.mapPosition.x, 16, 1e-4f);
    EXPECT_NEAR(ship.allContainers[0]->position.x, 16 - 2.44f, 1e-4f);

    // Nothing is drawn after this call on purpose: GetContainerWorldPosition has to give the dock
    // slot at -2.44, although the ship was last drawn at x = 16.
    ship.SetShipOnTrack(1);
    const Container* first = ship.allContainers[0];
    EXPECT_NEAR(ship.GetContainerWorldPosition(first).x, -2.44f, 1e-4f) << "at the dock";
}

}  // namespace
}  // namespace ferro::harbour
