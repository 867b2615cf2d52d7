#pragma once
#include <string_view>
#include <vector>

#include "platform/Vec.h"
#include "render/Atlas.h"
#include "render/Painter.h"
#include "ui/Color.h"
#include "ui/Icon.h"
#include "ui/Rect.h"
#include "ui/RichText.h"
#include "ui/TextStyle.h"

namespace ferro::render {

// Lays out parsed rich text inside a rectangle and paints it: glyph quads from the atlas in
// reading order, inline icons for sprite codes, line breaks, word wrapping at the rectangle's
// width, horizontal alignment by the text style and vertical centring. Buffers are kept between
// calls, so painting the same texts every frame allocates nothing.
class TextPainter {
  public:
    explicit TextPainter(const Atlas& pAtlas) : atlas_(pAtlas) {}

    // pScale multiplies every size (the node's scale on the canvas). Returns the laid-out size.
    platform::Vec2 Draw(Painter& pPainter, const std::vector<ui::RichTextRun>& pRuns, const ui::Rect& pRect,
                        const ui::TextStyle& pStyle, float pScale, bool pWrap = true);
    // The same layout without painting.
    platform::Vec2 Measure(const std::vector<ui::RichTextRun>& pRuns, const ui::TextStyle& pStyle,
                           float pScale, float pMaxWidth);

    // Reads one UTF-8 code point at pIndex and moves past it; malformed bytes read as U+FFFD.
    static char32_t NextCodepoint(std::string_view pText, std::size_t& pIndex);

  private:
    struct Item {
        const Glyph* glyph = nullptr;  // null for icons and breaks
        ui::ICON icon = ui::ICON::NONE;
        float size = 0;
        float advance = 0;
        ui::Color color;
        bool space = false;
        bool breakAfter = false;
    };
    struct Line {
        std::size_t first = 0;
        std::size_t end = 0;
        float width = 0;
        float size = 0;
    };

    void Layout(const std::vector<ui::RichTextRun>& pRuns, const ui::TextStyle& pStyle, float pScale,
                float pMaxWidth);
    float LineHeight(float pSize) const;

    const Atlas& atlas_;
    std::vector<Item> items_;
    std::vector<Line> lines_;
    platform::Vec2 size_{0, 0};
};

}  // namespace ferro::render
