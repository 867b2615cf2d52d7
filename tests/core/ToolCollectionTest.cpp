/*
 * Runs tables of inputs and expected texts through the static functions of ToolCollection, and
 * checks the tick arithmetic of TimeSpan that two of them take as input. The amount tests cover
 * four kinds of text: short notation with a suffix, plain decimal, rounded integer digits, and a
 * 15-digit general form that is also parsed back. The expected strings are exact, so a change in
 * rounding, zero trimming or exponent style shows up here. Tests share only the constants and the
 * small helpers at the top, and can run in any order.
 */
#include "core/ToolCollection.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

using ferro::core::TimeSpan;
using ferro::core::ToolCollection;
using ferro::platform::Vec3;

namespace {

// NaN compares unequal even to itself, so a parsed NaN has to be checked with std::isnan, not with
// EXPECT_EQ.
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// One table row for functions that return text. Long digit strings that need Zeros do not fit the
// const char* member and are checked outside these tables.
struct NumberCase {
    double value;
    const char* text;
};

// Spells out long runs of zeros so their count stays readable: "15" + Zeros(19) is the 21 digits
// of 1.5e20.
std::string Zeros(std::size_t pCount) {
    return std::string(pCount, '0');
}

}  // namespace

// The amount is first rounded to a whole number, halves to even, and only then cut into groups of
// three digits. That order is why 999.5 becomes 1000 and shows as "1k", while 998.5 stays "998".
// Two decimals are kept by cutting; they vanish only when both are 0, so 1500 keeps its zero as
// "1.50k".
TEST(ToolCollection, GetNumberStringCompactNotation) {
    // After "t" the suffix is a pair of letters counting in base 26 from "aa" at 10^15. DBL_MAX is
    // 179.76 times 10^306, which is (306 - 15) / 3 = 97 steps past "aa"; 97 = 3 * 26 + 19 gives
    // "d" and "t".
    const std::vector<NumberCase> cases = {
        {0, "0"},
        {999, "999"},
        {0.4, "0"},
        {2.5, "2"},  // halves go to the even neighbour
        {3.5, "4"},
        {999.5, "1k"},
        {998.5, "998"},
        {1000, "1k"},
        {1000.9, "1k"},  // 1001: both kept decimals are 0
        {1005, "1k"},
        {1015, "1.01k"},
        {1050, "1.05k"},
        {1234, "1.23k"},
        {1500, "1.50k"},
        {1999, "1.99k"},  // cut, not rounded
        {12345, "12.34k"},
        {123456, "123.45k"},
        {999999, "999.99k"},
        {1000000, "1m"},
        {1234567890, "1.23b"},
        {1e12, "1t"},
        {999999999999999, "999.99t"},
        {1e15, "1aa"},
        {1.2345e19, "12.34ab"},
        {123456789012345678.0, "123.45aa"},
        {1e90, "1az"},  // 91 digits, 31 groups
        {1e93, "1ba"},  // 94 digits, 32 groups
        {DBL_MAX, "179.76dt"},
        // A negative amount is its sign before the notation of its size.
        {-1234, "-1.23k"},
        {-1000, "-1k"},
        {-123, "-123"},
        {-100, "-100"},
        {-999, "-999"},
        {-999.5, "-1k"},
        {-0.4, "0"},
        {-12, "-12"},
        {-123456, "-123.45k"},
        {-DBL_MAX, "-179.76dt"},
    };
    // EXPECT_EQ lets the loop go on after a mismatch, and the streamed value tells which row
    // failed, since all rows report the same source line.
    for (const NumberCase& c : cases) {
        EXPECT_EQ(ToolCollection::GetNumberString(c.value), c.text) << "value " << c.value;
    }
}

// The text has the fewest digits that still identify the double, padded with zeros in place of an
// exponent. Doubles near 1.2e16 are 2 apart, so 12345678901234567 is already stored as ...568.
// DBL_MAX gives 17 significant digits and 292 zeros, not its exact binary expansion. Negative zero
// loses its sign.
TEST(ToolCollection, DoubleToStringIsPlainDecimal) {
    const std::vector<std::pair<double, std::string>> cases = {
        {0, "0"},
        {-0.0, "0"},
        {0.1, "0.1"},
        {-2.5, "-2.5"},
        {123.456, "123.456"},
        {0.1 + 0.2, "0.30000000000000004"},
        {1e-5, "0.00001"},
        {1.5e-6, "0.0000015"},
        {-1.5e-6, "-0.0000015"},
        {1e-7, "0.0000001"},
        {999999999999999, "999999999999999"},
        {1e15, "1000000000000000"},
        {1e15 + 0.5, "1000000000000000.5"},  // 10^15..10^17 keep every digit the double holds
        {1e16, "10000000000000000"},
        {12345678901234567.0, "12345678901234568"},
        {1.5e20, "15" + Zeros(19)},
        {-1.5e20, "-15" + Zeros(19)},
        {1e21, "1" + Zeros(21)},
        {DBL_MAX, "17976931348623157" + Zeros(292)},
        {5e-324, "0." + Zeros(323) + "5"},
        {kNaN, "NaN"},
        {kInf, "Infinity"},
        {-kInf, "-Infinity"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ToolCollection::DoubleToString(c.first), c.second) << "value " << c.first;
    }
}

