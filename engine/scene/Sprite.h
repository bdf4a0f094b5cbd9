#pragma once
#include "engine/base/RefPtr.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Node.h"

#include <string>

namespace engine {

// A node showing a picture: a texture, or a frame of a sprite sheet. Its content size is the frame's original size;
// a trimmed frame is placed at its offset inside it, a rotated one is turned back upright. The anchor is the centre.
// Colour and opacity (displayed, i.e. with the cascade) tint the picture.
class Sprite : public Node {
public:
    static Sprite* create();
    // A picture file by resource name; null and a log line when missing.
    static Sprite* create(const std::string& fileName);
    static Sprite* createWithTexture(Texture2D* texture);
    // `rect` in texture pixels, origin top left.
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated = false);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    // A frame of the sprite frame cache; null and a log line when unknown.
    static Sprite* createWithSpriteFrameName(const std::string& frameName);

    bool init() override;
    bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated);
    bool initWithSpriteFrame(SpriteFrame* frame);

    // Shows the whole texture (content size follows it). A null texture shows nothing.
    void setTexture(Texture2D* texture);
    // False and a log line when the file is missing (the sprite keeps its picture).
    bool setTexture(const std::string& fileName);
    Texture2D* getTexture() const { return texture_.get(); }
    // Takes the frame's texture, rectangle, rotation, offset and original size.
    void setSpriteFrame(SpriteFrame* frame);
    // False and a log line when the cache has no such frame (the sprite keeps its picture).
    bool setSpriteFrame(const std::string& frameName);
    // A new frame describing what the sprite shows now (autoreleased).
    SpriteFrame* getSpriteFrame() const;
    // The frame most recently set; null after setTexture/setTextureRect.
    SpriteFrame* getCurrentSpriteFrame() const { return frame_.get(); }
    // The untrimmed part of the texture to show; content size becomes `untrimmedSize`.
    void setTextureRect(const Rect& rect) { setTextureRect(rect, false, rect.size); }
    void setTextureRect(const Rect& rect, bool rotated, Size untrimmedSize);
    const Rect& getTextureRect() const { return rect_; }
    bool isTextureRectRotated() const { return rotated_; }
    Vec2 getOffsetPosition() const { return offsetPosition_; }

    void setFlippedX(bool flipped);
    void setFlippedY(bool flipped);
    bool isFlippedX() const { return flippedX_; }
    bool isFlippedY() const { return flippedY_; }

    void setBlendFunc(const BlendFunc& blend) { blend_ = blend; blendSet_ = true; }
    const BlendFunc& getBlendFunc() const { return blend_; }

    // The quad as drawn, in the sprite's own space (vertices in node coordinates, colours premultiplied as the
    // texture is). Used by draw and by nodes that batch sprites themselves.
    Quad makeLocalQuad() const;

    void draw(Renderer* renderer, const AffineTransform& transform, std::uint32_t flags) override;

protected:
    Sprite() = default;

    RefPtr<Texture2D> texture_;
    RefPtr<SpriteFrame> frame_;
    Rect rect_;
    bool rotated_ = false;
    Vec2 unflippedOffset_;  // offset of the frame (trim), pixels, y up
    Vec2 offsetPosition_;   // lower left of the picture inside the content box
    bool flippedX_ = false, flippedY_ = false;
    BlendFunc blend_ = BlendFunc::ALPHA_PREMULTIPLIED;
    bool blendSet_ = false;

private:
    void updateOffsetPosition();
    void adoptTextureBlend();
};

} // namespace engine
