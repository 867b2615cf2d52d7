#pragma once
#include "platform/Vec.h"
#include "render/Affine.h"
#include "render/Atlas.h"
#include "render/DrawList.h"
#include "ui/Color.h"
#include "ui/Icon.h"
#include "ui/Rect.h"

namespace ferro::render {

// Shapes into a draw list from the atlas: rectangles, rounded rectangles with smooth corners,
// outlines, soft shadows, discs, icons and free quads, all through one transform and one opacity.
class Painter {
  public:
    Painter(DrawList& pList, const Atlas& pAtlas) : list(pList), atlas(pAtlas) {}

    DrawList& list;
    const Atlas& atlas;
    Affine transform;
    float opacity = 1;

    ui::Color Faded(ui::Color pColor) const;

    void FillRect(const ui::Rect& pRect, ui::Color pColor);
    // Corners are quarter discs of the atlas's smooth disc; the radius is capped at half a side.
    void FillRoundedRect(const ui::Rect& pRect, float pRadius, ui::Color pColor);
    void StrokeRoundedRect(const ui::Rect& pRect, float pRadius, float pWidth, ui::Color pColor);
    // A blurred rounded rectangle spreading pBlur beyond pRect.
    void SoftShadow(const ui::Rect& pRect, float pRadius, float pBlur, ui::Color pColor);
    void FillDisc(platform::Vec2 pCenter, float pRadius, ui::Color pColor);
    void SoftDisc(platform::Vec2 pCenter, platform::Vec2 pRadii, ui::Color pColor);
    // The icon fitted into the rectangle, centred, keeping its square shape.
    void Icon(ui::ICON pIcon, const ui::Rect& pRect, ui::Color pColor);
    void Image(const UvRect& pUv, const ui::Rect& pRect, ui::Color pColor);
    // Corners in order around the quad, solid colour per corner (for shaded faces).
    void Quad(const platform::Vec2 pCorners[4], const ui::Color pColors[4]);
    void Quad(const platform::Vec2 pCorners[4], ui::Color pColor);
    void Triangle(platform::Vec2 p0, platform::Vec2 p1, platform::Vec2 p2, ui::Color pColor);
    // A quad whose corners take the texture rectangle's corners in order.
    void TexturedQuad(const platform::Vec2 pCorners[4], const UvRect& pUv, ui::Color pColor);

  private:
    void NineSlice(const ui::Rect& pRect, float pRadius, const UvRect& pDisc, ui::Color pColor);
    void Emit(platform::Vec2 p0, platform::Vec2 p1, platform::Vec2 p2, platform::Vec2 p3, const UvRect& pUv,
              ui::Color pColor);
};

}  // namespace ferro::render