// A half goes to the even neighbour on both sides of zero, so 2.5 and -2.5 give 2 and -2. A
// negative amount that rounds to zero must not leave a lone minus sign: -0.4 is "0".
TEST(ToolCollection, GetIntStringFromDoubleRoundsHalfToEven) {
    const std::vector<NumberCase> cases = {
        {2.5, "2"},  {3.5, "4"}, {0.5, "0"},       {1.5, "2"},       {-2.5, "-2"},
        {-0.4, "0"}, {2.6, "3"}, {1000.9, "1001"}, {123.456, "123"}, {1e16, "10000000000000000"},
    };
    for (const NumberCase& c : cases) {
        EXPECT_EQ(ToolCollection::GetIntStringFromDouble(c.value), c.text) << "value " << c.value;
    }
    // DBL_MAX is checked by length only: 17 significant digits plus 292 zeros make 309.
    EXPECT_EQ(ToolCollection::GetIntStringFromDouble(1.5e20), "15" + Zeros(19));
    EXPECT_EQ(ToolCollection::GetIntStringFromDouble(DBL_MAX).size(), 309u);
}

// Whole amounts below 10^17 are written from their integer: the text must be the general text's
// own digits, right up to the edge where the general path takes over again.
TEST(ToolCollection, WholeAmountTextMatchesGeneralText) {
    // Doubles this close to 10^17 are 16 apart, so the nextafter values below are
    // 99999999999999984 and 100000000000000016, the nearest inputs on either side of the switch.
    const double edge = 1e17;
    // The list mixes both signs, zero, a half (999999.5 rounds to 1000000) and the points where
    // digit count or double spacing changes, since an integer conversion would go wrong there
    // first.
    const double values[] = {0.0,
                             -0.0,
                             7.0,
                             -42.0,
                             999999.5,
                             123456789012345.0,
                             1e15 - 1,
                             1e15,
                             9007199254740992.0,  // 2^53: from here on not every integer is a double
                             9007199254740994.0,
                             -9007199254740996.0,
                             std::nextafter(edge, 0.0),
                             -std::nextafter(edge, 0.0),
                             edge,
                             -edge,
                             std::nextafter(edge, 1e18)};
    for (const double v : values) {
        // nearbyint follows the current rounding mode, which is half to even by default, so both
        // sides round alike. When the general text has no point, find returns npos and substr
        // keeps the whole string.
        const std::string general = ToolCollection::DoubleToString(std::nearbyint(v));
        EXPECT_EQ(ToolCollection::GetIntStringFromDouble(v), general.substr(0, general.find('.')))
            << "value " << v;
    }
}

