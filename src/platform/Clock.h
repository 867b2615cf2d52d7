#pragma once
#include <cstdint>

namespace ferro::platform {

// Instants are counted in 100-nanosecond ticks since 0001-01-01 00:00 UTC, the unit of the saved
// date-time stamp, so no conversion is needed between the clock and the records.
inline constexpr std::int64_t kTicksPerSecond = 10'000'000;
inline constexpr std::int64_t kTicksPerMinute = 60 * kTicksPerSecond;
// Ticks from 0001-01-01 to the Unix epoch 1970-01-01.
inline constexpr std::int64_t kUnixEpochTicks = 621'355'968'000'000'000;

// The device clock. Nothing in the game reads the system time any other way.
class Clock {
  public:
    virtual ~Clock() = default;
    virtual std::int64_t UtcNowTicks() const = 0;
    // The device's current offset of local time from UTC.
    virtual std::int64_t UtcOffsetTicks() const = 0;
    std::int64_t LocalNowTicks() const { return UtcNowTicks() + UtcOffsetTicks(); }
};

// The real clock of the machine, with the local zone's offset in force now.
class SystemClock : public Clock {
  public:
    std::int64_t UtcNowTicks() const override;
    std::int64_t UtcOffsetTicks() const override;
};

// A clock that only moves when told to; every time-dependent test uses it.
class FakeClock : public Clock {
  public:
    explicit FakeClock(std::int64_t pUtcTicks = kUnixEpochTicks + 1'800'000'000LL * kTicksPerSecond,
                       std::int64_t pOffsetTicks = 0)
        : utc_(pUtcTicks), offset_(pOffsetTicks) {}
    std::int64_t UtcNowTicks() const override { return utc_; }
    std::int64_t UtcOffsetTicks() const override { return offset_; }

    void SetUtc(std::int64_t pTicks) { utc_ = pTicks; }
    void SetOffset(std::int64_t pTicks) { offset_ = pTicks; }
    void AdvanceSeconds(double pSeconds) { utc_ += static_cast<std::int64_t>(pSeconds * kTicksPerSecond); }
    void AdvanceMinutes(double pMinutes) { AdvanceSeconds(pMinutes * 60.0); }

  private:
    std::int64_t utc_;
    std::int64_t offset_;
};

}  // namespace ferro::platform
