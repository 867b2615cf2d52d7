/*
 * Takes a scene point to a fraction of the view, then to UI coordinates around the canvas centre,
 * and from there to a canvas point. Map points are projected isometrically first and then share
 * the same path.
 */
#include "ui/Camera.h"

namespace ferro::ui {

platform::Vec2 Camera::SceneToViewport(platform::Vec2 pScenePoint) const {
    const float height = VisibleHeight();
    // A view without width or height puts the point at the centre, 0.5, instead of dividing by
    // zero.
    const float vx = visibleWidth != 0 ? (pScenePoint.x - position.x) / visibleWidth : 0.0f;
    const float vy = height != 0 ? (pScenePoint.y - position.y) / height : 0.0f;
    return {vx + 0.5f, vy + 0.5f};
}

platform::Vec2 Camera::SceneToUIPosition(platform::Vec2 pScenePoint) const {
    const platform::Vec2 viewport = SceneToViewport(pScenePoint);
    // On a canvas 1000 wide, a fraction of 0.75 gives 750 - 500 = 250 right of the centre.
    return {viewport.x * canvasWidth - canvasWidth * 0.5f, viewport.y * canvasHeight - canvasHeight * 0.5f};
}

bool Camera::IsSceneViewable(platform::Vec2 pScenePoint) const {
    const platform::Vec2 ui = SceneToUIPosition(pScenePoint);
    const float halfWidth = canvasWidth * 0.5f;
    const float halfHeight = canvasHeight * 0.5f;
    return ui.x >= -halfWidth && ui.x <= halfWidth && ui.y >= -halfHeight && ui.y <= halfHeight;
}

platform::Vec2 Camera::WorldToUIPosition(platform::Vec3 pWorldPosition) const {
    return SceneToUIPosition(iso.ToScene(pWorldPosition));
}

bool Camera::IsViewable(platform::Vec3 pWorldPosition) const {
    return IsSceneViewable(iso.ToScene(pWorldPosition));
}

platform::Vec2 Camera::WorldToCanvas(platform::Vec3 pWorldPosition) const {
    return UIToCanvas(WorldToUIPosition(pWorldPosition), canvasWidth, canvasHeight);
}

}  // namespace ferro::ui
