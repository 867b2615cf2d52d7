/*
 * Paints short strings and checks the resulting quads: glyph order, rich text codes, line breaks
 * and alignment. The fixture parses a string into runs, draws them through a painter into one draw
 * list, and hands back the first vertex of each quad. That vertex is enough to tell which glyph
 * was drawn, where, and in which colour. The last test needs none of this and decodes UTF-8 bytes
 * directly.
 */
#include "render/TextPainter.h"

#include <gtest/gtest.h>

#include <string>

#include "RenderTestAtlas.h"
#include "render/DrawList.h"
#include "render/Painter.h"
#include "ui/RichText.h"

namespace ferro::render {
namespace {

using testing::SharedAtlas;

class TextPainterTest : public ::testing::Test {
  protected:
    TextPainterTest() : painter(list, SharedAtlas()), text(SharedAtlas()) {}

    // Paints the text and returns the quads' first vertices.
    std::vector<DrawVertex> Paint(const std::string& pText, ui::Rect pRect = {0, 0, 1000, 200}) {
        // The painter keeps writing to the same list, so without this the quads of an earlier call
        // would be counted again.
        list.Clear();
        runs = ui::ParseRichText(pText);
        text.Draw(painter, runs, pRect, style, 1.0f);
        std::vector<DrawVertex> firsts;
        // Each quad adds four vertices, so every fourth one starts a new quad.
        for (std::size_t i = 0; i < list.vertices.size(); i += 4) firsts.push_back(list.vertices[i]);
        return firsts;
    }

    // Declared before the painter that is built from it, because members are initialised in
    // declaration order.
    DrawList list;
    Painter painter;
    TextPainter text;
    // Changes to the style last for later Paint calls in the same test; the next test gets a fresh
    // fixture.
    ui::TextStyle style;
    std::vector<ui::RichTextRun> runs;
};

TEST_F(TextPainterTest, GlyphQuadsComeInReadingOrderFromTheAtlas) {
    const auto quads = Paint("Ab1");
    ASSERT_EQ(quads.size(), 3u);
    const char32_t expected[] = {U'A', U'b', U'1'};
    for (std::size_t i = 0; i < 3; ++i) {
        // The first vertex carries the glyph's u0 and v0, which identify the glyph in the atlas.
        EXPECT_EQ(quads[i].u, SharedAtlas().GetGlyph(expected[i], false).uv.u0) << i;
        EXPECT_EQ(quads[i].v, SharedAtlas().GetGlyph(expected[i], false).uv.v0) << i;
        if (i > 0) {
            EXPECT_GT(quads[i].x, quads[i - 1].x);
        }
        EXPECT_EQ(quads[i].color, style.color);
    }
}

TEST_F(TextPainterTest, SpritesBoldColourAndSizeCodesChangeTheQuads) {
    const auto quads = Paint("<sprite=1><b>A</b><color=#38D436>A</color><size=50%>A</size>");
    // One sprite and three letters; the tags themselves leave no quads.
    ASSERT_EQ(quads.size(), 4u);
    EXPECT_EQ(quads[0].u, SharedAtlas().Icon(ui::ICON::DIAMOND).u0);
    EXPECT_EQ(quads[0].v, SharedAtlas().Icon(ui::ICON::DIAMOND).v0);
    EXPECT_EQ(quads[1].u, SharedAtlas().GetGlyph(U'A', true).uv.u0);
    EXPECT_EQ(quads[2].u, SharedAtlas().GetGlyph(U'A', false).uv.u0);
    EXPECT_EQ(quads[2].color, ui::Color::Rgb(0x38D436));
    // Half the size: the glyph quad is half as tall.
    const float full = list.vertices[8 + 3].y - list.vertices[8].y;
    const float half = list.vertices[12 + 3].y - list.vertices[12].y;
    EXPECT_NEAR(half, full * 0.5f, 0.01f);
}

TEST_F(TextPainterTest, SpritesWithoutIconsAndSpacesDrawNothing) {
    // Neither the sprite number without an icon nor the space after it may leave an empty quad
    // behind.
    EXPECT_EQ(Paint("<sprite=2> ").size(), 0u);
    EXPECT_EQ(Paint("<sprite=0>").size(), 1u);
    EXPECT_EQ(Paint("<sprite=4>").front().u, SharedAtlas().Icon(ui::ICON::STAR).u0);
}

TEST_F(TextPainterTest, LineBreaksAndWrappingStartNewLines) {
    struct Case {
        const char* text;
        float width;
        int lines;
    };
    const Case cases[] = {
        {"AA", 1000, 1},
        {"A<br>A", 1000, 2},
        {"A\nA\nA", 1000, 3},
        {"AAAA AAAA", 1000, 1},
        {"AAAA AAAA", 150, 2},
        // A single long word is never broken.
        {"AAAAAAAAAA", 50, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto quads = Paint(c.text, {0, 0, c.width, 400});
        std::vector<float> tops;
        for (const DrawVertex& v : quads) {
            bool known = false;
            // All cases use the letter A alone, so quads on one line share the same top and each
            // distinct top is one line. Letters of different heights would be counted as extra
            // lines.
            for (float t : tops) known = known || std::fabs(t - v.y) < 1;
            if (!known) tops.push_back(v.y);
        }
        EXPECT_EQ(static_cast<int>(tops.size()), c.lines);
    }
}

TEST_F(TextPainterTest, AlignmentPlacesTheLineInsideTheRectangle) {
    const ui::Rect rect{100, 0, 800, 100};
    style.align = ui::TEXTALIGN::LEFT;
    const float left = Paint("I", rect).front().x;
    style.align = ui::TEXTALIGN::CENTER;
    const float centre = Paint("I", rect).front().x;
    style.align = ui::TEXTALIGN::RIGHT;
    const float right = Paint("I", rect).front().x;
    // The rectangle runs from x = 100 to 900 with its middle at 500. The value compared is the
    // glyph's left edge, so centred and right-aligned text falls short of 500 and 900 by half and
    // by all of its width; the tolerances allow for that.
    EXPECT_NEAR(left, 100, 20);
    EXPECT_NEAR(centre, 500, 20);
    EXPECT_NEAR(right, 900, 25);
    EXPECT_LT(left, centre);
    EXPECT_LT(centre, right);
}

TEST(TextCodepoints, Utf8IsReadOneCodePointAtATime) {
    struct Case {
        std::string bytes;
        std::vector<char32_t> expected;
    };
    // A hex escape swallows every hex digit that follows it, so the plain character after one must
    // not be a digit or a letter from A to F.
    const Case cases[] = {
        {"Az", {U'A', U'z'}},
        {"\xC3\xA9", {0xE9}},               // é
        {"\xE2\x82\xAC!", {0x20AC, U'!'}},  // €
        {"\xF0\x9F\x98\x80", {0x1F600}},    // four bytes
        {"\xFFx", {0xFFFD, U'x'}},          // not a lead byte
        {"\xE2\x82", {0xFFFD}},             // cut short
        {"\xC3(", {0xFFFD, U'('}},          // bad continuation
    };
    for (const Case& c : cases) {
        std::vector<char32_t> got;
        // NextCodepoint moves i past what it has read, which is what ends the loop. A sequence cut
        // short gives one U+FFFD for both of its bytes, while a bad continuation uses up the lead
        // byte alone, so the "(" is still read.
        std::size_t i = 0;
        while (i < c.bytes.size()) got.push_back(TextPainter::NextCodepoint(c.bytes, i));
        EXPECT_EQ(got, c.expected) << c.bytes;
    }
}

}  // namespace
}  // namespace ferro::render
