#include "engine/base/DecimalText.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace engine {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool equalsIgnoringCase(std::string_view text, std::string_view word) {
    if (text.size() != word.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != word[i]) return false;
    }
    return true;
}

// "nan" followed by nothing or by "(" letters, digits and '_' ")".
bool isNanWord(std::string_view text) {
    if (text.size() < 3 || !equalsIgnoringCase(text.substr(0, 3), "nan")) return false;
    text.remove_prefix(3);
    if (text.empty()) return true;
    if (text.size() < 2 || text.front() != '(' || text.back() != ')') return false;
    for (char c : text.substr(1, text.size() - 2))
        if (!isDigit(c) && !(c >= 'a' && c <= 'z') && !(c >= 'A' && c <= 'Z') && c != '_') return false;
    return true;
}

// Digits with at most one point and at least one digit, then an optional exponent with at least one digit.
bool isDecimalNumber(std::string_view text) {
    std::size_t i = 0, digits = 0;
    while (i < text.size() && isDigit(text[i])) ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && isDigit(text[i])) ++i, ++digits;
    }
    if (digits == 0) return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        const std::size_t exponentStart = i;
        while (i < text.size() && isDigit(text[i])) ++i;
        if (i == exponentStart) return false;
    }
    return i == text.size();
}

// strtod and strtof read the decimal point of the C locale, which the program never changes.
double readBack(const char* text, double) { return std::strtod(text, nullptr); }
float readBack(const char* text, float) { return std::strtof(text, nullptr); }

// The plain form of the digits "d.ddd" times ten to `exponent`, for the positive `magnitude` they stand for.
std::string plainForm(const std::string& digits, int exponent, double magnitude) {
    const int count = static_cast<int>(digits.size());
    if (exponent >= count - 1) {
        // A whole number is written with all its digits, as printf's "%.0f" does, not padded with zeros.
        char whole[400];
        std::snprintf(whole, sizeof whole, "%.0f", magnitude);
        return whole;
    }
    if (exponent < 0) return "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    return digits.substr(0, static_cast<std::size_t>(exponent + 1)) + "." +
           digits.substr(static_cast<std::size_t>(exponent + 1));
}

template <class Real>
std::string shortest(Real value) {
    if (std::isnan(value)) return std::signbit(value) ? "-nan" : "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    const std::string sign = std::signbit(value) ? "-" : "";
    const double magnitude = std::fabs(static_cast<double>(value));
    if (magnitude == 0) return sign + "0";
    // The fewest significant digits that read back as the value; printf rounds them correctly.
    constexpr int kMostDigits = sizeof(Real) == sizeof(float) ? 9 : 17;
    char scientific[48];
    for (int precision = 0; precision < kMostDigits; ++precision) {
        std::snprintf(scientific, sizeof scientific, "%.*e", precision, magnitude);
        if (readBack(scientific, Real{}) == static_cast<Real>(magnitude)) break;
    }
    // "d.ddde±XX" split into its digits and exponent.
    const char* e = std::strchr(scientific, 'e');
    std::string digits(scientific, static_cast<std::size_t>(e - scientific));
    if (digits.size() > 1) digits.erase(1, 1);
    const int exponent = std::atoi(e + 1);
    const std::string plain = plainForm(digits, exponent, magnitude);
    std::string exponentText = std::to_string(std::abs(exponent));
    if (exponentText.size() < 2) exponentText.insert(0, "0");
    const std::string mantissa = digits.size() > 1 ? digits.substr(0, 1) + "." + digits.substr(1) : digits;
    const std::string scientificForm = mantissa + (exponent < 0 ? "e-" : "e+") + exponentText;
    return sign + (plain.size() <= scientificForm.size() ? plain : scientificForm);
}

} // namespace

std::optional<double> parseDecimal(std::string_view text, bool& outOfRange) {
    outOfRange = false;
    std::string_view unsignedPart = text;
    const bool negative = !unsignedPart.empty() && unsignedPart.front() == '-';
    if (negative) unsignedPart.remove_prefix(1);
    if (equalsIgnoringCase(unsignedPart, "inf") || equalsIgnoringCase(unsignedPart, "infinity"))
        return negative ? -HUGE_VAL : HUGE_VAL;
    if (isNanWord(unsignedPart)) return negative ? -std::nan("") : std::nan("");
    if (!isDecimalNumber(unsignedPart)) return std::nullopt;
    const std::string copy(text); // strtod needs the end marked
    errno = 0;
    const double value = std::strtod(copy.c_str(), nullptr);
    // ERANGE also marks a subnormal result, which a double does hold.
    if (errno == ERANGE && (std::isinf(value) || value == 0)) outOfRange = true;
    return value;
}

std::string shortestText(double value) { return shortest(value); }
std::string shortestText(float value) { return shortest(value); }

} // namespace engine
