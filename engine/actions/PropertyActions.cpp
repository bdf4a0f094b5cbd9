/*
 * Implements tweens that carry one node property from its present value to a landing value. A
 * static create stores the goal in the action, startWithTarget in the shared PropertyTween reads
 * the property and asks landing for the end value, and update writes the blend of the two. The
 * property structs are the link to Node, so the action classes only decide where to land. The
 * start is read when the action starts, not when it is created, so a "by" action builds on
 * whatever the node shows at that moment.
 */
#include "engine/actions/PropertyActions.h"

#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// The turn from `start` to `target` the short way, with `start` taken modulo 360: the result is the target less
// whole turns, so that it lies within (-180, 180] of the start (exactly the target when no whole turn is dropped).
float shortestTurn(float target, float& start) {
    // fmod keeps the sign, so 730 becomes 10 and -730 becomes -10. The result goes back through
    // the reference because the tween must blend from this reduced angle, not from the one it
    // read.
    start = std::fmod(start, 360.0f);
    // Start 350 and target 10 give ceil(-520 / 360) = -1, so the landing is 370: a turn of +20
    // instead of -340. A target exactly half a turn away, on either side, is reached by turning
    // +180.
    float wholeTurns = std::ceil((target - start - 180.0f) / 360.0f);
    return target - 360.0f * wholeTurns;
}

// The cast wraps (256 would become 0), so callers pass values already in 0..255: blended channels
// are clamped first, and stored goals came from bytes.
std::uint8_t byte(int value) { return static_cast<std::uint8_t>(value); }
} // namespace

// The body lives here rather than in the header, so other source files can only link to the sizes
// instantiated below. A byte property with another number of channels needs its own line there.
template <std::size_t N>
std::array<int, N> blend(const std::array<int, N>& from, const std::array<int, N>& to, float t) {
    std::array<int, N> value;
    // An ease may pass t above 1: from 200 to 255 at t = 1.1 gives 260.5, rounded to 261 and
    // clamped to 255. The limits are long because lround returns long.
    for (std::size_t i = 0; i < N; ++i)
        value[i] = static_cast<int>(std::clamp(std::lround(from[i] + (to[i] - from[i]) * t), 0L, 255L));
    return value;
}
template std::array<int, 1> blend(const std::array<int, 1>&, const std::array<int, 1>&, float);
template std::array<int, 3> blend(const std::array<int, 3>&, const std::array<int, 3>&, float);

// --- the properties ------------------------------------------------------------------------------------------

ScaleProperty::Value ScaleProperty::read(const Node& node) { return {node.getScaleX(), node.getScaleY()}; }
void ScaleProperty::write(Node& node, const Value& scale) { node.setScale(scale[0], scale[1]); }

RotationProperty::Value RotationProperty::read(const Node& node) {
    return {node.getRotationSkewX(), node.getRotationSkewY()};
}
void RotationProperty::write(Node& node, const Value& angles) {
    node.setRotationSkewX(angles[0]);
    node.setRotationSkewY(angles[1]);
}

SkewProperty::Value SkewProperty::read(const Node& node) { return {node.getSkewX(), node.getSkewY()}; }
void SkewProperty::write(Node& node, const Value& skews) {
    node.setSkewX(skews[0]);
    node.setSkewY(skews[1]);
}

// Held as int so that the difference in blend can be negative, as in a fade from 255 to 0.
OpacityProperty::Value OpacityProperty::read(const Node& node) { return {node.getOpacity()}; }
void OpacityProperty::write(Node& node, const Value& opacity) { node.setOpacity(byte(opacity[0])); }

ColorProperty::Value ColorProperty::read(const Node& node) {
    Color3B c = node.getColor();
    return {c.r, c.g, c.b};
}
void ColorProperty::write(Node& node, const Value& rgb) { node.setColor({byte(rgb[0]), byte(rgb[1]), byte(rgb[2])}); }

// --- the actions ---------------------------------------------------------------------------------------------

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    // A null from createTimed is passed on to the caller, here and in the other create functions.
    auto* a = createTimed<ScaleTo>(duration);
    if (a) a->given_ = {scaleX, scaleY};
    return a;
}
ScaleTo* ScaleTo::clone() const { return create(duration_, given_[0], given_[1]); }

