#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

// Runs timed callbacks, keyed by (target, key). Targets can be paused as a whole. Scheduling or unscheduling from
// inside a callback is safe: removed entries are marked and swept after the tick, new ones start on the next tick.
class Scheduler {
public:
    using Callback = std::function<void(float dt)>;
    static constexpr unsigned kRepeatForever = 0xFFFFFFFEu;

    // `repeat` counts the calls after the first; kRepeatForever for no end. interval 0 = every tick.
    void schedule(Callback callback, const void* target, float interval, unsigned repeat, float delay, bool paused,
                  const std::string& key);
    void schedule(Callback callback, const void* target, float interval, bool paused, const std::string& key) {
        schedule(std::move(callback), target, interval, kRepeatForever, 0, paused, key);
    }
    void unschedule(const std::string& key, const void* target);
    void unscheduleAllForTarget(const void* target);
    void unscheduleAll();
    bool isScheduled(const std::string& key, const void* target) const;

    // A per-frame update with a priority (lower runs first), called before the timed callbacks.
    void scheduleUpdate(Callback update, const void* target, int priority, bool paused);
    void unscheduleUpdate(const void* target);

    void pauseTarget(const void* target);
    void resumeTarget(const void* target);
    bool isTargetPaused(const void* target) const;

    // A function run once at the start of the next tick (used to hand work to the main loop).
    void performInNextTick(std::function<void()> function);

    // Time scale applied to every dt.
    void setTimeScale(float scale) { timeScale_ = scale; }
    float getTimeScale() const { return timeScale_; }

    void update(float dt);

private:
    struct Timer {
        Callback callback;
        const void* target = nullptr;
        std::string key;
        float interval = 0;
        unsigned repeat = kRepeatForever;
        float delay = 0;
        double elapsed = 0;
        bool delayDone = false;
        unsigned timesExecuted = 0;
        bool removed = false;
    };
    struct UpdateEntry {
        Callback callback;
        const void* target = nullptr;
        int priority = 0;
        bool removed = false;
    };
    struct TargetState {
        bool paused = false;
    };

    Timer* findTimer(const std::string& key, const void* target);
    const Timer* findTimer(const std::string& key, const void* target) const;
    void tickTimer(Timer& timer, float dt);
    void sweep();

    std::vector<Timer> timers_;       // in scheduling order; entries added during a tick wait in pending
    std::vector<Timer> pendingTimers_;
    std::vector<UpdateEntry> updates_;
    std::vector<UpdateEntry> pendingUpdates_;
    std::unordered_map<const void*, TargetState> targets_;
    std::vector<std::function<void()>> nextTick_;
    bool ticking_ = false;
    float timeScale_ = 1.0f;
};

} // namespace engine
