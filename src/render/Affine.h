#pragma once
#include "platform/Vec.h"

namespace ferro::render {

// A 2D affine map: (x, y) -> (a x + c y + tx, b x + d y + ty).
struct Affine {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    platform::Vec2 Apply(platform::Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // This map after pFirst.
    Affine Then(const Affine& pFirst) const;
    // A turn by pDegrees counter-clockwise on screen (y down) about pCenter.
    static Affine Rotation(float pDegrees, platform::Vec2 pCenter);
    bool IsIdentity() const { return a == 1 && b == 0 && c == 0 && d == 1 && tx == 0 && ty == 0; }
};

}  // namespace ferro::render
