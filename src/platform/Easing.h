#pragma once

namespace ferro::platform {

// Standard easing curves from 0 to 1, shared by the step clock and the frame-time tweens.
enum class EASE { LINEAR, IN_SINE, OUT_SINE, IN_OUT_SINE, OUT_BOUNCE, OUT_ELASTIC };

// The curve at p; p is not clamped.
float Evaluate(EASE pEase, float pP);

}  // namespace ferro::platform
