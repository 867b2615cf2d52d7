#include "SdlWindow.h"

#include <SDL.h>

#include <chrono>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <utility>

#include "GameDriver.h"
#include "Screenshot.h"
#include "platform/Mixer.h"
#include "render/Atlas.h"
#include "render/DrawList.h"
#include "render/FrameRenderer.h"
#include "render/Letterbox.h"
#include "session/GameSession.h"

namespace ferro::desktop {

namespace {

constexpr const char* kNoDisplay = "ferrodale: no display found; try --screenshot FILE.png --frames N\n";

static_assert(sizeof(render::DrawVertex) == sizeof(SDL_Vertex),
              "draw vertices are handed to SDL as they are");
static_assert(offsetof(render::DrawVertex, color) == offsetof(SDL_Vertex, color));
static_assert(offsetof(render::DrawVertex, u) == offsetof(SDL_Vertex, tex_coord));

// SDL's video and events for as long as the holder lives.
class SdlVideo {
  public:
    SdlVideo() : ready_(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0) {}
    ~SdlVideo() {
        if (ready_) SDL_Quit();
    }
    SdlVideo(const SdlVideo&) = delete;
    SdlVideo& operator=(const SdlVideo&) = delete;
    bool ready() const { return ready_; }

  private:
    bool ready_;
};

template <typename T, void (*Destroy)(T*)>
struct SdlDestroyer {
    void operator()(T* pThing) const {
        if (pThing != nullptr) Destroy(pThing);
    }
};
using WindowHolder = std::unique_ptr<SDL_Window, SdlDestroyer<SDL_Window, SDL_DestroyWindow>>;
using RendererHolder = std::unique_ptr<SDL_Renderer, SdlDestroyer<SDL_Renderer, SDL_DestroyRenderer>>;
using TextureHolder = std::unique_ptr<SDL_Texture, SdlDestroyer<SDL_Texture, SDL_DestroyTexture>>;

// An open audio device that plays the mixer; closed before the mixer goes.
class AudioHolder {
  public:
    AudioHolder() = default;
    ~AudioHolder() {
        if (device_ != 0) SDL_CloseAudioDevice(device_);
    }
    AudioHolder(const AudioHolder&) = delete;
    AudioHolder& operator=(const AudioHolder&) = delete;

    // Sound is welcome but never required: without a device the game plays silently.
    void Open(platform::Mixer& pMixer);

  private:
    static void Feed(void* pUser, Uint8* pStream, int pBytes) {
        auto* mixer = static_cast<platform::Mixer*>(pUser);
        mixer->Mix(reinterpret_cast<std::int16_t*>(pStream),
                   pBytes / static_cast<int>(sizeof(std::int16_t) * 2));
    }

    SDL_AudioDeviceID device_ = 0;
};

void AudioHolder::Open(platform::Mixer& pMixer) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
    SDL_AudioSpec want{};
    SDL_AudioSpec have{};
    want.freq = pMixer.sampleRate();
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = Feed;
    want.userdata = &pMixer;
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ != 0)
        SDL_PauseAudioDevice(device_, 0);
    else
        std::fprintf(stderr, "ferrodale: playing without sound (%s)\n", SDL_GetError());
}

// The window with its renderer and the atlas as one texture.
struct Screen {
    WindowHolder window;
    RendererHolder renderer;
    TextureHolder texture;
};

// A thread that is waited for when it goes out of scope, whichever way the scope is left.
class JoinedThread {
  public:
    template <typename Work>
    explicit JoinedThread(Work pWork) : thread_(std::move(pWork)) {}
    ~JoinedThread() { thread_.join(); }
    JoinedThread(const JoinedThread&) = delete;
    JoinedThread& operator=(const JoinedThread&) = delete;

  private:
    std::thread thread_;
};

bool HaveDisplay() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 != nullptr && *x11 != '\0') || (wayland != nullptr && *wayland != '\0');
}

