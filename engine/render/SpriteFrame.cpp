#include "engine/render/SpriteFrame.h"

#include <new>

namespace engine {

SpriteFrame* SpriteFrame::create(Texture2D* texture) {
    if (!texture) return nullptr;
    Size size = texture->getContentSize();
    return create(texture, {0, 0, size.width, size.height}, false, {}, size);
}

SpriteFrame* SpriteFrame::create(Texture2D* texture, const Rect& rect) {
    return create(texture, rect, false, {}, rect.size);
}

SpriteFrame* SpriteFrame::create(Texture2D* texture, const Rect& rect, bool rotated, Vec2 offset, Size originalSize) {
    auto* frame = new (std::nothrow) SpriteFrame();
    if (!frame) return nullptr;
    frame->texture_ = texture;
    frame->rect_ = rect;
    frame->rotated_ = rotated;
    frame->offset_ = offset;
    frame->originalSize_ = originalSize;
    frame->autorelease();
    return frame;
}

SpriteFrame* SpriteFrame::clone() const { return create(texture_.get(), rect_, rotated_, offset_, originalSize_); }

} // namespace engine
