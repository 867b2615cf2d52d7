#pragma once
#include <cmath>
#include <cstdint>
#include <limits>

namespace ferro::core {

// A signed duration in 100-nanosecond ticks. The components split the span the usual way: whole
// days, then hours 0-23, minutes 0-59, seconds 0-59 and milliseconds 0-999, each carrying the
// sign of the span; `Duration()` gives the absolute span for texts that never show a sign.
class TimeSpan {
  public:
    static constexpr std::int64_t kTicksPerMillisecond = 10000;
    static constexpr std::int64_t kTicksPerSecond = 1000 * kTicksPerMillisecond;
    static constexpr std::int64_t kTicksPerMinute = 60 * kTicksPerSecond;
    static constexpr std::int64_t kTicksPerHour = 60 * kTicksPerMinute;
    static constexpr std::int64_t kTicksPerDay = 24 * kTicksPerHour;

    constexpr TimeSpan() = default;
    constexpr explicit TimeSpan(std::int64_t pTicks) : ticks_(pTicks) {}

    static constexpr TimeSpan FromTicks(std::int64_t pTicks) { return TimeSpan(pTicks); }
    // Fractional inputs are rounded to the nearest whole millisecond (halves away from zero), so
    // 83.45 s is 83 s 450 ms even though 83.45 has no exact binary form. NaN gives an empty span,
    // values beyond the range are held at its ends.
    static TimeSpan FromMilliseconds(double pMilliseconds) { return Interval(pMilliseconds, 1); }
    static TimeSpan FromSeconds(double pSeconds) { return Interval(pSeconds, 1000); }
    static TimeSpan FromMinutes(double pMinutes) { return Interval(pMinutes, 60000); }
    static TimeSpan FromHours(double pHours) { return Interval(pHours, 3600000); }
    static TimeSpan FromDays(double pDays) { return Interval(pDays, 86400000); }

    constexpr std::int64_t Ticks() const { return ticks_; }
    constexpr int Days() const { return static_cast<int>(ticks_ / kTicksPerDay); }
    constexpr int Hours() const { return static_cast<int>((ticks_ / kTicksPerHour) % 24); }
    constexpr int Minutes() const { return static_cast<int>((ticks_ / kTicksPerMinute) % 60); }
    constexpr int Seconds() const { return static_cast<int>((ticks_ / kTicksPerSecond) % 60); }
    constexpr int Milliseconds() const { return static_cast<int>((ticks_ / kTicksPerMillisecond) % 1000); }

    // The smallest span has no positive twin; it is held at the largest.
    constexpr TimeSpan Duration() const {
        if (ticks_ == std::numeric_limits<std::int64_t>::min())
            return TimeSpan(std::numeric_limits<std::int64_t>::max());
        return TimeSpan(ticks_ < 0 ? -ticks_ : ticks_);
    }

    friend constexpr bool operator==(TimeSpan a, TimeSpan b) { return a.ticks_ == b.ticks_; }
    friend constexpr bool operator<(TimeSpan a, TimeSpan b) { return a.ticks_ < b.ticks_; }
    friend constexpr TimeSpan operator+(TimeSpan a, TimeSpan b) { return TimeSpan(a.ticks_ + b.ticks_); }
    friend constexpr TimeSpan operator-(TimeSpan a, TimeSpan b) { return TimeSpan(a.ticks_ - b.ticks_); }

  private:
    static TimeSpan Interval(double pValue, int pMillisecondsPerUnit) {
        if (std::isnan(pValue)) return TimeSpan();
        double millis = pValue * pMillisecondsPerUnit + (pValue >= 0 ? 0.5 : -0.5);
        // Kept a little inside the range so the conversion to whole ticks cannot overflow.
        const double limit =
            static_cast<double>(std::numeric_limits<std::int64_t>::max() / kTicksPerMillisecond) - 1;
        if (millis > limit) millis = limit;
        if (millis < -limit) millis = -limit;
        return TimeSpan(static_cast<std::int64_t>(millis) * kTicksPerMillisecond);
    }

    std::int64_t ticks_ = 0;
};

}  // namespace ferro::core
