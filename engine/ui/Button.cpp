/*
 * Draws a touchable button as one of three sprites, picked afresh at each draw from the bright and
 * highlighted state. The sprites are held by the button rather than added as children, so draw
 * passes them opacity, colour and transform by hand. Loading a picture sets a flag that lets its
 * sprite be shown, and the normal picture also sets the button's size. init must have made all
 * three sprites before anything is loaded or placed.
 */
#include "engine/ui/Button.h"

#include "engine/scene/Sprite.h"
#include "engine/ui/PictureLoading.h"

#include <new>

namespace engine::ui {

Button* Button::create() {
    return createInitialised(new (std::nothrow) Button());
}

Button* Button::create(const std::string& normal, const std::string& pressed, const std::string& disabled,
                       TextureResType type) {
    Button* button = create();
    if (button) button->loadTextures(normal, pressed, disabled, type);
    return button;
}

bool Button::init() {
    if (!Widget::init()) return false;
    setTouchEnabled(true);
    normal_ = Sprite::create();
    pressed_ = Sprite::create();
    disabled_ = Sprite::create();
    return normal_ && pressed_ && disabled_;
}

bool Button::loadInto(RefPtr<Sprite>& sprite, const std::string& name, TextureResType type) {
    if (name.empty()) return true;
    return loadPicture(sprite.get(), name, type);
}

bool Button::loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                          TextureResType type) {
    bool ok = loadTextureNormal(normal, type);
    // The load stands before "&& ok", so an earlier failure does not keep the later pictures from
    // loading.
    ok = loadTexturePressed(pressed, type) && ok;
    return loadTextureDisabled(disabled, type) && ok;
}

bool Button::loadTextureNormal(const std::string& name, TextureResType type) {
    if (name.empty()) return true;
    if (!loadInto(normal_, name, type)) return false;
    setContentSize(normal_->getContentSize());
    placeRenderers();
    return true;
}

bool Button::loadTexturePressed(const std::string& name, TextureResType type) {
    if (name.empty()) return true;
    if (!loadInto(pressed_, name, type)) return false;
    hasPressed_ = true;
    placeRenderers();
    return true;
}

bool Button::loadTextureDisabled(const std::string& name, TextureResType type) {
    if (name.empty()) return true;
    if (!loadInto(disabled_, name, type)) return false;
    hasDisabled_ = true;
    placeRenderers();
    return true;
}

// Drops just the flag: the sprite keeps its picture, and getRendererClicked still returns it.
void Button::clearTexturePressed() { hasPressed_ = false; }
void Button::clearTextureDisabled() { hasDisabled_ = false; }

Sprite* Button::getShownRenderer() const {
    // Dimmed wins over highlighted, so a disabled button does not show its pressed picture.
    if (!isBright()) return hasDisabled_ ? disabled_.get() : normal_.get();
    if (isHighlighted() && hasPressed_) return pressed_.get();
    return normal_.get();
}

void Button::placeRenderers() {
    Vec2 middle{contentSize_.width * 0.5f, contentSize_.height * 0.5f};
    for (Sprite* s : {normal_.get(), pressed_.get(), disabled_.get()}) {
        s->setAnchorPoint({0.5f, 0.5f});
        s->setPosition(middle);
    }
    onPressStateChanged();
}

void Button::onPressStateChanged() {
    if (!normal_) return;
    // With the default zoomScale_ of 0.1 a pressed button draws its picture at 1.1. The sprites
    // are scaled, not the button, so its content size and title stay as they are.
    float zoom = zoomOnPress_ && isHighlighted() && isBright() ? 1.0f + zoomScale_ : 1.0f;
    for (Sprite* s : {normal_.get(), pressed_.get(), disabled_.get()}) s->setScale(zoom);
}

void Button::draw(Renderer* renderer, const AffineTransform& transform, std::uint32_t flags) {
    if (!renderer) return;
    Sprite* shown = getShownRenderer();
    shown->updateDisplayedOpacity(displayedOpacity_);
    shown->updateDisplayedColor(displayedColor_);
    shown->visit(renderer, transform, flags);
    drawTitle(renderer, transform, flags);
}

} // namespace engine::ui
