#pragma once
#include "engine/base/Ref.h"

#include <new>

namespace engine {

class Node;

// An action changes its target over time. `update(t)` sets the state for progress t in [0, 1] directly, which is
// also how an action's progress can be set by hand.
class Action : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    virtual Action* clone() const = 0;
    // The action that undoes this one, or null where none is defined.
    virtual Action* reverse() const { return nullptr; }

    virtual void startWithTarget(Node* target);
    virtual void stop();
    virtual void step(float dt) = 0;
    virtual void update(float t) = 0;
    virtual bool isDone() const { return true; }

    Node* getTarget() const { return target_; }
    Node* getOriginalTarget() const { return originalTarget_; }
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }
    void setFlags(unsigned flags) { flags_ = flags; }
    unsigned getFlags() const { return flags_; }

protected:
    Action() = default;
    Node* target_ = nullptr;
    Node* originalTarget_ = nullptr;
    int tag_ = kInvalidTag;
    unsigned flags_ = 0;
};

// An action with a known duration (0 for instant ones).
class FiniteTimeAction : public Action {
public:
    float getDuration() const { return duration_; }
    void setDuration(float duration) { duration_ = duration; }
    FiniteTimeAction* clone() const override = 0;
    FiniteTimeAction* reverse() const override { return nullptr; }

protected:
    float duration_ = 0;
};

// Runs over `duration` seconds; step() advances elapsed time and calls update(elapsed / duration).
class ActionInterval : public FiniteTimeAction {
public:
    ActionInterval* clone() const override = 0;
    ActionInterval* reverse() const override { return nullptr; }

    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override;
    double getElapsed() const { return elapsed_; }

protected:
    bool initWithDuration(float duration);
    // The body of every interval action's create(): a new T timed to `duration`, autoreleased (null if out of memory).
    template <class T>
    static T* createTimed(float duration) {
        return createInitialised(new (std::nothrow) T(),
                                 [duration](T& action) { return action.ActionInterval::initWithDuration(duration); });
    }
    double elapsed_ = 0;
    bool firstTick_ = true;
};

// Happens at once: update(1) on the first step.
class ActionInstant : public FiniteTimeAction {
public:
    ActionInstant* clone() const override = 0;
    ActionInstant* reverse() const override { return nullptr; }
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return done_; }

private:
    bool done_ = false;
};

// Time tolerance for ending a timed action: 1/60 s steps must end a 0.3 s action on its 18th step.
constexpr double kActionTimeEpsilon = 1e-5;

} // namespace engine
