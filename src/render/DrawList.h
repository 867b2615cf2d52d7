#pragma once
#include <cstdint>
#include <vector>

#include "platform/Vec.h"
#include "ui/Color.h"
#include "ui/Rect.h"

namespace ferro::render {

// Laid out like SDL's vertex (position, colour, texture point), so the desktop backend hands
// the list over without copying. Positions are canvas units, texture points are normalised.
struct DrawVertex {
    float x = 0, y = 0;
    ui::Color color;
    float u = 0, v = 0;
};

// A run of triangles drawn with one clip rectangle.
struct DrawCommand {
    ui::Rect clip;
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;
};

// A normalised rectangle of the atlas.
struct UvRect {
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    float CenterU() const { return (u0 + u1) * 0.5f; }
    float CenterV() const { return (v0 + v1) * 0.5f; }
};

// One frame's drawing: coloured, textured triangles into the one atlas texture, grouped by clip
// rectangle. Cleared and refilled every frame; the buffers keep their capacity.
class DrawList {
  public:
    std::vector<DrawVertex> vertices;
    std::vector<int> indices;
    std::vector<DrawCommand> commands;

    // Starts a frame with everything inside the canvas.
    void Clear(float pCanvasWidth = ui::kCanvasWidth, float pCanvasHeight = ui::kCanvasHeight);

    // The clip rectangle for what is added from now on; the canvas rectangle undoes it.
    void SetClip(const ui::Rect& pClip);
    const ui::Rect& Canvas() const { return canvas_; }

    void AddTriangle(const DrawVertex& p0, const DrawVertex& p1, const DrawVertex& p2);
    // Corners in order around the quad (either direction): 0-1-2 and 0-2-3 are its triangles.
    void AddQuad(const DrawVertex& p0, const DrawVertex& p1, const DrawVertex& p2, const DrawVertex& p3);
    void AddQuad(const platform::Vec2 pCorners[4], const UvRect& pUv, ui::Color pColor);

    std::size_t TriangleCount() const { return indices.size() / 3; }

  private:
    DrawCommand& Current();

    ui::Rect canvas_{0, 0, ui::kCanvasWidth, ui::kCanvasHeight};
    ui::Rect clip_{0, 0, ui::kCanvasWidth, ui::kCanvasHeight};
};

}  // namespace ferro::render
