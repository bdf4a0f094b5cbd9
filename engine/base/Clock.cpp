/*
 * Reads frame time from a steady clock, which changes to the system time cannot move, and wall
 * seconds from the system clock.
 */
#include "engine/base/Clock.h"

#include <chrono>
#include <ctime>

namespace engine {

double RealClock::now() const {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

std::int64_t RealClock::wallSeconds() const { return static_cast<std::int64_t>(std::time(nullptr)); }

} // namespace engine
