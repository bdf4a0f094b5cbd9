/*
 * Forwards clip rectangles to the renderer's scissor calls; each push needs a matching pop
 * afterwards.
 */
#include "engine/ui/ScissorClip.h"

#include "engine/render/Renderer.h"

namespace engine::ui {

void pushScissorClip(Renderer* renderer, const Rect& worldRect) {
    if (renderer) renderer->pushScissor(worldRect);
}

void popScissorClip(Renderer* renderer) {
    if (renderer) renderer->popScissor();
}

} // namespace engine::ui
