/*
 * Builds timed actions out of other actions by turning the outer progress or time step into calls
 * on the inner ones. Sequence, Spawn and Repeat multiply progress by their own duration to get
 * seconds, compare these with the inner durations within kActionTimeEpsilon, and finish an inner
 * action with update(1) followed by stop. RepeatForever has no duration to scale by, so it works
 * in step instead, while ReverseTime only mirrors the progress. An inner call can take the whole
 * action off its node, which is why target_ is tested again before the loops go on.
 */
#include "engine/actions/CompositionActions.h"

#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>

namespace engine {

DelayTime* DelayTime::create(float duration) { return createTimed<DelayTime>(duration); }
DelayTime* DelayTime::clone() const { return create(duration_); }
DelayTime* DelayTime::reverse() const { return create(duration_); }

// --- Sequence ------------------------------------------------------------------------------------------------

Sequence* Sequence::create(std::initializer_list<FiniteTimeAction*> actions) {
    return create(std::vector<FiniteTimeAction*>(actions));
}

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    return createInitialised(new (std::nothrow) Sequence(), [&](Sequence& a) { return a.initWithActions(actions); });
}

// Fills actions_ and starts_ side by side, so an index means the same step in both. Durations 2, 0
// and 3 give starts 0, 2, 2 and a total of 5. An empty list gives a sequence of zero duration.
bool Sequence::initWithActions(const std::vector<FiniteTimeAction*>& actions) {
    double total = 0;
    for (FiniteTimeAction* action : actions) {
        if (!action) continue; // a missing step is skipped, as a failed create gives null
        actions_.emplace_back(action);
        starts_.push_back(total);
        total += action->getDuration();
    }
    initWithDuration(static_cast<float>(total));
    return true;
}

Sequence* Sequence::clone() const {
    std::vector<FiniteTimeAction*> copies;
    for (const auto& a : actions_) copies.push_back(a->clone());
    return create(copies);
}

// Reverses both the order and each step. One step that cannot be reversed makes the whole result
// null, since leaving it out would change the timing and the path.
Sequence* Sequence::reverse() const {
    std::vector<FiniteTimeAction*> reversed;
    for (auto it = actions_.rbegin(); it != actions_.rend(); ++it) {
        FiniteTimeAction* r = (*it)->reverse();
        if (!r) return nullptr;
        reversed.push_back(r);
    }
    return create(reversed);
}

// Starts no step yet: update starts each one when its time comes, so that a step that reads the
// target's state at its start sees what the steps before it left behind.
void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    current_ = 0;
    currentStarted_ = false;
}

void Sequence::startStep(std::size_t index) {
    current_ = index;
    actions_[index]->startWithTarget(target_);
    currentStarted_ = true;
}

void Sequence::stop() {
    // Only a step that was started and not yet finished is stopped here; current_ equals the size
    // once all steps are done, so it must be checked before indexing.
    if (currentStarted_ && current_ < actions_.size()) actions_[current_]->stop();
    currentStarted_ = false;
    ActionInterval::stop();
}

