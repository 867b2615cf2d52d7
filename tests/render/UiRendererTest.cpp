/*
 * Builds small node trees, renders them into a draw list and compares vertices, colours and draw
 * commands with canvas coordinates; no pixels are painted. Nodes are set up first, then the
 * fixture's Draw lays out the tree, empties the list and renders, so a change to a node shows only
 * after another Draw. The root has no fill: it counts as a drawn node but adds no vertices. Quads
 * keep the corner order top-left, top-right, bottom-right, bottom-left, which the vertex indices
 * in the checks rely on.
 */
#include "render/UiRenderer.h"

#include <gtest/gtest.h>

#include <cmath>

#include "RenderTestAtlas.h"
#include "render/DrawList.h"
#include "ui/Node.h"

namespace ferro::render {
namespace {

using testing::SharedAtlas;

// An expected position on the canvas, listed in the quad's own corner order even when the node is
// rotated.
struct Corner {
    float x, y;
};

// The four corners of the quad that starts at vertex pFirst.
void ExpectQuad(const DrawList& pList, std::size_t pFirst, const Corner (&pCorners)[4]) {
    // Keeps the loop inside the list. A fatal check returns from this helper only, so the calling
    // test carries on afterwards.
    ASSERT_GE(pList.vertices.size(), pFirst + 4);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(pList.vertices[pFirst + i].x, pCorners[i].x, 1e-3f) << "corner " << i;
        EXPECT_NEAR(pList.vertices[pFirst + i].y, pCorners[i].y, 1e-3f) << "corner " << i;
    }
}

class UiRendererTest : public ::testing::Test {
  protected:
    UiRendererTest() : renderer(SharedAtlas()) {}

    // Anchor and pivot at zero make pOffset the distance between the root's top-left corner and
    // the node's, so the numbers in a test are canvas coordinates.
    ui::Node& Panel(const char* pName, platform::Vec2 pOffset, platform::Vec2 pSize) {
        ui::Node& n = root.AddChild(pName);
        n.anchor = {0, 0};
        n.pivot = {0, 0};
        n.offset = pOffset;
        n.size = pSize;
        n.fill = ui::Color::Rgb(0xFF0000);
        return n;
    }
    void Draw() {
        // Rendering uses the rectangles that the layout computes, so the layout has to come first.
        root.Layout();
        list.Clear();
        renderer.Draw(root, list);
    }

