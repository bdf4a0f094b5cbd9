#pragma once
#include "engine/base/Math.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// One value of an XML property list (the format sprite-sheet and particle tools export): a tree of dicts and arrays
// over strings, reals, integers, booleans and data (base64-decoded bytes).
class PlistValue {
public:
    enum class Type { Null, Bool, Integer, Real, String, Data, Array, Dict };
    using Array = std::vector<PlistValue>;
    using Dict = std::map<std::string, PlistValue, std::less<>>;
    using Data = std::vector<std::uint8_t>;

    PlistValue() = default;
    static PlistValue makeBool(bool value);
    static PlistValue makeInteger(std::int64_t value);
    static PlistValue makeReal(double value);
    static PlistValue makeString(std::string value);
    static PlistValue makeData(Data value);
    static PlistValue makeArray(Array value);
    static PlistValue makeDict(Dict value);

    Type type() const { return type_; }
    bool isNull() const { return type_ == Type::Null; }
    bool isDict() const { return type_ == Type::Dict; }
    bool isArray() const { return type_ == Type::Array; }
    bool isString() const { return type_ == Type::String; }
    bool isNumber() const { return type_ == Type::Integer || type_ == Type::Real; }

    // Typed reads; a value of another type gives the fallback. Numbers convert between integer and real (a real no
    // 64-bit integer holds gives the fallback), and a string holding a finite number reads as one (tools write both).
    bool asBool(bool fallback = false) const;
    std::int64_t asInteger(std::int64_t fallback = 0) const;
    double asReal(double fallback = 0) const;
    const std::string& asString() const; // "" unless a string
    const Data& asData() const;          // empty unless data
    const Array& asArray() const;        // empty unless an array
    const Dict& asDict() const;          // empty unless a dict

    // The entry of a dict; null when this is not a dict or the key is absent.
    const PlistValue* find(std::string_view key) const;
    // Shorthands for an entry of a dict.
    const std::string& getString(std::string_view key) const;
    double getReal(std::string_view key, double fallback = 0) const;
    std::int64_t getInteger(std::string_view key, std::int64_t fallback = 0) const;
    bool getBool(std::string_view key, bool fallback = false) const;

private:
    Type type_ = Type::Null;
    bool bool_ = false;
    std::int64_t integer_ = 0;
    double real_ = 0;
    std::string string_;
    Data data_;
    Array array_;
    Dict dict_;
};

namespace plist {

// Parses the text of an XML property list; the root is the <plist> element's single child. nullopt and `error` set
// when the XML is malformed, holds an unknown element, or a number that is not finite or an <integer> no 64-bit
// integer holds.
std::optional<PlistValue> parse(std::string_view xml, std::string* error = nullptr);
// Reads a file at a full path; nullopt and a log line (tag "plist") when it is missing or malformed.
std::optional<PlistValue> readFile(const std::string& fullPath);

// The "{x,y}", "{w,h}" and "{{x,y},{w,h}}" strings sprite sheets use; nullopt when malformed.
std::optional<Vec2> parseVec2(std::string_view text);
std::optional<Size> parseSize(std::string_view text);
std::optional<Rect> parseRect(std::string_view text);

// Standard base64 (whitespace ignored); nullopt on a character outside the alphabet.
std::optional<std::vector<std::uint8_t>> decodeBase64(std::string_view text);

} // namespace plist

} // namespace engine
