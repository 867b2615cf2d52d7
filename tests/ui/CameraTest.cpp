/*
 * Checks the projection from map to scene to UI coordinates, and the controller that moves the
 * camera by pinch, drag, inertia, borders and timed glides. The plain camera tests need no setup.
 * The controller tests share a fixture with an app, an active scene holding a scheduler and a
 * pop-up manager, and a scripted touch input. Its frame helper updates the controller first, then
 * the scheduler that carries the glides, and rolls the input over last, so what a glide does in
 * one frame meets the border clamp in the next.
 */
#include "ui/Camera.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/App.h"
#include "core/Scene.h"
#include "platform/Scheduler.h"
#include "platform/VisualPool.h"
#include "ui/CameraController.h"
#include "ui/PopUpManager.h"
#include "ui/PopUpOverlayBase.h"

namespace ferro::ui {
namespace {

using platform::Vec2;
using platform::Vec3;

// The default camera shows 4.5 x 8 scene units around the origin on the 1080 x 1920 canvas.
TEST(CameraTest, WorldToUIPositionAndIsViewableIncludeTheCanvasEdges) {
    // The expected values follow from two steps. Map to scene: x = (mapX - mapY) / 2 and y = (mapX
    // + mapY) / 4 + height / 2. Scene to UI: 1080 / 4.5 = 240 pixels per unit, measured from the
    // canvas centre. The corner (-10.25, -5.75) gives scene (-2.25, -4) and so UI (-540, -960).
    struct Case {
        const char* name;
        Vec3 mapPoint;
        Vec2 ui;
        bool viewable;
    };
    const Case cases[] = {
        {"centre", {0, 0, 0}, {0, 0}, true},
        // Map (4.5, 0) is scene (2.25, 1.125): on the right edge.
        {"right edge", {4.5f, 0, 0}, {540, 270}, true},
        {"left edge", {0, 4.5f, 0}, {-540, 270}, true},
        {"just past the right edge", {4.52f, 0, 0}, {542.4f, 271.2f}, false},
        // Height lifts a point straight up: 8 units of height are scene y 4, the top edge.
        {"top edge", {0, 0, 8}, {0, 960}, true},
        {"above the top edge", {0, 0, 8.1f}, {0, 972}, false},
        {"bottom-left corner", {-10.25f, -5.75f, 0}, {-540, -960}, true},
        {"below the bottom edge", {-8, -8.5f, 0}, {60, -990}, false},
    };
    Camera camera;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Vec2 ui = camera.WorldToUIPosition(c.mapPoint);
        EXPECT_NEAR(ui.x, c.ui.x, 1e-3);
        EXPECT_NEAR(ui.y, c.ui.y, 1e-3);
        EXPECT_EQ(camera.IsViewable(c.mapPoint), c.viewable);
    }
}

TEST(CameraTest, ViewFollowsPositionWidthAndCanvas) {
    Camera camera;
    camera.position = {1, 2};
    EXPECT_FLOAT_EQ(camera.SceneToUIPosition({1, 2}).x, 0);
    EXPECT_FLOAT_EQ(camera.SceneToUIPosition({1, 2}).y, 0);
    camera.visibleWidth = 9;  // twice as far out: the same point lands half as far from the centre
    // (3.25 - 1) * 1080 / 9 = 270.
    EXPECT_FLOAT_EQ(camera.SceneToUIPosition({3.25f, 2}).x, 270);
    // The height follows from the width and the canvas shape: 9 * 1920 / 1080 = 16.
    EXPECT_FLOAT_EQ(camera.VisibleHeight(), 16);
    // The scene point is turned back into a map point at height 0, because WorldToCanvas takes map
    // coordinates. UI positions count from the centre and canvas positions from a corner, so the
    // 270 above becomes 540 + 270 = 810.
    const Vec2 canvas = camera.WorldToCanvas(camera.iso.ToMap({3.25f, 2}, 0));
    EXPECT_NEAR(canvas.x, 810, 1e-3);
    EXPECT_NEAR(canvas.y, 960, 1e-3);
}

// Adds nothing to its base but a constructor that passes on the name under which the tests look
// the overlay up.
class RecordingOverlay : public PopUpOverlayBase {
  public:
    explicit RecordingOverlay(std::string pName) : PopUpOverlayBase(std::move(pName)) {}
};

// The visual pool and the scene are handed over to app_, so the raw pointers kept here only
// observe and must not be deleted.
class CameraControllerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        auto visuals = std::make_unique<platform::RecordingVisualPool>();
        // Taken before the move, which leaves the local pointer empty.
        visuals_ = visuals.get();
        app_.SetVisuals(std::move(visuals));
        core::Scene& scene = app_.SetActiveScene(std::make_unique<core::Scene>("World_1_Level_1"));
        scheduler_ = &scene.Add<platform::Scheduler>();
        popUps_ = &scene.Add<PopUpManager>();
        popUps_->AddPopUpOverlay<RecordingOverlay>(PopUpManager::kQuitOverlayName);
        popUps_->AddPopUpOverlay<RecordingOverlay>("RateOverlayPopUp");
        controller_.Init(1920);  // 1920 pixels for 8 scene units
        // The lambda reads the member at each call, so a test can give or withdraw permission at
        // any point.
        controller_.cameraScrollPermission = [this]() { return scrollPermitted_; };
        controller_.OnZoomUpdate.Subscribe([this](float pPercent) { zoomEvents_.push_back(pPercent); });
    }

    // Two fingers `pFrom` pixels apart move to `pTo` pixels apart in one frame.
    void Pinch(float pFrom, float pTo) {
        input_.Begin(1, {540 - pFrom / 2, 960});
        input_.Begin(2, {540 + pFrom / 2, 960});
        // Rolling the input over without a controller update makes the start positions those of
        // the previous frame, so the controller sees just the change from pFrom to pTo.
        input_.NextFrame();
        input_.Move(1, {540 - pTo / 2, 960});
        input_.Move(2, {540 + pTo / 2, 960});
        Frame();
        input_.End(1);
        input_.End(2);
        // The controller has to run again after the fingers lift, as isZooming is its own state
        // and the callers expect it to be cleared.
        Frame();
        Frame();
    }

    void Frame(float pSeconds = 0.1f) {
        controller_.Update(input_, pSeconds);
        scheduler_->Update(pSeconds);
        input_.NextFrame();
    }

    core::App app_;
    platform::RecordingVisualPool* visuals_ = nullptr;
    platform::Scheduler* scheduler_ = nullptr;
    PopUpManager* popUps_ = nullptr;
    // controller_ is built from camera_, so camera_ has to stay declared first: members are
    // constructed in order of declaration and destroyed in reverse.
    Camera camera_;
    CameraController controller_{camera_};
    TouchInput input_;
    bool scrollPermitted_ = true;
    std::vector<float> zoomEvents_;
};

