/*
 * Turns text into an RGBA bitmap of white glyphs whose coverage is in the alpha. Layouter gives
 * each character the first font that has it, cuts the text into paragraphs, groups characters into
 * items that should not be broken, and fills lines with them. layoutText then takes the line
 * metrics from the fonts used, sizes the bitmap, draws into a one-channel buffer and expands that
 * to RGBA. Lines hold plain pointers into the faces' glyph caches, so the fonts must live until
 * drawing is done.
 */
#include "engine/render/FontLayout.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

struct PlacedGlyph {
    const FontFace::Glyph* glyph = nullptr;
    float x = 0; // pen position from the line's start
};

struct Line {
    std::vector<PlacedGlyph> glyphs;
    // Pen position after the last glyph; the ink may reach further, which lineExtent accounts for.
    float width = 0;
};

// A piece that stays on one line: a word, a run of spaces, or one ideographic character with the punctuation
// that must not start a line.
struct Item {
    std::vector<std::pair<const FontFace::Glyph*, float>> glyphs; // glyph and its pen offset within the item
    float width = 0;
    bool isSpace = false;
};

// Characters a line may break between without a space: CJK with kana, Hangul syllables,
// compatibility ideographs, full-width forms and the supplementary ideographs.
bool isIdeographic(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x2FFFF);
}

// Punctuation that stays with what comes before it rather than starting a line.
bool isClosingPunctuation(char32_t c) {
    switch (c) {
    case U'，': case U'。': case U'、': case U'！': case U'？': case U'：': case U'；': case U'）': case U'」':
    case U'』': case U'】': case U'〉': case U'》': case U'．': case U'～':
    case U',': case U'.': case U'!': case U'?': case U':': case U';': case U')':
        return true;
    default:
        return false;
    }
}

struct ResolvedChar {
    char32_t c;
    FontFace* font;
};

class Layouter {
public:
    // Only references are kept, so both arguments must outlive the layouter.
    Layouter(const std::vector<std::shared_ptr<FontFace>>& fonts, const TextLayoutOptions& options)
        : fonts_(fonts), options_(options) {}

    // Each newline ends a paragraph and the rest is flushed at the end, so "a\n" gives two lines
    // and an empty text gives one empty line.
    std::vector<Line> run(const std::u32string& text, int& missing) {
        std::vector<Line> lines;
        std::vector<ResolvedChar> paragraph;
        auto flushParagraph = [&] {
            breakParagraph(paragraph, lines);
            paragraph.clear();
        };
        for (char32_t c : text) {
            // Dropping it makes "\r\n" count as one line break.
            if (c == U'\r') continue;
            if (c == U'\n') { flushParagraph(); continue; }
            if (c == U'\t') c = U' ';
            FontFace* font = fontFor(c);
            // The replacement character falls back to a question mark, and counts as missing only
            // when no font has that either.
            if (!font && c == 0xFFFD) { c = U'?'; font = fontFor(c); }
            if (!font) { ++missing; continue; }
            // One entry per character; repeats do no harm, as layoutText only takes maxima and
            // minima over the list.
            usedFonts_.push_back(font);
            paragraph.push_back({c, font});
        }
        flushParagraph();
        return lines;
    }

    const std::vector<FontFace*>& usedFonts() const { return usedFonts_; }

private:
    // The order of the fonts is their priority; null entries are skipped.
    FontFace* fontFor(char32_t c) const {
        for (const auto& f : fonts_)
            if (f && f->hasGlyph(c)) return f.get();
        return nullptr;
    }

    std::vector<Item> itemsOf(const std::vector<ResolvedChar>& chars) {
        std::vector<Item> items;
        const ResolvedChar* previous = nullptr;
        for (const ResolvedChar& rc : chars) {
            const FontFace::Glyph* g = rc.font->glyph(rc.c);
            if (!g) continue;
            bool space = rc.c == U' ' || rc.c == 0x3000;
            // Every space is an item of its own, and an ideographic character starts one unless it
            // is closing punctuation. So "ab 中。" becomes "ab", the space and "中。".
            bool startsNew = items.empty() || space != items.back().isSpace || space ||
                             (isIdeographic(rc.c) && !isClosingPunctuation(rc.c)) ||
                             (previous && isIdeographic(previous->c) && !isClosingPunctuation(rc.c));
            if (startsNew) {
                items.push_back(Item{});
                items.back().isSpace = space;
            }
            Item& item = items.back();
            // Kerning needs both glyphs from the same face. It is added before the offset is
            // stored, so it moves this glyph: after an advance of 10, a kerning of -1 puts the
            // next one at 9.
            if (!item.glyphs.empty() && previous && previous->font == rc.font)
                item.width += rc.font->kerning(previous->c, rc.c);
            item.glyphs.emplace_back(g, item.width);
            item.width += g->advance;
            previous = &rc;
        }
        return items;
    }

