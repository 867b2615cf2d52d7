#pragma once
#include <string>

#include "DesktopOptions.h"

namespace ferro::render {
struct AtlasSettings;
}

namespace ferro::desktop {

// The font folder: $FERRODALE_FONT_DIR when set, else Debian's DejaVu folder.
render::AtlasSettings AtlasSettingsFromEnvironment();

// Runs the game for the given frames without any display, presses the named nodes after the
// first frame, paints the last frame with the software rasteriser and writes it as a PNG.
// Returns the process exit code.
int RunScreenshot(const DesktopOptions& pOptions);

// Writes straight RGBA pixels as a PNG; false with a reason when the file cannot be written.
bool WritePng(const std::string& pPath, int pWidth, int pHeight, const unsigned char* pRgba, std::string& pError);

}  // namespace ferro::desktop