// The window's renderer of the kind asked for, the canvas letterboxed in it; false with one line
// on stderr when there is none.
bool MakeRenderer(Screen& pScreen, Uint32 pFlags) {
    pScreen.texture.reset();
    pScreen.renderer.reset();
    pScreen.renderer.reset(SDL_CreateRenderer(pScreen.window.get(), -1, pFlags));
    if (!pScreen.renderer && pFlags != SDL_RENDERER_SOFTWARE)
        pScreen.renderer.reset(SDL_CreateRenderer(pScreen.window.get(), -1, SDL_RENDERER_SOFTWARE));
    if (!pScreen.renderer) {
        std::fprintf(stderr, "ferrodale: no renderer: %s\n", SDL_GetError());
        return false;
    }
    // SDL letterboxes the picture and maps the mouse into canvas units with it.
    SDL_RenderSetLogicalSize(pScreen.renderer.get(), static_cast<int>(ui::kCanvasWidth),
                             static_cast<int>(ui::kCanvasHeight));
    return true;
}

// A portrait window at half the canvas, drawn by SDL's own software renderer at first: a GL
// context can take longer to make than the whole rest of the start (a software GL driver links
// and sets up a compiler), and the first picture is not kept waiting for it.
bool OpenWindow(Screen& pScreen) {
    pScreen.window.reset(SDL_CreateWindow("Ferrodale", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 540,
                                          960, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI));
    if (!pScreen.window) {
        std::fputs(kNoDisplay, stderr);
        return false;
    }
    return MakeRenderer(pScreen, SDL_RENDERER_SOFTWARE);
}

// The one texture every draw command uses, of the atlas's size: made while the atlas is still
// being drawn, since making it takes a while of its own.
bool MakeAtlasTexture(Screen& pScreen) {
    pScreen.texture.reset(SDL_CreateTexture(pScreen.renderer.get(), SDL_PIXELFORMAT_ABGR8888,
                                            SDL_TEXTUREACCESS_STATIC, render::Atlas::kWidth,
                                            render::Atlas::kHeight));
    if (!pScreen.texture) {
        std::fprintf(stderr, "ferrodale: cannot make the atlas texture: %s\n", SDL_GetError());
        return false;
    }
    SDL_SetTextureBlendMode(pScreen.texture.get(), SDL_BLENDMODE_BLEND);
    return true;
}

// The atlas's pixels into that texture.
bool UploadAtlas(const render::Atlas& pAtlas, Screen& pScreen) {
    if (pAtlas.width != render::Atlas::kWidth || pAtlas.height != render::Atlas::kHeight) {
        std::fprintf(stderr, "ferrodale: the atlas is %dx%d, not %dx%d\n", pAtlas.width, pAtlas.height,
                     render::Atlas::kWidth, render::Atlas::kHeight);
        return false;
    }
    if (SDL_UpdateTexture(pScreen.texture.get(), nullptr, pAtlas.pixels.data(), pAtlas.width * 4) != 0) {
        std::fprintf(stderr, "ferrodale: cannot fill the atlas texture: %s\n", SDL_GetError());
        return false;
    }
    return true;
}

// After the first picture: the accelerated renderer for the rest of the game, with the atlas
// uploaded to it again. Where there is none the software one stays.
bool Accelerate(const render::Atlas& pAtlas, Screen& pScreen) {
    return MakeRenderer(pScreen, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC) &&
           MakeAtlasTexture(pScreen) && UploadAtlas(pAtlas, pScreen);
}

// A finger's place in canvas units, through the same letterbox as the picture.
platform::Vec2 FingerToCanvas(SDL_Renderer* pRenderer, float pX, float pY) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(pRenderer, &w, &h);
    const float width = static_cast<float>(w);
    const float height = static_cast<float>(h);
    return render::Letterbox::Fit(width, height).ToCanvas({pX * width, pY * height});
}

