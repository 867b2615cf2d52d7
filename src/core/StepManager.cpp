#include "core/StepManager.h"

namespace ferro::core {

void StepManager::MakeStep(float pSteps) {
    stepLength = pSteps;
    OnStepperUpdate.Raise(pSteps);
}

void StepManager::Reset() {
    OnStepperUpdate.Clear();
}

}  // namespace ferro::core
