#include "BotMissions.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <typeinfo>

#include "core/Scene.h"
#include "goals/AchievementEntryBase.h"
#include "goals/AchievementManager.h"
#include "logistics/BezierLine.h"
#include "logistics/TrackSegment.h"
#include "logistics/Vehicle.h"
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

void BotMissions::NoteView(const ui::Camera& pCamera) {
    const View now{
        {pCamera.position.x, pCamera.position.y, pCamera.visibleWidth, pCamera.aspect, pCamera.canvasWidth,
         pCamera.canvasHeight, pCamera.iso.tileWidth, pCamera.iso.heightScale},
        core::Scene::Generation()};
    // Compared as written: a value that reads back the same is the same view.
    if (viewCount_ != 0 && now.generation == view_.generation &&
        std::equal(std::begin(now.values), std::end(now.values), std::begin(view_.values)))
        return;
    const bool sameBoxes =
        viewCount_ != 0 && now.generation == view_.generation &&
        std::equal(std::begin(now.values) + 6, std::end(now.values), std::begin(view_.values) + 6);
    view_ = now;
    ++viewCount_;
    if (sameBoxes) return;
    roadBoxes_.clear();
    slotRoads_.clear();
}

const BotMissions::RoadBox& BotMissions::KeptBoxOf(const logistics::TrackSegment& pRoad,
                                                   const ui::Camera& pCamera) {
    if (const auto known = roadBoxes_.find(&pRoad); known != roadBoxes_.end()) return known->second;
    return roadBoxes_.emplace(&pRoad, BoxOf(pRoad, pCamera)).first->second;
}

BotMissions::RoadBox BotMissions::BoxOf(const logistics::TrackSegment& pRoad, const ui::Camera& pCamera) {
    // A plain curve runs inside the hull of its four handles, and the projection onto the scene
    // keeps it there; a spline or another kind of piece is not bounded here and is always asked.
    RoadBox box;
    if (pRoad.easySpline2D || pRoad.bezierLines.empty()) return box;
    float lo[2] = {INFINITY, INFINITY};
    float hi[2] = {-INFINITY, -INFINITY};
    for (const auto& line : pRoad.bezierLines) {
        if (!line) continue;
        if (typeid(*line) != typeid(logistics::BezierLine) || !line->HasHandles()) return box;
        for (const platform::Vec3& handle :
             {*line->point1, *line->controlPoint1, *line->controlPoint2, *line->point2}) {
            const platform::Vec2 scene = pCamera.iso.ToScene(handle);
            if (!std::isfinite(scene.x) || !std::isfinite(scene.y)) return box;
            lo[0] = std::min(lo[0], scene.x);
            lo[1] = std::min(lo[1], scene.y);
            hi[0] = std::max(hi[0], scene.x);
            hi[1] = std::max(hi[1], scene.y);
        }
    }
    if (lo[0] > hi[0]) return box;
    box.bounded = true;
    std::copy(std::begin(lo), std::end(lo), std::begin(box.lo));
    std::copy(std::begin(hi), std::end(hi), std::begin(box.hi));
    return box;
}

bool BotMissions::BoxMayShow(const RoadBox& pBox, const ui::Camera& pCamera) {
    if (!pBox.bounded) return true;
    // What the camera shows is a scene rectangle about its position; the margins are far wider
    // than any rounding of the curve, the projection or the camera's own test.
    const float half[2] = {pCamera.visibleWidth * 0.5f, pCamera.VisibleHeight() * 0.5f};
    if (!(half[0] > 0) || !(half[1] > 0) || !(pCamera.canvasWidth > 0) || !(pCamera.canvasHeight > 0))
        return true;
    const float centre[2] = {pCamera.position.x, pCamera.position.y};
    for (int axis = 0; axis < 2; ++axis) {
        const float lo = pBox.lo[axis];
        const float hi = pBox.hi[axis];
        const float size = std::max({std::fabs(lo), std::fabs(hi), std::fabs(centre[axis])});
        const float margin = 0.01f * half[axis] + 1e-3f * (1.0f + size);
        if (lo > centre[axis] + half[axis] + margin || hi < centre[axis] - half[axis] - margin) return false;
    }
    return true;
}

bool BotMissions::AnyTruckViewable(const ui::Node& pLayer) {
    const ui::Camera* camera = session_.Camera();
    ui::VehicleButtons& buttons = session_.Ui()->vehicleButtons();
    if (camera != nullptr) NoteView(*camera);
    const auto& children = pLayer.Children();
    for (std::size_t i = 0; i < children.size(); ++i) {
        const ui::Node& child = *children[i];
        if (!child.visible || !child.pressable) continue;
        // Laid out without a camera, every button counts as on screen.
        if (camera == nullptr || !child.worldAnchored) return true;
        // A truck on a road that lies wholly off screen is not, wherever on it the truck stands.
        if (const logistics::TrackPlace* place = buttons.PlaceOf(child, i);
            place != nullptr && place->track != nullptr && place->lift == 0) {
            if (slotRoads_.size() <= i) slotRoads_.resize(children.size());
            SlotRoad& known = slotRoads_[i];
            if (known.road != place->track)
                known = {place->track, KeptBoxOf(*place->track, *camera), 0, true};
            if (known.view != viewCount_) {
                known.mayShow = BoxMayShow(known.box, *camera);
                known.view = viewCount_;
            }
            if (!known.mayShow) continue;
        }
        // The map point the layout would ask for, and the test it would make of it.
        const platform::Vec3 point = child.followMapPoint ? child.followMapPoint() : child.mapPoint;
        if (camera->IsViewable(point)) return true;
    }
    return false;
}

bool BotMissions::TapTruck(const Press& pPress, std::map<std::string, long>& pActions) {
    if (++sinceTap_ < kTapEvery) return false;
    const goals::AchievementManager& achievements = session_.World()->achievements();
    // The first open missions in list order, read where they are kept rather than from a copy.
    bool wanted = false;
    int seen = 0;
    for (const goals::AchievementEntryBase* mission : achievements.GetAchievements()) {
        if (!goals::AchievementManager::IsOpen(*mission)) continue;
        if (seen++ >= goals::AchievementManager::kProgressingCount) break;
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
