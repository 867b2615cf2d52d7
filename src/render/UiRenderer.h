#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "render/Atlas.h"
#include "render/DrawList.h"
#include "render/Painter.h"
#include "render/TextPainter.h"
#include "ui/Node.h"
#include "ui/RichText.h"

namespace ferro::render {

// Paints a laid-out interface tree: every visible node in draw order (draw layer, then tree
// order) with its fill, corner radius, outline, bar and preview, icon and rich text, turned,
// scaled and faded as its animation fields say. It lays out nothing itself: the rectangles are
// the ones the tree's Layout wrote.
class UiRenderer {
  public:
    explicit UiRenderer(const Atlas& pAtlas) : atlas_(pAtlas), text_(pAtlas) {}

    // Appends the tree's drawing to the list.
    void Draw(const ui::Node& pRoot, DrawList& pList);

    // The visible nodes of the last Draw, in the order they were painted.
    const std::vector<const ui::Node*>& DrawnNodes() const { return drawn_; }

    // Panels with rounded corners at least this big cast a soft shadow.
    static constexpr float kShadowMinRadius = 16;

  private:
    struct Item {
        const ui::Node* node = nullptr;
        Affine transform;
        float opacity = 1;
        int layer = 0;
        int order = 0;
        ui::Rect clip;  // what its clipping ancestors leave of the canvas
    };
    struct CachedText {
        std::string text;
        std::vector<ui::RichTextRun> runs;
        std::uint32_t seen = 0;
    };

    void Gather(const ui::Node& pNode, const Affine& pParent, float pOpacity, const ui::Rect& pClip);
    void Paint(Painter& pPainter, const Item& pItem);
    const std::vector<ui::RichTextRun>& Runs(const ui::Node& pNode);

    const Atlas& atlas_;
    TextPainter text_;
    std::vector<Item> items_;
    std::vector<const ui::Node*> drawn_;
    // Parsed texts by node, parsed again only when the text changes.
    std::unordered_map<const ui::Node*, CachedText> texts_;
    std::uint32_t frame_ = 0;
};

}  // namespace ferro::render
