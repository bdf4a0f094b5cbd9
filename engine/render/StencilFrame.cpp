/*
 * Keeps one off-screen frame buffer and rebuilds it when the wanted size or the current GL context
 * differs from the last, with an empty size leaving none.
 */
#include "engine/render/StencilFrame.h"

#include "engine/base/Log.h"
#include "engine/platform/GLContext.h"

namespace engine {
namespace {
constexpr const char* kTag = "renderer";
}

StencilFrame::~StencilFrame() { release(); }

void StencilFrame::release() {
    // GL names mean something only in the context that made them; elsewhere they are just
    // forgotten.
    if (glcontext::isCurrent(context_)) framebuffer_.destroy();
    framebuffer_ = {};
    width_ = height_ = 0;
}

bool StencilFrame::ensureSize(int width, int height) {
    if (framebuffer_.framebuffer && width == width_ && height == height_ && glcontext::isCurrent(context_))
        return true;
    release();
    if (width <= 0 || height <= 0) return false;
    context_ = glcontext::current();
    if (!framebuffer_.create(width, height, GL_NEAREST, kTag)) {
        log::error(kTag, "no off-screen frame with a stencil buffer: clipping nodes on the screen draw unclipped");
        return false;
    }
    // create() leaves the new texture bound.
    glBindTexture(GL_TEXTURE_2D, 0);
    width_ = width;
    height_ = height;
    return true;
}

} // namespace engine
