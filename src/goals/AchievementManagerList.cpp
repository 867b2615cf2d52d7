/*
 * Builds, restores, orders, saves and pays out the achievements of one world. The entries are
 * owned in design order, while a second list of raw pointers holds them in list order, and the
 * place in that second list decides which open ones count as the first three. Init must run first:
 * it sets the save key, loads the record and only then registers the entries. A collection runs
 * from BeginCollect through the Pay methods to the reordering and the alert. The record is written
 * only by SaveAchievements, which no other method here calls itself.
 */
#include <algorithm>

#include "core/App.h"
#include "core/GameManager.h"
#include "core/Singleton.h"
#include "core/ToolCollection.h"
#include "goals/AchievementEntryBase.h"
#include "goals/AchievementKinds.h"
#include "goals/AchievementManager.h"
#include "goals/AchievementSave.h"
#include "platform/KeyValueStore.h"

namespace ferro::goals {

namespace {
// Null while no app is current; loading then starts fresh and saving does nothing.
platform::KeyValueStore* Store() {
    core::App* app = core::App::Current();
    return app != nullptr ? &app->store() : nullptr;
}
}  // namespace

// Defined here, where AchievementEntryBase is a complete type, because the unique_ptr members
// cannot be destroyed with the forward declaration in the header.
AchievementManager::AchievementManager() = default;

AchievementManager::~AchievementManager() {
    // The scene's scheduler goes before its managers.
    scheduler = nullptr;
    // The events are static and outlive this manager, so the entries have to let go of them before
    // owned_ deletes the entries.
    for (AchievementEntryBase* achievement : allAchievements_) achievement->UnregisterAchievement();
}

void AchievementManager::Init(const std::vector<AchievementDefinition>& pDefinitions, int pWorldNumber) {
    ClearReportEvents();
    for (AchievementEntryBase* achievement : allAchievements_) achievement->UnregisterAchievement();
    // The raw pointers go before their owners, so the list never holds a deleted entry.
    allAchievements_.clear();
    owned_.clear();
    tally = Tally{};
    saveKey = "Achievements_W" + std::to_string(pWorldNumber);
    for (const AchievementDefinition& definition : pDefinitions) {
        std::unique_ptr<AchievementEntryBase> achievement = MakeAchievement(*this, definition);
        // A definition that yields no achievement takes no design index: if the second of four is
        // skipped, the third gets index 1.
        if (achievement == nullptr) continue;
        allAchievements_.push_back(achievement.get());
        owned_.push_back(std::move(achievement));
    }
    // Loaded before registering, so that each entry registers with its restored level, count and
    // collected flag.
    LoadAchievements();
    for (AchievementEntryBase* achievement : allAchievements_) achievement->RegisterAchievement();
    RefreshAlert();
}

void AchievementManager::LoadAchievements() {
    // Puts an entry at its starting state. Without pResetLevel the level stays as it is, which is
    // the case for a record that cannot be read.
    const auto fresh = [this](AchievementEntryBase& pAchievement, int pDesignIndex, bool pResetLevel) {
        pAchievement.isActive = true;
        pAchievement.isCollected = false;
        if (pResetLevel) pAchievement.level = 1;
        pAchievement.listOrder = pDesignIndex;
        pAchievement.currentCount = 0;
        pAchievement.InitAchievement();
    };
    // Back to design order first, since the stable sort at the end settles equal keys by the order
    // it finds here.
    allAchievements_.clear();
    for (const auto& owned : owned_) allAchievements_.push_back(owned.get());

    platform::KeyValueStore* store = Store();
    if (store == nullptr || !store->HasKey(saveKey)) {
        for (int j = 0; j < static_cast<int>(owned_.size()); ++j) fresh(*owned_[j], j, true);
        return;
    }
    AchievementSave record;
    std::string error;
    // One malformed entry refuses the whole record; entries already read from it are not used
    // either.
    if (!record.ReadText(store->GetString(saveKey), error)) {
        for (int j = 0; j < static_cast<int>(owned_.size()); ++j) fresh(*owned_[j], j, false);
        if (core::App* app = core::App::Current()) app->log().Error("LoadAchievements Exception: " + error);
        return;
    }
    int oneTime = 0;
    for (const auto& owned : owned_) oneTime += owned->isPermanent ? 0 : 1;
    for (int j = 0; j < static_cast<int>(owned_.size()); ++j) {
        AchievementEntryBase& achievement = *owned_[j];
        const AchievementSaveEntry* saved = nullptr;
        // The search runs to the end, so of two saved entries with the same name the later one
        // wins.
        for (const AchievementSaveEntry& entry : record.achievements)
            if (entry.name == achievement.name) saved = &entry;
        // An achievement the record does not know, such as one added to the design since, starts
        // fresh at its design index.
        if (saved == nullptr) {
            fresh(achievement, j, true);
            continue;
        }
        // The saved activity is not read: every achievement takes part again.
        achievement.isActive = true;
        achievement.isCollected = saved->c;
        achievement.level = achievement.isPermanent ? saved->l : 1;
        achievement.currentCount = AchievementSave::Count(*saved);
        achievement.InitAchievement();
        // One-time entries return to their design index, while permanent ones keep their saved
        // position shifted by the one-time count less one. With 3 one-time entries, a permanent
        // one saved at position 4 gets key 4 + 3 - 1 = 6; one saved at 0 gets 2 and may tie with
        // design index 2, which the stable sort leaves in design order.
        achievement.listOrder = achievement.isPermanent ? saved->listOrder + oneTime - 1 : j;
    }
    SortByListOrder();
}

void AchievementManager::SaveAchievements() const {
    platform::KeyValueStore* store = Store();
    if (store == nullptr || saveKey.empty()) return;
    AchievementSave record;
    for (const auto& owned : owned_) {
        AchievementSaveEntry entry;
        entry.name = owned->name;
        entry.l = owned->level;
        entry.cv = core::ToolCollection::DoubleToGeneralString(owned->currentCount);
        entry.a = owned->isActive;
        entry.c = owned->isCollected;
        entry.g = core::ToolCollection::DoubleToGeneralString(owned->goal);
        const auto at = std::find(allAchievements_.begin(), allAchievements_.end(), owned.get());
        // The position is saved, not the listOrder field, which carries the shift added on
        // loading. The entry with key 6 that stands at position 4 is saved as 4; saving 6 would
        // add the shift again at every load.
        entry.listOrder = static_cast<int>(at - allAchievements_.begin());
        record.achievements.push_back(std::move(entry));
    }
    store->SetString(saveKey, record.ToText());
}

void AchievementManager::SortByListOrder() {
    std::stable_sort(allAchievements_.begin(), allAchievements_.end(),
                     [](const AchievementEntryBase* pA, const AchievementEntryBase* pB) {
                         return pA->listOrder < pB->listOrder;
                     });
}

std::vector<AchievementEntryBase*> AchievementManager::GetPossibleAchievements() const {
    std::vector<AchievementEntryBase*> open;
    for (AchievementEntryBase* achievement : allAchievements_)
        if (IsOpen(*achievement)) open.push_back(achievement);
    return open;
}

// Being completed does not close an achievement: until collected it keeps its place among the
// first open ones and holds back those behind it.
bool AchievementManager::IsOpen(const AchievementEntryBase& pAchievement) {
    return pAchievement.isActive && pAchievement.IsAvailable() && !pAchievement.isCollected &&
           pAchievement.IsAvailableDependent();
}

bool AchievementManager::IsAmongFirstOpen(const AchievementEntryBase& pAchievement, int pCount) const {
    int seen = 0;
    for (const AchievementEntryBase* achievement : allAchievements_) {
        // Tested before the entry is looked at, so a pCount of 0 gives false even for the first
        // open achievement.
        if (seen >= pCount) return false;
        if (!IsOpen(*achievement)) continue;
        if (achievement == &pAchievement) return true;
        ++seen;
    }
    return false;
}

bool AchievementManager::CheckCollectableMission() const {
    int seen = 0;
    for (const AchievementEntryBase* achievement : GetPossibleAchievements()) {
        // The fourth open achievement meets seen at 3 and ends the loop, so a completed one
        // further down raises no alert.
        if (seen++ >= kProgressingCount) break;
        if (achievement->IsUnlocked()) return true;
    }
    return false;
}

AchievementEntryBase* AchievementManager::GetAchievementByID(const std::string& pName) const {
    for (AchievementEntryBase* achievement : allAchievements_)
        if (achievement->name == pName) return achievement;
    return nullptr;
}

void AchievementManager::SetAchievementOrder(AchievementEntryBase& pAchievement) {
    int last = -1;
    for (const AchievementEntryBase* achievement : allAchievements_)
        last = std::max(last, achievement->listOrder);
    // With keys 0, 1, 2, moving the first gives it 3; after sorting, the keys are renumbered to 0,
    // 1, 2 in the new order.
    pAchievement.listOrder = last + 1;
    SortByListOrder();
    // Positions are what the list shows; keys follow them so that later moves stay at the end.
    for (int i = 0; i < static_cast<int>(allAchievements_.size()); ++i) allAchievements_[i]->listOrder = i;
}

// Listeners hear of the unlock before the tally counts it. An unknown name is still raised and
// only the tally skips it.
void AchievementManager::TriggerAchievementUnlock(const std::string& pName) {
    OnAchievementUnlocked.Raise(pName);
    if (debugLog) Trace("Achievement UnLocked: " + pName);
    if (const AchievementEntryBase* achievement = GetAchievementByID(pName))
        ++tally.completed[KindName(achievement->kind)];
    RefreshAlert();
}

void AchievementManager::CallOnAchievementUpdate(const std::string& pName, bool) {
    // The timed kind updates every second; without a listener the name is not even copied.
    if (OnAchievementUpdate.SubscriberCount() > 0) OnAchievementUpdate.Raise(pName);
}

void AchievementManager::RefreshAlert() {
    if (onSetAlert) onSetAlert(CheckCollectableMission());
}

bool AchievementManager::BeginCollect(AchievementEntryBase& pAchievement, Reward& pReward) {
    if (pAchievement.isCollected || !pAchievement.IsUnlocked()) return false;
    pAchievement.isCollected = true;
    // Read before ResetAchievement, which takes a permanent achievement to its next level, so the
    // reward belongs to the level just completed.
    pReward.cash = pAchievement.GetRewardCash();
    pReward.stars = pAchievement.GetRewardStars();
    pReward.diamonds = pAchievement.GetRewardDiamonds();
    ++tally.collected[KindName(pAchievement.kind)];
    pAchievement.ResetAchievement();
    return true;
}

void AchievementManager::PayCash(double pCash) {
    core::GameManager* game = core::Singleton<core::GameManager>::Instance();
    // Written as a negated comparison so that NaN is turned away along with zero and negative
    // amounts.
    if (game == nullptr || !(pCash > 0)) return;
    const double before = game->currentCash;
    game->EarnCash(pCash, true);
    // The tally takes what really arrived, as boosters may raise it: if cash goes from 100 to 200
    // on a reward of 50, it adds 100.
    tally.cashPaid += game->currentCash - before;
}

void AchievementManager::PayStars(double pStars) {
    core::GameManager* game = core::Singleton<core::GameManager>::Instance();
    if (game == nullptr || !(pStars > 0)) return;
    game->EarnStars(pStars);
    tally.starsPaid += pStars;
}

void AchievementManager::PayDiamonds(double pDiamonds) {
    core::GameManager* game = core::Singleton<core::GameManager>::Instance();
    if (game == nullptr || !(pDiamonds > 0)) return;
    game->EarnMegaCoins(pDiamonds);
    tally.diamondsPaid += pDiamonds;
}

bool AchievementManager::Collect(AchievementEntryBase& pAchievement, Reward* pReward) {
    Reward reward;
    if (!BeginCollect(pAchievement, reward)) return false;
    PayCash(reward.cash);
    PayStars(reward.stars);
    PayDiamonds(reward.diamonds);
    if (pAchievement.isPermanent) SetAchievementOrder(pAchievement);
    // Comes after the move, because a new order can change which achievements are the first three
    // open ones.
    RefreshAlert();
    if (pReward != nullptr) *pReward = reward;
    return true;
}

}  // namespace ferro::goals
