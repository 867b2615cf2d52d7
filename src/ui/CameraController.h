#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/Event.h"
#include "platform/Scheduler.h"
#include "platform/Vec.h"
#include "ui/Camera.h"
#include "ui/TouchInput.h"

namespace ferro::ui {

// A border of the area the camera may look at: a line in scene points; the allowed side is to
// the left of the way from `from` to `to` (an anticlockwise outline keeps its inside).
struct CameraBorderLine {
    platform::Vec2 from{0, 0};
    platform::Vec2 to{0, 0};
};

// The HUD's handling of fingers each frame: dragging the camera with inertia, pinch zoom, the
// pull back inside the world's borders, scripted glides, touch feedback and the back key.
class CameraController {
  public:
    static constexpr const char* kTypeName = "CameraController";
    // Below this squared length the scroll delta counts as zero and stops.
    static constexpr float kApproximatelyZeroSquared = 1e-10f;

    explicit CameraController(Camera& pCamera) : camera(pCamera) {}
    ~CameraController();
    CameraController(const CameraController&) = delete;
    CameraController& operator=(const CameraController&) = delete;

    Camera& camera;

    float scrollFactor = 2;  // screen pixels per scene unit
    bool isDragging = false;
    platform::Vec2 lastPosition{0, 0};
    platform::Vec2 deltaPosition{0, 0};  // screen pixels, y down
    float normalZoom = 4.5f;
    float maxZoom = 6.5f;
    float zoomSpeed = 1;
    float currentWidth = 4.5f;
    float currentZoomPercent = 1;
    bool isZooming = false;
    bool isAnimating = false;

    // Raised with `currentZoomPercent` after every zoom step.
    platform::Event<float> OnZoomUpdate;

    // Hooks to the rest of the game; when one is not set the answer in brackets is used.
    std::function<bool()> cameraScrollPermission;  // the tutorial key "CAMERASCROLL" [granted]
    std::function<bool()> guideSpeaking;           // the tutorial guide is talking [no]
    std::function<bool()> popUpOpen;               // [the scene's popup manager's flags]
    std::function<void()> onBackKey;               // [the scene's popup manager's back key]
    std::string touchFeedbackName = "TouchFeedBack";

    // The drag speed follows the screen: a drag across the whole screen height moves the camera
    // by the height it shows. Also takes over the camera's width.
    void Init(float pScreenHeightPixels);

    bool IsScrollingAllowed() const;
    bool IsPopUpOpen() const;

    // One finger moving over the world, and lifting.
    void OnDrag(platform::Vec2 pScreenPosition, int pTouchCount);
    void OnEndDrag();

    // One frame of input: drag, zoom, inertia, borders, touch feedback, back key.
    void Update(const TouchInput& pInput, float pFrameTime);

    // Glides to a map point in that time (ease in-out sine) and then calls back. A glide of 0
    // seconds calls back first and then jumps. The camera keeps its depth: a flat view looks the
    // same from any depth. Without the scene's scheduler every glide is a jump.
    void MakeCameraAnimation(platform::Vec3 pTarget, float pSeconds, std::function<void()> pCallback);
    void MakeCameraAnimationToScene(platform::Vec2 pTarget, float pSeconds, std::function<void()> pCallback);

    // Pushes the camera back inside each border line in turn.
    void ClampToBorders();
    void SetBorderRectangle(float pMinX, float pMinY, float pMaxX, float pMaxY);
    // Outlines of either orientation are accepted.
    void SetBorderPolygon(const std::vector<platform::Vec2>& pScenePoints);
    void SetBorderMapPolygon(const std::vector<platform::Vec3>& pMapPoints);
    const std::vector<CameraBorderLine>& borderLines() const { return borderLines_; }

  private:
    void Scroll(platform::Vec2 pDelta);
    void Zoom(const TouchInput& pInput);
    void CancelGlide();

    platform::Scheduler::Id glide_ = 0;
    platform::Vec2 glideFrom_{0, 0};
    platform::Vec2 glideTo_{0, 0};
    std::function<void()> glideDone_;  // what follows the running glide
    std::vector<CameraBorderLine> borderLines_;
    // The last clamp that moved nothing: from the same place within the same borders (new borders
    // forget it), a clamp would move nothing again.
    bool restKnown_ = false;
    platform::Vec2 restPosition_{0, 0};
    int dragTouchId_ = -1;
};

}  // namespace ferro::ui
