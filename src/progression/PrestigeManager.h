#pragma once
#include <functional>
#include <string>
#include <vector>

#include "economy/PrestigeValues.h"

namespace ferro::core {
class GameManager;
}
namespace ferro::economy {
class ValueLibrary;
}
namespace ferro::factories {
class FactoryAreaManager;
}
namespace ferro::platform {
class KeyValueStore;
}

namespace ferro::progression {

// The prestige table of the loaded world: the price of the next prestige, its reward and the
// multipliers each level's curves use. After the last row a prestige still costs the last row's
// price and pays stars instead of diamonds.
class PrestigeManager {
  public:
    static constexpr const char* kTypeName = "PrestigeManager";
    static constexpr const char* kConfirmText =
        "Do you want to upgrade your prestige?\n<b>Your progress will be reset";

    // Row i serves the world at prestige level i + 1.
    std::vector<economy::PrestigeValues> allPrestige;
    // The price of each row in cash, from the unlock cost of its factory rank.
    std::vector<double> unlockCosts;
    int skillPointReward = 100;
    core::GameManager* game = nullptr;

    // The world's switch: saves, resets the world record and reloads the world one level higher.
    // The session sets it; without it a confirmed prestige only pays.
    std::function<void()> prestigeUpdate;

    void Init(const economy::ValueLibrary& pLibrary, core::GameManager& pGame);

    int Rows() const { return static_cast<int>(allPrestige.size()); }
    int Level() const;
    bool PrestigeAvailable() const;
    // The row the price and bonus come from: the current level's, or the last.
    int CurrentRow() const;
    double GetCurrentPrestigeCost() const;
    int GetCurrentPrestigeBonus() const;
    bool CanAfford() const;

    // What the overlay pays on arriving at level pNewLevel: stars beyond the table, else diamonds.
    struct Reward {
        bool stars = false;
        int amount = 0;
    };
    Reward RewardFor(int pNewLevel) const;

    // The confirmed prestige: pays the price, raises the cash-change event and hands over to the
    // switch. False (nothing paid) when cash does not reach the price.
    bool UpgradePrestige();

    // What a prestige does to the store, all inside the caller's save-all batch: world pWorld's
    // record starts afresh at level pNewLevel (nothing unlocked, no stock, no orders, pStartCash,
    // the medal count kept), and the world's timers that belong to the old run go.
    static void ResetWorldRecord(platform::KeyValueStore& pStore, const factories::FactoryAreaManager& pArea,
                                 int pNewLevel, int pMedal, double pStartCash,
                                 const std::string& pHarbourName);
};

}  // namespace ferro::progression
