#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/GeneralLibrary.h"
#include "economy/ValueLibrary.h"
#include "factories/WorldDefinition.h"
#include "services/LocalAdNetwork.h"
#include "ui/SaveNotice.h"
#include "ui/TapRecognizer.h"
#include "ui/TouchInput.h"

namespace ferro::core {
class App;
}
namespace ferro::render {
class DrawList;
class FrameRenderer;
}  // namespace ferro::render
namespace ferro::scene {
class WorldScene;
}
namespace ferro::platform {
class FakeClock;
class KeyValueStore;
class Log;
}  // namespace ferro::platform
namespace ferro::ui {
class Camera;
class Node;
class WorldUi;
}  // namespace ferro::ui

namespace ferro::session {

class GameStateManager;
class IntroManager;

// How a session is set up. The store is chosen in this order: `store` when given, else a new
// save in a temporary folder with `fresh`, else the file at `savePath`, else the default place.
struct GameSessionOptions {
    std::string savePath;
    bool fresh = false;
    std::unique_ptr<platform::KeyValueStore> store;
    // Replaces the App's default log (which keeps the lines in memory).
    std::unique_ptr<platform::Log> log;
    // Opens this world (level 1) instead of the one the general record names; 0 keeps that one.
    int world = 0;
    services::LOCALADMODE adsMode = services::LOCALADMODE::NORMAL;
    std::uint64_t seed = 1;
    // The device clock, or a fake clock that moves only with the frames (and with `fakeClock()`).
    bool systemClock = true;
    // Lay the interface out after every frame, for drawing and touches. A headless run that only
    // presses buttons by name has no use for it, and it is a third of such a run's time.
    bool layoutInterface = true;
    // The world is drawn. A headless run leaves out what only the picture reads: the path of
    // every container's flight, worked out on every step.
    bool drawn = true;
    // The folder holding the authored world data (worlds/<n>.json).
    std::string dataFolder = FERRO_DATA_DIR;
};

// The application as the apps drive it: the App with its services and permanent managers, the
// intro scene, then world scenes with their interface. Scene changes happen between frames.
class GameSession {
  public:
    explicit GameSession(GameSessionOptions pOptions);
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    // Opens the intro scene.
    void Start();
    // The game's one frame, for every frontend: this frame's fingers (written to touches()
    // before) tap and drag, then the active scene runs, the intro or the world and then its
    // interface, which is laid out last for the picture and the next frame's taps.
    void Frame(float pFrameSeconds);
    // The picture of the frame just run: the world under the camera, the active scene's tree over it.
    const render::DrawList& Render(render::FrameRenderer& pRenderer, float pFrameSeconds);

    // Fingers in canvas units, written by the app between frames; the mouse counts as one.
    ui::TouchInput& touches() { return touches_; }
    // The back key: the world's interface decides (close a popup, ask to quit); the intro
    // ignores it.
    void BackKey();

    // The operating system's notices; they reach the world's game state.
    void OnPause(bool pPaused);
    void OnFocus(bool pFocused);
    // Saves everything when a world is open.
    void OnQuit();
    void RequestQuit() { quitRequested_ = true; }

    // The node tree of the active scene; null in a world scene without its interface.
    ui::Node* Root();
    ui::Camera* Camera();
    scene::WorldScene* World() { return world_; }
    ui::WorldUi* Ui() { return ui_ ? &*ui_ : nullptr; }
    IntroManager* Intro() { return intro_; }
    GameStateManager* GameState() { return gameState_; }
    bool QuitRequested() const;
    // "IntroScene", or "World_" + world + "_Level_" + level.
    std::string SceneName() const;
    // Presses a node of the active scene's tree by name (or path); false when there is no
    // visible, enabled, pressable node of that name.
    bool Press(const std::string& pName);

    core::App& app() { return *app_; }
    // Null with the system clock.
    platform::FakeClock* fakeClock() { return fakeClock_; }
    // "Progress cannot be saved: ..." when the save lives only in memory, else empty; also once a
    // save stopped taking writes while playing.
    const std::string& storeMessage() const;
    // The notice that shows the player that message in the world.
    ui::SaveNotice& saveNotice() { return saveNotice_; }
    // Why the world could not be opened; empty while nothing went wrong.
    const std::string& loadError() const { return loadError_; }

    // The prestige switch, after the price was paid: reports it, saves everything and starts the
    // world afresh one level higher in one store transaction, then reloads it through
    // "SwitchScene" at the start of the next frame.
    void PrestigeUpdate();
    // True between the prestige's save and the reloaded world.
    bool Switching() const { return switchRequested_ || switchScene_; }

    // Opens an address in the system browser or mail program; the apps set it. The intro's
    // privacy button and every address the world's popups open come through OpenAddress.
    std::function<void(const std::string&)> openAddress;
    void OpenAddress(const std::string& pAddress);

    static constexpr const char* kIntroSceneName = "IntroScene";
    static constexpr const char* kSwitchSceneName = "SwitchScene";

  private:
    void OpenStore(GameSessionOptions& pOptions);
    void TapFingers(float pFrameSeconds);
    void IntroFrame(float pFrameSeconds);
    void PrepareWorld();
    void ActivateWorld();
    void SwitchFrame();

    std::unique_ptr<core::App> app_;
    platform::FakeClock* fakeClock_ = nullptr;
    std::string storeMessage_;
    ui::SaveNotice saveNotice_;
    std::string freshFolder_;
    int worldOverride_ = 0;
    bool layoutInterface_ = true;
    bool drawn_ = true;
    std::string dataFolder_;
    ui::TouchInput touches_;
    ui::TapRecognizer taps_;

    IntroManager* intro_ = nullptr;
    scene::WorldScene* world_ = nullptr;
    GameStateManager* gameState_ = nullptr;
    std::unique_ptr<ui::WorldUi> ui_;

    // The next world, read from its files once the intro asked for it.
    bool worldReady_ = false;
    std::unique_ptr<factories::WorldDefinition> nextWorld_;
    economy::ValueLibrary nextBalancing_;
    core::GeneralLibrary nextGeneral_;
    std::string loadError_;
    bool quitRequested_ = false;
    bool switchRequested_ = false;
    bool switchScene_ = false;
};

}  // namespace ferro::session
