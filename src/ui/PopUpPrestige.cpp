/*
 * Offers a prestige and hands out its reward, in two separate classes. The popup shows the cost,
 * the production before and after and the bonus, all read anew from the prestige manager by
 * Refresh; its button does not upgrade but puts the question to the confirm overlay, whose action
 * calls the manager. The overlay shows the reward for the new level and pays it through the
 * manager's game object, with a flag that keeps a second press from paying again.
 */
#include "ui/PopUpPrestige.h"

#include <string>
#include <utility>

#include "core/GameManager.h"
#include "core/ToolCollection.h"
#include "progression/PrestigeManager.h"
#include "ui/PopUpLayout.h"
#include "ui/PopUpManager.h"
#include "ui/PopUpOverlayConfirm.h"

namespace ferro::ui {

using core::ToolCollection;

PopUpPrestige::PopUpPrestige(progression::PrestigeManager& pPrestige)
    : PopUpBase(kPopUpName), prestige_(pPrestige) {}

void PopUpPrestige::Build() {
    Node& panel = PopUpLayout::Panel(*animationRect, "PrestigePanel", {PopUpLayout::kPanelWidth, 1250});
    PopUpLayout::Title(panel, "PrestigeTitle", "PRESTIGE");
    PopUpLayout::CloseButton(panel, "PrestigeCloseButton", [this]() {
        if (PopUpManager* manager = Manager()) manager->RemovePopUps();
    });
    levelText = &PopUpLayout::Text(panel, "PrestigeLevelText", 170, {860, 90}, 64);
    levelText->textStyle.bold = true;
    normalText = &PopUpLayout::Text(panel, "PrestigeNormalText", 280, {860, 160}, 40);
    normalText->text = "Start this world again with\nhigher production";
    extraText = &PopUpLayout::Text(panel, "PrestigeExtraText", 280, {860, 160}, 40);
    extraText->text = "The highest prestige is reached:\nprestige again for stars";
    production = &panel.AddChild("PrestigeProduction");
    production->anchor = {0.5f, 0};
    production->pivot = {0.5f, 0};
    production->offset = {0, 470};
    production->size = {860, 160};
    beforeText = &PopUpLayout::Text(*production, "PrestigeBeforeText", 0, {300, 140}, 80);
    beforeText->offset.x = -240;
    Node& arrow = production->AddChild("PrestigeArrow");
    arrow.anchor = {0.5f, 0};
    arrow.pivot = {0.5f, 0};
    arrow.offset = {0, 30};
    arrow.size = {80, 80};
    arrow.icon = ICON::ARROW;
    arrow.iconColor = PopUpLayout::kGreen;
    afterText = &PopUpLayout::Text(*production, "PrestigeAfterText", 0, {300, 140}, 80);
    afterText->offset.x = 240;
    afterText->textStyle.color = PopUpLayout::kGreen;
    bonusText = &PopUpLayout::Text(panel, "PrestigeBonusText", 680, {860, 110}, 70);
    bonusText->textStyle.bold = true;
    // Both buttons sit in the same place and Refresh shows one of them. The grey one gets an empty
    // handler, so pressing it starts nothing.
    const char* names[2] = {"PrestigeUpgradeButton", "PrestigeUpgradeButtonDisabled"};
    for (int i = 0; i < 2; ++i) {
        const bool enabled = i == 0;
        Node& button = PopUpLayout::Button(
            panel, names[i], "", 1000, {480, 180}, enabled ? PopUpLayout::kGreen : PopUpLayout::kGrey,
            enabled ? std::function<void()>([this]() { UpgradePrestigeButton(); }) : std::function<void()>());
        button.textStyle.fontSize = 46;
        (enabled ? upgradeButton : upgradeButtonDisabled) = &button;
    }
}

void PopUpPrestige::Intro(POPUPANIMATION pAnimation) {
    Refresh();
    PopUpBase::Intro(pAnimation);
}

void PopUpPrestige::Refresh() {
    const int level = prestige_.Level();
    const std::string price =
        "Upgrade\n<sprite=0>" + ToolCollection::GetNumberString(prestige_.GetCurrentPrestigeCost());
    // Both labels are set, so the swap between the buttons changes the colour, not the price.
    upgradeButton->text = price;
    upgradeButtonDisabled->text = price;
    const bool affordable = prestige_.CanAfford();
    upgradeButton->visible = affordable;
    upgradeButtonDisabled->visible = !affordable;
    // Without a further prestige there is no next multiplier to compare with, so the before and
    // after row is hidden and the bonus is taken from skillPointReward instead.
    const bool available = prestige_.PrestigeAvailable();
    normalText->visible = available;
    extraText->visible = !available;
    production->visible = available;
    if (available) {
        // Levels start at 1 and entries at 0: at level 3 the current multiplier is entry 2 and the
        // next one entry 3. The entry at the level's own number has to exist, which is why it is
        // read only in this branch.
        beforeText->text =
            "x" + ToolCollection::GetNumberString(
                      prestige_.allPrestige[static_cast<std::size_t>(level - 1)].prestigeMultiplier);
        afterText->text =
            "x" + ToolCollection::GetNumberString(
                      prestige_.allPrestige[static_cast<std::size_t>(level)].prestigeMultiplier);
        bonusText->text = "+" + std::to_string(prestige_.GetCurrentPrestigeBonus()) + "<sprite=1>";
    } else {
        bonusText->text = "+" + std::to_string(prestige_.skillPointReward) + "<sprite=4>";
    }
    levelText->text = "Level " + std::to_string(level);
}

void PopUpPrestige::UpgradePrestigeButton() {
    PopUpManager* manager = Manager();
    // The buttons are swapped only on Refresh, so the cash may have changed since; the check here
    // avoids asking about a prestige that cannot be paid.
    if (!prestige_.CanAfford() || manager == nullptr) return;
    // The confirm overlay is fetched by name and filled before it is shown. The cast gives null
    // when that name belongs to another type, and then nothing is asked.
    auto* confirm =
        dynamic_cast<PopUpOverlayConfirm*>(manager->GetPopUpOverlay(PopUpOverlayConfirm::kPopUpName));
    if (confirm == nullptr) return;
    // The handler checks the cash again: it may have been spent while the question was open.
    confirm->Init([this]() { prestige_.UpgradePrestige(); }, progression::PrestigeManager::kConfirmText,
                  "Are you sure?");
    confirm->SetButtonText("Confirm");
    manager->MakePopUpOverlay(PopUpOverlayConfirm::kPopUpName, true);
}

// The level comes as a function, so it is asked for when the overlay opens and again on
// collecting, not fixed at construction.
PopUpOverlayPrestige::PopUpOverlayPrestige(progression::PrestigeManager& pPrestige,
                                           std::function<int()> pNewLevel)
    : PopUpOverlayBase(kPopUpName), prestige_(pPrestige), newLevel_(std::move(pNewLevel)) {}

void PopUpOverlayPrestige::Build() {
    Node& panel = PopUpLayout::Panel(*animationRect, "PrestigeOverlayPanel", {860, 760});
    PopUpLayout::Title(panel, "PrestigeOverlayTitle", "PRESTIGE");
    levelText = &PopUpLayout::Text(panel, "PrestigeOverlayLevelText", 170, {780, 100}, 70);
    levelText->textStyle.bold = true;
    rewardText = &PopUpLayout::Text(panel, "PrestigeOverlayRewardText", 320, {780, 120}, 80);
    rewardText->textStyle.color = PopUpLayout::kGreen;
    collectButton = &PopUpLayout::Button(panel, "PrestigeOverlayCollectButton", "COLLECT", 560, {420, 160},
                                         PopUpLayout::kBlue, [this]() { CollectButton(); });
}

void PopUpOverlayPrestige::Intro() {
    // Must match the expression in CollectButton, or the amount shown and the amount paid could
    // differ. Without a level function both use level 1.
    const progression::PrestigeManager::Reward reward = prestige_.RewardFor(newLevel_ ? newLevel_() : 1);
    levelText->text = "Level " + std::to_string(prestige_.Level());
    rewardText->text = "+" + std::to_string(reward.amount) + (reward.stars ? "<sprite=4>" : "<sprite=1>");
    PopUpOverlayBase::Intro();
}

void PopUpOverlayPrestige::CollectButton() {
    if (collected) return;
    // Set before paying, so a second press while the overlay is going away pays nothing.
    collected = true;
    const progression::PrestigeManager::Reward reward = prestige_.RewardFor(newLevel_ ? newLevel_() : 1);
    // Without a game object nothing is paid, but the overlay still closes.
    if (core::GameManager* game = prestige_.game) {
        if (reward.stars)
            game->EarnStars(reward.amount);
        else
            game->EarnMegaCoins(reward.amount);
    }
    if (PopUpManager* manager = Manager()) manager->RemovePopUpsOverlay();
}

}  // namespace ferro::ui
