/*
 * Gives overlays a growing entrance, an immediate exit and a list of actions for closing. One
 * tween id is shared by these paths: a new entrance, the exit and the destructor each cancel the
 * tween still running, and zero means there is none.
 */
#include "ui/PopUpOverlayBase.h"

#include <utility>

#include "core/Singleton.h"
#include "ui/SceneHelpers.h"

namespace ferro::ui {

PopUpOverlayBase::PopUpOverlayBase(std::string pName) : name(std::move(pName)) {}

PopUpOverlayBase::~PopUpOverlayBase() {
    StopAnimations();
}

void PopUpOverlayBase::StopAnimations() {
    if (scaleTween_ != 0) {
        if (platform::Scheduler* scheduler = SceneScheduler()) scheduler->Cancel(scaleTween_);
    }
    scaleTween_ = 0;
}

void PopUpOverlayBase::RunCloseActions() {
    // The list is emptied before the actions run, so each runs once and an action may add new ones
    // for the next close.
    std::vector<std::function<void()>> actions = std::move(_callOnClose);
    _callOnClose.clear();
    for (auto& action : actions) {
        if (action) action();
    }
}

void PopUpOverlayBase::ScaleIn(Node& pNode, float pFromScale, float pSeconds, platform::EASE pEase) {
    StopAnimations();
    Node* node = &pNode;
    node->scale = {pFromScale, pFromScale};
    platform::Scheduler* scheduler = SceneScheduler();
    // Without a scheduler the node goes straight to full size instead of staying at its starting
    // scale.
    if (scheduler == nullptr) {
        node->scale = {1, 1};
        return;
    }
    scaleTween_ = scheduler->Tween(
        pFromScale, 1, pSeconds, pEase,
        [node](float pScale) {
            node->scale = {pScale, pScale};
        },
        [this]() { scaleTween_ = 0; });
}

void PopUpOverlayBase::Intro() {
    if (rect != nullptr) rect->visible = true;
    if (animationRect != nullptr)
        ScaleIn(*animationRect, kIntroStartScale, kIntroSeconds, platform::EASE::LINEAR);
}

void PopUpOverlayBase::Outro() {
    StopAnimations();
    if (rect != nullptr) rect->visible = false;
}

}  // namespace ferro::ui