TEST_F(CameraControllerTest, InitTakesTheDragSpeedFromTheScreen) {
    // 1920 pixels / 8 scene units = 240 pixels per unit, the factor at which the world keeps pace
    // with the finger.
    EXPECT_FLOAT_EQ(controller_.scrollFactor, 240);
    EXPECT_FLOAT_EQ(controller_.currentWidth, 4.5f);
}

TEST_F(CameraControllerTest, PinchZoomStaysWithinItsLimits) {
    struct Case {
        float startWidth, fromPixels, toPixels;
        float width;
    };
    // The width is start + (from - to) * 0.01, held between 4.5 and 6.5. From 5.0, opening to 300
    // pixels would give 4.0 and stops at 4.5; closing to 0 would give 7.0 and stops at 6.5.
    const Case cases[] = {
        {5.0f, 200, 100, 6.0f},  // fingers together: wider view
        {5.0f, 200, 300, 4.5f},  // apart beyond the limit
        {5.0f, 200, 0, 6.5f},    // together beyond the limit
        {6.0f, 200, 250, 5.5f},
    };
    controller_.zoomSpeed = 0.01f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.startWidth);
        controller_.currentWidth = c.startWidth;
        zoomEvents_.clear();
        Pinch(c.fromPixels, c.toPixels);
        EXPECT_NEAR(controller_.currentWidth, c.width, 1e-4);
        EXPECT_NEAR(camera_.visibleWidth, c.width, 1e-4);
        // The percentage is the narrowest width over the current one: 1 at 4.5, and 0.75 at 6.0.
        EXPECT_NEAR(controller_.currentZoomPercent, 4.5f / c.width, 1e-5);
        ASSERT_FALSE(zoomEvents_.empty());
        EXPECT_FLOAT_EQ(zoomEvents_.back(), controller_.currentZoomPercent);
        EXPECT_FALSE(controller_.isZooming);  // the fingers lifted
    }
}

