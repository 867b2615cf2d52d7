/*
 * Turns each frame's touch list into tap positions, carrying one press record per finger from the
 * frame it is first listed until it is listed as ended.
 */
#include "ui/TapRecognizer.h"

#include <algorithm>
#include <cmath>

namespace ferro::ui {

TapRecognizer::Press* TapRecognizer::Find(int pId) {
    auto it = std::find_if(presses_.begin(), presses_.end(), [pId](const Press& p) { return p.id == pId; });
    return it == presses_.end() ? nullptr : &*it;
}

const std::vector<platform::Vec2>& TapRecognizer::Recognize(const TouchInput& pTouches, float pFrameSeconds) {
    taps_.clear();
    int down = 0;
    for (int i = 0; i < pTouches.touchCount; ++i) {
        const Touch& t = pTouches.touches[i];
        if (Find(t.id) == nullptr) presses_.push_back(Press{t.id});
        if (t.phase != TOUCHPHASE::ENDED) ++down;
    }
    // Starts only once the fingers are counted, so a pinch cancels both whatever their order in
    // the list.
    for (int i = 0; i < pTouches.touchCount; ++i) {
        const Touch& t = pTouches.touches[i];
        Press* press = Find(t.id);
        press->travelled += std::hypot(t.movement.x, t.movement.y);
        // A finger that took part in a pinch never taps.
        if (down >= 2) press->cancelled = true;
        if (t.phase != TOUCHPHASE::ENDED) continue;
        if (!press->cancelled && press->travelled < kTapTravel && press->seconds < kTapSeconds)
            taps_.push_back(t.position);
        presses_.erase(presses_.begin() + (press - presses_.data()));
    }
    // Added after the lifts are judged: with 0.25 s frames, a finger first listed in frame 1 and
    // ended in frame 3 counts 0.5 s.
    for (Press& p : presses_) p.seconds += pFrameSeconds;
    return taps_;
}

}  // namespace ferro::ui
