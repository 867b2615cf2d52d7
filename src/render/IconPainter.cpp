/*
 * Paints the interface icons into a square RGBA tile without any image files. Shapes are described
 * by signed distances, negative inside and positive outside; Fill and Erase turn the distance at
 * each pixel centre into coverage, which gives smooth edges. Paint clears the tile, finds the icon
 * in a table and runs its sketch, which layers shapes in call order, so later ones cover or cut
 * earlier ones. An icon's letter is not painted with its shapes: LetterFor only describes it, and
 * Mask can blend a glyph's coverage into the tile.
 */
#include "render/IconPainter.h"

#include <algorithm>
#include <cmath>

namespace ferro::render {

using platform::Vec2;
using ui::Color;
using ui::ICON;

namespace {

constexpr float kPi = 3.14159265358979f;

float Len(Vec2 v) {
    return std::sqrt(v.x * v.x + v.y * v.y);
}
Vec2 Sub(Vec2 a, Vec2 b) {
    return {a.x - b.x, a.y - b.y};
}
float Clamp01(float v) {
    return std::min(1.0f, std::max(0.0f, v));
}

Color Rgb(std::uint32_t pRgb) {
    return Color::Rgb(pRgb);
}
const Color kWhite = Color::Rgb(0xFFFFFF);

}  // namespace

IconPainter::IconPainter(int pSize) : size_(pSize), pixels_(static_cast<std::size_t>(pSize * pSize * 4), 0) {}

void IconPainter::Clear() {
    std::fill(pixels_.begin(), pixels_.end(), std::uint8_t{0});
}

float IconPainter::CircleDistance(Vec2 p, Vec2 c, float r) {
    return Len(Sub(p, c)) - r;
}

// Projects p onto the segment and clamps the position to its ends, then measures to that nearest
// point; the clamp is what makes the ends round. When a and b coincide the division is skipped and
// the shape is a circle around a.
float IconPainter::CapsuleDistance(Vec2 p, Vec2 a, Vec2 b, float r) {
    const Vec2 pa = Sub(p, a);
    const Vec2 ba = Sub(b, a);
    const float lengthSquared = ba.x * ba.x + ba.y * ba.y;
    const float h = lengthSquared > 0 ? Clamp01((pa.x * ba.x + pa.y * ba.y) / lengthSquared) : 0.0f;
    return Len({pa.x - ba.x * h, pa.y - ba.y * h}) - r;
}

// The half size includes the rounding: the box is shrunk by r, then the distance is reduced by r
// again. With r 0 and half sizes of 10, a point 13 across and 14 down from the centre has qx 3 and
// qy 4, so it is 5 away. Inside, the larger of the two negative values is the distance to the
// nearest side.
float IconPainter::BoxDistance(Vec2 p, Vec2 c, Vec2 half, float r) {
    const float qx = std::fabs(p.x - c.x) - (half.x - r);
    const float qy = std::fabs(p.y - c.y) - (half.y - r);
    const float outside = Len({std::max(qx, 0.0f), std::max(qy, 0.0f)});
    return outside + std::min(std::max(qx, qy), 0.0f) - r;
}

// The size comes from the nearest edge and the sign from the crossing test, so concave outlines
// such as stars and arrows work and the winding direction does not matter. Fewer than three points
// give a huge distance, which means no coverage.
float IconPainter::PolygonDistance(Vec2 p, const Vec2* pPoints, int pCount) {
    if (pCount < 3) return 1e9f;
    float best = 1e9f;
    bool inside = false;
    // j trails i by one and starts at the last point, so the closing edge is tested too.
    for (int i = 0, j = pCount - 1; i < pCount; j = i++) {
        const Vec2 a = pPoints[j];
        const Vec2 b = pPoints[i];
        // A capsule of radius 0 is the plain distance to the edge.
        best = std::min(best, CapsuleDistance(p, a, b, 0));
        // Even-odd crossing test along +x.
        if ((b.y > p.y) != (a.y > p.y) && p.x < (a.x - b.x) * (p.y - b.y) / (a.y - b.y) + b.x)
            inside = !inside;
    }
    return inside ? -best : best;
}

// Source-over blending on straight, not premultiplied, colour. White at half coverage over opaque
// black gives alpha 0.5 + 1 * 0.5 = 1 and channels of 127.5, stored as 128. Pixels outside the
// tile are dropped, so callers such as Mask need no clipping of their own.
void IconPainter::Blend(int pX, int pY, Color pColor, float pCoverage) {
    if (pX < 0 || pY < 0 || pX >= size_ || pY >= size_ || pCoverage <= 0) return;
    std::uint8_t* px = &pixels_[static_cast<std::size_t>((pY * size_ + pX) * 4)];
    const float sa = Clamp01(pCoverage * static_cast<float>(pColor.a) / 255.0f);
    const float da = static_cast<float>(px[3]) / 255.0f;
    const float oa = sa + da * (1 - sa);
    // The colour is divided by this alpha below.
    if (oa <= 0) return;
    const float src[3] = {static_cast<float>(pColor.r), static_cast<float>(pColor.g),
                          static_cast<float>(pColor.b)};
    for (int k = 0; k < 3; ++k) {
        // Each colour counts by its own alpha, so whatever colour a fully transparent pixel holds
        // does not leak into the result.
        const float v = (src[k] * sa + static_cast<float>(px[k]) * da * (1 - sa)) / oa;
        px[k] = static_cast<std::uint8_t>(std::lround(std::min(255.0f, v)));
    }
    px[3] = static_cast<std::uint8_t>(std::lround(oa * 255.0f));
}

template <typename Distance>
void IconPainter::Fill(const Distance& pDistance, Color pColor, float pMinX, float pMinY, float pMaxX,
                       float pMaxY) {
    // The bounds grow by a pixel because the soft edge reaches half a pixel past the shape, and
    // are clamped to the tile. A shape wholly outside leaves an empty range.
    const int x0 = std::max(0, static_cast<int>(std::floor(pMinX)) - 1);
    const int y0 = std::max(0, static_cast<int>(std::floor(pMinY)) - 1);
    const int x1 = std::min(size_ - 1, static_cast<int>(std::ceil(pMaxX)) + 1);
    const int y1 = std::min(size_ - 1, static_cast<int>(std::ceil(pMaxY)) + 1);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const float d = pDistance(Vec2{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f});
            // Coverage falls from 1 to 0 across one pixel: a centre on the outline gets 0.5, one
            // half a pixel inside gets 1, one half a pixel outside gets 0.
            Blend(x, y, pColor, Clamp01(0.5f - d));
        }
}

