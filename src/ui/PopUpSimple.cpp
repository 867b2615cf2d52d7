/*
 * Builds the frame shared by simple popups: panel, title, close button and an empty body, which
 * derived classes fill after calling this Build.
 */
#include "ui/PopUpSimple.h"

#include <utility>

#include "ui/PopUpLayout.h"
#include "ui/PopUpManager.h"

namespace ferro::ui {

PopUpSimple::PopUpSimple(std::string pName, std::string pPrefix, std::string pTitle)
    : PopUpBase(std::move(pName)), prefix_(std::move(pPrefix)), title_(std::move(pTitle)) {}

void PopUpSimple::Build() {
    panel = &PopUpLayout::Panel(*animationRect, prefix_ + "Panel", {PopUpLayout::kPanelWidth, 1400});
    titleText = &PopUpLayout::Title(*panel, prefix_ + "Title", title_);
    closeButton = &PopUpLayout::CloseButton(*panel, prefix_ + "CloseButton", [this]() { CloseButton(); });
    body = &panel->AddChild(prefix_ + "Body");
    body->anchor = {0.5f, 0};
    body->pivot = {0.5f, 0};
    // The body starts below the title and ends at 170 + 1180 = 1350, inside the 1400 high panel.
    body->offset = {0, 170};
    body->size = {PopUpLayout::kPanelWidth - 80, 1180};
}

void PopUpSimple::CloseButton() {
    // Does nothing when the popup has no manager.
    if (PopUpManager* manager = Manager()) manager->RemovePopUps();
}

}  // namespace ferro::ui
