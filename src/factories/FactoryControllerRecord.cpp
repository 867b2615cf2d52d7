#include <algorithm>
#include <string>

#include "core/App.h"
#include "factories/FactoryController.h"
#include "factories/FactoryControllerShared.h"
#include "persistence/Records.h"

// A factory's entry of the world record: the one place that maps its fields to the record and back.
namespace ferro::factories {

using namespace controller;

namespace {

// A saved level brought into 1..pMaxLevel, with a log line when it was outside: a level past the
// curve's last one would earn negative cash or millions a minute.
int LoadedLevel(int pFactoryID, int pWorldNumber, const char* pMember, int pLevel, int pMaxLevel) {
    const int used = std::clamp(pLevel, 1, std::max(1, pMaxLevel));
    if (used != pLevel)
        core::App::Current()->log().Warning("LoadWorld: W_" + std::to_string(pWorldNumber) + " factory " +
                                            std::to_string(pFactoryID) + " " + pMember + " was " +
                                            std::to_string(pLevel) + ", loaded as " + std::to_string(used));
    return used;
}

}  // namespace

persistence::FactoryArea FactoryController::ToRecord(int pStockContent, int pOrderContent) const {
    persistence::FactoryArea area;
    area.factoryID = factoryProductionValues.factoryID;
    // Paid for, its celebration still running: saved as unlocked, so that the money spent and the
    // factory bought are always written together. Every other state, TRANSITION included, saves as
    // locked.
    const FACTORYSTATE saved = unlockInProgress ? FACTORYSTATE::UNLOCKED : state;
    area.unlocked = saved == FACTORYSTATE::UNLOCKED ? persistence::FactoryArea::kUnlocked
                                                    : persistence::FactoryArea::kLocked;
    area.productionLevel = productionLevel;
    area.stockLevel = 0;
    area.stockContent = pStockContent;
    area.orderContent = pOrderContent;
    area.sellCostLevel = sellCostLevel;
    area.managerID = managerID;
    area.megaUpgradeLevel = megaUpgradeLevel;
    return area;
}

void FactoryController::FromRecord(const persistence::FactoryArea& pRecord, int pWorldNumber) {
    state = pRecord.IsUnlocked() ? FACTORYSTATE::UNLOCKED : FACTORYSTATE::LOCKED;
    const int rank = factoryProductionValues.factoryRank;
    const int id = factoryProductionValues.factoryID;
    const economy::ValueLibrary* library = Library();
    productionLevel = LoadedLevel(id, pWorldNumber, "productionLevel", pRecord.productionLevel,
                                  library != nullptr ? library->GetMaxLevels(rank, true, false) : 0);
    sellCostLevel = LoadedLevel(id, pWorldNumber, "sellCostLevel", pRecord.sellCostLevel,
                                library != nullptr ? library->GetMaxLevels(rank, false, false) : 0);
    stockLevel = pRecord.stockLevel;
    managerID = std::max(1, pRecord.managerID);
    stockSize = std::max(0, pRecord.stockContent);
    orderSize = std::max(0, pRecord.orderContent);
    // Research has four steps; anything above is an old or damaged record.
    megaUpgradeLevel =
        std::clamp(pRecord.megaUpgradeLevel, 0, persistence::FactoryArea::kMaxMegaUpgradeLevel);
}

void FactoryController::ClearRecordFields() {
    productionLevel = 1;
    sellCostLevel = 1;
    stockLevel = 1;
    stockSize = 0;
    orderSize = 0;
    megaUpgradeLevel = 0;
    state = FACTORYSTATE::LOCKED;
}

}  // namespace ferro::factories