TEST_F(CameraControllerTest, PinchingWithAPopUpOpenOrWithoutPermissionChangesNothing) {
    for (int blocked = 0; blocked < 2; ++blocked) {
        SCOPED_TRACE(blocked == 0 ? "overlay open" : "no permission");
        // Undoes the previous pass, so that a single cause blocks the input each time.
        popUps_->RemovePopUpsOverlay();
        scrollPermitted_ = true;
        if (blocked == 0) popUps_->MakePopUpOverlay("RateOverlayPopUp", true);
        if (blocked == 1) scrollPermitted_ = false;
        controller_.currentWidth = 5;
        // A planted drag remainder: if inertia ran, it would change this delta and move the
        // camera.
        controller_.deltaPosition = {100, 0};
        zoomEvents_.clear();
        visuals_->spawned.clear();
        const Vec2 before = camera_.position;
        input_.Begin(1, {100, 100});
        input_.Begin(2, {900, 100});
        input_.PressBack();
        Frame();
        // The fingers close from 800 to 200 pixels apart, which would widen the view if the pinch
        // counted.
        input_.Move(2, {300, 100});
        Frame();
        EXPECT_FLOAT_EQ(controller_.currentWidth, 5);
        EXPECT_TRUE(zoomEvents_.empty());
        EXPECT_FALSE(controller_.isZooming);
        // The rest of the frame is skipped: no inertia, no touch feedback, no back key.
        EXPECT_FLOAT_EQ(controller_.deltaPosition.x, 100);
        EXPECT_FLOAT_EQ(camera_.position.x, before.x);
        EXPECT_TRUE(visuals_->spawned.empty());
        EXPECT_FALSE(popUps_->GetPopUpOverlay(PopUpManager::kQuitOverlayName)->IsOpen());
        input_.End(1);
        input_.End(2);
        Frame();
    }
}

TEST_F(CameraControllerTest, OneFingerDragsTheCameraAndTwoDoNot) {
    input_.Begin(1, {500, 1000});
    Frame();
    input_.Move(1, {490, 1000});  // the first move only takes hold
    Frame();
    EXPECT_TRUE(controller_.isDragging);
    EXPECT_FLOAT_EQ(camera_.position.x, 0);
    // 48 pixels / 240 per unit = 0.2 units. Canvas y grows downwards and scene y upwards, so a
    // finger going left and down sends the camera right and up.
    input_.Move(1, {442, 1048});  // 48 pixels left and down: the world follows the finger
    controller_.Update(input_, 0.1f);
    EXPECT_FLOAT_EQ(camera_.position.x, 0.2f);
    EXPECT_FLOAT_EQ(camera_.position.y, 0.2f);
    input_.NextFrame();

    // A second finger moving in step zooms by nothing and scrolls by nothing.
    input_.Begin(2, {642, 1048});
    Frame();
    // Both fingers go 100 pixels left and stay 200 apart. The delta left over from the drag must
    // not glide on either, or x would pass 0.2.
    input_.Move(1, {342, 1048});
    input_.Move(2, {542, 1048});
    Frame();
    EXPECT_FALSE(controller_.isDragging);
    EXPECT_FLOAT_EQ(camera_.position.x, 0.2f);
    EXPECT_FLOAT_EQ(controller_.currentWidth, 4.5f);
}

TEST_F(CameraControllerTest, DraggingIsIgnoredWithAPopUpOpenAndDoesNotScrollWithoutPermission) {
    popUps_->MakePopUpOverlay("RateOverlayPopUp", true);
    controller_.OnDrag({500, 1000}, 1);
    EXPECT_FALSE(controller_.isDragging);
    popUps_->RemovePopUpsOverlay();

    scrollPermitted_ = false;
    controller_.OnDrag({500, 1000}, 1);
    // The delta is the previous minus the current position, 500 - 260 = 240. It is kept even while
    // scrolling is forbidden; with permission it would have moved the camera by 240 / 240 = 1
    // unit.
    controller_.OnDrag({260, 1000}, 1);
    EXPECT_TRUE(controller_.isDragging);
    EXPECT_FLOAT_EQ(controller_.deltaPosition.x, 240);
    EXPECT_FLOAT_EQ(camera_.position.x, 0);
}

