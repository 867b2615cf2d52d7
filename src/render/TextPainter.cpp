/*
 * Turns styled text runs into positioned glyphs and icons. Layout first flattens the runs into
 * items, one per code point, icon or break, then groups them into lines and records the total
 * size. Measure stops there, while Draw goes on to place the lines and paint through the Painter.
 * The item and line buffers are shared and refilled by either call, so one instance holds a single
 * layout at a time.
 */
#include "render/TextPainter.h"

#include <algorithm>

namespace ferro::render {

using platform::Vec2;

// Needs an index inside the text. The lead byte gives the length and top bits, and later bytes add
// six bits each: C3 A9 gives 3, then 3 * 64 + 41 = 233, U+00E9.
char32_t TextPainter::NextCodepoint(std::string_view s, std::size_t& i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = byte(i);
    if (c < 0x80) {
        ++i;
        return c;
    }
    int length = 0;
    char32_t cp = 0;
    if ((c & 0xE0) == 0xC0) {
        length = 2;
        cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        length = 3;
        cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        length = 4;
        cp = c & 0x07;
    } else {
        ++i;
        return 0xFFFD;
    }
    if (i + static_cast<std::size_t>(length) > s.size()) {
        i = s.size();
        return 0xFFFD;
    }
    for (int k = 1; k < length; ++k) {
        const unsigned char next = byte(i + static_cast<std::size_t>(k));
        if ((next & 0xC0) != 0x80) {
            // Stops at the byte that broke the sequence, so it is read afresh next time and a
            // valid character there is not lost.
            i += static_cast<std::size_t>(k);
            return 0xFFFD;
        }
        cp = (cp << 6) | (next & 0x3F);
    }
    i += static_cast<std::size_t>(length);
    return cp;
}

float TextPainter::LineHeight(float pSize) const {
    const float px = static_cast<float>(std::max(1, atlas_.glyphPixels));
    return pSize * (atlas_.ascent - atlas_.descent + atlas_.lineGap) / px;
}

void TextPainter::Layout(const std::vector<ui::RichTextRun>& pRuns, const ui::TextStyle& pStyle, float pScale,
                         float pMaxWidth) {
    items_.clear();
    lines_.clear();
    const float px = static_cast<float>(std::max(1, atlas_.glyphPixels));
    for (const ui::RichTextRun& run : pRuns) {
        const float size = pStyle.fontSize * pScale * static_cast<float>(run.sizePercent) / 100.0f;
        if (run.kind == ui::RUNKIND::LINEBREAK) {
            Item item;
            item.size = size;
            item.breakAfter = true;
            items_.push_back(item);
            continue;
        }
        if (run.kind == ui::RUNKIND::ICON) {
            if (run.icon == ui::ICON::NONE) continue;
            Item item;
            item.icon = run.icon;
            item.size = size;
            item.advance = size * 1.1f;
            item.color = ui::Color::Rgb(0xFFFFFF);
            items_.push_back(item);
            continue;
        }
        const bool bold = run.bold || pStyle.bold;
        // A run's colour replaces the style's but keeps its alpha, so fading the style fades
        // coloured words too.
        const ui::Color color =
            run.hasColor ? ui::Color{run.color.r, run.color.g, run.color.b, pStyle.color.a} : pStyle.color;
        std::size_t i = 0;
        while (i < run.text.size()) {
            const char32_t cp = NextCodepoint(run.text, i);
            Item item;
            item.glyph = &atlas_.GetGlyph(cp, bold);
            item.size = size;
            item.advance = item.glyph->advance * size / px;
            item.color = color;
            item.space = cp == U' ';
            items_.push_back(item);
        }
    }

    // Lines: explicit breaks, and a wrap at the last space when a line runs past the width.
    Line line;
    std::size_t lastSpace = static_cast<std::size_t>(-1);
    float width = 0;
    // Closes the current line at pEnd and starts the next at pNext; a break passes k and k + 1,
    // which leaves the break itself out of both lines. The tallest item sets the line's size.
    auto finish = [&](std::size_t pEnd, std::size_t pNext) {
        line.end = pEnd;
        float w = 0;
        float s = 0;
        for (std::size_t k = line.first; k < pEnd; ++k) {
            s = std::max(s, items_[k].size);
            w += items_[k].advance;
        }
        // A space where the line wrapped takes no room.
        while (pEnd > line.first && items_[pEnd - 1].space) {
            --pEnd;
            w -= items_[pEnd].advance;
        }
        line.width = w;
        line.size = s;
        lines_.push_back(line);
        line = Line{};
        line.first = pNext;
    };
    for (std::size_t k = 0; k < items_.size(); ++k) {
        Item& item = items_[k];
        if (item.breakAfter) {
            finish(k, k + 1);
            // An empty line still has the height of its break.
            if (lines_.back().size == 0) lines_.back().size = item.size;
            width = 0;
            lastSpace = static_cast<std::size_t>(-1);
            continue;
        }
        // Wraps before an item that would overrun, back at the last space. With limit 100 and
        // items 20 wide, "aaa bbb" overruns at the second b: the first line keeps "aaa" at width
        // 60, and the next restarts at 20 for the first b. Spaces may overrun, and a word with no
        // space before it on the line runs on unbroken.
        if (pMaxWidth > 0 && width + item.advance > pMaxWidth && !item.space &&
            lastSpace != static_cast<std::size_t>(-1) && lastSpace >= line.first) {
            finish(lastSpace + 1, lastSpace + 1);
            width = 0;
            for (std::size_t j = line.first; j < k; ++j) width += items_[j].advance;
            lastSpace = static_cast<std::size_t>(-1);
        }
        if (item.space) lastSpace = k;
        width += item.advance;
    }
    // Closes the last line even if it is empty, so empty text still measures one line high, and
    // text ending in a break gains an empty line.
    finish(items_.size(), items_.size());
    if (lines_.back().size == 0) lines_.back().size = pStyle.fontSize * pScale;

    float w = 0;
    float h = 0;
    for (const Line& l : lines_) {
        w = std::max(w, l.width);
        h += LineHeight(l.size);
    }
    size_ = {w, h};
}

Vec2 TextPainter::Measure(const std::vector<ui::RichTextRun>& pRuns, const ui::TextStyle& pStyle,
                          float pScale, float pMaxWidth) {
    Layout(pRuns, pStyle, pScale, pMaxWidth);
    return size_;
}

Vec2 TextPainter::Draw(Painter& pPainter, const std::vector<ui::RichTextRun>& pRuns, const ui::Rect& pRect,
                       const ui::TextStyle& pStyle, float pScale, bool pWrap) {
    Layout(pRuns, pStyle, pScale, pWrap ? pRect.width : 0.0f);
    const float px = static_cast<float>(std::max(1, atlas_.glyphPixels));
    // Centres the block vertically; text taller than the rectangle sticks out equally above and
    // below.
    float y = pRect.y + (pRect.height - size_.y) * 0.5f;
    for (const Line& l : lines_) {
        float x = pRect.x;
        if (pStyle.align == ui::TEXTALIGN::CENTER) x += (pRect.width - l.width) * 0.5f;
        if (pStyle.align == ui::TEXTALIGN::RIGHT) x += pRect.width - l.width;
        // Items of different sizes share one baseline, set by the largest size on the line.
        const float baseline = y + l.size * atlas_.ascent / px;
        for (std::size_t k = l.first; k < l.end; ++k) {
            const Item& item = items_[k];
            if (item.glyph != nullptr) {
                const float s = item.size / px;
                const Glyph& g = *item.glyph;
                if (g.x1 > g.x0)
                    pPainter.Image(g.uv,
                                   {x + g.x0 * s, baseline + g.y0 * s, (g.x1 - g.x0) * s, (g.y1 - g.y0) * s},
                                   item.color);
            } else if (item.icon != ui::ICON::NONE) {
                const float side = item.size * 1.0f;
                // Centres the icon in its advance, which is a tenth wider, and lets it dip below
                // the baseline: at size 100 it has 5 on either side, 86 above and 14 below.
                pPainter.Icon(item.icon,
                              {x + (item.advance - side) * 0.5f, baseline - side * 0.86f, side, side},
                              item.color);
            }
            x += item.advance;
        }
        y += LineHeight(l.size);
    }
    return size_;
}

}  // namespace ferro::render
