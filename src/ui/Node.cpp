#include "ui/Node.h"

#include <algorithm>
#include <utility>

#include "ui/Camera.h"

namespace ferro::ui {

namespace {
// Where a finger tries a button, as fractions of its width and height: the centre first, then
// the rest of it on a grid.
constexpr float kPressSpots[] = {0.5f, 0.15f, 0.85f, 0.33f, 0.67f};

// The handlers running, innermost first. A node its own handler destroys is struck off here, so
// that the handler is not handed back to it.
struct HandlerCall {
    const Node* node;
    HandlerCall* outer;
};
HandlerCall* gHandlerCalls = nullptr;
}  // namespace

Node::Node(std::string pName) : name(std::move(pName)) {}

Node::~Node() {
    for (HandlerCall* call = gHandlerCalls; call != nullptr; call = call->outer)
        if (call->node == this) call->node = nullptr;
}

Node& Node::AddChild(std::string pName) {
    return AddChild(std::make_unique<Node>(std::move(pName)));
}

Node& Node::AddChild(std::unique_ptr<Node> pChild) {
    pChild->parent_ = this;
    children_.push_back(std::move(pChild));
    return *children_.back();
}

std::unique_ptr<Node> Node::RemoveChild(Node* pChild) {
    for (auto it = children_.begin(); it != children_.end(); ++it) {
        if (it->get() == pChild) {
            std::unique_ptr<Node> taken = std::move(*it);
            children_.erase(it);
            taken->parent_ = nullptr;
            return taken;
        }
    }
    return nullptr;
}

void Node::ClearChildren() {
    children_.clear();
}

bool Node::MoveTo(Node& pNewParent) {
    if (parent_ == nullptr) return false;
    for (const Node* n = &pNewParent; n != nullptr; n = n->parent_) {
        if (n == this) return false;
    }
    pNewParent.AddChild(parent_->RemoveChild(this));
    return true;
}

Node* Node::FindOrNull(std::string_view pName) {
    return const_cast<Node*>(static_cast<const Node*>(this)->FindOrNull(pName));
}

const Node* Node::FindOrNull(std::string_view pName) const {
    if (name == pName) return this;
    for (const auto& child : children_) {
        if (const Node* found = child->FindOrNull(pName)) return found;
    }
    return nullptr;
}

Node* Node::FindPath(std::string_view pPath) {
    Node* current = this;
    while (current != nullptr && !pPath.empty()) {
        const std::size_t slash = pPath.find('/');
        const std::string_view step = pPath.substr(0, slash);
        Node* next = nullptr;
        for (const auto& child : current->children_) {
            if (child->name == step) {
                next = child.get();
                break;
            }
        }
        current = next;
        pPath = slash == std::string_view::npos ? std::string_view() : pPath.substr(slash + 1);
    }
    return current;
}

std::string Node::Path() const {
    std::string path = name;
    for (const Node* n = parent_; n != nullptr && n->parent_ != nullptr; n = n->parent_)
        path = n->name + "/" + path;
    return path;
}

bool Node::IsEffectivelyVisible() const {
    for (const Node* n = this; n != nullptr; n = n->parent_) {
        if (!n->visible) return false;
    }
    return true;
}

bool Node::IsEffectivelyEnabled() const {
    for (const Node* n = this; n != nullptr; n = n->parent_) {
        if (!n->enabled) return false;
    }
    return true;
}

void Node::Layout(const Camera* pCamera) {
    if (parent_ == nullptr) {
        const Frame canvas = CanvasFrame(pCamera);
        int order = 0;
        LayoutIn(canvas, 0, order, pCamera, ++layoutPass_);
        layoutStale_ = false;
        layoutCamera_ = pCamera;
        return;
    }
    int order = drawOrder;
    LayoutIn(parent_->frame_, parent_->drawLayer, order, pCamera, TreeRoot().layoutPass_);
}

bool Node::ShownUnplaced(unsigned pPass) const {
    if (!visible) return false;
    if (placedPass_ != pPass) return true;
    for (const auto& child : children_)
        if (child->ShownUnplaced(pPass)) return true;
    return false;
}

void Node::LayoutIn(const Frame& pParent, int pParentLayer, int& pOrder, const Camera* pCamera,
                    unsigned pPass) {
    // Nothing reads the place of what is not shown: hit tests, presses and drawing all skip
    // hidden subtrees, and a subtree is laid out again by the first layout that shows it.
    if (!visible && parent_ != nullptr) return;
    placedPass_ = pPass;
    Place(pParent, pParentLayer, pCamera);
    drawOrder = pOrder++;
    for (const auto& child : children_) child->LayoutIn(frame_, drawLayer, pOrder, pCamera, pPass);
}

void Node::Place(const Frame& pParent, int pParentLayer, const Camera* pCamera) {
    const Rect& p = pParent.local;
    Rect local;
    if (worldAnchored && pCamera != nullptr) {
        if (followMapPoint) mapPoint = followMapPoint();
        const platform::Vec2 onCanvas = pCamera->WorldToCanvas(mapPoint);
        // The camera gives a canvas point; the parent's scales are undone to place it locally.
        const float sx = pParent.scale.x != 0 ? pParent.scale.x : 1.0f;
        const float sy = pParent.scale.y != 0 ? pParent.scale.y : 1.0f;
        const float px = (onCanvas.x - pParent.translate.x) / sx + offset.x;
        const float py = (onCanvas.y - pParent.translate.y) / sy + offset.y;
        local = {px - pivot.x * size.x, py - pivot.y * size.y, size.x, size.y};
        onScreen = pCamera->IsViewable(mapPoint);
    } else if (fillParent || parent_ == nullptr) {
        local = {p.x + offset.x, p.y + offset.y, p.width, p.height};
        onScreen = true;
    } else {
        const float ax = p.x + anchor.x * p.width + offset.x;
        const float ay = p.y + anchor.y * p.height + offset.y;
        local = {ax - pivot.x * size.x, ay - pivot.y * size.y, size.x, size.y};
        onScreen = true;
    }

    // This node scales about its pivot point; children inherit the combined transform.
    const float qx = local.x + pivot.x * local.width;
    const float qy = local.y + pivot.y * local.height;
    frame_.local = local;
    frame_.scale = {pParent.scale.x * scale.x, pParent.scale.y * scale.y};
    frame_.translate = {pParent.scale.x * qx * (1 - scale.x) + pParent.translate.x,
                        pParent.scale.y * qy * (1 - scale.y) + pParent.translate.y};

    float x0 = frame_.scale.x * local.x + frame_.translate.x;
    float y0 = frame_.scale.y * local.y + frame_.translate.y;
    float w = frame_.scale.x * local.width;
    float h = frame_.scale.y * local.height;
    if (w < 0) {
        x0 += w;
        w = -w;
    }
    if (h < 0) {
        y0 += h;
        h = -h;
    }
    rect = {x0, y0, w, h};
    canvasScale = frame_.scale;
    drawLayer = pParentLayer + layer;
}

Node::Frame Node::CanvasFrame(const Camera* pCamera) {
    Frame canvas;
    canvas.local = {0, 0, pCamera != nullptr ? pCamera->canvasWidth : kCanvasWidth,
                    pCamera != nullptr ? pCamera->canvasHeight : kCanvasHeight};
    return canvas;
}

void Node::PlacePath(const Camera* pCamera) {
    // Root first: every node is placed in its parent's frame of this same pass.
    Node* chain[kMaxPathDepth];
    std::size_t depth = 0;
    for (Node* n = this; n != nullptr; n = n->parent_) {
        // A hidden node keeps the place of the last layout that showed it.
        if (depth == kMaxPathDepth || (!n->visible && n->parent_ != nullptr)) {
            TreeRoot().Layout(pCamera);
            return;
        }
        chain[depth++] = n;
    }
    Node& root = *chain[depth - 1];
    root.Place(CanvasFrame(pCamera), 0, pCamera);
    for (std::size_t i = depth - 1; i-- > 0;)
        chain[i]->Place(chain[i + 1]->frame_, chain[i + 1]->drawLayer, pCamera);
    root.layoutCamera_ = pCamera;
}

void Node::LayoutPath(const Camera* pCamera) {
    PlacePath(pCamera);
    TreeRoot().layoutStale_ = true;
}

void Node::CoverSpots::CoverBy(const Rect& pRect) {
    // A spot inside the rect has the rect's edges around it, so the box of the spots meets it.
    if (free == 0 || !(pRect.x <= right && pRect.x + pRect.width >= left && pRect.y <= bottom &&
                       pRect.y + pRect.height >= top))
        return;
    for (Cover& spot : spots) {
        if (!spot.covered && pRect.Contains(spot.point)) {
            spot.covered = true;
            --free;
        }
    }
}

void Node::PlaceAfter(CoverSpots& pSpots, int pTargetLayer, bool pParentEnabled, const Camera* pCamera) {
    const bool isEnabled = pParentEnabled && enabled;
    // Drawn after the target: on its layer or above, it lies over it.
    if (((pressable && isEnabled) || blocksTouches) && drawLayer >= pTargetLayer) pSpots.CoverBy(rect);
    PlaceAfterChildren(pSpots, pTargetLayer, isEnabled, pCamera);
}

bool Node::MayCover(const Node& pChild, int pTargetLayer, bool pEnabled) const {
    // A node with children is placed for their sake. A leaf only counts when it takes a touch
    // on the target's layer or above; one that cannot is not worth placing.
    if (!pChild.children_.empty()) return true;
    const bool takes = (pChild.pressable && pEnabled && pChild.enabled) || pChild.blocksTouches;
    return takes && drawLayer + pChild.layer >= pTargetLayer;
}

bool Node::HigherBefore(const Node* pTarget, int pTargetLayer, int pLayer, bool pParentEnabled,
                        bool& pReached) const {
    // The tree in draw order up to the target: only a node on a higher layer could lie over it.
    if (this == pTarget) {
        pReached = true;
        return false;
    }
    const int own = pLayer + layer;
    const bool isEnabled = pParentEnabled && enabled;
    if (((pressable && isEnabled) || blocksTouches) && own > pTargetLayer) return true;
    for (const auto& child : children_) {
        if (!child->visible || !child->takesTouches) {
            // The target's own branch is never skipped: it is visible and takes touches.
            continue;
        }
        if (child->HigherBefore(pTarget, pTargetLayer, own, isEnabled, pReached)) return true;
        if (pReached) return false;
    }
    return false;
}

bool Node::InsideClips(const Node& pNode, platform::Vec2 pPoint) {
    for (const Node* a = pNode.parent_; a != nullptr; a = a->parent_)
        if (a->clipsChildren && !a->rect.Contains(pPoint)) return false;
    return true;
}

bool Node::PressWithoutLayout(Node& pTarget) {
    // The target's place, and the canvas's, as a full layout would give them.
    pTarget.PlacePath(layoutCamera_);
    if (pTarget.worldAnchored && !pTarget.onScreen) return false;
    const Rect& area = pTarget.rect;
    CoverSpots& spots = coverSpots_;
    spots.spots.clear();
    for (const float fy : kPressSpots) {
        for (const float fx : kPressSpots) {
            const platform::Vec2 spot{area.x + fx * area.width, area.y + fy * area.height};
            if (!rect.Contains(spot) || !area.Contains(spot) || !InsideClips(pTarget, spot)) continue;
            if (spots.spots.empty()) {
                spots.left = spots.right = spot.x;
                spots.top = spots.bottom = spot.y;
            }
            spots.left = std::min(spots.left, spot.x);
            spots.right = std::max(spots.right, spot.x);
            spots.top = std::min(spots.top, spot.y);
            spots.bottom = std::max(spots.bottom, spot.y);
            spots.spots.push_back(Cover{spot, false});
        }
    }
    spots.free = spots.spots.size();
    if (spots.free == 0) return false;
    // What is drawn before the target lies under it unless it is on a higher layer.
    bool reached = false;
    if (!visible || !takesTouches || HigherBefore(&pTarget, pTarget.drawLayer, 0, true, reached) || !reached)
        return false;
    // What is drawn after it: the target's own subtree, then each later sibling of it and of
    // each of its ancestors.
    const int targetLayer = pTarget.drawLayer;
    bool enabledAbove = true;
    for (const Node* n = pTarget.parent_; n != nullptr; n = n->parent_)
        enabledAbove = enabledAbove && n->enabled;
    pTarget.PlaceAfterChildren(spots, targetLayer, enabledAbove && pTarget.enabled, layoutCamera_);
    for (Node* n = &pTarget; n->parent_ != nullptr; n = n->parent_) {
        Node& parent = *n->parent_;
        bool parentEnabled = true;
        for (const Node* a = &parent; a != nullptr; a = a->parent_)
            parentEnabled = parentEnabled && a->enabled;
        bool after = false;
        for (const auto& sibling : parent.children_) {
            if (sibling.get() == n) {
                after = true;
                continue;
            }
            if (!after || !sibling->visible || !sibling->takesTouches) continue;
            if (!parent.MayCover(*sibling, targetLayer, parentEnabled)) continue;
            sibling->Place(parent.frame_, parent.drawLayer, layoutCamera_);
            sibling->PlaceAfter(spots, targetLayer, parentEnabled, layoutCamera_);
        }
    }
    return spots.free != 0;
}

void Node::PlaceAfterChildren(CoverSpots& pSpots, int pTargetLayer, bool pEnabled, const Camera* pCamera) {
    for (const auto& child : children_) {
        if (!child->visible || !child->takesTouches || !MayCover(*child, pTargetLayer, pEnabled)) continue;
        child->Place(frame_, drawLayer, pCamera);
        child->PlaceAfter(pSpots, pTargetLayer, pEnabled, pCamera);
    }
}

void Node::InvalidateLayout() {
    TreeRoot().layoutStale_ = true;
}

Node& Node::TreeRoot() {
    Node* root = this;
    while (root->parent_ != nullptr) root = root->parent_;
    return *root;
}

Node* Node::HitTest(platform::Vec2 pCanvasPoint) {
    if (parent_ != nullptr && !parent_->IsEffectivelyVisible()) return nullptr;
    Node* best = nullptr;
    HitSearch(pCanvasPoint, parent_ == nullptr || parent_->IsEffectivelyEnabled(), best);
    if (best == nullptr || !best->pressable || !best->IsEffectivelyEnabled()) return nullptr;
    return best;
}

Node* Node::TopmostAt(platform::Vec2 pCanvasPoint) {
    Node* best = nullptr;
    HitSearch(pCanvasPoint, true, best);
    return best;
}

void Node::HitSearch(platform::Vec2 pPoint, bool pParentEnabled, Node*& pBest) const {
    if (!visible || !takesTouches) return;
    const bool isEnabled = pParentEnabled && enabled;
    const bool candidate = (pressable && isEnabled) || blocksTouches;
    if (candidate && rect.Contains(pPoint)) {
        const bool above = pBest == nullptr || drawLayer > pBest->drawLayer ||
                           (drawLayer == pBest->drawLayer && drawOrder > pBest->drawOrder);
        if (above) pBest = const_cast<Node*>(this);
    }
    if (clipsChildren && !rect.Contains(pPoint)) return;
    for (const auto& child : children_) child->HitSearch(pPoint, isEnabled, pBest);
}

bool Node::Press(Node* pNode) {
    if (pNode == nullptr || !pNode->pressable || !pNode->onPress) return false;
    if (!pNode->IsEffectivelyVisible() || !pNode->IsEffectivelyEnabled()) return false;
    // A handler may rebuild the very list its button sits in, so it runs from outside the node:
    // taken out for the call (no copy to allocate) and handed back unless the node went away or
    // was given another handler meanwhile.
    std::function<void()> handler = std::move(pNode->onPress);
    pNode->onPress = nullptr;
    HandlerCall call{pNode, gHandlerCalls};
    gHandlerCalls = &call;
    handler();
    gHandlerCalls = call.outer;
    if (call.node != nullptr && !pNode->onPress) pNode->onPress = std::move(handler);
    return true;
}

PressOutcome Node::TryPressByName(std::string_view pName) {
    return PressFound(pName.find('/') != std::string_view::npos ? FindPath(pName) : FindOrNull(pName));
}

PressOutcome Node::TryPressByPath(const Node& pNode) {
    // The node's ancestors below its root, top first: the steps of its path.
    const Node* chain[kMaxPathDepth];
    std::size_t depth = 0;
    bool plain = true;
    for (const Node* n = &pNode; n->parent_ != nullptr; n = n->parent_) {
        if (depth == kMaxPathDepth) {
            plain = false;
            break;
        }
        // A name that is empty or holds a slash reads as other steps in a written path.
        if (n->name.empty() || n->name.find('/') != std::string::npos) plain = false;
        chain[depth++] = n;
    }
    // A path of one step is looked for by name through the whole tree; that is left to the text.
    if (!plain || depth < 2) return TryPressByName(pNode.Path());
    Node* current = this;
    for (std::size_t i = depth; i-- > 0 && current != nullptr;) {
        Node* next = nullptr;
        for (const auto& child : current->children_) {
            if (child->name == chain[i]->name) {
                next = child.get();
                break;
            }
        }
        current = next;
    }
    return PressFound(current);
}

PressOutcome Node::PressFound(Node* pTarget) {
    PressOutcome outcome;
    Node* const target = pTarget;
    outcome.node = target;
    if (target == nullptr) return outcome;
    if (!target->pressable || !target->onPress) {
        outcome.result = PRESSRESULT::NOT_PRESSABLE;
        return outcome;
    }
    if (!target->IsEffectivelyVisible()) {
        outcome.result = PRESSRESULT::HIDDEN;
        return outcome;
    }
    if (!target->IsEffectivelyEnabled()) {
        outcome.result = PRESSRESULT::DISABLED;
        return outcome;
    }
    for (const Node* n = target; n != nullptr; n = n->parent_) {
        if (!n->takesTouches) {
            outcome.result = PRESSRESULT::PASSIVE;
            return outcome;
        }
    }

    // Headless runs skip the layout of their frames; a press needs the picture a player sees.
    Node& root = TreeRoot();
    // Something shown since the last layout was skipped by it while hidden: it has no place yet.
    if (root.layoutStale_ || root.ShownUnplaced(root.layoutPass_)) {
        // Most presses land: placing the target and what is drawn over it tells so without
        // laying out the rest. Anything less certain, and every refusal, takes the full layout.
        if (root.PressWithoutLayout(*target)) {
            Press(target);
            root.layoutStale_ = true;
            outcome.result = PRESSRESULT::PRESSED;
            return outcome;
        }
        root.Layout(root.layoutCamera_);
    }
    if (target->worldAnchored && !target->onScreen) {
        outcome.result = PRESSRESULT::OFF_SCREEN;
        return outcome;
    }

    // A finger goes for what shows.
    const Rect& area = target->rect;
    const Rect& canvas = root.rect;
    bool onCanvas = false;
    for (const float fy : kPressSpots) {
        for (const float fx : kPressSpots) {
            const platform::Vec2 spot{area.x + fx * area.width, area.y + fy * area.height};
            // Outside its clipping windows the node is not shown at all.
            if (!canvas.Contains(spot) || !InsideClips(*target, spot)) continue;
            Node* hit = root.TopmostAt(spot);
            if (hit == target) {
                Press(target);
                // The handler may have changed anything; the next press looks again.
                root.layoutStale_ = true;
                outcome.result = PRESSRESULT::PRESSED;
                outcome.cover = nullptr;
                return outcome;
            }
            if (!onCanvas) outcome.cover = hit;
            onCanvas = true;
        }
    }
    outcome.result = onCanvas ? PRESSRESULT::COVERED : PRESSRESULT::OFF_SCREEN;
    return outcome;
}

std::string PressOutcome::Describe(std::string_view pName) const {
    const std::string name = node != nullptr ? node->name : std::string(pName);
    switch (result) {
        case PRESSRESULT::PRESSED:
            return "";
        case PRESSRESULT::MISSING:
            return "refused: no node named " + std::string(pName);
        case PRESSRESULT::NOT_PRESSABLE:
            return "refused: " + name + " is not a button";
        case PRESSRESULT::HIDDEN:
            return "refused: " + name + " is hidden";
        case PRESSRESULT::DISABLED:
            return "refused: " + name + " is disabled";
        case PRESSRESULT::PASSIVE:
            return "refused: " + name + " is on a panel that is closing";
        case PRESSRESULT::OFF_SCREEN:
            return "refused: " + name + " is off screen";
        case PRESSRESULT::COVERED:
            break;
    }
    if (cover == nullptr) return "refused: " + name + " is covered";
    return "refused: " + name + " is covered by " + cover->name;
}

bool Node::Tap(platform::Vec2 pCanvasPoint) {
    return Press(HitTest(pCanvasPoint));
}

}  // namespace ferro::ui
