/*
 * Computes the easing curves as plain functions of progress, with no state between calls. An "out"
 * curve slows towards the end where its "in" partner starts slowly, and the "in-out" forms fit one
 * of each into the two halves of the range. The elastic and exponential curves return 0 and 1 at
 * the ends explicitly, because their power term never quite reaches zero.
 */
#include "engine/actions/Tween.h"
#include "engine/base/Math.h"

#include <cmath>

namespace engine::tween {

namespace {
constexpr float kOvershoot = 1.70158f;
// The in-out form halves the curve's height; the larger factor keeps the overshoot at about a
// tenth of the range, as in backIn.
constexpr float kInOutOvershoot = kOvershoot * 1.525f;
constexpr float kDefaultPeriod = 0.3f;

// A period of zero or less has no curve (it divides by zero); the default period stands in.
float usablePeriod(float period) { return period > 0 ? period : kDefaultPeriod; }
} // namespace

// Goes below 0 before rising: at t = 0.5 it gives about -0.088, so users of the result must accept
// values outside 0..1.
float backIn(float t) { return t * t * ((kOvershoot + 1) * t - kOvershoot); }

float backOut(float t) {
    t -= 1;
    return t * t * ((kOvershoot + 1) * t + kOvershoot) + 1;
}

float backInOut(float t) {
    t *= 2;
    if (t < 1) return t * t * ((kInOutOvershoot + 1) * t - kInOutOvershoot) * 0.5f;
    t -= 2;
    return t * t * ((kInOutOvershoot + 1) * t + kInOutOvershoot) * 0.5f + 1;
}

float elasticIn(float t, float period) {
    if (t <= 0 || t >= 1) return t <= 0 ? 0.0f : 1.0f;
    period = usablePeriod(period);
    // A quarter-period shift puts the sine at -1 where the power term is 1, so the curve meets 1
    // at the end.
    float s = period / 4;
    t -= 1;
    return -std::pow(2.0f, 10 * t) * std::sin((t - s) * 2 * kPi / period);
}

float elasticOut(float t, float period) {
    if (t <= 0 || t >= 1) return t <= 0 ? 0.0f : 1.0f;
    period = usablePeriod(period);
    float s = period / 4;
    return std::pow(2.0f, -10 * t) * std::sin((t - s) * 2 * kPi / period) + 1;
}

float elasticInOut(float t, float period) {
    if (t <= 0 || t >= 1) return t <= 0 ? 0.0f : 1.0f;
    period = usablePeriod(period);
    float s = period / 4;
    t = t * 2 - 1;
    if (t < 0) return -0.5f * std::pow(2.0f, 10 * t) * std::sin((t - s) * 2 * kPi / period);
    return std::pow(2.0f, -10 * t) * std::sin((t - s) * 2 * kPi / period) * 0.5f + 1;
}

// Without the end checks t = 0 would give 2^-10, about 0.001, and the movement would begin with a
// small step.
float exponentialIn(float t) { return t <= 0 ? 0.0f : (t >= 1 ? 1.0f : std::pow(2.0f, 10 * (t - 1))); }
float exponentialOut(float t) { return t >= 1 ? 1.0f : (t <= 0 ? 0.0f : 1 - std::pow(2.0f, -10 * t)); }

float exponentialInOut(float t) {
    if (t <= 0 || t >= 1) return t <= 0 ? 0.0f : 1.0f;
    if (t < 0.5f) return 0.5f * std::pow(2.0f, 10 * (t * 2 - 1));
    return 0.5f * (2 - std::pow(2.0f, -10 * (t * 2 - 1)));
}

// Four arcs of one parabola. 7.5625 is 2.75 squared, so the first reaches 1 at t = 1 / 2.75; the
// later ones dip to 0.75, 0.9375 and 0.984375 and meet at 1. Changing one constant breaks the
// joins.
float bounceOut(float t) {
    if (t < 1 / 2.75f) return 7.5625f * t * t;
    if (t < 2 / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}

float bounceIn(float t) { return 1 - bounceOut(1 - t); }

float bounceInOut(float t) {
    if (t < 0.5f) return (1 - bounceOut(1 - t * 2)) * 0.5f;
    return bounceOut(t * 2 - 1) * 0.5f + 0.5f;
}

float easeIn(float t, float rate) { return std::pow(t, rate); }
// The inverse of easeIn: with rate 2, easeIn takes 0.5 to 0.25 and easeOut takes 0.25 back to 0.5.
// The rate must be positive.
float easeOut(float t, float rate) { return std::pow(t, 1 / rate); }

float easeInOut(float t, float rate) {
    t *= 2;
    if (t < 1) return 0.5f * std::pow(t, rate);
    return 1 - 0.5f * std::pow(2 - t, rate);
}

float sineIn(float t) { return 1 - std::cos(t * kPi / 2); }
float sineOut(float t) { return std::sin(t * kPi / 2); }
float sineInOut(float t) { return -0.5f * (std::cos(kPi * t) - 1); }

} // namespace engine::tween
