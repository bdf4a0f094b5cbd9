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
            bunnies_.push_back({next() * (kWidth - kPicture), next() * (kHeight - kPicture), next() * 10 - 5,
                                next() * 10 - 5});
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

// The sprite count from the first argument (default 1000); a count out of range stops the program.
inline int countFrom(int argc, char** argv) {
    long count = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 1000;
    if (count < 1 || count > 1'000'000) {
        std::fprintf(stderr, "sprite count must be 1 .. 1000000\n");
        std::exit(2);
    }
    return static_cast<int>(count);
}

// Runs `frame` (move, draw, present, read one pixel back) for a warm-up, then for at least `seconds` and 10 frames,
// and prints the wall milliseconds per frame of the timed part as one line: "<name> <count> <ms>".
template <typename Frame>
int timeFrames(const std::string& name, int count, Frame&& frame, double seconds = 1.5) {
    using Clock = std::chrono::steady_clock;
    auto since = [](Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); };
    for (Clock::time_point start = Clock::now(); since(start) < 0.3;)
        if (!frame()) return 1;
    int frames = 0;
    Clock::time_point start = Clock::now();
    while (frames < 10 || since(start) < seconds) {
        if (!frame()) return 1;
        ++frames;
    }
    std::printf("%s %d %.3f\n", name.c_str(), count, since(start) * 1000 / frames);
    return 0;
}

} // namespace bunnymark
