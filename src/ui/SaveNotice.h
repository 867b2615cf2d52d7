#pragma once
#include <string>

#include "ui/Node.h"

namespace ferro::ui {

// The notice that tells the player their progress cannot be saved ("Progress cannot be saved: ..."),
// shown on top of the interface until the player dismisses it. A different message (a save that
// stops working later) shows again.
//
// Nodes under the parent: "SaveNotice" with "SaveNoticeText" and the button "SaveNoticeClose".
class SaveNotice {
  public:
    static constexpr int kLayer = 400;

    void Build(Node& pParent);
    // Shows pMessage unless the player has dismissed that very message; empty hides nothing.
    void Show(const std::string& pMessage);
    void Dismiss();
    bool Visible() const { return notice_ != nullptr && notice_->visible; }
    const std::string& message() const { return message_; }

  private:
    Node* notice_ = nullptr;
    Node* text_ = nullptr;
    std::string message_;
    std::string dismissed_;
};

}  // namespace ferro::ui
