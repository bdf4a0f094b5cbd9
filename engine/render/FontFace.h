#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

// One TrueType/OpenType face rasterised by FreeType at one pixel size. Faces are shared per (file, size) and the
// file's bytes are read once per file, so many labels in the same font cost one face.
class FontFace {
public:
    // A glyph's coverage bitmap (rows top to bottom, one byte per pixel) and its placement against the pen.
    struct Glyph {
        int width = 0, height = 0;
        int bearingX = 0;   // from the pen to the bitmap's left edge
        int bearingY = 0;   // from the baseline up to the bitmap's top edge
        float advance = 0;  // pen move after the glyph
        std::vector<std::uint8_t> coverage;
    };

    // `fontFile` is a resource name (through the search paths) or a full path. Null and a log line when the file is
    // missing, is not a font, or the size is not positive.
    static std::shared_ptr<FontFace> get(const std::string& fontFile, float pixelSize);
    // Drops every cached face and file (tests; memory warnings).
    static void purgeCache();

    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    bool hasGlyph(char32_t codePoint) const;
    // The rendered glyph, cached; null when the face has no glyph for the code point.
    const Glyph* glyph(char32_t codePoint);
    // Horizontal kerning between two glyphs of this face, in pixels (usually 0 or negative).
    float kerning(char32_t left, char32_t right) const;

    float ascender() const { return ascender_; }   // above the baseline, positive
    float descender() const { return descender_; } // below the baseline, negative
    float lineHeight() const { return lineHeight_; }
    float pixelSize() const { return pixelSize_; }
    const std::string& path() const { return path_; }

private:
    struct Impl;
    FontFace() = default;
    std::unique_ptr<Impl> impl_;
    std::unordered_map<char32_t, Glyph> glyphs_;
    float ascender_ = 0, descender_ = 0, lineHeight_ = 0, pixelSize_ = 0;
    std::string path_;
};

} // namespace engine
