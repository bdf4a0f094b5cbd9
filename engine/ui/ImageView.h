#pragma once
#include "engine/base/RefPtr.h"
#include "engine/ui/Widget.h"

#include <string>
#include "engine/scene/Sprite.h"

namespace engine::ui {

// A picture as a widget. By default its content size follows the picture; with content adaptation off the
// picture is stretched to the content size instead.
class ImageView : public Widget {
public:
    static ImageView* create();
    static ImageView* create(const std::string& name, TextureResType type = TextureResType::Local);
    bool init() override;

    // False (and a log line) when the picture is missing; the old picture stays then.
    bool loadTexture(const std::string& name, TextureResType type = TextureResType::Local);
    const std::string& getTextureName() const { return textureName_; }
    // The inner sprite that shows the picture.
    Sprite* getVirtualRenderer() const { return sprite_.get(); }

    void ignoreContentAdaptWithSize(bool ignore);
    bool isIgnoreContentAdaptWithSize() const { return adaptToPicture_; }

    void draw(Renderer* renderer, const AffineTransform& transform, std::uint32_t flags) override;

protected:
    ImageView() = default;
    void onContentSizeChanged() override { placeSprite(); }

private:
    void placeSprite();

    RefPtr<Sprite> sprite_;
    std::string textureName_;
    bool adaptToPicture_ = true;
    bool hasPicture_ = false;
};

} // namespace engine::ui
