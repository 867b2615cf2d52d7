/*
 * Projects map points to the scene and back. ToMap solves ToScene's two equations for x and y at a
 * height the caller supplies.
 */
#include "platform/Isometric.h"

namespace ferro::platform {

Vec2 Isometric::ToScene(Vec3 pMapPoint) const {
    const float half = tileWidth * 0.5f;
    const float quarter = tileWidth * 0.25f;
    return {(pMapPoint.x - pMapPoint.y) * half,
            (pMapPoint.x + pMapPoint.y) * quarter + pMapPoint.z * heightScale};
}

Vec3 Isometric::ToMap(Vec2 pScenePoint, float pHeight) const {
    const float half = tileWidth * 0.5f;
    const float quarter = tileWidth * 0.25f;
    // A zero tile width would divide by zero; the map origin is returned.
    if (half == 0.0f) return {0, 0, pHeight};
    const float difference = pScenePoint.x / half;                        // x - y
    const float sum = (pScenePoint.y - pHeight * heightScale) / quarter;  // x + y
    // Map (3, 1) has difference 2 and sum 4, giving back 3 and 1.
    return {(sum + difference) * 0.5f, (sum - difference) * 0.5f, pHeight};
}

}  // namespace ferro::platform
