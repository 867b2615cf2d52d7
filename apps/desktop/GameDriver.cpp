#include "GameDriver.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "core/App.h"
#include "session/GameSession.h"
#include "platform/Log.h"
#include "platform/Mixer.h"
#include "ui/Camera.h"
#include "ui/CameraController.h"
#include "ui/Hud.h"
#include "ui/Node.h"
#include "ui/WorldUi.h"

namespace ferro::desktop {

namespace {

constexpr float kTapTravel = 24;  // canvas units a finger may wander and still tap
constexpr float kTapSeconds = 0.6f;
constexpr float kWheelStep = 0.25f;  // scene units of view width per wheel notch

void ReportPressable(const ui::Node& pNode, std::string& pOut) {
    if (!pNode.visible || !pNode.enabled || !pNode.onScreen) return;
    if (pNode.pressable) {
        char line[256];
        std::snprintf(line, sizeof line, "layout %s %d %d %d %d\n", pNode.name.c_str(),
                      static_cast<int>(std::lround(pNode.rect.x)),
                      static_cast<int>(std::lround(pNode.rect.y)),
                      static_cast<int>(std::lround(pNode.rect.width)),
                      static_cast<int>(std::lround(pNode.rect.height)));
        pOut += line;
    }
    for (const auto& child : pNode.Children()) ReportPressable(*child, pOut);
}

}  // namespace

GameDriver::GameDriver() = default;

GameDriver::~GameDriver() {
    Quit();
}

bool GameDriver::Start(const DriverOptions& pOptions, std::string& pError) {
    session::GameSessionOptions options;
    options.savePath = pOptions.savePath;
    options.fresh = pOptions.fresh;
    options.world = pOptions.world;
    options.systemClock = !pOptions.offscreen;
    options.log = std::make_unique<platform::StderrLog>();
    options.adsMode = services::LOCALADMODE::NORMAL;
    if (pOptions.ads == "instant") options.adsMode = services::LOCALADMODE::INSTANT;
    if (pOptions.ads == "never") options.adsMode = services::LOCALADMODE::NEVER;
    if (pOptions.ads == "fail") options.adsMode = services::LOCALADMODE::FAIL;
    session_ = std::make_unique<session::GameSession>(std::move(options));
    if (!session_->storeMessage().empty())
        std::fprintf(stderr, "ferrodale: %s\n", session_->storeMessage().c_str());

    // The mixer is in place before any scene starts, so the world's start plays its playlist and
    // applies the player's music and sound settings to it.
    if (!pOptions.offscreen) {
        auto mixer = std::make_unique<platform::Mixer>();
        mixer_ = mixer.get();
        session_->app().SetAudio(std::move(mixer));
    }
    touches_.screenWidth = ui::kCanvasWidth;
    touches_.screenHeight = ui::kCanvasHeight;
    session_->Start();
    ReportScene();
    if (!session_->loadError().empty()) {
        pError = session_->loadError();
        return false;
    }
    return true;
}

void GameDriver::Frame(float pFrameSeconds) {
    if (session_ == nullptr || quit_) return;
    // A quick click can go down and up between two frames; its touch then first shows as ended.
    for (int i = 0; i < touches_.touchCount; ++i) {
        const int id = touches_.touches[i].id;
        if (std::none_of(presses_.begin(), presses_.end(), [id](const Press& p) { return p.id == id; }))
            presses_.push_back(Press{id});
    }
    // Taps hit the tree as it was last laid out, which is the picture the player saw.
    HandleTaps();
    if (ui::WorldUi* worldUi = session_->Ui()) {
        // The HUD drags and pinches the camera; the back key takes its own way.
        worldUi->touch() = touches_;
        worldUi->touch().backKey = false;
    }
    session_->Frame(pFrameSeconds);
    ReportScene();
    touches_.NextFrame();
    for (Press& p : presses_) p.seconds += pFrameSeconds;
}

void GameDriver::HandleTaps() {
    int down = 0;
    for (int i = 0; i < touches_.touchCount; ++i)
        if (touches_.touches[i].phase != ui::TOUCHPHASE::ENDED) ++down;
    for (int i = 0; i < touches_.touchCount; ++i) {
        const ui::Touch& t = touches_.touches[i];
        auto it =
            std::find_if(presses_.begin(), presses_.end(), [&](const Press& p) { return p.id == t.id; });
        if (it == presses_.end()) continue;
        it->travelled += std::hypot(t.movement.x, t.movement.y);
        // A finger that took part in a pinch never taps.
        if (down >= 2) it->cancelled = true;
        if (t.phase != ui::TOUCHPHASE::ENDED) continue;
        if (!it->cancelled && it->travelled < kTapTravel && it->seconds < kTapSeconds)
            if (ui::Node* root = session_->Root()) root->Tap(t.position);
        presses_.erase(it);
    }
}

// One line on stderr per scene change, so that whoever watches the game knows where it is.
void GameDriver::ReportScene() {
    const std::string name = session_->SceneName();
    if (name == sceneName_) return;
    sceneName_ = name;
    std::fprintf(stderr, "ferrodale: scene %s\n", name.c_str());
}

std::string GameDriver::LayoutReport() {
    std::string report;
    if (session_ != nullptr)
        if (const ui::Node* root = session_->Root()) ReportPressable(*root, report);
    return report;
}

void GameDriver::SetFocused(bool pFocused) {
    if (session_ == nullptr || quit_ || pFocused == focused_) return;
    focused_ = pFocused;
    session_->OnFocus(pFocused);
}

void GameDriver::SetMinimised(bool pMinimised) {
    if (session_ == nullptr || quit_ || pMinimised == minimised_) return;
    minimised_ = pMinimised;
    session_->OnPause(pMinimised);
}

void GameDriver::BackKey() {
    if (session_ == nullptr || quit_) return;
    if (ui::WorldUi* worldUi = session_->Ui()) worldUi->BackKey();
}

// The wheel zooms as a pinch does: within the controller's range, and not while a popup is open
// or the camera may not move.
void GameDriver::Wheel(float pSteps) {
    if (session_ == nullptr || quit_ || session_->Ui() == nullptr) return;
    ui::CameraController& controller = session_->Ui()->hud().cameraController();
    if (!controller.IsScrollingAllowed() || controller.IsPopUpOpen()) return;
    controller.currentWidth =
        std::clamp(controller.currentWidth - pSteps * kWheelStep, controller.normalZoom, controller.maxZoom);
    controller.camera.visibleWidth = controller.currentWidth;
    controller.currentZoomPercent = controller.normalZoom / controller.currentWidth;
    controller.OnZoomUpdate.Raise(controller.currentZoomPercent);
    controller.ClampToBorders();
}

bool GameDriver::QuitRequested() const {
    return session_ != nullptr && session_->QuitRequested();
}

bool GameDriver::PressByName(const std::string& pName) {
    return session_ != nullptr && session_->Press(pName);
}

void GameDriver::Quit() {
    if (quit_ || session_ == nullptr) return;
    session_->OnQuit();
    quit_ = true;
}

}  // namespace ferro::desktop