template <typename Distance>
void IconPainter::Erase(const Distance& pDistance, float pMinX, float pMinY, float pMaxX, float pMaxY) {
    const int x0 = std::max(0, static_cast<int>(std::floor(pMinX)) - 1);
    const int y0 = std::max(0, static_cast<int>(std::floor(pMinY)) - 1);
    const int x1 = std::min(size_ - 1, static_cast<int>(std::ceil(pMaxX)) + 1);
    const int y1 = std::min(size_ - 1, static_cast<int>(std::ceil(pMaxY)) + 1);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const float d = pDistance(Vec2{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f});
            // Only alpha is scaled and the colour bytes stay. Once alpha is 0, Blend ignores them,
            // so a cut can be painted over again.
            std::uint8_t& alpha = pixels_[static_cast<std::size_t>((y * size_ + x) * 4 + 3)];
            alpha =
                static_cast<std::uint8_t>(std::lround(static_cast<float>(alpha) * (1 - Clamp01(0.5f - d))));
        }
}

void IconPainter::Circle(Vec2 c, float r, Color color) {
    Fill([&](Vec2 p) { return CircleDistance(p, c, r); }, color, c.x - r, c.y - r, c.x + r, c.y + r);
}

// The band is centred on r and t is its full width: r 16 and t 4 cover radii 14 to 18. The bounds
// use r + t, a little more than the outer edge needs.
void IconPainter::Ring(Vec2 c, float r, float t, Color color) {
    const float outer = r + t;
    Fill([&](Vec2 p) { return std::fabs(Len(Sub(p, c)) - r) - t * 0.5f; }, color, c.x - outer, c.y - outer,
         c.x + outer, c.y + outer);
}

