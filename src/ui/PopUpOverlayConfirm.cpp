/*
 * Asks a question and runs the caller's action if the confirm button is pressed. Build creates the
 * nodes, Init then fills them and stores the action, and a press on confirm closes the overlay
 * layer before running it. Closing by the other button leaves the action stored until the next
 * Init replaces it.
 */
#include "ui/PopUpOverlayConfirm.h"

#include <utility>

#include "ui/PopUpLayout.h"
#include "ui/PopUpManager.h"

namespace ferro::ui {

void PopUpOverlayConfirm::Build() {
    Node& panel = animationRect->AddChild("Panel");
    panel.size = {900, 680};
    panel.fill = Color::Rgb(0xFFF8EC);
    panel.cornerRadius = 48;
    panel.outline = Color::Rgb(0x5B3A1E);
    panel.outlineWidth = 6;
    panel.blocksTouches = true;

    Node& headline = panel.AddChild("Headline");
    headline.anchor = {0.5f, 0};
    headline.pivot = {0.5f, 0};
    headline.offset = {0, 40};
    headline.size = {780, 110};
    headline.textStyle = {72, Color::Rgb(0x5B3A1E), TEXTALIGN::CENTER, true};
    headlineText = &headline;

    Node& description = panel.AddChild("Description");
    description.offset = {0, -10};
    description.size = {780, 300};
    description.textStyle = {48, Color::Rgb(0x3C2A1A), TEXTALIGN::CENTER, false};
    descriptionText = &description;

    Node& confirm = panel.AddChild("ConfirmButton");
    confirm.anchor = {0.5f, 1};
    confirm.pivot = {0.5f, 1};
    confirm.offset = {0, -40};
    confirm.size = {420, 140};
    confirm.fill = Color::Rgb(0x38D436);
    confirm.cornerRadius = 32;
    confirm.icon = ICON::CHECK;
    confirm.pressable = true;
    confirm.onPress = [this]() { ConfirmButton(); };
    confirmButton = &confirm;

    closeButton = &PopUpLayout::CloseButton(panel, "CloseButton", [this]() { CloseButton(); });
}

void PopUpOverlayConfirm::Init(std::function<void()> pAction, const std::string& pText,
                               const std::string& pHeadline) {
    descriptionText->text = pText;
    headlineText->text = pHeadline;
    action_ = std::move(pAction);
    // Resets a worded button left by the previous question, so a caller must set its own word
    // after Init, not before.
    SetButtonText("");
}

void PopUpOverlayConfirm::SetButtonText(const std::string& pText) {
    confirmButton->text = pText;
    confirmButton->icon = pText.empty() ? ICON::CHECK : ICON::NONE;
}

void PopUpOverlayConfirm::CloseButton() {
    if (PopUpManager* manager = Manager()) manager->RemovePopUpsOverlay();
}

void PopUpOverlayConfirm::ConfirmButton() {
    // An empty action means this question was already answered, or none was asked; the press then
    // does not even close the overlay.
    if (!action_) return;
    // Taken out first: the action may ask this overlay a new question.
    std::function<void()> action = std::move(action_);
    action_ = nullptr;
    // Closing comes before the action, so an overlay that the action opens is not removed by this
    // close.
    CloseButton();
    action();
}

}  // namespace ferro::ui
