#pragma once
#include <cstdint>

namespace engine {

// Small seeded generator (xorshift64*) so a run with the same seed repeats exactly on every platform.
class Random {
public:
    explicit Random(std::uint64_t seed = 1) { setSeed(seed); }
    void setSeed(std::uint64_t seed) { state_ = seed ? seed : 0x9E3779B97F4A7C15ull; }
    std::uint64_t next();
    float uniform();                       // [0, 1)
    float range(float low, float high);    // [low, high)
    float minusOneToOne() { return range(-1, 1); }
    int intRange(int low, int highInclusive);

    // The process-wide generator the engine's random effects draw from; seeded at start-up or by tests.
    static Random& shared();

private:
    std::uint64_t state_;
};

} // namespace engine
