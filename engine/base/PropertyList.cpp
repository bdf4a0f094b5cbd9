/*
 * Turns property list XML into a tree of PlistValue and reads typed values back out of it.
 * readFile loads the text and passes it to parse, which lets pugixml build a document and then has
 * Parser walk it recursively, value and dict calling each other for nested containers. The first
 * failure ends the walk, and its message travels up through Parser::error to the caller. The brace
 * and base64 decoders work on plain text, and numberInString is the shared rule for numbers found
 * in text, used by the parser, the typed reads and the brace strings alike.
 */
#include "engine/base/PropertyList.h"

#include "engine/base/CheckedNumber.h"
#include "engine/base/Log.h"
#include "engine/base/Printable.h"

#include <pugixml.hpp>

#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

namespace engine {

// --- values ---------------------------------------------------------------------------------------------------

PlistValue PlistValue::makeBool(bool value) {
    // Like the other factories, sets the type tag together with the one field that tag selects.
    // The remaining fields keep their defaults, and the typed reads check the tag before touching
    // a field.
    PlistValue v;
    v.type_ = Type::Bool;
    v.bool_ = value;
    return v;
}

PlistValue PlistValue::makeInteger(std::int64_t value) {
    PlistValue v;
    v.type_ = Type::Integer;
    v.integer_ = value;
    return v;
}

PlistValue PlistValue::makeReal(double value) {
    PlistValue v;
    v.type_ = Type::Real;
    v.real_ = value;
    return v;
}

PlistValue PlistValue::makeString(std::string value) {
    PlistValue v;
    v.type_ = Type::String;
    v.string_ = std::move(value);
    return v;
}

PlistValue PlistValue::makeData(Data value) {
    PlistValue v;
    v.type_ = Type::Data;
    v.data_ = std::move(value);
    return v;
}

PlistValue PlistValue::makeArray(Array value) {
    PlistValue v;
    v.type_ = Type::Array;
    v.array_ = std::move(value);
    return v;
}

PlistValue PlistValue::makeDict(Dict value) {
    PlistValue v;
    v.type_ = Type::Dict;
    v.dict_ = std::move(value);
    return v;
}

namespace {
// A number written as text (a <real>, a string holding a number): surrounding white space allowed, finite only.
std::optional<double> numberInString(std::string_view text) {
    // Trims by position: for " 12\n" first is 1 and the last kept character is at 2, so the length
    // is 2 - 1 + 1 = 2. Text of white space alone has no first position and is rejected before the
    // subtraction.
    const auto first = text.find_first_not_of(" \t\n\r");
    if (first == std::string_view::npos) return std::nullopt;
    text = text.substr(first, text.find_last_not_of(" \t\n\r") - first + 1);
    std::optional<double> value = parseNumberText(text);
    // Infinity and NaN stop here, so callers can convert or compare the result without testing for
    // them.
    if (!value || !std::isfinite(*value)) return std::nullopt;
    return value;
}
} // namespace

bool PlistValue::asBool(bool fallback) const {
    switch (type_) {
    case Type::Bool: return bool_;
    case Type::Integer: return integer_ != 0;
    case Type::Real: return real_ != 0;
    case Type::String:
        // The words are matched by exact spelling; any other text, such as "Yes", goes on to the
        // number test and then to the fallback.
        if (string_ == "true" || string_ == "YES") return true;
        if (string_ == "false" || string_ == "NO") return false;
        if (auto n = numberInString(string_)) return *n != 0;
        return fallback;
    default: return fallback;
    }
}

std::int64_t PlistValue::asInteger(std::int64_t fallback) const {
    switch (type_) {
    case Type::Integer: return integer_;
    // A real that does not convert to 64 bits gives the fallback, not a wrapped or cut-off number.
    case Type::Real: return toInteger<std::int64_t>(real_).value_or(fallback);
    case Type::Bool: return bool_ ? 1 : 0;
    case Type::String:
        if (auto n = numberInString(string_)) return toInteger<std::int64_t>(*n).value_or(fallback);
        return fallback;
    default: return fallback;
    }
}

double PlistValue::asReal(double fallback) const {
    switch (type_) {
    case Type::Real: return real_;
    // A double holds integers exactly only up to 2^53, so larger ones may be rounded here; use
    // asInteger for big identifiers.
    case Type::Integer: return static_cast<double>(integer_);
    case Type::Bool: return bool_ ? 1 : 0;
    case Type::String:
        if (auto n = numberInString(string_)) return *n;
        return fallback;
    default: return fallback;
    }
}

const std::string& PlistValue::asString() const {
    // Static, so the returned reference stays valid after the call. Otherwise the reference points
    // into this value and lasts only as long as it does. The container reads below work the same
    // way.
    static const std::string empty;
    return type_ == Type::String ? string_ : empty;
}

const PlistValue::Data& PlistValue::asData() const {
    static const Data empty;
    return type_ == Type::Data ? data_ : empty;
}

const PlistValue::Array& PlistValue::asArray() const {
    static const Array empty;
    return type_ == Type::Array ? array_ : empty;
}

const PlistValue::Dict& PlistValue::asDict() const {
    static const Dict empty;
    return type_ == Type::Dict ? dict_ : empty;
}

const PlistValue* PlistValue::find(std::string_view key) const {
    if (type_ != Type::Dict) return nullptr;
    // Dict compares with std::less<>, which lets the map search by string_view without building a
    // std::string. The pointer returned refers to the stored entry and is valid until that entry
    // is erased or the dict destroyed.
    auto it = dict_.find(key);
    return it == dict_.end() ? nullptr : &it->second;
}

const std::string& PlistValue::getString(std::string_view key) const {
    static const std::string empty;
    // A missing key and an entry that is not a string both read as "". Call find when the
    // difference matters.
    const PlistValue* v = find(key);
    return v ? v->asString() : empty;
}

double PlistValue::getReal(std::string_view key, double fallback) const {
    // The fallback covers both an absent key and an entry that cannot be read as a number.
    const PlistValue* v = find(key);
    return v ? v->asReal(fallback) : fallback;
}

std::int64_t PlistValue::getInteger(std::string_view key, std::int64_t fallback) const {
    const PlistValue* v = find(key);
    return v ? v->asInteger(fallback) : fallback;
}

bool PlistValue::getBool(std::string_view key, bool fallback) const {
    const PlistValue* v = find(key);
    return v ? v->asBool(fallback) : fallback;
}

// --- parsing --------------------------------------------------------------------------------------------------

namespace plist {

namespace {

// Bounds the recursion of Parser::value, so a deeply nested file ends in an error instead of
// exhausting the stack. The top element is depth 0, so depth 64 is still accepted.
constexpr int kMaxDepth = 64;

// Carries the error text through one walk of the tree. Make a fresh one per document, because a
// message once set is kept.
struct Parser {
    std::string error;

