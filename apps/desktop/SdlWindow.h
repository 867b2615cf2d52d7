#pragma once
#include "DesktopOptions.h"

namespace ferro::desktop {

// The game in a resizable portrait window: the canvas scaled to fit and letterboxed, vsync,
// the draw list through SDL_RenderGeometry with the one atlas texture, mouse and fingers as
// touches, the wheel and pinches as zoom, Esc and closing the window as the back key and quit,
// focus and minimising as pause, and sound from the mixer when there is an audio device.
// Returns the process exit code; 1 with one line on stderr when there is no display.
int RunWindow(const DesktopOptions& pOptions);

}  // namespace ferro::desktop
