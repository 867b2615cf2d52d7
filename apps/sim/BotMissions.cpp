#include "BotMissions.h"

#include "goals/AchievementEntryBase.h"
#include "goals/AchievementManager.h"
#include "scene/WorldScene.h"
#include "session/GameSession.h"
#include "ui/Camera.h"
#include "ui/Hud.h"
#include "ui/Node.h"
#include "ui/PopUpBase.h"
#include "ui/PopUpManager.h"
#include "ui/VehicleButtons.h"
#include "ui/WorldUi.h"

namespace ferro::sim {

namespace {
bool EndsWith(const std::string& pText, const std::string& pEnd) {
    return pText.size() >= pEnd.size() && pText.compare(pText.size() - pEnd.size(), pEnd.size(), pEnd) == 0;
}
}  // namespace

ui::Node* BotMissions::FindVisible(ui::Node& pFrom, const std::string& pPrefix,
                                   const std::string& pSuffix) const {
    if (!pFrom.visible) return nullptr;
    if (pFrom.pressable && pFrom.enabled && pFrom.name.rfind(pPrefix, 0) == 0 &&
        EndsWith(pFrom.name, pSuffix))
        return &pFrom;
    for (const auto& child : pFrom.Children())
        if (ui::Node* found = FindVisible(*child, pPrefix, pSuffix)) return found;
    return nullptr;
}

bool BotMissions::Decide(const Press& pPress, std::map<std::string, long>& pActions) {
    ui::WorldUi* ui = session_.Ui();
    scene::WorldScene* world = session_.World();
    ui::Node* root = session_.Root();
    if (ui == nullptr || world == nullptr || root == nullptr) return false;
    ui::PopUpManager& popups = ui->popups();
    const ui::PopUpBase* medals = popups.GetPopUp("MedalsPopUp");
    if (medals != nullptr && medals->IsOpen()) {
        // Closing: let it slide away before anything else is pressed.
        if (medals->IsClosing() || popups.currentOverlayPopUp != nullptr) return true;
        if (ui::Node* list = root->FindOrNull("MedalsList")) {
            if (ui::Node* collect = FindVisible(*list, "Mission_", "_Collect")) {
                const std::string name = collect->name.substr(8, collect->name.size() - 16);
                const goals::AchievementEntryBase* mission = world->achievements().GetAchievementByID(name);
                if (pPress(collect, collect->name) && mission != nullptr)
                    ++pActions["missionCollect" + std::string(goals::KindName(mission->kind))];
                return true;
            }
        }
        pPress(root->FindOrNull("MedalsCloseButton"), "MedalsCloseButton");
        return true;
    }
    if (popups.currentPopUp != nullptr || popups.currentOverlayPopUp != nullptr) return false;
    // The HUD keeps its alert node: no search of the whole tree for it at every decision.
    const ui::Node* alert =
        ui->hud().medalAlert != nullptr ? ui->hud().medalAlert : root->FindOrNull("MedalAlert");
    if (alert != nullptr && alert->IsEffectivelyVisible()) {
        if (pPress(root->FindOrNull("MedalsButton"), "MedalsButton")) ++pActions["missionsOpened"];
        return true;
    }
    return TapTruck(pPress, pActions);
}

bool BotMissions::AnyTruckViewable(const ui::Node& pLayer) const {
    const ui::Camera* camera = session_.Camera();
    for (const auto& child : pLayer.Children()) {
        if (!child->visible || !child->pressable) continue;
        // Laid out without a camera, every button counts as on screen.
        if (camera == nullptr || !child->worldAnchored) return true;
        // The map point the layout would ask for, and the test it would make of it.
        const platform::Vec3 point = child->followMapPoint ? child->followMapPoint() : child->mapPoint;
        if (camera->IsViewable(point)) return true;
    }
    return false;
}

bool BotMissions::TapTruck(const Press& pPress, std::map<std::string, long>& pActions) {
    if (++sinceTap_ < kTapEvery) return false;
    const goals::AchievementManager& achievements = session_.World()->achievements();
    bool wanted = false;
    for (const goals::AchievementEntryBase* mission : achievements.GetPossibleAchievements()) {
        if (!achievements.IsAmongFirstOpen(*mission, goals::AchievementManager::kProgressingCount)) break;
        wanted = wanted || (mission->kind == goals::ACHIEVEMENTKIND::BOOSTVEHICLE && !mission->IsUnlocked());
    }
    if (!wanted) return false;
    ui::Node* root = session_.Root();
    ui::Node* layer = &session_.Ui()->vehicleButtons().Layer();
    // A truck the camera cannot show is never tapped: without one the whole layout is spared.
    if (!AnyTruckViewable(*layer)) return false;
    // The sim lays nothing out by itself; where the trucks are drawn is asked here.
    root->Layout(session_.Camera());
    // A truck the camera shows and nothing covers; the map is not dragged for a truck that keeps driving
    // anyway.
    for (const auto& child : layer->Children()) {
        if (!child->visible || !child->onScreen || !child->pressable) continue;
        // A finger goes for a truck it can see: one under another truck or the HUD waits.
        if (root->HitTest(child->rect.Center()) != child.get()) continue;
        sinceTap_ = 0;
        if (pPress(child.get(), "OverlayButton")) ++pActions["missionTruckTap"];
        return true;
    }
    return false;
}

}  // namespace ferro::sim
