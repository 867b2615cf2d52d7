#pragma once
#include "platform/Vec.h"

namespace ferro::ui {

// The interface is laid out on a portrait reference canvas of 1080 x 1920 units; the renderer
// scales it to the window. Canvas points have their origin at the top-left corner, x to the
// right and y down.
inline constexpr float kCanvasWidth = 1080.0f;
inline constexpr float kCanvasHeight = 1920.0f;

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;

    float Right() const { return x + width; }
    float Bottom() const { return y + height; }
    platform::Vec2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    // Edges count as inside, so a tap on a button's border still presses it.
    bool Contains(platform::Vec2 pPoint) const {
        return pPoint.x >= x && pPoint.x <= x + width && pPoint.y >= y && pPoint.y <= y + height;
    }
};

}  // namespace ferro::ui
