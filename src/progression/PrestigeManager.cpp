/*
 * Prices a prestige, takes the payment and writes the fresh world record. Init copies the table
 * and works out its prices; the queries then turn the game's current level into a row, and
 * UpgradePrestige pays that row's price before calling the world switch. ResetWorldRecord is
 * independent of this state and works on its arguments alone.
 */
#include "progression/PrestigeManager.h"

#include <algorithm>

#include "core/GameManager.h"
#include "core/ToolCollection.h"
#include "economy/ValueLibrary.h"
#include "factories/FactoryAreaManager.h"
#include "factories/FactoryController.h"
#include "persistence/Records.h"
#include "platform/KeyValueStore.h"

namespace ferro::progression {

void PrestigeManager::Init(const economy::ValueLibrary& pLibrary, core::GameManager& pGame) {
    game = &pGame;
    allPrestige = pLibrary.allPrestige;
    unlockCosts.clear();
    // One price per row in the same order, so that a single index serves both vectors.
    for (const economy::PrestigeValues& row : allPrestige)
        unlockCosts.push_back(pLibrary.GetUnLockCosts(row.factoryUnlockRank));
}

int PrestigeManager::Level() const {
    // A stored level below 1 counts as 1, and so does a manager without a game.
    return game != nullptr ? std::max(1, game->currentPrestige) : 1;
}

bool PrestigeManager::PrestigeAvailable() const {
    return Level() < Rows();
}

int PrestigeManager::CurrentRow() const {
    // The level is used directly as a zero-based index, which picks the row of the level being
    // bought: with 5 rows, level 1 reads index 1 and level 5 stays at index 4. An empty table also
    // gives 0, so callers test for emptiness before indexing.
    return std::max(0, std::min(Level(), Rows() - 1));
}

double PrestigeManager::GetCurrentPrestigeCost() const {
    if (unlockCosts.empty()) return 0;
    return unlockCosts[static_cast<std::size_t>(CurrentRow())];
}

int PrestigeManager::GetCurrentPrestigeBonus() const {
    if (allPrestige.empty()) return 0;
    return allPrestige[static_cast<std::size_t>(CurrentRow())].diamondReward;
}

bool PrestigeManager::CanAfford() const {
    // An empty table has a price of 0, which any balance would reach, so it is refused explicitly.
    return game != nullptr && !allPrestige.empty() && game->currentCash >= GetCurrentPrestigeCost();
}

PrestigeManager::Reward PrestigeManager::RewardFor(int pNewLevel) const {
    Reward reward;
    // With 5 rows, level 6 pays stars while level 3 pays the diamonds at index 2. Levels below 1
    // use the first row.
    if (pNewLevel > Rows()) {
        reward.stars = true;
        reward.amount = skillPointReward;
    } else if (!allPrestige.empty()) {
        reward.amount =
            allPrestige[static_cast<std::size_t>(std::max(1, std::min(Rows(), pNewLevel)) - 1)].diamondReward;
    }
    return reward;
}

bool PrestigeManager::UpgradePrestige() {
    if (!CanAfford()) return false;
    game->SpendCash(GetCurrentPrestigeCost());
    game->CallOnMoneyUpdate();
    // Comes last because the switch resets and reloads the world, so the price must be taken by
    // then.
    if (prestigeUpdate) prestigeUpdate();
    return true;
}

void PrestigeManager::ResetWorldRecord(platform::KeyValueStore& pStore,
                                       const factories::FactoryAreaManager& pArea, int pNewLevel, int pMedal,
                                       double pStartCash, const std::string& pHarbourName) {
    const std::string n = std::to_string(pArea.worldNumber);
    persistence::SaveWorldClass record;
    // Every factory as on a first start: locked, level 1, no research, nothing stocked or shipped.
    for (const factories::FactoryConfig& config : pArea.allFactoryConfigs) {
        const factories::FactoryController* fc = config.factoryController;
        // The harbour gets no entry, nor does a config without a controller.
        if (fc == nullptr || fc->isHarbour) continue;
        persistence::FactoryArea entry;
        entry.factoryID = fc->factoryProductionValues.factoryID;
        entry.unlocked = persistence::FactoryArea::kLocked;
        entry.productionLevel = 1;
        entry.sellCostLevel = 1;
        entry.managerID = fc->managerID;
        record.allFactoryAreas.push_back(entry);
    }
    // Cash is stored as text, and a negative start amount becomes 0.
    record.cash = core::ToolCollection::GetIntStringFromDouble(std::max(0.0, pStartCash));
    record.prestige = pNewLevel;
    record.medal = pMedal;
    record.order = 0;
    pStore.SetString("W_" + n, record.ToText());
    // Managers, the idle timer, research and the ship's order belong to the run that ended.
    for (const std::string& key : {"Workers_W" + n, "IdleTimer_W" + n, "World_" + n, "MegaUpgrade_W" + n,
                                   "HarbourOrder_" + pHarbourName + "_W" + n})
        pStore.DeleteKey(key);
}

}  // namespace ferro::progression
