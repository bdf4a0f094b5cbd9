#pragma once
#include "engine/actions/Action.h"
#include "engine/base/Math.h"

namespace engine {

// Actions that move a node along a path. Moves stack with what else moves the node (see MoveBy); the "to" forms
// land exactly on their target.
// Moves by a delta. Moves stack: when something else moves the node meanwhile, that change is kept.
class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float duration, Vec2 delta);
    MoveBy* clone() const override;
    MoveBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    // Where the node ends: the start (moved along with others' moves) plus the delta; exactly the target for a "to".
    virtual Vec2 landing() const;
    // start_ follows what others move; origin_ is where the node stood at the start.
    Vec2 delta_, start_, previous_, origin_;
};

class MoveTo : public MoveBy {
public:
    static MoveTo* create(float duration, Vec2 position);
    MoveTo* clone() const override;
    MoveTo* reverse() const override { return nullptr; }
    void startWithTarget(Node* target) override;

protected:
    Vec2 landing() const override;

private:
    Vec2 end_;
};

// Parabolic hops: `jumps` arcs of `height` while moving by `delta`.
class JumpBy : public ActionInterval {
public:
    static JumpBy* create(float duration, Vec2 delta, float height, int jumps);
    JumpBy* clone() const override;
    JumpBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    virtual Vec2 landing() const;
    Vec2 delta_, start_, previous_, origin_;
    float height_ = 0;
    int jumps_ = 1;
};

class JumpTo : public JumpBy {
public:
    static JumpTo* create(float duration, Vec2 position, float height, int jumps);
    JumpTo* clone() const override;
    JumpTo* reverse() const override { return nullptr; }
    void startWithTarget(Node* target) override;

protected:
    Vec2 landing() const override;

private:
    Vec2 end_;
};

struct BezierConfig {
    Vec2 controlPoint1;
    Vec2 controlPoint2;
    Vec2 endPosition;
};

// One cubic Bezier segment from the start position; BezierBy's points are relative to the start.
class BezierBy : public ActionInterval {
public:
    static BezierBy* create(float duration, const BezierConfig& config);
    BezierBy* clone() const override;
    BezierBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    virtual Vec2 landing() const;
    BezierConfig config_;
    Vec2 start_, previous_, origin_;
};

class BezierTo : public BezierBy {
public:
    static BezierTo* create(float duration, const BezierConfig& config);
    BezierTo* clone() const override;
    BezierTo* reverse() const override { return nullptr; }
    void startWithTarget(Node* target) override;

protected:
    Vec2 landing() const override;

private:
    BezierConfig absolute_;
};

} // namespace engine
