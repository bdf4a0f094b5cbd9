/*
 * Clipping works through commands queued in the renderer, so the stack of pixel rectangles changes
 * when the commands run, in drawing order, and not while the nodes are visited. A push converts
 * its world rectangle with the matrices current at that moment, cuts it to the enclosing clip and
 * applies it. A pop brings back the enclosing clip or turns the scissor test off.
 */
#include "engine/ui/ScissorClip.h"

#include "engine/render/Renderer.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine::ui {

namespace {
// Pixel rectangles of the clips active during the flush (x, y, width, height).
std::vector<Rect>& clipStack() {
    static std::vector<Rect> stack;
    return stack;
}

Rect toPixels(Renderer& renderer, const Rect& world) {
    const Mat4 mvp = renderer.currentProjection() * renderer.currentModelView();
    const Rect& viewport = renderer.currentTarget().viewport;
    auto pixel = [&](float x, float y) {
        Vec3 ndc = mvp.transformPoint({x, y, 0});
        // Maps −1..1 to the viewport: 0 in a viewport 800 wide starting at 0 gives 400.
        return Vec2{viewport.origin.x + (ndc.x * 0.5f + 0.5f) * viewport.size.width,
                    viewport.origin.y + (ndc.y * 0.5f + 0.5f) * viewport.size.height};
    };
    Vec2 a = pixel(world.getMinX(), world.getMinY()), b = pixel(world.getMaxX(), world.getMaxY());
    // Rounded outwards so that partly covered edge pixels are still drawn; min and max keep the
    // size positive if the projection flips an axis.
    float x0 = std::floor(std::min(a.x, b.x)), y0 = std::floor(std::min(a.y, b.y));
    float x1 = std::ceil(std::max(a.x, b.x)), y1 = std::ceil(std::max(a.y, b.y));
    return {x0, y0, x1 - x0, y1 - y0};
}

Rect intersect(const Rect& a, const Rect& b) {
    float x0 = std::max(a.getMinX(), b.getMinX()), y0 = std::max(a.getMinY(), b.getMinY());
    float x1 = std::min(a.getMaxX(), b.getMaxX()), y1 = std::min(a.getMaxY(), b.getMaxY());
    // Rectangles that don't meet give size 0, which hides everything; glScissor rejects negative
    // sizes.
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

void applyTop() {
    auto& stack = clipStack();
    if (stack.empty()) {
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    const Rect& r = stack.back();
    glEnable(GL_SCISSOR_TEST);
    glScissor(GLint(r.origin.x), GLint(r.origin.y), GLsizei(r.size.width), GLsizei(r.size.height));
}
} // namespace

void pushScissorClip(Renderer* renderer, const Rect& worldRect) {
    if (!renderer) return;
    renderer->addCustomCommand([worldRect](Renderer& r) {
        Rect pixels = toPixels(r, worldRect);
        auto& stack = clipStack();
        if (!stack.empty()) pixels = intersect(stack.back(), pixels);
        stack.push_back(pixels);
        applyTop();
    });
}

void popScissorClip(Renderer* renderer) {
    if (!renderer) return;
    renderer->addCustomCommand([](Renderer&) {
        auto& stack = clipStack();
        if (!stack.empty()) stack.pop_back();
        applyTop();
    });
}

} // namespace engine::ui
