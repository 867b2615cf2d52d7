/*
 * Decides which badges the HUD shows by asking the rule hooks and tutorial gates. For prestige and
 * skills, the badge's own visible flag also remembers whether the player was told: a toast appears
 * only when the badge goes from hidden to shown. Hiding the badge therefore arms the next toast.
 */
#include "ui/Hud.h"

#include "core/GameManager.h"
#include "factories/TutorialGates.h"
#include "ui/SceneHelpers.h"

namespace ferro::ui {

// ---- Badges ------------------------------------------------------------------------------------

void Hud::MoneyUpdate() {
    if (!Ask(prestigeAvailableHook) || !factories::CheckTutorial("PRESTIGE")) return;
    const core::GameManager* game = Game();
    if (game == nullptr || prestigeNotificationIcon == nullptr) return;
    const double cost = prestigeCostHook ? prestigeCostHook() : 0;
    // With a cost of 500, cash of 499 hides the badge, while 500 is enough to show it.
    if (game->currentCash < cost) {
        prestigeNotificationIcon->visible = false;
    } else if (!prestigeNotificationIcon->visible) {
        prestigeNotificationIcon->visible = true;
        notifications_.MakeNotification("Prestige\navailable", NOTIFICATIONICON::PRESTIGE);
    }
}

void Hud::CheckStarUpdate() {
    if (skillNoticationIcon == nullptr) return;
    if (!Ask(skillCanLevelHook) || !factories::CheckTutorial("ACHIEVEMENTS")) {
        skillNoticationIcon->visible = false;
    } else if (!skillNoticationIcon->visible) {
        skillNoticationIcon->visible = true;
        notifications_.MakeNotification("Skill upgrade\navailable", NOTIFICATIONICON::SKILLAVAILABLE);
    }
}

void Hud::OnDiamondUpdate() {
    CheckLabNotification();
    SetVisible(shopNotificationIcon, Ask(boosterOfferAffordableHook));
}

void Hud::CheckLabNotification() {
    // With a research record, the badge means that nothing is running; without one, that a
    // research could start.
    if (Ask(researchRecordExistsHook))
        SetVisible(labNotificationIcon, !Ask(researchRunningHook));
    else
        SetVisible(labNotificationIcon, Ask(researchCanStartHook));
}

void Hud::StockUpdate() {
    notifications_.StockUpdate();
}

void Hud::CheckMedalAlert() {
    SetVisible(medalAlert, Ask(collectableMissionHook));
}

}  // namespace ferro::ui
