#pragma once
// Small real sound files for the audio tests: a WAV made here and one of the game's own MP3s.
#include "engine/platform/FileUtils.h"

#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>

namespace soundfiles {

// A mono 16-bit PCM WAV file holding a 440 Hz sine wave.
inline std::string sineWave(int sampleCount, int sampleRate = 22050) {
    std::string bytes;
    auto put16 = [&](std::uint16_t v) { bytes += char(v & 0xff), bytes += char(v >> 8); };
    auto put32 = [&](std::uint32_t v) { put16(std::uint16_t(v & 0xffff)), put16(std::uint16_t(v >> 16)); };
    const std::uint32_t dataSize = std::uint32_t(sampleCount) * 2;
    bytes += "RIFF";
    put32(36 + dataSize);
    bytes += "WAVEfmt ";
    put32(16);
    put16(1);  // PCM
    put16(1);  // mono
    put32(std::uint32_t(sampleRate));
    put32(std::uint32_t(sampleRate) * 2);
    put16(2);
    put16(16);
    bytes += "data";
    put32(dataSize);
    for (int i = 0; i < sampleCount; ++i)
        put16(std::uint16_t(std::int16_t(8000 * std::sin(2 * std::numbers::pi * 440 * i / sampleRate))));
    return bytes;
}

// A short MP3 of the game (5 KB).
inline std::string gameMp3() {
    return engine::FileUtils::readText(std::string(LOLLIPOP_RESOURCES) + "/studio/sound/camera.mp3").value_or("");
}

} // namespace soundfiles
