/*
 * Keeps the button's title as a label made on demand from stored font, size and colour. Those
 * settings outlive the label, so they may be set before any text and are applied when ensureTitle
 * builds one. Changing font or size throws the label away and rebuilds it around the same text.
 */
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

#include "engine/scene/Label.h"

namespace engine::ui {

// The title is a label drawn over the pictures, centred; it is made the first time a title is set.
Label* Button::ensureTitle() {
    if (title_) return title_.get();
    const std::string font = titleFont_.empty() ? std::string(Text::kDefaultFont) : titleFont_;
    title_ = Label::createWithTTF("", font, titleFontSize_, {}, TextHAlignment::Center, TextVAlignment::Center);
    if (title_) title_->setTextColor(Color4B(titleColor_));
    return title_.get();
}

void Button::setTitleText(const std::string& text) {
    if (Label* title = ensureTitle()) title->setString(text);
}

std::string Button::getTitleText() const { return title_ ? title_->getString() : std::string(); }

void Button::setTitleFontName(const std::string& font) {
    titleFont_ = font;
    // The text must be read before the reset, since the label is its sole store. With no text,
    // nothing is rebuilt until the next setTitleText.
    std::string text = getTitleText();
    title_.reset();
    if (!text.empty()) setTitleText(text);
}

void Button::setTitleFontSize(float size) {
    if (size <= 0) return;
    titleFontSize_ = size;
    std::string text = getTitleText();
    title_.reset();
    if (!text.empty()) setTitleText(text);
}

void Button::setTitleColor(const Color3B& color) {
    titleColor_ = color;
    if (title_) title_->setTextColor(Color4B(color));
}

void Button::drawTitle(Renderer* renderer, const AffineTransform& transform, std::uint32_t flags) {
    if (!title_ || title_->getString().empty()) return;
    // Centred again at each draw, so the title follows any change of the button's size.
    title_->setAnchorPoint({0.5f, 0.5f});
    title_->setPosition({contentSize_.width * 0.5f, contentSize_.height * 0.5f});
    title_->updateDisplayedOpacity(displayedOpacity_);
    title_->updateDisplayedColor(displayedColor_);
    title_->visit(renderer, transform, flags);
}

} // namespace engine::ui
