#include "engine/render/Renderer.h"

namespace engine {

void Renderer::countDraw(std::size_t quads, std::size_t vertices, bool unblended) {
    ++stats_.drawCalls;
    stats_.quads += static_cast<std::uint32_t>(quads);
    if (unblended) stats_.unblendedQuads += static_cast<std::uint32_t>(quads);
    stats_.vertices += static_cast<std::uint32_t>(vertices);
}

// The figures of the flushes since the last frame become the last frame's.
void Renderer::closeFrameStats() {
    lastStats_ = stats_;
    stats_ = {};
}

} // namespace engine