    // Fills lines greedily and adds at least one line, even for an empty paragraph, which keeps
    // blank lines in the text.
    void breakParagraph(const std::vector<ResolvedChar>& chars, std::vector<Line>& lines) {
        const float box = static_cast<float>(options_.boxWidth);
        Line line;
        float pendingSpace = 0;
        std::vector<Item> pendingSpaces;
        // False until the first wrap, so spaces that open a paragraph are kept as an indent.
        bool wrapped = false;
        auto placeItem = [&](const Item& item) {
            for (const auto& [g, offset] : item.glyphs) line.glyphs.push_back({g, line.width + offset});
            line.width += item.width;
        };
        auto newLine = [&] {
            lines.push_back(std::move(line));
            line = Line{};
            pendingSpaces.clear();
            pendingSpace = 0;
            wrapped = true;
        };
        for (const Item& item : itemsOf(chars)) {
            if (item.isSpace) {
                // Spaces count only when a word follows on the same line; a wrapped line does not start with them.
                if (wrapped && line.glyphs.empty()) continue;
                // Spaces wait here until a word follows. A wrap or the paragraph's end drops them,
                // so trailing spaces do not widen a line.
                pendingSpaces.push_back(item);
                pendingSpace += item.width;
                continue;
            }
            // With a box of 100, a line at 60 and a space of 5, a word of 35 fits exactly and one
            // of 40 wraps. An empty line never wraps, which avoids a blank line before a long
            // word; a box of 0 turns wrapping off.
            if (box > 0 && !line.glyphs.empty() && line.width + pendingSpace + item.width > box) newLine();
            for (const Item& s : pendingSpaces) placeItem(s);
            pendingSpaces.clear();
            pendingSpace = 0;
            // The last piece of a split word stays in the open line, so the next item can follow
            // it.
            if (box > 0 && item.width > box) {
                placeSplit(item, box, line, lines);
                continue;
            }
            placeItem(item);
        }
        lines.push_back(std::move(line));
    }

    // A word wider than the box is cut between characters.
    static void placeSplit(const Item& item, float box, Line& line, std::vector<Line>& lines) {
        for (std::size_t i = 0; i < item.glyphs.size(); ++i) {
            const FontFace::Glyph* g = item.glyphs[i].first;
            // An empty line takes its glyph whatever the width, so a box narrower than one
            // character still gets one glyph per line.
            if (!line.glyphs.empty() && line.width + g->advance > box) {
                lines.push_back(std::move(line));
                line = Line{};
            }
            // Item offsets count from the start of the word and do not fit after a cut, so the pen
            // is summed again from the advances.
            line.glyphs.push_back({g, line.width});
            line.width += g->advance;
        }
    }

    const std::vector<std::shared_ptr<FontFace>>& fonts_;
    const TextLayoutOptions& options_;
    std::vector<FontFace*> usedFonts_;
};

// The width a line's ink and advances need: no glyph may be cut at the right.
float lineExtent(const Line& line) {
    float extent = line.width;
    // A last glyph at pen 30 with advance 10, bearing 1 and width 12 ends the line at 40 but its
    // ink at 43.
    for (const PlacedGlyph& p : line.glyphs)
        extent = std::max(extent, p.x + static_cast<float>(p.glyph->bearingX + p.glyph->width));
    return extent;
}

} // namespace

