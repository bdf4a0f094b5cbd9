/*
 * Draws an optional colour rectangle, then an optional picture over it, and can wrap the whole
 * visit in a scissor clip. The background sprite is not a child node, so draw() passes it the
 * displayed opacity and colour and visits it directly. Its scale depends on both the picture and
 * the content size, so it is fitted again when either changes.
 */
#include "engine/ui/Layout.h"

#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/PictureLoading.h"
#include "engine/ui/ScissorClip.h"

#include <new>

namespace engine::ui {

Layout* Layout::create() {
    return createInitialised(new (std::nothrow) Layout());
}

bool Layout::init() {
    if (!Widget::init()) return false;
    setAnchorPoint({0, 0});
    return true;
}

void Layout::setBackGroundColor(const Color3B& color) {
    backgroundColor_ = color;
    hasBackgroundColor_ = true;
}

bool Layout::setBackGroundImage(const std::string& name, TextureResType type) {
    // A new sprite stays local until its picture has loaded, so a failed first load leaves the
    // layout without a background image.
    Sprite* sprite = backgroundImage_ ? backgroundImage_.get() : Sprite::create();
    if (!sprite || !loadPicture(sprite, name, type)) return false;
    backgroundImage_ = sprite;
    fitBackgroundImage();
    return true;
}

void Layout::removeBackGroundImage() { backgroundImage_.reset(); }

void Layout::onContentSizeChanged() { fitBackgroundImage(); }

// Stretches each axis separately, without keeping the picture's proportions. A picture side of 0
// gets scale 1 instead of a division by zero.
void Layout::fitBackgroundImage() {
    if (!backgroundImage_) return;
    Size picture = backgroundImage_->getContentSize();
    backgroundImage_->setAnchorPoint({0.5f, 0.5f});
    backgroundImage_->setPosition({contentSize_.width * 0.5f, contentSize_.height * 0.5f});
    backgroundImage_->setScaleX(picture.width > 0 ? contentSize_.width / picture.width : 1.0f);
    backgroundImage_->setScaleY(picture.height > 0 ? contentSize_.height / picture.height : 1.0f);
}

void Layout::draw(Renderer* renderer, const AffineTransform& transform, std::uint32_t flags) {
    if (!renderer) return;
    if (hasBackgroundColor_) {
        Quad quad = Renderer::transformedRect(transform, {0, 0, contentSize_.width, contentSize_.height});
        // The product is taken in int before dividing, so it can't overflow a byte: 128 × 128 /
        // 255 gives 64.
        auto opacity = static_cast<std::uint8_t>(backgroundOpacity_ * displayedOpacity_ / 255);
        Color3B tint{static_cast<std::uint8_t>(backgroundColor_.r * displayedColor_.r / 255),
                     static_cast<std::uint8_t>(backgroundColor_.g * displayedColor_.g / 255),
                     static_cast<std::uint8_t>(backgroundColor_.b * displayedColor_.b / 255)};
        Color4B color = Renderer::vertexColor(tint, opacity, true);
        quad.bl.color = quad.br.color = quad.tl.color = quad.tr.color = color;
        renderer->addQuad(Renderer::QuadState{}, quad);
    }
    if (backgroundImage_) {
        backgroundImage_->updateDisplayedOpacity(displayedOpacity_);
        backgroundImage_->updateDisplayedColor(displayedColor_);
        backgroundImage_->visit(renderer, transform, flags);
    }
}

void Layout::visit(Renderer* renderer, const AffineTransform& parentTransform, std::uint32_t parentFlags) {
    if (!clipping_ || !renderer || !visible_) {
        Widget::visit(renderer, parentTransform, parentFlags);
        return;
    }
    // The scissor needs world coordinates before the children are visited, so the transform is
    // worked out here. Push and pop must stay paired around the visit, or the clip would spread to
    // later drawing.
    AffineTransform world = parentTransform * getNodeToParentTransform();
    pushScissorClip(renderer, world.applyToRect(clippingRect()));
    Widget::visit(renderer, parentTransform, parentFlags);
    popScissorClip(renderer);
}

} // namespace engine::ui
