/*
 * Advances one 64-bit state per draw and shapes the result into floats and integers.
 */
#include "engine/base/Random.h"

namespace engine {

// The shifts would keep a zero state at zero for good, which is why setSeed replaces a zero seed.
std::uint64_t Random::next() {
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    return state_ * 0x2545F4914F6CDD1Dull;
}

// Keeps the top 24 bits, which a float holds exactly, so the largest result is (2^24 - 1) / 2^24,
// just below 1.
float Random::uniform() { return static_cast<float>(next() >> 40) / static_cast<float>(1ull << 24); }

float Random::range(float low, float high) { return low + (high - low) * uniform(); }

int Random::intRange(int low, int highInclusive) {
    // An empty or single-value range returns low without drawing, leaving the sequence where it
    // was.
    if (highInclusive <= low) return low;
    auto span = static_cast<std::uint64_t>(highInclusive - low) + 1;
    return low + static_cast<int>(next() % span);
}

Random& Random::shared() {
    static Random random(1);
    return random;
}

} // namespace engine
