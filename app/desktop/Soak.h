#pragma once
#include "engine/testing/InputScript.h"

#include <cstdint>

namespace engine {
class HeadlessDriver;
}

// Random taps, drags, back-key presses, tilts and trips to the background for `seconds` of simulated time,
// checking after every input that the game still holds together: a screen is running and the scene stack is
// never more than two deep. Same seed, same run.
engine::InputScript::Result runSoak(engine::HeadlessDriver& driver, double seconds, std::uint64_t seed);
