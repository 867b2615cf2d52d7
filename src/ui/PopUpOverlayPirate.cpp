/*
 * Shows the pirate's offer and keeps no offer state of its own: the button's label and visibility
 * are copied from the pirate object. Intro opens the pirate and Outro closes it, so the two stay
 * in step as long as the overlay is shown and hidden through these methods.
 */
#include "ui/PopUpOverlayPirate.h"

#include "harbour/CashPirate.h"
#include "ui/PopUpLayout.h"
#include "ui/PopUpManager.h"

namespace ferro::ui {

PopUpOverlayPirate::PopUpOverlayPirate(harbour::CashPirate& pPirate)
    : PopUpOverlayBase(kPopUpName), pirate_(pPirate) {}

void PopUpOverlayPirate::Build() {
    Node& panel = PopUpLayout::Panel(*animationRect, "PiratePanel", {900, 760});
    PopUpLayout::Title(panel, "PirateTitle", "CASH PIRATE");
    PopUpLayout::CloseButton(panel, "PirateCloseButton", [this]() { CloseButton(); });
    offerText = &PopUpLayout::Text(panel, "PirateText", 180, {780, 240}, 46);
    offerText->text = "Arr! Watch a short video\nand this treasure is yours!";
    collectButton = &PopUpLayout::Button(panel, "PirateCollectButton", "", 500, {560, 180},
                                         PopUpLayout::kGreen, [this]() {
                                             pirate_.Collect();
                                             // Collect may change the button's state, and the
                                             // nodes show that only after another copy.
                                             Refresh();
                                         });
    collectButton->icon = ICON::ADVERT;
    collectButtonText = &PopUpLayout::Text(*collectButton, "PirateCollectText", 40, {520, 100}, 56);
    collectButtonText->textStyle.color = Color::Rgb(0xFFFFFF);
}

void PopUpOverlayPirate::Intro() {
    // Open has to come before Refresh, which would otherwise copy the button state from before
    // this visit.
    pirate_.Open();
    Refresh();
    PopUpOverlayBase::Intro();
}

void PopUpOverlayPirate::Refresh() {
    collectButton->visible = pirate_.collectButtonVisible;
    collectButtonText->text = pirate_.collectButtonText;
}

void PopUpOverlayPirate::CloseButton() {
    if (PopUpManager* manager = Manager()) manager->RemovePopUpsOverlay();
}

void PopUpOverlayPirate::Outro() {
    pirate_.Close();
    PopUpOverlayBase::Outro();
}

}  // namespace ferro::ui
