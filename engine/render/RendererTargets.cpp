#include "engine/render/Renderer.h"
#include "engine/render/RendererParts.h"

#include "engine/platform/GLView.h"
#include "engine/render/StencilFrame.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine {

using namespace renderer_parts;

const Renderer::RenderTarget* Renderer::queuedTarget() const {
    // Seen from the end: targets and matrices pushed and popped again.
    int closedTargets = 0, closedMatrices = 0;
    for (std::size_t i = commands_.size(); i-- > 0;) {
        switch (commands_[i].type) {
        case CommandType::PopTarget: ++closedTargets; break;
        case CommandType::PushTarget:
            if (closedTargets == 0) return &targets_[commands_[i].index];
            --closedTargets;
            break;
        case CommandType::PopProjection:
        case CommandType::PopModelView: ++closedMatrices; break;
        case CommandType::PushProjection:
        case CommandType::PushModelView:
            if (closedMatrices == 0) return nullptr; // still open: the mapping is not the target's alone
            --closedMatrices;
            break;
        default: break;
        }
    }
    return nullptr;
}

// Where the queue draws off screen: from the first clipping scope on the screen to the end of the last one (one pass
// for all of them, as each switch of frame buffers costs the rasteriser a flush), or to the end of the queue when a
// scope is still open. What lies between the scopes is drawn off screen too, which changes nothing of the picture.
Renderer::OffscreenSpan Renderer::findOffscreenSpan() const {
    OffscreenSpan span;
    if (screenHasStencil_) return span;
    std::vector<GLuint> targets{screen_.framebuffer};
    int depth = clippingDepth_;
    if (depth > 0) span.first = 0; // a scope that an earlier flush began
    for (std::size_t i = 0; i < commands_.size(); ++i) {
        const Command& command = commands_[i];
        if (command.prelude) continue;
        if (command.type == CommandType::PushTarget) targets.push_back(targets_[command.index].framebuffer);
        else if (command.type == CommandType::PopTarget && targets.size() > 1) targets.pop_back();
        const bool onScreen = targets.back() == screen_.framebuffer;
        if (command.type == CommandType::BeginClipping) {
            if (depth++ == 0 && onScreen && span.first == kNoSpan) span.first = i;
        } else if (command.type == CommandType::EndClipping && depth > 0) {
            if (--depth == 0 && span.first != kNoSpan) span.last = i;
        }
    }
    if (span.first == kNoSpan) return span;
    if (depth > 0) span.last = commands_.size(); // still open at the end of the flush
    span.bounds = depth > 0 || clippingDepth_ > 0 ? wholeSurface() : boundsOfCommands(span.first, span.last);
    return span;
}

Rect Renderer::wholeSurface() const {
    const Size surface = view_.getSurfaceSize();
    return {0, 0, surface.width, surface.height};
}

// The pixels of the surface that the commands first..last can touch: the box around their quads when they are all
// plain quads on the screen, the whole surface when anything else draws there (a custom command, another target,
// other matrices), whose bounds the queue cannot know.
Rect Renderer::boundsOfCommands(std::size_t first, std::size_t last) const {
    int nesting = 0; // pushes open where the span starts: only beginFrame's screen target keeps quads in design units
    for (std::size_t i = 0; i < first; ++i) {
        if (commands_[i].prelude) continue;
        const CommandType type = commands_[i].type;
        if (type == CommandType::PushTarget || type == CommandType::PushProjection ||
            type == CommandType::PushModelView)
            ++nesting;
        else if (type == CommandType::PopTarget || type == CommandType::PopProjection ||
                 type == CommandType::PopModelView)
            --nesting;
    }
    if (nesting != 1) return wholeSurface();
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    bool any = false;
    for (std::size_t i = first; i <= last; ++i) {
        const Command& command = commands_[i];
        if (command.prelude) continue;
        if (command.type == CommandType::Custom || command.type == CommandType::PushTarget ||
            command.type == CommandType::PushProjection || command.type == CommandType::PushModelView)
            return wholeSurface();
        if (command.type != CommandType::Quads) continue;
        for (std::size_t q = command.index; q < command.index + command.count; ++q)
            for (const Vertex* v : {&quads_[q].bl, &quads_[q].br, &quads_[q].tl, &quads_[q].tr}) {
                minX = any ? std::min(minX, v->x) : v->x;
                maxX = any ? std::max(maxX, v->x) : v->x;
                minY = any ? std::min(minY, v->y) : v->y;
                maxY = any ? std::max(maxY, v->y) : v->y;
                any = true;
            }
    }
    if (!any) return {};
    // Design units to surface pixels, a pixel more on each side for filtering and rounding.
    const Size surface = view_.getSurfaceSize();
    const Size design = view_.getDesignResolutionSize();
    const Rect& viewport = screen_.viewport;
    const float sx = viewport.size.width / design.width, sy = viewport.size.height / design.height;
    const float x0 = std::floor(viewport.origin.x + minX * sx) - 1, x1 = std::ceil(viewport.origin.x + maxX * sx) + 1;
    const float y0 = std::floor(viewport.origin.y + minY * sy) - 1, y1 = std::ceil(viewport.origin.y + maxY * sy) + 1;
    const float left = std::max(x0, 0.0f), bottom = std::max(y0, 0.0f);
    const float right = std::min(x1, surface.width), top = std::min(y1, surface.height);
    if (right <= left || top <= bottom) return {};
    return {left, bottom, right - left, top - bottom};
}

