/*
 * Builds the escaped copy one byte at a time, so a newline comes out as the four characters \x0a.
 */
#include "engine/base/Printable.h"

namespace engine {

std::string printable(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string shown;
    shown.reserve(text.size());
    for (char c : text) {
        // Plain char may be signed; without the cast, bytes from 0x80 up would be negative and
        // break the range test and the table index.
        auto byte = static_cast<unsigned char>(c);
        if (byte == '\\') {
            shown += "\\\\";
        } else if (byte >= 0x20 && byte < 0x7F) {
            shown += c;
        } else {
            shown += "\\x";
            shown += kHex[byte >> 4];
            shown += kHex[byte & 0xF];
        }
    }
    return shown;
}

} // namespace engine
