#include "engine/render/ImageCodecs.h"

namespace engine::codecs {

namespace {

std::uint32_t bigEndian32(const std::uint8_t* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}
std::uint16_t bigEndian16(const std::uint8_t* p) { return static_cast<std::uint16_t>((p[0] << 8) | p[1]); }

HeaderResult found(std::uint32_t width, std::uint32_t height) {
    if (width == 0 || height == 0 || width > 0x7FFFFFFF || height > 0x7FFFFFFF) return {};
    return {HeaderResult::Status::Found, static_cast<int>(width), static_cast<int>(height)};
}

constexpr HeaderResult kNeedMore{HeaderResult::Status::NeedMore, 0, 0};

// Signature, then the IHDR chunk: length, "IHDR", width, height.
HeaderResult pngHeader(const std::uint8_t* data, std::size_t size) {
    // 8 signature bytes, 4 of length, 4 of type, then two 4-byte sides make 24.
    if (size < 24) return kNeedMore;
    if (data[12] != 'I' || data[13] != 'H' || data[14] != 'D' || data[15] != 'R') return {};
    return found(bigEndian32(data + 16), bigEndian32(data + 20));
}

bool isFrameMarker(std::uint8_t marker) {
    // SOF0..SOF15 except DHT (C4), JPG (C8) and DAC (CC).
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// Walks the marker segments after SOI until a frame header. Between segments it looks for the next marker the way
// the decoder does, so that both find the same frame: stray bytes and fill bytes (0xFF) are skipped, and 0xFF 0x00 is
// data, not a marker.
HeaderResult jpegHeader(const std::uint8_t* data, std::size_t size) {
    std::size_t at = 2;
    for (;;) {
        while (at < size && data[at] != 0xFF) ++at;
        while (at + 1 < size && data[at + 1] == 0xFF) ++at;
        if (at + 4 > size) return kNeedMore;
        std::uint8_t marker = data[at + 1];
        if (marker == 0x00) {
            at += 2;
            continue;
        }
        if (marker == 0xD8 || marker == 0xD9 || marker == 0xDA) return {}; // no frame before the data
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) { // segments without a length
            at += 2;
            continue;
        }
        std::uint16_t length = bigEndian16(data + at + 2);
        if (length < 2) return {};
        if (isFrameMarker(marker)) {
            if (at + 9 > size) return kNeedMore;
            return found(bigEndian16(data + at + 7), bigEndian16(data + at + 5));
        }
        at += 2 + length;
    }
}

} // namespace

HeaderResult readHeader(const std::uint8_t* data, std::size_t size) {
    if (!data || size < 3) return size == 0 ? HeaderResult{} : kNeedMore;
    static constexpr std::uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    bool pngSoFar = true;
    // A partial match counts, so five right bytes ask for more instead of being refused.
    for (std::size_t i = 0; i < 8 && i < size; ++i) pngSoFar = pngSoFar && data[i] == kPng[i];
    if (pngSoFar) return size < 8 ? kNeedMore : pngHeader(data, size);
    if (data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) return jpegHeader(data, size);
    return {};
}

} // namespace engine::codecs
