// The research lab as world 1 shows it: every factory built, a research under way, the popup
// painted by the software rasteriser.
#include <gtest/gtest.h>

#include <string>

#include "RenderTestAtlas.h"
#include "RenderTestWorld.h"
#include "persistence/SaveGameManager.h"
#include "progression/ResearchLab.h"
#include "render/FrameRenderer.h"
#include "render/SoftwareRasterizer.h"
#include "ui/Node.h"
#include "ui/PopUpCatalogue.h"
#include "ui/PopUpLab.h"
#include "ui/WorldUi.h"

namespace ferro::render {
namespace {

using testing::RenderTestWorld;
using testing::SharedAtlas;

bool Near(ui::Color a, ui::Color b) {
    auto d = [](int x, int y) { return x > y ? x - y : y - x; };
    return d(a.r, b.r) < 12 && d(a.g, b.g) < 12 && d(a.b, b.b) < 12;
}

// The share of the canvas rectangle's pixels that show the colour.
double ShareOf(const SoftwareRasterizer& pPicture, const ui::Rect& pCanvas, ui::Color pColour) {
    const float s = pPicture.scale();
    const int x0 = static_cast<int>(pCanvas.x * s + pPicture.offsetX());
    const int y0 = static_cast<int>(pCanvas.y * s + pPicture.offsetY());
    const int x1 = static_cast<int>((pCanvas.x + pCanvas.width) * s + pPicture.offsetX());
    const int y1 = static_cast<int>((pCanvas.y + pCanvas.height) * s + pPicture.offsetY());
    int hits = 0, all = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x, ++all)
            if (Near(pPicture.PixelAt(x, y), pColour)) ++hits;
    return all > 0 ? static_cast<double>(hits) / all : 0;
}

bool Inside(const ui::Rect& pInner, const ui::Rect& pOuter) {
    return pInner.x >= pOuter.x - 0.5f && pInner.y >= pOuter.y - 0.5f &&
           pInner.x + pInner.width <= pOuter.x + pOuter.width + 0.5f &&
           pInner.y + pInner.height <= pOuter.y + pOuter.height + 0.5f;
}

bool Overlap(const ui::Rect& a, const ui::Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

TEST(LabPicture, ARunningResearchAboveTheCoveredListFitsThePanel) {
    RenderTestWorld world;
    std::string error;
    ASSERT_TRUE(world.Load(error)) << error;
    world.UnlockEverything();
    world.scene->saves().saveTutorial.labTutorial = true;
    world.scene->game().currentMegaCash = 100;
    ui::WorldUi ui(*world.scene);
    auto frame = [&](int pFrames) {
        for (int i = 0; i < pFrames; ++i) {
            world.Run(1);
            ui.Frame(1.0f / 60);
        }
    };
    frame(2);
    ASSERT_TRUE(ui.root().PressByName("LabButton"));
    frame(60);
    ASSERT_TRUE(ui.catalogue().lab().IsOpen());
    ui::Node* next = ui.root().FindOrNull("LabNextButton");
    ASSERT_NE(next, nullptr);
    EXPECT_TRUE(next->IsEffectivelyVisible());  // thirteen products: more than a page
    // The list runs from the last products to the first: the wire mill is on the second page.
    EXPECT_FALSE(ui.root().FindOrNull("LabEntry_3")->visible);
    ASSERT_TRUE(ui.root().PressByName("LabNextButton"));
    frame(1);
    EXPECT_EQ(ui.root().FindOrNull("LabPageText")->text, "2/3");
    ASSERT_TRUE(ui.root().PressByName("LabEntry_3_StartButton"));
    frame(2);
    ASSERT_TRUE(world.scene->research().IsRunning());

    FrameRenderer frames(SharedAtlas());
    frames.Render(world.scene, &ui.camera(), &ui.root(), 1.0f / 60);
    SoftwareRasterizer picture;
    picture.Resize(540, 960);
    picture.Clear(ui::Color{0, 0, 0, 255});
    picture.Draw(frames.list(), SharedAtlas());

    ui::Node& panel = *ui.root().FindOrNull("LabPanel");
    // Everything but the corner's close button lies on the card, and the card on the canvas.
    EXPECT_TRUE(Inside(panel.rect, ui::Rect{0, 0, ui::kCanvasWidth, ui::kCanvasHeight}));
    std::vector<const ui::Node*> stack = {&panel};
    while (!stack.empty()) {
        const ui::Node* node = stack.back();
        stack.pop_back();
        if (!node->visible || node->name == "LabCloseButton") continue;
        EXPECT_TRUE(Inside(node->rect, panel.rect)) << node->name;
        for (const auto& child : node->Children()) stack.push_back(child.get());
    }
    // The shown entries stand apart from each other and from the research window.
    const ui::Node& window = *ui.root().FindOrNull("LabResearchWindow");
    const ui::Node& list = *ui.root().FindOrNull("LabEntries");
    for (const auto& a : list.Children()) {
        if (!a->visible) continue;
        EXPECT_FALSE(Overlap(a->rect, window.rect)) << a->name;
        for (const auto& b : list.Children()) {
            if (b == a || !b->visible) continue;
            EXPECT_FALSE(Overlap(a->rect, b->rect)) << a->name << " " << b->name;
        }
    }

    // The bar shows its green share, the skip button its blue, and the card its own colour.
    const ui::Node& bar = *ui.root().FindOrNull("LabResearchBar");
    EXPECT_EQ(bar.text.find("completed"), std::string::npos);
    ui::Rect start = bar.rect;
    start.width *= 0.02f;
    EXPECT_LT(ShareOf(picture, start, bar.barColor), 0.5);  // just started: nearly empty
    const ui::Node& skip = *ui.root().FindOrNull("LabSkipButton");
    EXPECT_GE(ShareOf(picture, skip.rect, skip.fill), 0.5);
    EXPECT_GE(ShareOf(picture, window.rect, window.fill), 0.4);
}

}  // namespace
}  // namespace ferro::render
