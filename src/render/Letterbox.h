#pragma once
#include "platform/Vec.h"
#include "ui/UiTypes.h"

namespace ferro::render {

// The canvas scaled to fit a window or picture and centred, with bars on the two sides that are
// left over: window = canvas * scale + offset. Fingers go the other way through the same box,
// so that a touch lands where its button is drawn.
struct Letterbox {
    float scale = 1;
    float offsetX = 0;
    float offsetY = 0;

    static Letterbox Fit(float pWidth, float pHeight, float pCanvasWidth = ui::kCanvasWidth,
                         float pCanvasHeight = ui::kCanvasHeight);

    platform::Vec2 ToCanvas(platform::Vec2 pWindowPoint) const;
    platform::Vec2 ToWindow(platform::Vec2 pCanvasPoint) const;
};

}  // namespace ferro::render
