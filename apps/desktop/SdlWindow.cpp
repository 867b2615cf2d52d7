#include "SdlWindow.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "GameDriver.h"
#include "Screenshot.h"
#include "session/GameSession.h"
#include "platform/Mixer.h"
#include "render/Atlas.h"
#include "render/DrawList.h"
#include "render/FrameRenderer.h"

namespace ferro::desktop {

namespace {

constexpr const char* kNoDisplay = "ferrodale: no display found; try --screenshot FILE.png --frames N\n";

static_assert(sizeof(render::DrawVertex) == sizeof(SDL_Vertex),
              "draw vertices are handed to SDL as they are");
static_assert(offsetof(render::DrawVertex, color) == offsetof(SDL_Vertex, color));
static_assert(offsetof(render::DrawVertex, u) == offsetof(SDL_Vertex, tex_coord));

void FeedAudio(void* pUser, Uint8* pStream, int pBytes) {
    auto* mixer = static_cast<platform::Mixer*>(pUser);
    mixer->Mix(reinterpret_cast<std::int16_t*>(pStream), pBytes / static_cast<int>(sizeof(std::int16_t) * 2));
}

// A finger's place in canvas units, through the same letterbox as the picture.
platform::Vec2 FingerToCanvas(SDL_Renderer* pRenderer, float pX, float pY) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(pRenderer, &w, &h);
    const float scale =
        std::min(static_cast<float>(w) / ui::kCanvasWidth, static_cast<float>(h) / ui::kCanvasHeight);
    const float ox = (static_cast<float>(w) - ui::kCanvasWidth * scale) * 0.5f;
    const float oy = (static_cast<float>(h) - ui::kCanvasHeight * scale) * 0.5f;
    return {(pX * static_cast<float>(w) - ox) / scale, (pY * static_cast<float>(h) - oy) / scale};
}

// Finger ids are 64-bit; the touch list keeps small ones. The mouse is touch 0.
int TouchId(SDL_FingerID pFinger) {
    return 1 + static_cast<int>(pFinger & 0x3FFFFFFF);
}

}  // namespace

int RunWindow(const DesktopOptions& pOptions) {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((x11 == nullptr || *x11 == '\0') && (wayland == nullptr || *wayland == '\0')) {
        std::fputs(kNoDisplay, stderr);
        return 1;
    }
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fputs(kNoDisplay, stderr);
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("Ferrodale", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 540,
                                          960, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (window == nullptr) {
        std::fputs(kNoDisplay, stderr);
        SDL_Quit();
        return 1;
    }
    SDL_Renderer* renderer =
        SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (renderer == nullptr) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (renderer == nullptr) {
        std::fprintf(stderr, "ferrodale: no renderer: %s\n", SDL_GetError());
        SDL_DestroyWindow(window);
        SDL_Quit();
        return 1;
    }
    SDL_RenderSetLogicalSize(renderer, static_cast<int>(ui::kCanvasWidth),
                             static_cast<int>(ui::kCanvasHeight));

    render::Atlas atlas;
    std::string error;
    if (!atlas.Build(AtlasSettingsFromEnvironment(), error)) {
        std::fprintf(stderr, "ferrodale: %s\n", error.c_str());
        SDL_DestroyRenderer(renderer);
        SDL_DestroyWindow(window);
        SDL_Quit();
        return 1;
    }
    SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC,
                                             atlas.width, atlas.height);
    if (texture == nullptr) {
        std::fprintf(stderr, "ferrodale: cannot make the atlas texture: %s\n", SDL_GetError());
        SDL_DestroyRenderer(renderer);
        SDL_DestroyWindow(window);
        SDL_Quit();
        return 1;
    }
    SDL_UpdateTexture(texture, nullptr, atlas.pixels.data(), atlas.width * 4);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);

    GameDriver driver;
    if (!driver.Start(pOptions.driver, error)) {
        std::fprintf(stderr, "ferrodale: %s\n", error.c_str());
        SDL_DestroyTexture(texture);
        SDL_DestroyRenderer(renderer);
        SDL_DestroyWindow(window);
        SDL_Quit();
        return 1;
    }

#if SDL_VERSION_ATLEAST(2, 0, 14)
    driver.session().openAddress = [](const std::string& pAddress) { SDL_OpenURL(pAddress.c_str()); };
