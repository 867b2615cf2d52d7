/*
 * Draw has Gather walk the node tree and flatten it into items_, handing the parents' transform,
 * opacity and clip down to the children. It then sorts that list and passes the items to Paint one
 * by one, which gets parsed text from Runs. items_ and drawn_ are refilled on each Draw, while the
 * text cache lives on and ages by frame_.
 */
#include "render/UiRenderer.h"

#include <algorithm>
#include <cmath>

namespace ferro::render {

using ui::Color;
using ui::Node;
using ui::Rect;

namespace {
// Rectangles that don't overlap give size zero, not a negative one: spans 0 to 10 and 20 to 30
// give width 0, which stops Gather's descent.
Rect Intersect(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.x, b.x);
    const float y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.Right(), b.Right());
    const float y1 = std::min(a.Bottom(), b.Bottom());
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}
}  // namespace

void UiRenderer::Gather(const Node& pNode, const Affine& pParent, float pOpacity, const Rect& pClip) {
    if (!pNode.visible) return;
    if (pNode.worldAnchored && !pNode.onScreen) return;
    const float opacity = pOpacity * std::max(0.0f, std::min(1.0f, pNode.opacity));
    // Opacity multiplies down the tree (0.5 inside 0.5 paints at 0.25), so a node at zero drops
    // its whole subtree.
    if (opacity <= 0) return;
    Affine transform = pParent;
    if (pNode.rotation != 0) {
        const platform::Vec2 pivot{pNode.rect.x + pNode.pivot.x * pNode.rect.width,
                                   pNode.rect.y + pNode.pivot.y * pNode.rect.height};
        transform = pParent.Then(Affine::Rotation(pNode.rotation, pivot));
    }
    // The size before the push gives a parent a lower order than its children, so within a layer
    // it lies beneath them. It keeps the clip from above; its own clip limits only its
    // descendants.
    items_.push_back(
        Item{&pNode, transform, opacity, pNode.drawLayer, static_cast<int>(items_.size()), pClip});
    const Rect clip = pNode.clipsChildren ? Intersect(pClip, pNode.rect) : pClip;
    if (clip.width <= 0 || clip.height <= 0) return;
    for (const auto& child : pNode.Children()) Gather(*child, transform, opacity, clip);
}

const std::vector<ui::RichTextRun>& UiRenderer::Runs(const Node& pNode) {
    CachedText& cached = texts_[&pNode];
    // Draw skips frame number 0, so seen == 0 marks an entry just created. Comparing the text also
    // covers a new node at a reused address.
    if (cached.seen == 0 || cached.text != pNode.text) {
        cached.text = pNode.text;
        ui::ParseRichText(cached.text, cached.runs);
    }
    cached.seen = frame_;
    return cached.runs;
}

void UiRenderer::Paint(Painter& pPainter, const Item& pItem) {
    const Node& n = *pItem.node;
    pPainter.transform = pItem.transform;
    pPainter.opacity = pItem.opacity;
    const Rect& r = n.rect;
    const float scale = std::fabs(n.canvasScale.x);
    const float radius = n.cornerRadius * scale;

    if (n.fill.a > 0) {
        if (n.cornerRadius >= kShadowMinRadius && n.fill.a == 255)
            pPainter.SoftShadow({r.x, r.y + 10 * scale, r.width, r.height}, radius, 18 * scale,
                                Color{0, 0, 0, 70});
        pPainter.FillRoundedRect(r, radius, n.fill);
    }
    if (n.showBar) {
        const auto part = [&](float pFill, Color pColor) {
            const float f = std::max(0.0f, std::min(1.0f, pFill));
            if (f <= 0) return;
            pPainter.FillRoundedRect({r.x, r.y, r.width * f, r.height}, radius, pColor);
        };
        // The preview goes first so that the bar covers its start: fills of 0.4 and 0.6 leave the
        // stretch between them showing.
        if (n.showBarPreview && n.barPreviewFill > n.barFill) part(n.barPreviewFill, n.barPreviewColor);
        part(n.barFill, n.barColor);
    }
    if (n.outline.a > 0 && n.outlineWidth > 0)
        pPainter.StrokeRoundedRect(r, radius, n.outlineWidth * scale, n.outline);
    if (n.icon != ui::ICON::NONE) pPainter.Icon(n.icon, r, n.iconColor);
    if (!n.text.empty()) text_.Draw(pPainter, Runs(n), r, n.textStyle, scale);
}

void UiRenderer::Draw(const Node& pRoot, DrawList& pList) {
    ++frame_;
    if (frame_ == 0) frame_ = 1;
    items_.clear();
    drawn_.clear();
    Gather(pRoot, Affine{}, 1.0f, pList.Canvas());
    // Tree order is the tie-break, so a plain sort (which needs no scratch buffer) is stable enough.
    std::sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
        if (a.layer != b.layer) return a.layer < b.layer;
        return a.order < b.order;
    });
    Painter painter(pList, atlas_);
    for (const Item& item : items_) {
        pList.SetClip(item.clip);
        Paint(painter, item);
        drawn_.push_back(item.node);
    }
    pList.SetClip(pList.Canvas());
    // Forget texts of nodes that have not been drawn for a while (closed popups keep theirs).
    if (frame_ % 600 == 0) {
        for (auto it = texts_.begin(); it != texts_.end();) {
            // Checked every 600 frames: an entry last seen at frame 100 survives the check at 3600
            // and goes at 4200.
            if (frame_ - it->second.seen > 3600)
                it = texts_.erase(it);
            else
                ++it;
        }
    }
}

}  // namespace ferro::render
