/*
 * Turns simple map shapes into filled canvas polygons. Each method works out corners in map space,
 * sends them through ToCanvas and hands them to the painter in order around the outline. There is
 * no depth test here: Box and Pyramid drop the faces turned away from a viewer on the -x, -y side,
 * and callers must draw far things first. Light is a plain factor per face, taken from its normal
 * and applied with Shade.
 */
#include "render/WorldRenderer.h"

#include <cmath>

#include "render/WorldRendererHelpers.h"

namespace ferro::render {

using platform::Vec2;
using platform::Vec3;
using ui::Color;
using world::Shade;
using world::WithAlpha;

// ---- Shapes on the map -------------------------------------------------------------------------

void WorldRenderer::Box(Painter& pPainter, Vec3 pBase, Vec2 u, float a, float b, float h, Color pColor,
                        Color pTop) {
    // The box's second axis is u turned a quarter left. Both a and b are half extents along u and
    // v, true to size only when u has unit length.
    const Vec2 v{-u.y, u.x};
    Vec3 corner[4];
    const float su[4] = {-1, 1, 1, -1};
    const float sv[4] = {-1, -1, 1, 1};
    for (int i = 0; i < 4; ++i)
        corner[i] = {pBase.x + u.x * a * su[i] + v.x * b * sv[i], pBase.y + u.y * a * su[i] + v.y * b * sv[i],
                     pBase.z};
    // Side i runs from corner i to corner i+1; its outward normal follows.
    const Vec2 normals[4] = {{-v.x, -v.y}, {u.x, u.y}, {v.x, v.y}, {-u.x, -u.y}};
    // At most two sides pass the test. With u along x they are sides 0 and 3; turned by 45 degrees
    // it can be just one.
    for (int i = 0; i < 4; ++i) {
        const Vec2 n = normals[i];
        // Seen from the viewer's side of the map (towards -x, -y) only.
        if (n.x + n.y >= 0) continue;
        // A wall facing -x gets 0.80 and one facing -y gets 0.62, so the two visible sides of a
        // box differ.
        const float light = 0.71f - 0.09f * n.x + 0.09f * n.y;
        const Vec3 p0 = corner[i];
        const Vec3 p1 = corner[(i + 1) % 4];
        const Vec2 q[4] = {ToCanvas(p0), ToCanvas(p1), ToCanvas({p1.x, p1.y, p1.z + h}),
                           ToCanvas({p0.x, p0.y, p0.z + h})};
        const Color top = Shade(pColor, light);
        const Color bottom = Shade(pColor, light * 0.86f);
        // Same order as the corners in q: two on the ground, two at the top. This darkens the wall
        // towards its foot.
        const Color colors[4] = {bottom, bottom, top, top};
        pPainter.Quad(q, colors);
    }
    const Vec2 t[4] = {
        ToCanvas({corner[0].x, corner[0].y, pBase.z + h}), ToCanvas({corner[1].x, corner[1].y, pBase.z + h}),
        ToCanvas({corner[2].x, corner[2].y, pBase.z + h}), ToCanvas({corner[3].x, corner[3].y, pBase.z + h})};
    pPainter.Quad(t, pTop);
}

void WorldRenderer::Pyramid(Painter& pPainter, Vec3 pBase, float pHalf, float pHeight, Color pColor) {
    const Vec3 apex{pBase.x, pBase.y, pBase.z + pHeight};
    const Vec3 c[4] = {{pBase.x - pHalf, pBase.y - pHalf, pBase.z},
                       {pBase.x + pHalf, pBase.y - pHalf, pBase.z},
                       {pBase.x + pHalf, pBase.y + pHalf, pBase.z},
                       {pBase.x - pHalf, pBase.y + pHalf, pBase.z}};
    // Not unit length: each slope leans out by the height and up by the half width, hence the
    // division by len below.
    const Vec3 normals[4] = {
        {0, -pHeight, pHalf}, {pHeight, 0, pHalf}, {0, pHeight, pHalf}, {-pHeight, 0, pHalf}};
    // Back faces first, so the front ones cover them where the outline overlaps.
    const int order[4] = {2, 1, 0, 3};
    for (int k : order) {
        const Vec3 n = normals[k];
        // Steep pyramids hide their two far faces, flat ones show all four. For half 0.72 and
        // height 0.85 the +x face gives 0.85 - 0.72 = 0.13 and is skipped.
        if (n.x + n.y - n.z >= 0) continue;
        const float len = platform::Length(n);
        const float light = 0.62f + 0.38f * std::max(0.0f, (-0.5f * n.x - 0.2f * n.y + 0.85f * n.z) / len);
        pPainter.Triangle(ToCanvas(c[k]), ToCanvas(c[(k + 1) % 4]), ToCanvas(apex), Shade(pColor, light));
    }
}

void WorldRenderer::GroundQuad(Painter& pPainter, Vec3 c, float hx, float hy, Color pColor) {
    const Vec2 q[4] = {ToCanvas({c.x - hx, c.y - hy, c.z}), ToCanvas({c.x + hx, c.y - hy, c.z}),
                       ToCanvas({c.x + hx, c.y + hy, c.z}), ToCanvas({c.x - hx, c.y + hy, c.z})};
    pPainter.Quad(q, pColor);
}

// The height of c is ignored: a shadow lies on the ground even when its owner is above it.
void WorldRenderer::GroundShadow(Painter& pPainter, Vec3 c, float r, float pAlpha) {
    const Vec2 q[4] = {ToCanvas({c.x - r, c.y - r, 0}), ToCanvas({c.x + r, c.y - r, 0}),
                       ToCanvas({c.x + r, c.y + r, 0}), ToCanvas({c.x - r, c.y + r, 0})};
    pPainter.TexturedQuad(q, atlas_.SoftDisc(), WithAlpha(Color::Rgb(0x1B2A1B), pAlpha));
}

void WorldRenderer::HalfPlanePolygon(Painter& pPainter, float pMinDepth, Color pColor) {
    // A large square around the map cut along the line x + y = pMinDepth, keeping the far side.
    const Vec3 lo = prepared_->mapMin;
    const Vec3 hi = prepared_->mapMax;
    const float pad = 400;
    const Vec3 square[4] = {{lo.x - pad, lo.y - pad, 0},
                            {hi.x + pad, lo.y - pad, 0},
                            {hi.x + pad, hi.y + pad, 0},
                            {lo.x - pad, hi.y + pad, 0}};
    // Cutting a square with one line leaves at most five points, so eight places are enough.
    Vec3 kept[8];
    int n = 0;
    for (int i = 0; i < 4; ++i) {
        const Vec3 a = square[i];
        const Vec3 b = square[(i + 1) % 4];
        const float da = a.x + a.y - pMinDepth;
        const float db = b.x + b.y - pMinDepth;
        if (da >= 0) kept[n++] = a;
        if ((da >= 0) != (db >= 0)) {
            // The ends lie on different sides of the line, so da - db can't be zero. With da = 30
            // and db = -10 the cut is at 0.75 of the edge.
            const float t = da / (da - db);
            kept[n++] = {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, 0};
        }
    }
    // The kept shape is convex, so a fan from its first point fills it. With nothing kept the loop
    // doesn't run.
    for (int i = 1; i + 1 < n; ++i)
        pPainter.Triangle(ToCanvas(kept[0]), ToCanvas(kept[i]), ToCanvas(kept[i + 1]), pColor);
}

}  // namespace ferro::render