void IconPainter::Capsule(Vec2 a, Vec2 b, float r, Color color) {
    Fill([&](Vec2 p) { return CapsuleDistance(p, a, b, r); }, color, std::min(a.x, b.x) - r,
         std::min(a.y, b.y) - r, std::max(a.x, b.x) + r, std::max(a.y, b.y) + r);
}

void IconPainter::Box(Vec2 c, Vec2 half, float r, Color color) {
    Fill([&](Vec2 p) { return BoxDistance(p, c, half, r); }, color, c.x - half.x, c.y - half.y, c.x + half.x,
         c.y + half.y);
}

void IconPainter::Polygon(const Vec2* pts, int n, Color color) {
    // Must come before the bounds, which read the first point.
    if (n < 3) return;
    float minX = pts[0].x, minY = pts[0].y, maxX = pts[0].x, maxY = pts[0].y;
    for (int i = 1; i < n; ++i) {
        minX = std::min(minX, pts[i].x);
        minY = std::min(minY, pts[i].y);
        maxX = std::max(maxX, pts[i].x);
        maxY = std::max(maxY, pts[i].y);
    }
    Fill([&](Vec2 p) { return PolygonDistance(p, pts, n); }, color, minX, minY, maxX, maxY);
}

void IconPainter::EraseCircle(Vec2 c, float r) {
    Erase([&](Vec2 p) { return CircleDistance(p, c, r); }, c.x - r, c.y - r, c.x + r, c.y + r);
}

void IconPainter::EraseBox(Vec2 c, Vec2 half, float r) {
    Erase([&](Vec2 p) { return BoxDistance(p, c, half, r); }, c.x - half.x, c.y - half.y, c.x + half.x,
          c.y + half.y);
}

// The mask holds one coverage byte per pixel and pStride is the step between its rows, which may
// exceed pWidth. The position is rounded to a whole pixel, so the glyph keeps its own smoothing
// instead of being resampled.
void IconPainter::Mask(const std::uint8_t* pMask, int pWidth, int pHeight, int pStride, Vec2 pAt,
                       Color pColor) {
    const int ox = static_cast<int>(std::lround(pAt.x));
    const int oy = static_cast<int>(std::lround(pAt.y));
    for (int y = 0; y < pHeight; ++y)
        for (int x = 0; x < pWidth; ++x)
            Blend(ox + x, oy + y, pColor, static_cast<float>(pMask[y * pStride + x]) / 255.0f);
}

// Positions and sizes are on the same 96-unit grid as the sketches: in a 48-pixel tile the dollar
// sign's 40 becomes 20. A code of 0 marks an icon without a letter.
IconPainter::Letter IconPainter::LetterFor(ICON pIcon, int pSize) {
    const float s = static_cast<float>(pSize) / 96.0f;
    switch (pIcon) {
        case ICON::CASH:
            return {U'$', {48 * s, 48 * s}, 40 * s, Rgb(0x1E6B30)};
        case ICON::INFO:
            return {U'i', {48 * s, 48 * s}, 58 * s, kWhite};
        case ICON::SKILL:
            return {U'S', {48 * s, 50 * s}, 50 * s, kWhite};
        case ICON::ADVERT:
            return {0, {}, 0, kWhite};
        default:
            return {0, {}, 0, kWhite};
    }
}

namespace {

// One icon's design on a 96-unit grid, scaled to the tile. Coloured icons keep their colours
// whatever the node's tint; the plain interface symbols are white so a node's icon colour tints
// them.
class IconSketch {
  public:
    explicit IconSketch(IconPainter& pTile) : tile_(pTile), s_(static_cast<float>(pTile.size()) / 96.0f) {}

    // A grid point, or a half size, in tile pixels.
    Vec2 P(float x, float y) const { return Vec2{x * s_, y * s_}; }
    Vec2 H(float x, float y) const { return Vec2{x * s_, y * s_}; }
    Vec2 Mid() const { return P(48, 48); }

