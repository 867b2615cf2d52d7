#pragma once
#include <algorithm>

#include "platform/Event.h"

namespace ferro::core {

// The step clock of the loaded world: one tick per frame, carrying the elapsed game time in
// seconds, forwarded to every running stepper in subscription order.
class StepManager {
  public:
    static constexpr const char* kTypeName = "StepManager";

    void MakeStep(float pSteps);
    // Drops every subscription; the old world's steppers are never called again.
    void Reset();

    float stepLength = 1;

    // Shared by all steppers of the loaded world.
    static inline platform::Event<float> OnStepperUpdate;
    // How a tick raises the clock, when a busy kind of stepper has set up a raise that calls its
    // own tick in place (in the same order, doing the same); else a plain raise.
    using Raiser = void (*)(float pSteps);
    static inline Raiser raiser = nullptr;
    // 2 while the speed booster runs, else 1, as it stood when the tick in progress began: read
    // once per tick, not once per vehicle. A vehicle drives that much farther on a tick of the
    // same frame time.
    static inline float tickSpeedFactor = 1;
    // The tick's frame time without the booster (its steps over the factor), worked out once.
    static inline float tickFrameSeconds = 1;
    // The share of the gap to its target speed a vehicle closes in that time, worked out once.
    static float ApproachFor(float pFrameSeconds) { return std::min(1.0f, 2.0f * pFrameSeconds); }
    static inline float tickApproach = 1;
};

}  // namespace ferro::core
