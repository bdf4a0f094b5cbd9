/*
 * Runs three kinds of work in a fixed order on each tick: one-shot functions, per-frame updates by
 * ascending priority, then keyed timers. While update() walks its lists, ticking_ is set; removals
 * then only mark entries and additions wait in the pending lists, so no list changes size under
 * the loop. sweep() drops the marked entries and merges the pending ones, at the end of a tick or
 * right after a change between ticks. Pausing is kept per target and read as each entry comes up.
 */
#include "engine/base/Scheduler.h"
#include "engine/base/Precondition.h"

#include <algorithm>

namespace engine {

namespace {
// Time sums of 1/60 s steps must reach exact totals like 0.3 s; a small tolerance absorbs float drift.
constexpr double kTimeEpsilon = 1e-6;
} // namespace

Scheduler::Timer* Scheduler::findTimer(const std::string& key, const void* target) {
    // Pending timers are searched too, so a key scheduled earlier in the same tick is found.
    // Marked ones are skipped: a key unscheduled during a tick can be scheduled again as a new
    // entry.
    for (auto* list : {&timers_, &pendingTimers_})
        for (auto& t : *list)
            if (!t.removed && t.target == target && t.key == key) return &t;
    return nullptr;
}

const Scheduler::Timer* Scheduler::findTimer(const std::string& key, const void* target) const {
    return const_cast<Scheduler*>(this)->findTimer(key, target);
}

void Scheduler::schedule(Callback callback, const void* target, float interval, unsigned repeat, float delay,
                         bool paused, const std::string& key) {
    if (!ENGINE_EXPECTS(callback != nullptr)) return;
    if (auto* existing = findTimer(key, target)) {
        // Rescheduling a key changes its timing and keeps its place.
        existing->callback = std::move(callback);
        existing->interval = interval;
        existing->repeat = repeat;
        existing->delay = delay;
        // Without a delay the first call comes after a full interval, not at once: interval 0.1
        // and repeat 2 give calls at 0.1, 0.2 and 0.3.
        existing->delayDone = delay <= 0;
        existing->elapsed = 0;
        existing->timesExecuted = 0;
        return;
    }
    auto& state = targets_[target];
    // A pause is added but not lifted here: scheduling with paused false on a paused target leaves
    // it paused. The flag covers the target's other timers and its update too.
    if (paused) state.paused = true;
    Timer timer{std::move(callback), target, key, interval, repeat, delay, 0, delay <= 0, 0, false};
    (ticking_ ? pendingTimers_ : timers_).push_back(std::move(timer));
}

void Scheduler::unschedule(const std::string& key, const void* target) {
    if (auto* t = findTimer(key, target)) {
        t->removed = true;
        t->callback = nullptr;
    }
    // Erasing during a tick would shift the entries update() is indexing, so the sweep is then
    // left to its end.
    if (!ticking_) sweep();
}

void Scheduler::unscheduleAllForTarget(const void* target) {
    for (auto* list : {&timers_, &pendingTimers_})
        for (auto& t : *list)
            if (t.target == target) { t.removed = true; t.callback = nullptr; }
    unscheduleUpdate(target);
    // Forget the target's paused state at once, even mid-tick: an object made later at the same address must not
    // inherit it.
    targets_.erase(target);
    if (!ticking_) sweep();
}

void Scheduler::unscheduleAll() {
    for (auto* list : {&timers_, &pendingTimers_})
        for (auto& t : *list) { t.removed = true; t.callback = nullptr; }
    for (auto* list : {&updates_, &pendingUpdates_})
        for (auto& u : *list) { u.removed = true; u.callback = nullptr; }
    // During a tick, functions already taken out by update() still run; this drops those queued
    // for the next one.
    nextTick_.clear();
    if (!ticking_) {
        sweep();
        targets_.clear();
    }
}

bool Scheduler::isScheduled(const std::string& key, const void* target) const { return findTimer(key, target) != nullptr; }

void Scheduler::scheduleUpdate(Callback update, const void* target, int priority, bool paused) {
    if (!ENGINE_EXPECTS(update != nullptr)) return;
    for (auto* list : {&updates_, &pendingUpdates_})
        for (auto& u : *list) {
            if (u.removed || u.target != target) continue;
            if (u.priority == priority) {
                u.callback = std::move(update);
                return;
            }
            // A new priority takes a new place in the order.
            u.removed = true;
            u.callback = nullptr;
        }
    if (paused) targets_[target].paused = true;
    else targets_.try_emplace(target);
    UpdateEntry entry{std::move(update), target, priority, false};
    if (ticking_) pendingUpdates_.push_back(std::move(entry));
    else {
        // upper_bound puts the entry behind those of equal priority, so equals run in the order
        // they were added: a new 1 in 0, 1, 5 lands just before the 5.
        auto pos = std::upper_bound(updates_.begin(), updates_.end(), priority,
                                    [](int p, const UpdateEntry& e) { return p < e.priority; });
        updates_.insert(pos, std::move(entry));
        sweep();
    }
}

void Scheduler::unscheduleUpdate(const void* target) {
    for (auto* list : {&updates_, &pendingUpdates_})
        for (auto& u : *list)
            if (u.target == target) { u.removed = true; u.callback = nullptr; }
    if (!ticking_) sweep();
}

// Makes a record if there is none, so a target can be paused before anything is scheduled for it.
void Scheduler::pauseTarget(const void* target) { targets_[target].paused = true; }

void Scheduler::resumeTarget(const void* target) {
    if (auto it = targets_.find(target); it != targets_.end()) it->second.paused = false;
}

bool Scheduler::isTargetPaused(const void* target) const {
    auto it = targets_.find(target);
    return it != targets_.end() && it->second.paused;
}

void Scheduler::performInNextTick(std::function<void()> function) {
    if (!ENGINE_EXPECTS(function != nullptr)) return;
    nextTick_.push_back(std::move(function));
}

// Adds dt to the timer and makes the calls now due. The call that ends a delay is made alone and
// any surplus waits for the next tick; after that, interval 0.1 with dt 0.25 gives two calls and
// leaves 0.05.
void Scheduler::tickTimer(Timer& timer, float dt) {
    timer.elapsed += dt;
    if (!timer.delayDone) {
        if (timer.elapsed + kTimeEpsilon < timer.delay) return;
        timer.elapsed -= timer.delay;
        timer.delayDone = true;
        ++timer.timesExecuted;
        Callback cb = timer.callback; // the callback may unschedule itself
        cb(timer.delay > 0 ? timer.delay : dt);
        if (timer.repeat != kRepeatForever && timer.timesExecuted > timer.repeat) timer.removed = true;
        if (timer.interval <= 0) timer.elapsed = 0;
        return;
    }
    if (timer.interval <= 0) {
        ++timer.timesExecuted;
        Callback cb = timer.callback;
        cb(dt);
        timer.elapsed = 0;
    } else {
        // At most one call per tick for long steps would lose calls; catch up instead.
        while (!timer.removed && timer.elapsed + kTimeEpsilon >= timer.interval) {
            timer.elapsed -= timer.interval;
            ++timer.timesExecuted;
            // The copy outlives an unschedule from inside the call, which clears timer.callback.
            // The loop tests removed before going round again, since calling an empty
            // std::function throws.
            Callback cb = timer.callback;
            cb(timer.interval);
            if (timer.repeat != kRepeatForever && timer.timesExecuted > timer.repeat) break;
        }
    }
    if (timer.repeat != kRepeatForever && timer.timesExecuted > timer.repeat) timer.removed = true;
}

void Scheduler::update(float dt) {
    dt *= timeScale_;
    ticking_ = true;

    std::vector<std::function<void()>> functions;
    // Swapped out first, so a function that queues another one, even itself, has it run on the
    // next tick instead of extending this loop.
    functions.swap(nextTick_);
    for (auto& f : functions) f();

    for (std::size_t i = 0; i < updates_.size(); ++i) {
        if (updates_[i].removed || isTargetPaused(updates_[i].target)) continue;
        Callback cb = updates_[i].callback;
        cb(dt);
    }
    for (std::size_t i = 0; i < timers_.size(); ++i) {
        // A paused timer gets no dt, so it later goes on from the elapsed time it had.
        if (timers_[i].removed || isTargetPaused(timers_[i].target)) continue;
        // Copy out: callbacks may append to pendingTimers_, never to timers_, so the reference stays valid.
        tickTimer(timers_[i], dt);
    }

    ticking_ = false;
    sweep();
}

void Scheduler::sweep() {
    std::erase_if(timers_, [](const Timer& t) { return t.removed; });
    std::erase_if(updates_, [](const UpdateEntry& u) { return u.removed; });
    for (auto& t : pendingTimers_)
        if (!t.removed) timers_.push_back(std::move(t));
    pendingTimers_.clear();
    for (auto& u : pendingUpdates_) {
        if (u.removed) continue;
        auto pos = std::upper_bound(updates_.begin(), updates_.end(), u.priority,
                                    [](int p, const UpdateEntry& e) { return p < e.priority; });
        updates_.insert(pos, std::move(u));
    }
    pendingUpdates_.clear();
}

} // namespace engine
