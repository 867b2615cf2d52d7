#include "ui/Node.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ui/Camera.h"

namespace ferro::ui {
namespace {

using platform::Vec2;

void ExpectRect(const Rect& pActual, const Rect& pExpected) {
    EXPECT_FLOAT_EQ(pActual.x, pExpected.x);
    EXPECT_FLOAT_EQ(pActual.y, pExpected.y);
    EXPECT_FLOAT_EQ(pActual.width, pExpected.width);
    EXPECT_FLOAT_EQ(pActual.height, pExpected.height);
}

TEST(NodeLayoutTest, AnchorPivotOffsetAndSizePlaceANodeOnTheCanvas) {
    struct Case {
        const char* name;
        Vec2 anchor, pivot, offset, size;
        bool fill;
        Rect expected;
    };
    const Case cases[] = {
        {"top-left corner", {0, 0}, {0, 0}, {10, 20}, {100, 50}, false, {10, 20, 100, 50}},
        {"bottom-right corner", {1, 1}, {1, 1}, {-10, -10}, {100, 50}, false, {970, 1860, 100, 50}},
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}, false, {440, 910, 200, 100}},
        {"hanging above the top edge",
         {0.5f, 0},
         {0.5f, 1},
         {0, 0},
         {100, 100},
         false,
         {490, -100, 100, 100}},
        {"filling, one canvas lower", {0, 0}, {0.5f, 0.5f}, {0, 1920}, {5, 5}, true, {0, 1920, 1080, 1920}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node root("Canvas");
        Node& node = root.AddChild("Node");
        node.anchor = c.anchor;
        node.pivot = c.pivot;
        node.offset = c.offset;
        node.size = c.size;
        node.fillParent = c.fill;
        root.Layout();
        ExpectRect(root.rect, {0, 0, 1080, 1920});
        ExpectRect(node.rect, c.expected);
    }
}

TEST(NodeLayoutTest, ChildrenArePlacedInTheirParentAndScaledAboutItsPivot) {
    Node root("Canvas");
    Node& panel = root.AddChild("Panel");
    panel.anchor = {0, 0};
    panel.pivot = {0, 0};
    panel.offset = {100, 200};
    panel.size = {400, 300};
    Node& corner = panel.AddChild("Corner");
    corner.anchor = {1, 1};
    corner.pivot = {1, 1};
    corner.size = {50, 50};
    root.Layout();
    ExpectRect(corner.rect, {450, 450, 50, 50});

    // Half size about the panel's top-left pivot: everything inside shrinks towards it.
    panel.scale = {0.5f, 0.5f};
    root.Layout();
    ExpectRect(panel.rect, {100, 200, 200, 150});
    ExpectRect(corner.rect, {275, 325, 25, 25});
    EXPECT_FLOAT_EQ(corner.canvasScale.x, 0.5f);

    // A centred pivot keeps the centre in place.
    panel.pivot = {0.5f, 0.5f};
    panel.offset = {300, 350};
    root.Layout();
    ExpectRect(panel.rect, {200, 275, 200, 150});
    ExpectRect(corner.rect, {375, 400, 25, 25});
}

TEST(NodeLayoutTest, WorldAnchoredNodesFollowTheirMapPointThroughTheCamera) {
    Camera camera;  // at the origin, 4.5 across, 8 high
    Node root("Canvas");
    Node& layer = root.AddChild("FactoryOverlays");
    layer.fillParent = true;
    Node& plate = layer.AddChild("Plate");
    plate.worldAnchored = true;
    // Map (1.125, -1.125) is scene (1.125, 0): a quarter of the view right of the centre.
    plate.mapPoint = {1.125f, -1.125f, 0};
    plate.pivot = {0.5f, 1};
    plate.offset = {0, -10};
    plate.size = {100, 40};
    root.Layout(&camera);
    ExpectRect(plate.rect, {760, 910, 100, 40});
    EXPECT_TRUE(plate.onScreen);

    camera.position = {1.125f, 0};
    root.Layout(&camera);
    ExpectRect(plate.rect, {490, 910, 100, 40});

    plate.mapPoint = {40, 0, 0};
    root.Layout(&camera);
    EXPECT_FALSE(plate.onScreen);

    // Without a camera the node is placed like any other.
    root.Layout();
    ExpectRect(plate.rect, {490, 960 - 10 - 40, 100, 40});
}

TEST(NodeLayoutTest, DrawLayersAddUpAndOrderFollowsTheTree) {
    Node root("Canvas");
    Node& a = root.AddChild("A");
    Node& a1 = a.AddChild("A1");
    Node& b = root.AddChild("B");
    b.layer = 10;
    Node& b1 = b.AddChild("B1");
    b1.layer = -3;
    root.Layout();
    EXPECT_EQ(a1.drawLayer, 0);
    EXPECT_EQ(b.drawLayer, 10);
    EXPECT_EQ(b1.drawLayer, 7);
    EXPECT_LT(a.drawOrder, a1.drawOrder);
    EXPECT_LT(a1.drawOrder, b.drawOrder);
    EXPECT_LT(b.drawOrder, b1.drawOrder);
}

// Three overlapping buttons: Low, then High (drawn later), with Child inside High; Raised is the
// first child of the root but has a higher layer.
class NodeHitTest : public ::testing::Test {
  public:
    Node& Button(Node& pParent, const char* pName, Rect pRect) {
        Node& n = pParent.AddChild(pName);
        n.anchor = {0, 0};
        n.pivot = {0, 0};
        n.offset = {pRect.x - pParent.rect.x, pRect.y - pParent.rect.y};
        n.size = {pRect.width, pRect.height};
        n.pressable = true;
        n.onPress = [this, pName]() { pressed.push_back(pName); };
        return n;
    }

