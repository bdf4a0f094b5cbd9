/*
 * Declares composite actions that hold their inner actions by reference and run them on the
 * composite's own target. startWithTarget resets the run state, update or step moves it on, and
 * stop ends the inner actions that still need it, so calls must come in that order. RepeatForever
 * is the one that advances in step and leaves update empty; the others are led by progress from 0
 * to 1.
 */
#pragma once
#include "engine/actions/Action.h"
#include "engine/base/RefPtr.h"

#include <initializer_list>
#include <vector>

namespace engine {

// Actions made of other actions: waits, sequences, spawns, repeats and time reversal.
class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float duration);
    DelayTime* clone() const override;
    DelayTime* reverse() const override;
    // Nothing changes on the target; the duration alone makes a surrounding Sequence wait.
    void update(float) override {}
};

// Runs its actions one after another; the total duration is their sum.
class Sequence : public ActionInterval {
public:
    static Sequence* create(std::initializer_list<FiniteTimeAction*> actions);
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    Sequence* clone() const override;
    // Null when one of the steps has no reverse.
    Sequence* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    bool initWithActions(const std::vector<FiniteTimeAction*>& actions);
    void startStep(std::size_t index);
    std::vector<RefPtr<FiniteTimeAction>> actions_;
    // Start of each step in seconds from the beginning of the sequence, with the same index as
    // actions_. Kept as double so that adding up many steps loses little.
    std::vector<double> starts_;
    // The step being played, or the number of steps once all are finished.
    std::size_t current_ = 0;
    // True between the start and the stop of the current step, which keeps a step from being
    // started or stopped twice.
    bool currentStarted_ = false;
};

// Runs its actions together; lasts as long as the longest.
class Spawn : public ActionInterval {
public:
    static Spawn* create(std::initializer_list<FiniteTimeAction*> actions);
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
    Spawn* clone() const override;
    Spawn* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    bool initWithActions(const std::vector<FiniteTimeAction*>& actions);
    std::vector<RefPtr<FiniteTimeAction>> actions_;
    // One flag per entry of actions_, set once that action has had its final update and its stop.
    std::vector<bool> finished_;
};

// Plays an action `times` times.
class Repeat : public ActionInterval {
public:
    static Repeat* create(FiniteTimeAction* action, unsigned times);
    Repeat* clone() const override;
    Repeat* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    FiniteTimeAction* getInnerAction() const { return inner_.get(); }

private:
    RefPtr<FiniteTimeAction> inner_;
    unsigned times_ = 1;
    // Rounds finished since the last start, from 0 to times_; the current round begins at
    // completed_ times the inner duration.
    unsigned completed_ = 0;
};

// Plays an interval action again and again; never done.
class RepeatForever : public ActionInterval {
public:
    // Null for a null action. The inner action runs on its own elapsed time, which step reads to
    // carry the excess into the next round.
    static RepeatForever* create(ActionInterval* action);
    RepeatForever* clone() const override;
    RepeatForever* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    void update(float) override {}
    bool isDone() const override { return false; }
    ActionInterval* getInnerAction() const { return inner_.get(); }

private:
    RefPtr<ActionInterval> inner_;
};

// Plays an action backwards in time.
class ReverseTime : public ActionInterval {
public:
    static ReverseTime* create(FiniteTimeAction* action);
    ReverseTime* clone() const override;
    ReverseTime* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    RefPtr<FiniteTimeAction> inner_;
};

} // namespace engine
