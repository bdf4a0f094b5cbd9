/*
 * Turns a texture, or the part of it a frame describes, into one coloured quad for the renderer.
 * The ways of choosing a picture meet in setTextureRect, which stores the rectangle, takes the
 * untrimmed size as content size and works out where the picture lies inside it. At each draw
 * makeLocalQuad builds the quad in the node's own space from that state, and draw moves its
 * corners by the transform it is given. Texture and trim offset have to be set before the steps
 * that read them.
 */
#include "engine/scene/Sprite.h"

#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"

#include <new>
#include <utility>

namespace engine {

namespace {
constexpr const char* kTag = "sprite";
} // namespace

// --- creation -------------------------------------------------------------------------------------------------

Sprite* Sprite::create() {
    return createInitialised(new (std::nothrow) Sprite());
}

Sprite* Sprite::create(const std::string& fileName) {
    Texture2D* texture = TextureCache::getInstance().addImage(fileName);
    if (!texture) {
        log::error(kTag, "no sprite for missing picture " + fileName);
        return nullptr;
    }
    return createWithTexture(texture);
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    if (!texture) {
        log::error(kTag, "createWithTexture without a texture");
        return nullptr;
    }
    Size size = texture->getContentSize();
    return createWithTexture(texture, {0, 0, size.width, size.height}, false);
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    if (!texture) {
        log::error(kTag, "createWithTexture without a texture");
        return nullptr;
    }
    return createInitialised(new (std::nothrow) Sprite(),
                             [&](Sprite& made) { return made.initWithTexture(texture, rect, rotated); });
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    if (!frame) {
        log::error(kTag, "createWithSpriteFrame without a frame");
        return nullptr;
    }
    return createInitialised(new (std::nothrow) Sprite(),
                             [&](Sprite& made) { return made.initWithSpriteFrame(frame); });
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& frameName) {
    SpriteFrame* frame = SpriteFrameCache::getInstance().getSpriteFrameByName(frameName);
    if (!frame) {
        log::error(kTag, "no sprite frame named " + frameName);
        return nullptr;
    }
    return createWithSpriteFrame(frame);
}

bool Sprite::init() {
    if (!Node::init()) return false;
    setAnchorPoint({0.5f, 0.5f});
    return true;
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    if (!init()) return false;
    // Set before adoptTextureBlend, which looks at the texture's kind of alpha.
    texture_ = texture;
    adoptTextureBlend();
    // The picture is taken as untrimmed: content size and rectangle are equal.
    setTextureRect(rect, rotated, rect.size);
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    if (!init()) return false;
    setSpriteFrame(frame);
    return true;
}

// --- picture --------------------------------------------------------------------------------------------------

void Sprite::adoptTextureBlend() {
    // blendSet_ keeps the present blend through a change of texture. Otherwise the blend follows
    // the texture, and having no texture counts as premultiplied.
    if (blendSet_) return;
    blend_ = !texture_ || texture_->hasPremultipliedAlpha() ? BlendFunc::ALPHA_PREMULTIPLIED
                                                            : BlendFunc::ALPHA_NON_PREMULTIPLIED;
}

void Sprite::setTexture(Texture2D* texture) {
    texture_ = texture;
    frame_.reset();
    // The trim offset belonged to the former frame. It is cleared before setTextureRect, which
    // computes the position from it.
    unflippedOffset_ = {};
    adoptTextureBlend();
    Size size = texture ? texture->getContentSize() : Size{};
    setTextureRect({0, 0, size.width, size.height}, false, size);
}

bool Sprite::setTexture(const std::string& fileName) {
    Texture2D* texture = TextureCache::getInstance().addImage(fileName);
    // On a miss the sprite keeps the picture it had.
    if (!texture) {
        log::error(kTag, "setTexture: missing picture " + fileName);
        return false;
    }
    setTexture(texture);
    return true;
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    // Null is ignored and the present picture stays.
    if (!frame) return;
    RefPtr<SpriteFrame> keep = frame; // the frame may be the one we hold
    texture_ = frame->getTexture();
    adoptTextureBlend();
    unflippedOffset_ = frame->getOffset();
    setTextureRect(frame->getRect(), frame->isRotated(), frame->getOriginalSize());
    // Comes last, since setTextureRect clears frame_.
    frame_ = frame;
}

bool Sprite::setSpriteFrame(const std::string& frameName) {
    SpriteFrame* frame = SpriteFrameCache::getInstance().getSpriteFrameByName(frameName);
    if (!frame) {
        log::error(kTag, "setSpriteFrame: no frame named " + frameName);
        return false;
    }
    setSpriteFrame(frame);
    return true;
}

// Built from the sprite's present state, not taken from frame_, so it also works after setTexture;
// do not expect the pointer given to setSpriteFrame. The offset goes in without the flips, which
// stay with the sprite.
SpriteFrame* Sprite::getSpriteFrame() const {
    return SpriteFrame::create(texture_.get(), rect_, rotated_, unflippedOffset_, contentSize_);
}

// The size is passed separately because a trimmed picture is smaller than the box it was cut from.
// unflippedOffset_ is left as it is, so a caller that changes the picture sets it first.
void Sprite::setTextureRect(const Rect& rect, bool rotated, Size untrimmedSize) {
    rect_ = rect;
    rotated_ = rotated;
    // A frame set earlier need not match the new rectangle any more.
    frame_.reset();
    // Has to come before updateOffsetPosition, which reads contentSize_.
    setContentSize(untrimmedSize);
    updateOffsetPosition();
}

void Sprite::setFlippedX(bool flipped) {
    flippedX_ = flipped;
    updateOffsetPosition();
}

void Sprite::setFlippedY(bool flipped) {
    flippedY_ = flipped;
    updateOffsetPosition();
}

void Sprite::updateOffsetPosition() {
    // A flip mirrors the picture inside the content box, so the trim offset mirrors with it.
    Vec2 offset{flippedX_ ? -unflippedOffset_.x : unflippedOffset_.x,
                flippedY_ ? -unflippedOffset_.y : unflippedOffset_.y};
    // The picture is centred in the content box, then shifted. A 60 x 40 picture in a 100 x 80 box
    // with offset (10, 5) lies at (30, 25); flipped in x it lies at x = 10, which leaves on the
    // left the gap that was on the right.
    offsetPosition_ = {(contentSize_.width - rect_.size.width) * 0.5f + offset.x,
                       (contentSize_.height - rect_.size.height) * 0.5f + offset.y};
}

// --- drawing --------------------------------------------------------------------------------------------------

Quad Sprite::makeLocalQuad() const {
    Quad quad = Renderer::transformedRect(AffineTransform::identity(),
                                          {offsetPosition_, rect_.size});
    // A source factor of GL_ONE does not multiply by alpha when blending, so the vertex colour
    // must already carry the opacity.
    bool premultiplied = blend_.src == GL_ONE;
    Color4B color = Renderer::vertexColor(displayedColor_, displayedOpacity_, premultiplied);
    quad.bl.color = quad.br.color = quad.tl.color = quad.tr.color = color;
    // Without a texture size there is nothing to divide by, so the quad goes back with position
    // and colour only.
    if (!texture_ || texture_->getPixelsWide() <= 0 || texture_->getPixelsHigh() <= 0) return quad;

    const float w = static_cast<float>(texture_->getPixelsWide());
    const float h = static_cast<float>(texture_->getPixelsHigh());
    // A rotated picture is stored turned 90° clockwise: it covers height × width texels.
    const float spanX = rotated_ ? rect_.size.height : rect_.size.width;
    // rect_.size stays upright: a rotated picture of 30 x 50 covers 50 texels across and 30 down.
    const float spanY = rotated_ ? rect_.size.width : rect_.size.height;
    // Texels become fractions of the texture: x = 64 and a span of 32 in a width of 256 give 0.25
    // to 0.375.
    float left = rect_.origin.x / w, right = (rect_.origin.x + spanX) / w;
    // Rows count from the top of the picture, so top has the smaller value although y grows
    // upwards in the scene.
    float top = rect_.origin.y / h, bottom = (rect_.origin.y + spanY) / h;
    auto set = [](Vertex& v, float u, float t) {
        v.u = u;
        v.v = t;
    };
    if (!rotated_) {
        // A flip exchanges texture coordinates and leaves the corners in place, so the quad keeps
        // its winding.
        if (flippedX_) std::swap(left, right);
        if (flippedY_) std::swap(top, bottom);
        set(quad.bl, left, bottom);
        set(quad.br, right, bottom);
        set(quad.tl, left, top);
        set(quad.tr, right, top);
    } else {
        // Upright corner -> stored corner: bottom-left -> top-left, bottom-right -> bottom-left, top-left -> top-right.
        if (flippedX_) std::swap(top, bottom);
        // Left to right in the upright picture runs down the stored one, so a flip in x exchanges
        // top and bottom here, and a flip in y left and right.
        if (flippedY_) std::swap(left, right);
        set(quad.bl, left, top);
        set(quad.br, left, bottom);
        set(quad.tl, right, top);
        set(quad.tr, right, bottom);
    }
    return quad;
}

void Sprite::draw(Renderer* renderer, const AffineTransform& transform, std::uint32_t) {
    // An empty rectangle would queue a quad that covers nothing.
    if (!renderer || rect_.size.width <= 0 || rect_.size.height <= 0) return;
    Quad quad = makeLocalQuad();
    // The corners are moved here, so the state below needs no matrix and sprites with different
    // transforms can still have equal state.
    for (Vertex* v : {&quad.bl, &quad.br, &quad.tl, &quad.tr}) {
        Vec2 p = transform.apply({v->x, v->y});
        v->x = p.x;
        v->y = p.y;
    }
    Renderer::QuadState state;
    state.texture = texture_.get();
    state.blend = blend_;
    renderer->addQuad(state, quad);
}

} // namespace engine
