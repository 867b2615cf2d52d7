/*
 * Checks easing curves against precomputed points: each row of a table pairs a curve and an input
 * with the expected output, and one parameterized test body runs once per row.
 */
#include "platform/Easing.h"

#include <gtest/gtest.h>

namespace {

using ferro::platform::EASE;
using ferro::platform::Evaluate;

struct EaseCase {
    EASE ease;
    float p;
    float expected;
};

// Empty because it only ties the parameter type to the suite; the instantiation below supplies the
// rows.
class EasingCurve : public ::testing::TestWithParam<EaseCase> {};

TEST_P(EasingCurve, MatchesTheStandardCurve) {
    const EaseCase& c = GetParam();
    // The tolerance is absolute, so rounding in float math passes at outputs near 0 and above 1
    // alike.
    EXPECT_NEAR(Evaluate(c.ease, c.p), c.expected, 2e-6);
}

// Linear input of 1.25 must come back unclamped, and the cast value 42 must return its input
// unchanged, as LINEAR does. IN_SINE at 0.5 is 1 - cos(45 degrees) = 0.29289322. The elastic rows
// add a decaying wave to 1: 1 + 2^-1 * 0.5 = 1.25 at 0.1, and 1 + 2^-5 * 0.5 = 1.015625 at 0.5.
INSTANTIATE_TEST_SUITE_P(
    Curves, EasingCurve,
    ::testing::Values(EaseCase{EASE::LINEAR, 0.3f, 0.3f}, EaseCase{EASE::LINEAR, 1.25f, 1.25f},
                      EaseCase{static_cast<EASE>(42), 0.7f, 0.7f}, EaseCase{EASE::IN_SINE, 0, 0},
                      EaseCase{EASE::IN_SINE, 0.5f, 0.29289322f}, EaseCase{EASE::IN_SINE, 1, 1},
                      EaseCase{EASE::OUT_SINE, 0.5f, 0.70710678f}, EaseCase{EASE::OUT_SINE, 1, 1},
                      EaseCase{EASE::IN_OUT_SINE, 0.25f, 0.14644661f},
                      EaseCase{EASE::IN_OUT_SINE, 0.5f, 0.5f}, EaseCase{EASE::IN_OUT_SINE, 1, 1},
                      // One case per arc of the bounce, and both ends.
                      EaseCase{EASE::OUT_BOUNCE, 0, 0}, EaseCase{EASE::OUT_BOUNCE, 0.2f, 0.3025f},
                      EaseCase{EASE::OUT_BOUNCE, 0.5f, 0.765625f}, EaseCase{EASE::OUT_BOUNCE, 0.8f, 0.94f},
                      EaseCase{EASE::OUT_BOUNCE, 0.95f, 0.98453125f}, EaseCase{EASE::OUT_BOUNCE, 1, 1},
                      // At 0.1 and 0.5 the wave stands at 30 and 150 degrees: sin = 0.5.
                      EaseCase{EASE::OUT_ELASTIC, 0, 0}, EaseCase{EASE::OUT_ELASTIC, 0.1f, 1.25f},
                      EaseCase{EASE::OUT_ELASTIC, 0.5f, 1.015625f}, EaseCase{EASE::OUT_ELASTIC, 1, 1}));

}  // namespace
