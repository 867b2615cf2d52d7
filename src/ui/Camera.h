#pragma once
#include "platform/Isometric.h"
#include "platform/Vec.h"
#include "ui/Rect.h"

namespace ferro::ui {

// The main camera: an orthographic view of the scene plane, centred on `position` (a scene
// point) and `visibleWidth` scene units across. Game objects stand on map points, so the
// operations below take map points and project them through the world's isometric projection
// first; the Scene variants take scene points directly. A flat view has nothing behind it, so no
// point ever needs the "behind the camera" correction of a perspective camera.
//
// UI positions have the canvas centre at 0 with y up, the convention of the reward fly-ins;
// canvas points have the origin at the top-left corner with y down, the convention of the tree.
class Camera {
  public:
    static constexpr const char* kTypeName = "Camera";

    platform::Vec2 position{0, 0};
    float visibleWidth = 4.5f;
    // Width over height of what the camera shows; the reference canvas by default.
    float aspect = kCanvasWidth / kCanvasHeight;
    float canvasWidth = kCanvasWidth;
    float canvasHeight = kCanvasHeight;
    platform::Isometric iso;

    float VisibleHeight() const { return aspect > 0 ? visibleWidth / aspect : 0.0f; }

    // The scene point as a fraction of the view: (0,0) bottom-left, (1,1) top-right.
    platform::Vec2 SceneToViewport(platform::Vec2 pScenePoint) const;
    platform::Vec2 SceneToUIPosition(platform::Vec2 pScenePoint) const;
    bool IsSceneViewable(platform::Vec2 pScenePoint) const;

    // The map point in UI coordinates: viewport scaled by the canvas size, shifted so the
    // canvas centre is 0.
    platform::Vec2 WorldToUIPosition(platform::Vec3 pWorldPosition) const;
    // True when the point lies on the canvas, edges included.
    bool IsViewable(platform::Vec3 pWorldPosition) const;
    // The map point as a canvas point of the tree.
    platform::Vec2 WorldToCanvas(platform::Vec3 pWorldPosition) const;

    static platform::Vec2 UIToCanvas(platform::Vec2 pUIPosition, float pCanvasWidth = kCanvasWidth,
                                     float pCanvasHeight = kCanvasHeight) {
        return {pUIPosition.x + pCanvasWidth * 0.5f, pCanvasHeight * 0.5f - pUIPosition.y};
    }
};

}  // namespace ferro::ui
