/*
 * Turns each frame's touches into camera movement. Update runs the steps in a fixed order: drag,
 * pinch, inertia, borders, touch feedback and back key. Dragging and inertia share deltaPosition,
 * which holds the last finger step in screen pixels and fades once the finger is lifted. A
 * scripted glide runs on the scene's scheduler instead and, through isAnimating, holds off
 * scrolling, zooming and the borders until it ends. Init should run once the camera's width is
 * set, since it derives the drag speed from it.
 */
#include "ui/CameraController.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/App.h"
#include "core/Singleton.h"
#include "platform/Bits.h"
#include "ui/PopUpManager.h"
#include "ui/SceneHelpers.h"

namespace ferro::ui {

namespace {
float Distance(platform::Vec2 a, platform::Vec2 b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}
}  // namespace

CameraController::~CameraController() {
    CancelGlide();
}

void CameraController::Init(float pScreenHeightPixels) {
    const float worldHeight = camera.VisibleHeight();
    // 1920 pixels over a visible height of 8 give 240 pixels per scene unit, so a drag of 240
    // pixels moves the camera by 1. If either height is zero the earlier factor stays.
    if (worldHeight > 0 && pScreenHeightPixels > 0) scrollFactor = pScreenHeightPixels / worldHeight;
    currentWidth = camera.visibleWidth;
}

bool CameraController::IsScrollingAllowed() const {
    const bool permitted = !cameraScrollPermission || cameraScrollPermission();
    const bool speaking = guideSpeaking && guideSpeaking();
    return permitted && !isAnimating && !speaking;
}

bool CameraController::IsPopUpOpen() const {
    if (popUpOpen) return popUpOpen();
    const PopUpManager* popUps = core::Singleton<PopUpManager>::Find();
    return popUps != nullptr && (popUps->showingPopUp || popUps->showingOverlayPopUp);
}

void CameraController::Scroll(platform::Vec2 pDelta) {
    // A factor of zero would turn the position into infinity or NaN.
    if (scrollFactor == 0) return;
    // Screen y runs down and scene y up.
    camera.position.x += pDelta.x / scrollFactor;
    camera.position.y -= pDelta.y / scrollFactor;
}

void CameraController::OnDrag(platform::Vec2 pScreenPosition, int pTouchCount) {
    if (pTouchCount > 1 || IsPopUpOpen() || isZooming) return;
    if (!isDragging) {
        // The first move only sets the reference point: its delta is zero, so the camera does not
        // jump to the finger.
        isDragging = true;
        lastPosition = pScreenPosition;
    }
    // Last minus current: a finger going 30 pixels right gives -30, the camera moves left and the
    // scene follows the finger.
    deltaPosition = {lastPosition.x - pScreenPosition.x, lastPosition.y - pScreenPosition.y};
    // Kept up to date even while scrolling is barred, so that the camera does not leap when it is
    // allowed again in mid-drag.
    lastPosition = pScreenPosition;
    if (IsScrollingAllowed()) Scroll(deltaPosition);
}

void CameraController::OnEndDrag() {
    isDragging = false;
    dragTouchId_ = -1;
}

// Ends a running drag and clears its delta, so that no inertia carries on through or after the
// pinch.
void CameraController::Zoom(const TouchInput& pInput) {
    isZooming = true;
    isDragging = false;
    dragTouchId_ = -1;
    deltaPosition = {0, 0};
    const Touch& first = pInput.touches[0];
    const Touch& second = pInput.touches[1];
    const platform::Vec2 firstBefore{first.position.x - first.movement.x,
                                     first.position.y - first.movement.y};
    const platform::Vec2 secondBefore{second.position.x - second.movement.x,
                                      second.position.y - second.movement.y};
    const float previousDistance = Distance(firstBefore, secondBefore);
    const float currentDistance = Distance(first.position, second.position);
    // Spreading the fingers narrows the view: from a distance of 1 to 1.5 at speed 1, a width of
    // 5.5 becomes 5. The clamp keeps the width between normalZoom and maxZoom.
    currentWidth =
        std::clamp(currentWidth + (previousDistance - currentDistance) * zoomSpeed, normalZoom, maxZoom);
    camera.visibleWidth = currentWidth;
    // 1 at the closest view and less when zoomed out: 4.5 / 6.5 is about 0.69.
    currentZoomPercent = normalZoom / currentWidth;
    OnZoomUpdate.Raise(currentZoomPercent);
}

void CameraController::Update(const TouchInput& pInput, float pFrameTime) {
    // Dragging follows the one finger on the world.
    if (pInput.touchCount == 1) {
        const Touch& touch = pInput.touches[0];
        if (touch.phase == TOUCHPHASE::MOVED) {
            OnDrag(touch.position, 1);
            if (isDragging) dragTouchId_ = touch.id;
        } else if (touch.phase == TOUCHPHASE::ENDED && isDragging) {
            OnEndDrag();
        }
    } else if (isDragging) {
        // With no finger or several on the screen, the drag lives on only while the finger that
        // began it is still down.
        bool dragTouchDown = false;
        for (int i = 0; i < pInput.touchCount; ++i) {
            const Touch& touch = pInput.touches[i];
            if (touch.id == dragTouchId_ && touch.phase != TOUCHPHASE::ENDED) dragTouchDown = true;
        }
        if (!dragTouchDown) OnEndDrag();
    }

    if (pInput.touchCount >= 2) {
        if (IsScrollingAllowed() && !IsPopUpOpen()) {
            Zoom(pInput);
        } else {
            isZooming = false;
            return;
        }
    } else {
        isZooming = false;
    }

    if (!isDragging) {
        // A delta of exactly zero moves no camera off the axes: nothing to ask the tutorial.
        const bool still = deltaPosition.x == 0 && deltaPosition.y == 0 && camera.position.x != 0 &&
                           camera.position.y != 0 && !std::isnan(scrollFactor);
        // Inertia repeats the last finger step. A camera coordinate of zero is not counted as
        // still, because adding zero can turn -0 into +0, which the bit comparison in
        // ClampToBorders tells apart.
        if (!still && IsScrollingAllowed()) Scroll(deltaPosition);
        // At 60 frames a second t is about 0.083, so a step of 30 pixels shrinks to 27.5; a frame
        // of 0.2 seconds or more stops the scroll at once.
        const float t = std::clamp(pFrameTime * 5.0f, 0.0f, 1.0f);
        deltaPosition = {deltaPosition.x * (1 - t), deltaPosition.y * (1 - t)};
        const float lengthSquared = deltaPosition.x * deltaPosition.x + deltaPosition.y * deltaPosition.y;
        if (lengthSquared < kApproximatelyZeroSquared) deltaPosition = {0, 0};
    }

    // A glide may pass outside the borders; the pull back resumes once it has ended.
    if (!isAnimating) ClampToBorders();

    for (int i = 0; i < pInput.touchCount; ++i) {
        if (pInput.touches[i].phase != TOUCHPHASE::BEGAN) continue;
        if (core::App* app = core::App::Current())
            app->visuals().Spawn(touchFeedbackName, pInput.ToCanvas(pInput.touches[i].position));
    }

    if (pInput.backKey) {
        if (onBackKey) {
            onBackKey();
        } else if (PopUpManager* popUps = core::Singleton<PopUpManager>::Find()) {
            popUps->BackKey();
        }
    }
}

void CameraController::MakeCameraAnimation(platform::Vec3 pTarget, float pSeconds,
                                           std::function<void()> pCallback) {
    MakeCameraAnimationToScene(camera.iso.ToScene(pTarget), pSeconds, std::move(pCallback));
}

void CameraController::MakeCameraAnimationToScene(platform::Vec2 pTarget, float pSeconds,
                                                  std::function<void()> pCallback) {
    platform::Scheduler* scheduler = SceneScheduler();
    // Written as a negation so that a NaN duration also takes the jump.
    if (!(pSeconds > 0) || scheduler == nullptr) {
        if (pCallback) pCallback();
        camera.position = pTarget;
        return;
    }
    // A glide replaced midway never runs its callback, and the new one sets off from where the
    // camera stands now.
    CancelGlide();
    isAnimating = true;
    // The glide's ends and what follows it are kept here, so that its steps capture only the
    // controller and fit in the scheduler's calls without allocating.
    glideFrom_ = camera.position;
    glideTo_ = pTarget;
    glideDone_ = std::move(pCallback);
    glide_ = scheduler->Tween(
        0.0f, 1.0f, pSeconds, platform::EASE::IN_OUT_SINE,
        [this](float pValue) {
            camera.position = {glideFrom_.x + (glideTo_.x - glideFrom_.x) * pValue,
                               glideFrom_.y + (glideTo_.y - glideFrom_.y) * pValue};
        },
        [this]() {
            // Cleared before the callback runs: a glide started in there then finds nothing to
            // cancel, and its own id and isAnimating are not overwritten afterwards.
            glide_ = 0;
            isAnimating = false;
            // Taken out first: what follows may start the next glide.
            std::function<void()> done = std::move(glideDone_);
            glideDone_ = nullptr;
            if (done) done();
        });
}

// The scheduled steps capture this controller, so the destructor relies on this to take them out.
// The state is reset even when the scheduler is already gone.
void CameraController::CancelGlide() {
    if (glide_ == 0) return;
    if (platform::Scheduler* scheduler = SceneScheduler()) scheduler->Cancel(glide_);
    glide_ = 0;
    glideDone_ = nullptr;
    isAnimating = false;
}

namespace {
// Compares bits rather than values: NaN matches itself and -0 differs from +0, so a match means
// that the same arithmetic would give the same result.
bool SameBits(platform::Vec2 pA, platform::Vec2 pB) {
    return platform::BitsOf(pA.x) == platform::BitsOf(pB.x) &&
           platform::BitsOf(pA.y) == platform::BitsOf(pB.y);
}

}  // namespace

void CameraController::ClampToBorders() {
    if (restKnown_ && SameBits(camera.position, restPosition_)) return;
    const platform::Vec2 before = camera.position;
    for (const CameraBorderLine& line : borderLines_) {
        const float dx = line.to.x - line.from.x;
        const float dy = line.to.y - line.from.y;
        const float length = std::hypot(dx, dy);
        if (length == 0) continue;
        // The unit normal to the left of the line. For a line from (0,0) to (10,0) it is (0,1); a
        // camera at y = -2 has distance -2 and is pushed to y = 0.
        const platform::Vec2 inward{-dy / length, dx / length};
        const float distance =
            (camera.position.x - line.from.x) * inward.x + (camera.position.y - line.from.y) * inward.y;
        if (distance < 0) {
            camera.position.x -= distance * inward.x;
            camera.position.y -= distance * inward.y;
        }
    }
    // Rest is recorded only after a pass that moved nothing: a push from a later line can leave
    // the camera outside an earlier one, so the next frame must check again.
    restKnown_ = SameBits(camera.position, before);
    if (restKnown_) restPosition_ = before;
}

void CameraController::SetBorderRectangle(float pMinX, float pMinY, float pMaxX, float pMaxY) {
    SetBorderPolygon({{pMinX, pMinY}, {pMaxX, pMinY}, {pMaxX, pMaxY}, {pMinX, pMaxY}});
}

void CameraController::SetBorderPolygon(const std::vector<platform::Vec2>& pScenePoints) {
    borderLines_.clear();
    restKnown_ = false;
    const std::size_t n = pScenePoints.size();
    // Fewer than three points enclose no area: the borders stay empty and the camera is free.
    if (n < 3) return;
    float twiceArea = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const platform::Vec2& a = pScenePoints[i];
        const platform::Vec2& b = pScenePoints[(i + 1) % n];
        // The shoelace sum, positive for an anticlockwise outline: the unit square from (0,0) by
        // way of (1,0) gives 2.
        twiceArea += a.x * b.y - b.x * a.y;
    }
    for (std::size_t i = 0; i < n; ++i) {
        const platform::Vec2& a = pScenePoints[i];
        const platform::Vec2& b = pScenePoints[(i + 1) % n];
        // Swapping the ends of each line of a clockwise outline puts its inside on the left, where
        // ClampToBorders expects it.
        borderLines_.push_back(twiceArea >= 0 ? CameraBorderLine{a, b} : CameraBorderLine{b, a});
    }
}

void CameraController::SetBorderMapPolygon(const std::vector<platform::Vec3>& pMapPoints) {
    std::vector<platform::Vec2> scenePoints;
    scenePoints.reserve(pMapPoints.size());
    // Projected before the orientation is measured, so it does not matter if the projection
    // reverses the outline.
    for (const platform::Vec3& point : pMapPoints) scenePoints.push_back(camera.iso.ToScene(point));
    SetBorderPolygon(scenePoints);
}

}  // namespace ferro::ui
