/*
 * Turns a world's design data into a live achievement and keeps the shared rules for goals,
 * rewards and progress. Construction only copies the definition; InitAchievement must follow,
 * because a constructor cannot reach a subclass's virtual overrides. A progress step in a kind
 * asks MayProgress, moves currentCount and calls FinishStep, which tests IsUnlocked and reports to
 * the manager. ResetAchievement opens the next round of a permanent achievement. World checks go
 * through the manager's worldView, which may be null.
 */
#include "goals/AchievementEntryBase.h"

#include <algorithm>
#include <cmath>

#include "core/GameManager.h"
#include "core/GeneralLibrary.h"
#include "core/Singleton.h"
#include "core/ToolCollection.h"
#include "economy/ValueLibrary.h"
#include "goals/AchievementManager.h"
#include "goals/AchievementWorldView.h"

namespace ferro::goals {

namespace {
void ReplaceAll(std::string& pText, const std::string& pFrom, const std::string& pTo) {
    if (pFrom.empty()) return;
    // The search resumes behind the inserted text, so a replacement that contains pFrom is not
    // replaced again and the loop ends.
    for (std::size_t at = pText.find(pFrom); at != std::string::npos; at = pText.find(pFrom, at + pTo.size()))
        pText.replace(at, pFrom.size(), pTo);
}
}  // namespace

AchievementEntryBase::AchievementEntryBase(AchievementManager& pManager,
                                           const AchievementDefinition& pDefinition)
    : name(pDefinition.name),
      kind(pDefinition.kind),
      isPermanent(pDefinition.isPermanent),
      maxLevel(pDefinition.maxLevel),
      description(pDefinition.description),
      availableAtFactoryID(pDefinition.availableAtFactoryID),
      availableAfterAchievement(pDefinition.availableAfterAchievement),
      iconImage(pDefinition.iconImage),
      taskImage(pDefinition.taskImage),
      starRewardParameter(pDefinition.starRewardParameter),
      diamondRewardParameter(pDefinition.diamondRewardParameter),
      valueParameter(pDefinition.valueParameter),
      cashRewardMultiplier(pDefinition.cashRewardMultiplier),
      manager_(pManager) {}

AchievementEntryBase::~AchievementEntryBase() = default;

double AchievementEntryBase::Curve(const economy::ParameterInput& pParameters, int pLevel) {
    return economy::ValueLibrary::GetAmountMegaCoins(pLevel, pParameters);
}

double AchievementEntryBase::GetGoal() const {
    // A maxLevel of -1 leaves the curve open; otherwise the goal stops growing at the cap: with
    // maxLevel 10, level 12 still reads the curve at 10.
    return Curve(valueParameter, maxLevel == -1 ? level : std::min(level, maxLevel));
}

void AchievementEntryBase::InitAchievement() {
    goal = GetGoal();
}

void AchievementEntryBase::ResetGoal() {
    goal = GetGoal();
}

void AchievementEntryBase::ResetCurrent() {}

void AchievementEntryBase::ResetAchievement() {
    if (!isPermanent) return;
    // The level moves first because ResetGoal reads it, and registering comes last because a kind
    // may count a step at once, as the timed one does, and needs the cleared count and the new
    // goal.
    level = maxLevel == -1 ? level + 1 : std::min(level + 1, maxLevel);
    currentCount = 0;
    isActive = true;
    isCollected = false;
    ResetGoal();
    ResetCurrent();
    RegisterAchievement();
}

double AchievementEntryBase::GetPercentCompleted() const {
    // A goal of zero or NaN counts as complete, which also keeps the division defined. Otherwise 3
    // of 4 gives 0.75, and 6 of 4 is capped at 1.
    if (!(goal > 0)) return 1;
    return std::min(1.0, currentCount / goal);
}

std::string AchievementEntryBase::GetProgressText() const {
    return core::ToolCollection::GetNumberString(currentCount) + "/" +
           core::ToolCollection::GetNumberString(goal);
}

std::string AchievementEntryBase::FillGoal(const std::string& pPlaceholder,
                                           const std::string& pGoalText) const {
    std::string text = description;
    ReplaceAll(text, "<br>", "\n");
    ReplaceAll(text, pPlaceholder, "<b>" + pGoalText + "</b>");
    return text;
}

std::string AchievementEntryBase::GetDescription() const {
    return FillGoal("#1", core::ToolCollection::GetNumberString(goal));
}

double AchievementEntryBase::GetRewardStars() const {
    // Stars and diamonds exclude each other here: with maxLevel 10, level 10 pays stars and level
    // 11 pays only diamonds, fixed at the curve's first level.
    return maxLevel == -1 || level <= maxLevel ? Curve(starRewardParameter, level) : 0;
}

double AchievementEntryBase::GetRewardDiamonds() const {
    return maxLevel != -1 && level > maxLevel ? Curve(diamondRewardParameter, 1) : 0;
}

double AchievementEntryBase::GetRewardCash() const {
    if (cashRewardMultiplier == 0) return 0;
    const core::GameManager* game = core::Singleton<core::GameManager>::Find();
    const core::GeneralLibrary* general = core::Singleton<core::GeneralLibrary>::Find();
    // The share is authored as a decimal; read at single precision, 0.05 would pay 399.99 for 400.
    const double multiplier =
        general != nullptr ? std::nearbyint(static_cast<double>(general->idleCashMultiplier) * 1e7) / 1e7
                           : 0.05;
    // Without a game there is no idle cash to scale by, and a zero, negative or NaN share must not
    // reach the division.
    if (game == nullptr || !(multiplier > 0)) return 0;
    return cashRewardMultiplier * game->currentIdleCashUnboosted / multiplier;
}

std::string AchievementEntryBase::GetRewardString() const {
    std::string text;
    const double stars = GetRewardStars();
    const double diamonds = GetRewardDiamonds();
    const double cash = GetRewardCash();
    if (stars > 0) text += "+" + core::ToolCollection::GetNumberString(stars) + "<sprite=4>";
    if (diamonds > 0) text += "+" + core::ToolCollection::GetNumberString(diamonds) + "<sprite=1>";
    if (cash > 0) text += "+" + core::ToolCollection::GetNumberString(cash) + " <sprite=0>";
    return text;
}

bool AchievementEntryBase::IsAvailable() const {
    // A negative id means no factory gate. With a gate but no world view, the achievement stays
    // unavailable.
    if (availableAtFactoryID < 0) return true;
    const AchievementWorldView* world = manager_.worldView;
    return world != nullptr && world->IsFactoryUnlocked(availableAtFactoryID);
}

bool AchievementEntryBase::IsAvailableDependent() const {
    if (availableAfterAchievement.empty()) return true;
    const AchievementEntryBase* before = manager_.GetAchievementByID(availableAfterAchievement);
    // A dependency counts once it is collected, not merely completed; a name the manager does not
    // find blocks.
    return before != nullptr && before->isCollected;
}

bool AchievementEntryBase::IsVisibleInList() const {
    return manager_.IsAmongFirstOpen(*this, AchievementManager::kProgressingCount);
}

bool AchievementEntryBase::MayProgress(bool pActiveOnly) const {
    if (pActiveOnly ? !isActive : !IsVisibleInList()) return false;
    if (IsUnlocked() || isCollected || !IsAvailable() || !IsAvailableDependent()) return false;
    const AchievementWorldView* world = manager_.worldView;
    // Unlike the factory gate, a missing world view lets the step through here.
    return world == nullptr || world->CheckTutorial("ACHIEVEMENTS");
}

void AchievementEntryBase::FinishStep(bool pRaiseLevel, bool pStaySubscribed) {
    if (IsUnlocked()) {
        if (pRaiseLevel) ++level;
        // Unsubscribing comes before the unlock, so a registration made in response to the unlock
        // is not undone. It can run inside the very event handler that brought the step.
        if (!pStaySubscribed) UnregisterAchievement();
        manager_.TriggerAchievementUnlock(name);
    }
    manager_.CallOnAchievementUpdate(name, false);
}

}  // namespace ferro::goals