// Finger ids are 64-bit; the touch list keeps small ones. The mouse is touch 0.
int TouchId(SDL_FingerID pFinger) {
    return 1 + static_cast<int>(pFinger & 0x3FFFFFFF);
}

// The window's events as the game's input: fingers and the left mouse button as touches, the
// wheel as zoom, Esc as the back key, focus and minimising as pause.
class EventPump {
  public:
    EventPump(GameDriver& pDriver, SDL_Renderer* pRenderer) : driver_(pDriver), renderer_(pRenderer) {}
    // Fingers map through the renderer that draws now.
    void SetRenderer(SDL_Renderer* pRenderer) { renderer_ = pRenderer; }

    // Handles the events waiting; false once the window was closed.
    bool Pump() {
        SDL_Event e;
        bool open = true;
        while (SDL_PollEvent(&e))
            if (!Handle(e)) open = false;
        return open;
    }

  private:
    bool Handle(const SDL_Event& pEvent);
    void HandleWindow(const SDL_WindowEvent& pEvent);

    GameDriver& driver_;
    SDL_Renderer* renderer_;
    bool mouseDown_ = false;
};

bool EventPump::Handle(const SDL_Event& e) {
    ui::TouchInput& touches = driver_.touches();
    switch (e.type) {
        case SDL_QUIT:
            return false;
        case SDL_KEYDOWN:
            if ((e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) && e.key.repeat == 0)
                driver_.BackKey();
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            mouseDown_ = true;
            touches.Begin(0, {static_cast<float>(e.button.x), static_cast<float>(e.button.y)});
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) break;
            touches.Move(0, {static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)});
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            mouseDown_ = false;
            touches.Move(0, {static_cast<float>(e.button.x), static_cast<float>(e.button.y)});
            touches.End(0);
            break;
        case SDL_MOUSEWHEEL:
            driver_.Wheel(e.wheel.preciseY);
            break;
        case SDL_FINGERDOWN:
            touches.Begin(TouchId(e.tfinger.fingerId), FingerToCanvas(renderer_, e.tfinger.x, e.tfinger.y));
            break;
        case SDL_FINGERMOTION:
            touches.Move(TouchId(e.tfinger.fingerId), FingerToCanvas(renderer_, e.tfinger.x, e.tfinger.y));
            break;
        case SDL_FINGERUP:
            touches.Move(TouchId(e.tfinger.fingerId), FingerToCanvas(renderer_, e.tfinger.x, e.tfinger.y));
            touches.End(TouchId(e.tfinger.fingerId));
            break;
        case SDL_WINDOWEVENT:
            HandleWindow(e.window);
            break;
        default:
            break;
    }
    return true;
}

void EventPump::HandleWindow(const SDL_WindowEvent& pEvent) {
    switch (pEvent.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
            driver_.SetFocused(false);
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            driver_.SetFocused(true);
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            driver_.SetMinimised(true);
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
            driver_.SetMinimised(false);
            break;
        default:
            break;
    }
}

// Seconds since the last call; a stall (a dragged window, a breakpoint) counts as one long
// frame at most.
float FrameSeconds(Uint64& pLast) {
    const Uint64 now = SDL_GetPerformanceCounter();
    const float seconds = static_cast<float>(static_cast<double>(now - pLast) /
                                             static_cast<double>(SDL_GetPerformanceFrequency()));
    pLast = now;
    return seconds > 0.1f ? 0.1f : seconds;
}

// The layout report on stdout whenever it changed, for scripts that click in the window.
void PrintLayoutWhenChanged(GameDriver& pDriver, std::string& pPrinted) {
    std::string layout = pDriver.LayoutReport();
    if (layout == pPrinted) return;
    pPrinted = std::move(layout);
    std::fputs(pPrinted.c_str(), stdout);
    std::fputs("layout end\n", stdout);
    std::fflush(stdout);
}

