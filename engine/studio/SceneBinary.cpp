/*
 * Turns a checked scene into a compact binary file and back. Export parses JSON text, checks it
 * against the scene format and encodes it as CBOR behind a header; decoding goes the other way,
 * testing size, magic, version, length and checksum before any CBOR is read. decodeCbor then feeds
 * the payload through a builder that limits nesting. Failures come back as an empty optional with
 * the reason in the caller's string.
 */
#include "engine/studio/SceneBinary.h"

#include "engine/studio/SceneDocumentParser.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cstring>

namespace engine::studio {

using nlohmann::json;

namespace {

constexpr std::uint8_t kMagic[4] = {'L', 'P', 'S', 'B'};

// Each entry is the effect of one byte value on the checksum, so crc32 can work bytewise instead
// of bit by bit.
std::array<std::uint32_t, 256> makeCrcTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t c = i;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[i] = c;
    }
    return table;
}

// Writes the low byte first: 0x0102 in two bytes becomes 02, 01. Higher bytes that do not fit are
// dropped.
void putLittle(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

std::uint32_t getLittle(const std::uint8_t* p, int bytes) {
    std::uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v |= static_cast<std::uint32_t>(p[i]) << (8 * i);
    return v;
}

// The library's DOM builder with a nesting bound: refusing an array or object past the bound ends the parse
// before the decoder recurses further.
class BoundedDomBuilder {
public:
    using number_integer_t = json::number_integer_t;
    using number_unsigned_t = json::number_unsigned_t;
    using number_float_t = json::number_float_t;
    using string_t = json::string_t;
    using binary_t = json::binary_t;

    // With exceptions off, a parse error ends in a false return that decodeCbor turns into text.
    explicit BoundedDomBuilder(json& root) : dom_(root, false) {}

    bool null() { return dom_.null(); }
    bool boolean(bool v) { return dom_.boolean(v); }
    bool number_integer(number_integer_t v) { return dom_.number_integer(v); }
    bool number_unsigned(number_unsigned_t v) { return dom_.number_unsigned(v); }
    bool number_float(number_float_t v, const string_t& s) { return dom_.number_float(v, s); }
    bool string(string_t& v) { return dom_.string(v); }
    bool binary(binary_t& v) { return dom_.binary(v); }
    bool start_object(std::size_t n) { return enter() && dom_.start_object(n); }
    bool key(string_t& v) { return dom_.key(v); }
    // Leaving lowers the count, so it tracks open containers and siblings do not add up.
    bool end_object() { --depth_; return dom_.end_object(); }
    bool start_array(std::size_t n) { return enter() && dom_.start_array(n); }
    bool end_array() { --depth_; return dom_.end_array(); }
    bool parse_error(std::size_t position, const std::string& token, const nlohmann::detail::exception& e) {
        message_ = e.what();
        return dom_.parse_error(position, token, e);
    }
    bool tooDeep() const { return tooDeep_; }
    const std::string& message() const { return message_; }

private:
    bool enter() {
        // With a bound of 200 the 200th open container passes and the 201st returns false, which
        // stops the reader.
        if (++depth_ > kMaxCborDepth) {
            tooDeep_ = true;
            return false;
        }
        return true;
    }
    nlohmann::detail::json_sax_dom_parser<json> dom_;
    int depth_ = 0;
    bool tooDeep_ = false;
    std::string message_;
};

} // namespace

std::uint32_t crc32(const std::uint8_t* data, std::size_t size) {
    static const std::array<std::uint32_t, 256> table = makeCrcTable();
    // Inverting at the start and the end makes empty input give 0.
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) c = table[(c ^ data[i]) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// The order and widths of these fields must match the offsets decodeSceneBinary reads: version at
// 4, length at 8, checksum at 12.
std::vector<std::uint8_t> encodeSceneBinary(const json& scene) {
    std::vector<std::uint8_t> payload = json::to_cbor(scene);
    std::vector<std::uint8_t> out(kMagic, kMagic + 4);
    putLittle(out, kSceneBinaryVersion, 2);
    putLittle(out, 0, 2);
    putLittle(out, static_cast<std::uint32_t>(payload.size()), 4);
    putLittle(out, crc32(payload.data(), payload.size()), 4);
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

std::optional<json> decodeCbor(const std::uint8_t* data, std::size_t size, std::string& error) {
    json result;
    BoundedDomBuilder builder(result);
    bool ok = false;
    try {
        // The last argument makes bytes left over after the value an error.
        ok = json::sax_parse(data, data + size, &builder, json::input_format_t::cbor, true);
    } catch (const std::exception& e) {
        error = std::string("unreadable content: ") + e.what();
        return std::nullopt;
    }
    // Tested before ok, because a refused container also fails the parse but leaves no message.
    if (builder.tooDeep()) {
        error = "content nested too deeply";
        return std::nullopt;
    }
    if (!ok) {
        error = "unreadable content" + (builder.message().empty() ? std::string() : ": " + builder.message());
        return std::nullopt;
    }
    return result;
}

std::optional<json> decodeSceneBinary(const std::uint8_t* data, std::size_t size, std::string& error) {
    // Must come first: the fixed header reads and the subtraction below depend on it.
    if (!data || size < kSceneHeaderSize) {
        error = "too short for a scene file";
        return std::nullopt;
    }
    if (std::memcmp(data, kMagic, 4) != 0) {
        error = "not a scene file (wrong magic)";
        return std::nullopt;
    }
    std::uint32_t version = getLittle(data + 4, 2);
    if (version != kSceneBinaryVersion) {
        error = "unsupported scene file version " + std::to_string(version);
        return std::nullopt;
    }
    std::uint32_t length = getLittle(data + 8, 4);
    // A 116-byte file has to state 100. This also keeps the checksum from reading past the buffer.
    if (length > kMaxScenePayload || length != size - kSceneHeaderSize) {
        error = "truncated or padded scene file (" + std::to_string(size - kSceneHeaderSize) + " bytes of " +
                std::to_string(length) + ")";
        return std::nullopt;
    }
    const std::uint8_t* payload = data + kSceneHeaderSize;
    if (crc32(payload, length) != getLittle(data + 12, 4)) {
        error = "damaged scene file (checksum mismatch)";
        return std::nullopt;
    }
    return decodeCbor(payload, length, error);
}

std::optional<std::vector<std::uint8_t>> exportSceneSource(std::string_view jsonText, std::string& error) {
    json scene = json::parse(jsonText.begin(), jsonText.end(), nullptr, false);
    if (scene.is_discarded()) {
        error = "not valid JSON";
        return std::nullopt;
    }
    // The parsed document serves only as the check; the JSON itself is what gets encoded.
    if (!parseSceneDocument(scene, error)) return std::nullopt;
    return encodeSceneBinary(scene);
}

} // namespace engine::studio
