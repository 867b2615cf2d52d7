/*
 * Shows one of four speech bubbles at a given canvas point and closes on a touch. The four are
 * built hidden, once, and Init picks one by the type's number, so the name and pivot tables, the
 * node arrays and the enum must keep the same order. Intro only shows the overlay; the movement
 * comes from Init, which scales the chosen bubble.
 */
#include "ui/PopUpOverlayExplanation.h"

#include "ui/PopUpLayout.h"
#include "ui/PopUpManager.h"

namespace ferro::ui {

namespace {
const char* const kBubbleNames[4] = {"BubbleTopLeft", "BubbleTopRight", "BubbleBottomLeft",
                                     "BubbleBottomRight"};
// With the anchor at the top left, the pivot alone decides which corner sits on the point: a 640
// by 300 BOTTOMRIGHT bubble at (700, 900) covers x 60 to 700 and y 600 to 900.
const platform::Vec2 kBubblePivots[4] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
}  // namespace

void PopUpOverlayExplanation::Build() {
    Node& catcher = animationRect->AddChild("TouchCatcher");
    catcher.fillParent = true;
    catcher.pressable = true;
    catcher.onPress = [this]() { CloseButton(); };
    touchCatcher = &catcher;

    for (int i = 0; i < 4; ++i) {
        // Bubbles neither press nor block, so a touch on one reaches the catcher below.
        Node& bubble = animationRect->AddChild(kBubbleNames[i]);
        bubble.anchor = {0, 0};
        bubble.pivot = kBubblePivots[i];
        bubble.size = {640, 300};
        bubble.fill = Color::Rgb(0xFFFFFF);
        bubble.cornerRadius = 40;
        bubble.outline = Color::Rgb(0x5B3A1E);
        bubble.outlineWidth = 5;
        bubble.visible = false;
        Node& text = bubble.AddChild("Text");
        text.fillParent = true;
        text.textStyle = {42, Color::Rgb(0x3C2A1A), TEXTALIGN::CENTER, false};
        bubbles[i] = &bubble;
        bubbleTexts[i] = &text;
    }

    Node& close = PopUpLayout::CloseButton(*animationRect, "CloseButton", [this]() { CloseButton(); });
    close.pivot = {1, 0};
    close.offset = {-30, 120};
    closeButton = &close;
}

void PopUpOverlayExplanation::Intro() {
    if (rect != nullptr) rect->visible = true;
}

void PopUpOverlayExplanation::Init(platform::Vec2 pPosition, const std::string& pText,
                                   EXPLANATIONTYPE pType) {
    // The last explanation may have used another corner, so all four are hidden first; a type
    // outside 0 to 3 then leaves no bubble on screen.
    for (Node* bubble : bubbles) bubble->visible = false;
    const int index = static_cast<int>(pType);
    if (index < 0 || index > 3) return;
    Node& bubble = *bubbles[index];
    bubble.visible = true;
    bubble.offset = pPosition;
    bubbleTexts[index]->text = pText;
    ScaleIn(bubble, kIntroStartScale, kBubbleSeconds, platform::EASE::OUT_BOUNCE);
}

void PopUpOverlayExplanation::CloseButton() {
    if (PopUpManager* manager = Manager()) manager->RemovePopUpsOverlay();
}

}  // namespace ferro::ui
