/*
 * Shows a save warning over the interface and remembers which message the player dismissed. Build
 * creates the hidden nodes, Show fills and reveals them, and the OK button calls Dismiss. Before
 * Build, Show and Dismiss do nothing.
 */
#include "ui/SaveNotice.h"

namespace ferro::ui {

void SaveNotice::Build(Node& pParent) {
    Node& notice = pParent.AddChild("SaveNotice");
    notice.anchor = {0.5f, 1};
    notice.pivot = {0.5f, 1};
    // Over the map, clear of the HUD buttons along the bottom and the sides.
    notice.offset = {0, -480};
    notice.size = {980, 170};
    notice.fill = Color::Rgb(0x7A1E1E);
    notice.outline = Color::Rgb(0xFFFFFF);
    notice.outlineWidth = 4;
    notice.cornerRadius = 24;
    notice.blocksTouches = true;
    notice.layer = kLayer;
    notice.visible = false;

    Node& text = notice.AddChild("SaveNoticeText");
    text.anchor = {0, 0.5f};
    text.pivot = {0, 0.5f};
    text.offset = {30, 0};
    text.size = {700, 150};
    text.textStyle.fontSize = 34;
    text.textStyle.align = TEXTALIGN::LEFT;

    Node& close = notice.AddChild("SaveNoticeClose");
    close.anchor = {1, 0.5f};
    close.pivot = {1, 0.5f};
    close.offset = {-24, 0};
    close.size = {200, 104};
    close.fill = Color::Rgb(0xFFFFFF);
    close.cornerRadius = 20;
    close.text = "OK";
    close.textStyle.fontSize = 48;
    close.textStyle.bold = true;
    close.textStyle.color = Color::Rgb(0x7A1E1E);
    close.pressable = true;
    // The button keeps a pointer to this object, which must therefore live as long as the button
    // can be pressed.
    close.onPress = [this] { Dismiss(); };

    notice_ = &notice;
    text_ = &text;
    // A new interface (another world) shows the message again unless the player dismissed it.
    message_.clear();
}

void SaveNotice::Show(const std::string& pMessage) {
    // Repeated calls with the current message return early, so Show can be called again freely.
    if (notice_ == nullptr || pMessage.empty() || pMessage == dismissed_ || pMessage == message_) return;
    message_ = pMessage;
    text_->text = pMessage;
    notice_->visible = true;
}

void SaveNotice::Dismiss() {
    if (notice_ == nullptr) return;
    // Just the latest dismissed message is kept. It survives a new Build, so that same text stays
    // hidden there too.
    dismissed_ = message_;
    notice_->visible = false;
}

}  // namespace ferro::ui
