#include "session/GameSession.h"

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>

#include "core/App.h"
#include "core/GameManager.h"
#include "core/GlobalDataManager.h"
#include "economy/BalancingLoader.h"
#include "factories/WorldLoader.h"
#include "goals/AchievementManager.h"
#include "logistics/GamePool.h"
#include "persistence/DamageKeepingStore.h"
#include "persistence/SaveLocation.h"
#include "platform/Clock.h"
#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "platform/MemoryStore.h"
#include "platform/Random.h"
#include "progression/BoostManager.h"
#include "progression/PrestigeManager.h"
#include "progression/SkillManager.h"
#include "progression/WorkerLibrary.h"
#include "render/FrameRenderer.h"
#include "scene/WorldScene.h"
#include "services/AdNetworkAdapter.h"
#include "services/AdsManager.h"
#include "session/GameStateManager.h"
#include "session/IntroManager.h"
#include "session/SwitchSceneManager.h"
#include "ui/AddressOpener.h"
#include "ui/Hud.h"
#include "ui/Node.h"
#include "ui/NotificationsDevice.h"
#include "ui/NotificationsManager.h"
#include "ui/NotificationsSchedule.h"
#include "ui/PopUpCatalogue.h"
#include "ui/RecordingNotificationsDevice.h"
#include "ui/WorldUi.h"

