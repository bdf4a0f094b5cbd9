#pragma once
#include "engine/render/FontFace.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

enum class TextHAlignment { Left, Center, Right };
enum class TextVAlignment { Top, Center, Bottom };

struct TextLayoutOptions {
    // The box in pixels; 0 lets that side fit the text. A box width turns on word wrap.
    int boxWidth = 0;
    int boxHeight = 0;
    TextHAlignment hAlign = TextHAlignment::Left;
    TextVAlignment vAlign = TextVAlignment::Top;
    // White text with the coverage in alpha; premultiplied puts the coverage in the colour channels as well.
    bool premultipliedAlpha = true;
};

// Text drawn into an RGBA8 picture, rows top to bottom.
struct TextBitmap {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
    int lineCount = 0;
    // Code points no font of the list could draw (shown as nothing).
    int missingGlyphs = 0;
};

// Lays out `text`, each character in the first font of `fonts` that has it, and draws it. Lines break at '\n', and
// with a box width at spaces, after ideographic characters, and inside a word that is wider than the box. Text beyond
// the box height is cut off.
TextBitmap layoutText(const std::u32string& text, const std::vector<std::shared_ptr<FontFace>>& fonts,
                      const TextLayoutOptions& options);

} // namespace engine