// A value that is no number never reaches a player's text or a saved digit string as "NaN" or
// "Infinity": the cash text, the idle rate and the world record all read these.
TEST(ToolCollection, NonFiniteAmountsShowAsNumbers) {
    // Notation and digits are checked from the same row because both functions must treat an input
    // alike: NaN counts as zero, and an infinity as the largest double of its sign.
    struct Case {
        double value;
        std::string notation;
        std::string digits;
    };
    // Taken from the function itself, so the rows tie infinity to whatever DBL_MAX prints.
    const std::string maxDigits = ToolCollection::GetIntStringFromDouble(DBL_MAX);
    // The last two rows produce NaN by arithmetic, the way a running calculation would. The
    // negated NaN makes sure that a set sign bit does not print as "-0".
    const Case cases[] = {
        {kNaN, "0", "0"},
        {-kNaN, "0", "0"},
        {kInf, "179.76dt", maxDigits},
        {-kInf, ToolCollection::GetNumberString(-DBL_MAX), "-" + maxDigits},
        {kInf - kInf, "0", "0"},
        {kInf * 0.0, "0", "0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ToolCollection::GetNumberString(c.value), c.notation) << "value " << c.value;
        EXPECT_EQ(ToolCollection::GetIntStringFromDouble(c.value), c.digits) << "value " << c.value;
    }
}

TEST(TimeSpan, ComponentsAndRounding) {
    // Each component is what remains after the larger units are taken out, not a total: Hours() is
    // 1 here, not 25.
    const TimeSpan span = TimeSpan::FromSeconds(90061.5);  // 1 d 1 h 1 m 1.5 s
    EXPECT_EQ(span.Days(), 1);
    EXPECT_EQ(span.Hours(), 1);
    EXPECT_EQ(span.Minutes(), 1);
    EXPECT_EQ(span.Seconds(), 1);
    EXPECT_EQ(span.Milliseconds(), 500);

    // Components of a negative span carry the minus sign themselves, and Duration() gives the
    // span's size.
    const TimeSpan negative = TimeSpan::FromSeconds(-90061.5);
    EXPECT_EQ(negative.Days(), -1);
    EXPECT_EQ(negative.Milliseconds(), -500);
    EXPECT_EQ(negative.Duration(), span);

    EXPECT_EQ(TimeSpan::FromMinutes(1.5).Ticks(), 90 * TimeSpan::kTicksPerSecond);
    EXPECT_EQ(TimeSpan::FromHours(1), TimeSpan::FromMinutes(60));
    EXPECT_EQ(TimeSpan::FromDays(1), TimeSpan::FromHours(24));
    // Whole milliseconds, halves away from zero; 2.01 s (2009.99... ms in binary) must not lose one.
    EXPECT_EQ(TimeSpan::FromSeconds(2.01).Ticks(), 2010 * TimeSpan::kTicksPerMillisecond);
    // Exactly half a millisecond moves away from zero in both directions, unlike the half-to-even
    // rule of the amount texts, while 0.4 disappears.
    EXPECT_EQ(TimeSpan::FromMilliseconds(0.5).Ticks(), TimeSpan::kTicksPerMillisecond);
    EXPECT_EQ(TimeSpan::FromMilliseconds(-0.5).Ticks(), -TimeSpan::kTicksPerMillisecond);
    EXPECT_EQ(TimeSpan::FromMilliseconds(0.4).Ticks(), 0);

    // NaN becomes the zero span. Values far beyond the 64-bit tick range must still keep their
    // sign, because a plain cast of such a double to an integer is undefined in C++.
    EXPECT_EQ(TimeSpan::FromSeconds(kNaN).Ticks(), 0);
    EXPECT_GT(TimeSpan::FromMinutes(1e300).Ticks(), 0);
    EXPECT_LT(TimeSpan::FromMinutes(-kInf).Ticks(), 0);
    // The smallest int64 has no positive counterpart, so negating it would overflow; Duration()
    // stops at the largest value, one tick short of the true size.
    EXPECT_EQ(TimeSpan::FromTicks(std::numeric_limits<std::int64_t>::min()).Duration().Ticks(),
              std::numeric_limits<std::int64_t>::max());
}

// The last pair is hundredths of a second. Minutes are put in front only when they are not zero:
// 10 s is "10:00", but 83.45 s is "01:23:45". The sign is dropped. The 2.01 s row relies on
// FromSeconds rounding to whole milliseconds; cutting 2009.99... would show "02:00".
TEST(ToolCollection, TimeSpanToStringNumbers) {
    const std::vector<std::pair<TimeSpan, std::string>> cases = {
        {TimeSpan::FromSeconds(10), "10:00"},
        {TimeSpan::FromSeconds(83.45), "01:23:45"},
        {TimeSpan::FromSeconds(5.5), "05:50"},
        {TimeSpan::FromSeconds(1234 / 100.0), "12:34"},  // production steps / 100
        {TimeSpan::FromSeconds(201 / 100.0), "02:01"},
        {TimeSpan::FromSeconds(3599.99), "59:59:99"},
        {TimeSpan::FromHours(1), "00:00"},  // hours are dropped
        {TimeSpan::FromSeconds(3661), "01:01:00"},
        {TimeSpan(), "00:00"},
        {TimeSpan::FromSeconds(-83.45), "01:23:45"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ToolCollection::TimeSpanToStringNumbers(c.first), c.second) << "ticks " << c.first.Ticks();
    }
}

// Parts that are zero are left out, even in the middle, so 3 days and 5 minutes read "3d 5m". If
// nothing is left the text is "0s", also when the seconds flag is off.
TEST(ToolCollection, ToReadableString) {
    struct Case {
        TimeSpan span;
        bool seconds;
        bool milliseconds;
        const char* text;
    };
    const TimeSpan dayHourMinuteSecond = TimeSpan::FromSeconds(86400 + 3600 + 60 + 1);
    // The two flags work independently: 1005 ms with only milliseconds on shows "005ms" and
    // silently drops the full second. Milliseconds are padded to three digits.
    const std::vector<Case> cases = {
        {dayHourMinuteSecond, true, false, "1d 1h 1m 1s"},
        {dayHourMinuteSecond, false, false, "1d 1h 1m"},
        {TimeSpan::FromMinutes(1920), true, false, "1d 8h"},
        {TimeSpan::FromSeconds(45), false, false, "0s"},
        {TimeSpan::FromSeconds(45), true, false, "45s"},
        {TimeSpan(), true, true, "0s"},
        {TimeSpan::FromHours(1), true, false, "1h"},
        {TimeSpan::FromMinutes(3 * 1440 + 5), true, false, "3d 5m"},
        {TimeSpan::FromMilliseconds(1005), true, true, "1s 005ms"},
        {TimeSpan::FromMilliseconds(1005), false, true, "005ms"},
        {TimeSpan::FromMilliseconds(1005), true, false, "1s"},
        {TimeSpan::FromMilliseconds(2000), false, true, "0s"},
        {TimeSpan::FromSeconds(-90), true, false, "1m 30s"},
        {TimeSpan::FromDays(400), false, false, "400d"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ToolCollection::ToReadableString(c.span, c.seconds, c.milliseconds), c.text)
            << "ticks " << c.span.Ticks() << " seconds " << c.seconds << " ms " << c.milliseconds;
    }
}

// The size of the angle comes from the two directions, and its sign from the side of n on which a
// x b lies. For (2,0,0) and (-1,-1,0) the cross product is (0,0,-2), against up, so 135 degrees
// turns into -135. Vector lengths do not matter, except that a zero vector gives 0.
TEST(ToolCollection, SignedAngleBetweenTakesTheSignOfTheNormal) {
    struct Case {
        Vec3 a, b, n;
        float degrees;
    };
    const Vec3 x{1, 0, 0}, y{0, 1, 0}, up{0, 0, 1}, down{0, 0, -1};
    const std::vector<Case> cases = {
        {x, y, up, 90},
        {x, y, down, -90},
        {y, x, up, -90},
        {x, Vec3{1, 1, 0}, up, 45},
        {Vec3{2, 0, 0}, Vec3{-1, -1, 0}, up, -135},
        {x, x, up, 0},
        {x, Vec3{-3, 0, 0}, up, 180},  // no normal direction: the angle stays positive
        {x, y, x, 90},                 // n perpendicular to a x b: positive
        {Vec3{}, y, up, 0},            // zero-length direction
    };
    for (const Case& c : cases) {
        // The tolerance leaves room for single-precision trigonometry.
        EXPECT_NEAR(ToolCollection::SignedAngleBetween(c.a, c.b, c.n), c.degrees, 1e-3f)
            << "expected " << c.degrees;
    }
}

// At most 15 significant digits are written, with trailing zeros removed. The exponent form starts
// at 1E+15 and below 0.00001, with at least two exponent digits. The form has to be chosen after
// rounding: 999999999999999.9 has 15 whole digits but rounds up to 1E+15. DBL_MAX would round to
// ...232E+308, which no double can hold, so it is written as ...231E+308.
TEST(ToolCollection, DoubleToGeneralString) {
    const std::vector<std::pair<double, std::string>> cases = {
        {0, "0"},
        {-0.0, "0"},
        {1, "1"},
        {0.1, "0.1"},
        {0.1 + 0.2, "0.3"},  // 15 digits hide the binary noise
        {1.0 / 3, "0.333333333333333"},
        {-2.5, "-2.5"},
        {1234.5, "1234.5"},
        {1e-5, "0.00001"},
        {1e-6, "1E-06"},
        {-1.5e-6, "-1.5E-06"},
        {999999999999999, "999999999999999"},
        {999999999999999.9, "1E+15"},  // rounding carries into the next decade
        {1e15, "1E+15"},
        {1.5e20, "1.5E+20"},
        {123456789012345678.0, "1.23456789012346E+17"},
        {1e100, "1E+100"},
        {5e-324, "4.94065645841247E-324"},
        // Fifteen digits of the largest doubles would round past the double range.
        {DBL_MAX, "1.79769313486231E+308"},
        {-DBL_MAX, "-1.79769313486231E+308"},
        {1.79769313486231e308, "1.79769313486231E+308"},
        {kNaN, "0"},
        {kInf, "1.79769313486231E+308"},
        {-kInf, "-1.79769313486231E+308"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ToolCollection::DoubleToGeneralString(c.first), c.second) << "value " << c.first;
    }
}

// The first list holds values that fit in 15 digits, so they come back bit for bit. The second
// holds values that lose digits or are replaced on writing; for those only the text has to be
// stable.
TEST(ToolCollection, TryParseGeneralDoubleReadsWhatIsWritten) {
    for (double value : {0.0, 1.0, 0.1, -2.5, 1234.5, 1e-5, 1e-6, 1.5e20, 1e100, 987654321.125}) {
        const std::string text = ToolCollection::DoubleToGeneralString(value);
        // Starts at a value no row contains, so a parser that returns true without storing a
        // result fails.
        double read = 12345;
        ASSERT_TRUE(ToolCollection::TryParseGeneralDouble(text, read)) << text;
        EXPECT_EQ(read, value) << text;
    }
    // Whatever the value, the text reads back and writes again as the same text.
    for (double value : {DBL_MAX, -DBL_MAX, kInf, -kInf, kNaN, 5e-324, 1.0 / 3, 0.1 + 0.2}) {
        const std::string text = ToolCollection::DoubleToGeneralString(value);
        double read = 12345;
        ASSERT_TRUE(ToolCollection::TryParseGeneralDouble(text, read)) << text;
        EXPECT_EQ(ToolCollection::DoubleToGeneralString(read), text);
    }
    // The parser takes this exact spelling although DoubleToGeneralString writes NaN as "0".
    double nan = 0;
    ASSERT_TRUE(ToolCollection::TryParseGeneralDouble("NaN", nan));
    EXPECT_TRUE(std::isnan(nan));
}

// Surrounding white space, a leading plus, leading zeros and a missing digit on one side of the
// point are all allowed. The "-0" row passes with either sign of zero, since the two compare
// equal.
TEST(ToolCollection, TryParseGeneralDoubleAcceptsPlainDecimals) {
    const std::vector<std::pair<std::string, double>> accepted = {
        {"42", 42},    {"  42 ", 42},  {"\t-7\n", -7},     {"+3.5", 3.5}, {".5", 0.5},
        {"5.", 5},     {"1e15", 1e15}, {"1.5e-3", 1.5e-3}, {"-0", 0},     {"150000000000000000000", 1.5e20},
        {"00012", 12},
    };
    for (const auto& c : accepted) {
        double value = -1;
        EXPECT_TRUE(ToolCollection::TryParseGeneralDouble(c.first, value)) << "'" << c.first << "'";
        EXPECT_EQ(value, c.second) << "'" << c.first << "'";
    }
}

// Saves written before the writer held the largest amounts carry texts just past the range.
TEST(ToolCollection, TryParseGeneralAmountHoldsOverflowAtTheLargestDouble) {
    // held reports that the number lay outside the double range and was replaced by the largest
    // double of its sign. An ordinary number or NaN leaves it false.
    const struct {
        const char* text;
        double value;
        bool held;
    } cases[] = {
        {"1.79769313486232E+308", DBL_MAX, true},
        {" -1e400 ", -DBL_MAX, true},
        {"12.5", 12.5, false},
        {"NaN", kNaN, false},
    };
    for (const auto& c : cases) {
        double value = 0;
        // Starts as the opposite of the expected flag, so the call has to write it in each case.
        bool held = !c.held;
        ASSERT_TRUE(ToolCollection::TryParseGeneralAmount(c.text, value, held)) << c.text;
        EXPECT_EQ(held, c.held) << c.text;
        if (std::isnan(c.value)) {
            EXPECT_TRUE(std::isnan(value)) << c.text;
        } else {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
    // "1e" is malformed, not too large, so it is refused instead of held, and the output keeps its
    // old value.
    double untouched = 5;
    bool held = false;
    EXPECT_FALSE(ToolCollection::TryParseGeneralAmount("1e", untouched, held));
    EXPECT_EQ(untouched, 5);
}

// The whole text must be one decimal number. Hexadecimal and the words "inf", "nan" and "infinity"
// are listed because strtod would accept them. "1e400" is refused here, whereas
// TryParseGeneralAmount holds such a text at DBL_MAX.
TEST(ToolCollection, TryParseGeneralDoubleRejectsOtherTexts) {
    for (const char* text : {"", "   ", "abc", "12abc", "1 2", "1,5", "--1", "0x10", "1e", "1e+", ".", "-",
                             "inf", "nan", "infinity", "1e400", "-1e400", "E5"}) {
        // A refused text must leave the caller's value alone, so callers can preset a default.
        double value = 77;
        EXPECT_FALSE(ToolCollection::TryParseGeneralDouble(text, value)) << "'" << text << "'";
        EXPECT_EQ(value, 77) << "'" << text << "' changed the value";
    }
}
