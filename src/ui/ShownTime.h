#pragma once
#include <cstdint>

#include "core/TimeSpan.h"
#include "platform/Bits.h"

namespace ferro::ui {

// The whole second a time text with seconds (and no milliseconds) was last written for. Its days,
// hours, minutes and seconds all follow from the span's whole seconds, so such a text changes
// only when the span leaves that second.
class ShownTime {
  public:
    // True, and remembered, when the span falls in another whole second than the last one.
    bool Changed(core::TimeSpan pSpan) {
        const std::int64_t ticks = pSpan.Duration().Ticks();
        if (known_ && ticks >= from_ && ticks - from_ < core::TimeSpan::kTicksPerSecond) return false;
        from_ = ticks / core::TimeSpan::kTicksPerSecond * core::TimeSpan::kTicksPerSecond;
        known_ = true;
        return true;
    }
    // The text was written otherwise: the next span counts as a change.
    void Forget() { known_ = false; }

  private:
    std::int64_t from_ = 0;  // the first tick of that second
    bool known_ = false;
};

// The number a node was last written from, compared by its bits: -0 and 0 apart, a NaN equal to
// itself, so that what is written follows exactly what was read.
class ShownNumber {
  public:
    // True, and remembered, when pValue is another number than the last one (or the first).
    bool Changed(double pValue) {
        const std::uint64_t bits = platform::BitsOf(pValue);
        if (known_ && bits == bits_) return false;
        bits_ = bits;
        known_ = true;
        return true;
    }
    // The node was written otherwise: the next number counts as a change.
    void Forget() { known_ = false; }

  private:
    std::uint64_t bits_ = 0;
    bool known_ = false;
};

}  // namespace ferro::ui
