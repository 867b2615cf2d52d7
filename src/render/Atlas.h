#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "render/DrawList.h"
#include "ui/Icon.h"

namespace ferro::render {

// Where the fonts come from. Debian's fonts-dejavu-core puts DejaVu Sans here; an install
// elsewhere (or the web build's preloaded files) points `fontFolder` at its own copy.
struct AtlasSettings {
    static constexpr const char* kDefaultFontFolder = "/usr/share/fonts/truetype/dejavu";
    std::string fontFolder = kDefaultFontFolder;
    std::string regularFile = "DejaVuSans.ttf";
    std::string boldFile = "DejaVuSans-Bold.ttf";
    // Glyphs are rasterised once at this height and scaled for every text size.
    int glyphPixels = 56;
};

// A rasterised glyph. Offsets are from the pen on the baseline, y down, in pixels of the
// rasterised size.
struct Glyph {
    UvRect uv;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    float advance = 0;
};

// The one texture every frame is drawn from: the glyphs of two fonts, the icons and a few
// shapes (a solid white texel, a smooth disc, a soft blurred disc), packed at start-up.
class Atlas {
  public:
    // The glyphs and icons at their default sizes fill a little over half of it: half
    // the texture of old, which the window makes and fills on its way to the first picture.
    static constexpr int kWidth = 2048;
    static constexpr int kHeight = 1024;
    static constexpr int kIconPixels = 96;
    static constexpr int kDiscPixels = 128;

    // Rasterises everything. False with a one-line reason when a font file is missing or bad;
    // the atlas is then unusable.
    bool Build(const AtlasSettings& pSettings, std::string& pError);
    bool IsBuilt() const { return built_; }

    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // straight RGBA, row by row

    int glyphPixels = 0;
    // Line metrics of the regular font at the rasterised size (descent is negative).
    float ascent = 0;
    float descent = 0;
    float lineGap = 0;

    // The glyph of a code point; characters the atlas lacks show as "?".
    const Glyph& GetGlyph(char32_t pCodepoint, bool pBold) const;
    bool HasGlyph(char32_t pCodepoint, bool pBold) const;

    const UvRect& Icon(ui::ICON pIcon) const;
    const UvRect& Solid() const { return solid_; }
    const UvRect& Disc() const { return disc_; }
    const UvRect& SoftDisc() const { return softDisc_; }

    // The code points rasterised for each font.
    static std::vector<char32_t> Charset();

  private:
    struct Font {
        std::vector<unsigned char> data;
        std::vector<Glyph> direct;  // code points 0..255
        std::vector<bool> directPresent;
        std::vector<std::pair<char32_t, Glyph>> extra;  // sorted by code point
    };

    bool LoadFont(const std::string& pPath, Font& pFont, std::string& pError);
    bool Pack(int pWidth, int pHeight, int& pX, int& pY);
    void Blit(const std::uint8_t* pRgba, int pWidth, int pHeight, int pX, int pY);
    UvRect UvOf(int pX, int pY, int pWidth, int pHeight) const;
    void AddGlyphs(Font& pFont, bool pBold);
    void PaintIcons(const Font& pFont);

    bool built_ = false;
    Font fonts_[2];
    std::vector<UvRect> icons_;
    UvRect solid_;
    UvRect disc_;
    UvRect softDisc_;
    Glyph missing_;
    // Shelf packing state.
    int shelfX_ = 0;
    int shelfY_ = 0;
    int shelfHeight_ = 0;
    bool full_ = false;  // something did not fit: Build fails rather than draw without it
};

}  // namespace ferro::render
