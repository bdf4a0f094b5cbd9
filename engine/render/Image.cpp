/*
 * Loads, edits and saves pictures held as RGBA8 bytes, row after row without padding. A file goes
 * from path lookup to its bytes, to a format check on those bytes, to a codec and then to adopt(),
 * while raw and blank pictures fill the members directly. Loading changes the members only after
 * the input was accepted, so a failed load leaves the earlier picture in place. Saving picks the
 * codec by the file name instead and uses an empty byte vector as its sign of failure. The size of
 * a picture can also be read from its header without decoding the pixels.
 */
#include "engine/render/Image.h"

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/ImageCodecs.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <new>

namespace engine {

namespace {
constexpr const char* kTag = "image";

// Only a dot after the last slash counts: "shots.v2/photo" has no extension, and "a/photo.PNG"
// gives "png".
std::string lowerExtension(const std::string& path) {
    auto dot = path.rfind('.');
    auto slash = path.rfind('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    std::string ext = path.substr(dot + 1);
    // Taken as unsigned char because std::tolower is undefined for negative values, which bytes of
    // non-ASCII names can be where char is signed.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext;
}
} // namespace

Image* Image::create() { return autoreleased(new (std::nothrow) Image()); }

Image* Image::createWithFile(const std::string& file) {
    return createInitialised(new (std::nothrow) Image(), [&](Image& made) { return made.initWithFile(file); });
}

Image* Image::createWithDecoded(codecs::Decoded&& decoded) {
    // getPixel(), setPixel() and the encoders rely on the buffer matching the size, so a 2 x 3
    // picture must bring exactly 24 bytes. On a mismatch the caller's data has not been moved
    // from.
    if (decoded.width <= 0 || decoded.height <= 0 ||
        decoded.rgba.size() != static_cast<std::size_t>(decoded.width) * decoded.height * 4)
        return nullptr;
    return createInitialised(new (std::nothrow) Image(), [&](Image& made) {
        made.adopt(std::move(decoded));
        return true;
    });
}

Image* Image::createBlank(int width, int height, Color4B fill) {
    if (width <= 0 || height <= 0) return nullptr;
    return createInitialised(new (std::nothrow) Image(), [&](Image& made) {
        made.width_ = width;
        made.height_ = height;
        // The cast comes first so that the product is computed in std::size_t: 30000 x 30000 x 4
        // is 3.6 billion, beyond a 32-bit int.
        made.pixels_.resize(static_cast<std::size_t>(width) * height * 4);
        for (std::size_t i = 0; i < made.pixels_.size(); i += 4) {
            made.pixels_[i] = fill.r;
            made.pixels_[i + 1] = fill.g;
            made.pixels_[i + 2] = fill.b;
            made.pixels_[i + 3] = fill.a;
        }
        return true;
    });
}

bool Image::initWithFile(const std::string& file) {
    std::string fullPath = FileUtils::getInstance().fullPathForFilename(file);
    if (fullPath.empty()) {
        log::error(kTag, "picture not found: " + file);
        return false;
    }
    auto bytes = FileUtils::readFile(fullPath);
    if (!bytes) {
        log::error(kTag, "cannot read " + fullPath);
        return false;
    }
    if (!initWithData(bytes->data(), bytes->size())) {
        log::error(kTag, "cannot decode " + fullPath);
        return false;
    }
    return true;
}

// The leading bytes decide the codec, not the file's name, so a JPEG named .png still loads.
bool Image::initWithData(const std::uint8_t* data, std::size_t size) {
    codecs::Decoded decoded;
    bool ok = false;
    switch (detectFormat(data, size)) {
    case Format::Png: ok = codecs::decodePng(data, size, decoded); break;
    case Format::Jpeg: ok = codecs::decodeJpeg(data, size, decoded); break;
    case Format::Unknown:
        log::error(kTag, size == 0 ? "empty picture data" : "picture data is neither PNG nor JPEG");
        return false;
    }
    if (!ok) return false;
    adopt(std::move(decoded));
    return true;
}

// Takes over the buffer without copying it and does not check it against the size.
void Image::adopt(codecs::Decoded&& decoded) {
    width_ = decoded.width;
    height_ = decoded.height;
    hasAlpha_ = decoded.hasAlpha;
    pixels_ = std::move(decoded.rgba);
}

// Copies the pixels, so the caller keeps its buffer. That buffer must hold width * height * 4
// bytes, which cannot be checked here.
bool Image::initWithRawData(const std::uint8_t* rgba, int width, int height) {
    if (!rgba || width <= 0 || height <= 0) {
        log::error(kTag, "raw picture data without pixels");
        return false;
    }
    width_ = width;
    height_ = height;
    // Set without looking at the pixels; the picture counts as having alpha even if every pixel is
    // opaque.
    hasAlpha_ = true;
    pixels_.assign(rgba, rgba + static_cast<std::size_t>(width) * height * 4);
    return true;
}

// The length is tested before any byte is read, so null, empty or very short data ends as Unknown.
Image::Format Image::detectFormat(const std::uint8_t* data, std::size_t size) {
    static constexpr std::uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (data && size >= 8 && std::equal(kPng, kPng + 8, data)) return Format::Png;
    if (data && size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) return Format::Jpeg;
    return Format::Unknown;
}

// Empty for an invalid header and also for one that needs more bytes than were given;
// readPixelSizeOfFile() is the one that tells the two apart.
std::optional<Image::PixelSize> Image::readPixelSize(const std::uint8_t* data, std::size_t size) {
    codecs::HeaderResult result = codecs::readHeader(data, size);
    if (result.status != codecs::HeaderResult::Status::Found) return std::nullopt;
    return PixelSize{result.width, result.height};
}

std::optional<Image::PixelSize> Image::readPixelSizeOfFile(const std::string& fullPath) {
    std::ifstream in(fullPath, std::ios::binary);
    if (!in) return std::nullopt;
    // PNG keeps the size in the first 24 bytes; a JPEG's frame header follows its metadata segments, so read more
    // only while the header says it needs more.
    std::vector<std::uint8_t> bytes;
    std::size_t want = 4096;
    for (;;) {
        // Each round keeps the bytes it has and reads only the rest, up to 4096 bytes in total,
        // then 16384, then 65536 and so on.
        std::size_t had = bytes.size();
        bytes.resize(want);
        in.read(reinterpret_cast<char*>(bytes.data() + had), static_cast<std::streamsize>(want - had));
        // Cut back to what really arrived, so the header reader never sees the zeros that resize()
        // added.
        bytes.resize(had + static_cast<std::size_t>(in.gcount()));
        codecs::HeaderResult result = codecs::readHeader(bytes.data(), bytes.size());
        if (result.status == codecs::HeaderResult::Status::Found) return PixelSize{result.width, result.height};
        // A short read sets the stream's fail state, but the header was tried first, so a file
        // under 4096 bytes still gets its one check. With the end reached, another round could add
        // nothing.
        if (result.status == codecs::HeaderResult::Status::Invalid || !in) return std::nullopt;
        want *= 4;
    }
}

// Outside the picture this is transparent black. An empty picture has no inside, so the buffer is
// not touched.
Color4B Image::getPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return {0, 0, 0, 0};
    const std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

void Image::setPixel(int x, int y, Color4B color) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4];
    p[0] = color.r;
    p[1] = color.g;
    p[2] = color.b;
    p[3] = color.a;
}

