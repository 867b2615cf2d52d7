#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/Scheduler.h"
#include "ui/Node.h"

namespace ferro::factories {
struct ProductInfo;
}
namespace ferro::goals {
class AchievementEntryBase;
}

namespace ferro::ui {

// One mission of the medals popup, bound to its achievement: the icon and task pictures, the
// description, the progress bar with its text, and the collect button (enabled once completed,
// the disabled one before), both showing the reward.
//
// Nodes, with N the achievement's name: "Mission_N" holding "Mission_N_Content" with
// "Mission_N_Icon", "Mission_N_Task", "Mission_N_Text", "Mission_N_Bar" (progress text on it),
// "Mission_N_Collect" ("Mission_N_CollectReward") and "Mission_N_CollectDisabled"
// ("Mission_N_DisabledReward").
class MissionEntry {
  public:
    static constexpr float kWidth = 710;
    static constexpr float kHeight = 175;
    static constexpr const char* kCompletedText = "Completed";
    static constexpr float kRewardFontSize = 25;
    static constexpr float kLongRewardFontSize = 20;
    static constexpr float kButtonWidth = 230;
    static constexpr Color kTaskColor = Color::Rgb(0xF3E3C6);
    static constexpr Color kOrderColor = Color::Rgb(0xCFE6F2);

    MissionEntry(goals::AchievementEntryBase& pAchievement,
                 const std::vector<factories::ProductInfo>* pProducts);

    goals::AchievementEntryBase* myAchievement;
    Node* root = nullptr;
    Node* content = nullptr;
    Node* icon = nullptr;
    Node* task = nullptr;
    Node* text = nullptr;
    Node* bar = nullptr;
    Node* collectButton = nullptr;
    Node* collectReward = nullptr;
    Node* disabledButton = nullptr;
    Node* disabledReward = nullptr;
    // Set while the entry folds away after its collection.
    bool collapsing = false;

    void Build(Node& pParent, std::function<void(MissionEntry&)> pOnCollect);
    // Shown only while its achievement is open; redraws it then.
    void UpdateState();
    // Whether the achievement is open: available, dependency collected, not collected, active.
    bool ShouldShow() const;

  private:
    void SetPicture(Node& pNode, const std::string& pImage) const;

    const std::vector<factories::ProductInfo>* products_;
};

}  // namespace ferro::ui