TextBitmap layoutText(const std::u32string& text, const std::vector<std::shared_ptr<FontFace>>& fonts,
                      const TextLayoutOptions& options) {
    TextBitmap out;
    Layouter layouter(fonts, options);
    std::vector<Line> lines = layouter.run(text, out.missingGlyphs);

    float ascender = 0, descender = 0, lineHeight = 0;
    const std::vector<FontFace*>& used = layouter.usedFonts();
    if (used.empty() && !fonts.empty() && fonts.front()) {
        ascender = fonts.front()->ascender();
        descender = fonts.front()->descender();
        lineHeight = fonts.front()->lineHeight();
    }
    // With mixed fonts the tallest ascender and the deepest descender apply to all lines, so
    // baselines are evenly spaced.
    for (FontFace* f : used) {
        ascender = std::max(ascender, f->ascender());
        descender = std::min(descender, f->descender());
        lineHeight = std::max(lineHeight, f->lineHeight());
    }
    lineHeight = std::max(lineHeight, ascender - descender);

    // Text with nothing to draw, such as spaces alone, counts as zero lines; blank lines among
    // others do count.
    bool empty = std::all_of(lines.begin(), lines.end(), [](const Line& l) { return l.glyphs.empty(); });
    out.lineCount = empty ? 0 : static_cast<int>(lines.size());
    float naturalWidth = 0;
    for (const Line& l : lines) naturalWidth = std::max(naturalWidth, lineExtent(l));
    float textHeight = out.lineCount * lineHeight;
    out.width = options.boxWidth > 0 ? options.boxWidth : static_cast<int>(std::ceil(naturalWidth));
    out.height = options.boxHeight > 0 ? options.boxHeight : static_cast<int>(std::ceil(textHeight));
    // Without a box in both directions, empty text ends here with a 0 by 0 bitmap.
    if (out.width <= 0 || out.height <= 0) {
        out.width = out.height = 0;
        return out;
    }

    std::vector<std::uint8_t> alpha(static_cast<std::size_t>(out.width) * out.height, 0);
    float top = 0;
    // Text of height 60 in a box of 100 starts at 20 centred and at 40 at the bottom. Taller text
    // gives a negative top, and the bounds checks below clip it.
    if (options.vAlign == TextVAlignment::Center) top = (out.height - textHeight) * 0.5f;
    else if (options.vAlign == TextVAlignment::Bottom) top = out.height - textHeight;
    for (std::size_t li = 0; li < lines.size(); ++li) {
        const Line& line = lines[li];
        float extent = lineExtent(line);
        float left = 0;
        if (options.hAlign == TextHAlignment::Center) left = (out.width - extent) * 0.5f;
        else if (options.hAlign == TextHAlignment::Right) left = out.width - extent;
        float baseline = top + ascender + static_cast<float>(li) * lineHeight;
        for (const PlacedGlyph& p : line.glyphs) {
            const FontFace::Glyph& g = *p.glyph;
            int x0 = static_cast<int>(std::lround(left + p.x)) + g.bearingX;
            // Rows count downwards while bearingY points up, hence the subtraction: baseline 20
            // and bearing 15 put the first row at 5.
            int y0 = static_cast<int>(std::lround(baseline)) - g.bearingY;
            for (int row = 0; row < g.height; ++row) {
                int y = y0 + row;
                if (y < 0 || y >= out.height) continue;
                for (int col = 0; col < g.width; ++col) {
                    int x = x0 + col;
                    if (x < 0 || x >= out.width) continue;
                    std::uint8_t& dst = alpha[static_cast<std::size_t>(y) * out.width + x];
                    // The larger coverage wins where glyph boxes overlap, so a neighbour's blank
                    // pixels do not erase ink already drawn.
                    dst = std::max(dst, g.coverage[static_cast<std::size_t>(row) * g.width + col]);
                }
            }
        }
    }

    out.rgba.resize(alpha.size() * 4);
    for (std::size_t i = 0; i < alpha.size(); ++i) {
        std::uint8_t a = alpha[i];
        // White times alpha is alpha itself: coverage 128 is stored as 128 in all four channels
        // when premultiplied, otherwise as 255, 255, 255, 128.
        std::uint8_t c = options.premultipliedAlpha ? a : 255;
        out.rgba[i * 4 + 0] = c;
        out.rgba[i * 4 + 1] = c;
        out.rgba[i * 4 + 2] = c;
        out.rgba[i * 4 + 3] = a;
    }
    return out;
}

} // namespace engine
