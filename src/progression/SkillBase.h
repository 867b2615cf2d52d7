#pragma once
#include <string>
#include <vector>

#include "factories/WorldDefinition.h"

namespace ferro::progression {

enum class SKILLDESCRIPTIONTYPE { PERCENT = 0, TIME = 1, MULTIPLIER = 2, ADDITIVE = 3, PERCENTNAGATIVE = 4 };
enum class SKILLSTATE { LOCKED = 0, UNLOCKED = 1, UNLOCKABLE = 2, MAX = 3 };

class SkillManager;

// One skill of the tree: its design data, the player's level (-1 until unlocked), its value and
// star cost curves and its texts. Dependencies are looked up through the manager that owns it.
class SkillBase {
  public:
    SkillBase(factories::SkillInfo pInfo, const SkillManager* pOwner);
    virtual ~SkillBase() = default;

    const factories::SkillInfo& info() const { return info_; }
    int id() const { return info_.id; }
    int steps() const { return info_.skillParameters.steps; }

    int currentLevel = -1;

    float GetSkillValue(int pLevel) const;
    float GetSkillValue() const { return GetSkillValue(currentLevel); }
    int GetCost(int pLevel) const;
    int GetCurrentUpgradeCost() const;

    bool DependentUnlocked() const;
    bool IsUnLocked() const { return currentLevel >= 0 && DependentUnlocked(); }
    bool CanBeUnLocked() const { return currentLevel == -1 && DependentUnlocked(); }
    bool CanBeLeveled() const { return currentLevel < steps() - 1; }
    float GetProgressPercent() const;
    // The state the skill centre shows: MAX at the last level.
    SKILLSTATE State() const;

    std::string GetHeadline(SKILLSTATE pState) const;
    virtual std::string GetDescription(SKILLSTATE pState) const;

    void InitSkill(int pLevel);

    static constexpr const char* kGreen = "\n<color=#38D436><b>";
    static constexpr const char* kLockedLine = "Unlock previous skill first";

  protected:
    static std::string Duration(float pMinutes);

    factories::SkillInfo info_;
    const SkillManager* owner_;
};

// The idle-time skill: its values read as whole-minute durations.
class SkillIdleLength : public SkillBase {
  public:
    using SkillBase::SkillBase;
    std::string GetDescription(SKILLSTATE pState) const override;
};

}  // namespace ferro::progression
