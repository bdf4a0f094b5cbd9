// UTF-8 decoding, font fallback, wrapping and alignment of the text pictures labels are made from.
#include "EffectsTestSupport.h"

#include "engine/render/FontFace.h"
#include "engine/render/FontLayout.h"
#include "engine/render/FontUtf8.h"

#include <gtest/gtest.h>

using namespace engine;
using effectstest::kFallbackFont;
using effectstest::kRoundedFont;

namespace {

// Checks how UTF-8 bytes become code points and how code points become a text bitmap. The decoding
// cases compare whole strings, including the replacements for malformed input. The layout tests
// run text through decodeUtf8 and layoutText, then mostly judge the picture by its ink: inkOf
// reduces the alpha channel to bounds and a sum, so no reference images are needed. The fixture
// loads two faces at size 24 before each test, and the layout helper offers them in a fixed order,
// rounded first and fallback second.
struct Utf8Case {
    const char* name;
    std::string bytes;
    std::u32string expected;
};

// GoogleTest finds this by argument-dependent lookup, so a failing case is reported by its name
// instead of a dump of the struct's bytes.
void PrintTo(const Utf8Case& c, std::ostream* os) { *os << c.name; }

class Utf8Decoding : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8Decoding, DecodesValidTextAndReplacesEachBadByte) {
    EXPECT_EQ(decodeUtf8(GetParam().bytes), GetParam().expected);
}

constexpr char32_t R = kReplacementCharacter;
// Malformed input yields one R per byte, not one per sequence: the surrogate ED A0 80 gives three.
// Literals such as "\x80" "a" are split because a hex escape takes every hex digit that follows,
// and 'a' would become part of it. The names become part of the test names, so they must be unique
// and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, Utf8Decoding,
    ::testing::Values(Utf8Case{"ascii", "No", U"No"},
                      Utf8Case{"fullWidthComma", "No\xEF\xBC\x8CLet's", U"No\uFF0CLet's"},
                      Utf8Case{"twoByte", "caf\xC3\xA9", U"caf\u00E9"},
                      Utf8Case{"fourByte", "\xF0\x9F\x8D\xAD!", U"\U0001F36D!"},
                      Utf8Case{"strayContinuation", "\x80" "a", {R, U'a'}},
                      Utf8Case{"truncatedAtEnd", "a\xE2\x82", {U'a', R, R}},
                      Utf8Case{"leadWithoutContinuation", "\xC3" "a", {R, U'a'}},
                      Utf8Case{"overlongSlash", "\xC0\xAF", {R, R}},
                      Utf8Case{"surrogate", "\xED\xA0\x80", {R, R, R}},
                      Utf8Case{"beyondUnicode", "\xF4\x90\x80\x80", {R, R, R, R}},
                      Utf8Case{"invalidLeadByte", "\xFF" "b", {R, U'b'}}),
    [](const auto& info) { return std::string(info.param.name); });

// Facts about a text picture's ink (alpha > 0).
struct Ink {
    // The bounds are inclusive pixel indices, and -1 in all four means no ink was found.
    int left = -1, right = -1, top = -1, bottom = -1;
    // Sum of alpha values, not a pixel count, so antialiased edges weigh in by their coverage.
    long total = 0;
};

// Scans columns fromX up to but not including toX; a negative toX means the full width.
Ink inkOf(const TextBitmap& b, int fromX = 0, int toX = -1) {
    Ink ink;
    if (toX < 0) toX = b.width;
    for (int y = 0; y < b.height; ++y)
        for (int x = fromX; x < toX; ++x) {
            // Four bytes per pixel with alpha last: at width 10, pixel (3, 2) has its alpha at (2
            // * 10 + 3) * 4 + 3 = 95.
            int a = b.rgba[(static_cast<std::size_t>(y) * b.width + x) * 4 + 3];
            if (a == 0) continue;
            ink.total += a;
            if (ink.left < 0 || x < ink.left) ink.left = x;
            if (x > ink.right) ink.right = x;
            if (ink.top < 0 || y < ink.top) ink.top = y;
            if (y > ink.bottom) ink.bottom = y;
        }
    return ink;
}

class FontLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        rounded_ = FontFace::get(kRoundedFont, 24);
        fallback_ = FontFace::get(kFallbackFont, 24);
        ASSERT_TRUE(rounded_ && fallback_) << "the bundled fonts must be in the resources";
    }
    // The fixture's own pointers still hold their faces here; they are released when the fixture
    // is destroyed.
    void TearDown() override { FontFace::purgeCache(); }

    TextBitmap layout(const std::string& text, TextLayoutOptions options = {}) {
        return layoutText(decodeUtf8(text), {rounded_, fallback_}, options);
    }

    // Declared before the faces, so it exists before SetUp asks for them and is destroyed after
    // them.
    effectstest::ResourcePaths paths_;
    std::shared_ptr<FontFace> rounded_, fallback_;
};

