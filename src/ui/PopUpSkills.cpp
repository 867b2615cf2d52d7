/*
 * Draws the skill tree with an info box for the selected skill, and passes level-ups to the skill
 * manager. Build creates one button per skill and the info box; Intro picks a first selection.
 * Select and LevelUpButton change something and then call Refresh, which reads everything shown
 * back from the skills. Texts are rewritten only when the values they were made from differ from
 * the remembered ones, so a new input to a text must join its comparison.
 */
#include "ui/PopUpSkills.h"

#include <algorithm>
#include <string>

#include "core/App.h"
#include "core/GameManager.h"
#include "platform/Log.h"
#include "progression/SkillManager.h"
#include "ui/PopUpLayout.h"
#include "ui/PopUpManager.h"

namespace ferro::ui {

using progression::SKILLSTATE;

namespace {
// Tree units to canvas units inside the tree area.
constexpr float kColumn = 115;
constexpr float kRow = 200;
constexpr float kTreeTop = 190;
// With these sizes, nodes two columns apart leave a gap of 2 * 115 - 210 = 20, while neighbouring
// columns in one row would overlap. Rows leave 200 - 150 = 50.
constexpr platform::Vec2 kNodeSize{210, 150};
}  // namespace

PopUpSkills::PopUpSkills(progression::SkillManager& pSkills) : PopUpBase(kPopUpName), skills_(pSkills) {}

void PopUpSkills::Build() {
    // The new text nodes have not been written yet; a record left from before could match and make
    // Refresh skip them.
    shownInfo_ = InfoShown{};
    Node& panel = PopUpLayout::Panel(*animationRect, "SkillsPanel", {PopUpLayout::kPanelWidth, 1500});
    PopUpLayout::Title(panel, "SkillsTitle", "SKILL CENTER");
    PopUpLayout::CloseButton(panel, "SkillsCloseButton", [this]() {
        if (PopUpManager* manager = Manager()) manager->RemovePopUps();
    });
    // Nodes in id order, each bound to its skill.
    std::vector<const progression::SkillBase*> sorted;
    // Plain pointers to skills the manager owns: it must keep them alive as long as this popup
    // uses its items.
    for (const auto& skill : skills_.allSkills) sorted.push_back(skill.get());
    // The sorting also decides the default selection, since Intro takes the first item.
    std::sort(sorted.begin(), sorted.end(), [](auto* a, auto* b) { return a->id() < b->id(); });
    for (const progression::SkillBase* skill : sorted) {
        SkillMainBranchItem item;
        item.id = skill->id();
        item.skill = skill;
        const std::string nodeName = "SkillNode_" + std::to_string(item.id);
        Node& button = panel.AddChild(nodeName);
        button.anchor = {0.5f, 0};
        button.pivot = {0.5f, 0};
        // A skill at nodeX 2, nodeY 1 lands at 2 * 115 = 230 right of the centre and 190 + 200 =
        // 390 down.
        button.offset = {skill->info().nodeX * kColumn, kTreeTop + skill->info().nodeY * kRow};
        button.size = kNodeSize;
        button.cornerRadius = 24;
        button.pressable = true;
        // The handler needs its own copy of the id, because item is a local that ends with this
        // pass of the loop.
        const int id = item.id;
        button.onPress = [this, id]() { Select(id); };
        button.text = skill->info().name;
        button.textStyle = {25, PopUpLayout::kInkColor, TEXTALIGN::CENTER, true};
        button.showBar = true;
        Node& level = button.AddChild(nodeName + "_Level");
        level.anchor = {0.5f, 1};
        level.pivot = {0.5f, 1};
        level.offset = {0, -8};
        level.size = {190, 40};
        level.textStyle = {26, PopUpLayout::kInkColor, TEXTALIGN::CENTER, false};
        Node& arrow = button.AddChild(nodeName + "_Arrow");
        arrow.anchor = {1, 0};
        arrow.pivot = {0.5f, 0.5f};
        arrow.size = {44, 44};
        arrow.icon = ICON::ARROW;
        arrow.iconColor = PopUpLayout::kGreen;
        item.button = &button;
        item.levelText = &level;
        item.arrow = &arrow;
        items.push_back(item);
    }
    headline = &PopUpLayout::Text(panel, "SkillHeadline", 1000, {880, 70}, 44);
    headline->textStyle.bold = true;
    description = &PopUpLayout::Text(panel, "SkillDescription", 1075, {880, 170}, 36);
    // The two buttons share one place, and Refresh shows at most one of them. Index 0 is the
    // working button; the grey twin gets an empty handler.
    const char* names[2] = {"SkillLevelUpButton", "SkillLevelUpButtonDisabled"};
    for (int i = 0; i < 2; ++i) {
        const bool enabled = i == 0;
        Node& button = PopUpLayout::Button(
            panel, names[i], "", 1290, {420, 160}, enabled ? PopUpLayout::kGreen : PopUpLayout::kGrey,
            enabled ? std::function<void()>([this]() { LevelUpButton(); }) : std::function<void()>());
        button.textStyle.fontSize = 44;
        button.pivot = {0.5f, 0};
        Node& cost = button.AddChild(std::string(names[i]) + "CostText");
        cost.anchor = {0.5f, 1};
        cost.pivot = {0.5f, 1};
        cost.offset = {0, -12};
        cost.size = {400, 56};
        cost.textStyle = {40, Color::Rgb(0xFFFFFF), TEXTALIGN::CENTER, true};
        (enabled ? levelUpButton : levelUpButtonDisabled) = &button;
        (enabled ? costText : costTextDisabled) = &cost;
    }
}

void PopUpSkills::Intro(POPUPANIMATION pAnimation) {
    // 0 stands for no selection yet. A later opening keeps the node chosen before.
    if (selected_ == 0 && !items.empty()) selected_ = items.front().id;
    Refresh();
    PopUpBase::Intro(pAnimation);
}

void PopUpSkills::Select(int pID) {
    core::App* app = core::App::Current();
    if (app != nullptr) app->audio().PlaySound("ButtonClick");
    // An unknown id is logged and leaves the previous selection and its info box as they are.
    if (skills_.GetSkillByID(pID) == nullptr) {
        if (app != nullptr) app->log().Warning("SKILL WARNING: " + std::to_string(pID));
        return;
    }
    selected_ = pID;
    Refresh();
}

void PopUpSkills::LevelUpButton() {
    skills_.LevelUp(selected_);
    // Refreshed whatever LevelUp did, so that level, cost and buttons show the skill's actual
    // state.
    Refresh();
}

void PopUpSkills::Refresh() {
    // Without a game the player counts as having 0 stars, so any positive cost is out of reach.
    const double stars = skills_.game != nullptr ? skills_.game->currentStars : 0;
    for (SkillMainBranchItem& item : items) {
        const progression::SkillBase& skill = *item.skill;
        const bool open = skill.IsUnLocked() || skill.CanBeUnLocked();
        // A node can be open yet not offered, when it has no further level to take; it then stays
        // fully opaque but gets no arrow.
        const bool offered = open && skill.CanBeLeveled();
        item.selected = item.id == selected_;
        item.button->barFill = skill.GetProgressPercent();
        item.button->barColor = skill.GetProgressPercent() >= 1 ? PopUpLayout::kBlue : PopUpLayout::kGreen;
        Color background = Color::Rgb(0xF3D9A4);
        // Half transparent until unlocked. A node that cannot be unlocked yet is dimmed further by
        // the opacity below.
        if (!skill.IsUnLocked()) background.a = 128;
        item.button->fill = background;
        item.button->outline = item.selected ? PopUpLayout::kBlue : Color::Clear();
        item.button->outlineWidth = item.selected ? 8.0f : 0.0f;
        item.button->opacity = open ? 1.0f : 0.5f;
        // Rewritten only when the level or the steps change: no new text on a frame like the last.
        if (item.shownLevel != skill.currentLevel || item.shownSteps != skill.steps()) {
            item.shownLevel = skill.currentLevel;
            item.shownSteps = skill.steps();
            // Levels count from 0, so currentLevel 2 with 5 steps reads "3/5" and -1 reads "0/5".
            // The remembered level starts at -2 so that -1 still counts as a change.
            item.levelText->text =
                std::to_string(skill.currentLevel + 1) + "/" + std::to_string(skill.steps());
        }
        // The arrow marks what can be bought right now, blue for an unlock and green for an
        // upgrade.
        item.arrow->visible = offered && stars >= skill.GetCurrentUpgradeCost();
        item.arrow->iconColor = skill.CanBeUnLocked() ? PopUpLayout::kBlue : PopUpLayout::kGreen;
    }
    const progression::SkillBase* skill = skills_.GetSkillByID(selected_);
    if (skill == nullptr) {
        headline->text.clear();
        description->text.clear();
        levelUpButton->visible = levelUpButtonDisabled->visible = false;
        // Forgetting the record makes the next valid selection write its texts again, even if it
        // is the same skill as before.
        shownInfo_ = InfoShown{};
        return;
    }
    const SKILLSTATE state = skill->State();
    const bool offered = state == SKILLSTATE::UNLOCKED || state == SKILLSTATE::UNLOCKABLE;
    const int cost = skill->GetCurrentUpgradeCost();
    const bool affordable = stars >= cost;
    // Both stay hidden for a skill that is neither unlocked nor unlockable.
    levelUpButton->visible = offered && affordable;
    levelUpButtonDisabled->visible = offered && !affordable;
    // The info box's texts follow from the skill's data, its state and its level alone.
    InfoShown& shown = shownInfo_;
    if (shown.skill != skill || shown.state != static_cast<int>(state) ||
        shown.level != skill->currentLevel) {
        shown.skill = skill;
        shown.state = static_cast<int>(state);
        shown.level = skill->currentLevel;
        headline->text = skill->GetHeadline(state);
        description->text = skill->GetDescription(state);
        const char* label = state == SKILLSTATE::UNLOCKABLE ? "UNLOCK" : "UPGRADE";
        // Both twins get the label, so that a change in stars only has to swap their visibility.
        for (Node* button : {levelUpButton, levelUpButtonDisabled}) button->text = label;
    }
    // Compared apart from the other texts, so a cost that changes at the same level is still
    // written. costShown is needed because the remembered cost starts at 0: a first cost of 0
    // would otherwise look already written.
    if (!shown.costShown || shown.cost != cost) {
        shown.costShown = true;
        shown.cost = cost;
        for (Node* text : {costText, costTextDisabled}) text->text = "<sprite=4>" + std::to_string(cost);
    }
}

}  // namespace ferro::ui
