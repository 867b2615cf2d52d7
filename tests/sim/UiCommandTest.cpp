/*
 * Runs the ui command, which plays a world, presses the named buttons in order and prints the
 * nodes then on screen, as indented text or as JSON. Bad arguments give exit code 2 and a press
 * that cannot be made gives 1, both with empty stdout and the reason on stderr. The tests check
 * these refusals, the shape of both output forms, what a run leaves in its save file, and the
 * texts of one panel.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Commands.h"
#include "TempFolder.h"
#include "persistence/SqliteStore.h"
#include "platform/Log.h"
#include "sim/CommandOutcome.h"

using ferro::sim::Args;
using ferro::sim::RunUi;
using namespace ferro;

namespace {

using ferro::test_support::Outcome;

Outcome Ui(const Args& pArgs) {
    return ferro::test_support::RunCommand(RunUi, pArgs);
}

// A final line break adds no empty line: "a\n" and "a" both give one line, and empty text gives
// none. The tests rely on this to count error lines.
std::vector<std::string> Lines(const std::string& pText) {
    std::vector<std::string> lines;
    std::istringstream in(pText);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(UiCommand, BadArgumentsGiveOneLineAndExitTwo) {
    const std::vector<Args> cases = {
        {},
        {"--world"},
        {"--world", "0"},
        {"--world", "one"},
        {"--world", "1", "--minutes", "-3"},
        {"--world", "1", "--minutes", "1e3"},
        {"--world", "1", "--press"},
        {"--world", "1", "--save", "x.db", "--fresh"},
        {"--world", "1", "--colour"},
    };
    for (const Args& args : cases) {
        SCOPED_TRACE(testing::PrintToString(args));
        const Outcome o = Ui(args);
        EXPECT_EQ(o.code, 2);
        EXPECT_TRUE(o.out.empty());
        EXPECT_EQ(Lines(o.err).size(), 1u) << o.err;
        EXPECT_EQ(o.err.rfind("ferrodale-sim ui: ", 0), 0u);
    }
}

TEST(UiCommand, AnUnknownPressIsNamedAndExitsOne) {
    // The arguments are well formed here, so the failure is one of the run and gives 1, not 2.
    const Outcome o = Ui({"--world", "1", "--press", "NoSuchButton"});
    EXPECT_EQ(o.code, 1);
    EXPECT_TRUE(o.out.empty());
    EXPECT_NE(o.err.find("'NoSuchButton'"), std::string::npos) << o.err;
}

// A press is a finger's: the settings panel's dimmed background lies over the HUD button that
// opened it, and a button of the panel is pressed once it has slid in.
TEST(UiCommand, APressUnderAnotherNodeIsRefusedAndNamesTheCover) {
    // The first press succeeds and opens the panel; the second finds the same button covered. One
    // refused press is enough to withhold the whole node listing.
    const Outcome covered = Ui({"--world", "1", "--press", "SettingsButton", "--press", "SettingsButton"});
    EXPECT_EQ(covered.code, 1);
    EXPECT_TRUE(covered.out.empty());
    EXPECT_EQ(covered.err, "ferrodale-sim ui: refused: SettingsButton is covered by PopUpBackground\n");

    const Outcome inside = Ui({"--world", "1", "--press", "SettingsButton", "--press", "SettingsMusic"});
    EXPECT_EQ(inside.code, 0) << inside.err;
    EXPECT_NE(inside.out.find("SettingsPopUp"), std::string::npos);
}

// "  Name (x, y, w x h) "text" [pressable] [disabled]", two spaces per level of depth.
TEST(UiCommand, TextOutputIsTheSceneNameThenOneIndentedLinePerVisibleNode) {
    const Outcome o = Ui({"--world", "1", "--press", "QuitButton"});
    ASSERT_EQ(o.code, 0) << o.err;
    const std::vector<std::string> lines = Lines(o.out);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "IntroScene");
    // Groups 1 and 2 are indent and name, 3 to 6 the rectangle, 7 the quoted text and 8 to 10 the
    // flags. Positions may be negative, sizes may not.
    const std::regex shape(
        R"(^( *)(\S+) \((-?\d+), (-?\d+), (\d+) x (\d+)\)( "[^"]*")?( \[pressable\])?( \[disabled\])?( \[offscreen\])?$)");
    std::size_t previousIndent = 0;
    bool sawAccept = false;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(lines[i], m, shape)) << lines[i];
        const std::size_t indent = m[1].length();
        EXPECT_EQ(indent % 2, 0u);
        if (i == 1) {
            EXPECT_EQ(indent, 0u);
        }
        // A node may be at most one level deeper than the line before it, but may return over
        // several levels. After an indent of 4, 6 or 0 is fine and 8 would mean a missing parent.
        EXPECT_LE(indent, previousIndent + 2) << lines[i];
        previousIndent = indent;
        if (m[2] == "AcceptButton") {
            sawAccept = true;
            EXPECT_EQ(m[7].str(), " \"ACCEPT\"");  // the bold code is gone
            EXPECT_TRUE(m[8].matched);
        }
        EXPECT_NE(m[2], "ErrorText");  // hidden nodes are left out
    }
    // Without this, the checks inside the loop would pass unnoticed if the button were not listed
    // at all.
    EXPECT_TRUE(sawAccept);
}

TEST(UiCommand, JsonOutputIsOneArrayOfNodes) {
    const Outcome o = Ui({"--world", "1", "--press", "QuitButton", "--json"});
    ASSERT_EQ(o.code, 0) << o.err;
    // With exceptions turned off, invalid JSON comes back as a discarded value, so the test can
    // fail with the output in its message.
    const nlohmann::json nodes = nlohmann::json::parse(o.out, nullptr, false);
    ASSERT_FALSE(nodes.is_discarded()) << o.out;
    ASSERT_TRUE(nodes.is_array());
    ASSERT_FALSE(nodes.empty());
    bool sawPercent = false;
    for (const auto& n : nodes) {
        ASSERT_TRUE(n.is_object());
        for (const char* key : {"name", "path", "text"}) EXPECT_TRUE(n[key].is_string()) << key;
        EXPECT_TRUE(n["depth"].is_number_integer());
        ASSERT_TRUE(n["rect"].is_array());
        EXPECT_EQ(n["rect"].size(), 4u);
        EXPECT_TRUE(n["pressable"].is_boolean());
        EXPECT_TRUE(n["enabled"].is_boolean());
        if (n["name"] == "PercentText") {
            sawPercent = true;
            EXPECT_EQ(n["text"], "0%");
            EXPECT_EQ(n["depth"], 1);
        }
    }
    // The root comes first at depth 0, which puts PercentText, at depth 1, directly below a root.
    EXPECT_EQ(nodes[0]["depth"], 0);
    EXPECT_TRUE(sawPercent);
}

TEST(UiCommand, ConsentIsAcceptedByItselfAndTheRunEndsSaved) {
    const ferro::test_support::TempFolder folder("ferrodale-uicmd");
    ASSERT_FALSE(folder.dir().empty());
    const std::string path = folder.path();

    // The save starts out empty, so the GDPR record found below was written by this run. 0.1
    // minutes are six seconds of play.
    const Outcome o = Ui({"--world", "1", "--minutes", "0.1", "--save", path});
    EXPECT_EQ(o.code, 0) << o.err;
    // at() throws on empty output, which fails the test instead of reading past the end.
    EXPECT_EQ(Lines(o.out).at(0), "World_1_Level_1");
    {
        platform::MemoryLog log;
        persistence::STOREFAULT fault;
        std::string detail;
        auto store = persistence::SqliteStore::Open(path, log, fault, detail);
        ASSERT_NE(store, nullptr) << detail;
        EXPECT_EQ(store->GetString("GDPR"), "True");
        // These records come from different parts of the game, so finding all of them shows a full
        // save.
        for (const char* key : {"IdleTimer_W1", "W_1", "General", "Settings", "Achievements_W1"})
            EXPECT_TRUE(store->HasKey(key)) << key;
    }

    // Consent must also be passed when no save path and no minutes are given.
    const Outcome fresh = Ui({"--world", "1", "--fresh"});
    EXPECT_EQ(fresh.code, 0) << fresh.err;
    EXPECT_EQ(Lines(fresh.out).at(0), "World_1_Level_1");
}

TEST(UiCommand, TheMedalButtonShowsTheMissionsWithTheirTexts) {
    const Outcome o = Ui({"--world", "1", "--press", "MedalsButton"});
    ASSERT_EQ(o.code, 0) << o.err;
    EXPECT_NE(o.out.find("MedalsTitle"), std::string::npos) << o.out;
    EXPECT_NE(o.out.find("\"MISSIONS\""), std::string::npos) << o.out;
    // A new world's first missions, in list order, none of them done yet.
    const std::size_t first = o.out.find("Mission_FirstFactory_Text");
    const std::size_t boxes = o.out.find("Mission_FirstBoxes_Text");
    ASSERT_NE(first, std::string::npos) << o.out;
    ASSERT_NE(boxes, std::string::npos) << o.out;
    EXPECT_LT(first, boxes);
    // The doubled backslash matches a literal \n in the output: a line break inside a text is
    // printed escaped, which keeps each node on one line.
    EXPECT_NE(o.out.find("\"Build your first factory:\\nunlock 1 factory\""), std::string::npos) << o.out;
    EXPECT_NE(o.out.find("Mission_FirstBoxes_Bar"), std::string::npos);
    // The space after the name is the one before the rectangle, so only a node with exactly this
    // name would match.
    EXPECT_EQ(o.out.find("Mission_FirstFactory_Collect "), std::string::npos) << o.out;
    EXPECT_EQ(o.out.find("Completed"), std::string::npos) << o.out;
}

}  // namespace
