#pragma once
#include "engine/base/Math.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/render/Texture2D.h"

namespace engine {

// A picture inside a texture.
//   rect:         where the (trimmed) picture is in the texture, in pixels, origin top left; its size is the size of
//                 the picture as shown. A rotated frame is stored turned 90° clockwise, so it covers
//                 rect.size.height × rect.size.width pixels of the texture from rect.origin.
//   offset:       from the centre of the original picture to the centre of the trimmed one (pixels, y up).
//   originalSize: the picture before transparent borders were trimmed (a sprite's content size).
class SpriteFrame : public Ref {
public:
    // The whole texture.
    static SpriteFrame* create(Texture2D* texture);
    static SpriteFrame* create(Texture2D* texture, const Rect& rect);
    static SpriteFrame* create(Texture2D* texture, const Rect& rect, bool rotated, Vec2 offset, Size originalSize);

    Texture2D* getTexture() const { return texture_.get(); }
    void setTexture(Texture2D* texture) { texture_ = texture; }
    const Rect& getRect() const { return rect_; }
    void setRect(const Rect& rect) { rect_ = rect; }
    bool isRotated() const { return rotated_; }
    void setRotated(bool rotated) { rotated_ = rotated; }
    Vec2 getOffset() const { return offset_; }
    void setOffset(Vec2 offset) { offset_ = offset; }
    Size getOriginalSize() const { return originalSize_; }
    void setOriginalSize(Size size) { originalSize_ = size; }
    bool isTrimmed() const { return rect_.size != originalSize_ || offset_ != Vec2{}; }

    SpriteFrame* clone() const;

protected:
    SpriteFrame() = default;

private:
    RefPtr<Texture2D> texture_;
    Rect rect_;
    bool rotated_ = false;
    Vec2 offset_;
    Size originalSize_;
};

} // namespace engine
