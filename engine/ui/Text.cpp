/*
 * Keeps one Label as the drawn text of a widget whose content size follows that label, or the text
 * area once one is set. A new font name or size replaces the label with one built from the stored
 * fields, while string, color, area and alignment change the existing label in place. Accepted
 * values are stored before the label is touched, so they outlive a missing label and go into the
 * next rebuild.
 */
#include "engine/ui/Text.h"

#include "engine/scene/Label.h"

#include <new>

namespace engine::ui {

Text* Text::create() {
    return createInitialised(new (std::nothrow) Text());
}

Text* Text::create(const std::string& string, const std::string& fontName, float fontSize) {
    Text* text = create();
    if (!text) return nullptr;
    text->fontName_ = fontName;
    // A size of zero or less keeps the member's initial 24.
    text->fontSize_ = fontSize > 0 ? fontSize : text->fontSize_;
    text->text_ = string;
    text->rebuildLabel();
    return text;
}

bool Text::init() {
    if (!Widget::init()) return false;
    rebuildLabel();
    return true;
}

void Text::rebuildLabel() {
    const std::string& font = fontName_.empty() ? std::string(kDefaultFont) : fontName_;
    Label* label = Label::createWithTTF(text_, font, fontSize_, areaSize_, hAlign_, vAlign_);
    // A font that fails gives way to the default one; if the default was the one that failed,
    // there is no second try.
    if (!label && font != kDefaultFont) label = Label::createWithTTF(text_, kDefaultFont, fontSize_, areaSize_, hAlign_, vAlign_);
    label_ = label;
    if (!label_) return;
    // The color is not among the arguments of createWithTTF, so each new label has to be given it
    // again.
    label_->setTextColor(textColor_);
    setContentSize(areaSize_.isZero() ? label_->getContentSize() : areaSize_);
    placeLabel();
}

void Text::placeLabel() {
    if (!label_) return;
    label_->setAnchorPoint({0.5f, 0.5f});
    label_->setPosition({contentSize_.width * 0.5f, contentSize_.height * 0.5f});
}

void Text::setString(const std::string& text) {
    text_ = text;
    if (!label_) return;
    label_->setString(text);
    if (areaSize_.isZero()) setContentSize(label_->getContentSize());
    placeLabel();
}

void Text::setFontName(const std::string& fontName) {
    fontName_ = fontName;
    rebuildLabel();
}

void Text::setFontSize(float size) {
    if (size <= 0) return;
    fontSize_ = size;
    rebuildLabel();
}

void Text::setTextColor(const Color4B& color) {
    textColor_ = color;
    if (label_) label_->setTextColor(color);
}

void Text::setTextAreaSize(const Size& size) {
    areaSize_ = size;
    if (!label_) return;
    label_->setDimensions(size.width, size.height);
    setContentSize(size.isZero() ? label_->getContentSize() : size);
    placeLabel();
}

void Text::setTextHorizontalAlignment(TextHAlignment alignment) {
    hAlign_ = alignment;
    if (label_) label_->setHorizontalAlignment(alignment);
}

void Text::setTextVerticalAlignment(TextVAlignment alignment) {
    vAlign_ = alignment;
    if (label_) label_->setVerticalAlignment(alignment);
}

// This code does not add the label as a child, so the widget's displayed opacity and color are
// handed over before each visit.
void Text::draw(Renderer* renderer, const AffineTransform& transform, std::uint32_t flags) {
    if (!renderer || !label_) return;
    label_->updateDisplayedOpacity(displayedOpacity_);
    label_->updateDisplayedColor(displayedColor_);
    label_->visit(renderer, transform, flags);
}

} // namespace engine::ui
