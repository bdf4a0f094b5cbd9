#include "engine/render/Renderer.h"
#include "engine/render/RendererParts.h"

#include "engine/platform/GLView.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Frames of damage kept for views that hand back older buffers (two or three in turn).
constexpr std::size_t kDamageHistory = 3;

bool whole(float v) { return std::fabs(v - std::round(v)) < 1e-3f; }

}  // namespace

Rect Renderer::intersection(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.getMinX(), b.getMinX()), y0 = std::max(a.getMinY(), b.getMinY());
    const float x1 = std::min(a.getMaxX(), b.getMaxX()), y1 = std::min(a.getMaxY(), b.getMaxY());
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

namespace {

bool sameTarget(const Renderer::RenderTarget& a, const Renderer::RenderTarget& b) {
    return a.framebuffer == b.framebuffer && a.viewport.origin.x == b.viewport.origin.x &&
           a.viewport.origin.y == b.viewport.origin.y && a.viewport.size == b.viewport.size;
}

} // namespace

// A frame is followed element by element when everything it queued lands on the screen in design units: the screen
// target of beginFrame and in it quads, clears, stencil states and clipping scopes. Custom commands, other targets,
// matrices and the prelude draw what the queue cannot see.
bool Renderer::recordQueue(FrameDamage::Frame& frame) const {
    frame.clear();
    int nesting = 0;
    for (std::size_t i = 0; i < commands_.size(); ++i) {
        const Command& command = commands_[i];
        if (command.prelude) return false;
        switch (command.type) {
        case CommandType::PushTarget:
            if (i != 0 || targets_[command.index].framebuffer != screen_.framebuffer) return false;
            ++nesting;
            break;
        case CommandType::PopTarget: --nesting; break;
        case CommandType::ClearScreen:
            frame.addClear({kClearColor | kClearDepth | kClearStencil, command.clearColor, 1, 0, 0xFF});
            break;
        case CommandType::Quads: {
            FrameDamage::QuadLook look;
            look.textureSerial = command.texture ? command.texture->getSerial() : 0;
            look.program = command.program.get();
            look.blend = command.blend;
            look.alphaThreshold = command.alphaThreshold;
            look.opaque = command.opaque;
            look.white = command.white;
            look.nearest = command.nearest || (command.texture && !command.texture->isAntiAlias());
            frame.addQuads(look, &quads_[command.index], command.count);
            break;
        }
        case CommandType::Clear: {
            const ClearPayload& c = clears_[command.index];
            frame.addClear({c.mask, c.color, c.depth, c.stencil, c.stencilWriteMask});
            break;
        }
        case CommandType::Stencil: frame.addStencil(stencils_[command.index]); break;
        case CommandType::BeginClipping: frame.addClipping(true); break;
        case CommandType::EndClipping: frame.addClipping(false); break;
        case CommandType::PushScissor: frame.addScissor(scissors_[command.index]); break;
        case CommandType::PopScissor: frame.addScissorPop(); break;
        case CommandType::Custom:
        case CommandType::PushProjection:
        case CommandType::PopProjection:
        case CommandType::PushModelView:
        case CommandType::PopModelView: return false;
        }
        if (nesting < 0) return false;
    }
    return nesting == 0;
}

Renderer::FrameDrawing Renderer::judgeFrame() {
    // A frame that went to GL in parts was drawn whole from its first part on.
    const bool followed = frameFlushPending_ && recordQueue(queuedFrame_);
    const Size surface = view_.getSurfaceSize();
    const bool sameScreen = sameTarget(screen_, drawnScreen_) && surface == drawnSurface_;
    FrameDrawing drawing = FrameDrawing::Whole;
    Rect damage{0, 0, surface.width, surface.height};
    if (followed && damageTracking_ && haveDrawnFrame_ && !wholeNextFrame_ && sameScreen && captures_.empty()) {
        const FrameDamage::Result result = FrameDamage::compare(drawnFrame_, queuedFrame_);
        if (result.unchanged()) {
            drawing = FrameDrawing::Skip;
        } else if (!result.whole) {
            // The buffer drawn into holds the frame presented `age` frames ago: it misses the damage of the frames
            // presented since, which is drawn again too.
            const int age = view_.keptFrameAge();
            const Rect area = designToSurface(result.area);
            if (age >= 1 && static_cast<std::size_t>(age - 1) <= damageHistory_.size()) {
                damage = area;
                for (std::size_t i = damageHistory_.size() - static_cast<std::size_t>(age - 1); i < damageHistory_.size(); ++i)
                    damage = damage.unionWith(damageHistory_[i]);
                drawing = FrameDrawing::Partial;
            }
        }
    }
    if (drawing != FrameDrawing::Skip) {
        damagePixels_ = damage;
        damageHistory_.push_back(damage);
        if (damageHistory_.size() > kDamageHistory) damageHistory_.erase(damageHistory_.begin());
    }
    haveDrawnFrame_ = followed;
    if (followed) std::swap(drawnFrame_, queuedFrame_);
    drawnScreen_ = screen_;
    drawnSurface_ = surface;
    wholeNextFrame_ = false;
    return drawing;
}