namespace ferro::session {

using persistence::OpenSaveStore;

using persistence::OpenResult;
using persistence::SaveLocation;

namespace {

// A new folder under the system's temporary folder; empty when none could be made.
std::string MakeTemporaryFolder() {
    std::error_code ec;
    const std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    if (ec) return "";
    std::string pattern = (base / "ferrodale-fresh-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) return "";
    return pattern;
}

// The world's popups open their addresses through the session, so that they reach whatever
// opener the app set, even one set after the world was opened.
class SessionAddressOpener : public ui::AddressOpener {
  public:
    explicit SessionAddressOpener(GameSession& pSession) : session_(pSession) {}
    void OpenAddress(const std::string& pAddress) override { session_.OpenAddress(pAddress); }

  private:
    GameSession& session_;
};

}  // namespace

GameSession::GameSession(GameSessionOptions pOptions)
    : app_(std::make_unique<core::App>()),
      worldOverride_(pOptions.world),
      layoutInterface_(pOptions.layoutInterface),
      drawn_(pOptions.drawn),
      dataFolder_(std::move(pOptions.dataFolder)) {
    touches_.screenWidth = ui::kCanvasWidth;
    touches_.screenHeight = ui::kCanvasHeight;
    if (pOptions.log) app_->SetLog(std::move(pOptions.log));
    if (!pOptions.systemClock) {
        auto clock = std::make_unique<platform::FakeClock>();
        fakeClock_ = clock.get();
        app_->SetClock(std::move(clock));
    }
    app_->SetRandom(std::make_unique<platform::Random>(pOptions.seed));
    OpenStore(pOptions);

    core::Scene& permanent = app_->permanent();
    permanent.Add<core::GlobalDataManager>();
    permanent.Add<SwitchSceneManager>();
    auto& adapter = permanent.Add<services::AdNetworkAdapter>();
    adapter.SetNetwork(std::make_unique<services::LocalAdNetwork>(pOptions.adsMode));
    adapter.Start();
    permanent.Add<services::AdsManager>();
    // Reminders are computed on leaving; this machine has no device service, so they are kept
    // where tests and tools can read them.
    permanent.Place<ui::NotificationsDevice>(permanent.Add<ui::RecordingNotificationsDevice>());
}

GameSession::~GameSession() {
    // The interface points into the world, and the world into the App's services.
    ui_.reset();
    app_.reset();
    if (!freshFolder_.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(freshFolder_, ec);
    }
}

void GameSession::OpenStore(GameSessionOptions& pOptions) {
    if (pOptions.store) {
        app_->SetStore(persistence::KeepDamagedRecords(std::move(pOptions.store)));
        return;
    }
    std::string path = pOptions.savePath;
    if (pOptions.fresh) {
        freshFolder_ = MakeTemporaryFolder();
        path = freshFolder_.empty() ? "" : freshFolder_ + "/save.db";
    } else if (path.empty()) {
        path = SaveLocation::DefaultPath();
    }
    if (path.empty()) {
        storeMessage_ = "Progress cannot be saved: no place for the save was found";
        app_->log().Error(storeMessage_);
        app_->SetStore(persistence::KeepDamagedRecords(std::make_unique<platform::MemoryStore>()));
        return;
    }
    OpenResult opened = OpenSaveStore(path, app_->log());
    storeMessage_ = opened.message;
    app_->SetStore(persistence::KeepDamagedRecords(std::move(opened.store)));
}

void GameSession::Start() {
    ui_.reset();
    world_ = nullptr;
    gameState_ = nullptr;
    worldReady_ = false;
    loadError_.clear();
    auto scene = std::make_unique<core::Scene>(kIntroSceneName);
    IntroManager& intro = scene->Add<IntroManager>();
    intro.openAddress = [this](const std::string& pAddress) { OpenAddress(pAddress); };
    app_->SetActiveScene(std::move(scene));
    intro_ = &intro;
    intro.Start();
}

void GameSession::Frame(float pFrameSeconds) {
    // Input: fingers that lifted as taps hit the tree as it was last laid out, the picture the
    // player saw.
    // The prestige's reload happens between frames, never inside the press that asked for it.
    if (switchRequested_ || switchScene_) {
        if (fakeClock_ != nullptr) fakeClock_->AdvanceSeconds(pFrameSeconds);
        SwitchFrame();
        touches_.NextFrame();
        return;
    }
    TapFingers(pFrameSeconds);
    // The fake clock walks with the frames, so that timers and frame time agree in the sim.
    if (fakeClock_ != nullptr) fakeClock_->AdvanceSeconds(pFrameSeconds);
    if (intro_ != nullptr) {
        // The intro's delays and loading bar; the world opens between two frames.
        IntroFrame(pFrameSeconds);
    } else if (world_ != nullptr) {
        // Paused or out of focus the whole world stands still, as on a phone where the game gets
        // no frames at all: the idle panel pays for the time away, and nothing else may earn it.
        if (world_->timeScale > 0) {
            // Step clock: production, container flights, vehicles, ships and the seaplane.
            world_->StepClock(pFrameSeconds);
            // Timers: boosters, managers, research and the harbour's next order.
            world_->TickTimers(pFrameSeconds);
            // Scheduler: the short delays on frame time.
            world_->RunDelays(pFrameSeconds);
            // Vehicles: their drawing state between steps.
            world_->AnimateVehicles(pFrameSeconds);
            // Adverts: the network and the availability poll.
            world_->UpdateAdverts(pFrameSeconds);
            // Curves a designer flagged, and the first ship's stand-in.
            world_->UpdateDesignerFlags();
        }
        // Away from the game the interface's clocks stand still with the world.
        const float uiSeconds = world_->timeScale > 0 ? pFrameSeconds : 0.0f;
        if (ui_) {
            // The player sees when progress cannot be saved, and may dismiss it.
            saveNotice_.Show(storeMessage());
            // Interface: the fingers drag and pinch the camera (the back key takes its own way).
            ui_->touch() = touches_;
            ui_->touch().backKey = false;
            ui_->HandleInput(uiSeconds);
            // Interface: texts, badges, popups, panels and vehicle buttons follow the rules.
            ui_->Refresh(uiSeconds);
            // Layout: for the picture and the next frame's taps.
            ui_->LayOut();
        }
    }
    // Ended fingers leave the list, the others stand still until they move again.
    touches_.NextFrame();
}

void GameSession::TapFingers(float pFrameSeconds) {
    const std::vector<platform::Vec2>& taps = taps_.Recognize(touches_, pFrameSeconds);
    for (const platform::Vec2& tap : taps)
        if (ui::Node* root = Root()) root->Tap(tap);
}

void GameSession::IntroFrame(float pFrameSeconds) {
    intro_->Frame(pFrameSeconds);
    if (worldReady_)
        ActivateWorld();
    else if (intro_->LoadRequested() && loadError_.empty())
        PrepareWorld();
}

const render::DrawList& GameSession::Render(render::FrameRenderer& pRenderer, float pFrameSeconds) {
    return pRenderer.Render(world_, Camera(), Root(), pFrameSeconds);
}

void GameSession::BackKey() {
    if (ui_) ui_->BackKey();
}

// The "background" part of the load: the world's files are read and checked. The progress
// reaches the ready mark at once and is shown on the next frame, after which the world starts.
void GameSession::PrepareWorld() {
    auto* next = app_->permanent().Find<SwitchSceneManager>();
    if (worldOverride_ > 0) {
        next->world = worldOverride_;
        next->level = 1;
    } else {
        next->world = intro_->world;
        next->level = intro_->level;
    }
    nextWorld_ = std::make_unique<factories::WorldDefinition>();
    nextBalancing_ = economy::ValueLibrary();
    nextGeneral_ = core::GeneralLibrary();
    std::string error;
    if (!factories::WorldLoader::LoadWorld(dataFolder_, next->world, *nextWorld_, nextBalancing_,
                                           &nextGeneral_, error)) {
        loadError_ = error;
        app_->log().Error(error);
        intro_->ShowError(error);
        return;
    }
    intro_->SetLoadingProgress(IntroManager::LOAD_READY_PERCENTAGE);
    worldReady_ = true;
}

void GameSession::ActivateWorld() {
    worldReady_ = false;
    auto* next = app_->permanent().Find<SwitchSceneManager>();
    scene::WorldSceneOptions options;
    options.level = next->level;
    options.prestige = next->prestige;
    options.prestigeUpgrade = next->prestigeUpgrade;
    options.introduceFirstPlay = true;

    ui_.reset();
    auto scene = std::make_unique<scene::WorldScene>(std::move(*nextWorld_), std::move(nextBalancing_),
                                                     nextGeneral_, options);
    nextWorld_.reset();
    scene::WorldScene& world = *scene;
    intro_ = nullptr;
    app_->SetActiveScene(std::move(scene));
    world_ = &world;
    world.pool().SetContainersDrawn(drawn_);
    gameState_ = &world.Add<GameStateManager>(world);

    world.Awake();
    gameState_->Awake();
    world.Start();
    next->prestigeUpgrade = false;
    ui_ = std::make_unique<ui::WorldUi>(world);
    ui_->layoutEachFrame = layoutInterface_;
    saveNotice_.Build(ui_->layer("HUDFront"));
    saveNotice_.Show(storeMessage());
    gameState_->payPendingRewards = [this] {
        if (ui_) ui_->hud().PayPendingRewards();
    };
    gameState_->saveAchievements = [&world] { world.achievements().SaveAchievements(); };
    gameState_->scheduleNotifications = [] { ui::NotificationsSchedule::ScheduleOnLeaving(); };
    gameState_->cancelNotifications = [] { ui::NotificationsSchedule::CancelOnReturn(); };
    gameState_->saveManagers = [&world] { world.workers().SaveWorkers(); };
    gameState_->checkBoosters = [&world] { world.boosts().RecheckAllBoosters(); };
    gameState_->setFloatingRV = [this] {
        if (ui_) ui_->hud().notifications().SetFloatingRV();
    };
    ui_->hud().onQuitApplication = [this] { quitRequested_ = true; };
    ui_->catalogue().SetAddressOpener(std::make_unique<SessionAddressOpener>(*this));
    world.prestige().prestigeUpdate = [this] { PrestigeUpdate(); };
    gameState_->saveSkills = [&world] { world.skills().SaveSkills(); };
}

void GameSession::PrestigeUpdate() {
    if (world_ == nullptr || gameState_ == nullptr || switchRequested_) return;
    core::GameManager& game = world_->game();
    const int before = std::max(1, game.currentPrestige);
    const int number = world_->world().worldNumber;
    if (goals::AchievementManager* reports = goals::Reports()) reports->ReportPrestige(before);
    auto* next = app_->permanent().Find<SwitchSceneManager>();
    next->prestigeUpgrade = true;
    next->world = number;
    next->level = 1;
    next->prestige = before + 1;
    app_->analytics().SendEvent(
        "PrestigeUpgrade", {{"Prestige", std::to_string(before + 1)}, {"World", std::to_string(number)}});
    {
        // One transaction: a kill before it ends leaves the old world, after it the new one.
        platform::StoreBatch batch(app_->store());
        gameState_->SaveAll();
        const scene::WorldSceneOptions& options = world_->options;
        const double startCash = options.introduceFirstPlay ? options.welcomeGift : 0.0;
        progression::PrestigeManager::ResetWorldRecord(app_->store(), world_->area(), before + 1,
                                                       game.currentMedal, startCash,
                                                       world_->world().harbourName);
    }
    // Nothing may save the old world over the new record while the switch waits for its frame.
    gameState_->switching = true;
    switchRequested_ = true;
}

// Two frames: the first leaves the old world for "SwitchScene" and reads the world's files, the
// second starts the world.
void GameSession::SwitchFrame() {
    if (switchRequested_) {
        switchRequested_ = false;
        switchScene_ = true;
        ui_.reset();
        world_ = nullptr;
        gameState_ = nullptr;
        app_->SetActiveScene(std::make_unique<core::Scene>(kSwitchSceneName));
        auto* next = app_->permanent().Find<SwitchSceneManager>();
        nextWorld_ = std::make_unique<factories::WorldDefinition>();
        nextBalancing_ = economy::ValueLibrary();
        nextGeneral_ = core::GeneralLibrary();
        std::string error;
        if (!factories::WorldLoader::LoadWorld(dataFolder_, next->world, *nextWorld_, nextBalancing_,
                                               &nextGeneral_, error)) {
            loadError_ = error;
            app_->log().Error(error);
            switchScene_ = false;
        }
        return;
    }
    switchScene_ = false;
    ActivateWorld();
}

const std::string& GameSession::storeMessage() const {
    if (!storeMessage_.empty()) return storeMessage_;
    // A save that stopped taking writes while playing says so itself.
    return app_->store().PersistenceMessage();
}

void GameSession::OpenAddress(const std::string& pAddress) {
    if (openAddress) openAddress(pAddress);
}

void GameSession::OnPause(bool pPaused) {
    if (auto* adapter = app_->permanent().Find<services::AdNetworkAdapter>())
        adapter->OnApplicationPause(pPaused);
    if (gameState_ != nullptr) gameState_->OnPause(pPaused);
}

void GameSession::OnFocus(bool pFocused) {
    if (gameState_ != nullptr) gameState_->OnFocus(pFocused);
}

void GameSession::OnQuit() {
    if (gameState_ != nullptr) gameState_->OnQuit();
}

ui::Node* GameSession::Root() {
    if (intro_ != nullptr) return &intro_->root();
    return ui_ ? &ui_->root() : nullptr;
}

ui::Camera* GameSession::Camera() {
    return ui_ ? &ui_->camera() : nullptr;
}

bool GameSession::QuitRequested() const {
    return quitRequested_ || (intro_ != nullptr && intro_->QuitRequested());
}

std::string GameSession::SceneName() const {
    if (const core::Scene* scene = app_->activeScene()) return scene->Name();
    return "";
}

bool GameSession::Press(const std::string& pName) {
    ui::Node* root = Root();
    return root != nullptr && root->PressByName(pName);
}

}  // namespace ferro::session
