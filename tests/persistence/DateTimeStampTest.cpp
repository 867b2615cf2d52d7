#include "persistence/DateTimeStamp.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/Clock.h"

namespace ferro::persistence {
namespace {

// 2020-01-01 00:00 UTC: 737424 days of 864'000'000'000 ticks after 0001-01-01.
constexpr std::int64_t kNewYear2020 = 637'134'336'000'000'000;
constexpr std::int64_t kHour = 60 * platform::kTicksPerMinute;

TEST(DateTimeStampTest, EncodesTheUtcInstantUnderTheLocalFlag) {
    struct Case {
        std::int64_t local;
        std::int64_t offset;
        std::int64_t stamp;
    };
    const Case cases[] = {
        {kNewYear2020, 0, -8'586'237'700'854'775'808},
        // Local midnight-plus-two in a zone two hours ahead is the same instant.
        {kNewYear2020 + 2 * kHour, 2 * kHour, -8'586'237'700'854'775'808},
        {kNewYear2020 - 5 * kHour, -5 * kHour, -8'586'237'700'854'775'808},
        {kNewYear2020 + 1, 0, -8'586'237'700'854'775'807},
        {0, 0, INT64_MIN},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DateTimeStamp::Encode(c.local, c.offset), c.stamp) << c.local << " " << c.offset;
        EXPECT_EQ(DateTimeStamp::ToText(c.local, c.offset), std::to_string(c.stamp));
    }
    EXPECT_EQ(DateTimeStamp::ToText(kNewYear2020, 0), "-8586237700854775808");
}

// A clock far past the last year a stamp holds (a long time away in the sim) still writes a stamp
// the reader takes: the moment is held at the end of the range.
TEST(DateTimeStampTest, MomentsOutsideTheRangeAreHeldAtItsEnds) {
    constexpr std::int64_t kLast = 3'155'378'975'999'999'999;
    const struct {
        std::int64_t local;
        std::int64_t offset;
        std::int64_t read;
        bool inRange;
    } cases[] = {
        {kLast, 0, kLast, true},
        {kLast + 1, 0, kLast, false},
        {INT64_MAX, 0, kLast, false},
        {INT64_MAX, -kHour, kLast, false},
        {-1, 0, 0, false},
        {INT64_MIN, kHour, 0, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DateTimeStamp::IsInRange(c.local, c.offset), c.inRange) << c.local;
        std::int64_t read = -1;
        ASSERT_TRUE(DateTimeStamp::TryParse(DateTimeStamp::ToText(c.local, c.offset), 0, read)) << c.local;
        EXPECT_EQ(read, c.read) << c.local;
    }
}

TEST(DateTimeStampTest, DecodesToLocalTimeWithTheOffsetInForceNow) {
    struct Case {
        std::string text;
        std::int64_t offsetNow;
        std::int64_t local;
    };
    const Case cases[] = {
        {"-8586237700854775808", 0, kNewYear2020},
        {"-8586237700854775808", 3 * kHour, kNewYear2020 + 3 * kHour},
        {"-8586237700854775808", -8 * kHour, kNewYear2020 - 8 * kHour},
        // Bit 62 (an ambiguous daylight-saving hour) does not belong to the instant.
        {"-3974551682427387904", 0, kNewYear2020},
        // The last instant a stamp may hold, 9999-12-31 23:59:59.9999999.
        {"-6067993060854775809", 0, 3'155'378'975'999'999'999},
    };
    for (const auto& c : cases) {
        std::int64_t local = -1;
        ASSERT_TRUE(DateTimeStamp::TryParse(c.text, c.offsetNow, local)) << c.text;
        EXPECT_EQ(local, c.local) << c.text;
    }
}

TEST(DateTimeStampTest, RoundTripMovesByTheChangeOfOffset) {
    const std::int64_t offsets[] = {0, kHour, -5 * kHour, 14 * kHour, 30 * platform::kTicksPerMinute};
    for (std::int64_t written : offsets) {
        for (std::int64_t read : offsets) {
            const std::int64_t local = kNewYear2020 + 12345 + written;
            std::int64_t back = 0;
            ASSERT_TRUE(DateTimeStamp::TryParse(DateTimeStamp::ToText(local, written), read, back));
            EXPECT_EQ(back, local - written + read);
            ASSERT_TRUE(DateTimeStamp::TryDecode(DateTimeStamp::Encode(local, written), read, back));
            EXPECT_EQ(back, local - written + read);
        }
    }
}

TEST(DateTimeStampTest, RejectsTextsThatAreNotStamps) {
    const char* texts[] = {
        "",
        "abc",
        "637134336000000000",  // no local flag
        "0",
        " -8586237700854775808",  // surrounding space
        "-8586237700854775808 ",
        "-8586237700854775808x",
        "+637134336000000000",
        "-99999999999999999999",  // beyond 64 bits
        "-6067993060854775808",   // one tick after the last valid instant
        "-8586237700854775808.0",
    };
    for (const char* text : texts) {
        std::int64_t local = 42;
        EXPECT_FALSE(DateTimeStamp::TryParse(text, 0, local)) << '"' << text << '"';
        EXPECT_EQ(local, 42) << text;
    }
}

}  // namespace
}  // namespace ferro::persistence
