#pragma once
#include "engine/platform/GLView.h"

#include <EGL/egl.h>
#include <GLES2/gl2.h>

#include <cstdint>
#include <string>

namespace engine {

// Draws without a display: an OpenGL ES 2 context from EGL's surfaceless platform (Mesa's software rasteriser on a
// machine without a GPU) and an off-screen frame buffer of the frame size: RGBA8 colour, 24-bit depth and 8-bit
// stencil (one packed buffer where the driver offers it, separate ones otherwise).
class HeadlessView final : public GLView {
public:
    // Null and a log line when EGL or the frame buffer cannot be set up. Autoreleased.
    static HeadlessView* create(Size frameSize);

    bool hasGLContext() const override { return true; }
    void makeCurrent() override;
    void swapBuffers() override;
    void setFrameSize(Size size) override;
    std::string describe() const override;

    // The frame buffer object everything is drawn into.
    GLuint getFramebuffer() const { return framebuffer_; }
    bool hasPackedDepthStencil() const { return packedDepthStencil_; }

private:
    HeadlessView() = default;
    ~HeadlessView() override;
    bool initContext();
    bool createFramebuffer(int width, int height);
    void destroyFramebuffer();

    EGLDisplay display_ = EGL_NO_DISPLAY;
    EGLContext context_ = EGL_NO_CONTEXT;
    std::uint64_t contextId_ = 0;
    GLuint framebuffer_ = 0, colorTexture_ = 0, depthStencil_ = 0, stencil_ = 0;
    bool packedDepthStencil_ = false;
    std::string renderer_;
};

} // namespace engine
