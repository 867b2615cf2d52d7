#pragma once
#include <memory>
#include <vector>

#include "ui/PopUpBase.h"

namespace ferro::progression {
class SkillBase;
class SkillManager;
}  // namespace ferro::progression

namespace ferro::ui {

// One node of the skill tree: a button bound to the skill of its id.
class SkillMainBranchItem {
  public:
    int id = 0;
    const progression::SkillBase* skill = nullptr;
    Node* button = nullptr;
    Node* levelText = nullptr;
    Node* arrow = nullptr;
    bool selected = false;
    // The level and steps its text was last written for.
    int shownLevel = -2;
    int shownSteps = -1;
};

// "SkillsPopUp", the skill centre: the tree's nodes (SkillNode_<id>), the info box of the node
// selected (SkillHeadline, SkillDescription) and its level-up button (SkillLevelUpButton with
// SkillCostText, or its disabled twin SkillLevelUpButtonDisabled), SkillsCloseButton.
class PopUpSkills : public PopUpBase {
  public:
    static constexpr const char* kPopUpName = "SkillsPopUp";

    explicit PopUpSkills(progression::SkillManager& pSkills);

    std::vector<SkillMainBranchItem> items;
    Node* headline = nullptr;
    Node* description = nullptr;
    Node* levelUpButton = nullptr;
    Node* levelUpButtonDisabled = nullptr;
    Node* costText = nullptr;
    Node* costTextDisabled = nullptr;

    void Select(int pID);
    void LevelUpButton();
    // Redraws the nodes and the info box from the skills.
    void Refresh();
    void Intro(POPUPANIMATION pAnimation) override;

    int SelectedID() const { return selected_; }

  protected:
    void Build() override;

  private:
    progression::SkillManager& skills_;
    int selected_ = 0;
    // What the info box's texts were last written for.
    struct InfoShown {
        const progression::SkillBase* skill = nullptr;
        int state = -1;
        int level = 0;
        bool costShown = false;
        int cost = 0;
    };
    InfoShown shownInfo_;
};

}  // namespace ferro::ui
