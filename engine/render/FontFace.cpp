/*
 * Loads font files through FreeType and hands out faces shared by full path and size, whose glyphs
 * are rendered on first request and then kept. One process-wide registry holds the library, the
 * file bytes and the faces; FontFace::get fills it and purgeCache empties all but the library. A
 * face shares ownership of its file's bytes, so one that a caller still holds keeps working after
 * a purge.
 */
#include "engine/render/FontFace.h"

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <map>

namespace engine {

namespace {
constexpr const char* kTag = "font";

using FileBytes = std::shared_ptr<const std::vector<std::uint8_t>>;

// The FreeType library with every face and file it has opened; faces are closed before the library.
struct FontRegistry {
    FT_Library library = nullptr;
    // Remembers a failed start, so that it is tried and logged only once.
    bool failed = false;
    std::map<std::string, FileBytes> files;
    std::map<std::pair<std::string, int>, std::shared_ptr<FontFace>> faces; // (full path, size in 1/64 px)

    ~FontRegistry() {
        faces.clear();
        files.clear();
        if (library) FT_Done_FreeType(library);
    }
    FT_Library get() {
        if (!library && !failed) {
            if (FT_Init_FreeType(&library) != 0) {
                library = nullptr;
                failed = true;
                log::error(kTag, "FreeType could not start; text is not drawn");
            }
        }
        return library;
    }
};

FontRegistry& registry() {
    static FontRegistry instance;
    return instance;
}

// FreeType's 26.6 fixed point has 64 units to the pixel: 96 becomes 1.5.
float fromFixed(FT_Pos value) { return static_cast<float>(value) / 64.0f; }
} // namespace

struct FontFace::Impl {
    FileBytes bytes; // FreeType reads the face from this memory for as long as the face lives
    FT_Face face = nullptr;
    // The destructor body runs before the members go, so the face is closed while its bytes still
    // exist.
    ~Impl() {
        if (face) FT_Done_Face(face);
    }
};

// Defined here because unique_ptr needs the complete Impl to delete it.
FontFace::~FontFace() = default;

std::shared_ptr<FontFace> FontFace::get(const std::string& fontFile, float pixelSize) {
    // The negated comparison also rejects NaN.
    if (!(pixelSize > 0) || !std::isfinite(pixelSize)) {
        log::warn(kTag, "font size must be positive: " + fontFile);
        return nullptr;
    }
    std::string fullPath = FileUtils::getInstance().fullPathForFilename(fontFile);
    if (fullPath.empty()) {
        log::warn(kTag, "font file not found: " + fontFile);
        return nullptr;
    }
    FontRegistry& reg = registry();
    // Rounding to 1/64 px lets nearly equal sizes share a face: 12.5 and 12.501 both give 800.
    int size64 = static_cast<int>(std::lround(pixelSize * 64));
    auto key = std::make_pair(fullPath, size64);
    if (auto it = reg.faces.find(key); it != reg.faces.end()) return it->second;

    FT_Library library = reg.get();
    if (!library) return nullptr;
    // This inserts an empty entry for a new path, which is why a failed read erases it again.
    FileBytes& bytes = reg.files[fullPath];
    if (!bytes) {
        auto data = FileUtils::readFile(fullPath);
        if (!data || data->empty()) {
            reg.files.erase(fullPath);
            log::warn(kTag, "font file could not be read: " + fullPath);
            return nullptr;
        }
        bytes = std::make_shared<const std::vector<std::uint8_t>>(std::move(*data));
    }

    std::shared_ptr<FontFace> font(new FontFace());
    font->impl_ = std::make_unique<Impl>();
    font->impl_->bytes = bytes;
    if (FT_New_Memory_Face(library, bytes->data(), static_cast<FT_Long>(bytes->size()), 0, &font->impl_->face) != 0) {
        font->impl_->face = nullptr;
        log::warn(kTag, "not a font file FreeType can read: " + fullPath);
        return nullptr;
    }
    FT_Face face = font->impl_->face;
    FT_Select_Charmap(face, FT_ENCODING_UNICODE);
    // Width 0 means the same as the height, and at 72 dpi a point is a pixel, so size64 is a pixel
    // size.
    if (FT_Set_Char_Size(face, 0, size64, 72, 72) != 0) {
        log::warn(kTag, "font cannot be sized to " + std::to_string(pixelSize) + " px: " + fullPath);
        return nullptr;
    }
    font->pixelSize_ = static_cast<float>(size64) / 64.0f;
    font->ascender_ = fromFixed(face->size->metrics.ascender);
    font->descender_ = fromFixed(face->size->metrics.descender);
    font->lineHeight_ = fromFixed(face->size->metrics.height);
    // The descender is negative, so subtracting it adds: 10 and -3 give 13.
    if (font->lineHeight_ <= 0) font->lineHeight_ = font->ascender_ - font->descender_;
    font->path_ = fullPath;
    // Only a face that is fully set up is cached; a failed one is tried again on the next call.
    reg.faces.emplace(key, font);
    return font;
}

void FontFace::purgeCache() {
    registry().faces.clear();
    registry().files.clear();
}

// Index 0 is FreeType's answer for a character the face does not have.
bool FontFace::hasGlyph(char32_t codePoint) const {
    return FT_Get_Char_Index(impl_->face, static_cast<FT_ULong>(codePoint)) != 0;
}

// The returned pointer stays valid for the life of the face, since unordered_map does not move its
// elements when it grows. Failures are not cached.
const FontFace::Glyph* FontFace::glyph(char32_t codePoint) {
    if (auto it = glyphs_.find(codePoint); it != glyphs_.end()) return &it->second;
    FT_UInt index = FT_Get_Char_Index(impl_->face, static_cast<FT_ULong>(codePoint));
    if (index == 0) return nullptr;
    FT_Face face = impl_->face;
    if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) != 0 || FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0) {
        log::warn(kTag, "glyph could not be rendered: U+" + std::to_string(static_cast<unsigned>(codePoint)));
        return nullptr;
    }
    // The face has a single slot that the next load overwrites, so everything needed is copied out
    // of it.
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    Glyph g;
    g.advance = fromFixed(slot->advance.x);
    g.bearingX = slot->bitmap_left;
    g.bearingY = slot->bitmap_top;
    // A glyph without a grey bitmap, such as a space, keeps size 0 but still has its advance.
    if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY && bitmap.buffer) {
        g.width = static_cast<int>(bitmap.width);
        g.height = static_cast<int>(bitmap.rows);
        g.coverage.resize(static_cast<std::size_t>(g.width) * g.height);
        for (int row = 0; row < g.height; ++row) {
            // Pitch is the byte step between source rows and can exceed the width, so rows are
            // copied singly. With width 5 and pitch 8, row 2 starts at byte 16 here and at 10 in
            // the coverage.
            const unsigned char* src = bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch;
            std::copy(src, src + g.width, g.coverage.begin() + static_cast<std::ptrdiff_t>(row) * g.width);
        }
    }
    return &glyphs_.emplace(codePoint, std::move(g)).first->second;
}

float FontFace::kerning(char32_t left, char32_t right) const {
    FT_Face face = impl_->face;
    if (!FT_HAS_KERNING(face)) return 0;
    FT_Vector delta{};
    FT_UInt a = FT_Get_Char_Index(face, static_cast<FT_ULong>(left));
    FT_UInt b = FT_Get_Char_Index(face, static_cast<FT_ULong>(right));
    if (!a || !b || FT_Get_Kerning(face, a, b, FT_KERNING_DEFAULT, &delta) != 0) return 0;
    return fromFixed(delta.x);
}

} // namespace engine
