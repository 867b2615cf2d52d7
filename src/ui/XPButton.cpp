#include "ui/XPButton.h"

#include "core/App.h"
#include "core/Singleton.h"
#include "harbour/HarbourController.h"
#include "ui/CameraController.h"
#include "ui/SceneHelpers.h"

namespace ferro::ui {

XPButton::~XPButton() {
    CancelEntry(captainTween_);
}

void XPButton::Build(Node& pParent) {
    Node& root = pParent.AddChild("OrderButton");
    root.anchor = {0, 0};
    root.pivot = {0, 0};
    root.offset = {30, 330};
    root.size = {380, 150};
    root.fill = Color::Rgb(0x1F4E79);
    root.cornerRadius = 30;
    root.pressable = true;
    root.onPress = [this]() { ButtonPress(); };
    button = &root;

    Node& inner = root.AddChild("Content");
    inner.fillParent = true;
    inner.offset = {xOrder, 0};
    content = &inner;

    Node& wait = inner.AddChild("Wait");
    wait.fillParent = true;
    wait.visible = false;
    waitPart = &wait;
    Node& waitLabel = wait.AddChild("WaitText");
    waitLabel.size = {260, 80};
    waitLabel.anchor = {0.6f, 0.5f};
    waitLabel.textStyle = {44, Color::Rgb(0xFFFFFF), TEXTALIGN::CENTER, true};
    waitText = &waitLabel;

    Node& order = inner.AddChild("Order");
    order.fillParent = true;
    // The harbour slides the content to xOrder while an order shows; the order part makes up for
    // that slide, so that once there it lies within the button and the ship stays on the canvas.
    order.offset = {-xOrder, 0};
    orderPart = &order;
    Node& face = order.AddChild("Captain");
    face.anchor = {0.2f, 0.5f};
    face.size = {110, 110};
    face.icon = ICON::SHIP;
    captain = &face;
    Node& progress = order.AddChild("Bar");
    progress.anchor = {0.62f, 0.35f};
    progress.size = {200, 44};
    progress.showBar = true;
    progress.fill = Color::Rgb(0x0E2A44);
    progress.textStyle = {32, Color::Rgb(0xFFFFFF), TEXTALIGN::CENTER, true};
    bar = &progress;
    Node& reward = order.AddChild("RewardText");
    reward.anchor = {0.62f, 0.75f};
    reward.size = {200, 50};
    reward.textStyle = {36, Color::Rgb(0xFFE066), TEXTALIGN::CENTER, true};
    rewardText = &reward;

    // A pop-in belongs to a change seen while the button exists.
    if (const harbour::HarbourController* harbour = core::Singleton<harbour::HarbourController>::KeptFind())
        captainPopIns_ = harbour->orderButton.captainPopIns;
}

void XPButton::UpdateButton() {
    UpdateButton(core::Singleton<harbour::HarbourController>::KeptFind());
}

void XPButton::UpdateButton(const harbour::HarbourController* pHarbour) {
    if (pHarbour == nullptr || button == nullptr) return;
    const harbour::XPButtonState& state = pHarbour->orderButton;

    // The texts are compared only after the harbour wrote one of them: most frames it wrote none.
    if (textsFrom_ != pHarbour || textWrites_ != harbour::XPButtonState::textWrites) {
        textsFrom_ = pHarbour;
        textWrites_ = harbour::XPButtonState::textWrites;
        SetText(rewardText, state.rewardText);
        SetText(waitText, state.waitText);
        SetText(bar, state.barText);
    }
    bar->barFill = state.barFill;

    waitPart->visible = state.waitVisible;
    orderPart->visible = state.orderVisible;
    // The harbour slides the content itself; the button follows where it is.
    content->offset.x = state.contentX;

    if (state.captainPopIns != captainPopIns_) {
        captainPopIns_ = state.captainPopIns;
        CancelEntry(captainTween_);
        if (platform::Scheduler* scheduler = SceneScheduler()) {
            Node* face = captain;
            face->scale = {0, 0};
            captainTween_ = scheduler->Tween(0, 1, kPopInSeconds, platform::EASE::OUT_SINE, [face](float v) {
                face->scale = {v, v};
            });
        }
    }
}

void XPButton::ButtonPress() {
    const harbour::HarbourController* harbour = core::Singleton<harbour::HarbourController>::KeptFind();
    if (harbour == nullptr) return;
    camera_.MakeCameraAnimation(harbour->collectFocusPoint, kCameraSeconds, {});
}

}  // namespace ferro::ui
