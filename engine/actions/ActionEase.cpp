/*
 * Bends the progress of an inner action along a curve before passing it on. ActionEase keeps its
 * own clock through ActionInterval and hands the inner action the eased value through update();
 * the inner step() is not used, so the inner clock stands still. The inner action must be started
 * and stopped together with the ease, since it reads its starting state from the target itself.
 */
#include "engine/actions/ActionEase.h"
#include "engine/actions/Tween.h"

#include <new>

namespace engine {

// Picks the curve for a type. The parameter p reaches the elastic curves as period and In, Out and
// InOut as rate; the other curves ignore it. Back and elastic curves can return values outside [0,
// 1].
float applyEase(EaseType type, float t, float p) {
    using namespace tween;
    switch (type) {
    case EaseType::BackIn: return backIn(t);
    case EaseType::BackOut: return backOut(t);
    case EaseType::BackInOut: return backInOut(t);
    case EaseType::ElasticIn: return elasticIn(t, p);
    case EaseType::ElasticOut: return elasticOut(t, p);
    case EaseType::ElasticInOut: return elasticInOut(t, p);
    case EaseType::ExponentialIn: return exponentialIn(t);
    case EaseType::ExponentialOut: return exponentialOut(t);
    case EaseType::ExponentialInOut: return exponentialInOut(t);
    case EaseType::BounceIn: return bounceIn(t);
    case EaseType::BounceOut: return bounceOut(t);
    case EaseType::BounceInOut: return bounceInOut(t);
    case EaseType::In: return easeIn(t, p);
    case EaseType::Out: return easeOut(t, p);
    case EaseType::InOut: return easeInOut(t, p);
    case EaseType::SineIn: return sineIn(t);
    case EaseType::SineOut: return sineOut(t);
    case EaseType::SineInOut: return sineInOut(t);
    }
    return t;
}

namespace {
// Stands in for a parameter of 0: period 0.3 for elastic curves, rate 2 for In, Out and InOut, and
// 0 where the curve takes none.
float defaultParameter(EaseType type) {
    switch (type) {
    case EaseType::ElasticIn:
    case EaseType::ElasticOut:
    case EaseType::ElasticInOut: return 0.3f;
    case EaseType::In:
    case EaseType::Out:
    case EaseType::InOut: return 2.0f;
    default: return 0;
    }
}

// A run that starts slowly must end slowly when played back, so in and out change places. Types
// with no opposite, such as SineInOut, fall through to the default and stay as they are.
EaseType reversed(EaseType type) {
    switch (type) {
    case EaseType::BackIn: return EaseType::BackOut;
    case EaseType::BackOut: return EaseType::BackIn;
    case EaseType::ElasticIn: return EaseType::ElasticOut;
    case EaseType::ElasticOut: return EaseType::ElasticIn;
    case EaseType::ExponentialIn: return EaseType::ExponentialOut;
    case EaseType::ExponentialOut: return EaseType::ExponentialIn;
    case EaseType::BounceIn: return EaseType::BounceOut;
    case EaseType::BounceOut: return EaseType::BounceIn;
    case EaseType::In: return EaseType::Out;
    case EaseType::Out: return EaseType::In;
    case EaseType::SineIn: return EaseType::SineOut;
    case EaseType::SineOut: return EaseType::SineIn;
    default: return type;
    }
}
} // namespace

ActionEase* ActionEase::create(ActionInterval* inner, EaseType type, float parameter) {
    if (!inner) return nullptr;
    return createInitialised(new (std::nothrow) ActionEase(), [&](ActionEase& made) {
        made.inner_ = inner;
        made.type_ = type;
        // A parameter of 0 means "use the default", so a real period or rate of 0 cannot be asked
        // for.
        made.parameter_ = parameter != 0 ? parameter : defaultParameter(type);
        // The length is taken from the inner action once; a later setDuration() on either one does
        // not reach the other.
        return made.initWithDuration(inner->getDuration());
    });
}

ActionEase* ActionEase::clone() const { return create(inner_->clone(), type_, parameter_); }

ActionEase* ActionEase::reverse() const {
    ActionInterval* r = inner_->reverse();
    // An inner action without a reverse makes the whole ease irreversible, and the caller gets
    // null.
    return r ? create(r, reversed(type_), parameter_) : nullptr;
}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // The inner action reads its starting state here, before the first eased update.
    inner_->startWithTarget(target);
}

void ActionEase::stop() {
    inner_->stop();
    ActionInterval::stop();
}

void ActionEase::update(float t) {
    // The eased value is not clamped, so inner actions must cope with progress below 0 or above 1.
    if (target_) inner_->update(applyEase(type_, t, parameter_));
}

} // namespace engine