    std::optional<PlistValue> fail(std::string message) {
        // Keeps the first message, which names the actual cause. Callers further up just return
        // nullopt when a child fails.
        if (error.empty()) error = std::move(message);
        return std::nullopt;
    }

    std::optional<PlistValue> value(const pugi::xml_node& node, int depth) {
        if (depth > kMaxDepth) return fail("nesting too deep");
        std::string_view name = node.name();
        if (name == "dict") return dict(node, depth);
        if (name == "array") {
            PlistValue::Array items;
            for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
                // Text between elements also shows up as child nodes, so only elements count as
                // items.
                if (child.type() != pugi::node_element) continue;
                auto item = value(child, depth + 1);
                // One bad item rejects the whole array, and through the callers the whole
                // document; partial trees are not returned.
                if (!item) return std::nullopt;
                items.push_back(std::move(*item));
            }
            return PlistValue::makeArray(std::move(items));
        }
        if (name == "string") return PlistValue::makeString(node.text().get());
        if (name == "true") return PlistValue::makeBool(true);
        if (name == "false") return PlistValue::makeBool(false);
        if (name == "integer") {
            std::string_view text = node.text().get();
            std::int64_t n = 0;
            // from_chars takes no leading white space and stops at the first character that does
            // not fit, so success also requires end to reach the end of the text. "12" passes
            // directly, while " 12" and "12.0" go to the slower path below.
            auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
            if (ec != std::errc{} || end != text.data() + text.size()) {
                // Some tools write reals into <integer>; keep the value rather than reject the file.
                auto real = numberInString(text);
                auto whole = real ? toInteger<std::int64_t>(*real) : std::nullopt;
                // The text comes from the file, so it is escaped before it enters a message that
                // may reach a log or terminal.
                if (!whole) return fail("bad <integer> \"" + printable(text) + "\"");
                return PlistValue::makeInteger(*whole);
            }
            return PlistValue::makeInteger(n);
        }
        if (name == "real") {
            auto real = numberInString(node.text().get());
            if (!real) return fail("bad <real> \"" + printable(node.text().get()) + "\"");
            return PlistValue::makeReal(*real);
        }
        if (name == "data") {
            auto bytes = decodeBase64(node.text().get());
            if (!bytes) return fail("bad base64 in <data>");
            return PlistValue::makeData(std::move(*bytes));
        }
        // Dates stay as their text; the value has type String and later code cannot tell it from a
        // <string>.
        if (name == "date") return PlistValue::makeString(node.text().get());
        return fail("unknown element <" + std::string(name) + ">");
    }