// Design units to the surface pixels they can touch, a pixel more on each side for rounding, within the surface.
Rect Renderer::designToSurface(const Rect& design) const {
    const Size surface = view_.getSurfaceSize();
    const Size size = view_.getDesignResolutionSize();
    const Rect& viewport = screen_.viewport;
    const float sx = viewport.size.width / size.width, sy = viewport.size.height / size.height;
    const float x0 = std::floor(viewport.origin.x + design.getMinX() * sx) - 1;
    const float x1 = std::ceil(viewport.origin.x + design.getMaxX() * sx) + 1;
    const float y0 = std::floor(viewport.origin.y + design.getMinY() * sy) - 1;
    const float y1 = std::ceil(viewport.origin.y + design.getMaxY() * sy) + 1;
    const float left = std::max(x0, 0.0f), bottom = std::max(y0, 0.0f);
    const float right = std::min(x1, surface.width), top = std::min(y1, surface.height);
    if (right <= left || top <= bottom) return {};
    return {left, bottom, right - left, top - bottom};
}

// Drawing is kept within the innermost scissor and, in a partial frame, within the damage.
void Renderer::restoreScissor() {
    if (!partialFrame_ && scissorStack_.empty()) {
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    Rect r = partialFrame_ ? damagePixels_ : scissorStack_.back();
    if (partialFrame_ && !scissorStack_.empty()) r = intersection(r, scissorStack_.back());
    glEnable(GL_SCISSOR_TEST);
    glScissor(static_cast<GLint>(r.origin.x), static_cast<GLint>(r.origin.y), static_cast<GLsizei>(r.size.width),
              static_cast<GLsizei>(r.size.height));
}

void Renderer::dropQueue() {
    commands_.clear();
    joinFloor_ = 0;
    quads_.clear();
    customs_.clear();
    stencils_.clear();
    scissors_.clear();
    clears_.clear();
    targets_.clear();
    matrices_.clear();
    frameFlushPending_ = false;
}

// On the screen, axis-aligned, one texel to one surface pixel (either way round) and texel edges on pixel edges.
bool Renderer::landsOnePerPixel(const Quad& q, const Texture2D& texture) const {
    if (q.bl.y != q.br.y || q.tl.y != q.tr.y || q.bl.x != q.tl.x || q.br.x != q.tr.x) return false;
    if (q.bl.v != q.br.v || q.tl.v != q.tr.v || q.bl.u != q.tl.u || q.br.u != q.tr.u) return false;
    const Vec2 origin = screen_.viewport.origin;
    const float x0 = origin.x + q.bl.x * pixelScale_.x, x1 = origin.x + q.br.x * pixelScale_.x;
    const float y0 = origin.y + q.bl.y * pixelScale_.y, y1 = origin.y + q.tl.y * pixelScale_.y;
    const float w = static_cast<float>(texture.getPixelsWide()), h = static_cast<float>(texture.getPixelsHigh());
    const float u0 = q.bl.u * w, u1 = q.br.u * w, v0 = q.bl.v * h, v1 = q.tl.v * h;
    if (!whole(x0) || !whole(x1) || !whole(y0) || !whole(y1) || !whole(u0) || !whole(u1) || !whole(v0) || !whole(v1))
        return false;
    return std::fabs(x1 - x0) >= 1 && std::fabs(y1 - y0) >= 1 &&
           std::fabs(std::fabs(x1 - x0) - std::fabs(u1 - u0)) < 1e-3f &&
           std::fabs(std::fabs(y1 - y0) - std::fabs(v1 - v0)) < 1e-3f;
}

} // namespace engine
