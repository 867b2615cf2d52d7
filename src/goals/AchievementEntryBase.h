#pragma once
#include <string>

#include "economy/ParameterInput.h"
#include "goals/AchievementDefinition.h"
#include "platform/Event.h"

namespace ferro::goals {

class AchievementManager;

// The common base of every achievement kind: its design data, its progress and the rules for
// its goal, rewards, description and availability.
class AchievementEntryBase {
  public:
    AchievementEntryBase(AchievementManager& pManager, const AchievementDefinition& pDefinition);
    virtual ~AchievementEntryBase();
    AchievementEntryBase(const AchievementEntryBase&) = delete;
    AchievementEntryBase& operator=(const AchievementEntryBase&) = delete;

    std::string name;
    ACHIEVEMENTKIND kind;
    bool isPermanent = false;
    int level = 1;
    int maxLevel = 10;
    int listOrder = -1;
    std::string description;
    int availableAtFactoryID = -1;
    std::string availableAfterAchievement;
    std::string iconImage;
    std::string taskImage;
    bool isActive = true;
    bool isCollected = false;
    double goal = 0;
    double currentCount = 0;
    economy::ParameterInput starRewardParameter;
    economy::ParameterInput diamondRewardParameter;
    economy::ParameterInput valueParameter;
    double cashRewardMultiplier = 0;

    virtual void InitAchievement();
    virtual void ResetGoal();
    virtual void ResetCurrent();
    virtual void ResetAchievement();
    virtual double GetPercentCompleted() const;
    virtual std::string GetProgressText() const;
    virtual std::string GetDescription() const;
    virtual std::string GetRewardString() const;
    virtual double GetRewardStars() const;
    virtual double GetRewardDiamonds() const;
    virtual double GetRewardCash() const;
    virtual double GetGoal() const;
    virtual std::string GetTaskImage() const { return taskImage; }
    virtual std::string GetIconImage() const { return iconImage; }
    virtual void RegisterAchievement() {}
    virtual void UnregisterAchievement() {}
    virtual bool IsAvailable() const;
    virtual bool IsAvailableDependent() const;
    virtual bool IsVisibleInList() const;
    virtual bool IsUnlocked() const { return goal <= currentCount; }

    // curve(P, L) of the reward and goal curves.
    static double Curve(const economy::ParameterInput& pParameters, int pLevel);

  protected:
    // The shared gate of a progress step: visible among the first three (or, with pActiveOnly,
    // merely active), not completed, not collected, available, dependency collected and the
    // tutorial allowing achievements.
    bool MayProgress(bool pActiveOnly = false) const;
    // After the count moved: on completion the kind's extra, unsubscribing (unless pStaySubscribed)
    // and the unlock; then the update either way.
    void FinishStep(bool pRaiseLevel, bool pStaySubscribed = false);
    // "<br>" as a line break, and the goal in bold for the placeholder.
    std::string FillGoal(const std::string& pPlaceholder, const std::string& pGoalText) const;

    AchievementManager& manager_;
    platform::Event<>::Handle handle_ = 0;
};

}  // namespace ferro::goals