    // Reads the children as alternating <key> and value elements. key holds the name still waiting
    // for its value, so being set or empty says which of the two must come next.
    std::optional<PlistValue> dict(const pugi::xml_node& node, int depth) {
        PlistValue::Dict entries;
        std::optional<std::string> key;
        for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
            if (child.type() != pugi::node_element) continue;
            if (std::string_view(child.name()) == "key") {
                // Two keys in a row: the earlier one is still waiting. The check after the loop
                // catches the same mistake at the end of the dict.
                if (key) return fail("<key>" + *key + "</key> has no value");
                key = child.text().get();
                continue;
            }
            if (!key) return fail(std::string("<") + child.name() + "> in a dict without a <key>");
            // Increasing depth here, as for array items, is what makes the nesting limit cover
            // mixed dicts and arrays.
            auto item = value(child, depth + 1);
            if (!item) return std::nullopt;
            // When a key occurs twice in a dict, the later value replaces the earlier one.
            entries.insert_or_assign(std::move(*key), std::move(*item));
            // Moving the string out leaves the optional engaged, so without this reset the next
            // <key> would be reported as following a key with no value.
            key.reset();
        }
        if (key) return fail("<key>" + *key + "</key> has no value");
        return PlistValue::makeDict(std::move(entries));
    }
};

// Splits the text at braces, commas and white space and expects exactly count numbers.
// "{{1,2},{3,4}}" yields 1, 2, 3, 4, which suits a count of 4 and fails for 2.
std::optional<std::vector<float>> numbersInBraces(std::string_view text, std::size_t count) {
    std::vector<float> numbers;
    std::string current;
    for (char c : text) {
        if (c == '{' || c == '}' || c == ',' || c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            // Neighbouring separators such as "},{" leave nothing collected between them and add
            // no number.
            if (!current.empty()) {
                auto n = numberInString(current);
                if (!n) return std::nullopt;
                numbers.push_back(static_cast<float>(*n));
                current.clear();
            }
            continue;
        }
        current.push_back(c);
    }
    if (!current.empty()) return std::nullopt; // a number outside braces
    // The brace test is needed for text like "1,2 ", where the trailing space closes the last
    // number and the count alone would pass.
    if (numbers.size() != count || text.find('{') == std::string_view::npos) return std::nullopt;
    return numbers;
}

} // namespace

