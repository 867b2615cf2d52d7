#pragma once
#include <memory>
#include <string>

#include "ui/TouchInput.h"

namespace ferro::session {
class GameSession;
}
namespace ferro::platform {
class Mixer;
}

namespace ferro::desktop {

struct DriverOptions {
    std::string savePath;  // empty: the default save
    bool fresh = false;    // a new save in a temporary place, removed at the end
    int world = 0;         // 0: the world the save names
    std::string ads = "normal";
    // Screenshots run on a fake clock that follows the frames, without sound.
    bool offscreen = false;
    // Empty: the built-in data folder.
    std::string dataFolder;
};

// Everything between the desktop and the game: the session (intro, then the world with its
// interface) and the sound. The window, or the screenshot loop, feeds it fingers in canvas
// units and frame times; it never draws.
class GameDriver {
  public:
    GameDriver();
    ~GameDriver();
    GameDriver(const GameDriver&) = delete;
    GameDriver& operator=(const GameDriver&) = delete;

    bool Start(const DriverOptions& pOptions, std::string& pError);

    // The session's frame, and a line on stderr when the scene changed.
    void Frame(float pFrameSeconds);

    // The window lost or regained the keyboard focus, or was minimised or restored.
    void SetFocused(bool pFocused);
    void SetMinimised(bool pMinimised);
    // Esc: the world's interface decides (close a popup, ask to quit); the intro ignores it.
    void BackKey();
    // The mouse wheel: steps away from the player (positive) zoom in.
    void Wheel(float pSteps);
    // Saves; safe to call twice.
    void Quit();
    bool QuitRequested() const;

    // Presses an interface node by name or path; false when there is none to press.
    bool PressByName(const std::string& pName);

    // Where the player can press now: one line "layout NAME X Y W H" per visible, enabled,
    // pressable node of the active scene, in canvas units, as last laid out. Scripts that click
    // in a real window read it instead of guessing pixels.
    std::string LayoutReport();

    // Fingers in canvas units; the mouse is finger 0.
    ui::TouchInput& touches();

    session::GameSession& session() { return *session_; }
    platform::Mixer* mixer() { return mixer_; }

  private:
    void ReportScene();

    std::unique_ptr<session::GameSession> session_;
    platform::Mixer* mixer_ = nullptr;
    bool focused_ = true;
    bool minimised_ = false;
    bool quit_ = false;
    std::string sceneName_;
};

}  // namespace ferro::desktop
