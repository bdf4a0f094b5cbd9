#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// The PNG and JPEG codecs behind Image. Failures log a line (tag "image") and return false/empty.
namespace engine::codecs {

// The largest picture decoded: 16384 pixels a side and 16 million pixels (64 MB of RGBA) in all, far beyond any
// texture a phone draws. A file claiming more is refused before anything is allocated for it, so a few hostile
// bytes cannot make the game ask for gigabytes.
constexpr std::uint32_t kMaxPictureSide = 16384;
constexpr std::uint64_t kMaxPicturePixels = 4096ull * 4096;
inline bool pictureSizeSupported(std::uint32_t width, std::uint32_t height) {
    return width > 0 && height > 0 && width <= kMaxPictureSide && height <= kMaxPictureSide &&
           std::uint64_t(width) * height <= kMaxPicturePixels;
}

struct Decoded {
    int width = 0, height = 0;
    bool hasAlpha = false;
    std::vector<std::uint8_t> rgba; // rows top to bottom, straight alpha
};

bool decodePng(const std::uint8_t* data, std::size_t size, Decoded& out);
bool decodeJpeg(const std::uint8_t* data, std::size_t size, Decoded& out);
// RGBA pixels as a PNG; without alpha, an RGB one (the alpha bytes are left out).
std::vector<std::uint8_t> encodePng(const std::uint8_t* rgba, int width, int height, bool withAlpha = true);
std::vector<std::uint8_t> encodeJpeg(const std::uint8_t* rgba, int width, int height, int quality);

// The pixel size from the first bytes of a PNG or JPEG.
struct HeaderResult {
    enum class Status { Found, NeedMore, Invalid } status = Status::Invalid;
    int width = 0, height = 0;
};
HeaderResult readHeader(const std::uint8_t* data, std::size_t size);

} // namespace engine::codecs
