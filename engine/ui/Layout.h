#pragma once
#include "engine/base/Color.h"
#include "engine/base/RefPtr.h"
#include "engine/ui/Widget.h"

#include <string>
#include "engine/scene/Sprite.h"

namespace engine::ui {

// A panel: a widget with an optional background (a solid colour, a picture stretched over its content size, or
// both: the colour below the picture) that may clip its children to its content rectangle. Anchor (0, 0); not
// touch-enabled unless asked to.
class Layout : public Widget {
public:
    static Layout* create();
    bool init() override;

    void setBackGroundColor(const Color3B& color);
    void setBackGroundColorOpacity(std::uint8_t opacity) { backgroundOpacity_ = opacity; }
    void removeBackGroundColor() { hasBackgroundColor_ = false; }
    bool hasBackGroundColor() const { return hasBackgroundColor_; }
    const Color3B& getBackGroundColor() const { return backgroundColor_; }
    std::uint8_t getBackGroundColorOpacity() const { return backgroundOpacity_; }

    // False (and a log line) when the picture is missing; the old picture stays then.
    bool setBackGroundImage(const std::string& name, TextureResType type = TextureResType::Local);
    void removeBackGroundImage();
    Sprite* getBackGroundImage() const { return backgroundImage_.get(); }

    void setClippingEnabled(bool enabled) { clipping_ = enabled; }
    bool isClippingEnabled() const { return clipping_; }
    bool isClippingChildren() const override { return clipping_; }

    void visit(Renderer* renderer, const AffineTransform& parentTransform, std::uint32_t parentFlags) override;
    void draw(Renderer* renderer, const AffineTransform& transform, std::uint32_t flags) override;

protected:
    Layout() = default;
    void onContentSizeChanged() override;
    // The rectangle children are clipped to, in node space.
    virtual Rect clippingRect() const { return {0, 0, contentSize_.width, contentSize_.height}; }

private:
    void fitBackgroundImage();

    bool hasBackgroundColor_ = false;
    Color3B backgroundColor_ = Color3B::white();
    std::uint8_t backgroundOpacity_ = 255;
    RefPtr<Sprite> backgroundImage_;
    bool clipping_ = false;
};

} // namespace engine::ui
