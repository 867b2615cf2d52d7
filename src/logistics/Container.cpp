#include "logistics/Container.h"

#include <utility>

namespace ferro::logistics {

namespace {
// Map points have z up. A flying container is lifted to this height so that it is drawn above
// the roads and vehicles it crosses; whoever receives it sets its final height.
constexpr float kFlightHeight = 2.0f;
constexpr float kFixedTargetEndScale = 0.75f;
}  // namespace

Container::Container()
    // Both steppers are made here, idle, so that no flight allocates, not even a pooled
    // container's first one.
    : moveStepper_(std::make_unique<core::Stepper>(
          0.0f, false,
          [this] {
              if (attachTarget_ != nullptr) {
                  position = attachTarget_->GetPosition();
                  rotation = attachTarget_->GetRotation();
              }
              Action done = std::move(completion_);
              completion_ = nullptr;
              // The completion may start the next flight on this very stepper: nothing after it.
              if (done) done();
          },
          [this] { StepMove(); })),
      releaseStepper_(std::make_unique<core::Stepper>(
          0.0f, false, [this] { parent = nullptr; }, nullptr)) {
    moveStepper_->CancelStepper();
    releaseStepper_->CancelStepper();
}

void Container::SetContainer(int pProductID) {
    // The drawing shows the product's picture and hides containers with an ID of 0 or below.
    containerLoad.id = pProductID;
}

void Container::MoveContainer(float pSteps, platform::Vec3 pTarget, Action pCompletion, float pDelay) {
    CancelMove();
    fixedTarget_ = pTarget;
    attachTarget_ = nullptr;
    StartMove(pSteps, pDelay, std::move(pCompletion));
}

void Container::MoveContainer(float pSteps, const AttachPoint* pTarget, Action pCompletion, float pDelay) {
    CancelMove();
    attachTarget_ = pTarget;
    if (pTarget == nullptr) fixedTarget_ = position;
    StartMove(pSteps, pDelay, std::move(pCompletion));
}

void Container::StartMove(float pSteps, float pDelay, Action pCompletion) {
    completion_ = std::move(pCompletion);
    // A receiver may start the next flight from inside the completion of this one; a restart
    // is safe there.
    moveStepper_->Restart(pSteps, pDelay);
    releaseStepper_->Restart(pDelay);
}

void Container::StepMove() {
    if (!drawn_) return;
    // Until the release the container still rides with its holder.
    if (parent != nullptr) position = parent->GetPosition();
    const bool toAttachPoint = attachTarget_ != nullptr;
    const float p =
        moveStepper_->GetPercentComplete(toAttachPoint ? platform::EASE::LINEAR : platform::EASE::IN_SINE);
    const platform::Vec3 target = toAttachPoint ? attachTarget_->GetPosition() : fixedTarget_;
    position = position + (target - position) * p;
    position.z = kFlightHeight;
    if (toAttachPoint) {
        rotation += (attachTarget_->GetRotation() - rotation) * p;
    } else {
        const float linear = moveStepper_->GetPercentComplete(platform::EASE::LINEAR);
        scale = 1.0f + (kFixedTargetEndScale - 1.0f) * linear;
        rotation -= rotation * p;
    }
}

void Container::CancelMove() {
    moveStepper_->CancelStepper();
    releaseStepper_->CancelStepper();
    completion_ = nullptr;
}

platform::Vec3 Container::GetWorldPosition() const {
    return parent != nullptr ? parent->GetPosition() : position;
}

void Container::ResetForPool() {
    CancelMove();
    attachTarget_ = nullptr;
    fixedTarget_ = {};
    containerLoad = {};
    position = {};
    scale = 1;
    rotation = 0;
    visible = true;
    place = CONTAINERPLACE::POOL;
    parent = nullptr;
}

}  // namespace ferro::logistics
