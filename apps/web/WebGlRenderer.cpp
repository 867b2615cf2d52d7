/*
 * Puts a frame's draw list on a canvas with a single shader program, one texture and one pair of
 * buffers. Open must succeed first: it makes the context, links the program, uploads the atlas and
 * sets the vertex layout and blending. All of that stays bound in the context, so Draw only sets
 * the viewport and transform, replaces the buffer contents and issues one clipped call per
 * command. Code that changes GL state in between would have to restore it.
 */
#include "WebGlRenderer.h"

#include <GLES2/gl2.h>
#include <emscripten/html5.h>

#include <cmath>
#include <cstddef>

#include "render/Letterbox.h"

namespace ferro::web {

namespace {

// The attribute pointers set in Open read the vertices as raw memory, so a change to DrawVertex
// must be matched there: 8 bytes of position, 4 of colour and 8 of texture point make 20.
static_assert(sizeof(render::DrawVertex) == 20, "positions, colour bytes and texture points, packed");
static_assert(sizeof(int) == 4, "indices are drawn as 32-bit");

// uTransform holds the scale in xy and the offset in zw, so one uniform takes canvas units to clip
// space.
constexpr const char* kVertexShader = R"(
attribute vec2 aPosition;
attribute vec4 aColor;
attribute vec2 aUv;
uniform vec4 uTransform;
varying vec4 vColor;
varying vec2 vUv;
void main() {
    gl_Position = vec4(aPosition * uTransform.xy + uTransform.zw, 0.0, 1.0);
    vColor = aColor;
    vUv = aUv;
}
)";

constexpr const char* kFragmentShader = R"(
precision mediump float;
uniform sampler2D uAtlas;
varying vec4 vColor;
varying vec2 vUv;
void main() {
    gl_FragColor = texture2D(uAtlas, vUv) * vColor;
}
)";

// Returns 0 on failure, with the driver's log in pError and the shader already deleted; on success
// the caller owns the shader.
unsigned Compile(GLenum pKind, const char* pSource, std::string& pError) {
    const GLuint shader = glCreateShader(pKind);
    glShaderSource(shader, 1, &pSource, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == 0) {
        char log[512] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        pError = std::string("a shader does not compile: ") + log;
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

// Destroying the context takes its program, texture and buffers with it, so they are not deleted
// one by one. The check skips an Open that was never called or got no context.
WebGlRenderer::~WebGlRenderer() {
    if (context_ > 0) emscripten_webgl_destroy_context(context_);
}

bool WebGlRenderer::Open(const char* pCanvas, const render::Atlas& pAtlas, std::string& pError) {
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    // The canvas is opaque over the page, and it needs no depth or stencil buffer because drawing
    // order alone decides what covers what.
    attributes.alpha = false;
    attributes.depth = false;
    attributes.stencil = false;
    attributes.antialias = true;
    attributes.premultipliedAlpha = false;
    // WebGL 2 draws 32-bit indices as it is; WebGL 1 needs its extension for them.
    attributes.majorVersion = 2;
    context_ = emscripten_webgl_create_context(pCanvas, &attributes);
    if (context_ <= 0) {
        attributes.majorVersion = 1;
        context_ = emscripten_webgl_create_context(pCanvas, &attributes);
        if (context_ > 0) {
            emscripten_webgl_make_context_current(context_);
            if (!emscripten_webgl_enable_extension(context_, "OES_element_index_uint")) {
                pError = "this browser's WebGL cannot draw large lists";
                return false;
            }
        }
    }
    if (context_ <= 0) {
        pError = "this browser gives no WebGL";
        return false;
    }
    // GL calls go to whichever context is current, so this has to come before the first of them.
    emscripten_webgl_make_context_current(context_);

    const unsigned vertex = Compile(GL_VERTEX_SHADER, kVertexShader, pError);
    const unsigned fragment = vertex != 0 ? Compile(GL_FRAGMENT_SHADER, kFragmentShader, pError) : 0;
    if (fragment == 0) return false;
    program_ = glCreateProgram();
    glAttachShader(program_, vertex);
    glAttachShader(program_, fragment);
    // Attribute locations take effect at link time, so they are bound before glLinkProgram. The
    // numbers 0, 1 and 2 are the ones used for the vertex pointers below.
    glBindAttribLocation(program_, 0, "aPosition");
    glBindAttribLocation(program_, 1, "aColor");
    glBindAttribLocation(program_, 2, "aUv");
    glLinkProgram(program_);
    // An attached shader is only marked for deletion and lives on until the program goes, so this
    // is fine even before the link result is read.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint linked = 0;
    glGetProgramiv(program_, GL_LINK_STATUS, &linked);
    if (linked == 0) {
        pError = "the drawing program does not link";
        return false;
    }
    glUseProgram(program_);
    transform_ = glGetUniformLocation(program_, "uTransform");
    glUniform1i(glGetUniformLocation(program_, "uAtlas"), 0);

    glGenTextures(1, &texture_);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, pAtlas.width, pAtlas.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 pAtlas.pixels.data());
    // Smooth scaling, as the desktop asks of SDL; the atlas has no mipmaps.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // WebGL 1 samples a texture whose sides are not powers of two only with clamped edges and no
    // mipmap filter; otherwise it reads as black.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    glGenBuffers(1, &vertexBuffer_);
    glGenBuffers(1, &indexBuffer_);
    // Each vertex pointer remembers the array buffer bound when it is set, so the buffers are
    // bound first. They stay bound, and Draw can refill them without setting the pointers again.
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    const GLsizei stride = sizeof(render::DrawVertex);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(render::DrawVertex, x)));
    // GL_TRUE scales the bytes to 0..1 for the shader, so 255 arrives as 1.0.
    glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(offsetof(render::DrawVertex, color)));
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(render::DrawVertex, u)));
    // Straight alpha, as SDL's blend mode.
    glEnable(GL_BLEND);
    // Alpha has its own factors so that an opaque target stays opaque: drawing 0.5 over 1 gives
    // 0.5 + 1 * 0.5 = 1, where GL_SRC_ALPHA would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    return true;
}

