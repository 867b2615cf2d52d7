#pragma once

namespace ferro::economy {

// Per-rank shaping of a value curve.
struct FactoryModifiers {
    double factorySlopeMultiplier = 1;
    // Exponent of the rise inside a segment: 1 is linear, above 1 starts slowly.
    float costCurvature = 1;
    // Factor on the start value of a factory's own first segment.
    float factoryDiscount = 1;
};

}  // namespace ferro::economy
