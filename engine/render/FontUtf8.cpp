/*
 * Turns UTF-8 bytes into code points in one forward pass: the lead byte fixes the sequence length
 * and the smallest value allowed, and the decoded value is checked once its last byte is in.
 */
#include "engine/render/FontUtf8.h"

namespace engine {

namespace {
bool isContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }
} // namespace

std::u32string decodeUtf8(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        auto lead = static_cast<unsigned char>(text[i]);
        int length = 0;
        char32_t value = 0;
        char32_t minimum = 0;
        if (lead < 0x80) { length = 1; value = lead; }
        else if ((lead & 0xE0) == 0xC0) { length = 2; value = lead & 0x1F; minimum = 0x80; }
        else if ((lead & 0xF0) == 0xE0) { length = 3; value = lead & 0x0F; minimum = 0x800; }
        else if ((lead & 0xF8) == 0xF0) { length = 4; value = lead & 0x07; minimum = 0x10000; }
        // Length stays 0 for a stray continuation byte or a lead from 0xF8 up.
        if (length == 0 || i + length > text.size()) {
            out.push_back(kReplacementCharacter);
            ++i;
            continue;
        }
        bool valid = true;
        for (int k = 1; k < length; ++k) {
            auto byte = static_cast<unsigned char>(text[i + k]);
            if (!isContinuation(byte)) { valid = false; break; }
            // Each byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
            value = (value << 6) | (byte & 0x3F);
        }
        if (valid && (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))) valid = false;
        if (!valid) {
            out.push_back(kReplacementCharacter);
            // Steps one byte, not the whole length, so E2 41 42 still yields 'A' and 'B' after the
            // replacement.
            ++i;
            continue;
        }
        out.push_back(value);
        i += static_cast<std::size_t>(length);
    }
    return out;
}

} // namespace engine
