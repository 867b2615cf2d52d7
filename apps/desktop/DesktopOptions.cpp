/*
 * Turns the command line into a DesktopOptions in one left-to-right pass, then checks the
 * combinations that can only be judged once everything is read. Parse returns an error message, or
 * an empty string when the arguments are good. It stores values in pOut as it meets them, so after
 * an error pOut may hold part of the command line. Number options go through one strict reader,
 * which leaves the default alone when it refuses a value.
 */
#include "DesktopOptions.h"

#include <charconv>

namespace ferro::desktop {

namespace {
// The whole text must be a decimal number within pMin and pMax, both included; pOut changes only
// on success. For "12x" reading stops at the x, so ptr is not end and the text is refused. A
// number too large for int fails through ec, and from_chars takes no leading plus or space.
bool Whole(const std::string& pText, int pMin, int pMax, int& pOut) {
    int value = 0;
    const char* end = pText.data() + pText.size();
    const auto [ptr, ec] = std::from_chars(pText.data(), end, value);
    if (pText.empty() || ec != std::errc() || ptr != end || value < pMin || value > pMax) return false;
    pOut = value;
    return true;
}
}  // namespace

const char* DesktopOptions::Usage() {
    return "usage: ferrodale [--save PATH | --fresh] [--world N] [--ads instant|normal|never|fail] [--data "
           "DIR]\n"
           "                 [--print-layout] [--print-start] [--screenshot FILE.png --frames N [--press "
           "NAME]... [--size WxH]]\n"
           "A first start shows the consent dialog; a screenshot presses its buttons only when told,\n"
           "e.g. --press AcceptButton.\n";
}

std::string DesktopOptions::Parse(const std::vector<std::string>& pArgs, DesktopOptions& pOut) {
    bool haveSave = false;
    bool haveFrames = false;
    for (std::size_t i = 0; i < pArgs.size(); ++i) {
        const std::string& arg = pArgs[i];
        if (arg == "--help" || arg == "-h") {
            pOut.help = true;
            continue;
        }
        if (arg == "--fresh") {
            pOut.driver.fresh = true;
            continue;
        }
        if (arg == "--print-layout") {
            pOut.printLayout = true;
            continue;
        }
        if (arg == "--print-start") {
            pOut.printStart = true;
            continue;
        }
        // Names are checked before the value is looked for, so a misspelt last argument is called
        // unknown rather than said to need a value.
        if (arg != "--save" && arg != "--world" && arg != "--ads" && arg != "--data" &&
            arg != "--screenshot" && arg != "--frames" && arg != "--press" && arg != "--size")
            return "unknown argument '" + arg + "'";
        if (i + 1 >= pArgs.size()) return arg + " needs a value";
        // Stepping i here keeps the value from being read as an option itself: in "--save --fresh"
        // the path is "--fresh".
        const std::string& value = pArgs[++i];
        if (arg == "--save") {
            if (value.empty()) return "--save needs a path";
            pOut.driver.savePath = value;
            haveSave = true;
        } else if (arg == "--world") {
            // The range starts at 1 because 0 in DriverOptions stands for the world the save
            // names.
            if (!Whole(value, 1, 1000, pOut.driver.world))
                return "--world needs a world number, got '" + value + "'";
        } else if (arg == "--ads") {
            // GameDriver::Start treats an unrecognised word as normal, so a typing mistake has to
            // be caught here.
            if (value != "instant" && value != "normal" && value != "never" && value != "fail")
                return "--ads needs instant, normal, never or fail, got '" + value + "'";
            pOut.driver.ads = value;
        } else if (arg == "--data") {
            if (value.empty()) return "--data needs a folder";
            pOut.driver.dataFolder = value;
        } else if (arg == "--screenshot") {
            if (value.empty()) return "--screenshot needs a file name";
            pOut.screenshot = value;
        } else if (arg == "--frames") {
            if (!Whole(value, 1, 10'000'000, pOut.frames))
                return "--frames needs a positive number, got '" + value + "'";
            haveFrames = true;
        } else if (arg == "--press") {
            pOut.presses.push_back(value);
        } else {
            // Splits at the first x: "1080x1920" gives 1080 and 1920, while "1080x" leaves an
            // empty height and "10x20x30" leaves "20x30", both refused by Whole.
            const std::size_t x = value.find('x');
            if (x == std::string::npos || !Whole(value.substr(0, x), 16, 8192, pOut.width) ||
                !Whole(value.substr(x + 1), 16, 8192, pOut.height))
                return "--size needs WIDTHxHEIGHT, got '" + value + "'";
        }
    }
    // Checked after the loop so that the order of the two options does not matter.
    if (haveSave && pOut.driver.fresh) return "give either --save PATH or --fresh, not both";
    if (!pOut.screenshot.empty() && !haveFrames) return "--screenshot needs --frames N";
    if (pOut.screenshot.empty() && (haveFrames || !pOut.presses.empty()))
        return "--frames and --press belong to --screenshot FILE.png";
    return "";
}

}  // namespace ferro::desktop
