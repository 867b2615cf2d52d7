#pragma once
#include "core/TimeSpan.h"

namespace ferro::ui {

// The whole days, hours, minutes and seconds a time text with seconds (and no milliseconds)
// was last written for: such a text changes only when one of them does.
class ShownTime {
  public:
    // True, and remembered, when the span reads differently from the last one.
    bool Changed(core::TimeSpan pSpan) {
        const core::TimeSpan d = pSpan.Duration();
        const int parts[4] = {d.Days(), d.Hours(), d.Minutes(), d.Seconds()};
        bool same = known_;
        for (int i = 0; i < 4; ++i) same = same && parts_[i] == parts[i];
        if (same) return false;
        for (int i = 0; i < 4; ++i) parts_[i] = parts[i];
        known_ = true;
        return true;
    }

    // The text was written otherwise: the next span counts as a change.
    void Forget() { known_ = false; }

  private:
    int parts_[4] = {0, 0, 0, 0};
    bool known_ = false;
};

}  // namespace ferro::ui
