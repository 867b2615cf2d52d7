/*
 * Checks ParseRichText and PlainText against tables of input strings. Small builder functions make
 * the expected runs, so a table row reads much like the text it stands for, and a failed
 * comparison prints the parsed runs through Describe. Together the rows fix which codes change the
 * style, how they nest and close, and that unrecognised codes stay in the text.
 */
#include "ui/RichText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ferro::ui {
namespace {

// The defaults are the style expected when no code is open: not bold, at 100 percent.
RichTextRun Text(std::string pText, bool pBold = false, int pSize = 100) {
    RichTextRun run;
    run.text = std::move(pText);
    run.bold = pBold;
    run.sizePercent = pSize;
    return run;
}

// Sets hasColor together with color, since Describe prints the color only when the flag is on.
RichTextRun Colored(std::string pText, std::uint32_t pRgb) {
    RichTextRun run = Text(std::move(pText));
    run.hasColor = true;
    run.color = Color::Rgb(pRgb);
    return run;
}

// Sprite number and icon are given separately because a number with no icon still makes a run:
// <sprite=7> expects sprite 7 with ICON::NONE.
RichTextRun Icon(int pSprite, ICON pIcon, int pSize = 100) {
    RichTextRun run;
    run.kind = RUNKIND::ICON;
    run.sprite = pSprite;
    run.icon = pIcon;
    run.sizePercent = pSize;
    return run;
}

// A break carries the weight open around it, so the one inside <b>x<br>y</b> is expected as
// Break(true).
RichTextRun Break(bool pBold = false) {
    RichTextRun run;
    run.kind = RUNKIND::LINEBREAK;
    run.bold = pBold;
    return run;
}

// The kind prints as its enum number, and an icon run shows by its sprite number, not its ICON
// value.
std::string Describe(const std::vector<RichTextRun>& pRuns) {
    std::string out;
    for (const RichTextRun& r : pRuns) {
        out += "[" + std::to_string(static_cast<int>(r.kind)) + " '" + r.text + "' s" +
               std::to_string(r.sprite) + (r.bold ? " b" : "") + " " + std::to_string(r.sizePercent) + "%" +
               (r.hasColor ? " #" + std::to_string(r.color.r) + "," + std::to_string(r.color.g) + "," +
                                 std::to_string(r.color.b)
                           : "") +
               "]";
    }
    return out;
}

TEST(RichTextTest, ParsesCodesIntoStyledRuns) {
    struct Case {
        const char* input;
        std::vector<RichTextRun> runs;
    };
    // A code left open lasts to the end of the input. Neighbouring text of equal style is one run:
    // in <b><b>a</b>b</b>c the first </b> still leaves one bold open, so a and b join as "ab" and
    // only c is plain. A closing code with nothing of its kind open is kept as text.
    const Case cases[] = {
        {"", {}},
        {"plain", {Text("plain")}},
        {"<b>Hi</b> there", {Text("Hi", true), Text(" there")}},
        {"<size=150%><sprite=0><size=100%>$1.23k", {Icon(0, ICON::CASH, 150), Text("$1.23k")}},
        {"$12<size=65%>/min", {Text("$12"), Text("/min", false, 65)}},
        {"50<sprite=1> and <sprite=4>",
         {Text("50"), Icon(1, ICON::DIAMOND), Text(" and "), Icon(4, ICON::STAR)}},
        {"<sprite=7>", {Icon(7, ICON::NONE)}},
        {"a<br>b\nc", {Text("a"), Break(), Text("b"), Break(), Text("c")}},
        {"You don't have enough diamonds...\n<b>Do you want to visit the shop?",
         {Text("You don't have enough diamonds..."), Break(), Text("Do you want to visit the shop?", true)}},
        // Each kind of code nests as a stack of its own.
        {"<color=#38D436>x<color=#ff0000>y</color>z</color>w",
         {Colored("x", 0x38D436), Colored("y", 0xFF0000), Colored("z", 0x38D436), Text("w")}},
        {"<size=50%>a<size=200%>b</size>c</size>d",
         {Text("a", false, 50), Text("b", false, 200), Text("c", false, 50), Text("d")}},
        {"<b><b>a</b>b</b>c", {Text("ab", true), Text("c")}},
        {"<b>x<br>y</b>", {Text("x", true), Break(true), Text("y", true)}},
        // Unknown and malformed codes are text as written.
        {"<i>x</i>", {Text("<i>x</i>")}},
        {"<size=abc%>x", {Text("<size=abc%>x")}},
        {"<size=50>x", {Text("<size=50>x")}},
        {"<color=#12345>x", {Text("<color=#12345>x")}},
        {"<color=red>x", {Text("<color=red>x")}},
        {"<sprite=>", {Text("<sprite=>")}},
        {"<sprite=-1>", {Text("<sprite=-1>")}},
        {"</b>x", {Text("</b>x")}},
        {"<b>x</size>", {Text("x</size>", true)}},
        {"a < b", {Text("a < b")}},
        {"x<<b>y", {Text("x<"), Text("y", true)}},
        {"<b", {Text("<b")}},
    };
    for (const Case& c : cases) {
        // Names the input in any failure below, as all rows share the same check.
        SCOPED_TRACE(c.input);
        const std::vector<RichTextRun> runs = ParseRichText(c.input);
        EXPECT_EQ(runs, c.runs) << Describe(runs);
    }
}

// The list starts with several runs, so any left over from the first parse would break the match
// with a single run.
TEST(RichTextTest, ParsingIntoAKeptListReplacesItsRuns) {
    std::vector<RichTextRun> runs = ParseRichText("<b>old</b> text<br>more");
    ParseRichText("new", runs);
    EXPECT_EQ(runs, std::vector<RichTextRun>{Text("new")});
}

TEST(RichTextTest, PlainTextDropsCodesAndIconsAndKeepsBreaks) {
    struct Case {
        const char* input;
        const char* plain;
    };
    // Both <br> and a newline come out as a newline, and a dropped icon leaves no gap:
    // 50<sprite=1><br>to becomes 50, a newline, then to.
    const Case cases[] = {
        {"<size=150%><sprite=0><size=100%>$1.5k", "$1.5k"},
        {"Reach <b>Factory 5</b> in\n<b>Oil Valley</b> to unlock",
         "Reach Factory 5 in\nOil Valley to unlock"},
        {"Here are 50<sprite=1><br>to try them out!", "Here are 50\nto try them out!"},
        {"Nice! You're <b>EARNING CASH<br>WITH EVERY PRODUCTION</b>!",
         "Nice! You're EARNING CASH\nWITH EVERY PRODUCTION!"},
        {"<i>as written</i>", "<i>as written</i>"},
    };
    for (const Case& c : cases) EXPECT_EQ(PlainText(c.input), c.plain) << c.input;
}

}  // namespace
}  // namespace ferro::ui
