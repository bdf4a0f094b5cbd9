#pragma once
#include <cstdint>
#include <memory>

namespace engine {

class GLView;

// Collects draw commands during the scene walk and submits them to OpenGL ES.
class Renderer {
public:
    struct FrameStats {
        std::uint32_t drawCalls = 0;
        std::uint32_t quads = 0;
        std::uint32_t vertices = 0;
    };

    static std::unique_ptr<Renderer> create(GLView& view);
    virtual ~Renderer() = default;

    virtual void beginFrame() = 0;
    virtual void endFrame() = 0;
    virtual const FrameStats& getLastFrameStats() const = 0;
};

} // namespace engine
