#include "scene/WorldScene.h"

#include <algorithm>
#include <vector>

#include "core/App.h"
#include "core/Bonuses.h"
#include "core/GameManager.h"
#include "core/Singleton.h"
#include "core/StepManager.h"
#include "factories/FactoryAreaManager.h"
#include "factories/IdleEarnings.h"
#include "factories/PendingPopups.h"
#include "factories/TutorialGates.h"
#include "factories/WorldManager.h"
#include "goals/AchievementManager.h"
#include "harbour/HarbourController.h"
#include "harbour/HarbourStock.h"
#include "harbour/WaterPlaneController.h"
#include "logistics/Container.h"
#include "logistics/GamePool.h"
#include "logistics/TrackElement.h"
#include "logistics/TrackNetwork.h"
#include "logistics/Vehicle.h"
#include "logistics/VehicleShip.h"
#include "logistics/VehicleWithTrailer.h"
#include "persistence/LiveWorld.h"
#include "persistence/MyLiveTimer.h"
#include "persistence/MyTimer.h"
#include "persistence/SaveGameManager.h"
#include "persistence/TimerManager.h"
#include "platform/Scheduler.h"
#include "progression/BoostManager.h"
#include "progression/PrestigeManager.h"
#include "progression/ResearchLab.h"
#include "progression/SkillManager.h"
#include "progression/WorkerLibrary.h"
#include "scene/AchievementWorld.h"
#include "services/AdNetworkAdapter.h"
#include "services/AdsManager.h"

