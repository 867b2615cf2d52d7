#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Vec.h"
#include "ui/Color.h"
#include "ui/Icon.h"
#include "ui/Rect.h"
#include "ui/TextStyle.h"

namespace ferro::ui {

class Camera;
class Node;

// What became of a press by name. A press by name is a finger on the node: it is refused where a
// tap would land on something else, so what a test or the bot presses a player could press too.
enum class PRESSRESULT {
    PRESSED,
    MISSING,        // no node of that name or path
    NOT_PRESSABLE,  // not a button, or a button without a handler
    HIDDEN,
    DISABLED,
    PASSIVE,     // its panel is on its way out and takes no touches
    OFF_SCREEN,  // no part of it lies on the canvas
    COVERED,     // whatever a finger on it touches is another node
};

struct PressOutcome {
    PRESSRESULT result = PRESSRESULT::MISSING;
    const Node* node = nullptr;
    // What a finger at the node's centre touches instead (COVERED); null when nothing takes it.
    const Node* cover = nullptr;

    bool Pressed() const { return result == PRESSRESULT::PRESSED; }
    // "refused: SettingsButton is covered by PopUpBackground"; empty for a press that was made.
    std::string Describe(std::string_view pName) const;
};

// One element of the retained interface tree: a panel, a text, an icon, a bar or a button. The
// rules build the tree and change its fields; the renderer draws it after Layout; input reaches
// the game only through Press, which is what a finger, the sim bot and the tests all call.
//
// Placement: the node's pivot point (a normalised point of its own rectangle) sits on its anchor
// (a normalised point of the parent's rectangle: (0,0) top-left, (1,1) bottom-right), moved by
// `offset` (canvas units, y down). A node that fills its parent takes the parent's rectangle
// moved by `offset` and ignores anchor and size. A world-anchored node puts its pivot point on
// the canvas point the camera shows `mapPoint` at, moved by `offset`.
//
// `scale` scales the node and everything below it about its pivot point; `rotation` (degrees,
// counter-clockwise on screen) is for the renderer only and is ignored by hit-testing.
//
// Draw order: by draw layer, then in tree order (a parent before its children, earlier siblings
// before later ones). A node's draw layer is its parent's plus its own `layer`.
class Node {
  public:
    explicit Node(std::string pName = "");
    ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    std::string name;

    // Placement, in canvas units of the reference canvas.
    platform::Vec2 anchor{0.5f, 0.5f};
    platform::Vec2 pivot{0.5f, 0.5f};
    platform::Vec2 offset{0, 0};
    platform::Vec2 size{0, 0};
    bool fillParent = false;
    bool worldAnchored = false;
    platform::Vec3 mapPoint{0, 0, 0};
    // For a world-anchored node over something that moves: asked for `mapPoint` when the node
    // is laid out, so that a frame without a layout works nothing out.
    std::function<platform::Vec3()> followMapPoint;

    bool visible = true;
    bool enabled = true;

    // Content.
    std::string text;  // rich text, parsed by the renderer
    TextStyle textStyle;
    Color fill = Color::Clear();
    float cornerRadius = 0;
    Color outline = Color::Clear();
    float outlineWidth = 0;
    ICON icon = ICON::NONE;
    Color iconColor = Color::Rgb(0xFFFFFF);
    // A progress bar across the node: `barFill` of it filled, and optionally a lighter preview
    // up to `barPreviewFill` (the next level's value, say).
    bool showBar = false;
    float barFill = 0;
    bool showBarPreview = false;
    float barPreviewFill = 0;
    Color barColor = Color::Rgb(0x38D436);
    Color barPreviewColor = Color::Rgb(0xA8EFA9);

    // Input. A node that blocks touches stops a tap from reaching anything drawn below it even
    // when it is not pressable itself (a panel over the dimmed background).
    bool pressable = false;
    bool blocksTouches = false;
    // Off while the node is only being shown on its way out (a popup sliding away): nothing in
    // its subtree is hit, so taps reach what lies below it.
    bool takesTouches = true;
    // A window onto a larger content (a scrolled list): its descendants are drawn, and touched,
    // only inside its rect.
    bool clipsChildren = false;
    std::function<void()> onPress;

    // Animation state, changed by tweens.
    platform::Vec2 scale{1, 1};
    float rotation = 0;
    float opacity = 1;

    int layer = 0;

    // Written by Layout: the rectangle on the canvas (scales applied), the scale the node is
    // drawn at, its draw layer and its place in tree order, and whether a world-anchored node's
    // map point is on screen.
    Rect rect;
    platform::Vec2 canvasScale{1, 1};
    int drawLayer = 0;
    int drawOrder = 0;
    bool onScreen = true;

    // Tree.
    Node* Parent() const { return parent_; }
    const std::vector<std::unique_ptr<Node>>& Children() const { return children_; }
    std::size_t ChildCount() const { return children_.size(); }
    Node* Child(std::size_t pIndex) const {
        return pIndex < children_.size() ? children_[pIndex].get() : nullptr;
    }

    Node& AddChild(std::string pName);
    Node& AddChild(std::unique_ptr<Node> pChild);
    // Takes a direct child out of the tree and hands it over; null when it is not a child.
    std::unique_ptr<Node> RemoveChild(Node* pChild);
    void ClearChildren();
    // Moves this node, with its subtree, to the end of another parent's children. Refused (false)
    // for a root, for the node itself and for its own descendants.
    bool MoveTo(Node& pNewParent);

