#include "GameDriver.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <unistd.h>

#include "core/App.h"
#include "core/GameManager.h"
#include "core/GeneralLibrary.h"
#include "core/ToolCollection.h"
#include "economy/BalancingLoader.h"
#include "economy/ValueLibrary.h"
#include "factories/FactoryAreaManager.h"
#include "factories/FactoryController.h"
#include "factories/PendingPopups.h"
#include "factories/WorldDefinition.h"
#include "factories/WorldLoader.h"
#include "factories/WorldScene.h"
#include "logistics/GamePool.h"
#include "logistics/HarbourController.h"
#include "logistics/Vehicle.h"
#include "persistence/SaveGameManager.h"
#include "persistence/SaveLocation.h"
#include "platform/Analytics.h"
#include "platform/Clock.h"
#include "platform/Hud.h"
#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "platform/Mixer.h"
#include "platform/VisualPool.h"
#include "render/WorldRenderer.h"
#include "services/AdNetworkAdapter.h"
#include "services/AdsManager.h"
#include "services/LocalAdNetwork.h"

namespace ferro::desktop {

namespace {

// A long session must not pile up records of every event, so the app's sinks forget them.
class QuietAnalytics : public platform::AnalyticsSink {
public:
    void SendEvent(const std::string&, const Params&) override {}
};
class QuietHud : public platform::HudView {
public:
    void RefreshCurrencyText(platform::CURRENCY) override {}
    void BounceCurrencyIcon(platform::CURRENCY) override {}
};
class QuietVisuals : public platform::VisualPool {
public:
    void Spawn(const std::string&, platform::Vec2) override {}
};
class QuietAudio : public platform::Audio {
public:
    void PlaySound(const std::string&) override {}
    void PlayPlaylist(const std::string&) override {}
    void SetMusicMuted(bool) override {}
    void SetBusMuted(const std::string&, bool) override {}
};

constexpr float kTapTravel = 24;     // canvas units a finger may wander and still tap
constexpr float kTapSeconds = 0.6f;
constexpr float kMinWidth = 6;       // scene units across, closest zoom
constexpr float kMaxWidth = 40;
constexpr float kStartWidth = 14;
constexpr double kWelcomeGift = 100;

float Dist(platform::Vec2 a, platform::Vec2 b) { return std::hypot(a.x - b.x, a.y - b.y); }

}  // namespace

GameDriver::GameDriver() = default;

GameDriver::~GameDriver() {
    Quit();
    if (app_ != nullptr) app_->ClearActiveScene();
    root_.reset();
    app_.reset();
    if (!freshPath_.empty()) {
        std::error_code ignored;
        for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(freshPath_ + suffix, ignored);
    }
}

bool GameDriver::Start(const DriverOptions& pOptions, std::string& pError) {
    economy::ValueLibrary balancing;
    core::GeneralLibrary general;
    factories::WorldDefinition world;
    if (!economy::BalancingLoader::LoadWorld(pOptions.world, balancing, &general, pError) ||
        !factories::WorldLoader::LoadWorldDefinition(pOptions.world, world, pError))
        return false;

    app_ = std::make_unique<core::App>();
    app_->SetLog(std::make_unique<platform::StderrLog>());
    app_->SetAnalytics(std::make_unique<QuietAnalytics>());
    app_->SetHud(std::make_unique<QuietHud>());
    app_->SetVisuals(std::make_unique<QuietVisuals>());
    if (pOptions.offscreen) {
        auto clock = std::make_unique<platform::FakeClock>();
        fakeClock_ = clock.get();
        app_->SetClock(std::move(clock));
        app_->SetAudio(std::make_unique<QuietAudio>());
    } else {
        auto mixer = std::make_unique<platform::Mixer>();
        mixer_ = mixer.get();
        app_->SetAudio(std::move(mixer));
    }

    std::string path = pOptions.savePath;
    if (pOptions.fresh) {
        const std::filesystem::path dir = std::filesystem::temp_directory_path();
        freshPath_ = (dir / ("ferrodale-fresh-" + std::to_string(::getpid()) + ".db")).string();
        path = freshPath_;
    } else if (path.empty()) {
        path = persistence::SaveLocation::DefaultPath();
        if (path.empty()) {
            pError = "no place for the save: set HOME or XDG_DATA_HOME, or give --save PATH";
            return false;
        }
    }
    if (!persistence::SaveLocation::CreateFolders(path, pError)) return false;
    persistence::OpenResult opened = persistence::OpenSaveStore(path, app_->log());
    if (!opened.persistent) std::fprintf(stderr, "ferrodale: %s\n", opened.message.c_str());
    app_->SetStore(std::move(opened.store));

    services::LOCALADMODE mode = services::LOCALADMODE::NORMAL;
    if (pOptions.ads == "instant") mode = services::LOCALADMODE::INSTANT;
    if (pOptions.ads == "never") mode = services::LOCALADMODE::NEVER;
    if (pOptions.ads == "fail") mode = services::LOCALADMODE::FAIL;
    auto& adapter = app_->permanent().Add<services::AdNetworkAdapter>();
    adapter.SetNetwork(std::make_unique<services::LocalAdNetwork>(mode));
    adapter.Start();
    app_->permanent().Add<services::AdsManager>();

    scene_ = &factories::WorldScene::Load(*app_, std::move(world), std::move(balancing), general);
    if (mixer_ != nullptr) mixer_->PlayPlaylist("World_" + std::to_string(pOptions.world));

    // Until the tutorial hands it over, a new world starts with the welcome gift that pays for
    // its first site.
    if (!scene_->area().worldLoaded && scene_->area().GetUnlockedFactoryCount() == 0 &&
        scene_->game().currentCash < kWelcomeGift)
        scene_->game().EarnCash(kWelcomeGift, false);

    render::WorldRenderer::FitCamera(scene_->world(), camera_, kStartWidth);
    // Start where the player has something to do: the factory on offer, else the newest one.
    const factories::FactoryController* focus = nullptr;
    for (const auto& factory : scene_->world().factories) {
        if (factory->isHarbour) continue;
        if (factory->view.isNextFactory) focus = factory.get();
        if (focus == nullptr && factory->state == factories::FACTORYSTATE::UNLOCKED) focus = factory.get();
    }
    if (focus != nullptr) {
        camera_.position = camera_.iso.ToScene(focus->position);
        camera_.position.y -= camera_.VisibleHeight() * 0.2f;
    }
    ClampCamera();
    BuildHud();
    RefreshHud();
    root_->Layout(&camera_);
    return true;
}

void GameDriver::BuildHud() {
    root_ = std::make_unique<ui::Node>("Root");
    ui::Node& hud = root_->AddChild("HUD");
    hud.anchor = {0.5f, 0};
    hud.pivot = {0.5f, 0};
    hud.offset = {0, 36};
    hud.size = {1020, 128};
    hud.fill = ui::Color{20, 32, 48, 200};
    hud.cornerRadius = 40;
    const auto counter = [&](const char* pName, float pX) {
        ui::Node& node = hud.AddChild(pName);
        node.anchor = {pX, 0.5f};
        node.size = {320, 110};
        node.textStyle.fontSize = 56;
        node.textStyle.bold = true;
        return &node;
    };
    cashText_ = counter("CashText", 0.2f);
    diamondText_ = counter("DiamondText", 0.56f);
    starText_ = counter("StarText", 0.84f);

    ui::Node& hint = root_->AddChild("Hint");
    hint.anchor = {0.5f, 1};
    hint.pivot = {0.5f, 1};
    hint.offset = {0, -48};
    hint.size = {1000, 120};
    hint.fill = ui::Color{20, 32, 48, 170};
    hint.cornerRadius = 30;
    hint.textStyle.fontSize = 38;
    hint.text = "Tap the glowing site to build it <sprite=0>\nTap a factory to speed it up, a truck to boost it";
    hintText_ = &hint;
}

void GameDriver::RefreshHud() {
    const core::GameManager& game = scene_->game();
    // Texts change only when the numbers do, so a steady frame builds no strings.
    if (game.currentCash != shownCash_) {
        shownCash_ = game.currentCash;
        cashText_->text = "<sprite=0> " + core::ToolCollection::GetNumberString(shownCash_);
    }
    if (game.currentMegaCash != shownDiamonds_) {
        shownDiamonds_ = game.currentMegaCash;
        diamondText_->text = "<sprite=1> " + core::ToolCollection::GetNumberString(shownDiamonds_);
    }
    if (game.currentStars != shownStars_) {
        shownStars_ = game.currentStars;
        starText_->text = "<sprite=4> " + core::ToolCollection::GetNumberString(shownStars_);
    }
}

void GameDriver::Frame(float pFrameSeconds) {
    if (scene_ == nullptr || quit_) return;
    HandleTouches();
    if (fakeClock_ != nullptr) fakeClock_->AdvanceSeconds(pFrameSeconds);
    scene_->timeScale = paused_ ? 0.0f : 1.0f;
    scene_->Frame(paused_ ? 0.0f : pFrameSeconds);
    AnswerPendingPopups();
    RefreshHud();
    root_->Layout(&camera_);
    touches_.NextFrame();
    for (Press& p : presses_) p.seconds += pFrameSeconds;
}

void GameDriver::HandleTouches() {
    int active = 0;
    for (int i = 0; i < touches_.touchCount; ++i) {
        ui::Touch& t = touches_.touches[i];
        if (t.phase == ui::TOUCHPHASE::BEGAN) presses_.push_back(Press{t.id, 0, 0});
        if (t.phase != ui::TOUCHPHASE::ENDED) ++active;
    }
    // Two fingers pinch, one finger drags.
    if (active >= 2) {
        const platform::Vec2 a = touches_.touches[0].position;
        const platform::Vec2 b = touches_.touches[1].position;
        const float d = Dist(a, b);
        if (pinchDistance_ > 0 && d > 0) Zoom(pinchDistance_ / d, {(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f});
        pinchDistance_ = d;
        for (Press& p : presses_) p.travelled = kTapTravel * 2;  // a pinch is never a tap
    } else {
        pinchDistance_ = 0;
        if (active == 1)
            for (int i = 0; i < touches_.touchCount; ++i) {
                const ui::Touch& t = touches_.touches[i];
                if (t.phase != ui::TOUCHPHASE::MOVED) continue;
                Pan(t.movement);
            }
    }
    for (int i = 0; i < touches_.touchCount; ++i) {
        const ui::Touch& t = touches_.touches[i];
        auto it = std::find_if(presses_.begin(), presses_.end(), [&](const Press& p) { return p.id == t.id; });
        if (it == presses_.end()) continue;
        it->travelled += std::hypot(t.movement.x, t.movement.y);
        if (t.phase == ui::TOUCHPHASE::ENDED) {
            if (it->travelled < kTapTravel && it->seconds < kTapSeconds) Tap(t.position);
            presses_.erase(it);
        }
    }
}

void GameDriver::Pan(platform::Vec2 pCanvasDelta) {
    const float perCanvasX = camera_.visibleWidth / camera_.canvasWidth;
    const float perCanvasY = camera_.VisibleHeight() / camera_.canvasHeight;
    camera_.position.x -= pCanvasDelta.x * perCanvasX;
    camera_.position.y += pCanvasDelta.y * perCanvasY;
    ClampCamera();
}

void GameDriver::Zoom(float pFactor, platform::Vec2 pCanvasPoint) {
    if (!(pFactor > 0)) return;
    const float before = camera_.visibleWidth;
    const float after = std::clamp(before * pFactor, kMinWidth, kMaxWidth);
    // The point under the fingers stays where it is.
    const float cx = (pCanvasPoint.x / camera_.canvasWidth - 0.5f);
    const float cy = (0.5f - pCanvasPoint.y / camera_.canvasHeight);
    const float aspect = camera_.aspect > 0 ? camera_.aspect : 1.0f;
    camera_.position.x += cx * (before - after);
    camera_.position.y += cy * (before - after) / aspect;
    camera_.visibleWidth = after;
    ClampCamera();
}

void GameDriver::ClampCamera() {
    if (scene_ == nullptr) return;
    const factories::WorldDefinition& world = scene_->world();
    const platform::Vec2 a = camera_.iso.ToScene({world.mapMin.x, world.mapMin.y, 0});
    const platform::Vec2 b = camera_.iso.ToScene({world.mapMax.x, world.mapMax.y, 0});
    const platform::Vec2 c = camera_.iso.ToScene({world.mapMax.x, world.mapMin.y, 0});
    const platform::Vec2 d = camera_.iso.ToScene({world.mapMin.x, world.mapMax.y, 0});
    const float minX = std::min({a.x, b.x, c.x, d.x}), maxX = std::max({a.x, b.x, c.x, d.x});
    const float minY = std::min({a.y, b.y, c.y, d.y}) - 6, maxY = std::max({a.y, b.y, c.y, d.y});
    camera_.position.x = std::clamp(camera_.position.x, minX, maxX);
    camera_.position.y = std::clamp(camera_.position.y, minY, maxY);
}

bool GameDriver::PressByName(const std::string& pName) { return root_ != nullptr && root_->PressByName(pName); }

void GameDriver::Tap(platform::Vec2 pCanvasPoint, bool pAlternate) {
    if (root_ == nullptr) return;
    if (root_->Tap(pCanvasPoint)) return;
    TapWorld(pCanvasPoint, pAlternate);
}

factories::FactoryController* GameDriver::FactoryAt(platform::Vec2 pCanvasPoint) const {
    if (scene_ == nullptr) return nullptr;
    const float perScene = camera_.canvasWidth / camera_.visibleWidth;
    factories::FactoryController* best = nullptr;
    float bestDistance = 1.8f * perScene;
    for (const auto& factory : scene_->world().factories) {
        const platform::Vec3 p = factory->position;
        const platform::Vec2 at = camera_.WorldToCanvas({p.x, p.y, 0.8f});
        const float d = Dist(at, pCanvasPoint);
        if (d < bestDistance) {
            bestDistance = d;
            best = factory.get();
        }
    }
    return best;
}

// The temporary input path until the factory panels arrive: a tap on the next locked factory
// buys it, a tap on an unlocked one buys production levels (sell-price levels with the right
// button), a tap on the harbour sells its stock, a tap on a truck boosts it.
bool GameDriver::TapWorld(platform::Vec2 pCanvasPoint, bool pAlternate) {
    if (scene_ == nullptr) return false;
    const float perScene = camera_.canvasWidth / camera_.visibleWidth;
    logistics::Vehicle* truck = nullptr;
    float truckDistance = 0.7f * perScene;
    for (logistics::Vehicle* v : scene_->pool().VehiclesInUse()) {
        const float d = Dist(camera_.WorldToCanvas(v->draw.mapPoint), pCanvasPoint);
        if (d < truckDistance && v->vehicleOverlay != nullptr) {
            truckDistance = d;
            truck = v;
        }
    }
    if (truck != nullptr) {
        truck->vehicleOverlay->Boost();
        return true;
    }
    factories::FactoryController* factory = FactoryAt(pCanvasPoint);
    if (factory == nullptr) return false;
    if (factory->isHarbour) {
        if (auto* harbour = dynamic_cast<logistics::HarbourController*>(factory))
            harbour->harbourStock.SellAllContainers(1.0);
        return true;
    }
    if (factory->state != factories::FACTORYSTATE::UNLOCKED) {
        if (factory->view.isNextFactory) factory->UnlockFactoryCash();
        return true;
    }
    factory->BuyLevels(!pAlternate);
    return true;
}

// Until the popup layer is drawn, overlays the rules ask for are played out at once: a
// celebration ends, an offer is taken, a request for diamonds is declined.
void GameDriver::AnswerPendingPopups() {
    factories::PendingPopups& popups = scene_->popups();
    for (int guard = 0; guard < 8 && !popups.overlays.empty(); ++guard) {
        const std::string name = popups.overlays.front().name;
        if (name == "ConfirmOverlayPopUp")
            popups.Dismiss(name);
        else if (popups.overlays.front().onConfirm)
            popups.Confirm(name);
        else
            popups.Finish(name);
    }
    popups.notifications.clear();
}

void GameDriver::SaveAll() {
    if (scene_ == nullptr) return;
    platform::StoreBatch batch(app_->store());
    scene_->SetIdleTimer();
    scene_->saves().SaveWorld();
    scene_->saves().SaveGeneral();
    scene_->saves().SaveSettings();
}

void GameDriver::SetPaused(bool pPaused) {
    if (pPaused == paused_ || scene_ == nullptr) return;
    paused_ = pPaused;
    if (auto* adapter = app_->permanent().Find<services::AdNetworkAdapter>()) adapter->OnApplicationPause(pPaused);
    if (pPaused) SaveAll();
}

bool GameDriver::BackKey() {
    touches_.PressBack();
    return true;
}

void GameDriver::Quit() {
    if (quit_ || scene_ == nullptr) return;
    SaveAll();
    scene_->Teardown();
    quit_ = true;
}

}  // namespace ferro::desktop
