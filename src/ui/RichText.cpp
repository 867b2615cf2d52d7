/*
 * Turns text with formatting codes into a flat list of styled runs in a single pass from left to
 * right. ParseRichText finds line breaks and bracketed pieces, and Parser keeps the bold, size and
 * colour in force and stamps them on each run it adds. Pending text has to be written out before a
 * code is applied, because a run takes the style current at that moment. Runs own copies of their
 * characters, so the source text need not outlive the call.
 */
#include "ui/RichText.h"

#include <cstdint>

namespace ferro::ui {

// The colour counts only when both runs have one; without it the field holds nothing meaningful.
bool operator==(const RichTextRun& a, const RichTextRun& b) {
    return a.kind == b.kind && a.text == b.text && a.sprite == b.sprite && a.icon == b.icon &&
           a.bold == b.bold && a.sizePercent == b.sizePercent && a.hasColor == b.hasColor &&
           (!a.hasColor || a.color == b.color);
}

namespace {

constexpr int kMaxDepth = 16;

// A fixed stack: formatting nests only a few levels deep, and parsing must not allocate for it.
template <typename T>
struct Stack {
    T items[kMaxDepth];
    int count = 0;
    bool Push(T pValue) {
        // A full stack refuses the value, so a seventeenth nested opening code of one kind is
        // shown as written, and its surplus closing code is too.
        if (count == kMaxDepth) return false;
        items[count++] = pValue;
        return true;
    }
    bool Pop() {
        if (count == 0) return false;
        --count;
        return true;
    }
};

bool ParseDigits(std::string_view pText, int& pValue) {
    // Six digits give at most 999999, so the sum below cannot overflow an int. The output is
    // written only on success.
    if (pText.empty() || pText.size() > 6) return false;
    int value = 0;
    for (char c : pText) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    pValue = value;
    return true;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool ParseColor(std::string_view pText, Color& pColor) {
    // Six hex digits leave the alpha at 255, eight set it as well. The fixed lengths also keep the
    // pair reads below inside the text.
    if (pText.size() != 7 && pText.size() != 9) return false;
    if (pText[0] != '#') return false;
    std::uint8_t channels[4] = {0, 0, 0, 255};
    for (std::size_t i = 1, channel = 0; i < pText.size(); i += 2, ++channel) {
        const int high = HexValue(pText[i]);
        const int low = HexValue(pText[i + 1]);
        if (high < 0 || low < 0) return false;
        // Two digits make one channel: "#10FF00" gives 1 * 16 + 0 = 16, then 255 and 0.
        channels[channel] = static_cast<std::uint8_t>(high * 16 + low);
    }
    pColor = {channels[0], channels[1], channels[2], channels[3]};
    return true;
}

bool StartsWith(std::string_view pText, std::string_view pPrefix) {
    return pText.size() >= pPrefix.size() && pText.substr(0, pPrefix.size()) == pPrefix;
}

bool SameTextStyle(const RichTextRun& a, const RichTextRun& b) {
    // Icons and line breaks never merge, so text on either side of one stays in separate runs.
    return a.kind == RUNKIND::TEXT && b.kind == RUNKIND::TEXT && a.bold == b.bold &&
           a.sizePercent == b.sizePercent && a.hasColor == b.hasColor && (!a.hasColor || a.color == b.color);
}

struct Parser {
    std::vector<RichTextRun>& runs;
    // Separate stacks let codes of different kinds overlap: in "<b><size=50%>x</b>y", the y is no
    // longer bold but still at 50 percent.
    Stack<bool> bold;
    Stack<int> size;
    Stack<Color> color;

    RichTextRun Styled(RUNKIND pKind) const {
        RichTextRun run;
        run.kind = pKind;
        run.bold = bold.count > 0 && bold.items[bold.count - 1];
        // An empty stack means the default of 100 percent; closing an inner size brings back the
        // one around it.
        run.sizePercent = size.count > 0 ? size.items[size.count - 1] : 100;
        run.hasColor = color.count > 0;
        if (run.hasColor) run.color = color.items[color.count - 1];
        return run;
    }

    // Characters join the previous run when nothing about their style differs.
    void AddText(std::string_view pText) {
        if (pText.empty()) return;
        RichTextRun run = Styled(RUNKIND::TEXT);
        if (runs.empty() || !SameTextStyle(runs.back(), run)) {
            runs.push_back(std::move(run));
        }
        runs.back().text.append(pText.data(), pText.size());
    }

    void AddBreak() { runs.push_back(Styled(RUNKIND::LINEBREAK)); }

    // Applies a code given without its angle brackets; false when it is not one we know.
    bool ApplyTag(std::string_view pTag) {
        bool applied = false;
        int number = 0;
        Color parsedColor;
        if (pTag == "b") {
            applied = bold.Push(true);
        } else if (pTag == "/b") {
            applied = bold.Pop();
        } else if (pTag == "br") {
            AddBreak();
            return true;
        } else if (pTag == "/size") {
            applied = size.Pop();
        } else if (pTag == "/color") {
            applied = color.Pop();
        } else if (StartsWith(pTag, "size=") && pTag.size() > 6 && pTag.back() == '%') {
            // The length test demands at least one character between "size=" and "%". For
            // "size=80%", 8 characters long, the slice starts at 5 and takes 8 - 6 = 2, giving
            // "80".
            if (ParseDigits(pTag.substr(5, pTag.size() - 6), number)) applied = size.Push(number);
        } else if (StartsWith(pTag, "color=")) {
            if (ParseColor(pTag.substr(6), parsedColor)) applied = color.Push(parsedColor);
        } else if (StartsWith(pTag, "sprite=")) {
            // A malformed number adds no run, so the caller can still show the code as text.
            if (!ParseDigits(pTag.substr(7), number)) return false;
            RichTextRun run = Styled(RUNKIND::ICON);
            run.sprite = number;
            run.icon = IconForSprite(number);
            runs.push_back(std::move(run));
            return true;
        }
        return applied;
    }
};

}  // namespace

void ParseRichText(std::string_view pText, std::vector<RichTextRun>& pRuns) {
    // Empties the list first, so pText must not point into the text of a run held in it.
    pRuns.clear();
    Parser parser{pRuns, {}, {}, {}};
    std::size_t i = 0;
    // Characters from textStart up to i are read but not yet written to a run.
    std::size_t textStart = 0;
    while (i < pText.size()) {
        const char c = pText[i];
        if (c == '\n') {
            parser.AddText(pText.substr(textStart, i - textStart));
            parser.AddBreak();
            textStart = ++i;
            continue;
        }
        if (c == '<') {
            const std::size_t close = pText.find('>', i + 1);
            // In "1 < 2 <b>x" the first bracket finds another opening at 6 before the closing one
            // at 8, so it stays an ordinary character and the scan moves on to the real code.
            const std::size_t nextOpen = pText.find('<', i + 1);
            // A "<" without its own ">" before the next "<" cannot start a code.
            if (close != std::string_view::npos && (nextOpen == std::string_view::npos || close < nextOpen)) {
                // The text so far is written in the old style before the code changes it.
                parser.AddText(pText.substr(textStart, i - textStart));
                textStart = i;
                // A refused code leaves the style unchanged, so its characters join the run before
                // it: "a<x>b" ends up as one run.
                if (parser.ApplyTag(pText.substr(i + 1, close - i - 1))) {
                    textStart = i = close + 1;
                    continue;
                }
                // Not a code: its characters stay part of the text in the current style.
                parser.AddText(pText.substr(i, close + 1 - i));
                textStart = i = close + 1;
                continue;
            }
        }
        ++i;
    }
    // When the text ends in a code or a line break nothing is left over, and AddText drops the
    // empty piece.
    parser.AddText(pText.substr(textStart));
}

std::vector<RichTextRun> ParseRichText(std::string_view pText) {
    std::vector<RichTextRun> runs;
    ParseRichText(pText, runs);
    return runs;
}

std::string PlainText(std::string_view pText) {
    std::string plain;
    for (const RichTextRun& run : ParseRichText(pText)) {
        if (run.kind == RUNKIND::TEXT) plain += run.text;
        if (run.kind == RUNKIND::LINEBREAK) plain += '\n';
    }
    return plain;
}

}  // namespace ferro::ui
