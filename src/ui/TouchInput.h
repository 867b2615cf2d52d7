#pragma once
#include "platform/Vec.h"

namespace ferro::ui {

enum class TOUCHPHASE { BEGAN, MOVED, STATIONARY, ENDED };

struct Touch {
    int id = 0;
    platform::Vec2 position{0, 0};  // screen pixels, origin top-left, y down
    platform::Vec2 movement{0, 0};  // since the previous frame
    TOUCHPHASE phase = TOUCHPHASE::STATIONARY;
};

// The fingers on the screen this frame, filled by the app (mouse buttons count as touches) or by
// a test. A touch that ended is still listed in the frame it ended, as phones report it.
class TouchInput {
  public:
    static constexpr int kMaxTouches = 10;

    float screenWidth = 1080;
    float screenHeight = 1920;
    int touchCount = 0;
    Touch touches[kMaxTouches];
    bool backKey = false;

    // Ignored when all slots are taken or the id is already down.
    void Begin(int pId, platform::Vec2 pPosition);
    void Move(int pId, platform::Vec2 pPosition);
    void End(int pId);
    void PressBack() { backKey = true; }
    // Drops ended touches, leaves the rest stationary and forgets the back key.
    void NextFrame();

    Touch* Find(int pId);
    // A screen point on the interface's reference canvas.
    platform::Vec2 ToCanvas(platform::Vec2 pScreenPoint) const;
};

}  // namespace ferro::ui
