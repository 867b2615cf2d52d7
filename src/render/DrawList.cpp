/*
 * Collects one frame's triangles into shared vertex and index buffers and splits them into
 * commands wherever the clip rectangle changes. Clear starts the frame, SetClip only records a
 * rectangle, and the add calls ask Current for the command their indices belong to. A command
 * covers one unbroken run of indices, so its count must grow together with the index buffer.
 */
#include "render/DrawList.h"

namespace ferro::render {

namespace {
// Compares floats exactly: a clip that differs in the last bit gets a command of its own.
bool SameRect(const ui::Rect& a, const ui::Rect& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}
}  // namespace

void DrawList::Clear(float pCanvasWidth, float pCanvasHeight) {
    vertices.clear();
    indices.clear();
    commands.clear();
    canvas_ = {0, 0, pCanvasWidth, pCanvasHeight};
    // A clip left over from the last frame must not cut the new one.
    clip_ = canvas_;
}

void DrawList::SetClip(const ui::Rect& pClip) {
    clip_ = pClip;
}

DrawCommand& DrawList::Current() {
    // A new command only when the clip really changes; an empty last command is simply retargeted.
    if (!commands.empty()) {
        DrawCommand& last = commands.back();
        if (SameRect(last.clip, clip_)) return last;
        if (last.indexCount == 0) {
            last.clip = clip_;
            return last;
        }
    }
    DrawCommand command;
    command.clip = clip_;
    command.firstIndex = static_cast<std::uint32_t>(indices.size());
    commands.push_back(command);
    return commands.back();
}

void DrawList::AddTriangle(const DrawVertex& p0, const DrawVertex& p1, const DrawVertex& p2) {
    // Fetched before the indices grow, because a new command takes their current size as its first
    // index.
    DrawCommand& command = Current();
    const int base = static_cast<int>(vertices.size());
    vertices.push_back(p0);
    vertices.push_back(p1);
    vertices.push_back(p2);
    indices.push_back(base);
    indices.push_back(base + 1);
    indices.push_back(base + 2);
    command.indexCount += 3;
}

void DrawList::AddQuad(const DrawVertex& p0, const DrawVertex& p1, const DrawVertex& p2,
                       const DrawVertex& p3) {
    DrawCommand& command = Current();
    const int base = static_cast<int>(vertices.size());
    vertices.push_back(p0);
    vertices.push_back(p1);
    vertices.push_back(p2);
    vertices.push_back(p3);
    // With base 4 this gives 4, 5, 6 and 4, 6, 7; both triangles share the diagonal.
    const int quad[6] = {base, base + 1, base + 2, base, base + 2, base + 3};
    indices.insert(indices.end(), quad, quad + 6);
    command.indexCount += 6;
}

void DrawList::AddQuad(const platform::Vec2 pCorners[4], const UvRect& pUv, ui::Color pColor) {
    AddQuad(DrawVertex{pCorners[0].x, pCorners[0].y, pColor, pUv.u0, pUv.v0},
            DrawVertex{pCorners[1].x, pCorners[1].y, pColor, pUv.u1, pUv.v0},
            DrawVertex{pCorners[2].x, pCorners[2].y, pColor, pUv.u1, pUv.v1},
            DrawVertex{pCorners[3].x, pCorners[3].y, pColor, pUv.u0, pUv.v1});
}

}  // namespace ferro::render
