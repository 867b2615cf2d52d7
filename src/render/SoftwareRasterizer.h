#pragma once
#include <cstdint>
#include <vector>

#include "render/Atlas.h"
#include "render/DrawList.h"
#include "ui/Color.h"
#include "ui/Rect.h"

namespace ferro::render {

// Paints a draw list into an RGBA picture without any graphics device: the screenshot mode and
// the tests use it. Triangles are filled by pixel centres with the top-left rule (a shared edge
// is painted once), colours and texture points are interpolated across them, the atlas is
// sampled bilinearly and every pixel is blended over what is there ("source over").
class SoftwareRasterizer {
  public:
    // The picture is pWidth x pHeight pixels showing the canvas scaled to fit, letterboxed
    // with the clear colour like the window.
    void Resize(int pWidth, int pHeight, float pCanvasWidth = ui::kCanvasWidth,
                float pCanvasHeight = ui::kCanvasHeight);
    void Clear(ui::Color pColor);
    void Draw(const DrawList& pList, const Atlas& pAtlas);

    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<std::uint8_t>& Pixels() const { return pixels_; }
    ui::Color PixelAt(int pX, int pY) const;

    // Canvas to picture: picture = canvas * scale + offset.
    float scale() const { return scale_; }
    float offsetX() const { return offsetX_; }
    float offsetY() const { return offsetY_; }

  private:
    void Triangle(const DrawVertex& a, const DrawVertex& b, const DrawVertex& c, const Atlas& pAtlas,
                  int pClipX0, int pClipY0, int pClipX1, int pClipY1);

    int width_ = 0;
    int height_ = 0;
    float scale_ = 1;
    float offsetX_ = 0;
    float offsetY_ = 0;
    std::vector<std::uint8_t> pixels_;
};

}  // namespace ferro::render
