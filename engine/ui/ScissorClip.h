#pragma once
#include "engine/base/Math.h"

namespace engine {
class Renderer;
}

namespace engine::ui {

// Rectangular clipping for layouts and scroll views: queued around their children, the GL scissor keeps drawing
// inside a world rectangle. Clips nest (the inner one is cut to the outer one). No-ops without a renderer.
void pushScissorClip(Renderer* renderer, const Rect& worldRect);
void popScissorClip(Renderer* renderer);

} // namespace engine::ui