    void Cash() {
        // The dark box reaches from y 24 to 76 and the light one from 24 to 72, so the rim shows 4
        // units at the bottom, 2 at the sides and none at the top.
        tile_.Box(P(48, 50), H(42, 26), 8 * s_, Rgb(0x1E8A3A));
        tile_.Box(P(48, 48), H(40, 24), 7 * s_, Rgb(0x45C95E));
        tile_.Ring(P(48, 48), 16 * s_, 4 * s_, Rgb(0x2E9E48));
        // Radius 14 fills the hole exactly, as the ring's inner edge is at 16 - 4 / 2.
        tile_.Circle(P(48, 48), 14 * s_, Rgb(0x8FE39C));
        tile_.Circle(P(18, 48), 4 * s_, Rgb(0x2E9E48));
        tile_.Circle(P(78, 48), 4 * s_, Rgb(0x2E9E48));
    }
    void Diamond() {
        const Vec2 outline[5] = {P(28, 16), P(68, 16), P(90, 38), P(48, 86), P(6, 38)};
        // Painted from back to front: the outline stays visible as a rim around the smaller body,
        // and the lighter facets go over that.
        tile_.Polygon(outline, 5, Rgb(0x1C8FB8));
        const Vec2 body[5] = {P(30, 20), P(66, 20), P(84, 38), P(48, 80), P(12, 38)};
        tile_.Polygon(body, 5, Rgb(0x39C6EE));
        const Vec2 crown[4] = {P(30, 20), P(66, 20), P(76, 38), P(20, 38)};
        tile_.Polygon(crown, 4, Rgb(0x9BEBFF));
        const Vec2 facet[3] = {P(48, 80), P(84, 38), P(60, 38)};
        tile_.Polygon(facet, 3, Rgb(0x2AA9D6));
        const Vec2 shine[3] = {P(34, 24), P(46, 24), P(30, 34)};
        tile_.Polygon(shine, 3, Rgb(0xFFFFFF));
    }
    void Star() { FivePointStar(P(48, 51), 46 * s_, Rgb(0xE08E0B), Rgb(0xFFD23F)); }
    void Medal() {
        const Vec2 ribbonL[4] = {P(26, 4), P(44, 4), P(54, 40), P(36, 40)};
        const Vec2 ribbonR[4] = {P(52, 4), P(70, 4), P(60, 40), P(42, 40)};
        tile_.Polygon(ribbonL, 4, Rgb(0xD64545));
        tile_.Polygon(ribbonR, 4, Rgb(0x3E7BD6));
        // The ribbons end at y 40, inside this disc of radius 30, so it hides their cut ends.
        tile_.Circle(P(48, 60), 30 * s_, Rgb(0xC98A12));
        tile_.Circle(P(48, 60), 25 * s_, Rgb(0xF5C030));
        FivePointStar(P(48, 61), 20 * s_, Rgb(0xB07208), Rgb(0xFFE27A));
    }
    void Lock() {
        tile_.Ring(P(48, 40), 19 * s_, 9 * s_, Rgb(0xB9C0C8));
        // The body starts at y 40, the centre of the shackle ring, and so hides the ring's lower
        // half.
        tile_.Box(P(48, 64), H(29, 24), 7 * s_, Rgb(0xC98A12));
        tile_.Box(P(48, 62), H(27, 22), 6 * s_, Rgb(0xF5B731));
        tile_.Circle(P(48, 58), 7 * s_, Rgb(0x5A3B07));
        tile_.Capsule(P(48, 60), P(48, 72), 3.5f * s_, Rgb(0x5A3B07));
    }
    void Arrow() {
        const Vec2 arrow[7] = {P(10, 38), P(52, 38), P(52, 16), P(88, 48), P(52, 80), P(52, 58), P(10, 58)};
        tile_.Polygon(arrow, 7, kWhite);
    }
    void Close() {
        tile_.Capsule(P(24, 24), P(72, 72), 8 * s_, kWhite);
        tile_.Capsule(P(72, 24), P(24, 72), 8 * s_, kWhite);
    }
    void Check() {
        // Both strokes meet at (38, 72), where their round ends form a smooth corner.
        tile_.Capsule(P(16, 50), P(38, 72), 9 * s_, kWhite);
        tile_.Capsule(P(38, 72), P(80, 24), 9 * s_, kWhite);
    }
    // The "i" itself is the icon's letter.
    void Info() { tile_.Ring(Mid(), 38 * s_, 7 * s_, kWhite); }
    void Plus() {
        tile_.Capsule(P(48, 14), P(48, 82), 9 * s_, kWhite);
        tile_.Capsule(P(14, 48), P(82, 48), 9 * s_, kWhite);
    }
    void Clock() {
        tile_.Ring(Mid(), 36 * s_, 8 * s_, kWhite);
        tile_.Capsule(Mid(), P(48, 24), 4.5f * s_, kWhite);
        tile_.Capsule(Mid(), P(66, 56), 4.5f * s_, kWhite);
    }
    void Settings() {
        const Vec2 mid = Mid();
        for (int i = 0; i < 8; ++i) {
            const float a = static_cast<float>(i) * kPi / 4;
            // Each tooth starts at the centre and ends 38 + 8 = 46 units out, which just fits the
            // 48 from the middle to the tile's edge.
            tile_.Capsule(mid, {mid.x + std::cos(a) * 38 * s_, mid.y + std::sin(a) * 38 * s_}, 8 * s_,
                          kWhite);
        }
        tile_.Circle(mid, 30 * s_, kWhite);
        // Cut last, because the teeth and the disc all cover the centre.
        tile_.EraseCircle(mid, 13 * s_);
    }
    void Shop() {
        tile_.Ring(P(48, 34), 16 * s_, 7 * s_, kWhite);
        // Cuts the ring from y 36 down, leaving a handle. It has to precede the box, which fills y
        // 36 to 88 and would otherwise lose a band.
        tile_.EraseBox(P(48, 48), H(30, 12), 0);
        tile_.Box(P(48, 62), H(34, 26), 6 * s_, kWhite);
    }
    void Booster() {
        const Vec2 bolt[6] = {P(56, 6), P(20, 54), P(44, 54), P(36, 90), P(76, 38), P(52, 38)};
        tile_.Polygon(bolt, 6, Rgb(0xFFD23F));
    }
    void Skill() {
        // The circles differ by 6 units, which leaves a darker rim; the S comes from LetterFor.
        tile_.Circle(Mid(), 42 * s_, Rgb(0x8E5BD6));
        tile_.Circle(Mid(), 36 * s_, Rgb(0xA97BEF));
    }
    void Lab() {
        const Vec2 flask[6] = {P(38, 10), P(58, 10), P(58, 38), P(84, 84), P(12, 84), P(38, 38)};
        tile_.Polygon(flask, 6, kWhite);
        // Kept a couple of units inside the sloping sides, so white glass shows around the liquid.
        const Vec2 liquid[4] = {P(26, 62), P(70, 62), P(78, 78), P(18, 78)};
        tile_.Polygon(liquid, 4, Rgb(0x4FC3F7));
    }
    void Prestige() {
        const Vec2 crown[7] = {P(10, 28), P(30, 50), P(48, 16), P(66, 50), P(86, 28), P(78, 78), P(18, 78)};
        tile_.Polygon(crown, 7, Rgb(0xC98A12));
        const Vec2 inner[7] = {P(16, 38), P(31, 56), P(48, 26), P(65, 56), P(80, 38), P(74, 72), P(22, 72)};
        tile_.Polygon(inner, 7, Rgb(0xFFD23F));
        tile_.Circle(P(48, 60), 6 * s_, Rgb(0xD64545));
    }
    void World() {
        tile_.Circle(Mid(), 40 * s_, Rgb(0x3E8ED6));
        tile_.Circle(P(38, 38), 14 * s_, Rgb(0x4CC25A));
        tile_.Circle(P(62, 64), 12 * s_, Rgb(0x4CC25A));
        // Spans radii 35.5 to 40.5 and so covers the sea's edge at 40.
        tile_.Ring(Mid(), 38 * s_, 5 * s_, Rgb(0x1F5FA0));
    }
    void Factory() {
        const Vec2 hall[8] = {P(8, 86),  P(8, 44),  P(30, 58), P(30, 44),
                              P(52, 58), P(52, 44), P(74, 58), P(88, 86)};
        tile_.Polygon(hall, 8, kWhite);
        tile_.Box(P(80, 36), H(6, 30), 1, kWhite);
    }
    void Truck() {
        tile_.Box(P(36, 46), H(28, 20), 4 * s_, kWhite);
        tile_.Box(P(76, 54), H(14, 12), 4 * s_, kWhite);
        tile_.Circle(P(26, 72), 10 * s_, kWhite);
        tile_.Circle(P(72, 72), 10 * s_, kWhite);
        // The hubs are holes down to transparency, so they must follow the wheels. They start at y
        // 68, below the bodies' lower edge at 66, and cut nothing else.
        tile_.EraseCircle(P(26, 72), 4 * s_);
        tile_.EraseCircle(P(72, 72), 4 * s_);
    }
    void Ship() {
        const Vec2 hull[4] = {P(4, 56), P(92, 56), P(78, 82), P(16, 82)};
        tile_.Polygon(hull, 4, kWhite);
        // This box and the next two end at y 54, two units above the hull, so a clear gap
        // separates them from it.
        tile_.Box(P(30, 44), H(14, 10), 2, kWhite);
        tile_.Box(P(60, 44), H(12, 10), 2, kWhite);
        tile_.Box(P(76, 34), H(6, 20), 2, kWhite);
    }
    void Advert() {
        tile_.Box(Mid(), H(42, 32), 10 * s_, kWhite);
        const Vec2 play[3] = {P(38, 30), P(66, 48), P(38, 66)};
        tile_.Polygon(play, 3, Rgb(0xD64545));
    }
    void Music() {
        tile_.Circle(P(30, 72), 14 * s_, kWhite);
        tile_.Circle(P(70, 62), 14 * s_, kWhite);
        tile_.Capsule(P(42, 72), P(42, 18), 4.5f * s_, kWhite);
        tile_.Capsule(P(82, 62), P(82, 10), 4.5f * s_, kWhite);
        // The beam joins the tops of both stems, so its end points repeat theirs.
        tile_.Capsule(P(42, 18), P(82, 10), 7 * s_, kWhite);
    }
    void Sound() {
        const Vec2 speaker[6] = {P(10, 36), P(30, 36), P(54, 14), P(54, 82), P(30, 60), P(10, 60)};
        tile_.Polygon(speaker, 6, kWhite);
        tile_.Ring(P(54, 48), 18 * s_, 6 * s_, kWhite);
        tile_.Ring(P(54, 48), 34 * s_, 6 * s_, kWhite);
        // Only the right halves of the rings are sound waves; the speaker goes back over the cut.
        tile_.EraseBox(P(30, 48), H(26, 46), 0);
        tile_.Polygon(speaker, 6, kWhite);
    }
    void Notification() {
        tile_.Circle(P(48, 44), 28 * s_, kWhite);
        tile_.Box(P(48, 60), H(36, 14), 6 * s_, kWhite);
        tile_.EraseBox(P(48, 80), H(40, 6), 0);
        // Comes after the cut, which clears y 74 to 86 and would take most of this circle away.
        tile_.Circle(P(48, 82), 9 * s_, kWhite);
        tile_.Circle(P(48, 12), 6 * s_, kWhite);
    }
    void Stock() {
        tile_.Box(P(28, 66), H(18, 18), 3 * s_, Rgb(0xE08A2E));
        tile_.Box(P(68, 66), H(18, 18), 3 * s_, Rgb(0x3E8ED6));
        tile_.Box(P(48, 30), H(18, 18), 3 * s_, Rgb(0x45C95E));
    }
    void Order() {
        tile_.Box(Mid(), H(32, 42), 6 * s_, kWhite);
        // Hollows the sheet into a frame 8 units wide at the sides and bottom and 16 at the top.
        // The text lines lie inside the hollow and must be drawn afterwards.
        tile_.EraseBox(P(48, 52), H(24, 30), 2 * s_);
        tile_.Box(P(48, 8), H(14, 7), 3 * s_, kWhite);
        tile_.Capsule(P(30, 36), P(66, 36), 3.5f * s_, kWhite);
        tile_.Capsule(P(30, 52), P(66, 52), 3.5f * s_, kWhite);
        tile_.Capsule(P(30, 68), P(56, 68), 3.5f * s_, kWhite);
    }
    void Worker() {
        tile_.Circle(P(48, 30), 18 * s_, kWhite);
        // Reaches y 104, past the tile's edge at 96; Fill clamps the rows, so the shoulders are
        // cut off flat at the bottom.
        tile_.Box(P(48, 80), H(34, 24), 16 * s_, kWhite);
    }