TEST_F(CameraControllerTest, AReleasedDragGlidesOnAndSlowsToAStop) {
    // At 2 pixels per unit, the drag of 20 pixels moves the camera by 10 units.
    controller_.scrollFactor = 2;
    controller_.OnDrag({500, 1000}, 1);
    controller_.OnDrag({480, 1000}, 1);
    EXPECT_FLOAT_EQ(camera_.position.x, 10);
    controller_.OnEndDrag();

    // At 0.1 s a frame the delta halves every frame after moving the camera by half of it.
    const float expected[] = {20, 25, 27.5f, 28.75f};
    // The steps are 10, 5, 2.5 and 1.25. Continued without end they add 20 to the starting 10,
    // hence the resting place near 30.
    for (float x : expected) {
        controller_.Update(input_, 0.1f);
        EXPECT_FLOAT_EQ(camera_.position.x, x);
    }
    // Halving alone would still leave a tiny delta of about 20 / 2^64, so the exact comparison
    // with zero requires a small remainder to be cut off.
    for (int i = 0; i < 60; ++i) controller_.Update(input_, 0.1f);
    EXPECT_EQ(controller_.deltaPosition.x, 0.0f);
    EXPECT_EQ(controller_.deltaPosition.y, 0.0f);
    EXPECT_NEAR(camera_.position.x, 30, 1e-4);
    const float stopped = camera_.position.x;
    controller_.Update(input_, 0.1f);
    EXPECT_EQ(camera_.position.x, stopped);

    // A long frame stops the inertia at once rather than reversing it.
    controller_.deltaPosition = {50, 0};
    controller_.Update(input_, 0.5f);
    EXPECT_EQ(controller_.deltaPosition.x, 0.0f);
}

