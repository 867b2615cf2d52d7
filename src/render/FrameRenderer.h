#pragma once
#include "render/Atlas.h"
#include "render/DrawList.h"
#include "render/UiRenderer.h"
#include "render/WorldRenderer.h"

namespace ferro::scene {
class WorldScene;
}
namespace ferro::ui {
class Camera;
class Node;
}  // namespace ferro::ui

namespace ferro::render {

// One draw list per frame: the world under the camera, then the interface tree over it. The
// list, the sort buffers and the text caches are kept from frame to frame.
class FrameRenderer {
  public:
    explicit FrameRenderer(const Atlas& pAtlas) : atlas_(pAtlas), world_(pAtlas), ui_(pAtlas) {}

    // Either part may be missing (no world yet, no interface yet). The tree must have been laid
    // out with the same camera.
    const DrawList& Render(scene::WorldScene* pWorld, const ui::Camera* pCamera, const ui::Node* pUi,
                           float pFrameSeconds);

    const DrawList& list() const { return list_; }
    WorldRenderer& world() { return world_; }
    UiRenderer& ui() { return ui_; }
    const Atlas& atlas() const { return atlas_; }

  private:
    const Atlas& atlas_;
    DrawList list_;
    WorldRenderer world_;
    UiRenderer ui_;
};

}  // namespace ferro::render
