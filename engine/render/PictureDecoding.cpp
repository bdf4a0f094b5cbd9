/*
 * Turns picture files into RGBA pixels, choosing the codec from the bytes, not the file name.
 * decodeFiles spreads a list over threads that take indices from a shared counter and store into
 * slots sized beforehand. The two pixel helpers stand apart and work on a caller's RGBA8 buffer.
 */
#include "engine/render/PictureDecoding.h"

#include "engine/platform/FileUtils.h"
#include "engine/render/Image.h"

#include <algorithm>
#include <atomic>
#if !defined(__EMSCRIPTEN__) || defined(__EMSCRIPTEN_PTHREADS__)
#include <thread>
#define LOLLIPOP_DECODING_THREADS 1
#endif

namespace engine {

std::optional<codecs::Decoded> decodePictureFile(const std::string& fullPath) {
    auto bytes = FileUtils::readFile(fullPath);
    if (!bytes) return std::nullopt;
    codecs::Decoded decoded;
    bool ok = false;
    switch (Image::detectFormat(bytes->data(), bytes->size())) {
    case Image::Format::Png: ok = codecs::decodePng(bytes->data(), bytes->size(), decoded); break;
    case Image::Format::Jpeg: ok = codecs::decodeJpeg(bytes->data(), bytes->size(), decoded); break;
    case Image::Format::Unknown: break;
    }
    if (!ok) return std::nullopt;
    return decoded;
}

// `bytes` must be a multiple of 4. Adding 127 rounds to nearest: colour 200 at alpha 127 gives
// 25527 / 255 = 100, where plain division gives 99. A second pass would darken translucent pixels
// again.
void premultiplyInPlace(std::uint8_t* rgba, std::size_t bytes) {
    for (std::size_t i = 0; i < bytes; i += 4) {
        unsigned a = rgba[i + 3];
        if (a == 255) continue;
        rgba[i] = static_cast<std::uint8_t>((rgba[i] * a + 127) / 255);
        rgba[i + 1] = static_cast<std::uint8_t>((rgba[i + 1] * a + 127) / 255);
        rgba[i + 2] = static_cast<std::uint8_t>((rgba[i + 2] * a + 127) / 255);
    }
}

// True for an empty buffer.
bool allOpaque(const std::uint8_t* rgba, std::size_t bytes) {
    for (std::size_t i = 3; i < bytes; i += 4)
        if (rgba[i] != 255) return false;
    return true;
}

std::vector<std::optional<codecs::Decoded>> decodeFiles(const std::vector<std::string>& fullPaths,
                                                        unsigned mostThreads) {
    std::vector<std::optional<codecs::Decoded>> results(fullPaths.size());
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        // The atomic next++ gives no index to two threads, so the slots need no lock.
        for (std::size_t i = next++; i < fullPaths.size(); i = next++) results[i] = decodePictureFile(fullPaths[i]);
    };
#ifdef LOLLIPOP_DECODING_THREADS
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    // Three files, eight cores and a limit of 8 give 3 threads; a limit of 0 counts as 1.
    const std::size_t threadsInAll =
        std::min<std::size_t>({fullPaths.size(), cores, std::clamp(mostThreads, 1u, kDecodingThreads)});
    // For an empty list, 0 - 1 would wrap to a huge count.
    const std::size_t helpers = threadsInAll > 0 ? threadsInAll - 1 : 0;
    std::vector<std::jthread> threads;
    threads.reserve(helpers);
    for (std::size_t i = 0; i < helpers; ++i) threads.emplace_back(work);
    work();          // this thread decodes too
    threads.clear(); // joins them: every result is written and visible here
#else
    (void)mostThreads;
    work();
#endif
    return results;
}

} // namespace engine
