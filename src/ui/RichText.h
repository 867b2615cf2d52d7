#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "ui/Color.h"
#include "ui/Icon.h"

namespace ferro::ui {

enum class RUNKIND { TEXT, ICON, LINEBREAK };

// A piece of displayed text in one style: a stretch of characters, an icon, or a line break.
// Style fields hold the style in force where the run starts; `hasColor` false means the text
// keeps the node's own colour.
struct RichTextRun {
    RUNKIND kind = RUNKIND::TEXT;
    std::string text;
    int sprite = -1;  // the N of "<sprite=N>"
    ICON icon = ICON::NONE;
    bool bold = false;
    int sizePercent = 100;
    bool hasColor = false;
    Color color;
};

bool operator==(const RichTextRun& a, const RichTextRun& b);
inline bool operator!=(const RichTextRun& a, const RichTextRun& b) {
    return !(a == b);
}

// The game's displayed texts carry formatting codes: "<b>" ... "</b>", "<size=N%>" ... "</size>",
// "<color=#RRGGBB>" ... "</color>" (each nesting as a stack of its own), "<sprite=N>" icons,
// "<br>" and "\n" line breaks. Anything else between angle brackets, a malformed code and a
// closing code with nothing open is shown as it is written.
std::vector<RichTextRun> ParseRichText(std::string_view pText);
// The same into a list the caller keeps, so a text parsed every frame reuses its storage.
void ParseRichText(std::string_view pText, std::vector<RichTextRun>& pRuns);

// The text as read aloud: codes removed, icons as nothing, line breaks as "\n".
std::string PlainText(std::string_view pText);

}  // namespace ferro::ui
