/*
 * Builds sprite frames over a texture, with the shorter create() forms and clone() all passing
 * through the full one, which sets each field.
 */
#include "engine/render/SpriteFrame.h"

#include <new>

namespace engine {

SpriteFrame* SpriteFrame::create(Texture2D* texture) {
    if (!texture) return nullptr;
    Size size = texture->getContentSize();
    // Zero offset and an original size equal to the rect make isTrimmed() false.
    return create(texture, {0, 0, size.width, size.height}, false, {}, size);
}

SpriteFrame* SpriteFrame::create(Texture2D* texture, const Rect& rect) {
    return create(texture, rect, false, {}, rect.size);
}

SpriteFrame* SpriteFrame::create(Texture2D* texture, const Rect& rect, bool rotated, Vec2 offset, Size originalSize) {
    return createInitialised(new (std::nothrow) SpriteFrame(), [&](SpriteFrame& made) {
        made.texture_ = texture;
        made.rect_ = rect;
        made.rotated_ = rotated;
        made.offset_ = offset;
        made.originalSize_ = originalSize;
        return true;
    });
}

// The copy shares the texture but has its own reference count.
SpriteFrame* SpriteFrame::clone() const { return create(texture_.get(), rect_, rotated_, offset_, originalSize_); }

} // namespace engine
