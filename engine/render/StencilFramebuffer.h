#pragma once
#include <GLES2/gl2.h>

namespace engine {

// A frame buffer object with a colour texture and a stencil buffer (with the depth buffer GL ES 2 pairs it with): one
// packed depth/stencil buffer where the driver offers it, separate ones otherwise. The colour is in the context's
// fastest colour format (glcontext::colorTextureFormat), RGBA where that one cannot be drawn into. Made and deleted
// with the GL context current.
struct StencilFramebuffer {
    GLuint framebuffer = 0, colorTexture = 0, depthStencil = 0, stencilOnly = 0;
    GLenum colorFormat = 0; // of the colour texture (BGRA or RGBA)

    // Makes the texture (sampled with `filter`, clamped at the edges) and the frame buffer and leaves them bound.
    // False, with a log line under `logTag` and nothing left behind, when no complete frame buffer can be made.
    bool create(int width, int height, GLint filter, const char* logTag);
    // Deletes the GL objects, the colour texture too unless `keepColorTexture` (another owner took it).
    void destroy(bool keepColorTexture = false);

private:
    bool tryFormat(GLenum format, int width, int height, GLint filter);
};

} // namespace engine