void Present(const Screen& pScreen, const render::DrawList& pList) {
    SDL_Renderer* renderer = pScreen.renderer.get();
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderSetClipRect(renderer, nullptr);
    SDL_RenderClear(renderer);
    const auto* vertices = reinterpret_cast<const SDL_Vertex*>(pList.vertices.data());
    for (const render::DrawCommand& command : pList.commands) {
        if (command.indexCount == 0) continue;
        const SDL_Rect clip{static_cast<int>(command.clip.x), static_cast<int>(command.clip.y),
                            static_cast<int>(command.clip.width), static_cast<int>(command.clip.height)};
        SDL_RenderSetClipRect(renderer, &clip);
        SDL_RenderGeometry(renderer, pScreen.texture.get(), vertices, static_cast<int>(pList.vertices.size()),
                           pList.indices.data() + command.firstIndex, static_cast<int>(command.indexCount));
    }
    SDL_RenderPresent(renderer);
}

}  // namespace

int RunWindow(const DesktopOptions& pOptions) {
    const auto started = std::chrono::steady_clock::now();
    if (!HaveDisplay()) {
        std::fputs(kNoDisplay, stderr);
        return 1;
    }
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    // The software renderer of the first picture writes to the window itself, without a GL
    // context in between.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // Declared in the order they are needed, so that they go in the reverse: the sound first,
    // then the game, the screen and SDL itself.
    SdlVideo video;
    if (!video.ready()) {
        std::fputs(kNoDisplay, stderr);
        return 1;
    }
    Screen screen;
    // The atlas and the game need nothing of SDL, nor each other: two more threads make them
    // while this one opens the window, its renderer and the atlas's texture.
    render::Atlas atlas;
    GameDriver driver;
    std::string atlasError;
    std::string gameError;
    bool atlasBuilt = false;
    bool gameStarted = false;
    {
        JoinedThread drawingAtlas(
            [&] { atlasBuilt = atlas.Build(AtlasSettingsFromEnvironment(), atlasError); });
        JoinedThread startingGame([&] { gameStarted = driver.Start(pOptions.driver, gameError); });
        if (!OpenWindow(screen) || !MakeAtlasTexture(screen)) return 1;
    }
    if (!atlasBuilt || !gameStarted) {
        std::fprintf(stderr, "ferrodale: %s\n", (!atlasBuilt ? atlasError : gameError).c_str());
        return 1;
    }
    if (!UploadAtlas(atlas, screen)) return 1;
#if SDL_VERSION_ATLEAST(2, 0, 14)
    driver.session().openAddress = [](const std::string& pAddress) { SDL_OpenURL(pAddress.c_str()); };
#endif
    // Sound starts once the first picture is up and the renderer made: opening a device can take
    // as long as the rest of the start together, and the mixer keeps what plays until it is fed.
    AudioHolder audio;

    render::FrameRenderer frames(atlas);
    Uint64 last = SDL_GetPerformanceCounter();
    std::string printedLayout;
    bool first = true;
    EventPump events(driver, screen.renderer.get());
    while (events.Pump()) {
        const float dt = FrameSeconds(last);
        driver.Frame(dt);
        if (driver.QuitRequested()) break;
        if (pOptions.printLayout) PrintLayoutWhenChanged(driver, printedLayout);
        Present(screen, driver.session().Render(frames, dt));
        if (!first) continue;
        first = false;
        if (pOptions.printStart)
            std::fprintf(stderr, "ferrodale: first picture %.0f ms after the start\n",
                         std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started)
                             .count());
        if (!Accelerate(atlas, screen)) return 1;
        events.SetRenderer(screen.renderer.get());
        // Making the renderer took long: that time is not a frame of the game.
        last = SDL_GetPerformanceCounter();
        if (driver.mixer() != nullptr) audio.Open(*driver.mixer());
    }
    return 0;
}

}  // namespace ferro::desktop
