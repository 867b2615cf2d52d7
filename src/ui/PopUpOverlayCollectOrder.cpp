/*
 * Shows the order reward dialog and passes its collect press and its closing on to the harbour
 * controller, which holds the real state. The button's visibility is copied from there, and the
 * reward label from the value library, by one refresh that runs before the intro and again after a
 * collect press. Build must have created the nodes before that.
 */
#include "ui/PopUpOverlayCollectOrder.h"

#include <string>

#include "core/Singleton.h"
#include "economy/ValueLibrary.h"
#include "harbour/HarbourController.h"
#include "ui/PopUpLayout.h"

namespace ferro::ui {

PopUpOverlayCollectOrder::PopUpOverlayCollectOrder(harbour::HarbourController& pHarbour)
    : PopUpOverlayBase(kPopUpName), harbour_(pHarbour) {}

void PopUpOverlayCollectOrder::Build() {
    Node& panel = PopUpLayout::Panel(*animationRect, "CollectOrderPanel", {900, 760});
    PopUpLayout::Title(panel, "CollectOrderTitle", "ORDER COMPLETE");
    Node& captain = panel.AddChild("CollectOrderCaptain");
    captain.anchor = {0, 0};
    captain.pivot = {0, 0};
    captain.offset = {40, 170};
    captain.size = {220, 300};
    captain.icon = ICON::WORKER;
    captainText = &PopUpLayout::Text(panel, "CollectOrderText", 190, {560, 240}, 46);
    captainText->offset.x = 130;
    captainText->text = "Ahoy! The ship is loaded.\nHere is your reward!";
    rewardText = &PopUpLayout::Text(panel, "CollectOrderRewardText", 480, {600, 90}, 64);
    rewardText->textStyle.bold = true;
    collectButton = &PopUpLayout::Button(panel, "CollectOrderCollectButton", "COLLECT", 590, {420, 140},
                                         PopUpLayout::kGreen, [this]() { CollectButton(); });
}

void PopUpOverlayCollectOrder::Intro() {
    Refresh();
    PopUpOverlayBase::Intro();
}

void PopUpOverlayCollectOrder::Refresh() {
    const economy::ValueLibrary* library = core::Singleton<economy::ValueLibrary>::Find();
    // Without a value library the label shows 25. The number is for display only: collecting
    // passes no amount to the harbour.
    const int reward = library != nullptr ? library->orderRewardXP : 25;
    rewardText->text = "+" + std::to_string(reward) + "<sprite=4>";
    collectButton->visible = harbour_.collectOverlay.collectButtonVisible;
}

// Leaves the dialog open; the refresh picks up what the press did to the harbour's button flag.
void PopUpOverlayCollectOrder::CollectButton() {
    harbour_.CollectOrderButton();
    Refresh();
}

void PopUpOverlayCollectOrder::Outro() {
    // The harbour's side may already be closed by now, so it is told to close only while it still
    // reports open.
    if (harbour_.collectOverlay.isOpen) harbour_.CloseCollectOverlay();
    PopUpOverlayBase::Outro();
}

}  // namespace ferro::ui
