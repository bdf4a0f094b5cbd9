#include "engine/render/Renderer.h"

namespace engine {

// Replaced by the OpenGL ES renderer.
std::unique_ptr<Renderer> Renderer::create(GLView&) { return nullptr; }

} // namespace engine
