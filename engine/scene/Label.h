#pragma once
#include "engine/base/RefPtr.h"
#include "engine/render/FontLayout.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Node.h"

#include <string>
#include <vector>

namespace engine {

// Text in a TrueType font, drawn from one picture of the whole text made with FreeType. The text is UTF-8 (invalid
// bytes show as U+FFFD). Each character comes from the label's font, or else from the first fallback font that has
// it (a rounded Latin font with a CJK fallback covers "No，Let's"). Without dimensions the label is as big as its
// text; with them the text wraps at the box width, is aligned inside the box, and what does not fit is cut off.
// The anchor is the centre. The text colour and the node's displayed colour and opacity tint it.
class Label : public Node {
public:
    // Null and a log line when neither the font nor any fallback font can be loaded, or the size is not positive.
    static Label* createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                                const Size& dimensions = {}, TextHAlignment hAlign = TextHAlignment::Left,
                                TextVAlignment vAlign = TextVAlignment::Top);

    // The fonts every label falls back on, in order (resource names), for characters its own font lacks.
    static void setFallbackFonts(std::vector<std::string> fontFiles);
    static const std::vector<std::string>& getFallbackFonts();

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    void setDimensions(float width, float height);
    Size getDimensions() const { return dimensions_; }
    void setHorizontalAlignment(TextHAlignment alignment);
    void setVerticalAlignment(TextVAlignment alignment);
    void setAlignment(TextHAlignment h, TextVAlignment v);
    TextHAlignment getHorizontalAlignment() const { return hAlign_; }
    TextVAlignment getVerticalAlignment() const { return vAlign_; }
    void setTextColor(const Color4B& color) { textColor_ = color; }
    const Color4B& getTextColor() const { return textColor_; }
    float getFontSize() const { return fontSize_; }
    const std::string& getFontFile() const { return fontFile_; }

    int getStringNumLines() const { return lineCount_; }
    // Characters no font could draw in the current text.
    int getMissingGlyphCount() const { return missingGlyphs_; }
    // The picture of the text (null for an empty text).
    Texture2D* getTexture() const { return texture_.get(); }

    void draw(Renderer* renderer, const AffineTransform& transform, std::uint32_t flags) override;

protected:
    Label() = default;
    bool initWithTTF(const std::string& text, const std::string& fontFile, float fontSize, const Size& dimensions,
                     TextHAlignment hAlign, TextVAlignment vAlign);

private:
    bool loadedFontsCover(const std::u32string& text) const;
    void loadPendingFallbacks();
    void relayout();
    static float pixelScale();

    std::string text_;
    std::string fontFile_;
    float fontSize_ = 0;
    float scale_ = 1; // pixels per design unit the text was drawn at
    std::vector<std::shared_ptr<FontFace>> fonts_;
    // Fallback fonts not loaded yet: a fallback (a large CJK font) is read only once a text needs a character the
    // loaded fonts lack, which leaves the faces a text uses, and so its layout, as they would be with all loaded.
    std::vector<std::string> pendingFallbacks_;
    Size dimensions_;
    TextHAlignment hAlign_ = TextHAlignment::Left;
    TextVAlignment vAlign_ = TextVAlignment::Top;
    Color4B textColor_{255, 255, 255, 255};
    RefPtr<Texture2D> texture_;
    int lineCount_ = 0;
    int missingGlyphs_ = 0;
};

} // namespace engine
