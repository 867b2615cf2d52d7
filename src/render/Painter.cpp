/*
 * Turns shapes into quads and triangles for a draw list. A shape's colour goes through Faded,
 * which applies the opacity, and its corners through the transform, mostly in Emit. Plain fills
 * sample the atlas's solid patch, while round and soft shapes stretch its disc images. Both
 * transform and opacity are read at the moment of the call, so set them before the shapes they
 * should affect.
 */
#include "render/Painter.h"

#include <algorithm>
#include <cmath>

namespace ferro::render {

using platform::Vec2;
using ui::Color;
using ui::Rect;

// Scales alpha alone: 200 at opacity 0.25 becomes 50. A negative opacity counts as zero, which
// keeps the cast to eight bits in range.
Color Painter::Faded(Color pColor) const {
    if (opacity >= 1) return pColor;
    const float o = std::max(0.0f, opacity);
    pColor.a = static_cast<std::uint8_t>(std::lround(static_cast<float>(pColor.a) * o));
    return pColor;
}

// Expects a colour that is already faded, since opacity is not applied here. For an upright
// picture the points go top-left, top-right, bottom-right, bottom-left.
void Painter::Emit(Vec2 p0, Vec2 p1, Vec2 p2, Vec2 p3, const UvRect& uv, Color color) {
    const Vec2 q0 = transform.Apply(p0), q1 = transform.Apply(p1), q2 = transform.Apply(p2),
               q3 = transform.Apply(p3);
    list.AddQuad(DrawVertex{q0.x, q0.y, color, uv.u0, uv.v0}, DrawVertex{q1.x, q1.y, color, uv.u1, uv.v0},
                 DrawVertex{q2.x, q2.y, color, uv.u1, uv.v1}, DrawVertex{q3.x, q3.y, color, uv.u0, uv.v1});
}

// Fades the colour itself, so FillRect, FillDisc, SoftDisc and Icon pass theirs unfaded; fading it
// earlier would apply the opacity twice.
void Painter::Image(const UvRect& pUv, const Rect& r, Color pColor) {
    const Color c = Faded(pColor);
    if (c.a == 0 || r.width <= 0 || r.height <= 0) return;
    Emit({r.x, r.y}, {r.Right(), r.y}, {r.Right(), r.Bottom()}, {r.x, r.Bottom()}, pUv, c);
}

void Painter::FillRect(const Rect& r, Color pColor) {
    Image(atlas.Solid(), r, pColor);
}

// Cuts the rectangle into a 3 x 3 grid: x 0, width 100 and radius 10 give columns at 0, 10, 90 and
// 100. The radius must not exceed half the shorter side, or the inner lines would cross.
void Painter::NineSlice(const Rect& r, float radius, const UvRect& disc, Color color) {
    const float cu = disc.CenterU();
    const float cv = disc.CenterV();
    const float xs[4] = {r.x, r.x + radius, r.Right() - radius, r.Right()};
    const float ys[4] = {r.y, r.y + radius, r.Bottom() - radius, r.Bottom()};
    // The centre coordinate appears twice, so the middle column stretches the disc's centre line
    // while the corners keep their quarter discs.
    const float us[4] = {disc.u0, cu, cu, disc.u1};
    const float vs[4] = {disc.v0, cv, cv, disc.v1};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j]) continue;
            const UvRect uv{us[i], vs[j], us[i + 1], vs[j + 1]};
            Emit({xs[i], ys[j]}, {xs[i + 1], ys[j]}, {xs[i + 1], ys[j + 1]}, {xs[i], ys[j + 1]}, uv, color);
        }
}

void Painter::FillRoundedRect(const Rect& r, float pRadius, Color pColor) {
    const Color c = Faded(pColor);
    if (c.a == 0 || r.width <= 0 || r.height <= 0) return;
    const float radius = std::min({pRadius, r.width * 0.5f, r.height * 0.5f});
    // Below half a unit, zero and negative radii included, one solid quad replaces the slices.
    if (radius < 0.5f) {
        Emit({r.x, r.y}, {r.Right(), r.y}, {r.Right(), r.Bottom()}, {r.x, r.Bottom()}, atlas.Solid(), c);
        return;
    }
    NineSlice(r, radius, atlas.Disc(), c);
}

void Painter::SoftShadow(const Rect& r, float pRadius, float pBlur, Color pColor) {
    const Color c = Faded(pColor);
    if (c.a == 0 || r.width <= 0 || r.height <= 0) return;
    // Corner slices span the rounding plus the blur: radius 8 and blur 12 give 20, on a rectangle
    // grown by 12 on each side.
    const float spread = std::max(pRadius, 0.0f) + std::max(pBlur, 1.0f);
    const Rect outer{r.x - pBlur, r.y - pBlur, r.width + 2 * pBlur, r.height + 2 * pBlur};
    NineSlice(outer, std::min({spread, outer.width * 0.5f, outer.height * 0.5f}), atlas.SoftDisc(), c);
}

