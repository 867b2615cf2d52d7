#include "core/Stepper.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/StepManager.h"

namespace ferro::core {

Stepper::Stepper(float pSteps, bool pLoop, Action pCallBack, Action pStepAction, float pDelay,
                 int pForwardSteps)
    : _stepCount(static_cast<float>(pForwardSteps) / 100.0f),
      _stepGoal(pSteps / 100.0f),
      _delay(pDelay / 100.0f),
      _loop(pLoop),
      _callBack(std::move(pCallBack)),
      _step(std::move(pStepAction)),
      running(true) {
    Subscribe();
}

Stepper::Stepper(float pSteps, bool pLoop, Direct pCallBack, Direct pStepAction, void* pObject, float pDelay,
                 int pForwardSteps)
    : _stepCount(static_cast<float>(pForwardSteps) / 100.0f),
      _stepGoal(pSteps / 100.0f),
      _delay(pDelay / 100.0f),
      _loop(pLoop),
      running(true),
      directCallBack_(pCallBack),
      directStep_(pStepAction),
      directObject_(pObject) {
    Subscribe();
}

Stepper::~Stepper() {
    if (destroyedFlag_ != nullptr) *destroyedFlag_ = true;
    Unsubscribe();
}

void Stepper::MakeStep(float pSteps) {
    // The delay swallows whole ticks: what a tick has beyond the remaining delay is lost.
    if (_delay > 0) {
        _delay -= pSteps;
        return;
    }
    bool destroyed = false;
    bool* const outerFlag = destroyedFlag_;
    destroyedFlag_ = &destroyed;
    if (Advance(pSteps, destroyed)) {
        destroyedFlag_ = outerFlag;
    } else if (outerFlag != nullptr) {
        *outerFlag = true;
    }
}

bool Stepper::Advance(float pSteps, const bool& pDestroyed) {
    // Completion is only noticed on the tick after the count passes the goal, so a run lasts its
    // goal plus up to two ticks; production timings rely on this.
    const unsigned run = restarts_;
    if (_stepCount > _stepGoal) {
        _stepCount = _stepGoal;
        if (!_loop) {
            CallCallback();
            if (pDestroyed) return false;
            if (restarts_ != run) return true;
            running = false;
            Unsubscribe();
            _stepCount += pSteps;
            return true;
        }
        // A looping run restarts from zero; the overshoot of the last tick is dropped.
        _stepCount = 0;
        CallCallback();
        if (pDestroyed) return false;
        if (restarts_ != run) return true;
    }
    if (directStep_ != nullptr)
        directStep_(directObject_);
    else if (_step)
        _step();
    if (pDestroyed) return false;
    if (restarts_ != run) return true;
    _stepCount += pSteps;
    return true;
}

void Stepper::SkipSteps(float pSteps) {
    if (_delay > 0) {
        const float oldDelay = _delay;
        _delay -= pSteps;
        if (_delay >= 0) return;
        _stepCount += std::fabs(oldDelay - pSteps);
        _delay = 0;
        if (_stepCount > _stepGoal) _stepCount = _stepGoal;
        return;
    }
    _stepCount = std::min(_stepGoal, _stepCount + pSteps);
}

void Stepper::SkipStepsNoFactor(float pSteps) {
    SkipSteps(pSteps);
}

void Stepper::CancelStepper() {
    running = false;
    Unsubscribe();
}

void Stepper::ResumeStepper() {
    running = true;
    Subscribe();
}

void Stepper::Restart(float pSteps, float pDelay, int pForwardSteps) {
    // Leaving and joining the clock again puts the new run behind every stepper subscribed so
    // far, and outside the tick in progress, as for a new stepper.
    Unsubscribe();
    ++restarts_;
    _stepCount = static_cast<float>(pForwardSteps) / 100.0f;
    _stepGoal = pSteps / 100.0f;
    _delay = pDelay / 100.0f;
    running = true;
    Subscribe();
}

void Stepper::CallCallback() {
    if (directCallBack_ != nullptr)
        directCallBack_(directObject_);
    else if (_callBack)
        _callBack();
}

float Stepper::Progress() const {
    return _stepGoal != 0 ? _stepCount / _stepGoal : 1.0f;
}

float Stepper::GetPercentComplete(platform::EASE pTweenType) const {
    return platform::Evaluate(pTweenType, Progress());
}

void Stepper::UpdateSteps(float pSteps) {
    _delay -= (_stepGoal - pSteps);
    // nearbyint follows the default rounding mode, which rounds halves to even.
    _stepCount = std::nearbyint(Progress() * pSteps);
    _stepGoal = pSteps;
}

void Stepper::UpdateStepsDirect(int pSteps) {
    _stepGoal = static_cast<float>(pSteps);
    if (_stepCount > _stepGoal) _stepCount = _stepGoal;
}

void Stepper::Subscribe() {
    if (subscription_) return;
    subscription_ = StepManager::OnStepperUpdate.SubscribeDirect(
        [](void* pStepper, float pSteps) { static_cast<Stepper*>(pStepper)->MakeStep(pSteps); }, this);
}

void Stepper::Unsubscribe() {
    if (!subscription_) return;
    // Through the ticket: a finishing stepper does not search the whole clock for its place.
    StepManager::OnStepperUpdate.Unsubscribe(subscription_);
    subscription_ = {};
}

}  // namespace ferro::core
