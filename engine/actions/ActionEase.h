/*
 * Declares the easing curves and the action that plays another interval action along one of them.
 * ActionEase takes its length from the inner action, and its update() sends the curve's value to
 * that action in place of plain progress. The free functions at the end are short forms of
 * ActionEase::create() with the type filled in.
 */
#pragma once
#include "engine/actions/Action.h"
#include "engine/base/RefPtr.h"

namespace engine {

// The curves stay grouped by family.
// clang-format off
enum class EaseType {
    // BackIn, BackOut and BackInOut take no parameter; a value passed with them is stored but has
    // no effect on the curve.
    BackIn, BackOut, BackInOut,
    ElasticIn, ElasticOut, ElasticInOut, // parameter: period (0.3 by default)
    ExponentialIn, ExponentialOut, ExponentialInOut,
    BounceIn, BounceOut, BounceInOut,
    // A rate of 0 is replaced by 2 in ActionEase::create().
    In, Out, InOut,                      // parameter: rate
    SineIn, SineOut, SineInOut,
};
// clang-format on

float applyEase(EaseType type, float t, float parameter);

// Plays an interval action along an easing curve.
class ActionEase : public ActionInterval {
public:
    // Returns null for a null inner action, so a failed create passes through nested calls. A
    // parameter of 0 selects the default of the curve's family.
    static ActionEase* create(ActionInterval* inner, EaseType type, float parameter = 0);
    ActionEase* clone() const override;
    // In and out curves swap; in-out stays; the inner action is reversed.
    ActionEase* reverse() const override;
    // Starts the inner action on the same target, so that it reads its starting state at that
    // moment.
    void startWithTarget(Node* target) override;
    // Stops the inner action first, then clears this action's own target.
    void stop() override;
    // Progress t runs from 0 to 1 here, but the inner action may receive values outside that
    // range.
    void update(float t) override;
    // The pointer is borrowed: the ease keeps its own reference and the caller gains none.
    ActionInterval* getInnerAction() const { return inner_.get(); }
    EaseType getType() const { return type_; }

private:
    // Holds a reference for as long as the ease lives. The inner action must not be run on its own
    // meanwhile, since both runs would share its target and starting state.
    RefPtr<ActionInterval> inner_;
    EaseType type_ = EaseType::In;
    // The value in use, with a 0 already replaced by the default, so clone() and reverse() can
    // pass it on unchanged.
    float parameter_ = 0;
};

// These short forms return null for a null action, as create() does, and can therefore be nested
// inside one another.
inline ActionEase* easeBackIn(ActionInterval* a) { return ActionEase::create(a, EaseType::BackIn); }
inline ActionEase* easeBackOut(ActionInterval* a) { return ActionEase::create(a, EaseType::BackOut); }
inline ActionEase* easeBackInOut(ActionInterval* a) { return ActionEase::create(a, EaseType::BackInOut); }
// A period of 0 also ends up as 0.3, because create() takes 0 as a request for the default.
inline ActionEase* easeElasticIn(ActionInterval* a, float period = 0.3f) {
    return ActionEase::create(a, EaseType::ElasticIn, period);
}
inline ActionEase* easeElasticOut(ActionInterval* a, float period = 0.3f) {
    return ActionEase::create(a, EaseType::ElasticOut, period);
}
inline ActionEase* easeElasticInOut(ActionInterval* a, float period = 0.3f) {
    return ActionEase::create(a, EaseType::ElasticInOut, period);
}
inline ActionEase* easeExponentialIn(ActionInterval* a) { return ActionEase::create(a, EaseType::ExponentialIn); }
inline ActionEase* easeExponentialOut(ActionInterval* a) { return ActionEase::create(a, EaseType::ExponentialOut); }
inline ActionEase* easeExponentialInOut(ActionInterval* a) { return ActionEase::create(a, EaseType::ExponentialInOut); }
inline ActionEase* easeBounceIn(ActionInterval* a) { return ActionEase::create(a, EaseType::BounceIn); }
inline ActionEase* easeBounceOut(ActionInterval* a) { return ActionEase::create(a, EaseType::BounceOut); }
inline ActionEase* easeBounceInOut(ActionInterval* a) { return ActionEase::create(a, EaseType::BounceInOut); }
// The rate has no default argument here, but passing 0 gives a rate of 2.
inline ActionEase* easeIn(ActionInterval* a, float rate) { return ActionEase::create(a, EaseType::In, rate); }
inline ActionEase* easeOut(ActionInterval* a, float rate) { return ActionEase::create(a, EaseType::Out, rate); }
inline ActionEase* easeInOut(ActionInterval* a, float rate) { return ActionEase::create(a, EaseType::InOut, rate); }
inline ActionEase* easeSineIn(ActionInterval* a) { return ActionEase::create(a, EaseType::SineIn); }
inline ActionEase* easeSineOut(ActionInterval* a) { return ActionEase::create(a, EaseType::SineOut); }
inline ActionEase* easeSineInOut(ActionInterval* a) { return ActionEase::create(a, EaseType::SineInOut); }

} // namespace engine
