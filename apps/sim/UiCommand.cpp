// ferrodale-sim ui: opens the game as a player would, lets time pass, presses buttons by name and
// prints what the interface shows.
//
// The consent dialog of a first start is accepted automatically, unless presses name buttons of
// the intro scene ("AcceptButton", "PrivacyButton", "QuitButton"): such presses, from the front
// of the list, are made in the intro while it shows them; the consent is accepted automatically
// once none of them is left. The other presses follow in the world after the minutes have
// passed, with one frame after each. A button on the map that is off screen is dragged into view
// first. Presses are hit-tested like a finger: one that lands on something else is refused with
// what covers the button ("refused: SettingsButton is covered by PopUpBackground"), after waiting
// a moment for a panel still sliding in. The run ends with the quit notice, which saves
// everything. Without --save or --fresh the save lives in memory only.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Commands.h"
#include "SimSession.h"
#include "core/App.h"
#include "platform/Log.h"
#include "platform/MemoryStore.h"
#include "session/GameSession.h"
#include "session/IntroManager.h"
#include "ui/Camera.h"
#include "ui/Node.h"
#include "ui/RichText.h"
#include "ui/WorldUi.h"

namespace ferro::sim {

namespace {

constexpr const char* kPrefix = "ferrodale-sim ui: ";
constexpr float kFrameSeconds = 1.0f / 60.0f;
// The intro needs about two seconds of frames; a minute means the world will never open.
constexpr int kIntroFrameLimit = 60 * 60;

struct UiOptions {
    int world = 0;
    double minutes = 0;
    std::vector<std::string> presses;
    std::string savePath;
    std::string dataFolder;
    bool fresh = false;
    bool json = false;
};

bool ParseWorld(const std::string& pText, int& pOut) {
    std::uint64_t value = 0;
    if (!ParseWhole(pText, value) || value < 1 || value > 1000) return false;
    pOut = static_cast<int>(value);
    return true;
}

// A day of play is plenty for looking at the interface.
bool ParseMinutes(const std::string& pText, double& pOut) {
    double value = 0;
    if (!ParseDecimal(pText, value) || value > 1440) return false;
    pOut = value;
    return true;
}

std::string ParseArgs(const Args& pArgs, UiOptions& pOptions) {
    bool haveWorld = false;
    bool haveSave = false;
    for (std::size_t i = 0; i < pArgs.size(); ++i) {
        const std::string& arg = pArgs[i];
        if (arg == "--json") {
            pOptions.json = true;
            continue;
        }
        if (arg == "--fresh") {
            pOptions.fresh = true;
            continue;
        }
        if (arg != "--world" && arg != "--minutes" && arg != "--press" && arg != "--save" && arg != "--data")
            return "unknown argument '" + arg + "'";
        if (i + 1 >= pArgs.size()) return arg + " needs a value";
        const std::string& value = pArgs[++i];
        if (arg == "--world") {
            if (!ParseWorld(value, pOptions.world))
                return "--world needs a world number, got '" + value + "'";
            haveWorld = true;
        } else if (arg == "--minutes") {
            if (!ParseMinutes(value, pOptions.minutes))
                return "--minutes needs a number of game minutes up to 1440, got '" + value + "'";
        } else if (arg == "--press") {
            if (value.empty()) return "--press needs a node name";
            pOptions.presses.push_back(value);
        } else if (arg == "--data") {
            if (value.empty()) return "--data needs a folder";
            pOptions.dataFolder = value;
        } else {
            if (value.empty()) return "--save needs a path";
            pOptions.savePath = value;
            haveSave = true;
        }
    }
    if (!haveWorld) return "--world N is required";
    if (haveSave && pOptions.fresh) return "give either --save PATH or --fresh, not both";
    return "";
}

// A press is a finger's: a button that lies under something else, or off the canvas, is refused.
// A player waits for a panel to slide in before tapping it, so a refused press is tried again
// on the frames of this long before it counts as refused.
constexpr float kPressWaitSeconds = 2.0f;

// One stderr line and the exit code for a press that cannot be made; 0 when it was made.
int PressOrExplain(session::GameSession& pSession, const std::string& pName, std::ostream& pErr) {
    ui::Node* root = pSession.Root();
    ui::PressOutcome outcome;
    if (root != nullptr) {
        // A button on the map is dragged into view first, as a player would.
        ui::Node* node =
            pName.find('/') != std::string::npos ? root->FindPath(pName) : root->FindOrNull(pName);
        if (node != nullptr && pSession.Ui() != nullptr) ScrollIntoView(*pSession.Ui(), *node);
        outcome = root->TryPressByName(pName);
    }
    const bool inWorld = pSession.World() != nullptr;
    for (float waited = 0; inWorld && waited < kPressWaitSeconds; waited += kFrameSeconds) {
        if (outcome.Pressed() || outcome.result == ui::PRESSRESULT::MISSING ||
            outcome.result == ui::PRESSRESULT::NOT_PRESSABLE)
            break;
        pSession.Frame(kFrameSeconds);
        root = pSession.Root();
        if (root == nullptr) break;
        outcome = root->TryPressByName(pName);
    }
    if (outcome.Pressed()) return 0;
    if (outcome.result == ui::PRESSRESULT::MISSING) {
        pErr << kPrefix << "no node named '" << pName << "' in " << pSession.SceneName() << "\n";
        return 1;
    }
    pErr << kPrefix << outcome.Describe(pName) << "\n";
    return 1;
}

std::string RectText(const ui::Rect& pRect) {
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "(%.0f, %.0f, %.0f x %.0f)", static_cast<double>(pRect.x),
                  static_cast<double>(pRect.y), static_cast<double>(pRect.width),
                  static_cast<double>(pRect.height));
    return buffer;
}

// Line breaks written as "\n", so that every node stays on its own line.
std::string OneLine(const std::string& pText) {
    std::string line;
    for (const char c : pText) {
        if (c == '\n')
            line += "\\n";
        else
            line += c;
    }
    return line;
}

// The visible part of the tree, depth first; hidden nodes take their subtree with them.
void PrintText(const ui::Node& pNode, int pDepth, std::ostream& pOut) {
    if (!pNode.visible) return;
    pOut << std::string(static_cast<std::size_t>(pDepth) * 2, ' ') << (pNode.name.empty() ? "-" : pNode.name)
         << " " << RectText(pNode.rect);
    if (!pNode.text.empty()) pOut << " \"" << OneLine(ui::PlainText(pNode.text)) << "\"";
    if (pNode.pressable) pOut << " [pressable]";
    if (!pNode.IsEffectivelyEnabled()) pOut << " [disabled]";
    if (pNode.worldAnchored && !pNode.onScreen) pOut << " [offscreen]";
    pOut << "\n";
    for (const auto& child : pNode.Children()) PrintText(*child, pDepth + 1, pOut);
}

void CollectJson(const ui::Node& pNode, int pDepth, nlohmann::ordered_json& pOut) {
    if (!pNode.visible) return;
    nlohmann::ordered_json entry;
    entry["name"] = pNode.name;
    entry["path"] = pNode.Path();
    entry["depth"] = pDepth;
    entry["rect"] = {pNode.rect.x, pNode.rect.y, pNode.rect.width, pNode.rect.height};
    entry["text"] = ui::PlainText(pNode.text);
    entry["pressable"] = pNode.pressable;
    entry["enabled"] = pNode.IsEffectivelyEnabled();
    if (pNode.worldAnchored) entry["onScreen"] = pNode.onScreen;
    pOut.push_back(std::move(entry));
    for (const auto& child : pNode.Children()) CollectJson(*child, pDepth + 1, pOut);
}

bool IsIntroButton(const std::string& pName) {
    return pName == "AcceptButton" || pName == "PrivacyButton" || pName == "QuitButton";
}

}  // namespace

