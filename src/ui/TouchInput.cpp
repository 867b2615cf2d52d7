/*
 * Keeps the touches packed in the first touchCount slots, merging a finger's events between two
 * NextFrame calls into one entry.
 */
#include "ui/TouchInput.h"

#include "ui/UiTypes.h"

namespace ferro::ui {

void TouchInput::Begin(int pId, platform::Vec2 pPosition) {
    // An ended touch keeps its id until NextFrame, so the same id going down again before then is
    // dropped.
    if (touchCount == kMaxTouches || Find(pId) != nullptr) return;
    touches[touchCount++] = Touch{pId, pPosition, {0, 0}, TOUCHPHASE::BEGAN};
}

void TouchInput::Move(int pId, platform::Vec2 pPosition) {
    Touch* touch = Find(pId);
    if (touch == nullptr || touch->phase == TOUCHPHASE::ENDED) return;
    // Moves within a frame add up: x going 10, 14, 20 leaves a movement of 10.
    touch->movement.x += pPosition.x - touch->position.x;
    touch->movement.y += pPosition.y - touch->position.y;
    touch->position = pPosition;
    if (touch->phase != TOUCHPHASE::BEGAN) touch->phase = TOUCHPHASE::MOVED;
}

void TouchInput::End(int pId) {
    if (Touch* touch = Find(pId)) touch->phase = TOUCHPHASE::ENDED;
}

void TouchInput::NextFrame() {
    int kept = 0;
    for (int i = 0; i < touchCount; ++i) {
        if (touches[i].phase == TOUCHPHASE::ENDED) continue;
        // kept never passes i, so no unread touch is overwritten.
        touches[kept] = touches[i];
        touches[kept].phase = TOUCHPHASE::STATIONARY;
        touches[kept].movement = {0, 0};
        ++kept;
    }
    touchCount = kept;
    backKey = false;
}

Touch* TouchInput::Find(int pId) {
    for (int i = 0; i < touchCount; ++i) {
        if (touches[i].id == pId) return &touches[i];
    }
    return nullptr;
}

platform::Vec2 TouchInput::ToCanvas(platform::Vec2 pScreenPoint) const {
    // A screen size of zero or less leaves that axis unscaled.
    const float sx = screenWidth > 0 ? kCanvasWidth / screenWidth : 1.0f;
    const float sy = screenHeight > 0 ? kCanvasHeight / screenHeight : 1.0f;
    return {pScreenPoint.x * sx, pScreenPoint.y * sy};
}

}  // namespace ferro::ui
