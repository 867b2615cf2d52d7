/*
 * Draws triangles on the CPU into a straight-alpha RGBA buffer. Resize fixes the picture size and
 * the canvas mapping, so it has to come before Clear and Draw. Draw walks the commands in list
 * order, maps their clip and vertices to picture pixels and hands the triangles to Triangle, which
 * tests pixel centres, samples the atlas and blends. Later triangles therefore cover earlier ones.
 */
#include "render/SoftwareRasterizer.h"

#include <algorithm>
#include <cmath>

#include "render/Letterbox.h"

namespace ferro::render {

namespace {

// Channels run from 0 to 1, with colour not premultiplied by alpha.
struct Texel {
    float r, g, b, a;
};

Texel Sample(const Atlas& pAtlas, float u, float v) {
    if (pAtlas.width <= 0 || pAtlas.height <= 0 || pAtlas.pixels.empty()) return {1, 1, 1, 1};
    // Texel centres lie at half positions, hence the shift: in an atlas 4 wide, u 0.5 gives x 1.5,
    // an even mix of texels 1 and 2. Neighbours beyond the border are clamped to the edge texel.
    const float x = u * static_cast<float>(pAtlas.width) - 0.5f;
    const float y = v * static_cast<float>(pAtlas.height) - 0.5f;
    const int x0 = static_cast<int>(std::floor(x));
    const int y0 = static_cast<int>(std::floor(y));
    const float fx = x - static_cast<float>(x0);
    const float fy = y - static_cast<float>(y0);
    Texel out{0, 0, 0, 0};
    for (int k = 0; k < 4; ++k) {
        const int xx = std::min(pAtlas.width - 1, std::max(0, x0 + (k & 1)));
        const int yy = std::min(pAtlas.height - 1, std::max(0, y0 + (k >> 1)));
        const float w = ((k & 1) ? fx : 1 - fx) * ((k >> 1) ? fy : 1 - fy);
        const std::uint8_t* p = &pAtlas.pixels[static_cast<std::size_t>((yy * pAtlas.width + xx) * 4)];
        // Colours weighted by their alpha, so transparent texels do not darken the edges.
        const float a = static_cast<float>(p[3]) * w;
        out.r += static_cast<float>(p[0]) * a;
        out.g += static_cast<float>(p[1]) * a;
        out.b += static_cast<float>(p[2]) * a;
        out.a += a;
    }
    if (out.a > 0) {
        // Dividing by the summed alpha undoes the weighting: opaque white and transparent black in
        // equal parts give white at alpha 0.5, not grey. With no alpha at all the colour stays
        // zero, avoiding a division by zero.
        out.r /= out.a * 255.0f;
        out.g /= out.a * 255.0f;
        out.b /= out.a * 255.0f;
    }
    out.a /= 255.0f;
    return out;
}

// Triangles are turned so that the inside lies where every edge function is positive (y down):
// then a top edge runs in +x with the inside below it, and a left edge runs upwards.
bool IsTopLeft(float ex, float ey) {
    // Two triangles sharing an edge run along it in opposite directions, so this holds for exactly
    // one of them, and that one owns the pixel centres lying on the edge.
    return (ey == 0 && ex > 0) || ey < 0;
}

}  // namespace

// Also wipes the picture to zeros. Sizes below one are raised to one, so the buffer has at least
// one pixel.
void SoftwareRasterizer::Resize(int pWidth, int pHeight, float pCanvasWidth, float pCanvasHeight) {
    width_ = std::max(1, pWidth);
    height_ = std::max(1, pHeight);
    pixels_.assign(static_cast<std::size_t>(width_ * height_ * 4), 0);
    const Letterbox box =
        Letterbox::Fit(static_cast<float>(width_), static_cast<float>(height_), pCanvasWidth, pCanvasHeight);
    scale_ = box.scale;
    offsetX_ = box.offsetX;
    offsetY_ = box.offsetY;
}

void SoftwareRasterizer::Clear(ui::Color pColor) {
    for (std::size_t i = 0; i < pixels_.size(); i += 4) {
        pixels_[i] = pColor.r;
        pixels_[i + 1] = pColor.g;
        pixels_[i + 2] = pColor.b;
        pixels_[i + 3] = pColor.a;
    }
}

ui::Color SoftwareRasterizer::PixelAt(int pX, int pY) const {
    if (pX < 0 || pY < 0 || pX >= width_ || pY >= height_) return ui::Color::Clear();
    const std::uint8_t* p = &pixels_[static_cast<std::size_t>((pY * width_ + pX) * 4)];
    return {p[0], p[1], p[2], p[3]};
}

void SoftwareRasterizer::Draw(const DrawList& pList, const Atlas& pAtlas) {
    for (const DrawCommand& command : pList.commands) {
        const float cx0 = command.clip.x * scale_ + offsetX_;
        const float cy0 = command.clip.y * scale_ + offsetY_;
        // Rounding outwards keeps pixels the clip covers in part: a left edge at 10.4 starts at
        // pixel 10. Limiting the result to the picture keeps the later writes inside the buffer.
        const int clipX0 = std::max(0, static_cast<int>(std::floor(cx0)));
        const int clipY0 = std::max(0, static_cast<int>(std::floor(cy0)));
        const int clipX1 = std::min(width_, static_cast<int>(std::ceil(cx0 + command.clip.width * scale_)));
        const int clipY1 = std::min(height_, static_cast<int>(std::ceil(cy0 + command.clip.height * scale_)));
        if (clipX0 >= clipX1 || clipY0 >= clipY1) continue;
        const std::uint32_t end = std::min<std::uint32_t>(command.firstIndex + command.indexCount,
                                                          static_cast<std::uint32_t>(pList.indices.size()));
        // Indices go in threes; an incomplete group at the end is ignored.
        for (std::uint32_t i = command.firstIndex; i + 2 < end; i += 3) {
            const auto at = [&](std::uint32_t k) {
                DrawVertex v = pList.vertices[static_cast<std::size_t>(pList.indices[k])];
                v.x = v.x * scale_ + offsetX_;
                v.y = v.y * scale_ + offsetY_;
                return v;
            };
            Triangle(at(i), at(i + 1), at(i + 2), pAtlas, clipX0, clipY0, clipX1, clipY1);
        }
    }
}

void SoftwareRasterizer::Triangle(const DrawVertex& a, const DrawVertex& b0, const DrawVertex& c0,
                                  const Atlas& pAtlas, int pClipX0, int pClipY0, int pClipX1, int pClipY1) {
    // Orient every triangle the same way so one edge rule fits all.
    float area = (b0.x - a.x) * (c0.y - a.y) - (b0.y - a.y) * (c0.x - a.x);
    // A triangle without area covers nothing, and the weights below are divided by the area.
    if (area == 0 || !std::isfinite(area)) return;
    // Swapping two corners reverses the winding, so from here on the inside has positive edge
    // values. Colours and texture points move with their vertices.
    const DrawVertex& b = area > 0 ? b0 : c0;
    const DrawVertex& c = area > 0 ? c0 : b0;
    area = std::fabs(area);

    const int x0 = std::max(pClipX0, static_cast<int>(std::floor(std::min({a.x, b.x, c.x}))));
    const int y0 = std::max(pClipY0, static_cast<int>(std::floor(std::min({a.y, b.y, c.y}))));
    // The last column and row are inclusive, unlike the clip's right and bottom ends, hence the
    // minus one.
    const int x1 = std::min(pClipX1 - 1, static_cast<int>(std::ceil(std::max({a.x, b.x, c.x}))));
    const int y1 = std::min(pClipY1 - 1, static_cast<int>(std::ceil(std::max({a.y, b.y, c.y}))));
    if (x0 > x1 || y0 > y1) return;

    // Edge functions: w0 for the edge b->c (weight of a), w1 for c->a, w2 for a->b.
    const auto edge = [](const DrawVertex& p, const DrawVertex& q, float x, float y) {
        return (q.x - p.x) * (y - p.y) - (q.y - p.y) * (x - p.x);
    };
    const bool tl0 = IsTopLeft(c.x - b.x, c.y - b.y);
    const bool tl1 = IsTopLeft(a.x - c.x, a.y - c.y);
    const bool tl2 = IsTopLeft(b.x - a.x, b.y - a.y);
    // Solid shapes carry the same texture point at all three corners, so one sample made up front
    // serves the whole triangle.
    const bool textured = !(a.u == b.u && b.u == c.u && a.v == b.v && b.v == c.v);
    const Texel flat = textured ? Texel{1, 1, 1, 1} : Sample(pAtlas, a.u, a.v);
    // Equal corner colours are used as they are, which avoids rounding differences from
    // interpolation.
    const bool sameColor = a.color == b.color && b.color == c.color;

    for (int y = y0; y <= y1; ++y) {
        const float py = static_cast<float>(y) + 0.5f;
        for (int x = x0; x <= x1; ++x) {
            const float px = static_cast<float>(x) + 0.5f;
            const float w0 = edge(b, c, px, py);
            const float w1 = edge(c, a, px, py);
            const float w2 = edge(a, b, px, py);
            if (w0 < 0 || w1 < 0 || w2 < 0) continue;
            // A value of exactly zero means the centre lies on that edge; it is painted just when
            // the edge belongs to this triangle.
            if ((w0 == 0 && !tl0) || (w1 == 0 && !tl1) || (w2 == 0 && !tl2)) continue;
            // The three edge values add up to the area, so these weights add up to one, apart from
            // rounding.
            const float l0 = w0 / area, l1 = w1 / area, l2 = w2 / area;
            float r, g, bl, al;
            if (sameColor) {
                r = a.color.r;
                g = a.color.g;
                bl = a.color.b;
                al = a.color.a;
            } else {
                r = l0 * a.color.r + l1 * b.color.r + l2 * c.color.r;
                g = l0 * a.color.g + l1 * b.color.g + l2 * c.color.g;
                bl = l0 * a.color.b + l1 * b.color.b + l2 * c.color.b;
                al = l0 * a.color.a + l1 * b.color.a + l2 * c.color.a;
            }
            const Texel t =
                textured ? Sample(pAtlas, l0 * a.u + l1 * b.u + l2 * c.u, l0 * a.v + l1 * b.v + l2 * c.v)
                         : flat;
            const float sa = (al / 255.0f) * t.a;
            if (sa <= 0.0f) continue;
            std::uint8_t* d = &pixels_[static_cast<std::size_t>((y * width_ + x) * 4)];
            const float da = static_cast<float>(d[3]) / 255.0f;
            // Result alpha for straight colours. Half-transparent white over opaque black has sa
            // 0.5 and da 1, so oa is 1 and the channels become 127.5, stored as 128. Skipping sa
            // of zero above keeps oa positive for the division below.
            const float oa = sa + da * (1 - sa);
            const float src[3] = {r * t.r, g * t.g, bl * t.b};
            for (int k = 0; k < 3; ++k) {
                const float v = (src[k] * sa + static_cast<float>(d[k]) * da * (1 - sa)) / oa;
                d[k] = static_cast<std::uint8_t>(std::lround(std::min(255.0f, std::max(0.0f, v))));
            }
            d[3] = static_cast<std::uint8_t>(std::lround(oa * 255.0f));
        }
    }
}

}  // namespace ferro::render
