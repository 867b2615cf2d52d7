// ferrodale: the game on the desktop, in a window or as an offscreen screenshot.
#include <cstdio>
#include <string>
#include <vector>

#include "DesktopOptions.h"
#include "Screenshot.h"
#include "SdlWindow.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    ferro::desktop::DesktopOptions options;
    const std::string problem = ferro::desktop::DesktopOptions::Parse(args, options);
    // Bad arguments win over a help request among them: usage goes to stderr with exit code 2,
    // while help alone goes to stdout with 0.
    if (!problem.empty()) {
        std::fprintf(stderr, "ferrodale: %s\n%s", problem.c_str(), ferro::desktop::DesktopOptions::Usage());
        return 2;
    }
    if (options.help) {
        std::fputs(ferro::desktop::DesktopOptions::Usage(), stdout);
        return 0;
    }
    // A non-empty screenshot option means no window is opened; either runner's result becomes the
    // exit code.
    if (!options.screenshot.empty()) return ferro::desktop::RunScreenshot(options);
    return ferro::desktop::RunWindow(options);
}
