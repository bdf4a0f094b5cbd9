#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Decimal numbers read and written the same way on every target, without the floating-point std::from_chars and
// std::to_chars (the browser build's standard library has neither).

// The whole text as a decimal double, in the grammar of std::from_chars: an optional '-', digits with an optional
// point and exponent ("12", "-3.5", "2e3", ".5"), or "inf", "infinity", "nan", "nan(chars)" in any letter case. No
// white space, no '+', no hexadecimal. `outOfRange` is set when the text is a number a double cannot hold (its
// magnitude overflows, or a non-zero value rounds to zero). Nothing when the text is not written as a number.
std::optional<double> parseDecimal(std::string_view text, bool& outOfRange);

// The shortest text that reads back as the same value, as std::to_chars writes it: plain or scientific, whichever
// is shorter (plain on a tie), with a two-digit exponent at least ("600", "0.25", "1e+300", "1e-05", "-0", "nan",
// "-inf").
std::string shortestText(double value);
std::string shortestText(float value);

} // namespace engine
