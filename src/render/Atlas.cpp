/*
 * Builds one RGBA texture holding simple shapes, icons and the glyphs of two fonts, and answers
 * lookups for their texture coordinates. Build loads both fonts, resets the packing state, then
 * draws the shapes, the icons and the glyphs in that order. Each image gets its place from Pack,
 * is copied in by Blit and is remembered as the rectangle from UvOf. A failed Pack only raises
 * full_, which Build checks once at the end. HasGlyph, GetGlyph and Icon then read the finished
 * tables, with fallbacks for what is absent.
 */
#include "render/Atlas.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "render/IconPainter.h"

#if __has_include(<stb/stb_truetype.h>)
// The rasteriser is compiled into this source file, and STBTT_STATIC keeps its functions local to
// it, so another file can include its own copy without clashing at link time.
#define FERRO_HAVE_TRUETYPE 1
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wpedantic"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_truetype.h>
#pragma GCC diagnostic pop
#else
// Without the rasteriser LoadFont fails even for a readable file, so Build returns false and the
// glyph code is left out.
#define FERRO_HAVE_TRUETYPE 0
#endif

namespace ferro::render {

namespace {

// Texels kept free between packed images and along the atlas edges.
constexpr int kPadding = 2;
// Relies on WORKER having the highest value in ui::ICON; an icon numbered above it would not be
// painted, and Icon would return the solid block for it.
constexpr int kIconCount = static_cast<int>(ui::ICON::WORKER) + 1;

// Reads the whole file in chunks, replacing what pOut held. An empty file counts as a failure,
// just like one that cannot be opened.
bool ReadFile(const std::string& pPath, std::vector<unsigned char>& pOut) {
    std::FILE* file = std::fopen(pPath.c_str(), "rb");
    if (file == nullptr) return false;
    pOut.clear();
    unsigned char buffer[16384];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        pOut.insert(pOut.end(), buffer, buffer + got);
    std::fclose(file);
    return !pOut.empty();
}

}  // namespace

// The characters both fonts are asked for: printable ASCII, Latin-1 from 160 up, and the extras.
// The control ranges 0 to 31 and 127 to 159 are left out.
std::vector<char32_t> Atlas::Charset() {
    std::vector<char32_t> set;
    for (char32_t c = 32; c < 127; ++c) set.push_back(c);
    for (char32_t c = 160; c < 256; ++c) set.push_back(c);
    // Punctuation and symbols the game's texts use beyond Latin-1.
    const char32_t extras[] = {0x2013, 0x2014, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2026, 0x20AC,
                               0x2190, 0x2191, 0x2192, 0x2193, 0x2713, 0x2715, 0x221E, 0x2605};
    set.insert(set.end(), std::begin(extras), std::end(extras));
    return set;
}

// Fills the atlas in shelves from left to right and opens a new shelf below the tallest image of
// the current one. After an 8x8 image at (2, 2) the next starts at x = 2 + 8 + 2 = 12 on the same
// shelf. On failure pX and pY keep their values, and full_ stays set until the next Build.
bool Atlas::Pack(int pWidth, int pHeight, int& pX, int& pY) {
    if (shelfX_ + pWidth + kPadding > width) {
        shelfY_ += shelfHeight_ + kPadding;
        shelfX_ = kPadding;
        shelfHeight_ = 0;
    }
    // The width test catches an image too wide even for an empty shelf, which moving to a new
    // shelf cannot cure.
    if (shelfY_ + pHeight + kPadding > height || pWidth + 2 * kPadding > width) {
        full_ = true;
        return false;
    }
    pX = shelfX_;
    pY = shelfY_;
    shelfX_ += pWidth + kPadding;
    shelfHeight_ = std::max(shelfHeight_, pHeight);
    return true;
}

// Copies tightly packed RGBA rows into the atlas without clipping, so the position and size must
// be ones that Pack accepted.
void Atlas::Blit(const std::uint8_t* pRgba, int pWidth, int pHeight, int pX, int pY) {
    for (int y = 0; y < pHeight; ++y)
        std::copy(pRgba + static_cast<std::size_t>(y * pWidth * 4),
                  pRgba + static_cast<std::size_t>((y + 1) * pWidth * 4),
                  pixels.begin() + static_cast<std::ptrdiff_t>(((pY + y) * width + pX) * 4));
}

// Divides by the atlas size, so width and height must be set before any image is placed.
UvRect Atlas::UvOf(int pX, int pY, int pWidth, int pHeight) const {
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    return {static_cast<float>(pX) / w, static_cast<float>(pY) / h, static_cast<float>(pX + pWidth) / w,
            static_cast<float>(pY + pHeight) / h};
}

bool Atlas::LoadFont(const std::string& pPath, Font& pFont, std::string& pError) {
    if (!ReadFile(pPath, pFont.data)) {
        pError = "font not found: " + pPath + " (install fonts-dejavu-core or set the font folder)";
        return false;
    }
#if FERRO_HAVE_TRUETYPE
    // This font info only tests that the file is usable and is then dropped. The later steps set
    // up their own from pFont.data, which must therefore stay loaded, since the info points into
    // those bytes.
    stbtt_fontinfo info;
    if (!stbtt_InitFont(&info, pFont.data.data(), stbtt_GetFontOffsetForIndex(pFont.data.data(), 0))) {
        pError = "not a usable TrueType font: " + pPath;
        return false;
    }
    return true;
#else
    pError = "this build has no font rasteriser (stb_truetype)";
    return false;
#endif
}

void Atlas::AddGlyphs(Font& pFont, bool pBold) {
    (void)pBold;
    // Code points below 256 are indexed directly, with a flag telling a present glyph from an
    // empty slot; the others go into the extra list.
    pFont.direct.assign(256, Glyph{});
    pFont.directPresent.assign(256, false);
    pFont.extra.clear();
#if FERRO_HAVE_TRUETYPE
    stbtt_fontinfo info;
    stbtt_InitFont(&info, pFont.data.data(), stbtt_GetFontOffsetForIndex(pFont.data.data(), 0));
    const float scale = stbtt_ScaleForPixelHeight(&info, static_cast<float>(glyphPixels));
    std::vector<std::uint8_t> mask;
    std::vector<std::uint8_t> rgba;
    for (char32_t c : Charset()) {
        const int index = stbtt_FindGlyphIndex(&info, static_cast<int>(c));
        // Index 0 is the font's placeholder for a missing character. Skipping it leaves the
        // character absent, so GetGlyph falls back to the question mark, while a space is kept in
        // any case for its advance.
        if (index == 0 && c != U' ') continue;
        int advance = 0, bearing = 0;
        stbtt_GetGlyphHMetrics(&info, index, &advance, &bearing);
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        stbtt_GetGlyphBitmapBox(&info, index, scale, scale, &x0, &y0, &x1, &y1);
        Glyph glyph;
        glyph.advance = static_cast<float>(advance) * scale;
        const int w = x1 - x0;
        const int h = y1 - y0;
        // A blank such as the space has an empty box: it takes no room in the atlas but is still
        // stored with its advance.
        if (w > 0 && h > 0) {
            // One empty texel around each glyph keeps filtering from bleeding in its neighbours.
            const int pw = w + 2;
            const int ph = h + 2;
            int px = 0, py = 0;
            if (!Pack(pw, ph, px, py)) continue;
            mask.assign(static_cast<std::size_t>(pw * ph), 0);
            // The offset pw + 1 skips the first row and the first column of the border. A 10x12
            // glyph gets a 12x14 cell and starts at byte 13, with pw as the row stride.
            stbtt_MakeGlyphBitmap(&info, mask.data() + pw + 1, w, h, pw, scale, scale, index);
            // The colour is white throughout and only alpha carries the coverage, so filtering at
            // an edge does not blend in a dark colour.
            rgba.assign(static_cast<std::size_t>(pw * ph * 4), 255);
            for (int i = 0; i < pw * ph; ++i)
                rgba[static_cast<std::size_t>(i * 4 + 3)] = mask[static_cast<std::size_t>(i)];
            Blit(rgba.data(), pw, ph, px, py);
            glyph.uv = UvOf(px, py, pw, ph);
            // The quad grows by the same one-texel border as the cell, so that uv and quad cover
            // the same area and the glyph is not stretched.
            glyph.x0 = static_cast<float>(x0 - 1);
            glyph.y0 = static_cast<float>(y0 - 1);
            glyph.x1 = static_cast<float>(x1 + 1);
            glyph.y1 = static_cast<float>(y1 + 1);
        }
        if (c < 256) {
            pFont.direct[c] = glyph;
            pFont.directPresent[c] = true;
        } else {
            pFont.extra.emplace_back(c, glyph);
        }
    }
    // HasGlyph and GetGlyph search this list by bisection, which needs it ordered by code point.
    std::sort(pFont.extra.begin(), pFont.extra.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
#endif
}

void Atlas::PaintIcons(const Font& pFont) {
    (void)pFont;
    icons_.assign(kIconCount, UvRect{});
    IconPainter painter(kIconPixels);
#if FERRO_HAVE_TRUETYPE
    stbtt_fontinfo info;
    stbtt_InitFont(&info, pFont.data.data(), stbtt_GetFontOffsetForIndex(pFont.data.data(), 0));
    std::vector<std::uint8_t> mask;
#endif
    // Slot 0 is not painted, and Icon returns the solid block for it.
    for (int i = 1; i < kIconCount; ++i) {
        const auto icon = static_cast<ui::ICON>(i);
        painter.Paint(icon);
#if FERRO_HAVE_TRUETYPE
        const IconPainter::Letter letter = IconPainter::LetterFor(icon, kIconPixels);
        if (letter.codepoint != 0) {
            const float scale = stbtt_ScaleForPixelHeight(&info, letter.pixels);
            int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
            const int cp = static_cast<int>(letter.codepoint);
            stbtt_GetCodepointBitmapBox(&info, cp, scale, scale, &x0, &y0, &x1, &y1);
            const int w = x1 - x0;
            const int h = y1 - y0;
            if (w > 0 && h > 0) {
                mask.assign(static_cast<std::size_t>(w * h), 0);
                stbtt_MakeCodepointBitmap(&info, mask.data(), w, h, w, scale, scale, cp);
                // The letter is centred by its bitmap box, not by its baseline or advance: a mask
                // 20 wide around a centre at x = 32 starts at 22.
                painter.Mask(mask.data(), w, h, w,
                             {letter.center.x - static_cast<float>(w) * 0.5f,
                              letter.center.y - static_cast<float>(h) * 0.5f},
                             letter.color);
            }
        }
#endif
        int x = 0, y = 0;
        if (!Pack(kIconPixels, kIconPixels, x, y)) continue;
        Blit(painter.Pixels().data(), kIconPixels, kIconPixels, x, y);
        icons_[static_cast<std::size_t>(i)] = UvOf(x, y, kIconPixels, kIconPixels);
    }
}

// Rebuilds everything from the settings. built_ is cleared first and set only at the very end, so
// a failure at any step leaves it false with the reason in pError.
bool Atlas::Build(const AtlasSettings& pSettings, std::string& pError) {
    built_ = false;
    const std::string folder = pSettings.fontFolder.empty() ? std::string(".") : pSettings.fontFolder;
    if (!LoadFont(folder + "/" + pSettings.regularFile, fonts_[0], pError)) return false;
    if (!LoadFont(folder + "/" + pSettings.boldFile, fonts_[1], pError)) return false;

    width = kWidth;
    height = kHeight;
    // Glyphs are at least 8 pixels high: a setting of 5 gives 8.
    glyphPixels = std::max(8, pSettings.glyphPixels);
    pixels.assign(static_cast<std::size_t>(width * height * 4), 0);
    shelfX_ = kPadding;
    shelfY_ = kPadding;
    shelfHeight_ = 0;
    full_ = false;

    // Shapes first: a solid block (sampled at its centre), a smooth disc and a soft one.
    {
        int x = 0, y = 0;
        Pack(8, 8, x, y);
        std::vector<std::uint8_t> white(8 * 8 * 4, 255);
        Blit(white.data(), 8, 8, x, y);
        const UvRect block = UvOf(x, y, 8, 8);
        // Both corners are the same point in the middle of the block, so a quad of any size
        // samples plain white and filtering never reaches the block's edge.
        solid_ = {block.CenterU(), block.CenterV(), block.CenterU(), block.CenterV()};
    }
    for (int soft = 0; soft < 2; ++soft) {
        const int n = kDiscPixels;
        std::vector<std::uint8_t> disc(static_cast<std::size_t>(n * n * 4), 255);
        const float r = static_cast<float>(n) * 0.5f;
        for (int yy = 0; yy < n; ++yy)
            for (int xx = 0; xx < n; ++xx) {
                const float dx = static_cast<float>(xx) + 0.5f - r;
                const float dy = static_cast<float>(yy) + 0.5f - r;
                const float d = std::sqrt(dx * dx + dy * dy);
                float a = 0;
                if (soft == 0) {
                    // Coverage drops from 1 to 0 over the last pixel before the rim, which smooths
                    // the edge: a texel centre 0.25 inside the radius gets alpha 0.25.
                    a = std::min(1.0f, std::max(0.0f, r - d));
                } else {
                    const float t = std::min(1.0f, d / r);
                    // Equals 1 - 3t² + 2t³, which is flat at both ends: 1 at the centre, 0.5
                    // halfway out and 0 at the rim.
                    a = (1 - t) * (1 - t) * (1 + 2 * t) * 1.0f;  // smooth fall-off to the rim
                    a = std::min(1.0f, std::max(0.0f, a));
                }
                disc[static_cast<std::size_t>((yy * n + xx) * 4 + 3)] =
                    static_cast<std::uint8_t>(std::lround(a * 255));
            }
        int x = 0, y = 0;
        Pack(n, n, x, y);
        Blit(disc.data(), n, n, x, y);
        (soft == 0 ? disc_ : softDisc_) = UvOf(x, y, n, n);
    }

    // The letters inside icons come from the bold font.
    PaintIcons(fonts_[1]);
    AddGlyphs(fonts_[0], false);
    AddGlyphs(fonts_[1], true);

#if FERRO_HAVE_TRUETYPE
    stbtt_fontinfo info;
    stbtt_InitFont(&info, fonts_[0].data.data(), stbtt_GetFontOffsetForIndex(fonts_[0].data.data(), 0));
    const float scale = stbtt_ScaleForPixelHeight(&info, static_cast<float>(glyphPixels));
    int a = 0, d = 0, g = 0;
    stbtt_GetFontVMetrics(&info, &a, &d, &g);
    // The line metrics come from the regular font alone and serve both weights. In stb_truetype's
    // convention descent is normally negative, as it lies below the baseline.
    ascent = static_cast<float>(a) * scale;
    descent = static_cast<float>(d) * scale;
    lineGap = static_cast<float>(g) * scale;
#endif
    // The packing steps skip an image that does not fit and carry on, so this check is what turns
    // a single missing image into a failed build.
    if (full_) {
        pError = "the glyphs at " + std::to_string(glyphPixels) + " pixels and the icons do not fit in the " +
                 std::to_string(width) + "x" + std::to_string(height) + " atlas";
        return false;
    }
    missing_ = GetGlyph(U'?', false);
    // GetGlyph answers for absent characters with the question mark of the same weight, so both
    // fonts must have one.
    for (int b = 0; b < 2; ++b)
        if (!fonts_[b].directPresent[static_cast<std::size_t>('?')]) {
            pError = "the font has no basic Latin glyphs";
            return false;
        }
    built_ = true;
    return true;
}

bool Atlas::HasGlyph(char32_t pCodepoint, bool pBold) const {
    const Font& font = fonts_[pBold ? 1 : 0];
    // The size test also covers the time before the first Build, when the table may still be
    // empty.
    if (pCodepoint < 256) return pCodepoint < font.directPresent.size() && font.directPresent[pCodepoint];
    const auto it = std::lower_bound(font.extra.begin(), font.extra.end(), pCodepoint,
                                     [](const auto& e, char32_t c) { return e.first < c; });
    return it != font.extra.end() && it->first == pCodepoint;
}

// Always returns a usable reference: the glyph itself, else the question mark of that weight, else
// missing_ while no tables exist. The reference points into tables that Build refills, so it must
// not be kept across a rebuild.
const Glyph& Atlas::GetGlyph(char32_t pCodepoint, bool pBold) const {
    const Font& font = fonts_[pBold ? 1 : 0];
    if (pCodepoint < 256) {
        if (pCodepoint < font.directPresent.size() && font.directPresent[pCodepoint])
            return font.direct[pCodepoint];
        if (font.directPresent.size() > static_cast<std::size_t>('?'))
            return font.direct[static_cast<std::size_t>('?')];
        return missing_;
    }
    const auto it = std::lower_bound(font.extra.begin(), font.extra.end(), pCodepoint,
                                     [](const auto& e, char32_t c) { return e.first < c; });
    // The search gives the first entry not below the code point, which may be a later character,
    // so equality has to be tested.
    if (it != font.extra.end() && it->first == pCodepoint) return it->second;
    return font.directPresent.size() > static_cast<std::size_t>('?')
               ? font.direct[static_cast<std::size_t>('?')]
               : missing_;
}

// Value 0 and values beyond the table, which include every icon before the first Build, give the
// solid block's coordinates.
const UvRect& Atlas::Icon(ui::ICON pIcon) const {
    const auto index = static_cast<std::size_t>(pIcon);
    if (index == 0 || index >= icons_.size()) return solid_;
    return icons_[index];
}

}  // namespace ferro::render
