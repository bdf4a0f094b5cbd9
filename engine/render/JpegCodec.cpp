#include "engine/base/Log.h"
#include "engine/render/ImageCodecs.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <jpeglib.h>
#include <jerror.h>

namespace engine::codecs {

namespace {

// libjpeg reports fatal errors through error_exit, which must not return: it jumps back to the setjmp in the
// function that started the work. Those functions keep every C++ object with a destructor outside the jumped-over
// region (the pixel buffer lives in the caller's `Decoded`, reached through a pointer set before setjmp).
struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
    bool truncated;
};

void logMessage(j_common_ptr info, const char* prefix) {
    char text[JMSG_LENGTH_MAX];
    (*info->err->format_message)(info, text);
    log::error("image", std::string(prefix) + text);
}

[[noreturn]] void onError(j_common_ptr info) {
    logMessage(info, "JPEG damaged: ");
    std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1);
}

void onMessage(j_common_ptr info, int level) {
    if (level >= 0) return; // trace messages
    auto* manager = reinterpret_cast<ErrorManager*>(info->err);
    // A truncated file only warns (libjpeg pads it with grey); treat it as the damage it is.
    if (info->err->msg_code == JWRN_JPEG_EOF) manager->truncated = true;
    if (info->err->num_warnings++ == 0) {
        char text[JMSG_LENGTH_MAX];
        (*info->err->format_message)(info, text);
        log::warn("image", std::string("JPEG warning: ") + text);
    }
}

// The decode itself, free of C++ objects so a longjmp out of libjpeg skips no destructor.
bool decodeInto(jpeg_decompress_struct* info, ErrorManager* errors, const std::uint8_t* data, std::size_t size,
                Decoded* out) {
    info->err = jpeg_std_error(&errors->base);
    errors->base.error_exit = onError;
    errors->base.emit_message = onMessage;
    errors->truncated = false;
    if (setjmp(errors->jump)) {
        jpeg_destroy_decompress(info);
        return false;
    }
    jpeg_create_decompress(info);
    jpeg_mem_src(info, data, static_cast<unsigned long>(size));
    jpeg_read_header(info, TRUE);
    // Before any pixel memory: a progressive file has libjpeg hold the whole picture's coefficients at the start.
    if (!pictureSizeSupported(info->image_width, info->image_height)) {
        log::error("image", "JPEG of unsupported size " + std::to_string(info->image_width) + "x" +
                                std::to_string(info->image_height));
        jpeg_destroy_decompress(info);
        return false;
    }
    // libjpeg's own buffers for the largest picture allowed fit in this; beyond it, it fails instead of growing.
    info->mem->max_memory_to_use = 192L << 20;
    info->out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(info);
    if (!pictureSizeSupported(info->output_width, info->output_height)) {
        log::error("image", "JPEG of unsupported size");
        jpeg_destroy_decompress(info);
        return false;
    }
    std::size_t row = static_cast<std::size_t>(info->output_width) * 4;
    out->rgba.resize(row * info->output_height);
    while (info->output_scanline < info->output_height && !errors->truncated) {
        JSAMPROW line = out->rgba.data() + row * info->output_scanline;
        jpeg_read_scanlines(info, &line, 1);
    }
    if (errors->truncated) {
        log::error("image", "JPEG truncated");
        jpeg_destroy_decompress(info);
        return false;
    }
    out->width = static_cast<int>(info->output_width);
    out->height = static_cast<int>(info->output_height);
    out->hasAlpha = false;
    jpeg_finish_decompress(info);
    jpeg_destroy_decompress(info);
    return !errors->truncated;
}

bool encodeInto(jpeg_compress_struct* info, ErrorManager* errors, const std::uint8_t* rgba, int width, int height,
                int quality, unsigned char** buffer, unsigned long* size) {
    info->err = jpeg_std_error(&errors->base);
    errors->base.error_exit = onError;
    errors->base.emit_message = onMessage;
    if (setjmp(errors->jump)) {
        jpeg_destroy_compress(info);
        return false;
    }
    jpeg_create_compress(info);
    jpeg_mem_dest(info, buffer, size);
    info->image_width = static_cast<JDIMENSION>(width);
    info->image_height = static_cast<JDIMENSION>(height);
    info->input_components = 4;
    info->in_color_space = JCS_EXT_RGBA; // alpha is dropped
    jpeg_set_defaults(info);
    jpeg_set_quality(info, quality, TRUE);
    jpeg_start_compress(info, TRUE);
    std::size_t row = static_cast<std::size_t>(width) * 4;
    while (info->next_scanline < info->image_height) {
        auto* line = const_cast<JSAMPROW>(rgba + row * info->next_scanline);
        jpeg_write_scanlines(info, &line, 1);
    }
    jpeg_finish_compress(info);
    jpeg_destroy_compress(info);
    return true;
}

} // namespace

bool decodeJpeg(const std::uint8_t* data, std::size_t size, Decoded& out) {
    jpeg_decompress_struct info{};
    ErrorManager errors{};
    Decoded decoded;
    if (!decodeInto(&info, &errors, data, size, &decoded)) return false;
    out = std::move(decoded);
    return true;
}

std::vector<std::uint8_t> encodeJpeg(const std::uint8_t* rgba, int width, int height, int quality) {
    jpeg_compress_struct info{};
    ErrorManager errors{};
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    bool ok = encodeInto(&info, &errors, rgba, width, height, quality, &buffer, &size);
    std::vector<std::uint8_t> bytes;
    if (ok && buffer) bytes.assign(buffer, buffer + size);
    std::free(buffer);
    return bytes;
}

} // namespace engine::codecs
