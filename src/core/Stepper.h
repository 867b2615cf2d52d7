#pragma once
#include <functional>

#include "platform/Easing.h"
#include "platform/Event.h"

namespace ferro::core {

// A countdown on the step clock. Durations are given in steps (1/100 second of game time) and
// kept in seconds. It subscribes itself to the clock when made and unsubscribes when it
// completes, is cancelled or is destroyed.
class Stepper {
  public:
    using Action = std::function<void()>;
    // An action as a plain function and the object it runs on, called on every tick without a
    // std::function in between.
    using Direct = void (*)(void* pObject);

    Stepper(float pSteps, bool pLoop, Action pCallBack, Action pStepAction, float pDelay = 0,
            int pForwardSteps = 0);
    // The direct form; either action may be null.
    Stepper(float pSteps, bool pLoop, Direct pCallBack, Direct pStepAction, void* pObject, float pDelay = 0,
            int pForwardSteps = 0);
    ~Stepper();
    Stepper(const Stepper&) = delete;
    Stepper& operator=(const Stepper&) = delete;

    void MakeStep(float pSteps);
    void SkipSteps(float pSteps);
    void SkipStepsNoFactor(float pSteps);
    void CancelStepper();
    void ResumeStepper();
    void CallCallback();
    // Starts a new run with the same actions, exactly as a stepper made now would: counted from
    // pForwardSteps, after pDelay, subscribed behind every existing stepper. Safe from inside this
    // stepper's own actions, which is what lets a holder reuse one stepper for every run instead
    // of making a new one each time.
    void Restart(float pSteps, float pDelay = 0, int pForwardSteps = 0);

    float GetCurrentStep() const { return _stepCount; }
    float GetStepsLeft() const { return _stepGoal - _stepCount; }
    float GetStepsGoal() const { return _stepGoal; }
    float GetPercentComplete(platform::EASE pTweenType = platform::EASE::LINEAR) const;

    void UpdateSteps(float pSteps);
    void UpdateStepsDirect(int pSteps);

    float _stepCount = 0;
    float _stepGoal = 0;
    float _delay = 0;
    bool _loop = false;
    Action _callBack;
    Action _step;
    bool running = false;

  private:
    void Subscribe();
    void Unsubscribe();
    // One tick after the delay has run out; false when an action destroyed this stepper.
    bool Advance(float pSteps, const bool& pDestroyed);
    // Count over goal, reading a zero goal as a finished run rather than dividing by zero.
    float Progress() const;

    // Empty while not subscribed. A ticket left over from before a clock reset names nobody.
    platform::Event<float>::Ticket subscription_;
    // Set while MakeStep runs, so that an action destroying this stepper ends the tick cleanly.
    bool* destroyedFlag_ = nullptr;
    // Counts restarts, so that a tick whose action restarted this stepper leaves the new run alone.
    unsigned restarts_ = 0;
    // The direct actions, used instead of _callBack and _step when set.
    Direct directCallBack_ = nullptr;
    Direct directStep_ = nullptr;
    void* directObject_ = nullptr;
};

}  // namespace ferro::core
