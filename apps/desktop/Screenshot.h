#pragma once
#include <string>

#include "DesktopOptions.h"

namespace ferro::render {
struct AtlasSettings;
}

namespace ferro::desktop {

// The font folder: $FERRODALE_FONT_DIR when set, else Debian's DejaVu folder.
render::AtlasSettings AtlasSettingsFromEnvironment();

// Runs the game for the given frames without any display and paints the last frame with the
// software rasteriser into a PNG. The presses are made in order in whatever scene is showing, at
// most one a frame, each one waiting until its node can be pressed; a first start's consent
// dialog is answered only by a press of one of its buttons, so that it can be pictured. Returns
// the process exit code: 1 when a press never happened.
int RunScreenshot(const DesktopOptions& pOptions);

// Writes straight RGBA pixels as a PNG; false with a reason when the file cannot be written.
bool WritePng(const std::string& pPath, int pWidth, int pHeight, const unsigned char* pRgba,
              std::string& pError);

}  // namespace ferro::desktop
