#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The picture a particle file may carry inline ("textureImageData"): base64 text of a picture file, usually
// gzip-compressed. Gives the picture file's bytes (still encoded, e.g. PNG), or nothing with `problem` set when
// the text is not base64, the compressed stream is damaged, or it would inflate beyond a sane size.
std::optional<std::vector<std::uint8_t>> decodeParticleImageData(std::string_view base64Text,
                                                                 std::string* problem = nullptr);

// Inflates gzip or zlib data; other data passes through unchanged. Nothing when the stream is damaged or would
// inflate beyond `maxOutput` bytes.
std::optional<std::vector<std::uint8_t>> inflateIfCompressed(const std::vector<std::uint8_t>& data,
                                                              std::size_t maxOutput);

} // namespace engine
