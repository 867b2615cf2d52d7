#pragma once
#include <memory>
#include <string>
#include <vector>

#include "WebGlRenderer.h"
#include "render/Atlas.h"
#include "render/FrameRenderer.h"

namespace ferro::session {
class GameSession;
}
namespace ferro::platform {
class Mixer;
}

namespace ferro::web {

class WebStore;

// The game in a page: the session, its picture through WebGL, the page's fingers, mouse, keys
// and visibility as the game's input, and the mixer for the page's Web Audio bridge.
class WebGame {
  public:
    WebGame();
    ~WebGame();
    WebGame(const WebGame&) = delete;
    WebGame& operator=(const WebGame&) = delete;

    bool Start(std::string& pError);
    // One animation frame of the page; false once the game has ended.
    bool Frame(double pTimeMs);

    // The canvas's size in CSS pixels, as the page lays it out.
    void CssSize(double& pWidth, double& pHeight) const;
    // A point in CSS pixels of the canvas, in canvas units through the letterbox.
    void Touch(int pPhase, int pId, double pX, double pY);
    void Wheel(double pSteps);
    void BackKey();
    // The page hidden or shown (another app or tab), the window's focus, and the page leaving.
    void SetHidden(bool pHidden);
    void SetFocused(bool pFocused);
    void PageGone();
    void PageBack();

    // For the page's scripts and tests: where the pressable buttons are and what the game shows.
    std::string StateJson();
    // The text of the node of that name while it is shown, else empty.
    std::string NodeText(const std::string& pName);

    platform::Mixer* mixer() { return mixer_; }

  private:
    WebStore* Store();
    void ShowStoreMessage();

    render::Atlas atlas_;
    std::unique_ptr<render::FrameRenderer> frames_;
    WebGlRenderer gl_;
    std::unique_ptr<session::GameSession> session_;
    platform::Mixer* mixer_ = nullptr;
    double lastMs_ = -1;
    double sinceFlush_ = 0;
    long frameCount_ = 0;
    bool hidden_ = false;
    bool focused_ = true;
    bool ended_ = false;
    bool drewFirst_ = false;
    std::string shownMessage_;
    std::string sceneName_;
};

}  // namespace ferro::web
