#pragma once
#include <string>
#include <vector>

#include "GameDriver.h"

namespace ferro::desktop {

// The command line:
//   ferrodale [--save PATH | --fresh] [--world N] [--ads instant|normal|never|fail] [--data DIR]
//             [--print-layout] [--print-start] [--screenshot FILE.png --frames N [--press NAME]... [--size
//             WxH]]
struct DesktopOptions {
    DriverOptions driver;
    std::string screenshot;
    int frames = 0;
    std::vector<std::string> presses;
    int width = 1080;
    int height = 1920;
    bool help = false;
    // Prints where the pressable nodes are (GameDriver::LayoutReport) on stdout: in a window
    // whenever it changes, in a screenshot for the last frame.
    bool printLayout = false;
    // Prints on stderr how long after the start the window showed its first picture.
    bool printStart = false;

    // Empty when the arguments are good, else what is wrong with them.
    static std::string Parse(const std::vector<std::string>& pArgs, DesktopOptions& pOut);
    static const char* Usage();
};

}  // namespace ferro::desktop