#endif

    // Sound is welcome but never required.
    SDL_AudioDeviceID audio = 0;
    if (driver.mixer() != nullptr && SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
        SDL_AudioSpec want{};
        SDL_AudioSpec have{};
        want.freq = driver.mixer()->sampleRate();
        want.format = AUDIO_S16SYS;
        want.channels = 2;
        want.samples = 1024;
        want.callback = FeedAudio;
        want.userdata = driver.mixer();
        audio = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (audio != 0)
            SDL_PauseAudioDevice(audio, 0);
        else
            std::fprintf(stderr, "ferrodale: playing without sound (%s)\n", SDL_GetError());
    }

    render::FrameRenderer frames(atlas);
    ui::TouchInput& touches = driver.touches();
    Uint64 last = SDL_GetPerformanceCounter();
    bool running = true;
    bool mouseDown = false;
    std::string printedLayout;
    while (running) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            switch (e.type) {
                case SDL_QUIT:
                    running = false;
                    break;
                case SDL_KEYDOWN:
                    if ((e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) &&
                        e.key.repeat == 0)
                        driver.BackKey();
                    break;
                case SDL_MOUSEBUTTONDOWN:
                    if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
                    mouseDown = true;
                    touches.Begin(0, {static_cast<float>(e.button.x), static_cast<float>(e.button.y)});
                    break;
                case SDL_MOUSEMOTION:
                    if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown) break;
                    touches.Move(0, {static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)});
                    break;
                case SDL_MOUSEBUTTONUP:
                    if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
                    mouseDown = false;
                    touches.Move(0, {static_cast<float>(e.button.x), static_cast<float>(e.button.y)});
                    touches.End(0);
                    break;
                case SDL_MOUSEWHEEL:
                    driver.Wheel(e.wheel.preciseY);
                    break;
                case SDL_FINGERDOWN:
                    touches.Begin(TouchId(e.tfinger.fingerId),
                                  FingerToCanvas(renderer, e.tfinger.x, e.tfinger.y));
                    break;
                case SDL_FINGERMOTION:
                    touches.Move(TouchId(e.tfinger.fingerId),
                                 FingerToCanvas(renderer, e.tfinger.x, e.tfinger.y));
                    break;
                case SDL_FINGERUP:
                    touches.Move(TouchId(e.tfinger.fingerId),
                                 FingerToCanvas(renderer, e.tfinger.x, e.tfinger.y));
                    touches.End(TouchId(e.tfinger.fingerId));
                    break;
                case SDL_WINDOWEVENT:
                    switch (e.window.event) {
                        case SDL_WINDOWEVENT_FOCUS_LOST:
                            driver.SetFocused(false);
                            break;
                        case SDL_WINDOWEVENT_FOCUS_GAINED:
                            driver.SetFocused(true);
                            break;
                        case SDL_WINDOWEVENT_MINIMIZED:
                            driver.SetMinimised(true);
                            break;
                        case SDL_WINDOWEVENT_RESTORED:
                        case SDL_WINDOWEVENT_MAXIMIZED:
                            driver.SetMinimised(false);
                            break;
                        default:
                            break;
                    }
                    break;
                default:
                    break;
            }
        }
        const Uint64 now = SDL_GetPerformanceCounter();
        float dt = static_cast<float>(static_cast<double>(now - last) /
                                      static_cast<double>(SDL_GetPerformanceFrequency()));
        last = now;
        // A stall (a dragged window, a breakpoint) counts as one long frame at most.
        if (dt > 0.1f) dt = 0.1f;
        driver.Frame(dt);
        if (driver.QuitRequested()) running = false;
        if (pOptions.printLayout) {
            std::string layout = driver.LayoutReport();
            if (layout != printedLayout) {
                printedLayout = std::move(layout);
                std::fputs(printedLayout.c_str(), stdout);
                std::fputs("layout end\n", stdout);
                std::fflush(stdout);
            }
        }

        session::GameSession& session = driver.session();
        const render::DrawList& list = frames.Render(session.World(), session.Camera(), session.Root(), dt);
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderSetClipRect(renderer, nullptr);
        SDL_RenderClear(renderer);
        const auto* vertices = reinterpret_cast<const SDL_Vertex*>(list.vertices.data());
        for (const render::DrawCommand& command : list.commands) {
            if (command.indexCount == 0) continue;
            const SDL_Rect clip{static_cast<int>(command.clip.x), static_cast<int>(command.clip.y),
                                static_cast<int>(command.clip.width), static_cast<int>(command.clip.height)};
            SDL_RenderSetClipRect(renderer, &clip);
            SDL_RenderGeometry(renderer, texture, vertices, static_cast<int>(list.vertices.size()),
                               list.indices.data() + command.firstIndex,
                               static_cast<int>(command.indexCount));
        }
        SDL_RenderPresent(renderer);
    }

    if (audio != 0) SDL_CloseAudioDevice(audio);
    driver.Quit();
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}

}  // namespace ferro::desktop
