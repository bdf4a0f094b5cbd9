#include "engine/base/CheckedNumber.h"

#include "engine/base/DecimalText.h"
#include "engine/base/Printable.h"

#include <algorithm>
#include <charconv>

namespace engine {

bool NumberRange::contains(double value) const {
    if (!std::isfinite(value)) return false;
    // With min 0 excluded, 0 is refused and 0.001 passes.
    if (minExcluded ? !(value > min) : !(value >= min)) return false;
    if (!(value <= max)) return false;
    return !whole || std::trunc(value) == value;
}

std::string NumberRange::describe() const {
    std::string kind = whole ? "a whole number" : "a number";
    if (minExcluded) return kind + " greater than " + numberText(min) + " and at most " + numberText(max);
    return kind + " from " + numberText(min) + " to " + numberText(max);
}

std::optional<double> parseNumberText(std::string_view text) {
    // The decimal grammar takes no leading '+'; files and people write one.
    if (text.size() > 1 && text.front() == '+' && text[1] != '-' && text[1] != '+') text.remove_prefix(1);
    bool outOfRange = false;
    std::optional<double> value = parseDecimal(text, outOfRange);
    // Written as a number, but one a double cannot hold: NaN, which no range contains.
    if (value && outOfRange) return std::numeric_limits<double>::quiet_NaN();
    return value;
}

std::optional<double> checkNumber(double value, const NumberRange& range, std::string& problem) {
    if (range.contains(value)) return value;
    problem = "must be " + range.describe() + ", not " + numberText(value);
    return std::nullopt;
}

namespace {
// Whole numbers are written in decimal digits alone (a '-' before them where the range goes below zero), as seeds
// are: "1e3" or "1080.0" is not how anyone writes a count.
bool writtenAsWholeNumber(std::string_view text) {
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) text.remove_prefix(1);
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}
} // namespace

std::optional<double> readNumber(std::string_view text, const NumberRange& range, std::string& problem) {
    std::optional<double> value = range.whole && !writtenAsWholeNumber(text) ? std::nullopt : parseNumberText(text);
    if (value && range.contains(*value)) return value;
    problem = "must be " + range.describe() + ", not \"" + printable(text) + "\"";
    return std::nullopt;
}

// For an unsigned type from_chars takes no sign, so "-1" and "+1" are refused, and
// 18446744073709551616 is refused as an overflow.
std::optional<std::uint64_t> readUnsigned(std::string_view text, std::string& problem) {
    std::uint64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (!text.empty() && error == std::errc() && end == text.data() + text.size()) return value;
    problem = "must be a whole number from 0 to " + std::to_string(std::numeric_limits<std::uint64_t>::max()) +
              ", not \"" + printable(text) + "\"";
    return std::nullopt;
}

std::string numberText(double value) { return shortestText(value); }

} // namespace engine
