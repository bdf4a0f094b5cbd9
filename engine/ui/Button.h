#pragma once
#include "engine/base/RefPtr.h"
#include "engine/ui/Widget.h"

#include <string>
#include "engine/scene/Sprite.h"
#include "engine/scene/Label.h"

namespace engine::ui {

// A button with a normal, a pressed and a disabled picture (the normal one stands in for a missing one) and an
// optional title. Touch-enabled; its content size follows the normal picture. Zooming on press is off by default
// (the game squashes its buttons itself).
class Button : public Widget {
public:
    static Button* create();
    static Button* create(const std::string& normal, const std::string& pressed = "", const std::string& disabled = "",
                          TextureResType type = TextureResType::Local);
    bool init() override;

    // Empty names leave that picture as it is. False when a named picture is missing (logged).
    bool loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                      TextureResType type = TextureResType::Local);
    bool loadTextureNormal(const std::string& name, TextureResType type = TextureResType::Local);
    bool loadTexturePressed(const std::string& name, TextureResType type = TextureResType::Local);
    bool loadTextureDisabled(const std::string& name, TextureResType type = TextureResType::Local);
    // Forgets the pressed or disabled picture, so the normal one shows in that state.
    void clearTexturePressed();
    void clearTextureDisabled();

    Sprite* getRendererNormal() const { return normal_.get(); }
    Sprite* getRendererClicked() const { return pressed_.get(); }
    Sprite* getRendererDisabled() const { return disabled_.get(); }
    bool hasPressedTexture() const { return hasPressed_; }
    bool hasDisabledTexture() const { return hasDisabled_; }
    // The sprite shown now.
    Sprite* getShownRenderer() const;

    void setPressedActionEnabled(bool enabled) { zoomOnPress_ = enabled; onPressStateChanged(); }
    bool isPressedActionEnabled() const { return zoomOnPress_; }
    // Extra scale of the picture while pressed (0.1 = 10 % larger).
    void setZoomScale(float scale) { zoomScale_ = scale; }
    float getZoomScale() const { return zoomScale_; }

    // The title: a label centred on the button, created on first use.
    void setTitleText(const std::string& text);
    std::string getTitleText() const;
    void setTitleFontName(const std::string& font);
    void setTitleFontSize(float size);
    void setTitleColor(const Color3B& color);
    Label* getTitleRenderer() const { return title_.get(); }

    void draw(Renderer* renderer, const AffineTransform& transform, std::uint32_t flags) override;

protected:
    Button() = default;
    void onPressStateChanged() override;
    void onBrightChanged() override { onPressStateChanged(); }
    void onContentSizeChanged() override { placeRenderers(); }

private:
    bool loadInto(RefPtr<Sprite>& sprite, const std::string& name, TextureResType type);
    void placeRenderers();
    Label* ensureTitle();
    void drawTitle(Renderer* renderer, const AffineTransform& transform, std::uint32_t flags);

    RefPtr<Sprite> normal_, pressed_, disabled_;
    bool hasPressed_ = false, hasDisabled_ = false;
    bool zoomOnPress_ = false;
    float zoomScale_ = 0.1f;
    RefPtr<Label> title_;
    std::string titleFont_;
    float titleFontSize_ = 24;
    Color3B titleColor_ = Color3B::white();
};

} // namespace engine::ui
