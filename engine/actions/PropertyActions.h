#pragma once
#include "engine/actions/Action.h"
#include "engine/base/Color.h"

#include <array>
#include <cstdint>

namespace engine {

// The float channels of a property: exactly `to` at the end (a + (b - a) can miss b by a rounding step).
template <std::size_t N>
std::array<float, N> blend(const std::array<float, N>& from, const std::array<float, N>& to, float t) {
    std::array<float, N> value;
    for (std::size_t i = 0; i < N; ++i) value[i] = t == 1.0f ? to[i] : from[i] + (to[i] - from[i]) * t;
    return value;
}

// Byte channels: rounded, and kept within a byte rather than wrapping round.
template <std::size_t N>
std::array<int, N> blend(const std::array<int, N>& from, const std::array<int, N>& to, float t);

// One tween for every action that takes a node's property from where it stands to where it lands: read the property
// at the start, work out the landing, blend each update. Each property (scale, rotation, skew, opacity, colour) is a
// small read/write pair below; a "to" action lands on a value given at creation, a "by" action on a change to the
// start. Values are float channels (blended exactly onto the landing) or byte channels held as ints (blended with
// rounding and kept within a byte when an ease overshoots).
template <class Property>
class PropertyTween : public ActionInterval {
public:
    using Value = typename Property::Value;

    void startWithTarget(Node* target) override {
        ActionInterval::startWithTarget(target);
        from_ = Property::read(*target);
        to_ = landing(from_);
    }
    void update(float t) override {
        if (target_) Property::write(*target_, blend(from_, to_, t));
    }

protected:
    // Where the property lands from `from`; may also normalise `from` (the short way round of a turn).
    virtual Value landing(Value& from) const = 0;

    Value from_{}, to_{};
};

struct ScaleProperty {
    using Value = std::array<float, 2>;
    static Value read(const Node& node);
    static void write(Node& node, const Value& scale);
};
struct RotationProperty {
    using Value = std::array<float, 2>;
    static Value read(const Node& node);
    static void write(Node& node, const Value& angles);
};
struct SkewProperty {
    using Value = std::array<float, 2>;
    static Value read(const Node& node);
    static void write(Node& node, const Value& skews);
};
struct OpacityProperty {
    using Value = std::array<int, 1>;
    static Value read(const Node& node);
    static void write(Node& node, const Value& opacity);
};
struct ColorProperty {
    using Value = std::array<int, 3>;
    static Value read(const Node& node);
    static void write(Node& node, const Value& rgb);
};

class ScaleTo : public PropertyTween<ScaleProperty> {
public:
    static ScaleTo* create(float duration, float scale) { return create(duration, scale, scale); }
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    ScaleTo* clone() const override;

protected:
    Value landing(Value&) const override { return given_; }
    Value given_{1, 1}; // the scale; ScaleBy's factors
};

// Multiplies the scale.
class ScaleBy : public ScaleTo {
public:
    static ScaleBy* create(float duration, float scale) { return create(duration, scale, scale); }
    static ScaleBy* create(float duration, float scaleX, float scaleY);
    ScaleBy* clone() const override;
    ScaleBy* reverse() const override;

protected:
    Value landing(Value& from) const override { return {from[0] * given_[0], from[1] * given_[1]}; }
};

// Turns to an angle the short way round (the start angle is taken modulo 360 and the turn kept within ±180°, whole
// turns of the target dropped).
class RotateTo : public PropertyTween<RotationProperty> {
public:
    static RotateTo* create(float duration, float angle) { return create(duration, angle, angle); }
    static RotateTo* create(float duration, float angleX, float angleY);
    RotateTo* clone() const override;

protected:
    Value landing(Value& from) const override;
    Value end_{};
};

class RotateBy : public PropertyTween<RotationProperty> {
public:
    static RotateBy* create(float duration, float delta) { return create(duration, delta, delta); }
    static RotateBy* create(float duration, float deltaX, float deltaY);
    RotateBy* clone() const override;
    RotateBy* reverse() const override;

protected:
    Value landing(Value& from) const override { return {from[0] + delta_[0], from[1] + delta_[1]}; }
    Value delta_{};
};

// Skews the short way round, as RotateTo turns.
class SkewTo : public PropertyTween<SkewProperty> {
public:
    static SkewTo* create(float duration, float skewX, float skewY);
    SkewTo* clone() const override;

protected:
    Value landing(Value& from) const override;
    Value given_{}; // the skews; SkewBy's changes
};

class SkewBy : public SkewTo {
public:
    static SkewBy* create(float duration, float deltaX, float deltaY);
    SkewBy* clone() const override;
    SkewBy* reverse() const override;

protected:
    Value landing(Value& from) const override { return {from[0] + given_[0], from[1] + given_[1]}; }
};

class FadeTo : public PropertyTween<OpacityProperty> {
public:
    static FadeTo* create(float duration, std::uint8_t opacity);
    FadeTo* clone() const override;

protected:
    Value landing(Value&) const override { return end_; }
    Value end_{255};
};

class FadeIn : public FadeTo {
public:
    static FadeIn* create(float duration);
    FadeIn* clone() const override;
    FadeTo* reverse() const override;
};

class FadeOut : public FadeTo {
public:
    static FadeOut* create(float duration);
    FadeOut* clone() const override;
    FadeTo* reverse() const override;
};

class TintTo : public PropertyTween<ColorProperty> {
public:
    static TintTo* create(float duration, Color3B color);
    TintTo* clone() const override;

protected:
    Value landing(Value&) const override { return end_; }
    Value end_{};
};

// Changes each channel by a signed amount; a channel stops at 0 or 255.
class TintBy : public PropertyTween<ColorProperty> {
public:
    static TintBy* create(float duration, int deltaR, int deltaG, int deltaB);
    TintBy* clone() const override;
    TintBy* reverse() const override;

protected:
    Value landing(Value& from) const override {
        return {from[0] + delta_[0], from[1] + delta_[1], from[2] + delta_[2]};
    }
    Value delta_{};
};

} // namespace engine
