/*
 * Runs one research at a time for the loaded world. The timer is the whole state: not loaded means
 * no research, running means in progress, loaded but stopped means waiting to be collected, and
 * its counter holds the factory's ID. StartResearch pays and sets it, a skip or an advert shortens
 * it, and Collect raises the factory's level and removes it. Steps that spend diamonds or raise a
 * level share a store batch with the timer's change. Init must come first, as without a timer
 * every action is refused.
 */
#include "progression/ResearchLab.h"

#include <algorithm>
#include <cmath>

#include "core/App.h"
#include "core/Bonuses.h"
#include "core/GameManager.h"
#include "core/Singleton.h"
#include "economy/ValueLibrary.h"
#include "factories/FactoryAreaManager.h"
#include "factories/FactoryController.h"
#include "goals/AchievementManager.h"
#include "persistence/MyTimer.h"
#include "persistence/SaveGameManager.h"
#include "platform/KeyValueStore.h"
#include "services/AdsManager.h"

namespace ferro::progression {

using factories::FactoryAreaManager;
using factories::FactoryConfig;
using factories::FactoryController;

namespace {
FactoryAreaManager* Area() {
    return core::Singleton<FactoryAreaManager>::Find();
}
core::GameManager* Game() {
    return core::Singleton<core::GameManager>::Find();
}
// Without a game the balance counts as 0.
double Diamonds() {
    const core::GameManager* game = Game();
    return game != nullptr ? game->currentMegaCash : 0;
}
const economy::ValueLibrary* Values() {
    return core::Singleton<economy::ValueLibrary>::Find();
}
}  // namespace

ResearchLab::ResearchLab() = default;
ResearchLab::~ResearchLab() = default;

// PrestigeManager::ResetWorldRecord deletes this key by the same spelling, so the two have to
// change together.
std::string ResearchLab::TimerKey(int pWorldNumber) {
    return "MegaUpgrade_W" + std::to_string(pWorldNumber);
}

void ResearchLab::Init(int pWorldNumber) {
    worldNumber_ = pWorldNumber;
    // A research that ended while the game was closed loads completed, without its handler: the
    // lab and the badge read the state as it stands.
    timer_ = std::make_unique<persistence::MyTimer>(
        TimerKey(pWorldNumber), [this]() { Completed(); }, [this]() { OnResearchTick.Raise(); });
}

bool ResearchLab::HasResearch() const {
    return timer_ != nullptr && timer_->IsLoaded();
}

bool ResearchLab::IsRunning() const {
    return HasResearch() && timer_->IsRunning();
}

// Stays true from the end of the timer until Collect removes it.
bool ResearchLab::IsCompleted() const {
    return HasResearch() && !timer_->IsRunning();
}

// Gives -1 without a research.
int ResearchLab::ResearchedFactoryID() const {
    return HasResearch() ? timer_->GetCounter() : -1;
}

// Walks the configs backwards and returns the first factory the visitor accepts, or null. The last
// config is left out: with 5 configs the indexes run 3, 2, 1, 0. The harbour and configs without a
// controller are skipped, so visitors receive a usable factory.
template <typename Visit>
FactoryController* ResearchLab::FindEntry(Visit pVisit) const {
    const FactoryAreaManager* area = Area();
    if (area == nullptr || area->allFactoryConfigs.size() < 2) return nullptr;
    for (std::size_t i = area->allFactoryConfigs.size() - 1; i-- > 0;) {
        FactoryController* fc = area->allFactoryConfigs[i].factoryController;
        if (fc != nullptr && !fc->isHarbour && pVisit(*fc)) return fc;
    }
    return nullptr;
}

FactoryController* ResearchLab::ResearchedFactory() const {
    if (!HasResearch()) return nullptr;
    const int id = ResearchedFactoryID();
    // Asked on every frame while the lab is open: the walk makes no list.
    return FindEntry(
        [id](const FactoryController& pFactory) { return pFactory.factoryProductionValues.factoryID == id; });
}

double ResearchLab::GetResearchTimeLeft() const {
    return IsRunning() ? std::max(0.0, timer_->_timeLeft) : 0;
}

double ResearchLab::GetProgress() const {
    // The timer reports the share still to run, so a quarter left shows as 0.75. A finished
    // research stays at 1 until it is collected.
    if (!HasResearch()) return 0;
    if (!IsRunning()) return 1;
    return std::clamp(1.0 - timer_->GetPercentFinishedStart(), 0.0, 1.0);
}

std::vector<FactoryController*> ResearchLab::Entries() const {
    std::vector<FactoryController*> entries;
    // The visitor accepts nothing, which makes the search pass over every entry; its null result
    // is of no use here. The list therefore runs from the later configs to the earlier ones.
    FindEntry([&entries](FactoryController& pFactory) {
        entries.push_back(&pFactory);
        return false;
    });
    return entries;
}

bool ResearchLab::IsEntryShown(const FactoryController& pFactory) const {
    const FactoryAreaManager* area = Area();
    return area != nullptr && area->IsProductUnlocked(pFactory.factoryProductionValues.outputProductID);
}

bool ResearchLab::IsMaxed(const FactoryController& pFactory) {
    return pFactory.megaUpgradeLevel >= kMaxLevel;
}

bool ResearchLab::CanStart(const FactoryController& pFactory) const {
    if (IsMaxed(pFactory)) return false;
    const int cost = pFactory.GetMegaUpgradeCost();
    // A free research does not look at the balance at all.
    return cost == 0 || Diamonds() >= cost;
}

// Every test comes before the first change, so a false result means that nothing was paid or
// started.
bool ResearchLab::StartResearch(FactoryController& pFactory) {
    if (timer_ == nullptr || !CanStart(pFactory)) return false;
    core::GameManager* game = Game();
    core::App* app = core::App::Current();
    if (game == nullptr || app == nullptr) return false;
    const int cost = pFactory.GetMegaUpgradeCost();
    {
        // The diamonds and the research are stored together: a closed game never keeps one
        // without the other.
        platform::StoreBatch batch(app->store());
        if (cost > 0) {
            game->SpendMegaCoins(cost, kStartReason);
            diamondsSpent += cost;
        }
        SetMegaUpgrade(pFactory.factoryProductionValues.factoryID, pFactory.GetMegaUpgradeTime());
        if (auto* saves = core::Singleton<persistence::SaveGameManager>::Find()) saves->SaveGeneral();
    }
    // Raised once the batch's scope has ended, so listeners run outside it.
    OnResearchChanged.Raise();
    return true;
}

void ResearchLab::SetMegaUpgrade(int pFactoryID, double pMinutes) {
    if (timer_ == nullptr) return;
    // Not added to what an earlier research had left: the new one counts from now.
    timer_->SetTimer(pMinutes, false);
    // The counter is the only place where the lab keeps the factory's ID, and ResearchedFactoryID
    // reads it back from there.
    timer_->SetCounter(pFactoryID);
}

int ResearchLab::GetSkipDiamonds() const {
    const economy::ValueLibrary* values = Values();
    const int cost = values != nullptr ? values->megaUpgradeReductionCost : 5;
    const int minimum = values != nullptr ? values->megaUpgradeReductionCostMin : 5;
    const double share = IsRunning() ? timer_->GetPercentFinishedStart() : 0;
    // The price falls with the time left, down to the minimum. For a full cost of 50 and a minimum
    // of 5, half the time left costs 25 and 4 percent would cost 2 but is raised to 5. Under the
    // default rounding mode a half goes to the even number, so 12.5 becomes 12.
    return std::max(minimum, static_cast<int>(std::nearbyint(share * cost)));
}

bool ResearchLab::CanSkip() const {
    return IsRunning() && Diamonds() >= GetSkipDiamonds();
}

bool ResearchLab::SkipResearch() {
    if (!CanSkip()) return false;
    core::GameManager* game = Game();
    core::App* app = core::App::Current();
    if (game == nullptr || app == nullptr) return false;
    // Read before the time is cut, since the price depends on what is left.
    const int price = GetSkipDiamonds();
    // Lives until the function returns, so the payment, the shortened timer and the save fall into
    // one batch.
    platform::StoreBatch batch(app->store());
    game->SpendMegaCoins(price, kSkipReason);
    diamondsSpent += price;
    // Taking off all that is left completes the research. No event is raised here because the
    // timer's end handler, Completed, does it.
    timer_->ReduceTime(timer_->_timeLeft);
    if (auto* saves = core::Singleton<persistence::SaveGameManager>::Find()) saves->SaveGeneral();
    return true;
}

// Also true without a running research, as the time left is then 0; ApplyAdvertReward tests for a
// running one first.
bool ResearchLab::AdvertFinishes() const {
    const economy::ValueLibrary* values = Values();
    const double threshold = values != nullptr ? values->reductionSkipThreshold : 5;
    return GetResearchTimeLeft() <= threshold;
}

bool ResearchLab::ReduceResearch() {
    if (!IsRunning()) return false;
    services::AdsManager* ads = core::SingletonPermanent<services::AdsManager>::Instance();
    if (ads == nullptr) return false;
    // The advert may answer after this world has gone; the reward then has nobody to shorten.
    std::weak_ptr<int> alive = alive_;
    ads->ShowRewardedAd(
        [this, alive]() {
            // The token is tested before anything is called on the lab, whose pointer may be stale
            // by then.
            if (!alive.expired()) ApplyAdvertReward();
        },
        nullptr, kAdvertReason);
    // True says that the advert was requested, not that any time has been taken off.
    return true;
}

void ResearchLab::ApplyAdvertReward() {
    // Tested again because the research may have ended while the advert was playing.
    if (!IsRunning()) return;
    const double left = timer_->_timeLeft;
    // With a threshold of 5 minutes, 40 left become 20, while 5 or less end at once. Halving alone
    // would never reach zero.
    timer_->ReduceTime(AdvertFinishes() ? left : left / 2);
    // A research that stays running has only changed its time; a completed one has told already.
    if (IsRunning()) OnResearchChanged.Raise();
}

bool ResearchLab::Collect() {
    if (!IsCompleted()) return false;
    core::App* app = core::App::Current();
    FactoryAreaManager* area = Area();
    if (app == nullptr || area == nullptr) return false;
    // Read before the timer is deleted, because the ID is kept in its counter.
    const int id = ResearchedFactoryID();
    goals::AchievementManager* achievements = core::Singleton<goals::AchievementManager>::Find();
    {
        // The raised level and the removed timer are stored together, so that a research is
        // collected exactly once whenever the game is closed.
        platform::StoreBatch batch(app->store());
        for (FactoryController* fc : Entries()) {
            if (fc->factoryProductionValues.factoryID != id) continue;
            // Capped, so a factory already at the top level stays there.
            fc->megaUpgradeLevel = std::min(kMaxLevel, fc->megaUpgradeLevel + 1);
            if (achievements != nullptr) achievements->ReportResearchCollected(fc);
        }
        // Without the timer IsCompleted fails, so a second call cannot raise the level again.
        timer_->Delete();
        if (auto* saves = core::Singleton<persistence::SaveGameManager>::Find()) saves->SaveWorld();
    }
    // These follow the raised level, so whatever they recompute reads the new one.
    area->UpdateIdleCash(false);
    core::BoostUpdates::CallOnBoostUpdate();
    OnResearchChanged.Raise();
    return true;
}

// The timer's end only announces itself; the factory's level does not rise until Collect.
void ResearchLab::Completed() {
    OnResearchChanged.Raise();
}

}  // namespace ferro::progression
