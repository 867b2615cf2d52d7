#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>

#include "persistence/RecordNumberText.h"
#include "platform/NumberText.h"

namespace ferro::persistence {
namespace {

std::string Fast(double pValue) {
    std::string text = "x";
    AppendRecordNumber(pValue, text);
    return text.substr(1);
}

std::string Reference(double pValue) {
    std::string text;
    platform::AppendShortestText(pValue, text);
    return text;
}

double FromBits(std::uint64_t pBits) {
    double value = 0;
    std::memcpy(&value, &pBits, sizeof value);
    return value;
}

// The integer path must write what the formatter writes, byte for byte, or saves would change.
TEST(RecordNumberText, WritesWhatTheFormatterWrites) {
    const double cases[] = {
        // Countdown minutes, short and long texts.
        1, 0.5, 10, 2.5, 1.0 / 3.0, 2.0 / 3.0, 0.1, 0.2, 0.3, 59.98333333333333, 4.98333333,
        // The edges of the integer range and just outside it.
        1e-3, std::nextafter(1e-3, 1.0), std::nextafter(1e-3, 0.0), 4503599627370496.0,
        std::nextafter(4503599627370496.0, 0.0), 9.999e-4,
        // Next to powers of ten, where the digit count changes.
        0.01, 0.09999999999999999, 1e15, 999999999999999.9, 99.99999999999999, 9.999999999999999e14, 100,
        std::nextafter(100.0, 0.0), std::nextafter(100.0, 1000.0),
        // Powers of two: the interval below them is half as wide.
        0.0009765625, 0.25, 1024, 1099511627776.0, 4503599627370496.0 / 2, std::ldexp(1.0, 40),
        // Exact halves at 15 and 16 digits.
        1234567890123.125, 123456789012.0625, 0.5000000000000001, 1.0000000000000002,
        // Fixed or scientific at the shortest precision.
        1e10, 1.5e12, 123456, 1e-3 * 3,
        // Outside: negative, zero, tiny, huge, subnormal.
        -1.0 / 3.0, -0.25, 0, -0.0, 1e-5, 1e-300, 1e300, DBL_MAX, 5e-324, DBL_MIN};
    for (const double value : cases) EXPECT_EQ(Fast(value), Reference(value)) << value;
}

TEST(RecordNumberText, AgreesOverRandomValuesAndCountdowns) {
    std::mt19937_64 random(7);
    // Random bit patterns over the whole range the integer path takes, and beyond it.
    const std::uint64_t low = 0x3F50624DD2F1A9FCull;   // 1e-3
    const std::uint64_t high = 0x4330000000000000ull;  // 2^52
    std::uniform_int_distribution<std::uint64_t> bits(low - 1000, high + 1000);
    for (int i = 0; i < 200000; ++i) {
        const double value = FromBits(bits(random));
        ASSERT_EQ(Fast(value), Reference(value)) << value;
    }
    // Decimal-looking values with few digits, and their neighbours.
    std::uniform_int_distribution<int> digits(1, 99999);
    std::uniform_int_distribution<int> scale(-3, 12);
    for (int i = 0; i < 50000; ++i) {
        const double value = digits(random) * std::pow(10.0, scale(random));
        for (const double v : {value, std::nextafter(value, 0.0), std::nextafter(value, DBL_MAX)})
            ASSERT_EQ(Fast(v), Reference(v)) << v;
    }
    // A countdown as the harbour's order timer runs it: frame times of single precision.
    for (const float frame : {1.0f / 60.0f, 1.0f / 30.0f, 0.9375f, 0.0166f}) {
        for (double minutes = 25; minutes > 0; minutes -= static_cast<double>(frame) / 60.0)
            ASSERT_EQ(Fast(minutes), Reference(minutes)) << minutes;
    }
}

}  // namespace
}  // namespace ferro::persistence
