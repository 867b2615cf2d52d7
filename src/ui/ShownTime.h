#pragma once
#include <cstdint>

#include "core/TimeSpan.h"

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

}  // namespace ferro::ui