void WebGlRenderer::Draw(const render::DrawList& pList, int pWidth, int pHeight) {
    if (program_ == 0 || pWidth <= 0 || pHeight <= 0) return;
    glViewport(0, 0, pWidth, pHeight);
    // The previous Draw may have left its last clip switched on, and glClear obeys the scissor;
    // without this only that rectangle would be cleared.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    if (pList.indices.empty()) return;

    const float width = static_cast<float>(pWidth);
    const float height = static_cast<float>(pHeight);
    // With width 1000, scale 2 and offsetX 100, canvas x 0 becomes 200 / 1000 - 1 = -0.8, which is
    // pixel 100. The clips below use the same box, so they line up with the picture.
    const render::Letterbox box = render::Letterbox::Fit(width, height);
    // Canvas units to clip space through the letterbox, y down on the canvas and up in GL.
    glUniform4f(transform_, 2 * box.scale / width, -2 * box.scale / height, 2 * box.offsetX / width - 1,
                1 - 2 * box.offsetY / height);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(pList.vertices.size() * sizeof(render::DrawVertex)),
                 pList.vertices.data(), GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(pList.indices.size() * sizeof(int)),
                 pList.indices.data(), GL_STREAM_DRAW);
    glEnable(GL_SCISSOR_TEST);
    // List order is painting order: later commands cover earlier ones.
    for (const render::DrawCommand& command : pList.commands) {
        if (command.indexCount == 0) continue;
        // Clips are rounded outwards so that no partly covered pixel is lost: 10.4 to 20.2 becomes
        // 10 to 21.
        const float x0 = std::floor(command.clip.x * box.scale + box.offsetX);
        const float y0 = std::floor(command.clip.y * box.scale + box.offsetY);
        const float x1 = std::ceil((command.clip.x + command.clip.width) * box.scale + box.offsetX);
        const float y1 = std::ceil((command.clip.y + command.clip.height) * box.scale + box.offsetY);
        // glScissor counts rows from the bottom. In a buffer 600 high, a clip from y 100 to 200
        // starts at 600 - 200 = 400 and is 100 high.
        glScissor(static_cast<GLint>(x0), static_cast<GLint>(height - y1), static_cast<GLsizei>(x1 - x0),
                  static_cast<GLsizei>(y1 - y0));
        // With an index buffer bound, the last argument is a byte offset: firstIndex 6 starts at
        // byte 24.
        glDrawElements(
            GL_TRIANGLES, static_cast<GLsizei>(command.indexCount), GL_UNSIGNED_INT,
            reinterpret_cast<const void*>(static_cast<std::size_t>(command.firstIndex) * sizeof(int)));
    }
}

}  // namespace ferro::web
