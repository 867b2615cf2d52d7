#pragma once
#include <vector>

#include "platform/Vec.h"
#include "ui/TouchInput.h"

namespace ferro::ui {

// Tells taps from drags, long presses and pinches. A finger taps when it lifts within
// kTapSeconds of going down, having wandered less than kTapTravel, and never shared the screen
// with a second finger (a pinch cancels the taps of both). A quick click that goes down and up
// between two frames first shows as an ended touch, and still taps.
class TapRecognizer {
  public:
    static constexpr float kTapTravel = 24;  // canvas units a finger may wander and still tap
    static constexpr float kTapSeconds = 0.6f;

    // This frame's fingers (positions in canvas units); returns where fingers lifted as taps, in
    // the order of the touch list. The frame's seconds count towards the fingers still down.
    const std::vector<platform::Vec2>& Recognize(const TouchInput& pTouches, float pFrameSeconds);

  private:
    struct Press {
        int id = -1;
        float travelled = 0;
        float seconds = 0;
        bool cancelled = false;
    };
    Press* Find(int pId);

    std::vector<Press> presses_;
    std::vector<platform::Vec2> taps_;
};

}  // namespace ferro::ui
