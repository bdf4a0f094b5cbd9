/*
 * Declares the actions that take effect in one step and have no length of their own. Each
 * overrides update(), which ActionInstant::step() runs once. Inside a Sequence they run in their
 * turn between timed steps, and their reverse() decides whether the whole sequence can be
 * reversed.
 */
#pragma once
#include "engine/actions/Action.h"
#include "engine/base/Math.h"

#include <functional>

namespace engine {

// The reverse is Hide, whatever the visibility was before; the earlier state is not remembered.
class Show : public ActionInstant {
public:
    static Show* create();
    Show* clone() const override;
    ActionInstant* reverse() const override;
    void update(float) override;
};

class Hide : public ActionInstant {
public:
    static Hide* create();
    Hide* clone() const override;
    ActionInstant* reverse() const override;
    void update(float) override;
};

class ToggleVisibility : public ActionInstant {
public:
    static ToggleVisibility* create();
    ToggleVisibility* clone() const override;
    // Toggling twice restores the first state, so the action is its own reverse.
    ToggleVisibility* reverse() const override { return clone(); }
    void update(float) override;
};

// The old position is not kept, so reverse() stays null, and a Sequence holding a Place cannot be
// reversed.
class Place : public ActionInstant {
public:
    static Place* create(Vec2 position);
    Place* clone() const override;
    void update(float) override;

private:
    Vec2 position_;
};

// Removes the target from its parent (with cleanup by default).
class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create(bool cleanup = true);
    RemoveSelf* clone() const override;
    void update(float) override;

private:
    // Passed on to removeFromParentAndCleanup() unchanged.
    bool cleanup_ = true;
};

class CallFunc : public ActionInstant {
public:
    static CallFunc* create(std::function<void()> function);
    CallFunc* clone() const override;
    // A call cannot be undone; the clone makes a reversed sequence call the function again at the
    // matching point.
    CallFunc* reverse() const override { return clone(); }
    void update(float) override;

private:
    std::function<void()> function_;
};

// Calls a function with the target node.
class CallFuncN : public ActionInstant {
public:
    static CallFuncN* create(std::function<void(Node*)> function);
    CallFuncN* clone() const override;
    CallFuncN* reverse() const override { return clone(); }
    void update(float) override;

private:
    std::function<void(Node*)> function_;
};

} // namespace engine
