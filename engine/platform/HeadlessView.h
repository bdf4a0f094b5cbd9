#pragma once
#include "engine/platform/GLView.h"

#include <EGL/egl.h>
#include <GLES2/gl2.h>

#include <cstdint>
#include <string>

namespace engine {

// Draws without a display: an OpenGL ES 2 context from EGL's surfaceless platform (Mesa's software rasteriser on a
// machine without a GPU) and an off-screen frame buffer of the frame size with RGBA8 colour only (the renderer draws
// frames that clip through its own stencil frame, as in a window).
class HeadlessView final : public SimulatedDeviceView {
public:
    // A frame buffer of the surface's size; the frame is all of it, or with portraitFrame the game's portrait frame
    // centred on it between bars (PortraitFrame::fit). Null and a log line when EGL or the frame buffer cannot be
    // set up. Autoreleased.
    static HeadlessView* create(Size surface, bool portraitFrame = false);
    // A new frame buffer of that size, all of it the frame.

    bool hasGLContext() const override { return true; }
    void makeCurrent() override;
    void swapBuffers() override;
    // Its frame buffer is its own: what the last frame drew stays.
    int keptFrameAge() override { return 1; }
    void setFrameSize(Size size) override;
    std::string describe() const override;

    // The frame buffer object everything is drawn into.
    GLuint getFramebuffer() const { return framebuffer_; }

private:
    HeadlessView() = default;
    ~HeadlessView() override;
    bool initContext();
    bool createFramebuffer(int width, int height);
    void destroyFramebuffer();

    EGLDisplay display_ = EGL_NO_DISPLAY;
    EGLContext context_ = EGL_NO_CONTEXT;
    std::uint64_t contextId_ = 0;
    GLuint framebuffer_ = 0, colorTexture_ = 0;
    std::string renderer_;
};

} // namespace engine
