#pragma once
#include "platform/Vec.h"

namespace ferro::platform {

// The world's classic 2:1 isometric view. Map points are flat (x, y) with a height z above the
// ground; scene positions are 2D with y pointing up. One map unit along x runs half a tile to
// the right and a quarter tile up, one along y half a tile to the left and a quarter tile up,
// so a map square becomes a diamond twice as wide as it is tall. A unit of height lifts a point
// straight up by `heightScale`.
//
//   scene.x = (x - y) * tileWidth / 2
//   scene.y = (x + y) * tileWidth / 4 + z * heightScale
//
// The projection is linear (no origin offset), so it maps directions as well as points.
// Larger x + y is farther from the viewer; the renderer draws the farthest first.
class Isometric {
  public:
    // Scene width of one map square's diamond.
    float tileWidth = 1.0f;
    // Scene rise of one unit of height; half a tile, as tall as a cube's wall looks in 2:1 art.
    float heightScale = 0.5f;

    Vec2 ToScene(Vec3 pMapPoint) const;
    // The map point at the given height that lands on the scene position.
    Vec3 ToMap(Vec2 pScenePoint, float pHeight) const;
    // Drawing order key: higher is farther, drawn earlier. Height does not change it, so a
    // raised object stays with the ground square it stands on.
    static float Depth(Vec3 pMapPoint) { return pMapPoint.x + pMapPoint.y; }
};

}  // namespace ferro::platform