ScaleBy* ScaleBy::create(float duration, float scaleX, float scaleY) {
    auto* a = createTimed<ScaleBy>(duration);
    if (a) a->given_ = {scaleX, scaleY};
    return a;
}
// Overridden because the inherited clone would build a ScaleTo, which would take the factors as a
// final scale.
ScaleBy* ScaleBy::clone() const { return create(duration_, given_[0], given_[1]); }
// Factors 2 and 0.5 reverse to 0.5 and 2, which undoes the change when run after it. The factors
// must not be zero.
ScaleBy* ScaleBy::reverse() const { return create(duration_, 1 / given_[0], 1 / given_[1]); }

RotateTo* RotateTo::create(float duration, float angleX, float angleY) {
    auto* a = createTimed<RotateTo>(duration);
    if (a) a->end_ = {angleX, angleY};
    return a;
}
RotateTo* RotateTo::clone() const { return create(duration_, end_[0], end_[1]); }
// Each axis picks its own short way, so the two may turn in opposite directions.
RotateTo::Value RotateTo::landing(Value& from) const {
    return {shortestTurn(end_[0], from[0]), shortestTurn(end_[1], from[1])};
}

RotateBy* RotateBy::create(float duration, float deltaX, float deltaY) {
    auto* a = createTimed<RotateBy>(duration);
    if (a) a->delta_ = {deltaX, deltaY};
    return a;
}
RotateBy* RotateBy::clone() const { return create(duration_, delta_[0], delta_[1]); }
// Whole turns count here, unlike in RotateTo: a delta of 720 from 30 lands on 750, and the reverse
// turns back twice.
RotateBy* RotateBy::reverse() const { return create(duration_, -delta_[0], -delta_[1]); }

SkewTo* SkewTo::create(float duration, float skewX, float skewY) {
    auto* a = createTimed<SkewTo>(duration);
    if (a) a->given_ = {skewX, skewY};
    return a;
}
SkewTo* SkewTo::clone() const { return create(duration_, given_[0], given_[1]); }
SkewTo::Value SkewTo::landing(Value& from) const {
    return {shortestTurn(given_[0], from[0]), shortestTurn(given_[1], from[1])};
}

SkewBy* SkewBy::create(float duration, float deltaX, float deltaY) {
    auto* a = createTimed<SkewBy>(duration);
    if (a) a->given_ = {deltaX, deltaY};
    return a;
}
SkewBy* SkewBy::clone() const { return create(duration_, given_[0], given_[1]); }
SkewBy* SkewBy::reverse() const { return create(duration_, -given_[0], -given_[1]); }

FadeTo* FadeTo::create(float duration, std::uint8_t opacity) {
    auto* a = createTimed<FadeTo>(duration);
    if (a) a->end_ = {opacity};
    return a;
}
FadeTo* FadeTo::clone() const { return create(duration_, byte(end_[0])); }

// Only the end is fixed: the fade runs from the node's current opacity, without setting it to 0
// first.
FadeIn* FadeIn::create(float duration) {
    auto* a = createTimed<FadeIn>(duration);
    if (a) a->end_ = {255};
    return a;
}
FadeIn* FadeIn::clone() const { return create(duration_); }
// Gives a full fade to 0, not a return to the opacity the node had before.
FadeTo* FadeIn::reverse() const { return FadeOut::create(duration_); }

FadeOut* FadeOut::create(float duration) {
    auto* a = createTimed<FadeOut>(duration);
    if (a) a->end_ = {0};
    return a;
}
FadeOut* FadeOut::clone() const { return create(duration_); }
FadeTo* FadeOut::reverse() const { return FadeIn::create(duration_); }

TintTo* TintTo::create(float duration, Color3B color) {
    auto* a = createTimed<TintTo>(duration);
    if (a) a->end_ = {color.r, color.g, color.b};
    return a;
}
TintTo* TintTo::clone() const { return create(duration_, {byte(end_[0]), byte(end_[1]), byte(end_[2])}); }

// The landing is not clamped, only the blended values are: 200 plus 100 aims at 300, shows 250
// halfway and stays at 255 from there on once the limit is reached.
TintBy* TintBy::create(float duration, int deltaR, int deltaG, int deltaB) {
    auto* a = createTimed<TintBy>(duration);
    if (a) a->delta_ = {deltaR, deltaG, deltaB};
    return a;
}
TintBy* TintBy::clone() const { return create(duration_, delta_[0], delta_[1], delta_[2]); }
TintBy* TintBy::reverse() const { return create(duration_, -delta_[0], -delta_[1], -delta_[2]); }

} // namespace engine