int RunUi(const Args& pArgs, std::ostream& pOut, std::ostream& pErr) {
    UiOptions options;
    if (const std::string problem = ParseArgs(pArgs, options); !problem.empty()) {
        pErr << kPrefix << problem << "\n";
        return 2;
    }

    session::GameSession session(
        SimSessionOptions(options.world, 1, options.fresh, options.savePath, options.dataFolder));
    if (!session.storeMessage().empty()) {
        pErr << kPrefix << session.storeMessage() << "\n";
        return 2;
    }

    session.Start();
    std::size_t next = 0;
    for (int frame = 0; session.Intro() != nullptr && !session.QuitRequested(); ++frame) {
        if (!session.loadError().empty()) {
            pErr << kPrefix << session.loadError() << "\n";
            return 2;
        }
        if (frame >= kIntroFrameLimit) {
            pErr << kPrefix << "the world did not open\n";
            return 1;
        }
        session.Frame(kFrameSeconds);
        if (session.Intro() == nullptr || !session.Intro()->ConsentShown()) continue;
        if (next < options.presses.size() && IsIntroButton(options.presses[next])) {
            if (const int code = PressOrExplain(session, options.presses[next], pErr); code != 0) return code;
            ++next;
        } else if (!session.Press("AcceptButton")) {
            pErr << kPrefix << "the consent dialog could not be accepted\n";
            return 1;
        }
    }

    if (session.World() != nullptr) {
        const auto frames = static_cast<std::int64_t>(std::llround(options.minutes * 60.0 / kFrameSeconds));
        for (std::int64_t i = 0; i < frames; ++i) session.Frame(kFrameSeconds);
        for (; next < options.presses.size(); ++next) {
            if (const int code = PressOrExplain(session, options.presses[next], pErr); code != 0) return code;
            session.Frame(kFrameSeconds);
        }
    } else if (next < options.presses.size()) {
        pErr << kPrefix << "no node named '" << options.presses[next] << "' in " << session.SceneName()
             << "\n";
        return 1;
    }

    ui::Node* root = session.Root();
    if (root != nullptr) root->Layout(session.Camera());
    // The run ends as a quitting game does, so that a --save file holds what was played.
    session.OnQuit();
    if (options.json) {
        nlohmann::ordered_json nodes = nlohmann::ordered_json::array();
        if (root != nullptr) CollectJson(*root, 0, nodes);
        // One node per line keeps the array easy to read and to grep.
        pOut << "[";
        for (std::size_t i = 0; i < nodes.size(); ++i) pOut << (i == 0 ? "\n  " : ",\n  ") << nodes[i].dump();
        pOut << "\n]\n";
    } else {
        pOut << session.SceneName() << "\n";
        if (root != nullptr) PrintText(*root, 0, pOut);
    }
    return 0;
}

}  // namespace ferro::sim
