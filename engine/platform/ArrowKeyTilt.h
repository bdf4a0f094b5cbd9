#pragma once
#include "engine/events/Event.h"

#include <algorithm>
#include <cmath>

namespace engine {

// The desktop window's stand-in for tilting the device: each arrow key held tilts it towards that side by this many
// g (about 53 degrees), enough to turn a pouring ingredient (90 degrees a g) past the steepest pour a scene asks
// for (55 degrees). Released, the device lies flat again.
inline constexpr double kArrowKeyTiltG = 0.8;

// The accelerometer reading while the given arrow keys are held: x to the right, y up the screen, z out of it.
inline Acceleration arrowKeyTilt(bool left, bool right, bool up, bool down) {
    Acceleration tilt;
    tilt.x = (right ? kArrowKeyTiltG : 0) - (left ? kArrowKeyTiltG : 0);
    tilt.y = (up ? kArrowKeyTiltG : 0) - (down ? kArrowKeyTiltG : 0);
    double planar = tilt.x * tilt.x + tilt.y * tilt.y;
    tilt.z = -std::sqrt(std::max(0.0, 1.0 - planar));
    return tilt;
}

} // namespace engine
