#pragma once

// Easing curves: progress in [0, 1] to eased progress, with f(0) = 0 and f(1) = 1. Elastic periods of zero or less
// mean the default 0.3.
namespace engine::tween {

float backIn(float t);
float backOut(float t);
float backInOut(float t);
float elasticIn(float t, float period);
float elasticOut(float t, float period);
float elasticInOut(float t, float period);
float exponentialIn(float t);
float exponentialOut(float t);
float exponentialInOut(float t);
float bounceIn(float t);
float bounceOut(float t);
float bounceInOut(float t);
float easeIn(float t, float rate);
float easeOut(float t, float rate);
float easeInOut(float t, float rate);
float sineIn(float t);
float sineOut(float t);
float sineInOut(float t);

} // namespace engine::tween