std::vector<std::uint8_t> Image::encodePng() const {
    if (isEmpty()) {
        log::error(kTag, "cannot encode an empty picture");
        return {};
    }
    return codecs::encodePng(pixels_.data(), width_, height_, hasAlpha_);
}

std::vector<std::uint8_t> Image::encodeJpeg(int quality) const {
    if (isEmpty()) {
        log::error(kTag, "cannot encode an empty picture");
        return {};
    }
    // Quality is forced into range instead of refused: 0 becomes 1 and 150 becomes 100.
    return codecs::encodeJpeg(pixels_.data(), width_, height_, std::clamp(quality, 1, 100));
}

// Case does not matter in the extension. Any other extension, or none, gives an empty result,
// which saveToFile() takes as failure.
std::vector<std::uint8_t> Image::encodeForFile(const std::string& fileName, int jpegQuality) const {
    std::string ext = lowerExtension(fileName);
    if (ext == "png") return encodePng();
    if (ext == "jpg" || ext == "jpeg") return encodeJpeg(jpegQuality);
    log::error(kTag, "cannot tell the picture format from the name " + fileName + " (use .png or .jpg)");
    return {};
}

void Image::flattenOntoBlack() {
    for (std::size_t i = 0; i + 3 < pixels_.size(); i += 4) {
        const unsigned a = pixels_[i + 3];
        // Adding 127 rounds to the nearest value: 200 at alpha 128 gives 25727 / 255 = 100. At
        // alpha 255 a colour stays as it is, so flattening twice changes nothing more.
        for (int c = 0; c < 3; ++c) pixels_[i + c] = static_cast<std::uint8_t>((pixels_[i + c] * a + 127) / 255);
        pixels_[i + 3] = 255;
    }
    hasAlpha_ = false;
}

bool Image::saveToFile(const std::string& fullPath, int jpegQuality) const {
    // Encoded in full before the file is opened for writing, so an empty picture or an unsupported
    // extension leaves an existing file untouched.
    std::vector<std::uint8_t> bytes = encodeForFile(fullPath, jpegQuality);
    if (bytes.empty()) return false;
    if (!FileUtils::writeFile(fullPath, bytes.data(), bytes.size())) {
        log::error(kTag, "cannot write " + fullPath);
        return false;
    }
    return true;
}

} // namespace engine
