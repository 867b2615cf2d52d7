/*
 * Turns a skill's design data and level into its value, star cost, state and display texts. Level
 * -1 stands for locked, and levels 0 to steps() - 1 are points on the value curve. State()
 * combines the level with the dependencies, which are looked up through the owning manager; the
 * headline and description take a state as an argument instead of working it out. Nothing derived
 * is kept, so a change of currentLevel shows in the next call.
 */
#include "progression/SkillBase.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/TimeSpan.h"
#include "core/ToolCollection.h"
#include "economy/ValueLibrary.h"
#include "factories/IdleEarnings.h"
#include "progression/SkillManager.h"

namespace ferro::progression {

namespace {
// Rounded to the nearest integer, halves to even.
long long Even(double pValue) {
    // nearbyint follows the current rounding mode, which by default sends 2.5 to 2 and 3.5 to 4.
    return static_cast<long long>(std::nearbyint(pValue));
}
}  // namespace

// pOwner is borrowed and only stored here, because the manager passes itself while its own
// constructor is still running.
SkillBase::SkillBase(factories::SkillInfo pInfo, const SkillManager* pOwner)
    : info_(std::move(pInfo)), owner_(pOwner) {}

float SkillBase::GetSkillValue(int pLevel) const {
    // The locked level lies outside the curve and has its own design value.
    if (pLevel == -1) return info_.lockedValue;
    return economy::ValueLibrary::GetSkillLevel(pLevel, info_.skillParameters);
}

int SkillBase::GetCost(int pLevel) const {
    const economy::LinearParameters& p = info_.costParameters;
    float value = p.startValue;
    // The cost rises in a straight line to start * (1 + multiplier) at the last step: start 10,
    // multiplier 4 and 5 steps give 10, 20, 30, 40, 50. With one step the division would be by
    // zero, so the start value stands.
    if (p.skillMultiplier != 0 && p.steps != 1)
        value = p.startValue + std::fabs(p.startValue) * p.skillMultiplier / static_cast<float>(p.steps - 1) *
                                   static_cast<float>(pLevel);
    return static_cast<int>(Even(static_cast<double>(value)));
}

int SkillBase::GetCurrentUpgradeCost() const {
    return currentLevel == -1 ? GetCost(0) : GetCost(currentLevel + 1);
}

// One unlocked dependency is enough. IDs the manager does not hold are passed over, so a list of
// nothing else keeps the skill locked, as does a null owner.
bool SkillBase::DependentUnlocked() const {
    if (info_.dependentID.empty()) return true;
    for (int id : info_.dependentID) {
        const SkillBase* other = owner_ != nullptr ? owner_->GetSkillByID(id) : nullptr;
        if (other != nullptr && other->currentLevel >= 0) return true;
    }
    return false;
}

// A fraction from 0 to 1: locked gives 0, level 1 of 5 steps gives 0.4, the last level gives 1.
float SkillBase::GetProgressPercent() const {
    return static_cast<float>(currentLevel + 1) / static_cast<float>(steps());
}

// A skill that has a level while its dependencies are all locked fails both tests and reads as
// LOCKED.
SKILLSTATE SkillBase::State() const {
    if (IsUnLocked()) return CanBeLeveled() ? SKILLSTATE::UNLOCKED : SKILLSTATE::MAX;
    return CanBeUnLocked() ? SKILLSTATE::UNLOCKABLE : SKILLSTATE::LOCKED;
}

std::string SkillBase::GetHeadline(SKILLSTATE pState) const {
    if (pState == SKILLSTATE::LOCKED || pState == SKILLSTATE::UNLOCKABLE) return info_.name;
    // Levels count from 0, so the first of five reads (1/5).
    return info_.name + " (" + std::to_string(currentLevel + 1) + "/" + std::to_string(steps()) + ")";
}

std::string SkillBase::Duration(float pMinutes) {
    return core::ToolCollection::ToReadableString(core::TimeSpan::FromMinutes(static_cast<double>(pMinutes)),
                                                  false, false);
}

std::string SkillBase::GetDescription(SKILLSTATE pState) const {
    const auto type = static_cast<SKILLDESCRIPTIONTYPE>(info_.descriptionType);
    if (type == SKILLDESCRIPTIONTYPE::ADDITIVE) return "";
    const std::string& d = info_.description;
    if (pState == SKILLSTATE::LOCKED) return d + kGreen + kLockedLine;
    const float locked = info_.lockedValue;
    const float start = info_.skillParameters.startValue;
    const float cur = GetSkillValue(currentLevel);
    // At the last level this asks for one step past the end; the MAX texts leave the result
    // unused.
    const float next = GetSkillValue(currentLevel + 1);
    // Percentages measure the distance from the locked value, not from the previous level: with
    // locked 1, a value of 1.25 reads 25 here, and 0.75 reads 25 in the lambda below.
    auto p = [&](float v) { return std::to_string(Even((static_cast<double>(v) - locked) * 100.0)); };
    auto n = [&](float v) { return std::to_string(Even((static_cast<double>(locked) - v) * 100.0)); };
    auto x = [](float v) { return factories::IdleEarnings::ShortestFloatText(v); };
    const std::string g = kGreen;
    switch (type) {
        case SKILLDESCRIPTIONTYPE::PERCENT:
            if (pState == SKILLSTATE::UNLOCKABLE) return d + ": <b>+" + p(start) + "%";
            return d + ": <b>+" + p(cur) + "%" + g +
                   (pState == SKILLSTATE::MAX ? "Maximum" : "Next Level: +" + p(next) + "%");
        case SKILLDESCRIPTIONTYPE::PERCENTNAGATIVE:
            if (pState == SKILLSTATE::UNLOCKABLE) return d + ": <b>-" + n(start) + "%";
            return d + ": <b>-" + n(cur) + "%" + g +
                   (pState == SKILLSTATE::MAX ? "Maximum" : "Next Level: -" + n(next) + "%");
        case SKILLDESCRIPTIONTYPE::TIME:
            if (pState == SKILLSTATE::UNLOCKABLE)
                return d + ": <b>" + Duration(locked) + g + "Next Level: " + Duration(start);
            return d + ": <b>" + Duration(cur) + g +
                   (pState == SKILLSTATE::MAX ? "Maximum" : "Next Level: " + Duration(next));
        case SKILLDESCRIPTIONTYPE::MULTIPLIER:
            if (pState == SKILLSTATE::UNLOCKABLE)
                return d + ": <b>x" + x(locked) + g + "Next Level: x" + x(start);
            return d + ": <b>x" + x(cur) + g +
                   (pState == SKILLSTATE::MAX ? "Maximum" : "Next Level: x" + x(next));
        case SKILLDESCRIPTIONTYPE::ADDITIVE:
            break;
    }
    // Reached when descriptionType matches none of the enumerators.
    return "";
}

void SkillBase::InitSkill(int pLevel) {
    // Keeps the level within -1 and steps() - 1: a level of 9 for 5 steps becomes 4, and with 0
    // steps the skill stays locked.
    currentLevel = std::min(pLevel, steps() - 1);
    if (currentLevel < -1) currentLevel = -1;
}

std::string SkillIdleLength::GetDescription(SKILLSTATE pState) const {
    // Curve values can fall between minutes, so they are rounded before they are formatted: 90.4
    // reads as 90 minutes.
    auto whole = [](float v) { return static_cast<float>(std::nearbyint(static_cast<double>(v))); };
    const std::string& d = info_.description;
    const float s = whole(info_.skillParameters.startValue);
    const std::string g = kGreen;
    switch (pState) {
        case SKILLSTATE::LOCKED:
            // Unlike the base text, the locked one already shows the duration of the first level.
            return d + ": <b>" + Duration(s) + "\n<color=#38D436>" + kLockedLine;
        case SKILLSTATE::UNLOCKABLE:
            return d + ": <b>" + Duration(info_.lockedValue) + g + "Next Level: " + Duration(s);
        case SKILLSTATE::UNLOCKED:
            return d + ": <b>" + Duration(whole(GetSkillValue(currentLevel))) + g +
                   "Next Level: " + Duration(whole(GetSkillValue(currentLevel + 1)));
        case SKILLSTATE::MAX:
            return d + ": <b>" + Duration(whole(GetSkillValue(currentLevel))) + g + "Maximum";
    }
    return "";
}

}  // namespace ferro::progression
