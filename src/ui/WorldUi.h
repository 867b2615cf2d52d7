#pragma once
#include <memory>

#include "ui/Camera.h"
#include "ui/Node.h"
#include "ui/TouchInput.h"

namespace ferro::scene {
class WorldScene;
}

namespace ferro::ui {

class PopUpManager;
class Hud;
class PopUpCatalogue;
class FactoryPanels;
class VehicleButtons;
class ManagerButtons;
class BoosterViews;

// The whole interface of a world scene: one node tree with the HUD, the popups and overlays,
// and the world-anchored factory plates and buttons. It is built after the world has started
// and refreshed once per frame, after the world's own frame.
//
// Tree layout under the root (draw order back to front):
//   "World"        world-anchored plates and buttons of factories, vehicles ("VehicleButtons",
//                  below the others), harbour
//   "HUD"          currency texts and HUD buttons (below a popup's background)
//   "PopUps"       the popup manager's layer: its background, the full popups, the overlay
//                  background and the overlays
//   "HUDFront"     HUD buttons that a popup's focus set lifts above its dimmed background
class WorldUi {
  public:
    explicit WorldUi(scene::WorldScene& pWorld);
    ~WorldUi();
    WorldUi(const WorldUi&) = delete;
    WorldUi& operator=(const WorldUi&) = delete;

    // The interface's part of one rendered frame, for tests that drive a world without its
    // session: the steps below in the order session::GameSession::Frame runs them.
    void Frame(float pFrameSeconds);

    // The steps of the interface's frame, after the world's.
    // This frame's touches move and pinch the camera and show where a finger went down.
    void HandleInput(float pFrameSeconds);
    // HUD texts and badges, popups, panels and vehicle buttons follow the rules' state.
    void Refresh(float pFrameSeconds);
    // The tree is laid out for the picture and the next frame's taps.
    void LayOut();
    // Off for headless runs: the tree is then laid out only when built and when a press by name
    // comes, at most once per frame unless a press changed it.
    bool layoutEachFrame = true;

    // The back key, as the HUD handles it.
    void BackKey();

    scene::WorldScene& world() { return world_; }
    Node& root() { return *root_; }
    Node& layer(const char* pName);
    Camera& camera() { return camera_; }
    // This frame's touches (canvas units); the session writes them before the interface's steps.
    TouchInput& touch() { return touch_; }
    PopUpManager& popups() { return *popups_; }
    Hud& hud() { return *hud_; }
    PopUpCatalogue& catalogue() { return *catalogue_; }
    FactoryPanels& panels() { return *panels_; }
    VehicleButtons& vehicleButtons() { return *vehicleButtons_; }
    ManagerButtons& managerButtons() { return *managerButtons_; }
    BoosterViews& boosterViews() { return *boosterViews_; }

  private:
    void FrameTheMap();

    scene::WorldScene& world_;
    std::unique_ptr<Node> root_;
    Camera camera_;
    TouchInput touch_;
    std::unique_ptr<PopUpManager> popups_;
    std::unique_ptr<Hud> hud_;
    std::unique_ptr<PopUpCatalogue> catalogue_;
    std::unique_ptr<FactoryPanels> panels_;
    std::unique_ptr<VehicleButtons> vehicleButtons_;
    std::unique_ptr<ManagerButtons> managerButtons_;
    std::unique_ptr<BoosterViews> boosterViews_;
};

}  // namespace ferro::ui
