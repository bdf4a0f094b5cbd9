#pragma once
#include "engine/render/StencilFramebuffer.h"

#include <cstdint>

namespace engine {

// An off-screen frame of the screen's size with a stencil buffer. The screen has none: a frame buffer with only
// colour is what software rasterisers draw fastest (Mesa's llvmpipe draws screen-aligned quads as rectangles only
// then, nearly twice as fast). A flush that clips on the screen draws into this frame instead, and the renderer copies
// the frame onto the screen at its end.
class StencilFrame {
public:
    StencilFrame() = default;
    ~StencilFrame();
    StencilFrame(const StencilFrame&) = delete;
    StencilFrame& operator=(const StencilFrame&) = delete;

    // Makes the frame `width` x `height` pixels unless it already is; false with a log line when GL cannot.
    bool ensureSize(int width, int height);
    GLuint framebuffer() const { return framebuffer_.framebuffer; }
    // The colour texture, sampled nearest (copied 1:1).
    GLuint texture() const { return framebuffer_.colorTexture; }

private:
    void release();

    StencilFramebuffer framebuffer_;
    int width_ = 0, height_ = 0;
    std::uint64_t context_ = 0;
};

} // namespace engine
