// The scheduler: intervals, repeat counts, delays, paused starts, per-frame updates, pausing targets, and changes
// made from inside callbacks.
#include "EngineTestSupport.h"

#include "engine/base/Scheduler.h"

#include <vector>

using namespace engine;
using enginetest::EngineTest;

namespace {

// Steps a bare Scheduler by hand and compares the frame numbers, call counts or call order that
// its callbacks record with what their timing should give. The callbacks write into locals of the
// test captured by reference, so the locals must outlive the ticks that follow. Two further tests
// go through nodes in a running scene, where being on or off stage decides whether time passes for
// a timer. The last two pass null callbacks, once under each precondition mode.
constexpr float kStep = 1.0f / 60;

// A bare scheduler ticked by hand with 1/60 s steps; `frame` is the number of the tick running.
class SchedulerTest : public ::testing::Test {
protected:
    void tick(int count = 1) {
        for (int i = 0; i < count; ++i) {
            // Raised before the update, so callbacks see the number of the tick they run in and
            // the first tick is 1.
            ++frame;
            scheduler.update(kStep);
        }
    }
    Scheduler scheduler;
    int frame = 0;
    // Only their addresses matter, as the identity of a target. Having two shows that work on one
    // leaves the other's timers alone.
    int owner = 0, other = 0; // stand-in targets
};

struct TimingCase {
    const char* what;
    // Zero means every frame.
    float interval;
    // Calls after the first one: 2 gives three calls, 0 gives one.
    unsigned repeat;
    // When set, it takes the place of the first interval instead of adding to it: 0.2 s and then
    // every 0.3 s gives frames 12, 30 and 48.
    float delay;
    std::vector<int> callFrames; // within the first 60 frames
};

class SchedulerTimingTest : public SchedulerTest, public ::testing::WithParamInterface<TimingCase> {};

TEST_P(SchedulerTimingTest, CallsFallOnTheFramesTheirTimingGives) {
    const TimingCase& c = GetParam();
    std::vector<int> calls;
    // After the target come the interval, repeat count, delay, paused start and key.
    scheduler.schedule([&](float) { calls.push_back(frame); }, &owner, c.interval, c.repeat, c.delay, false, "key");
    tick(60);
    // The frames must match exactly, so rounding in the sum of 1/60 s steps may not push a call
    // one frame late: 0.25 s is due on frame 15, not 16.
    EXPECT_EQ(c.callFrames, calls);
    // Endless timers are still scheduled after 60 frames; the finite cases have all made their
    // last call by frame 45.
    if (c.repeat != Scheduler::kRepeatForever) {
        EXPECT_FALSE(scheduler.isScheduled("key", &owner)) << "a finished timer is gone";
    }
}

const unsigned kForever = Scheduler::kRepeatForever;

INSTANTIATE_TEST_SUITE_P(
    Cases, SchedulerTimingTest,
    ::testing::Values(
        TimingCase{"every 0.25 s", 0.25f, kForever, 0, {15, 30, 45, 60}},
        TimingCase{"every 0.1 s, two repeats", 0.1f, 2, 0, {6, 12, 18}},
        TimingCase{"once after 0.5 s", 0, 0, 0.5f, {30}},
        TimingCase{"after 0.2 s then every 0.3 s", 0.3f, kForever, 0.2f, {12, 30, 48}},
        TimingCase{"after 0.5 s then twice every frame", 0, 2, 0.5f, {30, 31, 32}},
        TimingCase{"every frame, three times", 0, 2, 0, {1, 2, 3}},
        TimingCase{"every 0.4 s from a 0.35 s delay", 0.4f, 1, 0.35f, {21, 45}}));

TEST_F(SchedulerTest, IntervalShorterThanAFrameCatchesUp) {
    int calls = 0;
    scheduler.schedule([&](float) { ++calls; }, &owner, 0.01f, kForever, 0, false, "fast");
    tick(60);
    // 60 ticks make 1 s, or 100 intervals of 0.01 s. A tick covers about 1.67 intervals, so some
    // ticks must call twice and the remainder must carry over to the next.
    EXPECT_EQ(100, calls);
}

TEST_F(SchedulerTest, EveryFrameCallbackGetsTheFrameTime) {
    std::vector<float> seen;
    scheduler.schedule([&](float dt) { seen.push_back(dt); }, &owner, 0, kForever, 0, false, "k");
    scheduler.setTimeScale(2);
    tick(2);
    // The time scale also reaches a timer scheduled before it was set, and the callback gets the
    // scaled time. Exact comparison works because doubling a float loses nothing.
    EXPECT_EQ((std::vector<float>{2 * kStep, 2 * kStep}), seen);
}

TEST_F(SchedulerTest, StartedPausedWaitsForItsTargetToResume) {
    int calls = 0;
    scheduler.schedule([&](float) { ++calls; }, &owner, 0.1f, kForever, 0, true, "k");
    tick(30);
    EXPECT_EQ(0, calls);
    EXPECT_TRUE(scheduler.isTargetPaused(&owner));
    // The 30 paused ticks are worth five intervals. Had they counted, calls would be due at once;
    // instead the first comes a full 0.1 s, six ticks, after this.
    scheduler.resumeTarget(&owner);
    tick(6);
    EXPECT_EQ(1, calls) << "paused time does not count";
}

TEST_F(SchedulerTest, PausingATargetPausesAllItsTimersAndItsUpdateOnly) {
    int ownerCalls = 0, ownerUpdates = 0, otherCalls = 0;
    scheduler.schedule([&](float) { ++ownerCalls; }, &owner, 0, kForever, 0, false, "a");
    scheduler.scheduleUpdate([&](float) { ++ownerUpdates; }, &owner, 0, false);
    scheduler.schedule([&](float) { ++otherCalls; }, &other, 0, kForever, 0, false, "a");
    tick(5);
    scheduler.pauseTarget(&owner);
    tick(5);
    scheduler.resumeTarget(&owner);
    tick(5);
    // Five calls before the pause and five after it: the five paused frames are not made up later.
    EXPECT_EQ(10, ownerCalls);
    EXPECT_EQ(10, ownerUpdates);
    EXPECT_EQ(15, otherCalls);
}

TEST_F(SchedulerTest, UnscheduleOneOrAllOfATarget) {
    int a = 0, b = 0, c = 0;
    scheduler.schedule([&](float) { ++a; }, &owner, 0, kForever, 0, false, "a");
    scheduler.schedule([&](float) { ++b; }, &owner, 0, kForever, 0, false, "b");
    scheduler.schedule([&](float) { ++c; }, &other, 0, kForever, 0, false, "a");
    tick();
    scheduler.unschedule("a", &owner);
    EXPECT_FALSE(scheduler.isScheduled("a", &owner));
    EXPECT_TRUE(scheduler.isScheduled("a", &other)) << "keys belong to their target";
    tick();
    scheduler.unscheduleAllForTarget(&owner);
    tick();
    // The first timer ran only in the first tick, the second in two ticks until its target was
    // cleared, and the third in all three, though it shares its key with the first.
    EXPECT_EQ(1, a);
    EXPECT_EQ(2, b);
    EXPECT_EQ(3, c);
    scheduler.unscheduleAll();
    tick();
    EXPECT_EQ(3, c);
}

TEST_F(SchedulerTest, SchedulingAnExistingKeyAgainRetimesIt) {
    std::vector<int> calls;
    scheduler.schedule([&](float) { calls.push_back(frame); }, &owner, 0.5f, kForever, 0, false, "k");
    tick(10);
    scheduler.schedule([&](float) { calls.push_back(-frame); }, &owner, 0.1f, 0, 0, false, "k");
    tick(50);
    // The minus sign shows that the new callback replaced the old one. Its 0.1 s count from the
    // second call at frame 10, giving 16; the old call due at frame 30 never comes, and a repeat
    // of 0 leaves a single entry.
    EXPECT_EQ((std::vector<int>{-16}), calls);
}

TEST_F(SchedulerTest, UpdatesRunByPriorityBeforeTimers) {
    std::vector<std::string> order;
    // Scheduled in the reverse of the expected order, so that the order of scheduling can't
    // produce the right answer by chance.
    scheduler.schedule([&](float) { order.push_back("timer"); }, &owner, 0, kForever, 0, false, "k");
    scheduler.scheduleUpdate([&](float) { order.push_back("late"); }, &other, 5, false);
    scheduler.scheduleUpdate([&](float) { order.push_back("early"); }, &owner, -5, false);
    tick();
    EXPECT_EQ((std::vector<std::string>{"early", "late", "timer"}), order);

    // A new priority for an existing update takes its new place.
    order.clear();
    scheduler.scheduleUpdate([&](float) { order.push_back("early"); }, &owner, 10, false);
    tick();
    // 10 is past the other update's 5, so the two change places. A single "early" shows that the
    // old entry is gone, and timers still come last.
    EXPECT_EQ((std::vector<std::string>{"late", "early", "timer"}), order);
}

// --- changes from inside callbacks ---------------------------------------------------------------------------

TEST_F(SchedulerTest, CallbackMayUnscheduleItselfAndOthers) {
    int self = 0, victim = 0, after = 0;
    scheduler.schedule([&](float) { ++victim; }, &other, 0, kForever, 0, false, "victim");
    scheduler.schedule(
        [&](float) {
            ++self;
            // The callback goes on using its captures after removing its own timer, so the
            // scheduler must keep a running callback alive until it returns.
            scheduler.unschedule("self", &owner);
            scheduler.unschedule("victim", &other);
        },
        &owner, 0, kForever, 0, false, "self");
    scheduler.schedule([&](float) { ++after; }, &other, 0, kForever, 0, false, "after");
    tick(3);
    EXPECT_EQ(1, self);
    EXPECT_EQ(1, victim) << "it ran before the unschedule in the first tick";
    // This timer stands behind both removed ones, so a walk upset by the removals would skip it
    // and give fewer than three calls.
    EXPECT_EQ(3, after);
}

TEST_F(SchedulerTest, CallbackMayScheduleNewWorkWhichStartsNextTick) {
    std::vector<int> born;
    int spawned = 0;
    scheduler.schedule(
        [&](float) {
            // The id is captured by value because spawned keeps rising with later ticks; by
            // reference, a child would record the wrong number.
            if (spawned++ < 3)
                scheduler.schedule([&, id = spawned](float) { born.push_back(frame * 10 + id); }, &other, 0, 0, 0, false,
                                   "child" + std::to_string(spawned));
        },
        &owner, 0, kForever, 0, false, "parent");
    tick(5);
    // Each entry is ten times the frame plus the child's id: child 1, scheduled in tick 1, runs in
    // tick 2 and gives 21. A child run in its parent's own tick would give 11.
    EXPECT_EQ((std::vector<int>{21, 32, 43}), born);
}

TEST_F(SchedulerTest, CallbackMayRescheduleItselfUnderTheSameKey) {
    std::vector<int> calls;
    // A std::function with a name, so that the callback can pass itself to the scheduler again.
    std::function<void(float)> again = [&](float) {
        calls.push_back(frame);
        // The running timer has just made its only call, so clearing it away as finished must not
        // take the new timer with the same key along. Each delay counts from the frame of the
        // call: 6, 12, 18.
        if (calls.size() < 3) scheduler.schedule(again, &owner, 0, 0, 0.1f, false, "k");
    };
    scheduler.schedule(again, &owner, 0, 0, 0.1f, false, "k");
    tick(30);
    EXPECT_EQ((std::vector<int>{6, 12, 18}), calls);
}

TEST_F(SchedulerTest, UnscheduleAllFromACallbackStopsEverythingAfterIt) {
    int a = 0, b = 0;
    scheduler.schedule([&](float) { ++a; scheduler.unscheduleAll(); }, &owner, 0, kForever, 0, false, "a");
    scheduler.schedule([&](float) { ++b; }, &other, 0, kForever, 0, false, "b");
    tick(3);
    EXPECT_EQ(1, a);
    // The second timer was due in the same tick, so the removal must take effect at once and not
    // after the tick.
    EXPECT_EQ(0, b);
}

// A target forgotten during a tick (as a node destroyed by an action is) leaves no paused state behind for
// whatever is created at the same address later.
TEST_F(SchedulerTest, TargetForgottenDuringATickLeavesNoPausedStateBehind) {
    // This target has nothing scheduled, so its paused state exists on its own and must be
    // forgotten even without a timer to remove.
    scheduler.pauseTarget(&other);
    scheduler.schedule([&](float) { scheduler.unscheduleAllForTarget(&other); }, &owner, 0, 0, 0, false, "forget");
    tick();
    EXPECT_FALSE(scheduler.isTargetPaused(&other));
    int calls = 0;
    scheduler.schedule([&](float) { ++calls; }, &other, 0, kForever, 0, false, "fresh");
    tick(2);
    EXPECT_EQ(2, calls);
}

TEST_F(SchedulerTest, PerformInNextTickRunsOnceAtTheStartOfTheNextTick) {
    std::vector<std::string> order;
    scheduler.scheduleUpdate([&](float) { order.push_back("update"); }, &owner, 0, false);
    scheduler.performInNextTick([&] { order.push_back("next"); });
    tick(2);
    // "next" comes first although it was requested after the update was scheduled, and it is
    // missing from the second tick because it runs only once.
    EXPECT_EQ((std::vector<std::string>{"next", "update", "update"}), order);
}

// --- through nodes -------------------------------------------------------------------------------------------

TEST_F(EngineTest, NodeSchedulesFollowTheNodeOnAndOffStage) {
    // The RefPtr keeps the node alive while it is out of the scene.
    RefPtr<Node> node = Node::create();
    int ticks = 0, once = 0;
    node->schedule([&](float) { ++ticks; }, "tick", 0.1f);
    node->scheduleOnce([&](float) { ++once; }, 0.2f, "once");
    frames(30);
    EXPECT_EQ(0, ticks) << "a node off stage starts paused";
    scene()->addChild(node);
    frames(12);
    // Twelve frames are 0.2 s: two intervals of 0.1 s, and exactly the delay of the single call.
    EXPECT_EQ(2, ticks);
    EXPECT_EQ(1, once);
    // Passing false keeps the node's schedules, so they only pause; the third call, six frames
    // after the node returns, depends on it.
    node->removeFromParentAndCleanup(false);
    frames(12);
    EXPECT_EQ(2, ticks);
    scene()->addChild(node);
    frames(6);
    EXPECT_EQ(3, ticks);
    node->unschedule("tick");
    frames(12);
    EXPECT_EQ(3, ticks);
    EXPECT_EQ(1, once);
}

class CountingNode : public Node {
public:
    static CountingNode* create() {
        auto* n = new CountingNode();
        // Gives up the creating reference, so the test puts the node into the scene before running
        // a frame and uses the raw pointer while the scene holds it.
        n->autorelease();
        return n;
    }
    void update(float dt) override {
        ++updates;
        total += dt;
    }
    int updates = 0;
    double total = 0;
};

TEST_F(EngineTest, ScheduledUpdateRunsEveryFrameUntilUnscheduled) {
    auto* node = CountingNode::create();
    scene()->addChild(node);
    node->scheduleUpdate();
    frames(60);
    EXPECT_EQ(60, node->updates);
    // 1/60 has no exact binary form, so the sum of 60 frame times only comes close to 1.
    EXPECT_NEAR(1.0, node->total, 1e-5);
    node->unscheduleUpdate();
    frames(5);
    EXPECT_EQ(60, node->updates);
}

} // namespace

