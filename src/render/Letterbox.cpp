/*
 * Scales and centres a canvas inside a window and maps points both ways; the two mappings undo one
 * another for the box they share.
 */
#include "render/Letterbox.h"

#include <algorithm>

namespace ferro::render {

Letterbox Letterbox::Fit(float pWidth, float pHeight, float pCanvasWidth, float pCanvasHeight) {
    Letterbox box;
    // The negated tests also catch NaN; bad sizes get the default box, scale 1 and no offset.
    if (!(pWidth > 0) || !(pHeight > 0) || !(pCanvasWidth > 0) || !(pCanvasHeight > 0)) return box;
    box.scale = std::min(pWidth / pCanvasWidth, pHeight / pCanvasHeight);
    box.offsetX = (pWidth - pCanvasWidth * box.scale) * 0.5f;
    box.offsetY = (pHeight - pCanvasHeight * box.scale) * 0.5f;
    return box;
}

platform::Vec2 Letterbox::ToCanvas(platform::Vec2 pWindowPoint) const {
    return {(pWindowPoint.x - offsetX) / scale, (pWindowPoint.y - offsetY) / scale};
}

platform::Vec2 Letterbox::ToWindow(platform::Vec2 pCanvasPoint) const {
    return {pCanvasPoint.x * scale + offsetX, pCanvasPoint.y * scale + offsetY};
}

}  // namespace ferro::render
