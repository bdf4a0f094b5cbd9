/*
 * Moves a node along a straight line, a row of hops or a cubic Bézier curve. The start stores the
 * node's position in three fields: start_ is the base the offset is added to, previous_ is the
 * last position set, and origin_ keeps the first one. Each update adds to start_ whatever moved
 * the node since previous_, so several motions on one node add up. The To variants turn their
 * absolute goal into an offset at the start and then share the update of the By variants.
 */
#include "engine/actions/MotionActions.h"

#include "engine/scene/Node.h"

namespace engine {

namespace {
// Blends four values with weights that sum to 1; a is reached at t = 0 and d at t = 1, while b and
// c only pull the curve. At t = 0.5 the weights are 1/8, 3/8, 3/8 and 1/8, so 0, 0, 10, 10 gives
// 5.
float cubicBezier(float a, float b, float c, float d, float t) {
    float u = 1 - t;
    return u * u * u * a + 3 * t * u * u * b + 3 * t * t * u * c + t * t * t * d;
}
} // namespace

// --- MoveBy / MoveTo -----------------------------------------------------------------------------------------

MoveBy* MoveBy::create(float duration, Vec2 delta) {
    auto* a = createTimed<MoveBy>(duration);
    if (!a) return nullptr;
    a->delta_ = delta;
    return a;
}
MoveBy* MoveBy::clone() const { return create(duration_, delta_); }
MoveBy* MoveBy::reverse() const { return create(duration_, -delta_); }

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = previous_ = origin_ = target->getPosition();
}

Vec2 MoveBy::landing() const { return start_ + delta_; }

void MoveBy::update(float t) {
    if (!target_) return;
    Vec2 current = target_->getPosition();
    // Say the node was set to 50 on a move from 0 by 100 and something else pushed it to 53:
    // start_ becomes 3, and t = 0.6 then sets 63.
    start_ += current - previous_; // keep what others moved meanwhile
    // At exactly 1 the end point comes from landing(), which lets MoveTo give its goal without the
    // rounding of start plus difference.
    Vec2 next = t == 1.0f ? landing() : start_ + delta_ * t;
    target_->setPosition(next);
    previous_ = next;
}

MoveTo* MoveTo::create(float duration, Vec2 position) {
    auto* a = createTimed<MoveTo>(duration);
    if (!a) return nullptr;
    a->end_ = position;
    return a;
}
MoveTo* MoveTo::clone() const { return create(duration_, end_); }

void MoveTo::startWithTarget(Node* target) {
    MoveBy::startWithTarget(target);
    // Worked out at each start, so the same action can run again from another place; clone
    // therefore passes on end_ and not delta_.
    delta_ = end_ - target->getPosition();
}

// The goal shifts by what others moved the node: a goal of 100 with a push of 3 lands on 103, and
// without a push it is exactly end_.
Vec2 MoveTo::landing() const { return end_ + (start_ - origin_); }

// --- JumpBy / JumpTo -----------------------------------------------------------------------------------------

JumpBy* JumpBy::create(float duration, Vec2 delta, float height, int jumps) {
    auto* a = createTimed<JumpBy>(duration);
    if (!a) return nullptr;
    a->delta_ = delta;
    a->height_ = height;
    a->jumps_ = std::max(jumps, 1);
    return a;
}
JumpBy* JumpBy::clone() const { return create(duration_, delta_, height_, jumps_); }
// The height keeps its sign, since the hops rise on the way back too.
JumpBy* JumpBy::reverse() const { return create(duration_, -delta_, height_, jumps_); }

void JumpBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = previous_ = origin_ = target->getPosition();
}

Vec2 JumpBy::landing() const { return start_ + delta_; }

void JumpBy::update(float t) {
    if (!target_) return;
    // Progress within the current hop: with 2 jumps, t = 0.25 gives 0.5, the top of the first hop.
    float frac = std::fmod(t * jumps_, 1.0f);
    if (t >= 1.0f) frac = 0; // every hop lands
    // The parabola is 0 at both ends of a hop and reaches height_ in the middle; the vertical part
    // of the move is added evenly on top.
    float y = height_ * 4 * frac * (1 - frac) + delta_.y * t;
    float x = delta_.x * t;
    Vec2 current = target_->getPosition();
    start_ += current - previous_;
    Vec2 next = t == 1.0f ? landing() : start_ + Vec2{x, y};
    target_->setPosition(next);
    previous_ = next;
}

JumpTo* JumpTo::create(float duration, Vec2 position, float height, int jumps) {
    auto* a = createTimed<JumpTo>(duration);
    if (!a) return nullptr;
    a->end_ = position;
    a->height_ = height;
    a->jumps_ = std::max(jumps, 1);
    return a;
}
JumpTo* JumpTo::clone() const { return create(duration_, end_, height_, jumps_); }

void JumpTo::startWithTarget(Node* target) {
    JumpBy::startWithTarget(target);
    delta_ = end_ - target->getPosition();
}

Vec2 JumpTo::landing() const { return end_ + (start_ - origin_); }

// --- BezierBy / BezierTo -------------------------------------------------------------------------------------

BezierBy* BezierBy::create(float duration, const BezierConfig& config) {
    auto* a = createTimed<BezierBy>(duration);
    if (!a) return nullptr;
    a->config_ = config;
    return a;
}
BezierBy* BezierBy::clone() const { return create(duration_, config_); }
// The way back starts at the old end, so all points are measured from there and the control points
// swap places. End (100, 0) with controls (20, 50) and (80, 50) becomes end (-100, 0) with
// controls (-20, 50) and (-80, 50).
BezierBy* BezierBy::reverse() const {
    BezierConfig r{config_.controlPoint2 - config_.endPosition, config_.controlPoint1 - config_.endPosition,
                   -config_.endPosition};
    return create(duration_, r);
}

void BezierBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = previous_ = origin_ = target->getPosition();
}

Vec2 BezierBy::landing() const { return start_ + config_.endPosition; }

void BezierBy::update(float t) {
    if (!target_) return;
    // The curve begins at 0 because config_ is relative to start_.
    float x = cubicBezier(0, config_.controlPoint1.x, config_.controlPoint2.x, config_.endPosition.x, t);
    float y = cubicBezier(0, config_.controlPoint1.y, config_.controlPoint2.y, config_.endPosition.y, t);
    Vec2 current = target_->getPosition();
    start_ += current - previous_;
    Vec2 next = t == 1.0f ? landing() : start_ + Vec2{x, y};
    target_->setPosition(next);
    previous_ = next;
}

BezierTo* BezierTo::create(float duration, const BezierConfig& config) {
    auto* a = createTimed<BezierTo>(duration);
    if (!a) return nullptr;
    a->absolute_ = config;
    return a;
}
BezierTo* BezierTo::clone() const { return create(duration_, absolute_); }

void BezierTo::startWithTarget(Node* target) {
    BezierBy::startWithTarget(target);
    Vec2 s = target->getPosition();
    // absolute_ stays untouched, so a later start or a clone can work out fresh offsets from
    // wherever the node is then.
    config_ = {absolute_.controlPoint1 - s, absolute_.controlPoint2 - s, absolute_.endPosition - s};
}

Vec2 BezierTo::landing() const { return absolute_.endPosition + (start_ - origin_); }

} // namespace engine
