/*
 * Starts an App on default services and links it to the previously current one, so Apps nest and
 * must be destroyed in reverse order of creation.
 */
#include "core/App.h"

#include "platform/MemoryStore.h"

namespace ferro::core {

namespace {
App* gCurrent = nullptr;
}

App::App()
    : log_(std::make_unique<platform::MemoryLog>()),
      store_(std::make_unique<platform::MemoryStore>()),
      clock_(std::make_unique<platform::SystemClock>()),
      random_(std::make_unique<platform::Random>()),
      audio_(std::make_unique<platform::RecordingAudio>()),
      hud_(std::make_unique<core::RecordingHud>()),
      visuals_(std::make_unique<platform::RecordingVisualPool>()),
      analytics_(std::make_unique<platform::RecordingAnalytics>()),
      previous_(gCurrent) {
    gCurrent = this;
}

App::~App() {
    // Done here so the scene is destroyed while this App is still current and its services exist.
    active_.reset();
    gCurrent = previous_;
}

App* App::Current() {
    return gCurrent;
}

Scene& App::SetActiveScene(std::unique_ptr<Scene> pScene) {
    active_.reset();
    active_ = std::move(pScene);
    return *active_;
}

}  // namespace ferro::core
