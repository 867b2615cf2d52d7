/*
 * Checks what a factory writes into the world save, using bare FactoryController objects without a
 * loaded world: first which mixes of state and unlock flag count as unlocked, then where each
 * value ends up in the record and in its JSON text.
 */
#include <gtest/gtest.h>

#include "factories/FactoryController.h"
#include "persistence/Records.h"

namespace ferro::factories {
namespace {

using persistence::FactoryArea;

// Only an unlocked factory, or one paid for whose celebration still runs, saves as unlocked.
TEST(FactoryRecord, OnlyUnlockedOrPaidForSavesAsUnlocked) {
    struct Case {
        FACTORYSTATE state;
        bool unlockInProgress;
        int unlocked;
    };
    // TRANSITION without the flag saves as locked, and the last row shows that the flag outweighs
    // a LOCKED state.
    const Case cases[] = {
        {FACTORYSTATE::LOCKED, false, FactoryArea::kLocked},
        {FACTORYSTATE::UNLOCKED, false, FactoryArea::kUnlocked},
        {FACTORYSTATE::TRANSITION, false, FactoryArea::kLocked},
        {FACTORYSTATE::LOCKED, true, FactoryArea::kUnlocked},
    };
    for (const Case& c : cases) {
        FactoryController factory;
        factory.state = c.state;
        factory.unlockInProgress = c.unlockInProgress;
        EXPECT_EQ(factory.ToRecord(0, 0).unlocked, c.unlocked)
            << static_cast<int>(c.state) << " " << c.unlockInProgress;
    }
}

// The numbers set on the factory and the two passed to ToRecord all differ, so two swapped members
// would fail here.
TEST(FactoryRecord, EveryFieldLandsInItsMember) {
    FactoryController factory;
    factory.factoryProductionValues.factoryID = 7;
    factory.state = FACTORYSTATE::UNLOCKED;
    factory.productionLevel = 12;
    factory.sellCostLevel = 5;
    factory.stockLevel = 3;
    factory.managerID = 4;
    factory.megaUpgradeLevel = 2;
    // The stock and order contents are not fields set above; the caller hands them in, here as 6
    // and 1.
    const FactoryArea area = factory.ToRecord(6, 1);
    EXPECT_EQ(area.factoryID, 7);
    EXPECT_EQ(area.productionLevel, 12);
    EXPECT_EQ(area.sellCostLevel, 5);
    EXPECT_EQ(area.stockLevel, 0);  // always written as 0
    EXPECT_EQ(area.stockContent, 6);
    EXPECT_EQ(area.orderContent, 1);
    EXPECT_EQ(area.managerID, 4);
    EXPECT_EQ(area.megaUpgradeLevel, 2);
    // The comparison also fixes the key order, and the values after the areas are the record's
    // defaults.
    EXPECT_EQ(persistence::SaveWorldClass{{area}}.ToText(),
              R"({"allFactoryAreas":[{"factoryID":7,"unlocked":1,"productionLevel":12,"stockLevel":0,)"
              R"("stockContent":6,"orderContent":1,"sellCostLevel":5,"managerID":4,"megaUpgradeLevel":2}],)"
              R"("cash":"0","prestige":0,"order":0,"medal":0,"currentWorker":0})");
}

}  // namespace
}  // namespace ferro::factories
