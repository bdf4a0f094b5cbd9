#pragma once
#include <cstdio>
#include <string>

namespace engine {
class HeadlessDriver;
} // namespace engine

// Writes a CRC-32 of every frame's picture, one a line in hexadecimal, so that two runs can be compared frame for
// frame (drawing only what changed against drawing everything, say).
class FrameCrcs {
public:
    FrameCrcs() = default;
    FrameCrcs(const FrameCrcs&) = delete;
    FrameCrcs& operator=(const FrameCrcs&) = delete;
    ~FrameCrcs();

    // False, and the reason in `problem`, when the file cannot be made.
    bool open(const std::string& path, std::string& problem);
    // After every step the driver runs; frames in the background (none ran) are left out.
    void frameEnded(const engine::HeadlessDriver& driver);
    // False when a frame could not be read or written: the file is incomplete.
    bool finish();

private:
    std::FILE* file_ = nullptr;
    unsigned long long framesRun_ = 0;
    bool failed_ = false;
};
