#pragma once
#include <cstdint>
#include <string>

namespace ferro::persistence {

// The saved 64-bit date-time stamp: the decimal text of a signed 64-bit integer whose bit 63 is
// set (a local time) and whose low 62 bits count 100-nanosecond ticks since 0001-01-01 00:00 UTC.
class DateTimeStamp {
  public:
    // The stamp of a local time, converted to UTC with the offset that was in force at that moment.
    static std::int64_t Encode(std::int64_t pLocalTicks, std::int64_t pUtcOffsetTicks);
    // A moment before year 1 or after 9999-12-31 is held at that end.
    static std::string ToText(std::int64_t pLocalTicks, std::int64_t pUtcOffsetTicks);
    // False for a moment that Encode has to hold at an end of the range.
    static bool IsInRange(std::int64_t pLocalTicks, std::int64_t pUtcOffsetTicks);
    // Back to local time with the offset in force now. False for a text that is not a stamp.
    static bool TryDecode(std::int64_t pStamp, std::int64_t pUtcOffsetNowTicks, std::int64_t& pLocalTicks);
    static bool TryParse(const std::string& pText, std::int64_t pUtcOffsetNowTicks,
                         std::int64_t& pLocalTicks);
};

// "YYYYMMDD-HHMMSS" of an instant in ticks since 0001-01-01, for names of kept copies.
std::string StampText(std::int64_t pTicks);

}  // namespace ferro::persistence
