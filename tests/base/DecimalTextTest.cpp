// Decimal text without the standard library's floating-point conversions: the same text as std::to_chars writes
// and the same values as std::from_chars reads, on the target that has them to compare with.
#include "engine/base/DecimalText.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>

using namespace engine;

namespace {

// Checks shortestText and parseDecimal against fixed tables of chosen values and texts, then,
// where the library has floating-point to_chars and from_chars, against those over random inputs.
// For the random writer test, fromBits turns generator output into floating-point values and
// standardText gives the text to expect. The generators have fixed seeds, so a failing input comes
// up again when the same build is rerun.
TEST(DecimalText, ShortestTextOfKnownValues) {
    const std::pair<double, const char*> cases[] = {
        {0.0, "0"},       {-0.0, "-0"},        {600, "600"},        {0.25, "0.25"},     {1e300, "1e+300"},
        {1e-5, "1e-05"},  {100, "100"},        {1e6, "1e+06"},      {123456, "123456"}, {0.1, "0.1"},
        {1.0 / 3, "0.3333333333333333"},       {-2.5, "-2.5"},      {5e-324, "5e-324"},
        {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
        {std::numeric_limits<double>::infinity(), "inf"},           {-std::numeric_limits<double>::infinity(), "-inf"},
        {std::numeric_limits<double>::quiet_NaN(), "nan"},
    };
    // Comparing texts tells -0.0 from 0.0 and gives NaN a row of its own; comparing values could
    // do neither.
    for (const auto& [value, text] : cases) EXPECT_EQ(shortestText(value), text) << text;
    // Needs the float's own precision: widened to double, 0.1f would be written as
    // 0.10000000149011612.
    EXPECT_EQ(shortestText(0.1f), "0.1");
    // The shorter form wins: 16777216 takes 8 characters against 13 for 1.6777216e+07, while 1e+06
    // above beats 1000000.
    EXPECT_EQ(shortestText(16777216.0f), "16777216");
    EXPECT_EQ(shortestText(3.4028235e38f), "3.4028235e+38");
}

TEST(DecimalText, ReadsTheGrammarOfTheStandardReader) {
    struct Case {
        const char* text;
        std::optional<double> value; // nothing: not a number
        // Well formed but beyond a double's range. A value still comes back (infinity for 1e999, 0
        // for 1e-999), so only this flag tells such a 0 from a real one.
        bool outOfRange;
    };
    const Case cases[] = {
        {"12", 12, false},      {"-3.5", -3.5, false}, {".5", 0.5, false},   {"5.", 5, false},
        {"2e3", 2000, false},   {"2E-3", 0.002, false}, {"1e+2", 100, false}, {"1e999", HUGE_VAL, true},
        {"1e-999", 0, true},    {"4e-320", 4e-320, false}, {"inf", HUGE_VAL, false}, {"-Infinity", -HUGE_VAL, false},
        {"", std::nullopt, false}, {"+1", std::nullopt, false}, {" 1", std::nullopt, false},
        {"1 ", std::nullopt, false}, {"0x10", std::nullopt, false}, {"e5", std::nullopt, false},
        {".", std::nullopt, false}, {"1e", std::nullopt, false}, {"1e+", std::nullopt, false},
        {"--1", std::nullopt, false}, {"1.2.3", std::nullopt, false}, {"infinit", std::nullopt, false},
        {"nan(x", std::nullopt, false},
    };
    for (const Case& c : cases) {
        bool outOfRange = false;
        EXPECT_EQ(parseDecimal(c.text, outOfRange), c.value) << c.text;
        EXPECT_EQ(outOfRange, c.outOfRange) << c.text;
    }
    bool outOfRange = false;
    // A rejected text turns into 0 through value_or and so fails the isnan check.
    for (const char* nan : {"nan", "NaN", "-nan", "nan(123)", "nan(ab_c)"})
        EXPECT_TRUE(std::isnan(parseDecimal(nan, outOfRange).value_or(0))) << nan;
}

#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
template <class Real, class Bits>
Real fromBits(Bits bits) {
    Real value;
    // Copies the bit pattern, not the number, so Bits must be as wide as Real; the float call
    // narrows its random number to 32 bits for that.
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

template <class Real>
std::string standardText(Real value) {
    char buffer[64];
    auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    return std::string(buffer, end);
}

TEST(DecimalText, WritesWhatTheStandardWriterWritesForRandomValues) {
    std::mt19937_64 random(7);
    for (int i = 0; i < 200000; ++i) {
        const double anyDouble = fromBits<double>(random());
        // Random bits mostly give extreme exponents, so this adds ordinary sizes: a whole number
        // below 100000 times a power of two from -30 to 9.
        const double everyday = std::ldexp(static_cast<double>(random() % 100000), static_cast<int>(random() % 40) - 30);
        const float anyFloat = fromBits<float>(static_cast<std::uint32_t>(random()));
        for (double value : {anyDouble, everyday}) {
            if (std::isnan(value)) continue;
            ASSERT_EQ(shortestText(value), standardText(value)) << standardText(value);
        }
        if (!std::isnan(anyFloat)) ASSERT_EQ(shortestText(anyFloat), standardText(anyFloat)) << standardText(anyFloat);
    }
}

TEST(DecimalText, ReadsWhatTheStandardReaderReadsForRandomTexts) {
    std::mt19937 random(11);
    const std::string alphabet = "0123456789.eE+-";
    for (int i = 0; i < 100000; ++i) {
        std::string text;
        for (int n = 1 + static_cast<int>(random() % 10); n > 0; --n) text += alphabet[random() % alphabet.size()];
        double expected = 0;
        auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), expected);
        // from_chars stops at the first character it can't use: for 1.2.3 it reads 1.2 and leaves
        // .3, which parseDecimal must reject. An out-of-range number still counts as read.
        const bool standardReadsAll = end == text.data() + text.size() && error != std::errc::invalid_argument;
        bool outOfRange = false;
        const std::optional<double> ours = parseDecimal(text, outOfRange);
        ASSERT_EQ(ours.has_value(), standardReadsAll) << text;
        if (!ours) continue;
        ASSERT_EQ(outOfRange, error == std::errc::result_out_of_range) << text;
        // On a range error from_chars leaves expected at its initial 0, so there is no value to
        // compare.
        if (!outOfRange) ASSERT_EQ(*ours, expected) << text;
    }
}
#endif

} // namespace