    ui::Node root{"Root"};
    UiRenderer renderer;
    DrawList list;
};

TEST_F(UiRendererTest, FilledNodeBecomesOneQuadOnItsCanvasRectangle) {
    Panel("Box", {100, 200}, {300, 150});
    Draw();
    ASSERT_EQ(list.vertices.size(), 4u);
    ExpectQuad(list, 0, {{100, 200}, {400, 200}, {400, 350}, {100, 350}});
    for (const DrawVertex& v : list.vertices) EXPECT_EQ(v.color, ui::Color::Rgb(0xFF0000));
    // A plain fill samples the atlas's solid white texel.
    EXPECT_EQ(list.vertices[0].u, SharedAtlas().Solid().u0);
}

TEST_F(UiRendererTest, ScaleRotationAndOpacityReachTheQuad) {
    struct Case {
        const char* what;
        platform::Vec2 scale;
        float rotation;
        float opacity;
        // Scaling by 2 about the middle moves the left edge from 440 to 340 and the top from 910
        // to 860. In the quarter turn the top-left corner, 100 left of and 50 above the middle,
        // ends up 50 left of and 100 below it: (490, 1060).
        Corner corners[4];
        // Half of 255 is 127.5, which is expected to round up to 128.
        std::uint8_t alpha;
    };
    // A 200 x 100 box centred on (540, 960) with its pivot in the middle.
    const Case cases[] = {
        {"plain", {1, 1}, 0, 1, {{440, 910}, {640, 910}, {640, 1010}, {440, 1010}}, 255},
        {"scaled about the pivot", {2, 2}, 0, 1, {{340, 860}, {740, 860}, {740, 1060}, {340, 1060}}, 255},
        {"half faded", {1, 1}, 0, 0.5f, {{440, 910}, {640, 910}, {640, 1010}, {440, 1010}}, 128},
        // Counter-clockwise on screen: the top-left corner swings down to the bottom-left.
        {"quarter turn", {1, 1}, 90, 1, {{490, 1060}, {490, 860}, {590, 860}, {590, 1060}}, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Leaves one box per case, so its quad is the only one in the list.
        root.ClearChildren();
        ui::Node& n = root.AddChild("Box");
        n.size = {200, 100};
        n.fill = ui::Color::Rgb(0x00FF00);
        n.scale = c.scale;
        n.rotation = c.rotation;
        n.opacity = c.opacity;
        Draw();
        ASSERT_EQ(list.vertices.size(), 4u);
        ExpectQuad(list, 0, c.corners);
        EXPECT_EQ(list.vertices[0].color.a, c.alpha);
    }
}

TEST_F(UiRendererTest, DrawsByLayerThenTreeOrderAndSkipsHiddenNodes) {
    ui::Node& back = Panel("Back", {0, 0}, {10, 10});
    ui::Node& front = Panel("Front", {20, 0}, {10, 10});
    ui::Node& hidden = Panel("Hidden", {40, 0}, {10, 10});
    ui::Node& child = back.AddChild("BackChild");
    child.fill = ui::Color::Rgb(0x0000FF);
    child.size = {4, 4};
    hidden.visible = false;
    back.layer = 1;  // lifts the whole branch above later siblings
    Draw();
    const auto& drawn = renderer.DrawnNodes();
    // The child has no layer of its own set, yet it moves with its parent and comes after Front.
    // Hidden is missing altogether.
    ASSERT_EQ(drawn.size(), 4u);
    EXPECT_EQ(drawn[0], &root);
    EXPECT_EQ(drawn[1], &front);
    EXPECT_EQ(drawn[2], &back);
    EXPECT_EQ(drawn[3], &child);
    // Quads follow the same order: front first.
    ASSERT_EQ(list.vertices.size(), 12u);
    // Front starts at x = 20 and Back at 0, so the first vertex of each quad tells them apart.
    EXPECT_NEAR(list.vertices[0].x, 20, 1e-3f);
    EXPECT_NEAR(list.vertices[4].x, 0, 1e-3f);
}

// A window onto a scrolled list draws its content only inside itself; what follows it is drawn
// on the whole canvas again.
TEST_F(UiRendererTest, AClippingNodeShowsItsContentOnlyInsideItself) {
    ui::Node& window = Panel("Window", {100, 100}, {200, 100});
    window.clipsChildren = true;
    ui::Node& inner = window.AddChild("Inner");
    inner.anchor = {0, 0};
    inner.pivot = {0, 0};
    inner.offset = {0, -150};  // scrolled: it starts above the window and reaches into it
    // From 150 above the window's top and 400 tall, it covers canvas rows -50 to 350 and so the
    // window's whole height.
    inner.size = {200, 400};
    inner.fill = ui::Color::Rgb(0x00FF00);
    ui::Node& gone = window.AddChild("Gone");
    gone.clipsChildren = true;  // a clip inside a clip: nothing of it is left
    // Moved 300 down in a window only 100 high, it shares no area with the window's clip.
    gone.offset = {0, 300};
    gone.size = {10, 10};
    gone.AddChild("Lost").size = {10, 10};
    Panel("After", {0, 0}, {10, 10});
    Draw();

    // One command for the window's own background on the whole canvas, one for Inner under the
    // window's clip, and one for After. The empty clip of Gone adds none.
    ASSERT_EQ(list.commands.size(), 3u);
    const DrawCommand& whole = list.commands[0];
    const DrawCommand& clipped = list.commands[1];
    EXPECT_EQ(whole.clip.width, ui::kCanvasWidth);
    EXPECT_EQ(clipped.clip.x, 100.0f);
    EXPECT_EQ(clipped.clip.y, 100.0f);
    EXPECT_EQ(clipped.clip.width, 200.0f);
    EXPECT_EQ(clipped.clip.height, 100.0f);
    // Six indices are two triangles, which is one quad.
    EXPECT_EQ(clipped.indexCount, 6u) << "the inner list alone";
    EXPECT_EQ(list.commands[2].clip.height, ui::kCanvasHeight) << "the canvas again after the window";
    for (const ui::Node* n : renderer.DrawnNodes()) EXPECT_NE(n->name, "Lost");
}

TEST_F(UiRendererTest, BarFillsItsShareAndThePreviewGoesBelowIt) {
    ui::Node& bar = Panel("Bar", {0, 0}, {400, 40});
    // A clear fill adds no quad, so the eight vertices are the two bars alone.
    bar.fill = ui::Color::Clear();
    bar.showBar = true;
    bar.barFill = 0.25f;
    bar.showBarPreview = true;
    bar.barPreviewFill = 0.5f;
    Draw();
    ASSERT_EQ(list.vertices.size(), 8u);
    // The preview is drawn first, so the bar covers it where they overlap. Vertices 1 and 5 are
    // the right-hand corners: 0.5 x 400 = 200 for the preview and 0.25 x 400 = 100 for the bar.
    // The preview's share is of the full width and is not added to the bar's.
    EXPECT_EQ(list.vertices[0].color, bar.barPreviewColor);
    EXPECT_NEAR(list.vertices[1].x, 200, 1e-3f);
    EXPECT_EQ(list.vertices[4].color, bar.barColor);
    EXPECT_NEAR(list.vertices[5].x, 100, 1e-3f);
}

TEST_F(UiRendererTest, RoundedCornersAndOutlineUseTheDiscAndStayInsideTheRectangle) {
    ui::Node& n = Panel("Round", {100, 100}, {200, 100});
    n.cornerRadius = 12;
    n.outline = ui::Color::Rgb(0xFFFFFF);
    n.outlineWidth = 4;
    Draw();
    ASSERT_GT(list.vertices.size(), 4u);
    bool usesDisc = false;
    for (const DrawVertex& v : list.vertices) {
        // The outline is 4 wide, but no vertex may leave the node's rectangle, so it has to grow
        // inwards.
        EXPECT_GE(v.x, 100 - 1e-3f);
        EXPECT_LE(v.x, 300 + 1e-3f);
        EXPECT_GE(v.y, 100 - 1e-3f);
        EXPECT_LE(v.y, 200 + 1e-3f);
        // The disc's first texture corner shows up only when a rounded corner is drawn from the
        // disc image.
        if (v.u == SharedAtlas().Disc().u0 && v.v == SharedAtlas().Disc().v0) usesDisc = true;
    }
    EXPECT_TRUE(usesDisc);
}

TEST_F(UiRendererTest, IconNodeDrawsItsIconSquareInTheMiddle) {
    ui::Node& n = Panel("Icon", {0, 0}, {300, 100});
    n.fill = ui::Color::Clear();
    n.icon = ui::ICON::STAR;
    Draw();
    ASSERT_EQ(list.vertices.size(), 4u);
    // The square takes the shorter side, 100, and is centred in the width: (300 - 100) / 2 = 100,
    // so it runs from 100 to 200.
    ExpectQuad(list, 0, {{100, 0}, {200, 0}, {200, 100}, {100, 100}});
    // Vertices 0 and 2 are opposite corners, so together they check both ends of the icon's
    // texture area.
    EXPECT_EQ(list.vertices[0].u, SharedAtlas().Icon(ui::ICON::STAR).u0);
    EXPECT_EQ(list.vertices[2].v, SharedAtlas().Icon(ui::ICON::STAR).v1);
}

}  // namespace
}  // namespace ferro::render
