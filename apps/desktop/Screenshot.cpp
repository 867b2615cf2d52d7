/*
 * Plays the game in fixed steps without a window and writes its last picture as a PNG.
 * RunScreenshot builds the atlas, starts a GameDriver offscreen, then in each frame advances the
 * game, tries at most one press and renders into a draw list. Only the list left after the loop is
 * turned into pixels. Failures go to stderr and give exit code 1, and the driver's destructor ends
 * the session on the early returns.
 */
#include "Screenshot.h"

#include <cstdio>
#include <cstdlib>

#include "GameDriver.h"
#include "render/Atlas.h"
#include "render/FrameRenderer.h"
#include "render/SoftwareRasterizer.h"
#include "session/GameSession.h"
#include "session/IntroManager.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wpedantic"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace ferro::desktop {

render::AtlasSettings AtlasSettingsFromEnvironment() {
    render::AtlasSettings settings;
    // A variable that is set but empty counts as unset and keeps the default folder.
    if (const char* folder = std::getenv("FERRODALE_FONT_DIR"); folder != nullptr && *folder != '\0')
        settings.fontFolder = folder;
    return settings;
}

bool WritePng(const std::string& pPath, int pWidth, int pHeight, const unsigned char* pRgba,
              std::string& pError) {
    // Expects four bytes a pixel and rows without padding, so a width of 1080 means 4320 bytes a
    // row. stb returns 0 on failure.
    if (stbi_write_png(pPath.c_str(), pWidth, pHeight, 4, pRgba, pWidth * 4) == 0) {
        pError = "cannot write " + pPath;
        return false;
    }
    return true;
}

int RunScreenshot(const DesktopOptions& pOptions) {
    // Declared before the frame renderer, which is built on it, and read again by the rasteriser
    // at the end.
    render::Atlas atlas;
    std::string error;
    if (!atlas.Build(AtlasSettingsFromEnvironment(), error)) {
        std::fprintf(stderr, "ferrodale: %s\n", error.c_str());
        return 1;
    }
    DriverOptions driverOptions = pOptions.driver;
    driverOptions.offscreen = true;
    // A screenshot never touches the player's own save unless told to.
    if (driverOptions.savePath.empty()) driverOptions.fresh = true;
    GameDriver driver;
    if (!driver.Start(driverOptions, error)) {
        std::fprintf(stderr, "ferrodale: %s\n", error.c_str());
        return 1;
    }
    session::GameSession& session = driver.session();
    render::FrameRenderer frames(atlas);
    // Game time follows the frame count, not the machine's speed: 600 frames are ten seconds of
    // play.
    const float dt = 1.0f / 60.0f;
    // Index of the first press not yet made. A press that fails holds back those behind it, which
    // keeps their order. With 3 frames only frames 1 and 2 may press, so at most two presses fit.
    std::size_t next = 0;
    for (int frame = 1; frame <= pOptions.frames; ++frame) {
        // Asked every frame because the world may still be loading after Start has returned.
        if (!session.loadError().empty()) {
            std::fprintf(stderr, "ferrodale: %s\n", session.loadError().c_str());
            return 1;
        }
        if (session.QuitRequested()) break;
        driver.Frame(dt);
        // The last frame is pictured as the presses left it, so none is made in it.
        if (next < pOptions.presses.size() && frame < pOptions.frames) {
            // A button that is not there yet (the consent dialog's delay, an overlay still
            // playing, the world still loading) is tried again next frame.
            if (driver.PressByName(pOptions.presses[next])) ++next;
        }
        session.Render(frames, dt);
    }
    // Printed before the check for missed presses, so a failed run still shows which names could
    // be pressed.
    if (pOptions.printLayout) std::fputs(driver.LayoutReport().c_str(), stdout);
    // A press left over fails the run before any picture is written.
    if (next < pOptions.presses.size()) {
        std::fprintf(stderr, "ferrodale: nothing to press named '%s' in %s\n", pOptions.presses[next].c_str(),
                     session.SceneName().c_str());
        if (session.Intro() != nullptr && session.Intro()->ConsentShown())
            std::fputs("ferrodale: the consent dialog waits for --press AcceptButton\n", stderr);
        return 1;
    }
    render::SoftwareRasterizer raster;
    raster.Resize(pOptions.width, pOptions.height);
    // Opaque black shows wherever the draw list paints nothing.
    raster.Clear(ui::Color{0, 0, 0, 255});
    raster.Draw(frames.list(), atlas);
    // Ends the session before the file is written, so a failed write does not affect it.
    driver.Quit();
    if (!WritePng(pOptions.screenshot, raster.width(), raster.height(), raster.Pixels().data(), error)) {
        std::fprintf(stderr, "ferrodale: %s\n", error.c_str());
        return 1;
    }
    std::printf("ferrodale: wrote %s (%dx%d, %d frames, %zu triangles)\n", pOptions.screenshot.c_str(),
                raster.width(), raster.height(), pOptions.frames, frames.list().TriangleCount());
    return 0;
}

}  // namespace ferro::desktop
