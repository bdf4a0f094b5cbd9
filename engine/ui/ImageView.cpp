/*
 * The picture is drawn by an inner sprite that is never added as a child, so draw() visits it by
 * hand after passing on the widget's displayed opacity and colour. Loading a picture, switching
 * adaptation and a change of content size all lead to placeSprite(), which centres the sprite and
 * sets its scale. Nothing is drawn until a first load succeeds.
 */
#include "engine/ui/ImageView.h"

#include "engine/scene/Sprite.h"
#include "engine/ui/PictureLoading.h"

#include <new>

namespace engine::ui {

ImageView* ImageView::create() {
    return createInitialised(new (std::nothrow) ImageView());
}

ImageView* ImageView::create(const std::string& name, TextureResType type) {
    ImageView* view = create();
    if (view) view->loadTexture(name, type);
    return view;
}

bool ImageView::init() {
    if (!Widget::init()) return false;
    sprite_ = Sprite::create();
    return bool(sprite_);
}

bool ImageView::loadTexture(const std::string& name, TextureResType type) {
    if (!loadPicture(sprite_.get(), name, type)) return false;
    textureName_ = name;
    hasPicture_ = true;
    if (adaptToPicture_) setContentSize(sprite_->getContentSize());
    // With adaptation off the content size stays, so the new picture has to be scaled to it here.
    placeSprite();
    return true;
}

void ImageView::ignoreContentAdaptWithSize(bool ignore) {
    adaptToPicture_ = ignore;
    if (ignore && hasPicture_) setContentSize(sprite_->getContentSize());
    placeSprite();
}

void ImageView::placeSprite() {
    if (!sprite_) return;
    sprite_->setAnchorPoint({0.5f, 0.5f});
    sprite_->setPosition({contentSize_.width * 0.5f, contentSize_.height * 0.5f});
    Size picture = sprite_->getContentSize();
    // Each axis scales on its own: a 100 × 50 picture in a 200 × 200 widget gets 2 and 4. An empty
    // picture keeps scale 1, which avoids dividing by zero.
    bool stretch = !adaptToPicture_ && picture.width > 0 && picture.height > 0;
    sprite_->setScaleX(stretch ? contentSize_.width / picture.width : 1.0f);
    sprite_->setScaleY(stretch ? contentSize_.height / picture.height : 1.0f);
}

void ImageView::draw(Renderer* renderer, const AffineTransform& transform, std::uint32_t flags) {
    if (!renderer || !hasPicture_) return;
    sprite_->updateDisplayedOpacity(displayedOpacity_);
    sprite_->updateDisplayedColor(displayedColor_);
    sprite_->visit(renderer, transform, flags);
}

} // namespace engine::ui
