/*
 * Draws a toggling box from up to two layers, a background and, when selected, a cross on top.
 * Each of the five sprites has a flag telling whether a picture was loaded into it, and draw uses
 * the flags to fall back to the normal pictures. The selected state flips in onReleasedInside, and
 * onClicked then reports it to the listener. As the sprites are not child nodes, they are centred
 * and tinted by hand.
 */
#include "engine/ui/CheckBox.h"

#include "engine/scene/Sprite.h"
#include "engine/ui/PictureLoading.h"

#include <new>

namespace engine::ui {

CheckBox* CheckBox::create() {
    return createInitialised(new (std::nothrow) CheckBox());
}

CheckBox* CheckBox::create(const std::string& background, const std::string& cross, TextureResType type) {
    CheckBox* box = create();
    // The load result is not checked: a box with a missing picture is still returned.
    if (box) box->loadTextures(background, "", cross, "", "", type);
    return box;
}

bool CheckBox::init() {
    if (!Widget::init()) return false;
    setTouchEnabled(true);
    background_ = Sprite::create();
    backgroundSelected_ = Sprite::create();
    cross_ = Sprite::create();
    backgroundDisabled_ = Sprite::create();
    crossDisabled_ = Sprite::create();
    return background_ && backgroundSelected_ && cross_ && backgroundDisabled_ && crossDisabled_;
}

bool CheckBox::loadInto(Sprite* sprite, bool& loaded, const std::string& name, TextureResType type) {
    // An empty name counts as success but leaves the flag alone, so a picture loaded earlier stays
    // in use.
    if (name.empty()) return true;
    if (!loadPicture(sprite, name, type)) return false;
    loaded = true;
    placeRenderers();
    return true;
}

bool CheckBox::loadTextures(const std::string& background, const std::string& backgroundSelected,
                            const std::string& cross, const std::string& backgroundDisabled,
                            const std::string& crossDisabled, TextureResType type) {
    bool ok = loadTextureBackGround(background, type);
    ok = loadTextureBackGroundSelected(backgroundSelected, type) && ok;
    ok = loadTextureFrontCross(cross, type) && ok;
    ok = loadTextureBackGroundDisabled(backgroundDisabled, type) && ok;
    return loadTextureFrontCrossDisabled(crossDisabled, type) && ok;
}

bool CheckBox::loadTextureBackGround(const std::string& name, TextureResType type) {
    if (!loadInto(background_.get(), hasBackground_, name, type)) return false;
    // The background alone decides the box's size. For an empty name the size is kept, as no new
    // picture came in.
    if (!name.empty()) setContentSize(background_->getContentSize());
    return true;
}
bool CheckBox::loadTextureBackGroundSelected(const std::string& name, TextureResType type) {
    return loadInto(backgroundSelected_.get(), hasBackgroundSelected_, name, type);
}
bool CheckBox::loadTextureFrontCross(const std::string& name, TextureResType type) {
    return loadInto(cross_.get(), hasCross_, name, type);
}
bool CheckBox::loadTextureBackGroundDisabled(const std::string& name, TextureResType type) {
    return loadInto(backgroundDisabled_.get(), hasBackgroundDisabled_, name, type);
}
bool CheckBox::loadTextureFrontCrossDisabled(const std::string& name, TextureResType type) {
    return loadInto(crossDisabled_.get(), hasCrossDisabled_, name, type);
}

void CheckBox::placeRenderers() {
    Vec2 middle{contentSize_.width * 0.5f, contentSize_.height * 0.5f};
    for (Sprite* s : {background_.get(), backgroundSelected_.get(), cross_.get(), backgroundDisabled_.get(),
                      crossDisabled_.get()}) {
        // A size change can call this before init has made the sprites, hence the null check.
        if (!s) continue;
        s->setAnchorPoint({0.5f, 0.5f});
        s->setPosition(middle);
    }
}

void CheckBox::onClicked() {
    if (!eventCallback_) return;
    // Calls a copy, because the listener may replace eventCallback_ through addEventListener while
    // it is running.
    EventCallback callback = eventCallback_;
    callback(this, selected_ ? CheckBoxEventType::Selected : CheckBoxEventType::Unselected);
}

void CheckBox::draw(Renderer* renderer, const AffineTransform& transform, std::uint32_t flags) {
    if (!renderer) return;
    Sprite* back = background_.get();
    Sprite* front = cross_.get();
    bool hasFront = hasCross_;
    if (!isBright()) {
        if (hasBackgroundDisabled_) back = backgroundDisabled_.get();
        // A disabled cross is enough by itself: it shows on a selected, dimmed box even if no
        // normal cross was loaded.
        if (hasCrossDisabled_) front = crossDisabled_.get(), hasFront = true;
    } else if (isHighlighted() && hasBackgroundSelected_) {
        back = backgroundSelected_.get();
    }
    auto show = [&](Sprite* s) {
        s->updateDisplayedOpacity(displayedOpacity_);
        s->updateDisplayedColor(displayedColor_);
        s->visit(renderer, transform, flags);
    };
    // Skips the normal background while it has no picture. Any other sprite in back was chosen by
    // its own flag, so it has one.
    if (hasBackground_ || back != background_.get()) show(back);
    if (selected_ && hasFront) show(front);
}

} // namespace engine::ui