    // The first node of that name in depth-first order, this node included; null when none.
    Node* FindOrNull(std::string_view pName);
    const Node* FindOrNull(std::string_view pName) const;
    // A path of child names from this node's children down: "HUD/CashText". Null when a step is
    // missing.
    Node* FindPath(std::string_view pPath);
    std::string Path() const;

    // Visible and enabled as the player sees them: every ancestor counts.
    bool IsEffectivelyVisible() const;
    bool IsEffectivelyEnabled() const;

    // Lays out this subtree. A root covers the whole canvas (the camera's, or the reference one
    // without a camera); other nodes are placed in their parent's last layout. The camera places
    // world-anchored nodes; without one they are placed like ordinary nodes. Writes only into the
    // nodes' fields. A hidden node and its subtree are skipped: they keep the fields of the last
    // layout that showed them, and the draw order numbers only what shows. A root remembers the
    // camera for the layouts that presses ask for.
    void Layout(const Camera* pCamera = nullptr);
    // Tells the tree's root that its last layout may no longer be what is shown (a frame went by
    // without one); the next press by name lays the tree out first.
    void InvalidateLayout();
    // Places this node and its ancestors as a layout of the whole tree with that camera would,
    // and nothing else; the tree counts as not laid out, and remembers the camera.
    void LayoutPath(const Camera* pCamera);

    // The topmost visible, enabled, pressable node of this subtree under the canvas point, or null
    // when nothing is pressable there or a touch-blocking node lies above. Uses the last layout.
    Node* HitTest(platform::Vec2 pCanvasPoint);

    // Calls the handler of a visible, enabled, pressable node; false when it is not pressable.
    // This is what a tap does once it has found its node; it checks nothing about covers.
    static bool Press(Node* pNode);
    // Presses the first node found by that name (or by path when the name contains "/") the way
    // a finger would: the tree is laid out if it may have changed, then a tap at the node's
    // centre must land on the node itself. When something lies over the centre, the rest of the
    // node is tried (a finger goes for the part that shows); a node with no free spot is refused.
    PressOutcome TryPressByName(std::string_view pName);
    bool PressByName(std::string_view pName) { return TryPressByName(pName).Pressed(); }
    // TryPressByName(pNode.Path()) without writing the path out: the node that path names in
    // this tree is pressed (a namesake earlier on the way is the one found, as by the path).
    PressOutcome TryPressByPath(const Node& pNode);
    // What a tap at the canvas point does: the hit node is pressed. False when nothing was hit.
    bool Tap(platform::Vec2 pCanvasPoint);

  private:
    struct Frame {
        // The rectangle children are placed in, before this node's and its ancestors' scales.
        Rect local;
        // Local to canvas: canvas = local * scale + translate.
        platform::Vec2 scale{1, 1};
        platform::Vec2 translate{0, 0};
    };

    // The press of a node found by name or path; null is a missing node.
    PressOutcome PressFound(Node* pTarget);
    void LayoutIn(const Frame& pParent, int pParentLayer, int& pOrder, const Camera* pCamera, unsigned pPass);
    // This node's place in its parent's frame, without its children or its draw order.
    void Place(const Frame& pParent, int pParentLayer, const Camera* pCamera);
    static Frame CanvasFrame(const Camera* pCamera);
    static constexpr std::size_t kMaxPathDepth = 64;
    void PlacePath(const Camera* pCamera);

    // A press without the full layout (called on the root): true when a finger would land on
    // the target, judged from the target's place and what is drawn over it, placed as the full
    // layout would; false when that is not certain.
    struct Cover {
        platform::Vec2 point;
        bool covered = false;
    };
    // The spots a finger may try, the box around them and how many are still free: a node that
    // lies clear of the box covers none of them.
    struct CoverSpots {
        std::vector<Cover> spots;
        float left = 0;
        float top = 0;
        float right = 0;
        float bottom = 0;
        std::size_t free = 0;
        void CoverBy(const Rect& pRect);
    };
    bool PressWithoutLayout(Node& pTarget);
    // Whether pPoint lies inside every clipping ancestor of pNode.
    static bool InsideClips(const Node& pNode, platform::Vec2 pPoint);
    bool HigherBefore(const Node* pTarget, int pTargetLayer, int pLayer, bool pParentEnabled,
                      bool& pReached) const;
    void PlaceAfter(CoverSpots& pSpots, int pTargetLayer, bool pParentEnabled, const Camera* pCamera);
    void PlaceAfterChildren(CoverSpots& pSpots, int pTargetLayer, bool pEnabled, const Camera* pCamera);
    // Whether that child of this placed node, or its subtree, could lie over a target on that
    // layer; false spares placing it.
    bool MayCover(const Node& pChild, int pTargetLayer, bool pEnabled) const;
    CoverSpots coverSpots_;  // kept by a root
    void HitSearch(platform::Vec2 pPoint, bool pParentEnabled, Node*& pBest) const;
    // The topmost node that takes a touch at the point, a touch-blocking one included.
    Node* TopmostAt(platform::Vec2 pCanvasPoint);
    Node& TreeRoot();
    // Whether a shown node of this subtree was left out of that layout pass (hidden then).
    bool ShownUnplaced(unsigned pPass) const;

    Node* parent_ = nullptr;
    std::vector<std::unique_ptr<Node>> children_;
    Frame frame_;
    // Kept by a root: whether its layout may be stale, and the camera it was last laid out with.
    bool layoutStale_ = true;
    const Camera* layoutCamera_ = nullptr;
    // A root counts its layouts; every node notes the last one that placed it.
    unsigned layoutPass_ = 0;
    unsigned placedPass_ = 0;
};

}  // namespace ferro::ui
