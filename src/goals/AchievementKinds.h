#pragma once
#include <memory>
#include <string>

#include "goals/AchievementEntryBase.h"
#include "goals/AchievementManager.h"
#include "platform/Scheduler.h"

namespace ferro::goals {

// The kinds of achievement. Each listens to one report of the manager (the timed kind to a
// one-second routine) and moves its count under the shared progress step.

// Counts events towards `targetCount` (a one-time mission) or the goal curve's value at the
// current level (a permanent achievement).
class AchievementCounter : public AchievementEntryBase {
  public:
    AchievementCounter(AchievementManager& pManager, const AchievementDefinition& pDefinition,
                       bool pRaiseLevel);

    int targetCount = 1;

    void InitAchievement() override { ResetGoal(); }
    void ResetGoal() override;
    void ResetCurrent() override {}
    double GetRewardStars() const override;
    double GetRewardDiamonds() const override;
    // One progress step that adds pAmount.
    void Increment(double pAmount);

  private:
    bool raiseLevel_;
};

class AchievementActivateBooster : public AchievementCounter {
  public:
    AchievementActivateBooster(AchievementManager& pManager, const AchievementDefinition& pDefinition)
        : AchievementCounter(pManager, pDefinition, false) {}
    void RegisterAchievement() override;
    void UnregisterAchievement() override;
};

class AchievementAdWatch : public AchievementCounter {
  public:
    AchievementAdWatch(AchievementManager& pManager, const AchievementDefinition& pDefinition)
        : AchievementCounter(pManager, pDefinition, false) {}
    void RegisterAchievement() override;
    void UnregisterAchievement() override;
};

class AchievementBoostVehicle : public AchievementCounter {
  public:
    AchievementBoostVehicle(AchievementManager& pManager, const AchievementDefinition& pDefinition)
        : AchievementCounter(pManager, pDefinition, true) {}
    void RegisterAchievement() override;
    void UnregisterAchievement() override;
};

class AchievementResearch : public AchievementCounter {
  public:
    AchievementResearch(AchievementManager& pManager, const AchievementDefinition& pDefinition)
        : AchievementCounter(pManager, pDefinition, false) {}
    void RegisterAchievement() override;
    void UnregisterAchievement() override;
};

class AchievementSellStock : public AchievementCounter {
  public:
    AchievementSellStock(AchievementManager& pManager, const AchievementDefinition& pDefinition)
        : AchievementCounter(pManager, pDefinition, true) {}
    void RegisterAchievement() override;
    void UnregisterAchievement() override;
};

class AchievementSkill : public AchievementCounter {
  public:
    AchievementSkill(AchievementManager& pManager, const AchievementDefinition& pDefinition)
        : AchievementCounter(pManager, pDefinition, false) {}
    void RegisterAchievement() override;
    void UnregisterAchievement() override;
};

// Seconds of play, counted by a routine on frame time that stands still with the game.
class AchievementLivePlay : public AchievementCounter {
  public:
    static constexpr float kStepSeconds = 1.0f;

    AchievementLivePlay(AchievementManager& pManager, const AchievementDefinition& pDefinition);
    ~AchievementLivePlay() override;

    std::string GetProgressText() const override;
    std::string GetDescription() const override;
    void RegisterAchievement() override;
    void UnregisterAchievement() override;
    bool IsRunning() const { return running_; }

  private:
    void Arm();

    bool running_ = false;
    float phase_ = 0;
    platform::Scheduler::Id tick_ = 0;
    // The routine's pending call may outlive the achievement when the scheduler does.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// A factory's production or sell-price level.
class AchievementLevel : public AchievementEntryBase {
  public:
    AchievementLevel(AchievementManager& pManager, const AchievementDefinition& pDefinition, bool pSellLevel);

    int factoryID = 0;
    int targetLevel = 1;

    void InitAchievement() override;
    double GetRewardStars() const override;
    double GetRewardDiamonds() const override;
    std::string GetDescription() const override;
    void RegisterAchievement() override;
    void UnregisterAchievement() override;
    void Increment(int pFactoryID, int pLevel);

  private:
    int LevelOfFactory() const;
    bool sellLevel_;
};

class AchievementProductionLevel : public AchievementLevel {
  public:
    AchievementProductionLevel(AchievementManager& pManager, const AchievementDefinition& pDefinition)
        : AchievementLevel(pManager, pDefinition, false) {}
};

class AchievementSellCostLevel : public AchievementLevel {
  public:
    AchievementSellCostLevel(AchievementManager& pManager, const AchievementDefinition& pDefinition)
        : AchievementLevel(pManager, pDefinition, true) {}
};

// Unlocked factories, the harbour not counted; the goal never changes with the level.
class AchievementUnlockFactory : public AchievementEntryBase {
  public:
    AchievementUnlockFactory(AchievementManager& pManager, const AchievementDefinition& pDefinition);

    int factoryCount = 1;

    void InitAchievement() override;
    void ResetGoal() override {}
    double GetRewardStars() const override;
    double GetRewardDiamonds() const override;
    void RegisterAchievement() override;
    void UnregisterAchievement() override;
    void Increment(AchievementManager::Factory pUnlocking);

  private:
    int Unlocked(AchievementManager::Factory pUnlocking = nullptr) const;
};

// Boxes stocked at the harbour towards a design goal. It progresses wherever it stands in the
// list and pays by the world's order number.
class AchievementOrder : public AchievementEntryBase {
  public:
    AchievementOrder(AchievementManager& pManager, const AchievementDefinition& pDefinition);

    int orderAmount = 1;
    double waitTime = 1;

    void InitAchievement() override {}
    void ResetGoal() override {}
    double GetRewardStars() const override;
    double GetRewardDiamonds() const override;
    std::string GetDescription() const override;
    void RegisterAchievement() override;
    void UnregisterAchievement() override;
    void Increment(int pBoxSize);

  private:
    static int OrderNumber();
};

// The achievement of a definition's kind.
std::unique_ptr<AchievementEntryBase> MakeAchievement(AchievementManager& pManager,
                                                      const AchievementDefinition& pDefinition);

}  // namespace ferro::goals