std::optional<PlistValue> parse(std::string_view xml, std::string* error) {
    pugi::xml_document document;
    // load_buffer works on its own copy of the text. The nodes belong to document, so the strings
    // put into the tree are copied out before it goes away.
    pugi::xml_parse_result result = document.load_buffer(xml.data(), xml.size());
    if (!result) {
        if (error) *error = std::string("XML: ") + result.description() + " at offset " + std::to_string(result.offset);
        return std::nullopt;
    }
    pugi::xml_node root = document.child("plist");
    if (!root) {
        if (error) *error = "no <plist> element";
        return std::nullopt;
    }
    // Takes the first element child as the root value and skips any text nodes before it.
    pugi::xml_node top;
    for (pugi::xml_node child = root.first_child(); child; child = child.next_sibling())
        if (child.type() == pugi::node_element) {
            top = child;
            break;
        }
    if (!top) {
        if (error) *error = "<plist> is empty";
        return std::nullopt;
    }
    Parser parser;
    auto value = parser.value(top, 0);
    // error is written only on failure and may be null; on success the caller's string keeps its
    // old content.
    if (!value && error) *error = parser.error;
    return value;
}

std::optional<PlistValue> readFile(const std::string& fullPath) {
    std::ifstream in(fullPath, std::ios::binary);
    if (!in) {
        log::error("plist", "cannot open " + fullPath);
        return std::nullopt;
    }
    std::ostringstream text;
    // Reads the whole file at once. An empty file leaves an empty string, which parse then reports
    // as malformed XML.
    text << in.rdbuf();
    std::string error;
    auto value = parse(text.str(), &error);
    if (!value) log::error("plist", "malformed property list " + fullPath + ": " + error);
    return value;
}

std::optional<Vec2> parseVec2(std::string_view text) {
    auto n = numbersInBraces(text, 2);
    if (!n) return std::nullopt;
    return Vec2{(*n)[0], (*n)[1]};
}

std::optional<Size> parseSize(std::string_view text) {
    auto n = numbersInBraces(text, 2);
    if (!n) return std::nullopt;
    return Size{(*n)[0], (*n)[1]};
}

// The four numbers are taken in text order: x, y, width, height.
std::optional<Rect> parseRect(std::string_view text) {
    auto n = numbersInBraces(text, 4);
    if (!n) return std::nullopt;
    return Rect{(*n)[0], (*n)[1], (*n)[2], (*n)[3]};
}

// Collects six bits per character and emits a byte whenever eight are available. For "TQ==", T is
// 19 and Q is 16, so buffer is 19 * 64 + 16 = 1232 with 12 bits; 1232 >> 4 is 77, the byte 'M',
// and the 4 bits left over are dropped.
std::optional<std::vector<std::uint8_t>> decodeBase64(std::string_view text) {
    auto sextet = [](char c) -> int {
        if (c >= 'A' && c <= 'Z') return c - 'A';
        if (c >= 'a' && c <= 'z') return c - 'a' + 26;
        if (c >= '0' && c <= '9') return c - '0' + 52;
        if (c == '+') return 62;
        if (c == '/') return 63;
        return -1;
    };
    std::vector<std::uint8_t> out;
    std::uint32_t buffer = 0;
    int bits = 0;
    bool padding = false;
    for (char c : text) {
        if (c == ' ' || c == '\n' || c == '\r' || c == '\t') continue;
        if (c == '=') {
            padding = true;
            continue;
        }
        int v = sextet(c);
        // Once a '=' has been seen, only more '=' or white space may follow; further data makes
        // the text invalid.
        if (v < 0 || padding) return std::nullopt;
        // Old bits shift out of the top of the unsigned buffer harmlessly, as at most 12 low bits
        // are in use at a time.
        buffer = (buffer << 6) | static_cast<std::uint32_t>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<std::uint8_t>((buffer >> bits) & 0xFF));
        }
    }
    return out;
}

} // namespace plist

} // namespace engine
