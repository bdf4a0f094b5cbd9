/*
 * Turns frame time into progress for actions. An interval action adds each dt to its elapsed time
 * and passes the fraction done to update(); an instant one calls update(1) on every step.
 * startWithTarget() must come before the steps, as it sets the target and rewinds the action for
 * another run.
 */
#include "engine/actions/Action.h"
#include "engine/base/Precondition.h"

#include <algorithm>

namespace engine {

void Action::startWithTarget(Node* target) {
    originalTarget_ = target;
    target_ = target;
}

// originalTarget_ stays set, since ActionManager::removeAction finds the action's entry by it.
void Action::stop() { target_ = nullptr; }

bool ActionInterval::initWithDuration(float duration) {
    // A negative (or not-a-number) duration is the caller's arithmetic gone wrong; release builds run it at once.
    if (!ENGINE_EXPECTS(duration >= 0.0f)) duration = 0.0f;
    duration_ = duration;
    elapsed_ = 0;
    firstTick_ = true;
    return true;
}

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    elapsed_ = 0;
    firstTick_ = true;
}

void ActionInterval::step(float dt) {
    if (firstTick_) {
        firstTick_ = false;
        elapsed_ = 0;
    }
    elapsed_ += dt;
    float progress = duration_ <= 0 ? 1.0f
                                    : static_cast<float>(std::clamp(elapsed_ / duration_, 0.0, 1.0));
    // Same tolerance as isDone(), so the step that ends the action also delivers exactly 1.
    if (duration_ > 0 && elapsed_ + kActionTimeEpsilon >= duration_) progress = 1.0f;
    update(progress);
}

// Without the firstTick_ test a zero-duration action would count as done before its only update.
bool ActionInterval::isDone() const { return !firstTick_ && elapsed_ + kActionTimeEpsilon >= duration_; }

void ActionInstant::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    done_ = false;
}

void ActionInstant::step(float) {
    done_ = true;
    update(1);
}

} // namespace engine
