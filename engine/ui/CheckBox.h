#pragma once
#include "engine/base/RefPtr.h"
#include "engine/ui/Widget.h"

#include <functional>
#include <string>
#include "engine/scene/Sprite.h"

namespace engine::ui {

enum class CheckBoxEventType { Selected, Unselected };

// A box that a release inside it toggles. Pictures: the background, the background while pressed, the cross shown
// when selected, and the disabled background and cross (the normal ones stand in for missing ones).
// On a release inside: the selected state flips first, then the touch callback gets Ended (it may set the state
// back), then the selected-event listener hears the state as it is then.
class CheckBox : public Widget {
public:
    using EventCallback = std::function<void(Ref* sender, CheckBoxEventType type)>;

    static CheckBox* create();
    static CheckBox* create(const std::string& background, const std::string& cross,
                            TextureResType type = TextureResType::Local);
    bool init() override;

    bool loadTextures(const std::string& background, const std::string& backgroundSelected, const std::string& cross,
                      const std::string& backgroundDisabled, const std::string& crossDisabled,
                      TextureResType type = TextureResType::Local);
    bool loadTextureBackGround(const std::string& name, TextureResType type = TextureResType::Local);
    bool loadTextureBackGroundSelected(const std::string& name, TextureResType type = TextureResType::Local);
    bool loadTextureFrontCross(const std::string& name, TextureResType type = TextureResType::Local);
    bool loadTextureBackGroundDisabled(const std::string& name, TextureResType type = TextureResType::Local);
    bool loadTextureFrontCrossDisabled(const std::string& name, TextureResType type = TextureResType::Local);

    // Sets the state without any event.
    void setSelected(bool selected) { selected_ = selected; }
    bool isSelected() const { return selected_; }
    void addEventListener(EventCallback callback) { eventCallback_ = std::move(callback); }

    Sprite* getRendererBackground() const { return background_.get(); }
    Sprite* getRendererFrontCross() const { return cross_.get(); }

    void draw(Renderer* renderer, const AffineTransform& transform, std::uint32_t flags) override;

protected:
    CheckBox() = default;
    void onReleasedInside() override { selected_ = !selected_; }
    void onClicked() override;
    void onContentSizeChanged() override { placeRenderers(); }

private:
    bool loadInto(Sprite* sprite, bool& loaded, const std::string& name, TextureResType type);
    void placeRenderers();

    RefPtr<Sprite> background_, backgroundSelected_, cross_, backgroundDisabled_, crossDisabled_;
    bool hasBackgroundSelected_ = false, hasBackgroundDisabled_ = false, hasCrossDisabled_ = false;
    bool hasBackground_ = false, hasCross_ = false;
    bool selected_ = false;
    EventCallback eventCallback_;
};

} // namespace engine::ui
