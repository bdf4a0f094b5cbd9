/*
 * Turns the inline picture text of a particle file into picture bytes: base64 is decoded, then
 * inflated if the first bytes look like gzip or zlib. The picture itself is not decoded or checked
 * here, so bytes in neither format pass through as they are.
 */
#include "engine/scene/ParticleTextureData.h"

#include "engine/base/PropertyList.h"

#include <zlib.h>

namespace engine {

namespace {
// A particle picture is small; more than this from a few kilobytes of text is a damaged or hostile file.
constexpr std::size_t kMaxPictureBytes = 32u << 20;

bool isGzip(const std::vector<std::uint8_t>& d) { return d.size() >= 2 && d[0] == 0x1F && d[1] == 0x8B; }
// A zlib header has 8 in the low four bits and, read as a 16-bit number, divides by 31: 0x789C is
// 30876, or 31 * 996. PNG and JPEG files start with 0x89 and 0xFF, so they fail the first test.
bool isZlib(const std::vector<std::uint8_t>& d) {
    return d.size() >= 2 && (d[0] & 0x0F) == 8 && ((d[0] << 8) | d[1]) % 31 == 0;
}
} // namespace

std::optional<std::vector<std::uint8_t>> inflateIfCompressed(const std::vector<std::uint8_t>& data,
                                                              std::size_t maxOutput) {
    if (!isGzip(data) && !isZlib(data)) return data;
    z_stream stream{};
    // 15 window bits, +32: zlib detects a gzip or zlib header by itself.
    if (inflateInit2(&stream, 15 + 32) != Z_OK) return std::nullopt;
    std::vector<std::uint8_t> out;
    std::uint8_t chunk[16384];
    stream.next_in = const_cast<Bytef*>(data.data());
    stream.avail_in = static_cast<uInt>(data.size());
    int result = Z_OK;
    while (result != Z_STREAM_END) {
        stream.next_out = chunk;
        stream.avail_out = sizeof(chunk);
        result = inflate(&stream, Z_NO_FLUSH);
        if (result != Z_OK && result != Z_STREAM_END) break;
        out.insert(out.end(), chunk, chunk + (sizeof(chunk) - stream.avail_out));
        // Checked after each chunk, so the output passes the limit by at most one chunk before it
        // is given up.
        if (out.size() > maxOutput) { result = Z_MEM_ERROR; break; }
        // Input used up with output space left and no end marker means a cut-off stream. A full
        // chunk may only mean that more output is waiting, so then the loop goes on.
        if (result == Z_OK && stream.avail_in == 0 && stream.avail_out != 0) { result = Z_DATA_ERROR; break; }
    }
    inflateEnd(&stream);
    if (result != Z_STREAM_END) return std::nullopt;
    return out;
}

std::optional<std::vector<std::uint8_t>> decodeParticleImageData(std::string_view base64Text, std::string* problem) {
    auto fail = [&](const char* why) -> std::optional<std::vector<std::uint8_t>> {
        if (problem) *problem = why;
        return std::nullopt;
    };
    std::optional<std::vector<std::uint8_t>> raw = plist::decodeBase64(base64Text);
    if (!raw) return fail("textureImageData is not base64");
    if (raw->empty()) return fail("textureImageData is empty");
    std::optional<std::vector<std::uint8_t>> file = inflateIfCompressed(*raw, kMaxPictureBytes);
    if (!file) return fail("textureImageData does not inflate");
    return file;
}

} // namespace engine
