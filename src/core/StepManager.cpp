/*
 * Sets the tick's shared factors before raising the clock, so steppers read current ones.
 */
#include "core/StepManager.h"

#include "core/Bonuses.h"

namespace ferro::core {

void StepManager::MakeStep(float pSteps) {
    stepLength = pSteps;
    tickSpeedFactor = Boosters().SpeedFactor();
    // A step of 0.04 at factor 2 gives 0.02 seconds.
    tickFrameSeconds = pSteps / tickSpeedFactor;
    tickApproach = ApproachFor(tickFrameSeconds);
    if (raiser != nullptr)
        raiser(pSteps);
    else
        OnStepperUpdate.Raise(pSteps);
}

void StepManager::Reset() {
    // A raiser that was set stays set.
    OnStepperUpdate.Clear();
}

}  // namespace ferro::core
