#pragma once
// What every program of the peer benchmark shares: the picture, the motion and the timing, so the programs differ
// only in how they draw. Coordinates are pixels of a 640 x 1136 frame, origin top left, y down; a bunny's position is
// its picture's top left corner.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <sys/resource.h>

namespace bunnymark {

inline constexpr int kWidth = 640;
inline constexpr int kHeight = 1136;
inline constexpr int kPicture = 32;

// A 32 x 32 disc with a soft rim (straight alpha, rows top first): translucent edges, so blending does real work.
inline std::vector<std::uint8_t> picturePixels() {
    std::vector<std::uint8_t> rgba(kPicture * kPicture * 4);
    for (int y = 0; y < kPicture; ++y)
        for (int x = 0; x < kPicture; ++x) {
            float dx = static_cast<float>(x) + 0.5f - 16, dy = static_cast<float>(y) + 0.5f - 16;
            float alpha = std::clamp(15.0f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
            std::uint8_t* p = &rgba[static_cast<std::size_t>((y * kPicture + x) * 4)];
            p[0] = static_cast<std::uint8_t>(200 + x);
            p[1] = static_cast<std::uint8_t>(120 + 3 * y);
            p[2] = 90;
            p[3] = static_cast<std::uint8_t>(alpha * 255);
        }
    return rgba;
}

struct Bunny {
    float x, y, vx, vy;
};

// The same flock for every program: positions and speeds from a fixed seed; each step moves, falls and bounces.
class Flock {
public:
    explicit Flock(int count) {
        std::uint32_t state = 12345;
        auto next = [&state] {
            state = state * 1664525u + 1013904223u;
            return static_cast<float>(state >> 8) / 16777216.0f;
        };
        bunnies_.reserve(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i)
            bunnies_.push_back(
                {next() * (kWidth - kPicture), next() * (kHeight - kPicture), next() * 10 - 5, next() * 10 - 5});
    }
    void step() {
        constexpr float right = kWidth - kPicture, bottom = kHeight - kPicture;
        for (Bunny& b : bunnies_) {
            b.x += b.vx;
            b.y += b.vy;
            b.vy += 0.5f;
            if (b.x < 0 || b.x > right) {
                b.vx = -b.vx;
                b.x = std::clamp(b.x, 0.0f, right);
            }
            if (b.y > bottom) { // an elastic floor keeps the flock spread over the frame
                b.y = bottom;
                b.vy = -std::abs(b.vy);
            } else if (b.y < 0) {
                b.y = 0;
                b.vy = 0;
            }
        }
    }
    const std::vector<Bunny>& bunnies() const { return bunnies_; }
    std::size_t size() const { return bunnies_.size(); }

private:
    std::vector<Bunny> bunnies_;
};

// How every program samples the picture: nearest, the peers' default, unless BUNNYMARK_SMOOTH=1 asks for bilinear
// filtering (what the game's pictures use, as they are scaled onto the screen).
inline bool smoothSampling() {
    const char* smooth = std::getenv("BUNNYMARK_SMOOTH");
    return smooth && std::string(smooth) == "1";
}

// The sprite count from the first argument (default 1000); a count out of range stops the program.
inline int countFrom(int argc, char** argv) {
    long count = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 1000;
    if (count < 1 || count > 1'000'000) {
        std::fprintf(stderr, "sprite count must be 1 .. 1000000\n");
        std::exit(2);
    }
    return static_cast<int>(count);
}

inline double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Runs `frame` (move, draw, present, read one pixel back) for a warm-up, then for at least `seconds` and 10 frames,
// and prints the wall and the CPU milliseconds (all the process's threads, the rasteriser's too) per frame of the
// timed part as one line: "<name> <count> <wall ms> <cpu ms>".
// BUNNYMARK_FRAMES=N runs 5 warm-up frames and exactly N timed ones instead (for CPU-time or profiler runs, whose
// totals then compare across programs).
template <typename Frame>
int timeFrames(const std::string& name, int count, Frame&& frame, double seconds = 1.5) {
    using Clock = std::chrono::steady_clock;
    auto since = [](Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); };
    const char* fixed = std::getenv("BUNNYMARK_FRAMES");
    const long fixedFrames = fixed ? std::strtol(fixed, nullptr, 10) : 0;
    int warmUp = 0;
    for (Clock::time_point start = Clock::now(); fixedFrames > 0 ? warmUp < 5 : since(start) < 0.3; ++warmUp)
        if (!frame()) return 1;
    int frames = 0;
    const double cpuStart = cpuSeconds();
    Clock::time_point start = Clock::now();
    while (fixedFrames > 0 ? frames < fixedFrames : frames < 10 || since(start) < seconds) {
        if (!frame()) return 1;
        ++frames;
    }
    const double wall = since(start);
    std::printf("%s %d %.3f %.3f\n", name.c_str(), count, wall * 1000 / frames,
                (cpuSeconds() - cpuStart) * 1000 / frames);
    return 0;
}

} // namespace bunnymark
