/*
 * Maps a progress value through the chosen curve. Each result depends on the arguments alone, with
 * no state kept between calls.
 */
#include "platform/Easing.h"

#include <cmath>

namespace ferro::platform {

namespace {
constexpr float kPi = 3.14159265358979323846f;

// Four parabolas of equal steepness, each later one shifted and lifted so that it joins the one
// before. At 1 the last gives 0.015625 + 0.984375 = 1.
float OutBounce(float pP) {
    constexpr float n1 = 7.5625f;
    constexpr float d1 = 2.75f;
    if (pP < 1.0f / d1) return n1 * pP * pP;
    if (pP < 2.0f / d1) {
        pP -= 1.5f / d1;
        return n1 * pP * pP + 0.75f;
    }
    if (pP < 2.5f / d1) {
        pP -= 2.25f / d1;
        return n1 * pP * pP + 0.9375f;
    }
    pP -= 2.625f / d1;
    return n1 * pP * pP + 0.984375f;
}

// Amplitude 1, period 0.3: the curve overshoots 1 and settles with a decaying wobble.
float OutElastic(float pP) {
    // The ends are returned exactly: at 1 the formula alone would give about 1.0005.
    if (pP == 0.0f) return 0.0f;
    if (pP == 1.0f) return 1.0f;
    constexpr float period = 0.3f;
    return std::pow(2.0f, -10.0f * pP) * std::sin((pP - period / 4.0f) * (2.0f * kPi) / period) + 1.0f;
}
}  // namespace

float Evaluate(EASE pEase, float pP) {
    switch (pEase) {
        case EASE::IN_SINE:
            return 1.0f - std::cos(pP * kPi / 2.0f);
        case EASE::OUT_SINE:
            return std::sin(pP * kPi / 2.0f);
        case EASE::IN_OUT_SINE:
            return -(std::cos(kPi * pP) - 1.0f) / 2.0f;
        case EASE::OUT_BOUNCE:
            return OutBounce(pP);
        case EASE::OUT_ELASTIC:
            return OutElastic(pP);
        case EASE::LINEAR:
            // LINEAR leaves the switch and returns the progress unchanged.
            break;
    }
    return pP;
}

}  // namespace ferro::platform
