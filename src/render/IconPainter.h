#pragma once
#include <cstdint>
#include <vector>

#include "platform/Vec.h"
#include "ui/Color.h"
#include "ui/Icon.h"

namespace ferro::render {

// Paints the game's icons procedurally into a square RGBA tile at start-up, so the game ships
// no picture files. Shapes are described by signed distances (negative inside), which gives
// every edge one pixel of smooth coverage without supersampling.
class IconPainter {
  public:
    // A letter some icons carry on top of their shapes ("$" on the banknote); painted by whoever
    // owns the font.
    struct Letter {
        char32_t codepoint = 0;
        platform::Vec2 center{0, 0};
        float pixels = 0;  // glyph height
        ui::Color color;
    };
    // The letter of an icon at this tile size; codepoint 0 when it has none.
    static Letter LetterFor(ui::ICON pIcon, int pSize);

    explicit IconPainter(int pSize);

    int size() const { return size_; }
    // Straight (not premultiplied) RGBA, row by row.
    const std::vector<std::uint8_t>& Pixels() const { return pixels_; }

    void Clear();
    // The whole picture of an icon; NONE leaves the tile empty.
    void Paint(ui::ICON pIcon);

    // Shapes in tile pixels; colours are painted over what is there.
    void Circle(platform::Vec2 pCenter, float pRadius, ui::Color pColor);
    void Ring(platform::Vec2 pCenter, float pRadius, float pThickness, ui::Color pColor);
    void Capsule(platform::Vec2 pFrom, platform::Vec2 pTo, float pRadius, ui::Color pColor);
    void Box(platform::Vec2 pCenter, platform::Vec2 pHalf, float pRadius, ui::Color pColor);
    void Polygon(const platform::Vec2* pPoints, int pCount, ui::Color pColor);
    // Cuts a shape out again (the hole of a gear, the notch of a bell).
    void EraseCircle(platform::Vec2 pCenter, float pRadius);
    void EraseBox(platform::Vec2 pCenter, platform::Vec2 pHalf, float pRadius);
    // Coverage from an 8-bit mask (a glyph) placed with its top-left corner at pAt.
    void Mask(const std::uint8_t* pMask, int pWidth, int pHeight, int pStride, platform::Vec2 pAt,
              ui::Color pColor);

    // Signed distances, exposed for the shape tests.
    static float CircleDistance(platform::Vec2 p, platform::Vec2 c, float r);
    static float CapsuleDistance(platform::Vec2 p, platform::Vec2 a, platform::Vec2 b, float r);
    static float BoxDistance(platform::Vec2 p, platform::Vec2 c, platform::Vec2 half, float r);
    static float PolygonDistance(platform::Vec2 p, const platform::Vec2* pPoints, int pCount);

  private:
    template <typename Distance>
    void Fill(const Distance& pDistance, ui::Color pColor, float pMinX, float pMinY, float pMaxX,
              float pMaxY);
    template <typename Distance>
    void Erase(const Distance& pDistance, float pMinX, float pMinY, float pMaxX, float pMaxY);
    void Blend(int pX, int pY, ui::Color pColor, float pCoverage);

    int size_;
    std::vector<std::uint8_t> pixels_;
};

}  // namespace ferro::render
