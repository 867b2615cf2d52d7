/*
 * Refills the kept draw list for one frame, sizing its canvas from the camera when there is one.
 */
#include "render/FrameRenderer.h"

#include "scene/WorldScene.h"
#include "ui/Camera.h"
#include "ui/Node.h"

namespace ferro::render {

const DrawList& FrameRenderer::Render(scene::WorldScene* pWorld, const ui::Camera* pCamera,
                                      const ui::Node* pUi, float pFrameSeconds) {
    const float width = pCamera != nullptr ? pCamera->canvasWidth : ui::kCanvasWidth;
    const float height = pCamera != nullptr ? pCamera->canvasHeight : ui::kCanvasHeight;
    list_.Clear(width, height);
    // A world without a camera is skipped; the interface is still drawn.
    if (pWorld != nullptr && pCamera != nullptr) {
        world_.Update(pWorld->world(), &pWorld->pool(), pFrameSeconds);
        world_.Draw(pWorld->world(), &pWorld->pool(), *pCamera, list_);
    }
    if (pUi != nullptr) ui_.Draw(*pUi, list_);
    // The caller gets the member itself, which the next Render clears.
    return list_;
}

}  // namespace ferro::render