// The off-screen span is drawn into the stencil frame (cleared to transparent within its bounds) and laid over the
// screen at its end: premultiplied "over" is associative, so the picture is the same as drawing it straight onto the
// screen. Inside a render target (which has its own stencil) nothing changes.
void Renderer::enterStencilFrame(const Rect& bounds) {
    if (screenHasStencil_ || targetStack_.empty() || targetStack_.back().framebuffer != screen_.framebuffer) return;
    if (!stencilFrame_) stencilFrame_ = std::make_unique<StencilFrame>();
    const Size surface = view_.getSurfaceSize();
    const bool made = stencilFrame_->ensureSize(static_cast<int>(surface.width), static_cast<int>(surface.height));
    boundTexture_ = ~0u; // making the frame bound its texture
    if (!made) return;
    drawingIntoStencilFrame_ = true;
    offscreenBounds_ = bounds;
    applyTarget(targetStack_.back());
    // Transparent, also when a flush in the middle of a scope comes back to it (the part before it is on the screen
    // already); the stencil is kept.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(0, 0, 0, 0);
    glEnable(GL_SCISSOR_TEST);
    glScissor(static_cast<GLint>(bounds.origin.x), static_cast<GLint>(bounds.origin.y),
              static_cast<GLsizei>(bounds.size.width), static_cast<GLsizei>(bounds.size.height));
    glClear(GL_COLOR_BUFFER_BIT);
    restoreScissor();
    applyStencil(stencil_);
}

void Renderer::leaveStencilFrame() {
    drawingIntoStencilFrame_ = false;
    const Size surface = view_.getSurfaceSize();
    glBindFramebuffer(GL_FRAMEBUFFER, screen_.framebuffer);
    glViewport(0, 0, static_cast<GLsizei>(surface.width), static_cast<GLsizei>(surface.height));
    applyStencil({});
    projectionStack_.push_back(Mat4::orthographic(0, surface.width, 0, surface.height, -1, 1));
    modelViewStack_.push_back(Mat4::identity());
    matricesDirty_ = true;
    const Color4B white;
    const Rect& b = offscreenBounds_;
    const float u0 = b.getMinX() / surface.width, u1 = b.getMaxX() / surface.width;
    const float v0 = b.getMinY() / surface.height, v1 = b.getMaxY() / surface.height;
    const Vertex corners[4] = {{b.getMinX(), b.getMinY(), 0, white, u0, v0},
                               {b.getMaxX(), b.getMinY(), 0, white, u1, v0},
                               {b.getMinX(), b.getMaxY(), 0, white, u0, v1},
                               {b.getMaxX(), b.getMaxY(), 0, white, u1, v1}};
    static const GLushort indices[6] = {0, 1, 2, 2, 1, 3};
    glBindTexture(GL_TEXTURE_2D, stencilFrame_->texture());
    boundTexture_ = stencilFrame_->texture();
    if (b.size.width > 0 && b.size.height > 0)
        drawNow({nullptr, getProgram(Program::Kind::Texture), BlendFunc::ALPHA_PREMULTIPLIED}, corners, 4, indices,
                6);
    projectionStack_.pop_back();
    modelViewStack_.pop_back();
    matricesDirty_ = true;
    if (!targetStack_.empty()) applyTarget(targetStack_.back());
    applyStencil(stencil_);
}

const Mat4& Renderer::currentProjection() const {
    static const Mat4 none;
    return projectionStack_.empty() ? none : projectionStack_.back();
}

const Mat4& Renderer::currentModelView() const {
    static const Mat4 none;
    return modelViewStack_.empty() ? none : modelViewStack_.back();
}

const Renderer::RenderTarget& Renderer::currentTarget() const {
    return targetStack_.empty() ? screen_ : targetStack_.back();
}

// A scissor's rectangle through the matrices and viewport in force, out to whole pixels.
Rect Renderer::scissorPixels(const Rect& world) const {
    const Mat4 mvp = currentProjection() * currentModelView();
    const Rect& viewport = currentTarget().viewport;
    auto pixel = [&](float x, float y) {
        const Vec3 ndc = mvp.transformPoint({x, y, 0});
        return Vec2{viewport.origin.x + (ndc.x * 0.5f + 0.5f) * viewport.size.width,
                    viewport.origin.y + (ndc.y * 0.5f + 0.5f) * viewport.size.height};
    };
    const Vec2 a = pixel(world.getMinX(), world.getMinY()), b = pixel(world.getMaxX(), world.getMaxY());
    const float x0 = std::floor(std::min(a.x, b.x)), y0 = std::floor(std::min(a.y, b.y));
    const float x1 = std::ceil(std::max(a.x, b.x)), y1 = std::ceil(std::max(a.y, b.y));
    return {x0, y0, x1 - x0, y1 - y0};
}

} // namespace engine