// Scheduling nothing is the caller's mistake: the test build stops at the call; the release build warns and
// schedules nothing.
TEST_F(SchedulerTest, SchedulingNoCallbackStopsTheTestBuild) {
    const std::string broken = brokenPrecondition("Scheduler.cpp", "callback != nullptr");
    // A death test runs its statement in a child process, so the scheduler here stays untouched
    // and the next check can use it.
    EXPECT_DEATH(scheduler.schedule(nullptr, &owner, 0.1f, false, "none"), broken);
    EXPECT_DEATH(scheduler.scheduleUpdate(nullptr, &owner, 0, false),
                 brokenPrecondition("Scheduler.cpp", "update != nullptr"));
    EXPECT_DEATH(scheduler.performInNextTick(nullptr), brokenPrecondition("Scheduler.cpp", "function != nullptr"));
}

TEST_F(SchedulerTest, SchedulingNoCallbackSchedulesNothingInRelease) {
    // Must be in place before the calls below, as in the test build's own mode the first of them
    // would end the process.
    PreconditionModeScope release(precondition::Mode::Warn);
    LogCapture logs{LogLevel::Warning};
    scheduler.schedule(nullptr, &owner, 0.1f, false, "none");
    scheduler.scheduleUpdate(nullptr, &owner, 0, false);
    scheduler.performInNextTick(nullptr);
    EXPECT_FALSE(scheduler.isScheduled("none", &owner));
    tick(10); // nothing to call, nothing called
    // One warning for each of the three calls, since each breaks a precondition at a place of its
    // own.
    EXPECT_EQ(logs.count(LogLevel::Warning, "precondition"), 3u) << logs.text();
}
