/*
 * Compares a fast routine for the shortest round-trip form of a double with a slow search that is
 * easy to trust. The search supplies both the expected digit count and the expected text, first
 * for chosen edge values and then for a large seeded random set.
 */
#include "platform/NumberText.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

namespace {

using ferro::platform::ShortestSignificantDigits;

// The obvious search the fast one must agree with: every precision from 1 up.
int ShortestBySearch(double pValue) {
    char buffer[48];
    // Stops at 16 because 17 significant digits identify every finite double, so the last
    // precision needs no check. 30.0 already succeeds at 1, as "3e+01", while 0.1 + 0.2 needs all
    // 17.
    for (int precision = 1; precision < 17; ++precision) {
        std::snprintf(buffer, sizeof buffer, "%.*g", precision, pValue);
        if (std::strtod(buffer, nullptr) == pValue) return precision;
    }
    return 17;
}

// What the fast text must equal: "%.*g" at the searched precision.
std::string TextBySearch(double pValue) {
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%.*g", ShortestBySearch(pValue), pValue);
    return buffer;
}

std::string ShortestText(double pValue) {
    std::string text;
    ferro::platform::AppendShortestText(pValue, text);
    return text;
}

TEST(ShortestSignificantDigits, ChosenValuesAgreeWithTheSearch) {
    // Mixes zeros, exact powers, subnormals, the limits of the type and near misses such as
    // 29.999999999999996, which rounds to 30 at 16 digits. For -0.0 only the text comparison can
    // notice a lost sign, since the digit count is the same.
    const double values[] = {0.0,
                             -0.0,
                             1.0,
                             2.0,
                             30.0,
                             0.1,
                             0.5,
                             -0.1,
                             1e-7,
                             1e10,
                             1e20,
                             123456789012345.0,
                             1234567890123456.0,
                             0.1 + 0.2,
                             1.0 / 3.0,
                             2.0 / 3.0,
                             9.999999999999999e22,
                             5e-324,
                             3e-310,
                             DBL_MIN,
                             DBL_MAX,
                             DBL_EPSILON,
                             100.5,
                             0.0012,
                             4.35,
                             29.999999999999996};
    for (double v : values) {
        EXPECT_EQ(ShortestSignificantDigits(v), ShortestBySearch(v)) << v;
        EXPECT_EQ(ShortestText(v), TextBySearch(v)) << v;
    }
}

TEST(ShortestSignificantDigits, RandomValuesAgreeWithTheSearch) {
    // The fixed seed makes a failing value come back on the next run.
    std::mt19937_64 random(20261224);
    for (int i = 0; i < 20000; ++i) {
        // Raw bit patterns cover every exponent; short decimals cover the values the game writes.
        std::uint64_t bits = random();
        double raw = 0;
        std::memcpy(&raw, &bits, sizeof raw);
        // Random bits can also form infinities and NaNs. A NaN never equals itself, so the search
        // could not confirm any precision for it.
        if (std::isfinite(raw)) {
            ASSERT_EQ(ShortestSignificantDigits(raw), ShortestBySearch(raw)) << raw;
            ASSERT_EQ(ShortestText(raw), TextBySearch(raw)) << raw;
        }

        // Up to five digits divided by a power of ten from 1 to 10^7, for example 435 / 100 =
        // 4.35.
        const double decimal =
            static_cast<double>(random() % 100000) / std::pow(10.0, static_cast<double>(random() % 8));
        ASSERT_EQ(ShortestSignificantDigits(decimal), ShortestBySearch(decimal)) << decimal;
        ASSERT_EQ(ShortestText(decimal), TextBySearch(decimal)) << decimal;
        // A timer counting down by frames: many steps leave values that need 16 or 17 digits.
        const double countdown = 30.0 - static_cast<double>(i) * (1.0 / 60.0) / 60.0;
        // Each step is 1/3600, so the values run from 30 down to about 24.44.
        ASSERT_EQ(ShortestSignificantDigits(countdown), ShortestBySearch(countdown)) << countdown;
        ASSERT_EQ(ShortestText(countdown), TextBySearch(countdown)) << countdown;
    }
}

}  // namespace
