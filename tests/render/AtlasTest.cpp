/*
 * Checks the picture atlas in three ways: what a built one holds, how a build fails, and the
 * painter that draws shapes into RGBA tiles. The content test reads the atlas from SharedAtlas,
 * while each failure test spoils one setting of its own Atlas and expects a false result, an
 * unbuilt atlas and a message naming the cause. The painter tests compare distances worked out by
 * hand and read alpha bytes back.
 */
#include "render/Atlas.h"

#include <gtest/gtest.h>

#include "RenderTestAtlas.h"
#include "render/IconPainter.h"

namespace ferro::render {
namespace {

using testing::SharedAtlas;

TEST(Atlas, HoldsBothFontsTheCharsetAndEveryIcon) {
    const Atlas& atlas = SharedAtlas();
    ASSERT_TRUE(atlas.IsBuilt());
    EXPECT_GT(atlas.ascent, 0);
    EXPECT_LT(atlas.descent, 0);
    for (char32_t c : {U'A', U'z', U'0', U'$', U'%', char32_t{0xE9}, char32_t{0x20AC}})
        for (bool bold : {false, true}) EXPECT_TRUE(atlas.HasGlyph(c, bold)) << static_cast<unsigned>(c);
    // Bold and regular are different pictures of the same letter.
    EXPECT_NE(atlas.GetGlyph(U'A', false).uv.u0, atlas.GetGlyph(U'A', true).uv.u0);
    // A character outside the set falls back to "?".
    EXPECT_EQ(atlas.GetGlyph(0x4E2D, false).uv.u0, atlas.GetGlyph(U'?', false).uv.u0);

    // Starts at 1, so value 0 is not checked, and stops at WORKER: an icon numbered after it would
    // go untested.
    for (int i = 1; i <= static_cast<int>(ui::ICON::WORKER); ++i) {
        const UvRect& uv = atlas.Icon(static_cast<ui::ICON>(i));
        SCOPED_TRACE(i);
        ASSERT_GT(uv.u1, uv.u0);
        // Every icon has some opaque pixels in its tile.
        int opaque = 0;
        // UVs are fractions of the atlas size; a u0 of 0.25 in an atlas 1024 wide gives column
        // 256.
        const int x0 = static_cast<int>(uv.u0 * static_cast<float>(atlas.width));
        const int y0 = static_cast<int>(uv.v0 * static_cast<float>(atlas.height));
        // Rows follow one another at four bytes a pixel, and offset 3 is alpha. Each comparison
        // adds 1 or 0, so faint edge pixels do not count.
        for (int y = 0; y < Atlas::kIconPixels; ++y)
            for (int x = 0; x < Atlas::kIconPixels; ++x)
                opaque +=
                    atlas.pixels[static_cast<std::size_t>(((y0 + y) * atlas.width + x0 + x) * 4 + 3)] > 200;
        EXPECT_GT(opaque, 100);
    }
}

TEST(Atlas, GlyphsTooLargeForTheAtlasAreAClearError) {
    Atlas atlas;
    AtlasSettings settings;
    settings.glyphPixels = 240;
    std::string error;
    EXPECT_FALSE(atlas.Build(settings, error));
    EXPECT_FALSE(atlas.IsBuilt());
    EXPECT_NE(error.find("240 pixels"), std::string::npos) << error;
}

TEST(Atlas, MissingFontIsAClearError) {
    Atlas atlas;
    AtlasSettings settings;
    settings.fontFolder = "/nonexistent/fonts";
    std::string error;
    EXPECT_FALSE(atlas.Build(settings, error));
    EXPECT_FALSE(atlas.IsBuilt());
    EXPECT_NE(error.find("/nonexistent/fonts/DejaVuSans.ttf"), std::string::npos) << error;
}

TEST(IconPainter, SignedDistancesAreNegativeInside) {
    using platform::Vec2;
    const Vec2 square[4] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    struct Case {
        const char* what;
        float distance;
        float expected;
    };
    // Worked by hand: the box has half sizes 4 and 2, so it spans x 1 to 9 and y 3 to 7; x = 12 is
    // 3 beyond it. The capsule's radius is 1, so a point 3 past its end is 2 away.
    const Case cases[] = {
        {"circle centre", IconPainter::CircleDistance({5, 5}, {5, 5}, 3), -3},
        {"circle outside", IconPainter::CircleDistance({10, 5}, {5, 5}, 3), 2},
        {"box inside", IconPainter::BoxDistance({5, 5}, {5, 5}, {4, 2}, 0), -2},
        {"box beside", IconPainter::BoxDistance({12, 5}, {5, 5}, {4, 2}, 0), 3},
        {"capsule on its line", IconPainter::CapsuleDistance({5, 0}, {0, 0}, {10, 0}, 1), -1},
        {"capsule past its end", IconPainter::CapsuleDistance({13, 0}, {0, 0}, {10, 0}, 1), 2},
        {"polygon inside", IconPainter::PolygonDistance({2, 5}, square, 4), -2},
        {"polygon outside", IconPainter::PolygonDistance({5, 13}, square, 4), 3},
    };
    for (const Case& c : cases) EXPECT_NEAR(c.distance, c.expected, 1e-4f) << c.what;
}

TEST(IconPainter, ErasingCutsAHole) {
    IconPainter painter(32);
    painter.Circle({16, 16}, 14, ui::Color::Rgb(0xFFFFFF));
    painter.EraseCircle({16, 16}, 5);
    // The 32 repeats the painter's size and must change with it.
    const auto alphaAt = [&](int x, int y) {
        return painter.Pixels()[static_cast<std::size_t>((y * 32 + x) * 4 + 3)];
    };
    // The centre lies in the hole; (16, 26) is about 10 away, between the radii 5 and 14; the
    // corner is outside the disc.
    EXPECT_EQ(alphaAt(16, 16), 0);
    EXPECT_EQ(alphaAt(16, 26), 255);
    EXPECT_EQ(alphaAt(0, 0), 0);
}

}  // namespace
}  // namespace ferro::render