void Sequence::update(float t) {
    if (!target_ || actions_.empty()) return;
    double now = t * static_cast<double>(duration_);
    // Progress set backwards: start again from the step that holds the new time.
    if (current_ < actions_.size() && now + kActionTimeEpsilon < starts_[current_]) {
        if (currentStarted_) actions_[current_]->stop();
        // With starts 0, 2, 5, current_ at 2 and now at 3, k drops to 1 because 3 is not before 2.
        std::size_t k = current_;
        while (k > 0 && now + kActionTimeEpsilon < starts_[k]) --k;
        startStep(k);
    }
    // One update can cross several steps. With three steps of 1 second and a jump from 0.5 to 2.5,
    // the first is finished, the second is started, finished and stopped, and the third is started
    // and gets progress 0.5.
    while (current_ < actions_.size()) {
        FiniteTimeAction* action = actions_[current_];
        double end = starts_[current_] + action->getDuration();
        if (t < 1.0f && now + kActionTimeEpsilon < starts_[current_]) break;
        if (!currentStarted_) startStep(current_);
        // Progress 1 finishes every remaining step whatever the times say, because duration_ is a
        // float rounded from the double sum and could fall short of the last end.
        if (t >= 1.0f || now + kActionTimeEpsilon >= end) {
            action->update(1.0f);
            if (!target_) return; // the step removed us (e.g. the node was cleaned up)
            action->stop();
            currentStarted_ = false;
            ++current_;
            continue;
        }
        // A step that starts at 2 and lasts 4 gets 0.25 when now is 3. The tolerance lets a step
        // begin slightly before its start time, so the clamp keeps its progress from going below
        // 0.
        double local = action->getDuration() > 0 ? (now - starts_[current_]) / action->getDuration() : 1.0;
        action->update(static_cast<float>(std::clamp(local, 0.0, 1.0)));
        break;
    }
}

// --- Spawn ---------------------------------------------------------------------------------------------------

Spawn* Spawn::create(std::initializer_list<FiniteTimeAction*> actions) {
    return create(std::vector<FiniteTimeAction*>(actions));
}

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
    return createInitialised(new (std::nothrow) Spawn(), [&](Spawn& a) { return a.initWithActions(actions); });
}

bool Spawn::initWithActions(const std::vector<FiniteTimeAction*>& actions) {
    float longest = 0;
    for (FiniteTimeAction* action : actions) {
        if (!action) continue;
        actions_.emplace_back(action);
        longest = std::max(longest, action->getDuration());
    }
    finished_.assign(actions_.size(), false);
    initWithDuration(longest);
    return true;
}

Spawn* Spawn::clone() const {
    std::vector<FiniteTimeAction*> copies;
    for (const auto& a : actions_) copies.push_back(a->clone());
    return create(copies);
}

// The order does not matter for actions that run together, but as in Sequence one null reverse
// makes the whole result null.
Spawn* Spawn::reverse() const {
    std::vector<FiniteTimeAction*> reversed;
    for (const auto& a : actions_) {
        FiniteTimeAction* r = a->reverse();
        if (!r) return nullptr;
        reversed.push_back(r);
    }
    return create(reversed);
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Clears the flags of an earlier run, so that the same object can be played again, for
    // instance inside a Repeat.
    finished_.assign(actions_.size(), false);
    for (const auto& a : actions_) a->startWithTarget(target);
}

// Finished actions were already stopped in update, so only the ones still running are stopped
// here.
void Spawn::stop() {
    for (std::size_t i = 0; i < actions_.size(); ++i)
        if (!finished_[i]) actions_[i]->stop();
    ActionInterval::stop();
}

void Spawn::update(float t) {
    if (!target_) return;
    double now = t * static_cast<double>(duration_);
    for (std::size_t i = 0; i < actions_.size(); ++i) {
        if (finished_[i]) continue;
        float d = actions_[i]->getDuration();
        // With durations 1 and 4 and now at 2, the first action gets 1 and is stopped, and the
        // second gets 0.5. A zero duration ends on the first update, which also avoids dividing by
        // it.
        bool ends = t >= 1.0f || d <= 0 || now + kActionTimeEpsilon >= d;
        actions_[i]->update(ends ? 1.0f : static_cast<float>(now / d));
        if (!target_) return;
        if (ends) {
            actions_[i]->stop();
            finished_[i] = true;
        }
    }
}

// --- Repeat / RepeatForever / ReverseTime ---------------------------------------------------------------------

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
    if (!action) return nullptr;
    // Zero times counts as one round. An inner duration of 0.5 played 3 times makes a total of
    // 1.5.
    unsigned count = std::max(times, 1u);
    auto* a = createTimed<Repeat>(action->getDuration() * count);
    if (!a) return nullptr;
    a->inner_ = action;
    a->times_ = count;
    return a;
}

