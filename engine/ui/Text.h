#pragma once
#include "engine/base/RefPtr.h"
#include "engine/render/FontLayout.h"
#include "engine/ui/Widget.h"

#include <string>
#include "engine/scene/Label.h"

namespace engine::ui {

// A line (or box) of text as a widget, around a Label. Its content size is the text's size, or the text area when
// one is set (the text wraps in it). Without a font name it uses the default font.
class Text : public Widget {
public:
    static constexpr const char* kDefaultFont = "fonts/Comfortaa-Bold.ttf";

    static Text* create();
    static Text* create(const std::string& text, const std::string& fontName, float fontSize);
    bool init() override;

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    void setFontName(const std::string& fontName);
    const std::string& getFontName() const { return fontName_; }
    void setFontSize(float size);
    float getFontSize() const { return fontSize_; }
    void setTextColor(const Color4B& color);
    const Color4B& getTextColor() const { return textColor_; }
    void setTextAreaSize(const Size& size);
    const Size& getTextAreaSize() const { return areaSize_; }
    void setTextHorizontalAlignment(TextHAlignment alignment);
    void setTextVerticalAlignment(TextVAlignment alignment);
    // The label that draws the text; null when no font could be loaded.
    Label* getVirtualRenderer() const { return label_.get(); }

    void draw(Renderer* renderer, const AffineTransform& transform, std::uint32_t flags) override;

protected:
    Text() = default;
    void onContentSizeChanged() override { placeLabel(); }

private:
    void rebuildLabel();
    void placeLabel();

    RefPtr<Label> label_;
    std::string text_;
    std::string fontName_;
    float fontSize_ = 24;
    Color4B textColor_{255, 255, 255, 255};
    Size areaSize_;
    TextHAlignment hAlign_ = TextHAlignment::Center;
    TextVAlignment vAlign_ = TextVAlignment::Center;
};

} // namespace engine::ui
