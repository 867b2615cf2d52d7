#pragma once
#include <string>

#include "render/Atlas.h"
#include "render/DrawList.h"

namespace ferro::web {

// Draws a frame's draw list with WebGL into the page's canvas: the atlas as one texture, the
// canvas letterboxed into the drawing buffer as on the desktop, each command with its clip.
class WebGlRenderer {
  public:
    WebGlRenderer() = default;
    ~WebGlRenderer();
    WebGlRenderer(const WebGlRenderer&) = delete;
    WebGlRenderer& operator=(const WebGlRenderer&) = delete;

    // Makes the context on the canvas with this CSS selector and uploads the atlas. False with a
    // one-line reason when the browser gives no WebGL.
    bool Open(const char* pCanvas, const render::Atlas& pAtlas, std::string& pError);
    // The drawing buffer's size in device pixels.
    void Draw(const render::DrawList& pList, int pWidth, int pHeight);

  private:
    unsigned program_ = 0;
    unsigned texture_ = 0;
    unsigned vertexBuffer_ = 0;
    unsigned indexBuffer_ = 0;
    int transform_ = -1;
    int context_ = 0;
};

}  // namespace ferro::web
