/*
 * Turns a UTF-8 string into one texture and draws it as a single tinted quad. Setters for text,
 * box and alignment store the new value and call relayout, which rebuilds the texture, the counts
 * and the content size together. Fonts and layout work in pixels, at a scale read once when the
 * label is made, and sizes are divided back into design units. The fallback list is shared by all
 * labels but copied at initialisation, so changing it affects only labels made later.
 */
#include "engine/scene/Label.h"

#include "engine/base/Log.h"
#include "engine/base/FrameServices.h"
#include "engine/render/FontUtf8.h"
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace engine {

namespace {
std::vector<std::string>& fallbackFonts() {
    static std::vector<std::string> fonts;
    return fonts;
}
} // namespace

void Label::setFallbackFonts(std::vector<std::string> fontFiles) { fallbackFonts() = std::move(fontFiles); }
const std::vector<std::string>& Label::getFallbackFonts() { return fallbackFonts(); }

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                            const Size& dimensions, TextHAlignment hAlign, TextVAlignment vAlign) {
    return createInitialised(new (std::nothrow) Label(),
                             [&](Label& made) { return made.initWithTTF(text, fontFile, fontSize, dimensions, hAlign, vAlign); });
}

// A scale of zero or less becomes 1, because relayout divides by it.
float Label::pixelScale() {
    float scale = frameServices().metrics().contentScale;
    return scale > 0 ? scale : 1.0f;
}

bool Label::initWithTTF(const std::string& text, const std::string& fontFile, float fontSize, const Size& dimensions,
                        TextHAlignment hAlign, TextVAlignment vAlign) {
    if (!Node::init()) return false;
    // Written as a negation so that NaN is refused too; `fontSize <= 0` would let it through.
    if (!(fontSize > 0)) {
        log::warn("label", "font size must be positive for " + fontFile);
        return false;
    }
    fontFile_ = fontFile;
    fontSize_ = fontSize;
    scale_ = pixelScale();
    // The face is opened at its size in pixels: font size 20 at scale 2 asks for 40.
    if (auto face = FontFace::get(fontFile, fontSize * scale_)) fonts_.push_back(std::move(face));
    for (const std::string& f : fallbackFonts())
        if (f != fontFile && std::find(pendingFallbacks_.begin(), pendingFallbacks_.end(), f) == pendingFallbacks_.end())
            pendingFallbacks_.push_back(f);
    if (fonts_.empty()) loadPendingFallbacks(); // the label's own font is unusable: the fallbacks stand in at once
    if (fonts_.empty()) {
        log::warn("label", "no usable font for a label: " + fontFile);
        return false;
    }
    setAnchorPoint({0.5f, 0.5f});
    dimensions_ = dimensions;
    hAlign_ = hAlign;
    vAlign_ = vAlign;
    text_ = text;
    // The fields above are assigned directly, not through their setters, so the picture is built
    // once, after all of them are known.
    relayout();
    return true;
}

void Label::setString(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    relayout();
}

void Label::setDimensions(float width, float height) {
    // Negative sides count as 0, so (-5, 40) is stored as 0 by 40. Clamping comes before the
    // comparison, so repeating such a call rebuilds nothing.
    Size size{std::max(width, 0.0f), std::max(height, 0.0f)};
    if (size == dimensions_) return;
    dimensions_ = size;
    relayout();
}

void Label::setHorizontalAlignment(TextHAlignment alignment) { setAlignment(alignment, vAlign_); }
void Label::setVerticalAlignment(TextVAlignment alignment) { setAlignment(hAlign_, alignment); }

void Label::setAlignment(TextHAlignment h, TextVAlignment v) {
    if (h == hAlign_ && v == vAlign_) return;
    hAlign_ = h;
    vAlign_ = v;
    relayout();
}

bool Label::loadedFontsCover(const std::u32string& text) const {
    auto covered = [this](char32_t c) {
        if (c == U'\r' || c == U'\n') return true; // never drawn
        if (c == U'\t') c = U' ';                   // drawn as a space
        return std::any_of(fonts_.begin(), fonts_.end(), [c](const auto& f) { return f && f->hasGlyph(c); });
    };
    return std::all_of(text.begin(), text.end(), covered);
}

// Opens every waiting fallback in list order. A font that fails to open is dropped, and clearing
// the list means none is tried a second time.
void Label::loadPendingFallbacks() {
    for (const std::string& f : pendingFallbacks_)
        if (auto face = FontFace::get(f, fontSize_ * scale_)) fonts_.push_back(std::move(face));
    pendingFallbacks_.clear();
}

void Label::relayout() {
    TextLayoutOptions options;
    // Halves round away from zero: a box 100.25 wide at scale 2 is 200.5 pixels and becomes 201.
    options.boxWidth = static_cast<int>(std::lround(dimensions_.width * scale_));
    options.boxHeight = static_cast<int>(std::lround(dimensions_.height * scale_));
    options.hAlign = hAlign_;
    options.vAlign = vAlign_;
    options.premultipliedAlpha = true;
    std::u32string text = decodeUtf8(text_);
    // Must run before the layout call, which can use only the faces already in fonts_.
    if (!pendingFallbacks_.empty() && !loadedFontsCover(text)) loadPendingFallbacks();
    TextBitmap bitmap = layoutText(text, fonts_, options);
    lineCount_ = bitmap.lineCount;
    missingGlyphs_ = bitmap.missingGlyphs;
    texture_ = bitmap.width > 0 ? Texture2D::createWithData(bitmap.rgba.data(), bitmap.width, bitmap.height, true)
                                : nullptr;
    // Back to design units: a picture 300 pixels wide at scale 2 gives a content width of 150.
    setContentSize({bitmap.width / scale_, bitmap.height / scale_});
}

void Label::draw(Renderer* renderer, const AffineTransform& transform, std::uint32_t) {
    if (!renderer || !texture_) return;
    // 255 leaves the other factor unchanged; 200 under 128 gives 200 * 128 / 255 = 100, rounded
    // down.
    Color3B tint{static_cast<std::uint8_t>(textColor_.r * displayedColor_.r / 255),
                 static_cast<std::uint8_t>(textColor_.g * displayedColor_.g / 255),
                 static_cast<std::uint8_t>(textColor_.b * displayedColor_.b / 255)};
    auto opacity = static_cast<std::uint8_t>(textColor_.a * displayedOpacity_ / 255);
    Quad quad = Renderer::transformedRect(transform, {0, 0, contentSize_.width, contentSize_.height});
    // The last argument asks for premultiplied vertex colour, matching the premultiplied pixels
    // requested in relayout.
    Color4B color = Renderer::vertexColor(tint, opacity, true);
    for (Vertex* v : {&quad.bl, &quad.br, &quad.tl, &quad.tr}) v->color = color;
    // The picture's rows run top to bottom: v = 0 is its top edge.
    quad.bl.u = 0; quad.bl.v = 1;
    quad.br.u = 1; quad.br.v = 1;
    quad.tl.u = 0; quad.tl.v = 0;
    quad.tr.u = 1; quad.tr.v = 0;
    Renderer::QuadState state;
    state.texture = texture_.get();
    renderer->addQuad(state, quad);
}

} // namespace engine