Repeat* Repeat::clone() const { return create(inner_->clone(), times_); }

Repeat* Repeat::reverse() const {
    FiniteTimeAction* r = inner_->reverse();
    return r ? create(r, times_) : nullptr;
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    completed_ = 0;
    inner_->startWithTarget(target);
}

// The last round is already stopped by update, so after a full run the inner action is stopped a
// second time here and must tolerate that.
void Repeat::stop() {
    inner_->stop();
    ActionInterval::stop();
}

void Repeat::update(float t) {
    if (!target_) return;
    double now = t * static_cast<double>(duration_);
    double each = inner_->getDuration();
    // Finish every round whose end has passed, then place the current round.
    while (completed_ < times_ && (t >= 1.0f || each <= 0 || now + kActionTimeEpsilon >= (completed_ + 1) * each)) {
        inner_->update(1.0f);
        if (!target_) return;
        inner_->stop();
        ++completed_;
        // Each new round starts from the target's present state, so a relative move of 10 played
        // twice ends 20 away. With rounds of 0.5 and now at 1.2, two rounds are finished and the
        // third is placed at 0.4.
        if (completed_ < times_) inner_->startWithTarget(target_);
    }
    if (completed_ < times_ && each > 0) {
        double local = (now - completed_ * each) / each;
        inner_->update(static_cast<float>(std::clamp(local, 0.0, 1.0)));
    }
}

RepeatForever* RepeatForever::create(ActionInterval* action) {
    if (!action) return nullptr;
    // The zero duration does not end the action, because isDone is overridden to stay false.
    auto* a = createTimed<RepeatForever>(0);
    if (!a) return nullptr;
    a->inner_ = action;
    return a;
}

RepeatForever* RepeatForever::clone() const { return create(inner_->clone()); }

RepeatForever* RepeatForever::reverse() const {
    ActionInterval* r = inner_->reverse();
    return r ? create(r) : nullptr;
}

void RepeatForever::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    inner_->startWithTarget(target);
}

void RepeatForever::stop() {
    inner_->stop();
    ActionInterval::stop();
}

void RepeatForever::step(float dt) {
    if (!target_) return;
    inner_->step(dt);
    // Carry the time past the end of a round into the next, so rounds do not drift. A round counts as done a hair
    // (within the tolerance) early, so the hair is carried too, negative, else every round would lose it.
    int guard = 0;
    while (target_ && inner_->isDone() && guard++ < 1000) {
        // A round of 0.5 that has run to 0.6 leaves 0.1 for the next one. The guard limits a
        // single call to 1000 new rounds, so a tiny duration and a long dt cannot hold up the
        // frame without end.
        double over = inner_->getElapsed() - inner_->getDuration();
        inner_->startWithTarget(target_);
        inner_->step(0);
        if (over != 0) inner_->step(static_cast<float>(over));
        // An inner action without length could be done again at once, so it gets at most one new
        // round per step.
        if (inner_->getDuration() <= 0) break;
    }
}

ReverseTime* ReverseTime::create(FiniteTimeAction* action) {
    if (!action) return nullptr;
    auto* a = createTimed<ReverseTime>(action->getDuration());
    if (!a) return nullptr;
    a->inner_ = action;
    return a;
}

ReverseTime* ReverseTime::clone() const { return create(inner_->clone()); }
// Played backwards twice is played forwards: the reverse runs the inner action the right way round again.
ReverseTime* ReverseTime::reverse() const { return ReverseTime::create(ReverseTime::create(inner_->clone())); }

void ReverseTime::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    inner_->startWithTarget(target);
}

void ReverseTime::stop() {
    inner_->stop();
    ActionInterval::stop();
}

void ReverseTime::update(float t) {
    if (target_) inner_->update(1 - t);
}

} // namespace engine
