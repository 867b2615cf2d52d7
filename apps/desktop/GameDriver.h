#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/Vec.h"
#include "ui/Camera.h"
#include "ui/Node.h"
#include "ui/TouchInput.h"

namespace ferro::core {
class App;
}
namespace ferro::factories {
class FactoryController;
class WorldScene;
}  // namespace ferro::factories
namespace ferro::platform {
class FakeClock;
class Mixer;
}  // namespace ferro::platform

namespace ferro::desktop {

struct DriverOptions {
    std::string savePath;  // empty: the default save
    bool fresh = false;    // a new save in a temporary place, removed at the end
    int world = 1;
    std::string ads = "normal";
    // Screenshots run on a fake clock that follows the frames, without sound.
    bool offscreen = false;
};

// Everything between the window and the game: the app with its services, the save store, the
// world scene and, until the game's own interface takes over, a small HUD and a direct input
// path. The window (or the screenshot loop) feeds it touches and frame times; it never draws.
class GameDriver {
public:
    GameDriver();
    ~GameDriver();
    GameDriver(const GameDriver&) = delete;
    GameDriver& operator=(const GameDriver&) = delete;

    bool Start(const DriverOptions& pOptions, std::string& pError);

    // One frame: input, the world's frame, the HUD texts, the layout.
    void Frame(float pFrameSeconds);

    // Focus lost or window minimised: the game stands still and everything is saved.
    void SetPaused(bool pPaused);
    // The back key; true when the game wants to quit.
    bool BackKey();
    // Saves and lets the world go; safe to call twice.
    void Quit();

    // A tap at a canvas point: interface first, then the world.
    void Tap(platform::Vec2 pCanvasPoint, bool pAlternate = false);
    // Presses an interface node by name or path; false when there is none to press.
    bool PressByName(const std::string& pName);
    // Zooms about a canvas point by a factor (above 1 shows more).
    void Zoom(float pFactor, platform::Vec2 pCanvasPoint);
    // Moves the view by a drag of the given canvas distance.
    void Pan(platform::Vec2 pCanvasDelta);

    // Fingers in canvas units; the driver turns them into taps, drags and pinches.
    ui::TouchInput& touches() { return touches_; }

    ui::Camera& camera() { return camera_; }
    ui::Node& uiRoot() { return *root_; }
    factories::WorldScene* scene() { return scene_; }
    platform::Mixer* mixer() { return mixer_; }
    core::App& app() { return *app_; }

private:
    void BuildHud();
    void RefreshHud();
    void HandleTouches();
    void AnswerPendingPopups();
    factories::FactoryController* FactoryAt(platform::Vec2 pCanvasPoint) const;
    bool TapWorld(platform::Vec2 pCanvasPoint, bool pAlternate);
    void ClampCamera();
    void SaveAll();

    std::unique_ptr<core::App> app_;
    factories::WorldScene* scene_ = nullptr;
    platform::FakeClock* fakeClock_ = nullptr;
    platform::Mixer* mixer_ = nullptr;
    std::string freshPath_;
    bool paused_ = false;
    bool quit_ = false;

    ui::Camera camera_;
    std::unique_ptr<ui::Node> root_;
    ui::Node* cashText_ = nullptr;
    ui::Node* diamondText_ = nullptr;
    ui::Node* starText_ = nullptr;
    ui::Node* hintText_ = nullptr;
    double shownCash_ = -1, shownDiamonds_ = -1, shownStars_ = -1;

    ui::TouchInput touches_;
    struct Press {
        int id = -1;
        float travelled = 0;
        float seconds = 0;
    };
    std::vector<Press> presses_;
    float pinchDistance_ = 0;
};

}  // namespace ferro::desktop
