#pragma once
#include <string>
#include <string_view>

namespace engine {

// The replacement character shown for bytes that are not valid UTF-8.
constexpr char32_t kReplacementCharacter = 0xFFFD;

// Decodes UTF-8 into code points. Every invalid sequence (stray continuation byte, truncated sequence, overlong
// form, surrogate, value above U+10FFFF) becomes one U+FFFD, and decoding goes on with the next byte.
std::u32string decodeUtf8(std::string_view text);

} // namespace engine
