/*
 * Converts between local ticks and the saved stamp, and formats ticks as a calendar text. Encode
 * takes the UTC offset off, holds the result in range and sets the flag bit; TryDecode checks the
 * flag and range before adding an offset back. ToText and TryParse are the text forms of those
 * two. StampText stands apart and applies no offset, so it shows the ticks as they are given.
 */
#include "persistence/DateTimeStamp.h"

#include <charconv>
#include <cstdio>

#include "platform/Clock.h"

namespace ferro::persistence {

namespace {
constexpr std::uint64_t kLocalFlag = std::uint64_t{1} << 63;
// kMaxTicks is below 2^62, so the mask cuts nothing off a value held in range.
constexpr std::uint64_t kTicksMask = (std::uint64_t{1} << 62) - 1;
// 9999-12-31 23:59:59.9999999, the last instant a stamp may hold.
constexpr std::int64_t kMaxTicks = 3'155'378'975'999'999'999;
}  // namespace

std::int64_t DateTimeStamp::Encode(std::int64_t pLocalTicks, std::int64_t pUtcOffsetTicks) {
    // A moment outside the years 1 to 9999 is held at the nearest end, a stamp every reader takes.
    std::int64_t utc = 0;
    // The subtraction overflows only when the two signs differ, so the sign of pLocalTicks tells
    // which end was passed.
    if (__builtin_sub_overflow(pLocalTicks, pUtcOffsetTicks, &utc)) utc = pLocalTicks < 0 ? 0 : kMaxTicks;
    if (utc < 0) utc = 0;
    if (utc > kMaxTicks) utc = kMaxTicks;
    // With bit 63 set the signed result is always negative: utc 0 gives -9223372036854775808, and
    // utc 1 gives a number one higher.
    return static_cast<std::int64_t>(kLocalFlag | (static_cast<std::uint64_t>(utc) & kTicksMask));
}

bool DateTimeStamp::IsInRange(std::int64_t pLocalTicks, std::int64_t pUtcOffsetTicks) {
    std::int64_t utc = 0;
    // After an overflow utc holds a wrapped value, so the overflow test has to come before the
    // range tests.
    return !__builtin_sub_overflow(pLocalTicks, pUtcOffsetTicks, &utc) && utc >= 0 && utc <= kMaxTicks;
}

std::string DateTimeStamp::ToText(std::int64_t pLocalTicks, std::int64_t pUtcOffsetTicks) {
    return std::to_string(Encode(pLocalTicks, pUtcOffsetTicks));
}

bool DateTimeStamp::TryDecode(std::int64_t pStamp, std::int64_t pUtcOffsetNowTicks,
                              std::int64_t& pLocalTicks) {
    const auto bits = static_cast<std::uint64_t>(pStamp);
    if ((bits & kLocalFlag) == 0) return false;
    // Bit 62 only marks an ambiguous daylight-saving hour; the instant is in the low 62 bits either way.
    const auto utc = static_cast<std::int64_t>(bits & kTicksMask);
    // 62 bits can hold more than kMaxTicks, so a damaged number may still carry the flag and be
    // out of range.
    if (utc > kMaxTicks) return false;
    // The offset may differ from the one used to encode: 12:00 saved at +2 h is 10:00 UTC and
    // reads back as 11:00 at +1 h.
    pLocalTicks = utc + pUtcOffsetNowTicks;
    return true;
}

bool DateTimeStamp::TryParse(const std::string& pText, std::int64_t pUtcOffsetNowTicks,
                             std::int64_t& pLocalTicks) {
    std::int64_t stamp = 0;
    const char* first = pText.data();
    const char* last = first + pText.size();
    const auto [end, error] = std::from_chars(first, last, stamp);
    // Trailing characters, leading blanks, a plus sign and numbers beyond 64 bits are refused, and
    // pLocalTicks then stays as it was.
    if (error != std::errc() || end != last || pText.empty()) return false;
    return TryDecode(stamp, pUtcOffsetNowTicks, pLocalTicks);
}

std::string StampText(std::int64_t pTicks) {
    const std::int64_t secondsSinceEpoch = (pTicks - platform::kUnixEpochTicks) / platform::kTicksPerSecond;
    std::int64_t days = secondsSinceEpoch / 86400;
    std::int64_t rest = secondsSinceEpoch % 86400;
    // Division rounds towards zero, so one second before the epoch gives day 0 and rest -1; this
    // makes it day -1 and 23:59:59.
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    // Civil date from days since 1970-01-01 (proleptic Gregorian calendar).
    const std::int64_t z = days + 719468;
    // Years are counted from 1 March here, which puts the leap day last, in eras of 400 years or
    // 146097 days. The adjustment for a negative z rounds the era down.
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Months count from March as 0. For day 0 of the epoch era is 4, yoe 369 and doy 306, so mp is
    // 10 and the date comes out as 1 January 1970.
    const std::int64_t mp = (5 * doy + 2) / 153;
    const std::int64_t day = doy - (153 * mp + 2) / 5 + 1;
    const std::int64_t month = mp < 10 ? mp + 3 : mp - 9;
    // January and February close the March-based year, so they belong to the next calendar year.
    const std::int64_t year = yoe + era * 400 + (month <= 2 ? 1 : 0);
    char text[32];
    std::snprintf(text, sizeof text, "%04lld%02lld%02lld-%02lld%02lld%02lld", static_cast<long long>(year),
                  static_cast<long long>(month), static_cast<long long>(day),
                  static_cast<long long>(rest / 3600), static_cast<long long>(rest / 60 % 60),
                  static_cast<long long>(rest % 60));
    return text;
}

}  // namespace ferro::persistence
