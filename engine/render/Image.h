#pragma once
#include "engine/base/Color.h"
#include "engine/base/Ref.h"
#include "engine/render/ImageCodecs.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// A picture in memory: RGBA8, rows top to bottom, straight (not premultiplied) alpha.
// Decodes PNG and JPEG; encodes PNG (RGBA) and JPEG (RGB). A damaged or truncated file fails with a log line.
class Image : public Ref {
public:
    enum class Format { Unknown, Png, Jpeg };
    struct PixelSize {
        int width = 0, height = 0;
        bool operator==(const PixelSize&) const = default;
    };

    // An empty image. Autoreleased.
    static Image* create();
    // A decoded file: a resource name (through the search paths) or a full path; null and a log line on failure.
    static Image* createWithFile(const std::string& file);
    // Takes over pixels decoded elsewhere (decodeFiles).
    static Image* createWithDecoded(codecs::Decoded&& decoded);
    // `width` × `height` pixels, all `fill`.
    static Image* createBlank(int width, int height, Color4B fill = {0, 0, 0, 0});

    bool initWithFile(const std::string& file);
    bool initWithData(const std::uint8_t* data, std::size_t size);
    // Copies `width` × `height` RGBA8 pixels, top row first.
    bool initWithRawData(const std::uint8_t* rgba, int width, int height);

    // The pixel size from the header alone (no decoding); nullopt when the bytes are not a readable PNG/JPEG header.
    static std::optional<PixelSize> readPixelSize(const std::uint8_t* data, std::size_t size);
    // Reads as little of the file as the header needs.
    static std::optional<PixelSize> readPixelSizeOfFile(const std::string& fullPath);
    static Format detectFormat(const std::uint8_t* data, std::size_t size);

    int getWidth() const { return width_; }
    int getHeight() const { return height_; }
    bool isEmpty() const { return width_ == 0 || height_ == 0; }
    const std::uint8_t* getData() const { return pixels_.data(); }
    std::uint8_t* getData() { return pixels_.data(); }
    std::size_t getDataLength() const { return pixels_.size(); }
    // False for decoded JPEGs and PNGs without an alpha channel.
    bool hasAlpha() const { return hasAlpha_; }

    Color4B getPixel(int x, int y) const; // (0, 0) is the top left; transparent black outside
    void setPixel(int x, int y, Color4B color);
    // Every pixel opaque, as if the picture lay on black.
    void flattenOntoBlack();

    // Encoded bytes; empty on failure (logged). JPEG drops alpha; quality 1..100.
    std::vector<std::uint8_t> encodePng() const;
    std::vector<std::uint8_t> encodeJpeg(int quality = 90) const;
    // Encoded as the file's extension asks (.png, .jpg/.jpeg); empty on failure (logged).
    std::vector<std::uint8_t> encodeForFile(const std::string& fileName, int jpegQuality = 90) const;
    // Encodes by the file's extension (.png, .jpg/.jpeg) and writes through a temporary file renamed into place.
    bool saveToFile(const std::string& fullPath, int jpegQuality = 90) const;

protected:
    Image() = default;

private:
    void adopt(codecs::Decoded&& decoded);

    int width_ = 0, height_ = 0;
    bool hasAlpha_ = true;
    std::vector<std::uint8_t> pixels_;
};

} // namespace engine