TEST_F(FontLayoutTest, FullWidthCommaComesFromTheFallbackFont) {
    ASSERT_FALSE(rounded_->hasGlyph(U'，')) << "the rounded font was expected to lack the comma";
    TextBitmap alone = layoutText(decodeUtf8("No，Let's"), {rounded_}, {});
    EXPECT_EQ(alone.missingGlyphs, 1);

    TextBitmap both = layout("No，Let's");
    EXPECT_EQ(both.missingGlyphs, 0);
    EXPECT_EQ(both.lineCount, 1);
    // The comma's ink sits between "No" and "Let's", in the lower part of the line.
    int afterNo = layout("No").width;
    // Subtracting the width of "Let's" from the right gives the column where that word starts.
    int beforeLet = both.width - layout("Let's").width;
    // Keeps the range below from being empty or negative: a gap of 5 still leaves three columns to
    // scan.
    ASSERT_GT(beforeLet, afterNo + 4);
    Ink comma = inkOf(both, afterNo + 1, beforeLet - 1);
    // As much ink as five fully opaque pixels, so a faint smudge does not pass for a comma.
    EXPECT_GT(comma.total, 255 * 5);
    EXPECT_GT(comma.top, both.height / 2);
}

TEST_F(FontLayoutTest, MissingFaceOrUnknownGlyphsDrawNothingForThemAndDoNotCrash) {
    EXPECT_EQ(FontFace::get("fonts/none.ttf", 24), nullptr);
    EXPECT_EQ(FontFace::get(kRoundedFont, 0), nullptr);
    TextBitmap b = layoutText(decodeUtf8("a\xFF" "b"), {rounded_}, {});
    EXPECT_EQ(b.lineCount, 1);
    EXPECT_GT(b.width, 0);
    // With no faces at all, each of the three characters counts as missing.
    TextBitmap nothing = layoutText(U"abc", {}, {});
    EXPECT_EQ(nothing.width, 0);
    EXPECT_EQ(nothing.missingGlyphs, 3);
}

TEST_F(FontLayoutTest, WrapsAtTheBoxWidthWithoutLosingInk) {
    const std::string text = "Do you want to start over with a new game?";
    TextBitmap oneLine = layout(text);
    TextLayoutOptions boxed;
    boxed.boxWidth = 180;
    TextBitmap wrapped = layout(text, boxed);
    EXPECT_EQ(oneLine.lineCount, 1);
    EXPECT_GE(wrapped.lineCount, 3);
    EXPECT_EQ(wrapped.width, 180);
    // The tolerance grows with the line count, one pixel per line plus one: three lines may differ
    // by 4 pixels.
    EXPECT_NEAR(wrapped.height, wrapped.lineCount * rounded_->lineHeight(), wrapped.lineCount + 1.0);
    // Every glyph is still there: nothing was cut at the right edge.
    EXPECT_NEAR(static_cast<double>(inkOf(wrapped).total), static_cast<double>(inkOf(oneLine).total),
                0.02 * inkOf(oneLine).total);
}

TEST_F(FontLayoutTest, BreaksAtNewlinesAndInsideWordsWiderThanTheBox) {
    // The empty line between the two newlines counts too.
    EXPECT_EQ(layout("one\ntwo\n\nfour").lineCount, 4);
    TextLayoutOptions narrow;
    narrow.boxWidth = 40;
    TextBitmap split = layout("Lollipop", narrow);
    EXPECT_GE(split.lineCount, 3);
    EXPECT_NEAR(static_cast<double>(inkOf(split).total), static_cast<double>(inkOf(layout("Lollipop")).total),
                0.02 * inkOf(layout("Lollipop")).total);
}

TEST_F(FontLayoutTest, AlignsInsideTheBox) {
    TextLayoutOptions box;
    box.boxWidth = 300;
    box.boxHeight = 200;
    struct Case {
        TextHAlignment h;
        TextVAlignment v;
    };
    const float line = rounded_->lineHeight();
    for (Case c : {Case{TextHAlignment::Left, TextVAlignment::Top},
                   Case{TextHAlignment::Center, TextVAlignment::Center},
                   Case{TextHAlignment::Right, TextVAlignment::Bottom}}) {
        box.hAlign = c.h;
        box.vAlign = c.v;
        Ink ink = inkOf(layout("Hi", box));
        // Without ink, left would be -1 and pass the left-aligned check below.
        ASSERT_GE(ink.left, 0);
        switch (c.h) {
        case TextHAlignment::Left: EXPECT_LT(ink.left, 5); break;
        case TextHAlignment::Center: EXPECT_NEAR((ink.left + ink.right) / 2.0, 150, 3); break;
        case TextHAlignment::Right: EXPECT_GT(ink.right, 300 - 5); break;
        }
        switch (c.v) {
        case TextVAlignment::Top: EXPECT_LT(ink.bottom, line); break;
        // Accepts a top edge within one line above the box's middle: for a line height of 30, from
        // 70 to 100.
        case TextVAlignment::Center: EXPECT_NEAR(ink.top, 100 - line / 2, line / 2); break;
        case TextVAlignment::Bottom: EXPECT_GT(ink.top, 200 - line); break;
        }
    }
}

} // namespace
