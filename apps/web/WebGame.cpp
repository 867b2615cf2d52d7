#include "WebGame.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "WebStore.h"
#include "core/App.h"
#include "persistence/DamageKeepingStore.h"
#include "platform/Log.h"
#include "platform/Mixer.h"
#include "render/Letterbox.h"
#include "scene/WorldScene.h"
#include "session/GameSession.h"
#include "ui/CameraController.h"
#include "ui/Hud.h"
#include "ui/Node.h"
#include "ui/WorldUi.h"

// clang-format off
EM_JS(void, ferro_console, (int pLevel, const char* pLine), {
    const line = UTF8ToString(pLine);
    if (pLevel === 2) console.error(line);
    else if (pLevel === 1) console.warn(line);
    else console.log(line);
});

EM_JS(void, ferro_page_notice, (const char* pKind, const char* pText), {
    if (Module.onGameNotice) Module.onGameNotice(UTF8ToString(pKind), UTF8ToString(pText));
});

EM_JS(void, ferro_open_address, (const char* pAddress), {
    window.open(UTF8ToString(pAddress), '_blank', 'noopener');
});
// clang-format on

namespace ferro::web {

namespace {

constexpr const char* kCanvas = "#canvas";
constexpr float kWheelStep = 0.25f;  // scene units of view width per wheel notch, as the desktop
constexpr double kFlushSeconds = 5;  // how long a write outside a save-all may wait

// The game's log in the browser's console.
class ConsoleLog : public platform::Log {
  public:
    void Write(platform::LogLevel pLevel, const std::string& pLine) override {
        ferro_console(pLevel == platform::LogLevel::ERROR     ? 2
                      : pLevel == platform::LogLevel::WARNING ? 1
                                                              : 0,
                      pLine.c_str());
    }
};

void AddPressable(const ui::Node& pNode, nlohmann::json& pOut) {
    if (!pNode.visible || !pNode.enabled || !pNode.onScreen) return;
    if (pNode.pressable)
        pOut.push_back({{"name", pNode.name},
                        {"x", pNode.rect.x},
                        {"y", pNode.rect.y},
                        {"w", pNode.rect.width},
                        {"h", pNode.rect.height}});
    for (const auto& child : pNode.Children()) AddPressable(*child, pOut);
}

}  // namespace

WebGame::WebGame() = default;

WebGame::~WebGame() = default;

bool WebGame::Start(std::string& pError) {
    render::AtlasSettings fonts;
    fonts.fontFolder = "/fonts";
    if (!atlas_.Build(fonts, pError)) return false;
    if (!gl_.Open(kCanvas, atlas_, pError)) return false;
    frames_ = std::make_unique<render::FrameRenderer>(atlas_);

    session::GameSessionOptions options;
    options.log = std::make_unique<ConsoleLog>();
    options.dataFolder = "/data";
    session_ = std::make_unique<session::GameSession>(std::move(options));
    session_->openAddress = [](const std::string& pAddress) { ferro_open_address(pAddress.c_str()); };
    // In place before any scene starts, so the world's start plays its playlist with the
    // player's settings. The page's audio bridge pulls from it once a touch allowed sound.
    auto mixer = std::make_unique<platform::Mixer>();
    mixer_ = mixer.get();
    session_->app().SetAudio(std::move(mixer));
    session_->Start();
    ShowStoreMessage();
    if (!session_->loadError().empty()) {
        pError = session_->loadError();
        return false;
    }
    return true;
}

WebStore* WebGame::Store() {
    if (!session_) return nullptr;
    // The session keeps copies of damaged records in front of the page's store.
    platform::KeyValueStore* store = &session_->app().store();
    if (auto* keeping = dynamic_cast<persistence::DamageKeepingStore*>(store)) store = &keeping->inner();
    return dynamic_cast<WebStore*>(store);
}

// The player reads on the page why progress is not kept, once for each new reason.
void WebGame::ShowStoreMessage() {
    std::string message = session_->storeMessage();
    if (const WebStore* store = Store(); store != nullptr && !store->message().empty())
        message = store->message();
    if (message.empty() || message == shownMessage_) return;
    shownMessage_ = message;
    ferro_page_notice("store", message.c_str());
}

void WebGame::CssSize(double& pWidth, double& pHeight) const {
    pWidth = 0;
    pHeight = 0;
    emscripten_get_element_css_size(kCanvas, &pWidth, &pHeight);
}

bool WebGame::Frame(double pTimeMs) {
    if (ended_ || !session_) return false;
    // Frame time from the page's clock; a stall (a hidden tab) counts as one long frame at most.
    const double seconds = lastMs_ < 0 ? 1.0 / 60 : std::clamp((pTimeMs - lastMs_) / 1000.0, 0.0, 0.1);
    lastMs_ = pTimeMs;
    const float dt = static_cast<float>(seconds);

    session_->Frame(dt);
    ++frameCount_;
    if (session_->SceneName() != sceneName_) {
        sceneName_ = session_->SceneName();
        ferro_page_notice("scene", sceneName_.c_str());
    }
    if (session_->QuitRequested()) {
        session_->OnQuit();
        if (WebStore* store = Store()) store->FlushIfChanged();
        ended_ = true;
        ferro_page_notice("ended", "");
        return false;
    }

    // The drawing buffer follows the canvas's CSS size at the device's pixel ratio.
    double cssWidth = 0, cssHeight = 0;
    CssSize(cssWidth, cssHeight);
    const double ratio = emscripten_get_device_pixel_ratio();
    const int width = std::max(1, static_cast<int>(std::lround(cssWidth * ratio)));
    const int height = std::max(1, static_cast<int>(std::lround(cssHeight * ratio)));
    int bufferWidth = 0, bufferHeight = 0;
    emscripten_get_canvas_element_size(kCanvas, &bufferWidth, &bufferHeight);
    if (bufferWidth != width || bufferHeight != height)
        emscripten_set_canvas_element_size(kCanvas, width, height);
    gl_.Draw(session_->Render(*frames_, dt), width, height);
    if (!drewFirst_) {
        drewFirst_ = true;
        ferro_page_notice("first-frame", "");
    }

    sinceFlush_ += seconds;
    if (sinceFlush_ >= kFlushSeconds) {
        sinceFlush_ = 0;
        if (WebStore* store = Store()) store->FlushIfChanged();
    }
    ShowStoreMessage();
    return true;
}

void WebGame::Touch(int pPhase, int pId, double pX, double pY) {
    if (!session_ || ended_) return;
    double cssWidth = 0, cssHeight = 0;
    CssSize(cssWidth, cssHeight);
    const platform::Vec2 at =
        render::Letterbox::Fit(static_cast<float>(cssWidth), static_cast<float>(cssHeight))
            .ToCanvas({static_cast<float>(pX), static_cast<float>(pY)});
    ui::TouchInput& touches = session_->touches();
    if (pPhase == 0) {
        touches.Begin(pId, at);
    } else {
        touches.Move(pId, at);
        if (pPhase == 2) touches.End(pId);
    }
}

// The wheel zooms as a pinch does, as on the desktop: within the controller's range, and not
// while a popup is open or the camera may not move.
void WebGame::Wheel(double pSteps) {
    if (!session_ || ended_ || session_->Ui() == nullptr) return;
    ui::CameraController& controller = session_->Ui()->hud().cameraController();
    if (!controller.IsScrollingAllowed() || controller.IsPopUpOpen()) return;
    controller.currentWidth = std::clamp(controller.currentWidth - static_cast<float>(pSteps) * kWheelStep,
                                         controller.normalZoom, controller.maxZoom);
    controller.camera.visibleWidth = controller.currentWidth;
    controller.currentZoomPercent = controller.normalZoom / controller.currentWidth;
    controller.OnZoomUpdate.Raise(controller.currentZoomPercent);
    controller.ClampToBorders();
}

void WebGame::BackKey() {
    if (session_ && !ended_) session_->BackKey();
}

// Hidden is the phone's "switched apps": the world stands still and everything is saved.
void WebGame::SetHidden(bool pHidden) {
    if (!session_ || ended_ || pHidden == hidden_) return;
    hidden_ = pHidden;
    session_->OnPause(pHidden);
    if (WebStore* store = Store()) store->FlushIfChanged();
    // The frame after coming back is not a frame of the time away.
    lastMs_ = -1;
}

void WebGame::SetFocused(bool pFocused) {
    if (!session_ || ended_ || pFocused == focused_) return;
    focused_ = pFocused;
    session_->OnFocus(pFocused);
    if (WebStore* store = Store()) store->FlushIfChanged();
}

// The page is unloaded or put in the back-forward cache: save now, the page may never run again.
void WebGame::PageGone() {
    SetHidden(true);
}

void WebGame::PageBack() {
    SetHidden(false);
}

std::string WebGame::StateJson() {
    nlohmann::json state;
    double cssWidth = 0, cssHeight = 0;
    CssSize(cssWidth, cssHeight);
    const render::Letterbox box =
        render::Letterbox::Fit(static_cast<float>(cssWidth), static_cast<float>(cssHeight));
    state["scene"] = session_ ? session_->SceneName() : "";
    state["scale"] = box.scale;
    state["offsetX"] = box.offsetX;
    state["offsetY"] = box.offsetY;
    state["persistent"] = session_ && session_->app().store().IsPersistent();
    state["ended"] = ended_;
    state["frames"] = frameCount_;
    // 0 while the world stands still (hidden, out of focus).
    if (session_ && session_->World() != nullptr) state["timeScale"] = session_->World()->timeScale;
    // The view's width in scene units: smaller is closer.
    if (session_ && session_->Ui() != nullptr)
        state["viewWidth"] = session_->Ui()->hud().cameraController().currentWidth;
    nlohmann::json buttons = nlohmann::json::array();
    if (session_)
        if (const ui::Node* root = session_->Root()) AddPressable(*root, buttons);
    state["buttons"] = std::move(buttons);
    return state.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string WebGame::NodeText(const std::string& pName) {
    if (!session_) return "";
    ui::Node* root = session_->Root();
    const ui::Node* node = root != nullptr ? root->FindOrNull(pName) : nullptr;
    // What a player reads: nothing of a hidden node.
    return node != nullptr && node->visible ? node->text : "";
}

}  // namespace ferro::web
