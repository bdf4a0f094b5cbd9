#include "engine/base/Log.h"
#include "engine/render/ImageCodecs.h"

#include <png.h>

#include <memory>
#include <new>
#include <string>

namespace engine::codecs {

// libpng's simplified interface keeps its error longjmp inside libpng (png_safe_execute) and reports failures in
// `image.message`, so no C++ frame is ever jumped over here.

bool decodePng(const std::uint8_t* data, std::size_t size, Decoded& out) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data, size)) {
        log::error("image", std::string("PNG header unreadable: ") + image.message);
        png_image_free(&image);
        return false;
    }
    bool hasAlpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    image.format = PNG_FORMAT_RGBA;
    if (!pictureSizeSupported(image.width, image.height)) {
        log::error("image", "PNG of unsupported size " + std::to_string(image.width) + "x" +
                                std::to_string(image.height));
        png_image_free(&image);
        return false;
    }
    std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        log::error("image", std::string("PNG damaged: ") + image.message);
        png_image_free(&image);
        return false;
    }
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    out.hasAlpha = hasAlpha;
    out.rgba = std::move(pixels);
    return true;
}

std::vector<std::uint8_t> encodePng(const std::uint8_t* rgba, int width, int height, bool withAlpha) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = withAlpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    // An opaque picture is written as RGB: the channel every pixel has at 255 says nothing.
    std::vector<std::uint8_t> rgb;
    if (!withAlpha) {
        const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
        rgb.resize(pixels * 3);
        for (std::size_t i = 0; i < pixels; ++i)
            for (int c = 0; c < 3; ++c) rgb[i * 3 + c] = rgba[i * 4 + c];
    }
    const std::uint8_t* source = withAlpha ? rgba : rgb.data();
    // Compressed once, into a buffer of the largest size the stream can have (asking libpng for the size first
    // would compress the picture twice). The buffer is left uninitialised, so only the pages the stream fills are
    // ever touched. Only where that bound overflows is the buffer too small; libpng then says how much it needs,
    // and the one retry gets it.
    png_alloc_size_t capacity = PNG_IMAGE_PNG_SIZE_MAX(image);
    for (int attempt = 0; attempt < 2; ++attempt) {
        std::unique_ptr<std::uint8_t[]> buffer(new (std::nothrow) std::uint8_t[capacity]);
        if (!buffer) {
            log::error("image", "no memory to encode a PNG of " + std::to_string(width) + "x" + std::to_string(height));
            return {};
        }
        png_alloc_size_t size = capacity;
        if (png_image_write_to_memory(&image, buffer.get(), &size, 0, source, 0, nullptr))
            return std::vector<std::uint8_t>(buffer.get(), buffer.get() + size);
        if (size <= capacity) break; // a real failure, not a short buffer
        capacity = size;
        png_image_free(&image);
        image.warning_or_error = 0;
    }
    log::error("image", std::string("PNG encoding failed: ") + image.message);
    return {};
}

} // namespace engine::codecs
