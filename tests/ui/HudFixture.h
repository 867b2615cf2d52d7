#pragma once
// A world interface in miniature: the harbour test world, the rule managers the HUD reads, a
// canvas with the HUD's layers around a popup manager holding plain popups under the game's
// names, and the HUD built on top. Frames run the world, then the HUD, then the layout.
#include <memory>
#include <stdexcept>
#include <string>

#include "factories/FactoryAreaManager.h"
#include "factories/PendingPopups.h"
#include "factories/TutorialGates.h"
#include "harbour/HarbourFixture.h"
#include "platform/VisualPool.h"
#include "ui/Camera.h"
#include "ui/Hud.h"
#include "ui/Node.h"
#include "ui/PopUpBase.h"
#include "ui/PopUpManager.h"
#include "ui/PopUpOverlayBase.h"
#include "ui/PopUpOverlayConfirm.h"
#include "ui/TouchInput.h"

namespace ferro::ui::hudtest {

inline constexpr const char* kPopUpNames[] = {"SettingsPopUp", "ShopPopUp",   "WorldPopUp",
                                              "SkillsPopUp",   "BoostPopUp",  "LabPopUp",
                                              "PrestigePopUp", "MedalsPopUp", "StockPopUp"};
inline constexpr const char* kOverlayNames[] = {"QuitOverlayPopUp", "PirateOverlayPopUp", "RateOverlayPopUp"};

struct HudWorld {
    testing_harbour::HarbourWorld w;
    factories::PendingPopups* pending = nullptr;
    factories::TutorialGates* gates = nullptr;
    factories::FactoryAreaManager* area = nullptr;
    platform::RecordingVisualPool* visuals = nullptr;
    Node root{"Canvas"};
    Camera camera;
    std::unique_ptr<PopUpManager> popups;
    std::unique_ptr<Hud> hud;
    TouchInput input;

    explicit HudWorld(bool pAdsAvailable = true, bool pHarbour = true) : w(pAdsAvailable) {
        core::Scene& scene = *w.app.activeScene();
        pending = &scene.Add<factories::PendingPopups>();
        gates = &scene.Add<factories::TutorialGates>();
        area = &scene.Add<factories::FactoryAreaManager>();
        auto pool = std::make_unique<platform::RecordingVisualPool>();
        visuals = pool.get();
        w.app.SetVisuals(std::move(pool));
        if (pHarbour) {
            w.AddFactory("A", 1);
            w.StartHarbour();
        }
        root.AddChild("World").fillParent = true;
        root.AddChild("HUD").fillParent = true;
        popups = std::make_unique<PopUpManager>(&root);
        root.AddChild("HUDFront").fillParent = true;
        for (const char* name : kPopUpNames) popups->AddPopUp(std::make_unique<PopUpBase>(name));
        popups->AddPopUpOverlay<PopUpOverlayConfirm>();
        for (const char* name : kOverlayNames)
            popups->AddPopUpOverlay(std::make_unique<PopUpOverlayBase>(name));
        hud = std::make_unique<Hud>(root, camera, *popups);
        hud->Build();
        root.Layout(&camera);
    }
    ~HudWorld() {
        hud.reset();
        popups.reset();
    }

    void Frame(float pSeconds) {
        w.Frame(pSeconds);
        hud->Frame(pSeconds);
        root.Layout(&camera);
    }
    void Run(double pSeconds, float pFrame = 0.01f) {
        const double end = w.time + pSeconds - 1e-9;
        while (w.time < end) Frame(pFrame);
    }
    // One frame of fingers through the HUD, then the world's frame.
    void Input(float pSeconds = 0.02f) {
        hud->HandleInput(input, pSeconds);
        input.NextFrame();
        Frame(pSeconds);
    }
    // A name, or a name and a path below it: "OrderButton/Content".
    Node& Find(const std::string& pName) {
        const std::size_t slash = pName.find('/');
        Node* node = root.FindOrNull(pName.substr(0, slash));
        if (node != nullptr && slash != std::string::npos) node = node->FindPath(pName.substr(slash + 1));
        if (node == nullptr) throw std::runtime_error("no node " + pName);
        return *node;
    }
    std::string OpenPopUp() const {
        return popups->currentPopUp != nullptr ? popups->currentPopUp->name : "";
    }
    std::string OpenOverlay() const {
        return popups->currentOverlayPopUp != nullptr ? popups->currentOverlayPopUp->name : "";
    }
};

}  // namespace ferro::ui::hudtest