  private:
    // A rimmed five-pointed star of tip radius pTip around pCenter.
    void FivePointStar(Vec2 pCenter, float pTip, Color pRim, Color pFace) {
        Vec2 outer[10];
        Vec2 inner[10];
        const float r0 = pTip * 0.45f;
        for (int i = 0; i < 10; ++i) {
            // Starts straight up, as y points down, and steps 36 degrees; even points are tips and
            // odd ones the notches between them.
            const float a = -kPi / 2 + static_cast<float>(i) * kPi / 5;
            const float r = (i % 2 == 0) ? pTip : r0;
            outer[i] = {pCenter.x + std::cos(a) * r, pCenter.y + std::sin(a) * r};
            // The face is pulled in by 7 units at the tips and 3.5 at the notches, which leaves
            // the rim. For a tip radius of 20 on a 96-pixel tile the radii are 20 and 9 outside,
            // 13 and 5.5 inside.
            const float ri = (i % 2 == 0) ? pTip - 7 * s_ : r0 - 3.5f * s_;
            inner[i] = {pCenter.x + std::cos(a) * ri, pCenter.y + std::sin(a) * ri};
        }
        tile_.Polygon(outer, 10, pRim);
        tile_.Polygon(inner, 10, pFace);
    }

    // Borrowed: the painter must outlive the sketch, which holds in Paint, where the sketch is a
    // local.
    IconPainter& tile_;
    const float s_;  // tile pixels per grid unit
};

struct IconRecipe {
    ICON icon;
    void (IconSketch::*paint)();
};

// Paint looks icons up here, so a new sketch stays unused until it has a row. Row order does not
// matter while each icon appears once.
constexpr IconRecipe kRecipes[] = {
    {ICON::CASH, &IconSketch::Cash},
    {ICON::DIAMOND, &IconSketch::Diamond},
    {ICON::STAR, &IconSketch::Star},
    {ICON::MEDAL, &IconSketch::Medal},
    {ICON::LOCK, &IconSketch::Lock},
    {ICON::ARROW, &IconSketch::Arrow},
    {ICON::CLOSE, &IconSketch::Close},
    {ICON::CHECK, &IconSketch::Check},
    {ICON::INFO, &IconSketch::Info},
    {ICON::PLUS, &IconSketch::Plus},
    {ICON::CLOCK, &IconSketch::Clock},
    {ICON::SETTINGS, &IconSketch::Settings},
    {ICON::SHOP, &IconSketch::Shop},
    {ICON::BOOSTER, &IconSketch::Booster},
    {ICON::SKILL, &IconSketch::Skill},
    {ICON::LAB, &IconSketch::Lab},
    {ICON::PRESTIGE, &IconSketch::Prestige},
    {ICON::WORLD, &IconSketch::World},
    {ICON::FACTORY, &IconSketch::Factory},
    {ICON::TRUCK, &IconSketch::Truck},
    {ICON::SHIP, &IconSketch::Ship},
    {ICON::ADVERT, &IconSketch::Advert},
    {ICON::MUSIC, &IconSketch::Music},
    {ICON::SOUND, &IconSketch::Sound},
    {ICON::NOTIFICATION, &IconSketch::Notification},
    {ICON::STOCK, &IconSketch::Stock},
    {ICON::ORDER, &IconSketch::Order},
    {ICON::WORKER, &IconSketch::Worker},
};

}  // namespace

void IconPainter::Paint(ICON pIcon) {
    // Shapes blend over what the tile already holds, so the previous icon has to go first. An icon
    // without a row therefore leaves a fully transparent tile.
    Clear();
    for (const IconRecipe& recipe : kRecipes) {
        if (recipe.icon != pIcon) continue;
        IconSketch sketch(*this);
        (sketch.*recipe.paint)();
        return;
    }
}

}  // namespace ferro::render
