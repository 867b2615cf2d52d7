#pragma once
#include <cstdint>

#include "platform/Scheduler.h"
#include "ui/Node.h"

namespace ferro::harbour {
class HarbourController;
}

namespace ferro::ui {

class CameraController;

// The HUD's order button: the current ship order's progress, or the wait until the next ship
// docks. It holds no state of its own and copies what the harbour keeps for it.
//
// Nodes under its parent: "OrderButton" / "Content" / "Wait" / "WaitText", and
// "OrderButton" / "Content" / "Order" with "Captain", "Bar" (fill and text "3/5") and
// "RewardText".
class XPButton {
  public:
    static constexpr float kCameraSeconds = 0.5f;
    static constexpr float kPopInSeconds = 0.5f;
    static constexpr float xOrder = -80;
    static constexpr float xWait = -10;

    explicit XPButton(CameraController& pCamera) : camera_(pCamera) {}
    ~XPButton();
    XPButton(const XPButton&) = delete;
    XPButton& operator=(const XPButton&) = delete;

    Node* button = nullptr;
    Node* content = nullptr;
    Node* waitPart = nullptr;
    Node* waitText = nullptr;
    Node* orderPart = nullptr;
    Node* captain = nullptr;
    Node* bar = nullptr;
    Node* rewardText = nullptr;

    void Build(Node& pParent);
    // Copies the harbour's order button; hidden parts stay as they were without a harbour.
    void UpdateButton();
    // The same for the harbour the caller has just looked up (null without one).
    void UpdateButton(const harbour::HarbourController* pHarbour);
    void ButtonPress();

  private:
    CameraController& camera_;
    int captainPopIns_ = 0;
    platform::Scheduler::Id captainTween_ = 0;
    // The harbour and its count of text writings the texts were last copied for.
    const harbour::HarbourController* textsFrom_ = nullptr;
    std::uint64_t textWrites_ = 0;
};

}  // namespace ferro::ui