// Four straight bars and four segmented corner rings meet edge to edge without overlapping, so a
// translucent colour is not laid down twice.
void Painter::StrokeRoundedRect(const Rect& r, float pRadius, float pWidth, Color pColor) {
    const Color c = Faded(pColor);
    if (c.a == 0 || pWidth <= 0 || r.width <= 0 || r.height <= 0) return;
    const float radius = std::min({pRadius, r.width * 0.5f, r.height * 0.5f});
    const float w = std::min({pWidth, r.width * 0.5f, r.height * 0.5f});
    const UvRect& s = atlas.Solid();
    // Straight sides between the corners, then each corner as a ring strip.
    const float side = std::max(radius, w);
    // The corner size is at least the line width, which keeps the inner radius from going
    // negative: radius 10 and width 3 give arcs of 10 and 7.
    Emit({r.x + side, r.y}, {r.Right() - side, r.y}, {r.Right() - side, r.y + w}, {r.x + side, r.y + w}, s,
         c);
    Emit({r.x + side, r.Bottom() - w}, {r.Right() - side, r.Bottom() - w}, {r.Right() - side, r.Bottom()},
         {r.x + side, r.Bottom()}, s, c);
    Emit({r.x, r.y + side}, {r.x + w, r.y + side}, {r.x + w, r.Bottom() - side}, {r.x, r.Bottom() - side}, s,
         c);
    Emit({r.Right() - w, r.y + side}, {r.Right(), r.y + side}, {r.Right(), r.Bottom() - side},
         {r.Right() - w, r.Bottom() - side}, s, c);
    const Vec2 centers[4] = {{r.x + side, r.y + side},
                             {r.Right() - side, r.y + side},
                             {r.Right() - side, r.Bottom() - side},
                             {r.x + side, r.Bottom() - side}};
    // Angles grow clockwise because y points down: the top-left corner starts at pi, pointing
    // left, and ends a quarter turn later, pointing up.
    const float starts[4] = {3.14159265f, 1.5f * 3.14159265f, 0.0f, 0.5f * 3.14159265f};
    const int segments = radius > 24 ? 8 : 5;
    for (int k = 0; k < 4; ++k) {
        const float outerR = side;
        const float innerR = side - w;
        for (int i = 0; i < segments; ++i) {
            const float a0 =
                starts[k] + 0.5f * 3.14159265f * static_cast<float>(i) / static_cast<float>(segments);
            const float a1 =
                starts[k] + 0.5f * 3.14159265f * static_cast<float>(i + 1) / static_cast<float>(segments);
            const Vec2 o0{centers[k].x + std::cos(a0) * outerR, centers[k].y + std::sin(a0) * outerR};
            const Vec2 o1{centers[k].x + std::cos(a1) * outerR, centers[k].y + std::sin(a1) * outerR};
            const Vec2 i0{centers[k].x + std::cos(a0) * innerR, centers[k].y + std::sin(a0) * innerR};
            const Vec2 i1{centers[k].x + std::cos(a1) * innerR, centers[k].y + std::sin(a1) * innerR};
            Emit(o0, o1, i1, i0, s, c);
        }
    }
}

void Painter::FillDisc(Vec2 pCenter, float pRadius, Color pColor) {
    Image(atlas.Disc(), {pCenter.x - pRadius, pCenter.y - pRadius, 2 * pRadius, 2 * pRadius}, pColor);
}

void Painter::SoftDisc(Vec2 pCenter, Vec2 pRadii, Color pColor) {
    Image(atlas.SoftDisc(), {pCenter.x - pRadii.x, pCenter.y - pRadii.y, 2 * pRadii.x, 2 * pRadii.y}, pColor);
}

void Painter::Icon(ui::ICON pIcon, const Rect& r, Color pColor) {
    if (pIcon == ui::ICON::NONE) return;
    const float side = std::min(r.width, r.height);
    const Vec2 c = r.Center();
    Image(atlas.Icon(pIcon), {c.x - side * 0.5f, c.y - side * 0.5f, side, side}, pColor);
}

// All corners share one point of the solid patch, so just the colours vary across the face. Each
// is faded separately, and the quad is added even when fully transparent.
void Painter::Quad(const Vec2 pCorners[4], const Color pColors[4]) {
    const UvRect& s = atlas.Solid();
    DrawVertex v[4];
    for (int i = 0; i < 4; ++i) {
        const Vec2 p = transform.Apply(pCorners[i]);
        v[i] = DrawVertex{p.x, p.y, Faded(pColors[i]), s.u0, s.v0};
    }
    list.AddQuad(v[0], v[1], v[2], v[3]);
}

void Painter::Quad(const Vec2 pCorners[4], Color pColor) {
    const Color c = Faded(pColor);
    if (c.a == 0) return;
    Emit(pCorners[0], pCorners[1], pCorners[2], pCorners[3], atlas.Solid(), c);
}

// The first corner takes u0/v0, so starting the same loop at another corner turns the picture.
void Painter::TexturedQuad(const Vec2 pCorners[4], const UvRect& pUv, Color pColor) {
    const Color c = Faded(pColor);
    if (c.a == 0) return;
    Emit(pCorners[0], pCorners[1], pCorners[2], pCorners[3], pUv, c);
}

// Emit handles four corners, so the transform is applied here. Either winding works for
// SoftwareRasterizer, which orients triangles itself.
void Painter::Triangle(Vec2 p0, Vec2 p1, Vec2 p2, Color pColor) {
    const Color c = Faded(pColor);
    if (c.a == 0) return;
    const UvRect& s = atlas.Solid();
    const Vec2 q0 = transform.Apply(p0), q1 = transform.Apply(p1), q2 = transform.Apply(p2);
    list.AddTriangle(DrawVertex{q0.x, q0.y, c, s.u0, s.v0}, DrawVertex{q1.x, q1.y, c, s.u0, s.v0},
                     DrawVertex{q2.x, q2.y, c, s.u0, s.v0});
}

}  // namespace ferro::render
