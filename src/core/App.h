#pragma once
#include <memory>

#include "core/HudView.h"
#include "core/Scene.h"
#include "platform/Analytics.h"
#include "platform/Audio.h"
#include "platform/Clock.h"
#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/VisualPool.h"

namespace ferro::core {

// Lives for the whole run: owns the platform services, the permanent managers and the active
// scene. Exactly one App is current at a time; tests make their own and leave nothing behind.
class App {
  public:
    App();
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // The App of this run, or null when none exists.
    static App* Current();

    platform::Log& log() { return *log_; }
    platform::KeyValueStore& store() { return *store_; }
    platform::Clock& clock() { return *clock_; }
    platform::Random& random() { return *random_; }
    platform::Audio& audio() { return *audio_; }
    core::HudView& hud() { return *hud_; }
    platform::VisualPool& visuals() { return *visuals_; }
    platform::AnalyticsSink& analytics() { return *analytics_; }

    // Replaces a service; defaults are the headless, in-memory and recording ones.
    void SetLog(std::unique_ptr<platform::Log> p) { log_ = std::move(p); }
    void SetStore(std::unique_ptr<platform::KeyValueStore> p) { store_ = std::move(p); }
    void SetClock(std::unique_ptr<platform::Clock> p) { clock_ = std::move(p); }
    void SetRandom(std::unique_ptr<platform::Random> p) { random_ = std::move(p); }
    void SetAudio(std::unique_ptr<platform::Audio> p) { audio_ = std::move(p); }
    void SetHud(std::unique_ptr<core::HudView> p) { hud_ = std::move(p); }
    void SetVisuals(std::unique_ptr<platform::VisualPool> p) { visuals_ = std::move(p); }
    void SetAnalytics(std::unique_ptr<platform::AnalyticsSink> p) { analytics_ = std::move(p); }

    // Permanent managers live in a scene of their own that is never replaced.
    Scene& permanent() { return permanent_; }

    Scene* activeScene() { return active_.get(); }
    // Replaces the active scene; the old one and its managers are destroyed first.
    Scene& SetActiveScene(std::unique_ptr<Scene> pScene);
    void ClearActiveScene() { active_.reset(); }

  private:
    std::unique_ptr<platform::Log> log_;
    std::unique_ptr<platform::KeyValueStore> store_;
    std::unique_ptr<platform::Clock> clock_;
    std::unique_ptr<platform::Random> random_;
    std::unique_ptr<platform::Audio> audio_;
    std::unique_ptr<core::HudView> hud_;
    std::unique_ptr<platform::VisualPool> visuals_;
    std::unique_ptr<platform::AnalyticsSink> analytics_;
    Scene permanent_{"Permanent"};
    std::unique_ptr<Scene> active_;
    App* previous_ = nullptr;
};

}  // namespace ferro::core
