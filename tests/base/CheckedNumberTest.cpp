// Numbers from outside: what reads as a number, what a range lets through and how a refusal reads, the checked
// conversion to integers, and how outside text is shown.
#include "engine/base/CheckedNumber.h"
#include "engine/base/Printable.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

using namespace engine;

namespace {

// Checks the functions that take numbers and text from outside: reading text against a range,
// checking a double already read, reading unsigned 64-bit values, converting to integer types, and
// escaping bytes for display. The readers return nothing on refusal and put the reason in a string
// supplied by the caller, so both results are compared. The three ranges here serve the table of
// readings and differ in their bounds and in what they let through.
const NumberRange kSeconds{0, 600};
// The third value leaves out the lower bound: 0 is refused and 0.01 accepted, and the message says
// "greater than 0". The upper bound still belongs to the range.
const NumberRange kAboveZero{0, 86400, true};
// The fourth value asks for whole numbers, judged by how they are written: "1080" and "+1080"
// pass, while "1080.0" and "1e3" are refused although their values are whole.
const NumberRange kSide{64, 8192, false, true};

struct Reading {
    const char* text;
    const NumberRange* range;
    std::optional<double> value; // nothing: refused
    // The whole message is compared, so a change of wording in the reader has to be made here as
    // well. It is empty for accepted text.
    const char* problem;         // when refused
};

TEST(CheckedNumber, TextIsReadWholeFiniteAndInsideItsRange) {
    // Both ends of a range are accepted, as 0 and 600 show. The entire text must be the number: a
    // leading space, a trailing letter or a hex prefix refuses it. "1e999" and "1e-999" are too
    // large and too small for a double and are refused, not turned into infinity or 0. The last
    // case shows that refused text is escaped before it is quoted.
    const Reading cases[] = {
        {"12", &kSeconds, 12, ""},
        {"0", &kSeconds, 0, ""},
        {"600", &kSeconds, 600, ""},
        {"+2.5", &kSeconds, 2.5, ""},
        {".5", &kSeconds, 0.5, ""},
        {"1e2", &kSeconds, 100, ""},
        {"-5", &kSeconds, std::nullopt, "must be a number from 0 to 600, not \"-5\""},
        {"600.5", &kSeconds, std::nullopt, "must be a number from 0 to 600, not \"600.5\""},
        {"nan", &kSeconds, std::nullopt, "must be a number from 0 to 600, not \"nan\""},
        {"inf", &kSeconds, std::nullopt, "must be a number from 0 to 600, not \"inf\""},
        {"-infinity", &kSeconds, std::nullopt, "must be a number from 0 to 600, not \"-infinity\""},
        {"1e999", &kSeconds, std::nullopt, "must be a number from 0 to 600, not \"1e999\""},
        {"1e-999", &kSeconds, std::nullopt, "must be a number from 0 to 600, not \"1e-999\""},
        {"", &kSeconds, std::nullopt, "must be a number from 0 to 600, not \"\""},
        {" 3", &kSeconds, std::nullopt, "must be a number from 0 to 600, not \" 3\""},
        {"3s", &kSeconds, std::nullopt, "must be a number from 0 to 600, not \"3s\""},
        {"0x10", &kSeconds, std::nullopt, "must be a number from 0 to 600, not \"0x10\""},
        {"++1", &kSeconds, std::nullopt, "must be a number from 0 to 600, not \"++1\""},
        {"0", &kAboveZero, std::nullopt, "must be a number greater than 0 and at most 86400, not \"0\""},
        {"1e9", &kAboveZero, std::nullopt, "must be a number greater than 0 and at most 86400, not \"1e9\""},
        {"0.01", &kAboveZero, 0.01, ""},
        {"1080", &kSide, 1080, ""},
        {"1080.5", &kSide, std::nullopt, "must be a whole number from 64 to 8192, not \"1080.5\""},
        {"1e3", &kSide, std::nullopt, "must be a whole number from 64 to 8192, not \"1e3\""},
        {"1080.0", &kSide, std::nullopt, "must be a whole number from 64 to 8192, not \"1080.0\""},
        {"+1080", &kSide, 1080, ""},
        {"\x1b[2J", &kSide, std::nullopt, "must be a whole number from 64 to 8192, not \"\\x1b[2J\""},
    };
    for (const Reading& c : cases) {
        // New for each case, so an accepted reading must leave it empty and cannot pass on an old
        // message.
        std::string problem;
        EXPECT_EQ(readNumber(c.text, *c.range, problem), c.value) << c.text;
        EXPECT_EQ(problem, c.problem) << c.text;
    }
}

TEST(CheckedNumber, ValuesAlreadyReadAreCheckedTheSameWay) {
    std::string problem;
    EXPECT_EQ(checkNumber(0.25, kSeconds, problem), 0.25);
    EXPECT_FALSE(checkNumber(std::nan(""), kSeconds, problem));
    // A value that was already a number is shown without quotes, unlike refused text.
    EXPECT_EQ(problem, "must be a number from 0 to 600, not nan");
    EXPECT_FALSE(checkNumber(1e300, kSeconds, problem));
    EXPECT_EQ(problem, "must be a number from 0 to 600, not 1e+300");
}

TEST(CheckedNumber, SeedsAreWholeNumbersOfSixtyFourBits) {
    std::string problem;
    // The largest 64-bit value, 2 to the 64th minus 1. A double would round it up to 2 to the
    // 64th, so it has to be read as an integer. One more is refused and must not wrap round to 0.
    EXPECT_EQ(readUnsigned("18446744073709551615", problem), std::numeric_limits<std::uint64_t>::max());
    for (const char* bad : {"18446744073709551616", "-1", "1.5", "", "seven"}) {
        EXPECT_FALSE(readUnsigned(bad, problem)) << bad;
        EXPECT_EQ(problem, "must be a whole number from 0 to 18446744073709551615, not \"" + std::string(bad) + "\"");
    }
}

TEST(CheckedNumber, IntegerConversionRefusesWhatTheTypeCannotHold) {
    // The fraction is dropped before the limit is applied: 2147483647.9 becomes 2147483647, which
    // fits, while 2147483648.0 does not.
    EXPECT_EQ(toInteger<int>(2147483647.9), 2147483647);
    // Written as a subtraction because 2147483648 does not fit a 32-bit int, so negating that
    // literal would give a wider type.
    EXPECT_EQ(toInteger<int>(-2147483648.9), -2147483647 - 1);
    EXPECT_EQ(toInteger<int>(2147483648.0), std::nullopt);
    EXPECT_EQ(toInteger<int>(-2147483649.0), std::nullopt);
    EXPECT_EQ(toInteger<std::int64_t>(-9223372036854775808.0), std::numeric_limits<std::int64_t>::min());
    // This is 2 to the 63rd, one above the largest int64. That maximum has no exact double and
    // rounds up to this same value, so a plain "not above the maximum" test in doubles would let
    // it through.
    EXPECT_EQ(toInteger<std::int64_t>(9223372036854775808.0), std::nullopt);
    EXPECT_EQ(toInteger<std::int64_t>(1e300), std::nullopt);
    // Refused, not wrapped to a large positive number. In the next line -0.5 truncates to 0, which
    // does fit.
    EXPECT_EQ(toInteger<std::uint32_t>(-71.0), std::nullopt);
    EXPECT_EQ(toInteger<std::uint32_t>(-0.5), 0u) << "truncated toward zero, as a cast";
    EXPECT_EQ(toInteger<std::uint8_t>(255.5), 255);
    EXPECT_EQ(toInteger<std::uint8_t>(256.0), std::nullopt);
    EXPECT_EQ(toInteger<int>(std::nan("")), std::nullopt);
    EXPECT_EQ(toInteger<int>(-std::numeric_limits<double>::infinity()), std::nullopt);
}

TEST(Printable, OutsideBytesAreShownEscaped) {
    EXPECT_EQ(printable("tap btn_play 3.5"), "tap btn_play 3.5");
    // The two control bytes, 0x1b and 0x07, turn into visible text, so a terminal showing the
    // result does not act on them.
    EXPECT_EQ(printable("\x1b]0;owned\x07"), "\\x1b]0;owned\\x07");
    // The length is given because the text contains a zero byte, where a plain literal would end
    // after "a".
    EXPECT_EQ(printable(std::string("a\0b\n\xff", 5)), "a\\x00b\\x0a\\xff");
    // Doubling the backslash keeps text that already contains "\x1b" as characters distinct from
    // an escaped byte.
    EXPECT_EQ(printable("back\\slash"), "back\\\\slash");
}

} // namespace
