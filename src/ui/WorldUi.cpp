#include "ui/WorldUi.h"

#include <vector>

#include "factories/FactoryAreaManager.h"
#include "progression/BoostManager.h"
#include "progression/WorkerLibrary.h"
#include "scene/WorldScene.h"
#include "ui/BoosterViews.h"
#include "ui/FactoryPanels.h"
#include "ui/Hud.h"
#include "ui/ManagerButtons.h"
#include "ui/PopUpCatalogue.h"
#include "ui/PopUpManager.h"
#include "ui/VehicleButtons.h"

namespace ferro::ui {

namespace {
// Draw layers of the parts of the tree; the popup manager's own layer sits between the HUD and
// its front row.
constexpr int kWorldLayer = 0;
constexpr int kHudLayer = 10;
constexpr int kHudFrontLayer = PopUpManager::kLayer + 1;

Node& AddLayer(Node& pRoot, const char* pName, int pLayer) {
    Node& layer = pRoot.AddChild(pName);
    layer.fillParent = true;
    layer.layer = pLayer;
    return layer;
}
}  // namespace

WorldUi::WorldUi(scene::WorldScene& pWorld) : world_(pWorld), root_(std::make_unique<Node>("Root")) {
    AddLayer(*root_, "World", kWorldLayer);
    AddLayer(*root_, "HUD", kHudLayer);
    popups_ = std::make_unique<PopUpManager>(root_.get());
    AddLayer(*root_, "HUDFront", kHudFrontLayer);
    // The rules find the interface's managers in the world scene like every other manager.
    world_.Place<PopUpManager>(*popups_);
    world_.Place<Camera>(camera_);

    hud_ = std::make_unique<Hud>(*this);
    catalogue_ = std::make_unique<PopUpCatalogue>(*this);
    panels_ = std::make_unique<FactoryPanels>(*this);
    hud_->Build();
    catalogue_->Build();
    panels_->Build();
    vehicleButtons_ = std::make_unique<VehicleButtons>(layer("World"), world_.pool());
    vehicleButtons_->Frame();
    managerButtons_ = std::make_unique<ManagerButtons>(
        layer("World"), world_.workers(),
        [this](factories::FactoryController& pFactory) { catalogue_->OpenWorkerPopUp(pFactory); });
    boosterViews_ = std::make_unique<BoosterViews>(layer("HUD"), *hud_, catalogue_->shop(), world_.boosts(),
                                                   world_.world().boosterOffers);
    popups_->Init();
    FrameTheMap();
    root_->Layout(&camera_);
}

// The camera keeps to the map and opens on the factory the player builds next (or the last one
// built, once every factory stands).
void WorldUi::FrameTheMap() {
    const factories::WorldDefinition& world = world_.world();
    const platform::Vec3 lo = world.mapMin;
    const platform::Vec3 hi = world.mapMax;
    std::vector<platform::Vec3> outline = {
        {lo.x, lo.y, 0}, {hi.x, lo.y, 0}, {hi.x, hi.y, 0}, {lo.x, hi.y, 0}};
    if (hi.x > lo.x && hi.y > lo.y) hud_->cameraController().SetBorderMapPolygon(outline);

    factories::FactoryAreaManager& area = world_.area();
    const factories::FactoryController* focus = area.GetLastUnlockedFactory();
    if (focus == nullptr) focus = area.GetLastFactory();
    if (focus != nullptr) camera_.position = camera_.iso.ToScene(focus->position);
    hud_->cameraController().ClampToBorders();
}

WorldUi::~WorldUi() {
    // The parts unsubscribe from the game's events and let go of their popups before the tree goes.
    boosterViews_.reset();
    managerButtons_.reset();
    vehicleButtons_.reset();
    panels_.reset();
    catalogue_.reset();
    hud_.reset();
    world_.Remove<Camera>(camera_);
    world_.Remove<PopUpManager>(*popups_);
    popups_.reset();
}

Node& WorldUi::layer(const char* pName) {
    Node* found = root_->FindOrNull(pName);
    return found != nullptr ? *found : *root_;
}

void WorldUi::Frame(float pFrameSeconds) {
    HandleInput(pFrameSeconds);
    Refresh(pFrameSeconds);
    LayOut();
}

void WorldUi::HandleInput(float pFrameSeconds) {
    hud_->HandleInput(touch_, pFrameSeconds);
}

void WorldUi::Refresh(float pFrameSeconds) {
    hud_->Frame(pFrameSeconds);
    catalogue_->Frame(pFrameSeconds);
    panels_->Frame(pFrameSeconds);
    vehicleButtons_->Frame();
    managerButtons_->Frame();
    boosterViews_->Frame();
}

void WorldUi::LayOut() {
    // Without a layout per frame the tree is laid out when a press by name needs it.
    if (layoutEachFrame)
        root_->Layout(&camera_);
    else
        root_->InvalidateLayout();
}

void WorldUi::BackKey() {
    hud_->BackKey();
}

}  // namespace ferro::ui
