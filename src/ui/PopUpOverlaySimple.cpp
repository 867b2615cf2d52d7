/*
 * Builds a dialog from strings given at construction, so one class can serve different small
 * messages. The constructor only stores them; Build turns them into nodes and puts the prefix
 * before each node's name.
 */
#include "ui/PopUpOverlaySimple.h"

#include <utility>

#include "ui/PopUpLayout.h"
#include "ui/PopUpManager.h"

namespace ferro::ui {

PopUpOverlaySimple::PopUpOverlaySimple(std::string pName, std::string pPrefix, std::string pTitle,
                                       std::string pText, std::string pActionText,
                                       std::function<void()> pAction)
    : PopUpOverlayBase(std::move(pName)),
      prefix_(std::move(pPrefix)),
      title_(std::move(pTitle)),
      text_(std::move(pText)),
      actionText_(std::move(pActionText)),
      action_(std::move(pAction)) {}

void PopUpOverlaySimple::Build() {
    panel = &PopUpLayout::Panel(*animationRect, prefix_ + "Panel", {900, 680});
    titleText = &PopUpLayout::Title(*panel, prefix_ + "Title", title_);
    closeButton = &PopUpLayout::CloseButton(*panel, prefix_ + "CloseButton", [this]() { CloseButton(); });
    descriptionText = &PopUpLayout::Text(*panel, prefix_ + "Text", 170, {780, 280}, 48);
    descriptionText->text = text_;
    // Without an action there is no button, and actionButton stays null.
    if (action_) {
        actionButton = &PopUpLayout::Button(*panel, prefix_ + "ActionButton", actionText_, 480, {420, 140},
                                            PopUpLayout::kGreen, [this]() { ActionButton(); });
    }
}

void PopUpOverlaySimple::ActionButton() {
    // Closed first, so an overlay opened by the action stays up. The action is read after the
    // close and is kept for the next opening, so this object must outlive the closing.
    CloseButton();
    if (action_) action_();
}

void PopUpOverlaySimple::CloseButton() {
    if (PopUpManager* manager = Manager()) manager->RemovePopUpsOverlay();
}

}  // namespace ferro::ui
