/*
 * Draws a few triangles into an 8 x 8 picture and reads single pixels back, to pin down coverage,
 * blending, clipping, letterboxing and texture sampling. A test adds geometry to the draw list,
 * hands the list and the shared atlas to the rasterizer, and then compares pixels. The fixture
 * starts each test with a black picture and an empty list. Pixel (x, y) has its centre at (x +
 * 0.5, y + 0.5), which the expected numbers rest on.
 */
#include "render/SoftwareRasterizer.h"

#include <gtest/gtest.h>

#include "RenderTestAtlas.h"
#include "render/DrawList.h"

namespace ferro::render {
namespace {

using testing::SharedAtlas;

// All corners made here share one texture coordinate in the atlas's solid area, so the vertex
// colour alone decides what is painted.
DrawVertex V(float x, float y, ui::Color c) {
    const UvRect& s = SharedAtlas().Solid();
    return {x, y, c, s.u0, s.v0};
}

// An 8 x 8 picture of an 8 x 8 canvas: one canvas unit per pixel.
class SoftwareRasterizerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        raster.Resize(8, 8, 8, 8);
        raster.Clear(ui::Color{0, 0, 0, 255});
        list.Clear(8, 8);
    }
    // Counts equal colours only, so a pixel that was blended once more than its neighbours drops
    // out.
    int CountMatching(ui::Color pColor) const {
        int n = 0;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) n += raster.PixelAt(x, y) == pColor ? 1 : 0;
        return n;
    }
    SoftwareRasterizer raster;
    DrawList list;
};

TEST_F(SoftwareRasterizerTest, FillsTheTrianglesPixelCentres) {
    const ui::Color red = ui::Color::Rgb(0xFF0000);
    list.AddTriangle(V(0, 0, red), V(8, 0, red), V(0, 8, red));
    raster.Draw(list, SharedAtlas());
    // Centres strictly inside x + y < 8, and the ones on the long edge by the fill rule.
    EXPECT_EQ(raster.PixelAt(0, 0), red);
    EXPECT_EQ(raster.PixelAt(6, 0), red);
    EXPECT_EQ(raster.PixelAt(0, 6), red);
    EXPECT_EQ(raster.PixelAt(7, 7), (ui::Color{0, 0, 0, 255}));
    EXPECT_EQ(raster.PixelAt(4, 4), (ui::Color{0, 0, 0, 255}));
    const int filled = CountMatching(red);
    // Pixel (x, y) is inside when x + y + 1 < 8, which gives 7 + 6 + ... + 1 = 28 pixels. The 8
    // pixels with x + y = 7 have their centres exactly on the long edge, so the upper bound is 36.
    EXPECT_GE(filled, 28);
    EXPECT_LE(filled, 36);
}

TEST_F(SoftwareRasterizerTest, SharedEdgesArePaintedOnceSoHalfAlphaStaysEven) {
    const ui::Color half{255, 255, 255, 128};
    list.AddQuad(V(0, 0, half), V(8, 0, half), V(8, 8, half), V(0, 8, half));
    raster.Draw(list, SharedAtlas());
    // The quad is two triangles with a common diagonal. A pixel painted by both would reach about
    // 192 instead of 128 and break the count of 64.
    EXPECT_EQ(CountMatching(raster.PixelAt(3, 3)), 64);
    const ui::Color p = raster.PixelAt(3, 3);
    EXPECT_NEAR(p.r, 128, 1);
    EXPECT_EQ(p.a, 255);
}

TEST_F(SoftwareRasterizerTest, BlendsSourceOverAndInterpolatesColours) {
    list.AddQuad(V(0, 0, ui::Color::Rgb(0x0000FF)), V(8, 0, ui::Color::Rgb(0x0000FF)),
                 V(8, 8, ui::Color::Rgb(0x0000FF)), V(0, 8, ui::Color::Rgb(0x0000FF)));
    const ui::Color red{255, 0, 0, 128};
    list.AddQuad(V(0, 0, red), V(8, 0, red), V(8, 8, red), V(0, 8, red));
    // A gradient from black at the top to white at the bottom, over the right half only.
    const ui::Color black = ui::Color::Rgb(0x000000);
    const ui::Color white = ui::Color::Rgb(0xFFFFFF);
    list.AddQuad(V(4, 0, black), V(8, 0, black), V(8, 8, white), V(4, 8, white));
    raster.Draw(list, SharedAtlas());
    const ui::Color mixed = raster.PixelAt(1, 1);
    // Red covers 128/255 of the pixel and blue keeps the other 127/255.
    EXPECT_NEAR(mixed.r, 128, 1);
    EXPECT_EQ(mixed.g, 0);
    EXPECT_NEAR(mixed.b, 127, 1);
    // Row 0 is sampled at 0.5 / 8 of the gradient, about 16, and row 7 at 7.5 / 8, about 239.
    EXPECT_LT(raster.PixelAt(6, 0).r, 40);
    EXPECT_GT(raster.PixelAt(6, 7).r, 215);
    EXPECT_LT(raster.PixelAt(6, 3).r, raster.PixelAt(6, 4).r);
}

TEST_F(SoftwareRasterizerTest, ClipRectangleAndLetterboxLimitThePicture) {
    const ui::Color green = ui::Color::Rgb(0x00FF00);
    list.SetClip({2, 2, 4, 4});
    list.AddQuad(V(0, 0, green), V(8, 0, green), V(8, 8, green), V(0, 8, green));
    raster.Draw(list, SharedAtlas());
    // The clip spans pixels 2 to 5 in both directions, 4 x 4 = 16.
    EXPECT_EQ(CountMatching(green), 16);
    EXPECT_EQ(raster.PixelAt(2, 2), green);
    EXPECT_NE(raster.PixelAt(1, 2), green);

    // A square canvas in a tall picture sits in the middle band.
    SoftwareRasterizer tall;
    tall.Resize(8, 16, 8, 8);
    tall.Clear(ui::Color{0, 0, 0, 255});
    DrawList whole;
    whole.Clear(8, 8);
    whole.AddQuad(V(0, 0, green), V(8, 0, green), V(8, 8, green), V(0, 8, green));
    tall.Draw(whole, SharedAtlas());
    // The scale is the smaller of 8 / 8 and 16 / 8, so 1. The 8 spare rows split into 4 above and
    // 4 below, which leaves rows 4 to 11 for the canvas.
    EXPECT_NE(tall.PixelAt(3, 3), green);
    EXPECT_EQ(tall.PixelAt(3, 4), green);
    EXPECT_EQ(tall.PixelAt(3, 11), green);
    EXPECT_NE(tall.PixelAt(3, 12), green);
}

TEST_F(SoftwareRasterizerTest, TexturedQuadsTakeTheAtlasAlpha) {
    // The soft disc: opaque in the middle, transparent in its corners.
    const UvRect& disc = SharedAtlas().SoftDisc();
    const ui::Color white = ui::Color::Rgb(0xFFFFFF);
    list.AddQuad(DrawVertex{0, 0, white, disc.u0, disc.v0}, DrawVertex{8, 0, white, disc.u1, disc.v0},
                 DrawVertex{8, 8, white, disc.u1, disc.v1}, DrawVertex{0, 8, white, disc.u0, disc.v1});
    raster.Draw(list, SharedAtlas());
    // White over black turns the disc's alpha into brightness, so the red channel shows it
    // directly.
    EXPECT_GT(raster.PixelAt(4, 4).r, 200);
    EXPECT_LT(raster.PixelAt(0, 0).r, 10);
}

}  // namespace
}  // namespace ferro::render
