#pragma once
#include "engine/render/ImageCodecs.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// Reads and decodes picture files (PNG or JPEG) on several threads at once. A screen's pictures are decoded when it
// is first drawn; one after the other, that was most of the time its first frame took. One result per path, in
// order; empty for a file that cannot be read or decoded (a caller loads it again the usual way, which says why).
// Touches no Ref object, so the threads share nothing but the list.
// At most `mostThreads` threads take part, the caller's included; a build without threads (the browser's) decodes
// on the calling thread alone, with the same results.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
inline constexpr unsigned kDecodingThreads = 1;
#else
inline constexpr unsigned kDecodingThreads = 8;
#endif
// One file read and decoded on the calling thread; empty when it cannot be.
std::optional<codecs::Decoded> decodePictureFile(const std::string& fullPath);
// Straight alpha to premultiplied, RGBA8, in place.
void premultiplyInPlace(std::uint8_t* rgba, std::size_t bytes);
bool allOpaque(const std::uint8_t* rgba, std::size_t bytes);

std::vector<std::optional<codecs::Decoded>> decodeFiles(const std::vector<std::string>& fullPaths,
                                                        unsigned mostThreads = kDecodingThreads);

} // namespace engine
