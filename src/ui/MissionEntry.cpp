/*
 * Draws one achievement as a card and lets the player collect its reward. Build makes the nodes
 * once and ends in UpdateState, which reads the achievement afresh and rewrites pictures, texts,
 * bar and buttons, or hides the card when the achievement is not open. Nothing here watches the
 * achievement, so UpdateState has to be called after it changes. A tap on the collect button only
 * passes the entry to the callback given to Build; the collecting itself is done there.
 */
#include "ui/MissionEntry.h"

#include <cstdlib>
#include <utility>

#include "factories/WorldDefinition.h"
#include "goals/AchievementEntryBase.h"
#include "ui/PopUpLayout.h"
#include "ui/SceneHelpers.h"

namespace ferro::ui {

namespace {
struct PictureRow {
    const char* name;
    ICON icon;
};
// Image names that SetPicture turns into icons; the match is exact, and a name not listed here
// gives no icon.
constexpr PictureRow kPictures[] = {
    {"Booster", ICON::BOOSTER}, {"Advert", ICON::ADVERT},   {"Truck", ICON::TRUCK},
    {"Clock", ICON::CLOCK},     {"Lab", ICON::LAB},         {"Stock", ICON::STOCK},
    {"Skill", ICON::SKILL},     {"Factory", ICON::FACTORY}, {"Order", ICON::ORDER},
    {"Ship", ICON::SHIP},       {"Medal", ICON::MEDAL},     {"Star", ICON::STAR},
    {"Cash", ICON::CASH},       {"Diamond", ICON::DIAMOND},
};
constexpr const char* kProductPrefix = "Product_";
}  // namespace

MissionEntry::MissionEntry(goals::AchievementEntryBase& pAchievement,
                           const std::vector<factories::ProductInfo>* pProducts)
    : myAchievement(&pAchievement), products_(pProducts) {}

void MissionEntry::Build(Node& pParent, std::function<void(MissionEntry&)> pOnCollect) {
    const std::string n = "Mission_" + myAchievement->name;
    const bool order = myAchievement->kind == goals::ACHIEVEMENTKIND::ORDER;
    Node& card = pParent.AddChild(n);
    card.anchor = {0.5f, 0};
    card.pivot = {0.5f, 0};
    card.size = {kWidth, kHeight};
    card.fill = order ? kOrderColor : kTaskColor;
    card.cornerRadius = 24;
    root = &card;

    Node& inner = card.AddChild(n + "_Content");
    inner.fillParent = true;
    content = &inner;

    Node& picture = inner.AddChild(n + "_Icon");
    picture.anchor = {0, 0.5f};
    picture.pivot = {0, 0.5f};
    picture.offset = {16, 0};
    picture.size = {110, 110};
    picture.fill = Color::Rgb(0xFFFFFF);
    picture.cornerRadius = 55;
    icon = &picture;
    Node& badge = picture.AddChild(n + "_Task");
    badge.anchor = {1, 1};
    // The badge overhangs the picture's lower right corner: its left edge is at 110 - 0.7 * 50 =
    // 75 and its right edge at 125, 15 past the picture.
    badge.pivot = {0.7f, 0.7f};
    badge.size = {50, 50};
    task = &badge;

    Node& words = inner.AddChild(n + "_Text");
    words.anchor = {0, 0};
    words.pivot = {0, 0};
    words.offset = {140, 12};
    words.size = {320, 100};
    words.textStyle = {30, PopUpLayout::kInkColor, TEXTALIGN::LEFT, false};
    text = &words;

    Node& progress = inner.AddChild(n + "_Bar");
    progress.anchor = {0, 1};
    progress.pivot = {0, 1};
    progress.offset = {140, -16};
    progress.size = {320, 42};
    progress.showBar = true;
    progress.fill = Color::Rgb(0x5A4632);
    progress.cornerRadius = 21;
    progress.textStyle = {26, Color::Rgb(0xFFFFFF), TEXTALIGN::CENTER, true};
    bar = &progress;

    // Both buttons get the same place and size, so swapping their visibility looks like one button
    // changing state. In the 130 high button the label spans 10 to 60 and the reward 62 to 124, so
    // the two lines do not overlap.
    auto makeButton = [&](const std::string& pName, Color pColor, const char* pLabel,
                          Node*& pReward) -> Node& {
        Node& button = inner.AddChild(pName);
        button.anchor = {1, 0.5f};
        button.pivot = {1, 0.5f};
        button.offset = {-16, 0};
        button.size = {kButtonWidth, 130};
        button.fill = pColor;
        button.cornerRadius = 30;
        Node& label = button.AddChild(pName + "Label");
        label.anchor = {0.5f, 0};
        label.pivot = {0.5f, 0};
        label.offset = {0, 10};
        label.size = {kButtonWidth - 10, 50};
        label.text = pLabel;
        label.textStyle = {30, Color::Rgb(0xFFFFFF), TEXTALIGN::CENTER, true};
        Node& reward =
            button.AddChild(pName == n + "_Collect" ? n + "_CollectReward" : n + "_DisabledReward");
        reward.anchor = {0.5f, 1};
        reward.pivot = {0.5f, 1};
        reward.offset = {0, -6};
        reward.size = {kButtonWidth - 8, 62};
        reward.textStyle = {kRewardFontSize, Color::Rgb(0xFFFFFF), TEXTALIGN::CENTER, true};
        pReward = &reward;
        return button;
    };
    Node& collect = makeButton(n + "_Collect", PopUpLayout::kGreen, "COLLECT", collectReward);
    collect.pressable = true;
    // The state is checked again at the tap, so an entry that is folding away or already collected
    // does not call back a second time. The handler holds this, so the entry must stay at its
    // address while the button can be pressed.
    collect.onPress = [this, pOnCollect = std::move(pOnCollect)]() {
        if (!collapsing && myAchievement->IsUnlocked() && !myAchievement->isCollected && pOnCollect)
            pOnCollect(*this);
    };
    collectButton = &collect;
    Node& disabled = makeButton(n + "_CollectDisabled", PopUpLayout::kGrey, "COLLECT", disabledReward);
    disabled.enabled = false;
    disabledButton = &disabled;
    // Comes last because UpdateState tests only root for null and then writes to all the other
    // nodes.
    UpdateState();
}

bool MissionEntry::ShouldShow() const {
    const goals::AchievementEntryBase& a = *myAchievement;
    return a.IsAvailable() && a.IsAvailableDependent() && !a.isCollected && a.isActive;
}

void MissionEntry::SetPicture(Node& pNode, const std::string& pImage) const {
    // Icon and colour are reset first, so nothing of an earlier picture stays when the new name
    // matches nothing.
    pNode.icon = ICON::NONE;
    pNode.iconColor = Color::Rgb(0x3C2A1A);
    if (pImage.rfind(kProductPrefix, 0) == 0) {
        // Product numbers count from 1: "Product_3" gives 3 and takes the colour at index 2. Text
        // that is no number gives 0, which fails the range check and leaves the factory icon in
        // the default colour.
        const int product = std::atoi(pImage.c_str() + std::char_traits<char>::length(kProductPrefix));
        pNode.icon = ICON::FACTORY;
        if (products_ != nullptr && product >= 1 && product <= static_cast<int>(products_->size()))
            pNode.iconColor = Color::Rgb((*products_)[static_cast<std::size_t>(product - 1)].colour);
        return;
    }
    for (const PictureRow& row : kPictures)
        if (pImage == row.name) pNode.icon = row.icon;
}

void MissionEntry::UpdateState() {
    // Before Build there are no nodes to write.
    if (root == nullptr) return;
    const goals::AchievementEntryBase& a = *myAchievement;
    // The other nodes keep their old contents while the card is hidden and are rewritten once it
    // shows again.
    if (!ShouldShow()) {
        root->visible = false;
        return;
    }
    root->visible = true;
    // Content and size are set back too, so a card that was emptied or shrunk is whole again when
    // shown.
    content->visible = true;
    root->size = {kWidth, kHeight};
    bar->barFill = static_cast<float>(a.GetPercentCompleted());
    const std::string reward = a.GetRewardString();
    SetText(collectReward, reward);
    SetText(disabledReward, reward);
    // Stars, diamonds and cash together are a long line for the button: a smaller size keeps it
    // on the button.
    std::size_t parts = 0;
    // Counts the sprite tags, one for each kind of reward; searching on from at + 1 keeps a tag
    // from being found twice. Two tags keep size 25, three bring it down to 20.
    for (std::size_t at = reward.find("<sprite="); at != std::string::npos;
         at = reward.find("<sprite=", at + 1))
        ++parts;
    const float rewardSize = parts >= 3 ? kLongRewardFontSize : kRewardFontSize;
    // Set on every update, so the size also goes back up when the reward gets shorter.
    collectReward->textStyle.fontSize = rewardSize;
    disabledReward->textStyle.fontSize = rewardSize;
    const bool completed = a.IsUnlocked();
    SetText(bar, completed ? std::string(kCompletedText) : a.GetProgressText());
    collectButton->visible = completed;
    disabledButton->visible = !completed;
    const std::string taskImage = a.GetTaskImage();
    // An empty image name means there is no task picture, so the badge is hidden rather than drawn
    // blank.
    task->visible = !taskImage.empty();
    SetPicture(*task, taskImage);
    SetText(text, a.GetDescription());
    SetPicture(*icon, a.GetIconImage());
}

}  // namespace ferro::ui
