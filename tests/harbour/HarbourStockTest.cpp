/*
 * Checks the harbour's stock from slot geometry up to sales: where a container sits, how the stock
 * is rebuilt from saved counts, and what a sale pays. Containers come in through Deliver or
 * through the counts saved with the factories, and the stock reports changes by events that the
 * tests subscribe to. Sales take the containers out and pay over the following frames, so a test
 * has to run the world before it looks at the cash. The last test leaves the fixture's prices
 * aside and asks the factories.
 */
#include "harbour/HarbourStock.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "HarbourFixture.h"
#include "economy/BalancingLoader.h"
#include "harbour/StockPopUpModel.h"

namespace ferro::harbour {
namespace {

using namespace logistics;

using testing_harbour::HarbourWorld;

// Slots are counted from the back row, so y falls as the index rises. Slot 5 of 25 is in the
// second of 5 rows: y = (5 - 1 - 1) x 0.61 = 1.83 and x = -4 x 0.61 = -2.44. A capacity of 7
// rounds up to 2 rows, while 120 is held at the ten rows of a layer, so slot 50 starts again at
// the back, 0.61 higher.
TEST(HarbourStockSlots, RowsFillBackToFrontThenLayersStackUp) {
    struct Case {
        int index;
        int capacity;
        platform::Vec3 expected;
    };
    // Five per row, ten rows per layer, 0.61 apart.
    const std::vector<Case> cases = {
        {0, 25, {-2.44f, 2.44f, 0}},        // back row, left: 5 rows shown
        {4, 25, {0, 2.44f, 0}},             // back row, right
        {5, 25, {-2.44f, 1.83f, 0}},        // second row
        {24, 25, {0, 0, 0}},                // front row, right
        {0, 7, {-2.44f, 0.61f, 0}},         // 2 rows shown for 7 slots
        {49, 120, {0, 0, 0}},               // last slot of the first layer
        {50, 120, {-2.44f, 5.49f, 0.61f}},  // first slot of the second layer
    };
    for (const Case& c : cases) {
        const platform::Vec3 p = HarbourStock::SlotPosition(c.index, c.capacity, 5, 10, 0.61f);
        EXPECT_NEAR(p.x, c.expected.x, 1e-5f) << "slot " << c.index << " of " << c.capacity;
        EXPECT_NEAR(p.y, c.expected.y, 1e-5f) << "slot " << c.index << " of " << c.capacity;
        EXPECT_NEAR(p.z, c.expected.z, 1e-5f) << "slot " << c.index << " of " << c.capacity;
    }
}

TEST(HarbourStock, FillsToCapacityAndArrivalsSitOnTheirSlots) {
    HarbourWorld w;
    w.StartHarbour();
    HarbourStock& stock = w.harbour->harbourStock;
    ASSERT_EQ(stock.maxContainers, 25);
    EXPECT_EQ(stock.stockText, "0/25");
    EXPECT_FALSE(stock.updateElementsVisible);
    EXPECT_NEAR(stock.gridLength, 0.61f * 5, 1e-5f);

    std::vector<int> inputs;
    // Packs product and count into one number, so 21 below means one container of product 2.
    goals::AchievementManager::OnHarbourInput.Subscribe(
        [&](int pID, int pCount) { inputs.push_back(pID * 10 + pCount); });
    // 24 deliveries in turn give eight of each product and leave one slot free. The 25th, of
    // product 2, fills the stock and makes nine.
    for (int i = 0; i < 24; ++i) w.Deliver(1 + i % 3);
    EXPECT_FALSE(stock.IsHarbourFull());
    EXPECT_TRUE(stock.updateElementsVisible);
    Container* last = w.Deliver(2);
    EXPECT_TRUE(stock.IsHarbourFull());
    EXPECT_EQ(stock.stockText, "25/25");
    EXPECT_EQ(inputs.size(), 25u);
    EXPECT_EQ(inputs.back(), 21);
    EXPECT_EQ(stock.GetAmountOfID(2), 9);

    // The last delivery takes slot 24, whose offset is zero, so the container stands exactly on
    // the stock's origin.
    const platform::Vec3 front = stock.origin + platform::Vec3{0, 0, 0};
    EXPECT_NEAR(last->position.x, front.x, 1e-5f);
    EXPECT_NEAR(last->position.y, front.y, 1e-5f);
    EXPECT_FLOAT_EQ(last->scale, 0.75f);
    EXPECT_EQ(last->place, CONTAINERPLACE::STOCK);
}

// The capacity is shared in list order: with 4 slots, three of A and two of B give 1, 1, 1, 2, and
// the second B is dropped. With 2 slots B gets none.
TEST(HarbourStock, RebuildsTheSavedCountsInListOrderUpToTheCapacity) {
    struct Case {
        int capacity;
        int countA;
        int countB;
        std::vector<int> expected;
    };
    // A (product 1) comes before B (product 2) in the world's list.
    const std::vector<Case> cases = {
        {25, 1, 2, {1, 2, 2}},
        {25, 0, 3, {2, 2, 2}},
        {4, 3, 2, {1, 1, 1, 2}},
        {2, 3, 2, {1, 1}},
    };
    for (const Case& c : cases) {
        HarbourWorld w;
        w.library->stockSize = c.capacity;
        w.AddFactory("A", 1, c.countA);
        w.AddFactory("B", 2, c.countB);
        int updates = 0;
        // Subscribed before the start, because the updates counted here are raised while the
        // harbour rebuilds its stock.
        HarbourStock::OnStockUpdate.Subscribe([&] { ++updates; });
        w.StartHarbour();
        EXPECT_EQ(w.StockProducts(), c.expected) << "capacity " << c.capacity;
        EXPECT_EQ(w.harbour->harbourStock.stockText,
                  std::to_string(c.expected.size()) + "/" + std::to_string(c.capacity));
        // One per rebuilt container and one for the start.
        EXPECT_EQ(updates, static_cast<int>(c.expected.size()) + 1);
        // Containers beyond the capacity must not be taken from the pool at all, or they would
        // stay in play without a slot.
        EXPECT_EQ(w.pool->ledger.InPlay(), static_cast<long>(c.expected.size()));
        for (const Container* container : w.harbour->harbourStock.allContainers) {
            EXPECT_EQ(container->place, CONTAINERPLACE::STOCK);
            EXPECT_FLOAT_EQ(container->scale, 0.75f);
        }
    }
}

// The containers leave from the last slot to the first, 0.15 s apart, and each payment follows its
// own container.
TEST(HarbourStock, AdvertSalePaysFiveTimesLastSlotFirstOnFrameTime) {
    HarbourWorld w;
    w.prices = {{1, 10}, {2, 20}, {3, 30}};
    w.boosters.sell = 2;  // the stock sale counts the income booster
    w.StartHarbour();
    w.Deliver(1);
    w.Deliver(2);
    w.Deliver(3);

    std::vector<std::pair<double, double>> payments;  // (time, amount)
    double cashBefore = w.game->currentCash;
    core::GameManager::OnMoneyUpdate.Subscribe([&] {
        // The times are compared with the world's clock itself, so no frame may run between
        // creating the world and pressing the button.
        payments.push_back({w.time, w.game->currentCash - cashBefore});
        cashBefore = w.game->currentCash;
    });
    std::vector<int> sold;
    goals::AchievementManager::OnSellStock.Subscribe([&](int pCount) { sold.push_back(pCount); });

    StockPopUpModel popUp(*w.harbour);
    bool closedAll = false;
    popUp.onCloseAllPopUps = [&] { closedAll = true; };
    popUp.Init();
    ASSERT_TRUE(popUp.sellButtonEnabled);
    // The button shows 10 + 20 + 30 = 60 times 5. The booster is applied in the payments, which
    // add up to 600.
    EXPECT_EQ(popUp.sellButtonEnabledPriceText, "+ <sprite=0>300");

    popUp.SellButton();  // the stand-in network rewards at once
    EXPECT_TRUE(closedAll);
    EXPECT_FALSE(popUp.isOpen);
    w.Run(0.45);
    EXPECT_EQ(w.harbour->harbourStock.allContainers.size(), 3u) << "the sale waits for the popup to close";
    w.Run(1.5);

    ASSERT_EQ(payments.size(), 3u);
    const double expected[] = {300, 200, 100};  // 30, 20, 10 times 5, doubled by the booster
    // The sale starts 0.5 s after the advert; each cash icon flies 0.5 s after its container goes.
    const double at[] = {1.0, 1.15, 1.3};
    for (int i = 0; i < 3; ++i) {
        EXPECT_DOUBLE_EQ(payments[i].second, expected[i]) << "payment " << i;
        EXPECT_NEAR(payments[i].first, at[i], 0.04) << "payment " << i;
    }
    EXPECT_EQ(sold, std::vector<int>{3});
    EXPECT_TRUE(w.harbour->harbourStock.allContainers.empty());
    EXPECT_EQ(w.harbour->harbourStock.stockText, "0/25");
    EXPECT_EQ(w.pool->ledger.sold, 3);
}

// A sale fixes its prices when it is called and claims its containers at the same time. So 2 x 10
// x 5 = 100 is paid, and a second call finds the two containers already taken, though no frame has
// run yet.
TEST(HarbourStock, SaleEvaluatesPricesWhenItStartsAndNeverPaysTwice) {
    HarbourWorld w;
    w.prices = {{1, 10}};
    w.StartHarbour();
    w.Deliver(1);
    w.Deliver(1);
    w.harbour->harbourStock.SellAllContainers(5);
    w.prices[1] = 1000;                            // a rise after the sale started is not paid
    w.harbour->harbourStock.SellAllContainers(5);  // the same containers: nothing more to sell
    w.Run(2);
    EXPECT_DOUBLE_EQ(w.game->currentCash, 100);
    EXPECT_EQ(w.pool->ledger.sold, 2);
}

TEST(HarbourStock, ContainerValueIsTheFirstProducersPriceAndNothingForNoProducer) {
    economy::ValueLibrary library;
    std::string error;
    // Real balancing data is used so that GetSellPrice gives different prices for different
    // levels; a failed load stops the test with its message.
    ASSERT_TRUE(economy::BalancingLoader::LoadWorld(FERRO_DATA_DIR, 1, library, nullptr, error)) << error;
    library.InitValueLibrary(1);

    HarbourWorld w;
    *w.library = library;
    factories::FactoryController& first = w.AddFactory("First", 2);
    first.factoryProductionValues.factoryRank = 0;
    first.sellCostLevel = 3;
    factories::FactoryController& second = w.AddFactory("Second", 2);
    second.factoryProductionValues.factoryRank = 1;
    second.sellCostLevel = 9;
    w.StartHarbour();
    // Removes the fixture's price table, so that GetValueOfID has to work out the value from the
    // factories.
    w.harbour->harbourStock.sellPriceByID = nullptr;
    // The harbour's own product id must never be mistaken for a producer.
    w.harbour->factoryProductionValues.outputProductID = 7;
    // Guards the test itself: if levels 3 and 9 gave the same price, the check below could not
    // tell the first producer from the second.
    ASSERT_NE(first.GetSellPrice(true), second.GetSellPrice(true));

    const HarbourStock& stock = w.harbour->harbourStock;
    EXPECT_DOUBLE_EQ(stock.GetValueOfID(2), first.GetSellPrice(true));
    EXPECT_DOUBLE_EQ(stock.GetValueOfID(7), 0);
    EXPECT_DOUBLE_EQ(stock.GetValueOfID(99), 0);
}

}  // namespace
}  // namespace ferro::harbour
