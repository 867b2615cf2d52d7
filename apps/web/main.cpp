// ferrodale in the browser: the page loads this with its data and fonts preloaded, then the game
// runs one frame per animation frame. The page's own script (page.js) adds what the HTML5 event
// API of the runtime lacks: the back gesture, pagehide and Web Audio.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "WebGame.h"
#include "platform/Mixer.h"

namespace {

using ferro::web::WebGame;

std::unique_ptr<WebGame> game;
std::vector<float> mixBuffer;
std::string reply;

constexpr const char* kCanvas = "#canvas";

enum PHASE { BEGIN = 0, MOVE = 1, END = 2 };

// Browser touch ids can be large; the touch list keeps small ones. The mouse is touch 0.
int TouchId(long pIdentifier) {
    return 1 + static_cast<int>(pIdentifier & 0x3FFFFFFF);
}

EM_BOOL OnTouch(int pType, const EmscriptenTouchEvent* pEvent, void*) {
    const int phase = pType == EMSCRIPTEN_EVENT_TOUCHSTART  ? BEGIN
                      : pType == EMSCRIPTEN_EVENT_TOUCHMOVE ? MOVE
                                                            : END;
    for (int i = 0; i < pEvent->numTouches; ++i) {
        const EmscriptenTouchPoint& touch = pEvent->touches[i];
        if (!touch.isChanged) continue;
        game->Touch(phase, TouchId(touch.identifier), touch.targetX, touch.targetY);
    }
    // The page neither scrolls nor zooms, and no mouse events are made up from the touch.
    return EM_TRUE;
}

bool mouseDown = false;

EM_BOOL OnMouse(int pType, const EmscriptenMouseEvent* pEvent, void*) {
    if (pType == EMSCRIPTEN_EVENT_MOUSEDOWN) {
        if (pEvent->button != 0) return EM_FALSE;
        mouseDown = true;
        game->Touch(BEGIN, 0, pEvent->targetX, pEvent->targetY);
    } else if (pType == EMSCRIPTEN_EVENT_MOUSEMOVE) {
        if (!mouseDown) return EM_FALSE;
        game->Touch(MOVE, 0, pEvent->targetX, pEvent->targetY);
    } else {
        if (!mouseDown || pEvent->button != 0) return EM_FALSE;
        mouseDown = false;
        game->Touch(END, 0, pEvent->targetX, pEvent->targetY);
    }
    return EM_TRUE;
}

// Away from the player zooms in, as a wheel notch on the desktop; pixels and lines both count.
EM_BOOL OnWheel(int, const EmscriptenWheelEvent* pEvent, void*) {
    double notches = pEvent->deltaY;
    if (pEvent->deltaMode == DOM_DELTA_PIXEL) notches /= 100.0;
    if (pEvent->deltaMode == DOM_DELTA_LINE) notches /= 3.0;
    if (pEvent->deltaMode == DOM_DELTA_PAGE) notches *= 3.0;
    game->Wheel(-notches);
    return EM_TRUE;
}

EM_BOOL OnKey(int, const EmscriptenKeyboardEvent* pEvent, void*) {
    if (pEvent->repeat) return EM_FALSE;
    const std::string key = pEvent->key;
    if (key != "Escape" && key != "GoBack" && key != "BrowserBack") return EM_FALSE;
    game->BackKey();
    return EM_TRUE;
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* pEvent, void*) {
    game->SetHidden(pEvent->hidden != 0);
    return EM_FALSE;
}

EM_BOOL OnFocus(int pType, const EmscriptenFocusEvent*, void*) {
    game->SetFocused(pType == EMSCRIPTEN_EVENT_FOCUS);
    return EM_FALSE;
}

EM_BOOL OnAnimationFrame(double pTimeMs, void*) {
    return game->Frame(pTimeMs) ? EM_TRUE : EM_FALSE;
}

void ListenToThePage() {
    emscripten_set_touchstart_callback(kCanvas, nullptr, EM_FALSE, OnTouch);
    emscripten_set_touchmove_callback(kCanvas, nullptr, EM_FALSE, OnTouch);
    emscripten_set_touchend_callback(kCanvas, nullptr, EM_FALSE, OnTouch);
    emscripten_set_touchcancel_callback(kCanvas, nullptr, EM_FALSE, OnTouch);
    emscripten_set_mousedown_callback(kCanvas, nullptr, EM_FALSE, OnMouse);
    // Moves and releases are followed outside the canvas too, so a drag that leaves it ends.
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, OnMouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, OnMouse);
    emscripten_set_wheel_callback(kCanvas, nullptr, EM_FALSE, OnWheel);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, OnKey);
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, OnVisibility);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, OnFocus);
    emscripten_set_focus_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, OnFocus);
}

}  // namespace

// What page.js calls.
extern "C" {

EMSCRIPTEN_KEEPALIVE void ferro_back_key() {
    if (game) game->BackKey();
}

EMSCRIPTEN_KEEPALIVE void ferro_page_gone() {
    if (game) game->PageGone();
}

EMSCRIPTEN_KEEPALIVE void ferro_page_back() {
    if (game) game->PageBack();
}

EMSCRIPTEN_KEEPALIVE const char* ferro_state() {
    reply = game ? game->StateJson() : "{}";
    return reply.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* ferro_node_text(const char* pName) {
    reply = game ? game->NodeText(pName) : "";
    return reply.c_str();
}

EMSCRIPTEN_KEEPALIVE int ferro_sample_rate() {
    return game && game->mixer() ? game->mixer()->sampleRate() : 0;
}

// Interleaved stereo samples for the audio bridge, mixed on the page's one thread.
EMSCRIPTEN_KEEPALIVE float* ferro_mix(int pFrames) {
    if (!game || game->mixer() == nullptr || pFrames <= 0) return nullptr;
    mixBuffer.resize(static_cast<std::size_t>(pFrames) * ferro::platform::Mixer::kChannels);
    game->mixer()->Mix(mixBuffer.data(), pFrames);
    return mixBuffer.data();
}
}

int main() {
    game = std::make_unique<WebGame>();
    std::string error;
    if (!game->Start(error)) {
        std::fprintf(stdout, "ferrodale: %s\n", error.c_str());
        EM_ASM(
            {
                if (Module.onGameNotice) Module.onGameNotice('failed', UTF8ToString($0));
            },
            error.c_str());
        return 1;
    }
    ListenToThePage();
    emscripten_request_animation_frame_loop(OnAnimationFrame, nullptr);
    return 0;
}