namespace ferro::scene {

using factories::CheckTutorial;
using factories::POPUPANIMATION;

using factories::FactoryAreaManager;
using factories::FactoryConfig;
using factories::FactoryController;
using factories::FACTORYSTATE;
using factories::IdleEarnings;
using factories::OverlayRequest;
using factories::PendingPopups;
using factories::TutorialGates;
using factories::WorldDefinition;
using factories::WorldManager;

std::string WorldScene::SceneName(int pWorld, int pLevel) {
    return "World_" + std::to_string(pWorld) + "_Level_" + std::to_string(pLevel);
}

WorldScene::WorldScene(WorldDefinition pWorld, economy::ValueLibrary pBalancing,
                       core::GeneralLibrary pGeneral, WorldSceneOptions pOptions)
    : core::Scene(SceneName(pWorld.worldNumber, pOptions.level)), options(pOptions) {
    const int number = pWorld.worldNumber;
    // The world data goes first so that it outlives every manager that points into it.
    world_ = &Add<WorldDefinition>(std::move(pWorld));
    game_ = &Add<core::GameManager>();
    steps_ = &Add<core::StepManager>();
    timers_ = &Add<persistence::TimerManager>();
    values_ = &Add<economy::ValueLibrary>(std::move(pBalancing));
    values_->worldNumber = number;
    values_->levelNumber = options.level;
    general_ = &Add<core::GeneralLibrary>(pGeneral);
    saves_ = &Add<persistence::SaveGameManager>(number, options.level);
    achievements_ = &Add<goals::AchievementManager>();
    pool_ = &Add<logistics::GamePool>();
    scheduler_ = &Add<platform::Scheduler>();
    popups_ = &Add<PendingPopups>();
    gates_ = &Add<TutorialGates>();
    area_ = &Add<FactoryAreaManager>();
    Place<persistence::LiveWorld>(*area_);
    worlds_ = &Add<WorldManager>();
    achievementWorld_ = &Add<AchievementWorld>(*area_);
    idleEarnings_ = &Add<IdleEarnings>();
    research_ = &Add<progression::ResearchLab>();
    skills_ = &Add<progression::SkillManager>(world_->skills, world_->skillSaveKey);
    Place<core::SkillFactors>(*skills_);
    prestige_ = &Add<progression::PrestigeManager>();
    boosts_ = &Add<progression::BoostManager>();
    Place<core::BoosterState>(*boosts_);
    workers_ = &Add<progression::WorkerLibrary>();
    Place<core::ManagerFactors>(*workers_);
    workers_->SetWorld(number, world_->managers);
    // The harbour lives in the world data and is found through the scene like every manager.
    for (const FactoryConfig& config : world_->allFactoryConfigs)
        if (auto* port = dynamic_cast<harbour::HarbourController*>(config.factoryController)) Place(*port);

    const std::string vehicleName = "Car_W" + std::to_string(number);
    if (world_->vehicleKind == "trailer")
        pool_->RegisterVehicleKind(vehicleName,
                                   [] { return std::make_unique<logistics::VehicleWithTrailer>(); });
    else if (world_->vehicleKind == "boat")
        pool_->RegisterVehicleKind(vehicleName, [] { return std::make_unique<logistics::VehicleShip>(); });
}

WorldScene::~WorldScene() {
    Teardown();
}

WorldScene& WorldScene::Load(core::App& pApp, WorldDefinition pWorld, economy::ValueLibrary pBalancing,
                             core::GeneralLibrary pGeneral, WorldSceneOptions pOptions) {
    auto scene = std::make_unique<WorldScene>(std::move(pWorld), std::move(pBalancing), pGeneral, pOptions);
    WorldScene& ref = *scene;
    pApp.SetActiveScene(std::move(scene));
    ref.Awake();
    // The game-state side of the session loads the idle timer between the two phases.
    ref.LoadIdleTimer();
    ref.Start();
    return ref;
}

void WorldScene::Awake() {
    // 1. Game state, HUD, timer tick, boosters, skills.
    game_->Init(saves_);
    // The HUD belongs to the world's interface, which builds it on top of this scene.
    timers_->Init();
    boosts_->Init(general_->speedBooster.maxBoostTime);
    // Then the skills and the lab.
    skills_->game = game_;
    skills_->area = area_;
    skills_->Init();
    research_->Init(world_->worldNumber);

    // 2. The world record: cash, prestige, medal and order number.
    area_->SetWorld(*world_);
    area_->worldLoaded = saves_->LoadWorld();
    saves_->LoadTutorial();

    // 3. After a prestige switch the scene switch's level is the world's.
    if (options.prestigeUpgrade) game_->currentPrestige = options.prestige;

    // 4. The value curves of the prestige row. A world entered later keeps the row of its own
    // level, so that a prestige pays off in every later run, not only right after it.
    if (!options.curvesBuilt) {
        const int level = std::max(1, options.prestigeUpgrade ? options.prestige : game_->currentPrestige);
        values_->InitValueLibrary(std::min(static_cast<int>(values_->allPrestige.size()), level));
    }

    // 5. The road segments are all in the world's network.
    // 6. Every controller takes its identity; the harbour its world.
    for (const FactoryConfig& config : area_->allFactoryConfigs) {
        FactoryController* fc = config.factoryController;
        if (fc == nullptr) continue;
        fc->factoryName = config.factoryName.empty() ? fc->factoryName : config.factoryName;
        fc->factoryProductionValues = config.factoryProductionValues;
        if (fc->inputSets.size() < fc->factoryProductionValues.inputProducts.size())
            fc->inputSets.resize(fc->factoryProductionValues.inputProducts.size());
    }
    if (harbour::HarbourController* harbour = Find<harbour::HarbourController>()) harbour->SetWorld(*world_);
}

void WorldScene::Start() {
    game_->Start();

    // 1. Every factory gets a timing record.
    area_->idleFactories.clear();
    area_->CalculateIdleFactories(true);
    // 2.-3. Saved state, unique managers.
    area_->ApplySavedFactoryState(area_->worldLoaded ? saves_ : nullptr);
    area_->CheckManagerIDs();
    // 4. Achievements; tutorials and prestige start here once they exist; then the harbour;
    // then the skill values are recomputed and the tutorial starts.
    achievements_->worldView = achievementWorld_;
    achievements_->scheduler = scheduler_;
    achievements_->Init(world_->achievements, world_->worldNumber);
    core::App* app = core::App::Current();
    if (auto* adverts = app != nullptr ? app->permanent().Find<services::AdNetworkAdapter>() : nullptr)
        adverts->onAdWatched = [] {
            if (goals::AchievementManager* reports = goals::Reports()) reports->ReportAdWatch();
        };
    prestige_->Init(*values_, *game_);
    if (harbour::HarbourController* harbour = Find<harbour::HarbourController>()) harbour->InitHarbour();
    skills_->UpdateSkillValues();
    // A seaplane station starts empty at the end of its arrival lane.
    for (const FactoryConfig& config : area_->allFactoryConfigs)
        if (auto* plane = dynamic_cast<harbour::WaterPlaneController*>(config.factoryController))
            plane->InitWaterPlane();
    // 5. Road lengths.
    if (world_->network) world_->network->CalculateLengths();
    // 6. Factories.
    for (const FactoryConfig& config : area_->allFactoryConfigs)
        if (config.factoryController != nullptr) config.factoryController->InitFactory();
    // 7. The managers load.
    workers_->Init();
    // 8. Unlock looks.
    for (const FactoryConfig& config : area_->allFactoryConfigs)
        if (config.factoryController != nullptr)
            config.factoryController->SetUnlockState(config.factoryController->state);
    // 9. Timing records again, roads, the next factory.
    area_->CalculateIdleFactories(true);
    area_->UpdateAllUnlockTransitions();
    area_->UpdateUnlocks();
    // 10. The world list (the popups belong to the interface).
    worlds_->SetWorlds(world_->worlds, world_->worldNumber);
    worlds_->Init();
    // 11. The world is running; the HUD shows its numbers.
    game_->worldLoaded = true;
    game_->CallOnMoneyUpdate();
    game_->CallOnMegaCashUpdate();
    area_->UpdateIdleCash(false);
    core::HudView& hud = core::App::Current()->hud();
    hud.RefreshCurrencyText(core::CURRENCY::CASH);
    hud.RefreshCurrencyText(core::CURRENCY::DIAMONDS);
    hud.RefreshCurrencyText(core::CURRENCY::STARS);
    // 12. The celebration after a prestige.
    if (options.prestigeUpgrade) {
        options.prestigeUpgrade = false;
        core::App::Current()->audio().PlaySound("FactoryUnlock");
        OverlayRequest request;
        request.name = "PrestigeOverlayPopUp";
        popups_->RequestOverlay(std::move(request));
    }
    // 13. The idle panel.
    CheckIdlePopUp();
    // 14. Production starts at the resource sites.
    for (const FactoryConfig& config : area_->allFactoryConfigs) {
        FactoryController* fc = config.factoryController;
        if (fc != nullptr && fc->isResource && fc->state == FACTORYSTATE::UNLOCKED) fc->CheckProduction(0);
    }
    // 15. Trucks and boxes on the roads.
    area_->PopulateWorld();
    // 16. One timer tick.
    timers_->Tick(0, timeScale);
    // Until the world's tutorials arrive, a new world still gets its starting gift, so the first
    // resource site can be built at once.
    if (options.introduceFirstPlay && !area_->worldLoaded && options.welcomeGift > 0)
        game_->EarnCash(options.welcomeGift, true);
}

// Until the harbour's tutorial arrives, the first ship is sent for as soon as the first container
// reaches the stock, as that tutorial does.
void WorldScene::SendForFirstShip() {
    if (firstShipSent_ || !options.introduceFirstPlay) return;
    harbour::HarbourController* harbour = Find<harbour::HarbourController>();
    if (harbour == nullptr || harbour->harbourOrderTimer == nullptr) {
        firstShipSent_ = true;
        return;
    }
    if (harbour->harbourOrderTimer->IsLoaded()) {
        firstShipSent_ = true;
        return;
    }
    if (harbour->harbourStock.allContainers.empty()) return;
    firstShipSent_ = true;
    harbour->harbourOrderTimer->SetTimer(options.firstShipMinutes);
}

void WorldScene::Frame(float pFrameSeconds) {
    // Paused or out of focus the whole world stands still, as on a phone where the game gets no
    // frames at all: the idle panel pays for the time away, and nothing else may earn it again.
    if (!(timeScale > 0)) return;
    StepClock(pFrameSeconds);
    TickTimers(pFrameSeconds);
    RunDelays(pFrameSeconds);
    AnimateVehicles(pFrameSeconds);
    UpdateAdverts(pFrameSeconds);
    UpdateDesignerFlags();
}

void WorldScene::StepClock(float pFrameSeconds) {
    game_->Update(pFrameSeconds);
}

void WorldScene::TickTimers(float pFrameSeconds) {
    timers_->Tick(pFrameSeconds, timeScale);
}

void WorldScene::RunDelays(float pFrameSeconds) {
    scheduler_->Update(pFrameSeconds);
}

void WorldScene::AnimateVehicles(float pFrameSeconds) {
    // Most frames no vehicle animates: nothing to walk.
    if (!logistics::Vehicle::AnyNeedsFrame()) return;
    frameVehicles_.assign(pool_->VehiclesInUse().begin(), pool_->VehiclesInUse().end());
    for (logistics::Vehicle* vehicle : frameVehicles_)
        if (vehicle->NeedsFrame()) vehicle->UpdateFrame(pFrameSeconds);
}

void WorldScene::UpdateAdverts(float pFrameSeconds) {
    if (services::AdsManager* ads = core::SingletonPermanent<services::AdsManager>::Instance())
        ads->Update(pFrameSeconds);
}

void WorldScene::UpdateDesignerFlags() {
    values_->Update();
    SendForFirstShip();
}

void WorldScene::SetIdleTimer() {
    if (!idleTimer_)
        idleTimer_ =
            std::make_unique<persistence::MyTimer>("IdleTimer_W" + std::to_string(world_->worldNumber));
    idleTimer_->SetTimer(0, false);
}

void WorldScene::LoadIdleTimer() {
    idleTimer_ = std::make_unique<persistence::MyTimer>("IdleTimer_W" + std::to_string(world_->worldNumber));
    idleEarnings_->idleTimer = idleTimer_.get();
    if (!idleTimer_->IsLoaded()) return;
    idleTimer_->UpdateTimer();
    CheckIdlePopUp();
}

bool WorldScene::CheckIdlePopUp() {
    if (!idleTimer_ || !idleTimer_->IsLoaded() || !game_->worldLoaded) return false;
    if (idleTimer_->_timeSince < static_cast<double>(general_->minIdleTime)) return false;
    if (!CheckTutorial("IDLECASH") || popups_->IsOpen(IdleEarnings::kPopUpName)) return false;
    popups_->Open(IdleEarnings::kPopUpName, POPUPANIMATION::TWIST);
    idleEarnings_->idleTimer = idleTimer_.get();
    idleEarnings_->Init();
    return true;
}

void WorldScene::Teardown() {
    if (torn_) return;
    torn_ = true;
    scheduler_->CancelAll();

    for (const FactoryConfig& config : area_->allFactoryConfigs) {
        FactoryController* fc = config.factoryController;
        if (fc == nullptr) continue;
        fc->productionStepper.reset();
        fc->outputContainer = nullptr;
        fc->myVehicle = nullptr;
        for (auto& slot : fc->inputSets) slot.inputContainer = nullptr;
    }
    const std::vector<logistics::Vehicle*> vehicles = pool_->VehiclesInUse();
    for (logistics::Vehicle* vehicle : vehicles) {
        vehicle->currentContainer = nullptr;
        pool_->ReturnVehicle(vehicle);
    }
    const std::vector<logistics::Container*> containers = pool_->ContainersInUse();
    for (logistics::Container* container : containers)
        pool_->ReturnContainer(container, logistics::RETURNREASON::WORLD_END);

    idleTimer_.reset();
    // Static subscribers of this world must never be called again.
    steps_->Reset();
    core::GameManager::OnMoneyUpdate.Clear();
    core::GameManager::OnMegaCashUpdate.Clear();
    core::GameManager::OnStarUpdate.Clear();
    goals::AchievementManager::ClearReportEvents();
    harbour::HarbourStock::OnStockUpdate.Clear();
    services::AdsManager::OnAdsAvailableUpdate.Clear();
    core::BoostUpdates::OnBoostUpdate.Clear();
    timers_->Init();
}

}  // namespace ferro::scene
