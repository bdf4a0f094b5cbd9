#pragma once
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Numbers from outside the program (the command line, input scripts, resource files) are read here, all the same
// way: the whole text is a decimal number, the value is finite, and it lies in the range of the field it is for.

// The values a field allows.
struct NumberRange {
    double min = 0;
    double max = 0;
    bool minExcluded = false; // "greater than min" rather than "from min"
    bool whole = false;       // whole numbers only

    bool contains(double value) const;
    // "a number from 0 to 600", "a whole number from 64 to 8192", "a number greater than 0 and at most 86400".
    std::string describe() const;
};

// The whole text read as a decimal number ("12", "-3.5", "+2e3", ".5"). Nothing when it is not written as one.
// "nan" and "inf" do read, as NaN and an infinity, and so does a number a double cannot hold ("1e999", "1e-999"), as
// NaN: the range check refuses them all.
std::optional<double> parseNumberText(std::string_view text);

// The text as a number `range` allows; a whole-number range takes decimal digits alone ("1080", "-3", not "1e3"). Otherwise nothing, and `problem` says what is allowed and what was given,
// ready to follow the field's name: `must be a number from 0 to 600, not "nan"`.
std::optional<double> readNumber(std::string_view text, const NumberRange& range, std::string& problem);
// The same check for a value already read (from JSON, say); the value is shown as text in the problem.
std::optional<double> checkNumber(double value, const NumberRange& range, std::string& problem);

// A whole number of 0 to 2^64 - 1 written in decimal digits (a seed); the problem as readNumber's.
std::optional<std::uint64_t> readUnsigned(std::string_view text, std::string& problem);

// `value` truncated toward zero as an integer of type Int, as a cast does, when it is finite and Int holds it;
// nothing otherwise (where a plain cast is undefined behaviour).
template <class Int>
std::optional<Int> toInteger(double value) {
    static_assert(std::numeric_limits<Int>::is_integer);
    if (!std::isfinite(value)) return std::nullopt;
    const double truncated = std::trunc(value);
    // Both bounds are powers of two (or zero), so exact as doubles.
    constexpr double lowest = static_cast<double>(std::numeric_limits<Int>::min());
    constexpr double beyondHighest = (static_cast<double>(std::numeric_limits<Int>::max() / 2) + 1) * 2;
    if (truncated < lowest || truncated >= beyondHighest) return std::nullopt;
    return static_cast<Int>(truncated);
}

// A number shown as its shortest decimal form ("600", "0.25", "1e+300", "nan").
std::string numberText(double value);

} // namespace engine
