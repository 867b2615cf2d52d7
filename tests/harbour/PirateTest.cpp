/*
 * Follows the pirate's cash offer from opening, through the advert, to the payment and the
 * closing. Opening fixes the amount, collecting asks for an advert, and the cash arrives half a
 * second later on game time, after which the offer closes itself. Its callbacks are the way the
 * rest of the game learns of this, so the tests count them.
 */
#include "harbour/CashPirate.h"

#include <gtest/gtest.h>

#include "HarbourFixture.h"

namespace ferro::harbour {
namespace {

using namespace logistics;

using testing_harbour::HarbourWorld;

// The offer is 13.125 x 400 = 5250. Using the boosted rate of 26.25 would give 10500, and so would
// applying the sell booster of 2 to the payment; both are ruled out by the exact sums.
TEST(CashPirate, OffersFourHundredTimesTheUnboostedIdleRateAndPaysItWithoutBoost) {
    HarbourWorld w;
    w.boosters.sell = 2;
    w.game->currentIdleCashUnboosted = 13.125;
    w.game->currentIdleCash = 26.25;
    CashPirate pirate;
    int closed = 0;
    int hidden = 0;
    pirate.onClosed = [&] { ++closed; };
    pirate.onHidePirateButton = [&] { ++hidden; };

    pirate.Open();
    EXPECT_TRUE(pirate.isOpen);
    EXPECT_DOUBLE_EQ(pirate.cash, 5250);
    EXPECT_EQ(pirate.collectButtonText, "+$5.25k <sprite=0>");
    ASSERT_TRUE(pirate.collectButtonVisible);

    pirate.Collect();
    pirate.Collect();  // the button is gone: one advert, one payment
    EXPECT_FALSE(pirate.collectButtonVisible);
    w.Run(0.45);
    EXPECT_DOUBLE_EQ(w.game->currentCash, 0) << "paid when the cash lands";
    EXPECT_TRUE(pirate.isOpen);
    w.Run(0.1);
    EXPECT_DOUBLE_EQ(w.game->currentCash, 5250);
    EXPECT_FALSE(pirate.isOpen);
    EXPECT_EQ(hidden, 1);
    EXPECT_EQ(closed, 1);
    w.Run(1);
    EXPECT_DOUBLE_EQ(w.game->currentCash, 5250);
}

// The collect button goes away on the press, before the result of the advert is known, so a failed
// advert does not bring it back.
TEST(CashPirate, FailedAdvertPaysNothingAndClosingStillReports) {
    HarbourWorld w(false);
    w.game->currentIdleCashUnboosted = 10;
    CashPirate pirate;
    int closed = 0;
    pirate.onClosed = [&] { ++closed; };
    pirate.Open();
    pirate.Collect();
    w.Run(1);
    EXPECT_DOUBLE_EQ(w.game->currentCash, 0);
    EXPECT_TRUE(pirate.isOpen);
    EXPECT_FALSE(pirate.collectButtonVisible) << "stays open without its collect button";
    EXPECT_EQ(closed, 0);
    pirate.Close();
    // Closing twice must report once, since the first call already ended the offer.
    pirate.Close();
    EXPECT_EQ(closed, 1);
}

}  // namespace
}  // namespace ferro::harbour