    void SetUp() override {
        root.Layout();
        raised = &Button(root, "Raised", {600, 600, 100, 100});
        raised->layer = 5;
        low = &Button(root, "Low", {100, 100, 300, 300});
        high = &Button(root, "High", {300, 300, 400, 400});
        root.Layout();
        child = &Button(*high, "Child", {320, 320, 40, 40});
        root.Layout();
    }

    const char* HitName(Vec2 pPoint) {
        Node* hit = root.HitTest(pPoint);
        return hit != nullptr ? hit->name.c_str() : "none";
    }

    Node root{"Canvas"};
    Node* raised = nullptr;
    Node* low = nullptr;
    Node* high = nullptr;
    Node* child = nullptr;
    std::vector<std::string> pressed;
};

TEST_F(NodeHitTest, TheTopmostPressableNodeUnderThePointIsHit) {
    struct Case {
        Vec2 point;
        const char* expected;
    };
    const Case cases[] = {
        {{150, 150}, "Low"},    {{350, 380}, "High"}, {{330, 330}, "Child"}, {{650, 650}, "Raised"},
        {{100, 100}, "Low"},    {{400, 400}, "High"}, {{360, 360}, "Child"}, {{50, 50}, "none"},
        {{700, 700}, "Raised"}, {{701, 701}, "none"},
    };
    for (const Case& c : cases) EXPECT_STREQ(HitName(c.point), c.expected) << c.point.x << "," << c.point.y;
}

TEST_F(NodeHitTest, HiddenDisabledAndBlockingNodesChangeWhatIsHit) {
    struct Case {
        const char* name;
        void (*change)(NodeHitTest&);
        Vec2 point;
        const char* expected;
    };
    const Case cases[] = {
        {"hidden button lets the tap through",
         [](NodeHitTest& t) { t.high->visible = false; },
         {380, 380},
         "Low"},
        {"hidden parent hides its child", [](NodeHitTest& t) { t.high->visible = false; }, {330, 330}, "Low"},
        {"disabled button lets the tap through",
         [](NodeHitTest& t) { t.high->enabled = false; },
         {380, 380},
         "Low"},
        {"disabled parent disables its child",
         [](NodeHitTest& t) { t.high->enabled = false; },
         {330, 330},
         "Low"},
        {"not pressable lets the tap through",
         [](NodeHitTest& t) { t.high->pressable = false; },
         {380, 380},
         "Low"},
        {"a child still works in a plain parent",
         [](NodeHitTest& t) { t.high->pressable = false; },
         {330, 330},
         "Child"},
        {"blocking panel swallows the tap",
         [](NodeHitTest& t) {
             t.high->pressable = false;
             t.high->blocksTouches = true;
         },
         {380, 380},
         "none"},
        {"disabled button that blocks swallows the tap",
         [](NodeHitTest& t) {
             t.high->enabled = false;
             t.high->blocksTouches = true;
         },
         {380, 380},
         "none"},
        {"buttons above a blocking panel still work",
         [](NodeHitTest& t) {
             t.high->pressable = false;
             t.high->blocksTouches = true;
         },
         {330, 330},
         "Child"},
        {"a lower layer goes under", [](NodeHitTest& t) { t.high->layer = -1; }, {380, 380}, "Low"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (Node* n : {raised, low, high, child}) {
            n->visible = n->enabled = n->pressable = true;
            n->blocksTouches = false;
            n->layer = n == raised ? 5 : 0;
        }
        c.change(*this);
        root.Layout();
        EXPECT_STREQ(HitName(c.point), c.expected);
    }
}

TEST_F(NodeHitTest, TapsAndPressesByNameCallHandlersOfUsableButtonsOnly) {
    EXPECT_TRUE(root.Tap({330, 330}));
    EXPECT_FALSE(root.Tap({50, 50}));
    EXPECT_TRUE(root.PressByName("Low"));
    EXPECT_TRUE(root.PressByName("High/Child"));
    EXPECT_FALSE(root.PressByName("Low/Child"));
    EXPECT_FALSE(root.PressByName("Missing"));
    high->visible = false;
    EXPECT_FALSE(root.PressByName("Child"));
    high->visible = true;
    high->enabled = false;
    EXPECT_FALSE(root.PressByName("Child"));
    high->enabled = true;
    high->onPress = nullptr;
    EXPECT_FALSE(root.PressByName("High"));
    EXPECT_EQ(pressed, (std::vector<std::string>{"Child", "Low", "Child"}));
}

TEST_F(NodeHitTest, AHandlerMayRemoveItsOwnButton) {
    low->onPress = [this]() {
        pressed.push_back("removing");
        root.RemoveChild(low);
    };
    EXPECT_TRUE(root.PressByName("Low"));
    EXPECT_EQ(root.FindOrNull("Low"), nullptr);
    EXPECT_EQ(pressed, std::vector<std::string>{"removing"});
}

TEST_F(NodeHitTest, AHandlerStaysWithItsButtonUnlessReplacedOrRemovedDuringItsCall) {
    // Pressed twice: the handler is still there for the second press.
    EXPECT_TRUE(root.PressByName("Low"));
    EXPECT_TRUE(root.PressByName("Low"));
    // A handler that gives its button another one leaves that one in place.
    low->onPress = [this]() {
        pressed.push_back("replacing");
        low->onPress = [this]() { pressed.push_back("replacement"); };
    };
    EXPECT_TRUE(root.PressByName("Low"));
    EXPECT_TRUE(root.PressByName("Low"));
    // A handler pressing another button whose handler removes the first one's button.
    high->onPress = [this]() {
        pressed.push_back("removing Raised");
        root.RemoveChild(raised);
    };
    raised->onPress = [this]() {
        pressed.push_back("pressing High");
        EXPECT_TRUE(Node::Press(high));
    };
    EXPECT_TRUE(Node::Press(raised));
    EXPECT_EQ(root.FindOrNull("Raised"), nullptr);
    // The inner button keeps its handler.
    EXPECT_TRUE(Node::Press(high));
    EXPECT_EQ(pressed, (std::vector<std::string>{"Low", "Low", "replacing", "replacement", "pressing High",
                                                 "removing Raised", "removing Raised"}));
}

TEST(NodeTreeTest, LookupMovesAndEffectiveVisibility) {
    Node root("Canvas");
    Node& hud = root.AddChild("HUD");
    Node& cash = hud.AddChild("CashText");
    Node& popups = root.AddChild("PopUps");
    Node& front = popups.AddChild("Front");
    Node& second = popups.AddChild("CashText");

    EXPECT_EQ(root.FindOrNull("CashText"), &cash);  // depth first: the HUD's comes first
    EXPECT_EQ(root.FindPath("PopUps/CashText"), &second);
    EXPECT_EQ(root.FindPath("HUD/Front"), nullptr);
    EXPECT_EQ(root.FindOrNull("Canvas"), &root);
    EXPECT_EQ(cash.Path(), "HUD/CashText");

    EXPECT_TRUE(cash.MoveTo(front));
    EXPECT_EQ(cash.Parent(), &front);
    EXPECT_EQ(hud.ChildCount(), 0u);
    EXPECT_EQ(root.FindPath("PopUps/Front/CashText"), &cash);
    EXPECT_FALSE(popups.MoveTo(front));  // into its own subtree
    EXPECT_FALSE(root.MoveTo(hud));

    popups.visible = false;
    EXPECT_TRUE(cash.visible);
    EXPECT_FALSE(cash.IsEffectivelyVisible());
    EXPECT_TRUE(hud.IsEffectivelyVisible());
    popups.enabled = false;
    EXPECT_FALSE(cash.IsEffectivelyEnabled());
}

TEST(NodeTreeTest, APressByPathPressesWhatItsWrittenPathWouldName) {
    // Two panels of one name (the first hidden), a name with a slash, and a button right under
    // the root: each node is pressed as its written path presses, namesakes on the way included.
    Node root("Canvas");
    root.Layout();
    std::vector<std::string> pressed;
    auto button = [&](Node& pParent, std::string pName, std::string pTag) -> Node& {
        Node& b = pParent.AddChild(std::move(pName));
        b.size = {100, 100};
        b.pressable = true;
        b.onPress = [&pressed, pTag]() { pressed.push_back(pTag); };
        return b;
    };
    Node& hidden = root.AddChild("Panel");
    hidden.fillParent = true;
    hidden.visible = false;
    Node& shown = root.AddChild("Panel");
    shown.fillParent = true;
    Node& hiddenBuy = button(hidden, "Buy", "hidden");
    Node& shownBuy = button(shown, "Buy", "shown");
    Node& slashed = root.AddChild("Side/Bar");
    slashed.fillParent = true;
    Node& slashedBuy = button(slashed, "Go", "slashed");
    Node& top = button(root, "Top", "top");
    top.offset = {300, 0};

    for (Node* target : {&hiddenBuy, &shownBuy, &slashedBuy, &top}) {
        SCOPED_TRACE(target->Path());
        root.InvalidateLayout();
        const PressOutcome byName = root.TryPressByName(target->Path());
        const std::vector<std::string> pressedByName = pressed;
        pressed.clear();
        root.InvalidateLayout();
        const PressOutcome byPath = root.TryPressByPath(*target);
        EXPECT_EQ(byPath.result, byName.result);
        EXPECT_EQ(byPath.node, byName.node);
        EXPECT_EQ(byPath.cover, byName.cover);
        EXPECT_EQ(pressed, pressedByName);
        pressed.clear();
    }
    // The shown panel's button is reached through the hidden namesake's path, which is refused.
    EXPECT_EQ(root.TryPressByPath(shownBuy).result, PRESSRESULT::HIDDEN);
    EXPECT_EQ(root.TryPressByPath(top).result, PRESSRESULT::PRESSED);
}

// A press by name is a finger at the button: what lies over it decides, as for a tap.
TEST_F(NodeHitTest, APressByNameLandsWhereAFingerWouldOrIsRefusedWithTheReason) {
    struct Case {
        const char* name;
        std::function<void(NodeHitTest&)> change;
        const char* press;
        PRESSRESULT result;
        const char* described;
    };
    const Case cases[] = {
        {"a partly covered button is pressed where it shows", [](NodeHitTest&) {}, "Low",
         PRESSRESULT::PRESSED, ""},
        {"a covered centre is passed by for a free corner",
         [](NodeHitTest& t) {
             Node& badge = t.Button(t.root, "Badge", {630, 630, 40, 40});
             badge.layer = 6;
         },
         "Raised", PRESSRESULT::PRESSED, ""},
        {"a panel over all of it refuses the press",
         [](NodeHitTest& t) {
             Node& panel = t.root.AddChild("Panel");
             panel.fillParent = true;
             panel.blocksTouches = true;
             panel.layer = 9;
         },
         "Low", PRESSRESULT::COVERED, "refused: Low is covered by Panel"},
        {"a button over all of it refuses the press too",
         [](NodeHitTest& t) {
             t.Button(t.root, "Sheet", {0, 0, 1080, 1920}).layer = 9;
         },
         "High", PRESSRESULT::COVERED, "refused: High is covered by Sheet"},
        // What is drawn before the button lies under it unless its layer is higher; what is
        // drawn after it lies over it unless its layer is lower, or it takes no touches.
        {"an earlier button on a higher layer over all of it",
         [](NodeHitTest& t) {
             t.raised->offset = {50, 50};
             t.raised->size = {500, 500};
         },
         "Low", PRESSRESULT::COVERED, "refused: Low is covered by Raised"},
        // The rest with the raised button brought down to the others' layer, below them all.
        {"an earlier button on the same layer under all of it",
         [](NodeHitTest& t) {
             t.raised->layer = 0;
             t.low->size = {1000, 1000};
         },
         "High", PRESSRESULT::PRESSED, ""},
        {"a later button on a lower layer under all of it",
         [](NodeHitTest& t) {
             t.raised->layer = 0;
             t.Button(t.root, "Floor", {0, 0, 1080, 1920}).layer = -1;
         },
         "Low", PRESSRESULT::PRESSED, ""},
        {"its own child over all of it",
         [](NodeHitTest& t) {
             t.raised->layer = 0;
             t.child->offset = {-20, -20};
             t.child->size = {440, 440};
         },
         "High", PRESSRESULT::COVERED, "refused: High is covered by Child"},
        {"a later sheet that is hidden, disabled or passing through",
         [](NodeHitTest& t) {
             t.raised->layer = 0;
             t.Button(t.root, "Hidden", {0, 0, 1080, 1920}).visible = false;
             t.Button(t.root, "Off", {0, 0, 1080, 1920}).enabled = false;
             t.Button(t.root, "Leaving", {0, 0, 1080, 1920}).takesTouches = false;
         },
         "Child", PRESSRESULT::PRESSED, ""},
        {"a sheet on the same layer inside a later panel that blocks nothing itself",
         [](NodeHitTest& t) {
             t.raised->layer = 0;
             Node& panel = t.root.AddChild("Panel");
             panel.fillParent = true;
             t.Button(panel, "Sheet", {0, 0, 1080, 1920});
         },
         "Child", PRESSRESULT::COVERED, "refused: Child is covered by Sheet"},
        // A window onto a scrolled list shows, and lets a finger touch, only what lies inside it.
        {"scrolled out of its window",
         [](NodeHitTest& t) {
             t.raised->layer = 0;
             t.high->clipsChildren = true;
             t.child->offset = {-100, -100};
         },
         "Child", PRESSRESULT::OFF_SCREEN, "refused: Child is off screen"},
        {"half inside its window, pressed where it shows",
         [](NodeHitTest& t) {
             t.raised->layer = 0;
             t.high->clipsChildren = true;
             t.child->offset = {-20, -20};
         },
         "Child", PRESSRESULT::PRESSED, ""},
        {"off the canvas",
         [](NodeHitTest& t) {
             t.low->offset = {1500, 100};
         },
         "Low", PRESSRESULT::OFF_SCREEN, "refused: Low is off screen"},
        {"hidden", [](NodeHitTest& t) { t.high->visible = false; }, "Child", PRESSRESULT::HIDDEN,
         "refused: Child is hidden"},
        {"disabled", [](NodeHitTest& t) { t.high->enabled = false; }, "Child", PRESSRESULT::DISABLED,
         "refused: Child is disabled"},
        {"a panel on its way out", [](NodeHitTest& t) { t.high->takesTouches = false; }, "Child",
         PRESSRESULT::PASSIVE, "refused: Child is on a panel that is closing"},
        {"not a button", [](NodeHitTest& t) { t.high->onPress = nullptr; }, "High",
         PRESSRESULT::NOT_PRESSABLE, "refused: High is not a button"},
        {"missing", [](NodeHitTest&) {}, "Nobody", PRESSRESULT::MISSING, "refused: no node named Nobody"},
    };
    // Each case on a tree of its own.
    struct Fresh : NodeHitTest {
        Fresh() { SetUp(); }
        void TestBody() override {}
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh t;
        c.change(t);
        // No layout here: a press lays out a tree that was told its layout went stale.
        t.root.InvalidateLayout();
        const PressOutcome outcome = t.root.TryPressByName(c.press);
        EXPECT_EQ(outcome.result, c.result);
        EXPECT_EQ(outcome.Describe(c.press), c.described);
        EXPECT_EQ(t.pressed.size(), c.result == PRESSRESULT::PRESSED ? 1u : 0u);
    }
}

TEST_F(NodeHitTest, APanelOnItsWayOutLetsTapsThroughToWhatLiesBelow) {
    EXPECT_STREQ(HitName({380, 380}), "High");
    high->takesTouches = false;
    EXPECT_STREQ(HitName({380, 380}), "Low");
    EXPECT_STREQ(HitName({330, 330}), "Low");  // its child goes with it
}

TEST_F(NodeHitTest, APressLooksAtTheTreeAsItStandsAfterTheLastPress) {
    // The handler moves the other button away; the next press must find it at its new place.
    low->onPress = [this]() {
        pressed.push_back("Low");
        high->offset = {2000, 0};
    };
    EXPECT_TRUE(root.PressByName("Low"));
    EXPECT_EQ(root.TryPressByName("High").result, PRESSRESULT::OFF_SCREEN);
    // A tree that was never laid out is laid out by its first press.
    Node fresh("Canvas");
    Node& button = fresh.AddChild("Button");
    button.size = {100, 100};
    button.pressable = true;
    button.onPress = [this]() { pressed.push_back("fresh"); };
    EXPECT_TRUE(fresh.PressByName("Button"));
    EXPECT_EQ(pressed, (std::vector<std::string>{"Low", "fresh"}));
}

TEST_F(NodeHitTest, WhatIsShownAfterTheLastLayoutIsPlacedBeforeAPress) {
    // A panel hidden at the layout, with a button of its own and a touch-blocking cover.
    Node& panel = root.AddChild("Panel");
    panel.fillParent = true;
    panel.visible = false;
    Button(panel, "Inner", {800, 100, 100, 100});
    Node& cover = panel.AddChild("Cover");
    cover.anchor = {0, 0};
    cover.pivot = {0, 0};
    cover.offset = {250, 250};
    cover.size = {200, 200};
    cover.blocksTouches = true;
    cover.visible = false;
    root.Layout();
    // Hidden nodes take no part in the order of what shows: the later sibling is still on top.
    EXPECT_LT(low->drawOrder, high->drawOrder);
    EXPECT_STREQ(HitName({380, 380}), "High");

    // Shown without a layout in between, as an event between two frames does: the cover lies
    // over the whole of Child and a corner of Low.
    panel.visible = true;
    cover.visible = true;
    const PressOutcome underCover = root.TryPressByName("Child");
    EXPECT_EQ(underCover.result, PRESSRESULT::COVERED);
    EXPECT_EQ(underCover.cover, &cover);
    EXPECT_TRUE(root.PressByName("Low"));
    EXPECT_TRUE(root.PressByName("Inner"));
    EXPECT_EQ(pressed, (std::vector<std::string>{"Low", "Inner"}));
}

}  // namespace
}  // namespace ferro::ui
