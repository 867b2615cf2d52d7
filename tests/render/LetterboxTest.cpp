#include "render/Letterbox.h"

#include <gtest/gtest.h>

#include <string>

namespace ferro::render {
namespace {

// The canvas fits the window and is centred; fingers map back onto the same canvas point.
TEST(Letterbox, FitsTheCanvasAndMapsFingersBackWhereTheyWereDrawn) {
    struct Case {
        float width, height;
        float scale, offsetX, offsetY;
    };
    const Case cases[] = {
        {540, 960, 0.5f, 0, 0},     // the canvas's own shape: no bars
        {1000, 960, 0.5f, 230, 0},  // a wide window: bars left and right
        {540, 1200, 0.5f, 0, 120},  // a tall one: bars above and below
        {2160, 3840, 2, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        const Letterbox box = Letterbox::Fit(c.width, c.height);
        EXPECT_FLOAT_EQ(box.scale, c.scale);
        EXPECT_FLOAT_EQ(box.offsetX, c.offsetX);
        EXPECT_FLOAT_EQ(box.offsetY, c.offsetY);
        const platform::Vec2 corner = box.ToWindow({ui::kCanvasWidth, ui::kCanvasHeight});
        EXPECT_FLOAT_EQ(corner.x, c.width - c.offsetX);
        EXPECT_FLOAT_EQ(corner.y, c.height - c.offsetY);
        const platform::Vec2 back = box.ToCanvas(box.ToWindow({300, 1700}));
        EXPECT_NEAR(back.x, 300, 1e-3);
        EXPECT_NEAR(back.y, 1700, 1e-3);
    }
}

// A window without size (minimised, not shown yet) leaves the canvas as it is.
TEST(Letterbox, AnEmptyWindowKeepsTheCanvasUnscaled) {
    const Letterbox box = Letterbox::Fit(0, 0);
    EXPECT_FLOAT_EQ(box.scale, 1);
    const platform::Vec2 p = box.ToCanvas({12, 34});
    EXPECT_FLOAT_EQ(p.x, 12);
    EXPECT_FLOAT_EQ(p.y, 34);
}

}  // namespace
}  // namespace ferro::render