TEST_F(CameraControllerTest, TheCameraIsPushedBackInsideTheBorders) {
    struct Case {
        const char* name;
        std::vector<Vec2> outline;
        Vec2 start;
        Vec2 end;
    };
    const std::vector<Vec2> square{{-5, -5}, {5, -5}, {5, 5}, {-5, 5}};
    const std::vector<Vec2> clockwise{{-5, 5}, {5, 5}, {5, -5}, {-5, -5}};
    // A camera outside goes to the nearest point of the outline. From (4, 4) the diamond's edge x
    // + y = 4 is nearest at (2, 2); clamping to the bounding box would leave the camera where it
    // is.
    const Case cases[] = {
        {"inside stays", square, {1, 2}, {1, 2}},
        // Where the last clamp left it, but the borders drew in.
        {"same place, narrower borders", {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}, {1, 2}, {1, 1}},
        {"right of it", square, {7, 0}, {5, 0}},
        {"past a corner", square, {-8, 9}, {-5, 5}},
        {"outline given clockwise", clockwise, {0, -6}, {0, -5}},
        {"diamond", {{0, -4}, {4, 0}, {0, 4}, {-4, 0}}, {4, 4}, {2, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        controller_.SetBorderPolygon(c.outline);
        camera_.position = c.start;
        controller_.Update(input_, 0.1f);
        EXPECT_NEAR(camera_.position.x, c.end.x, 1e-5);
        EXPECT_NEAR(camera_.position.y, c.end.y, 1e-5);
    }

    // A map rectangle becomes a diamond in the scene.
    controller_.SetBorderMapPolygon({{0, 0, 0}, {8, 0, 0}, {8, 8, 0}, {0, 8, 0}});
    // Scene (2, 0) lies outside the edge from map (0, 0) to (8, 0), scene (0, 0) to (4, 2).
    camera_.position = {2, 0};
    // Projected on the edge direction (4, 2), the point (2, 0) lies at 8 / 20 = 0.4 of the edge,
    // which is (1.6, 0.8).
    controller_.Update(input_, 0.1f);
    EXPECT_NEAR(camera_.position.x, 1.6f, 1e-5);
    EXPECT_NEAR(camera_.position.y, 0.8f, 1e-5);

    // A glide is not held back by the borders.
    controller_.SetBorderRectangle(-5, -5, 5, 5);
    controller_.MakeCameraAnimationToScene({9, 0}, 1, nullptr);
    // The controller clamps before the scheduler moves the glide on. The tenth frame therefore
    // still ends at 9, and the eleventh, with the glide over, pulls the camera back to 5.
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_NEAR(camera_.position.x, 9, 1e-5);
    Frame();
    EXPECT_NEAR(camera_.position.x, 5, 1e-5);
}

TEST_F(CameraControllerTest, AGlideEasesToItsTargetThenCallsBack) {
    int calls = 0;
    Vec2 atCallback{};
    controller_.MakeCameraAnimationToScene({4, 2}, 1.0f, [&]() {
        ++calls;
        atCallback = camera_.position;
    });
    EXPECT_TRUE(controller_.isAnimating);
    EXPECT_FALSE(controller_.IsScrollingAllowed());
    // The eased share of the way is (1 - cos(pi * t)) / 2: 0.146447 at t = 0.25 and exactly half
    // at t = 0.5.
    scheduler_->Update(0.25f);
    // Ease in-out sine: a quarter of the time covers about 14.6 % of the way.
    EXPECT_NEAR(camera_.position.x, 4 * 0.146447f, 1e-4);
    scheduler_->Update(0.25f);
    EXPECT_NEAR(camera_.position.x, 2, 1e-4);
    EXPECT_NEAR(camera_.position.y, 1, 1e-4);
    EXPECT_EQ(calls, 0);
    scheduler_->Update(0.5f);
    EXPECT_EQ(calls, 1);
    EXPECT_FLOAT_EQ(atCallback.x, 4);
    EXPECT_FLOAT_EQ(atCallback.y, 2);
    EXPECT_FALSE(controller_.isAnimating);
    EXPECT_TRUE(controller_.IsScrollingAllowed());
    // Time that passes after the end must not run the callback again.
    scheduler_->Update(1);
    EXPECT_EQ(calls, 1);
}

TEST_F(CameraControllerTest, ANewGlideCancelsTheRunningOne) {
    std::vector<std::string> calls;
    controller_.MakeCameraAnimationToScene({4, 0}, 1.0f, [&]() { calls.push_back("first"); });
    // The first glide is halfway here, at x = 2. If it kept running beside the second, it would
    // add its own name to calls.
    scheduler_->Update(0.5f);
    controller_.MakeCameraAnimationToScene({0, 4}, 1.0f, [&]() { calls.push_back("second"); });
    scheduler_->Update(1.0f);
    EXPECT_EQ(calls, std::vector<std::string>{"second"});
    EXPECT_NEAR(camera_.position.x, 0, 1e-5);
    EXPECT_NEAR(camera_.position.y, 4, 1e-5);
}

TEST_F(CameraControllerTest, AZeroSecondGlideCallsBackBeforeItJumps) {
    // Matches neither the start nor the target, so a callback that did not run would show.
    Vec2 atCallback{-1, -1};
    camera_.position = {1, 1};
    // Map (2, 2) is scene (0, 1).
    controller_.MakeCameraAnimation({2, 2, 0}, 0, [&]() { atCallback = camera_.position; });
    // The scheduler has not been updated, so the callback and the jump both happen inside the
    // call.
    EXPECT_FLOAT_EQ(atCallback.x, 1);
    EXPECT_FLOAT_EQ(atCallback.y, 1);
    EXPECT_FLOAT_EQ(camera_.position.x, 0);
    EXPECT_FLOAT_EQ(camera_.position.y, 1);
    EXPECT_FALSE(controller_.isAnimating);
}

TEST_F(CameraControllerTest, TouchesSpawnFeedbackAndTheBackKeyAsksToQuit) {
    // Half the canvas size each way, so the touch at (100, 200) has to arrive at canvas (200,
    // 400).
    input_.screenWidth = 540;
    input_.screenHeight = 960;
    input_.Begin(1, {100, 200});
    input_.PressBack();
    Frame();
    ASSERT_EQ(visuals_->spawned.size(), 1u);
    EXPECT_EQ(visuals_->spawned[0].name, "TouchFeedBack");
    EXPECT_FLOAT_EQ(visuals_->spawned[0].point.x, 200);
    EXPECT_FLOAT_EQ(visuals_->spawned[0].point.y, 400);
    EXPECT_TRUE(popUps_->GetPopUpOverlay(PopUpManager::kQuitOverlayName)->IsOpen());
    EXPECT_TRUE(popUps_->popUpOverlayBackground->visible);
    Frame();
    EXPECT_EQ(visuals_->spawned.size(), 1u);  // a held finger spawns nothing more

    // With an overlay open the back key does nothing.
    popUps_->MakePopUpOverlay("RateOverlayPopUp", false);
    input_.PressBack();
    Frame();
    // The rate overlay has taken the quit overlay's place; if the back key asked again, the quit
    // overlay would be open.
    EXPECT_TRUE(popUps_->GetPopUpOverlay("RateOverlayPopUp")->IsOpen());
    EXPECT_FALSE(popUps_->GetPopUpOverlay(PopUpManager::kQuitOverlayName)->IsOpen());
}

}  // namespace
}  // namespace ferro::ui
