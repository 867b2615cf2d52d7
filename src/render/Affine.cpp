#include "render/Affine.h"

#include <cmath>

namespace ferro::render {

using platform::Vec2;

Affine Affine::Then(const Affine& f) const {
    return {a * f.a + c * f.b, b * f.a + d * f.b,        a * f.c + c * f.d,
            b * f.c + d * f.d, a * f.tx + c * f.ty + tx, b * f.tx + d * f.ty + ty};
}

Affine Affine::Rotation(float pDegrees, Vec2 pCenter) {
    // Counter-clockwise as seen on a y-down screen is a negative angle in y-down coordinates.
    const float r = -pDegrees * 3.14159265358979f / 180.0f;
    const float cs = std::cos(r);
    const float sn = std::sin(r);
    Affine m;
    m.a = cs;
    m.b = sn;
    m.c = -sn;
    m.d = cs;
    m.tx = pCenter.x - (cs * pCenter.x - sn * pCenter.y);
    m.ty = pCenter.y - (sn * pCenter.x + cs * pCenter.y);
    return m;
}

}  // namespace ferro::render
