/*
 * Owns the game session and passes the desktop's frames, input and window state on to it. Start
 * has to come first: it builds the session, hands it the mixer and starts it, and touches() and
 * session() may be used only after that. Calls that advance the game or change its state do
 * nothing before Start or after Quit. Quit ends the session once but does not destroy it, so
 * references taken from the driver last as long as the driver does.
 */
#include "GameDriver.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "core/App.h"
#include "platform/Log.h"
#include "platform/Mixer.h"
#include "session/GameSession.h"
#include "ui/Camera.h"
#include "ui/CameraController.h"
#include "ui/Hud.h"
#include "ui/Node.h"
#include "ui/WorldUi.h"

namespace ferro::desktop {

namespace {

// Wheel multiplies this by the steps, so half a notch moves the view width by 0.125.
constexpr float kWheelStep = 0.25f;  // scene units of view width per wheel notch

// Walks the tree parent first. A hidden, disabled or off-screen node ends its branch, so its
// children are not reported whatever their own flags say; a node that is merely not pressable is
// still searched.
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

// Covers a driver dropped without Quit, such as on an early return; after an explicit Quit this
// does nothing.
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
    // An empty folder leaves the session's own default in place.
    if (!pOptions.dataFolder.empty()) options.dataFolder = pOptions.dataFolder;
    // Set first, so "normal" and words not compared below end up here.
    options.adsMode = services::LOCALADMODE::NORMAL;
    if (pOptions.ads == "instant") options.adsMode = services::LOCALADMODE::INSTANT;
    if (pOptions.ads == "never") options.adsMode = services::LOCALADMODE::NEVER;
    if (pOptions.ads == "fail") options.adsMode = services::LOCALADMODE::FAIL;
    session_ = std::make_unique<session::GameSession>(std::move(options));
    // A store message is only printed and the start goes on, unlike a load error further down.
    if (!session_->storeMessage().empty())
        std::fprintf(stderr, "ferrodale: %s\n", session_->storeMessage().c_str());

    // The mixer is in place before any scene starts, so the world's start plays its playlist and
    // applies the player's music and sound settings to it.
    if (!pOptions.offscreen) {
        auto mixer = std::make_unique<platform::Mixer>();
        // The plain pointer is taken before ownership moves to the app. It stays null offscreen,
        // so users of mixer() must check it.
        mixer_ = mixer.get();
        session_->app().SetAudio(std::move(mixer));
    }
    session_->Start();
    ReportScene();
    // On failure session_ is kept, so the destructor still calls OnQuit on it.
    if (!session_->loadError().empty()) {
        pError = session_->loadError();
        return false;
    }
    return true;
}

void GameDriver::Frame(float pFrameSeconds) {
    if (session_ == nullptr || quit_) return;
    session_->Frame(pFrameSeconds);
    ReportScene();
}

ui::TouchInput& GameDriver::touches() {
    return session_->touches();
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
    // Only changes reach the session. The window may report restored and then maximised, both
    // meaning not minimised, and the second stops at this kind of check.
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
    session_->BackKey();
}

// The wheel zooms as a pinch does: within the controller's range, and not while a popup is open
// or the camera may not move.
void GameDriver::Wheel(float pSteps) {
    if (session_ == nullptr || quit_ || session_->Ui() == nullptr) return;
    ui::CameraController& controller = session_->Ui()->hud().cameraController();
    if (!controller.IsScrollingAllowed() || controller.IsPopUpOpen()) return;
    // A smaller width is a closer view. From width 5, one step away from the player gives 4.75 and
    // one step back gives 5.25, held between normalZoom, the closest, and maxZoom, the widest.
    controller.currentWidth =
        std::clamp(controller.currentWidth - pSteps * kWheelStep, controller.normalZoom, controller.maxZoom);
    controller.camera.visibleWidth = controller.currentWidth;
    // A fraction, not a percentage: 1 at normalZoom and less as the view widens, so a normalZoom
    // of 4 at width 5 gives 0.8.
    controller.currentZoomPercent = controller.normalZoom / controller.currentWidth;
    controller.OnZoomUpdate.Raise(controller.currentZoomPercent);
    // Comes after the camera has its new width; zoom listeners have already run by then.
    controller.ClampToBorders();
}

bool GameDriver::QuitRequested() const {
    return session_ != nullptr && session_->QuitRequested();
}

bool GameDriver::PressByName(const std::string& pName) {
    return session_ != nullptr && session_->Press(pName);
}

void GameDriver::Quit() {
    // quit_ is what makes a second call, or the destructor after a call, harmless to the session.
    if (quit_ || session_ == nullptr) return;
    session_->OnQuit();
    quit_ = true;
}

}  // namespace ferro::desktop
