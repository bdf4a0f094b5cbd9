#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// Picture files decoded on threads of their own from the moment a screen asks for them (its textures are made while
// it is built, before its first frame), so the frame that first draws them finds the pixels ready instead of
// decoding them itself. The pixels come premultiplied, as they go to GL. A decoding that no thread has begun when
// its pixels are asked for is done by the asking thread; one under way is waited for. A texture dropped before its
// file was reached is skipped. A build without threads (the browser's) starts none: the texture decodes as before.
struct BackgroundDecoded {
    int width = 0, height = 0;
    bool opaque = false;
    std::vector<std::uint8_t> premultiplied; // RGBA8, top row first
};

class BackgroundDecoding;

// Null when there are no background threads.
std::shared_ptr<BackgroundDecoding> startBackgroundDecoding(const std::string& fullPath);
// Empty when the file cannot be read or decoded.
std::optional<BackgroundDecoded> takeBackgroundDecoded(BackgroundDecoding& decoding);

} // namespace engine
