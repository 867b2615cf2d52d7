/*
 * Draws the loaded game world and checks the outcome: object counts, pixel colours, money texts
 * and triangle counts. Running the world advances the game, while rendering or updating a renderer
 * advances only the drawing, so tests alternate the two to let the renderer follow the game frame
 * by frame. Each test loads its own world on a fake clock, so purchases and earnings do not carry
 * over.
 */
#include "render/WorldRenderer.h"

#include <gtest/gtest.h>

#include <set>
#include <tuple>

#include "RenderTestAtlas.h"
#include "RenderTestWorld.h"
#include "factories/FactoryController.h"
#include "logistics/GamePool.h"
#include "logistics/Vehicle.h"
#include "render/FrameRenderer.h"
#include "render/SoftwareRasterizer.h"

namespace ferro::render {
namespace {

using testing::RenderTestWorld;
using testing::SharedAtlas;

class WorldRendererTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        // A fatal failure here keeps the test body from running, so the tests can rely on a loaded
        // scene.
        ASSERT_TRUE(world.Load(error)) << error;
    }
    RenderTestWorld world;
};

TEST_F(WorldRendererTest, ScreenshotOfWorldOneIsFullOfColour) {
    world.UnlockEverything();
    FrameRenderer frames(SharedAtlas());
    // Set after loading, because Load fits this same camera to the world.
    world.camera.visibleWidth = 14;
    for (int i = 0; i < 300; ++i) {
        world.Run(1);
        frames.Render(world.scene, &world.camera, nullptr, 1.0f / 60.0f);
    }
    // These counts and the draw list used below belong to the last of the 300 frames.
    const WorldRenderer::Stats& stats = frames.world().LastStats();
    EXPECT_GT(stats.roads, 10);
    EXPECT_GT(stats.trees, 0);
    EXPECT_GT(stats.vehicles, 0);
    EXPECT_GT(stats.containers, 0);

    SoftwareRasterizer raster;
    // A quarter of the 1080 x 1920 canvas in both directions. The shape is the same, so there are
    // no bars that would stay black.
    raster.Resize(270, 480);
    raster.Clear(ui::Color{0, 0, 0, 255});
    raster.Draw(frames.list(), SharedAtlas());
    std::set<std::tuple<int, int, int>> colours;
    int black = 0;
    for (int y = 0; y < raster.height(); ++y)
        for (int x = 0; x < raster.width(); ++x) {
            const ui::Color c = raster.PixelAt(x, y);
            colours.insert({c.r, c.g, c.b});
            // The picture was cleared to black, so a pixel that nothing covered is counted here.
            black += (c.r == 0 && c.g == 0 && c.b == 0) ? 1 : 0;
        }
    EXPECT_GT(colours.size(), 60u);
    // The ground covers the whole canvas.
    EXPECT_EQ(black, 0);
}

TEST_F(WorldRendererTest, DrawingLeavesTheGameAsItWas) {
    world.UnlockEverything();
    world.Run(120);
    // Read after the last Run. From here on only rendering happens, which is why the comparisons
    // below can be exact.
    const double cash = world.scene->game().currentCash;
    std::vector<float> positions;
    for (const logistics::Vehicle* v : world.scene->pool().VehiclesInUse())
        positions.push_back(v->MapPoint().x);
    FrameRenderer frames(SharedAtlas());
    for (int i = 0; i < 5; ++i) frames.Render(world.scene, &world.camera, nullptr, 1.0f / 60.0f);
    EXPECT_EQ(world.scene->game().currentCash, cash);
    std::vector<float> after;
    for (const logistics::Vehicle* v : world.scene->pool().VehiclesInUse()) after.push_back(v->MapPoint().x);
    EXPECT_EQ(after, positions);
}

TEST_F(WorldRendererTest, APaidBoxRaisesMoneyThatFadesAway) {
    world.UnlockEverything();
    WorldRenderer renderer(SharedAtlas());
    const auto& factories = world.scene->world().factories;
    renderer.Update(world.scene->world(), &world.scene->pool(), 0);
    // Summed after the unlocking, so only pay that arrives during the loop makes a difference.
    double before = 0;
    for (const auto& f : factories) before += f->cashEarned;
    int seenMoney = 0;
    // Stops at the first money text, or after 600 frames of 1/60 second, which is ten seconds.
    for (int i = 0; i < 600 && seenMoney == 0; ++i) {
        world.Run(1);
        renderer.Update(world.scene->world(), &world.scene->pool(), 1.0f / 60.0f);
        seenMoney = renderer.ActiveMoneyTexts();
    }
    double after = 0;
    for (const auto& f : factories) after += f->cashEarned;
    // Checked first, so that a game that paid nothing is not mistaken for a renderer that missed
    // the pay.
    ASSERT_GT(after, before) << "no box was paid in ten seconds";
    EXPECT_GT(seenMoney, 0);
    // Without further pay the texts are gone after their rise.
    for (int i = 0; i < 120; ++i) renderer.Update(world.scene->world(), &world.scene->pool(), 1.0f / 60.0f);
    // The 120 updates amount to two seconds in which the game stands still, so no new text can
    // start.
    EXPECT_EQ(renderer.ActiveMoneyTexts(), 0);
}

TEST_F(WorldRendererTest, RunningFactoriesAddTrucksBoxesAndBars) {
    FrameRenderer frames(SharedAtlas());
    world.Run(2);
    frames.Render(world.scene, &world.camera, nullptr, 1.0f / 60.0f);
    // Kept as a number, because the next Render fills the list anew. The camera stays the same, so
    // the growth comes from the world and not from the view.
    const std::size_t lockedTriangles = frames.list().TriangleCount();
    EXPECT_EQ(frames.world().LastStats().vehicles, 0);
    world.UnlockEverything();
    // One second of play gives the unlocked factories time to send out vehicles.
    world.Run(60);
    frames.Render(world.scene, &world.camera, nullptr, 1.0f / 60.0f);
    // Running factories add trucks, boxes and bars.
    EXPECT_GT(frames.list().TriangleCount(), lockedTriangles);
}

TEST(WorldRendererText, MoneyTextShowsTheCashIconAndAmount) {
    // The amount is shortened from a thousand up, 1500 to 1.50k, while 12 stays whole. The sprite
    // tag is left in the string for the rich text parser to turn into an icon.
    EXPECT_EQ(WorldRenderer::MoneyText(1500), "+<sprite=0>1.50k");
    EXPECT_EQ(WorldRenderer::MoneyText(12), "+<sprite=0>12");
}

}  // namespace
}  // namespace ferro::render
