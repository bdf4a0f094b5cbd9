/*
 * Moves, scales, turns, skews, fades and tints a node over time, and combines such actions in
 * series, in parallel, repeated or backwards. startWithTarget() reads the node's present state,
 * and update(t) then works out the state for progress t from it, so the same action can be started
 * again. Combining actions hold a reference to their inner actions and drive them by
 * startWithTarget(), update() and stop(); RepeatForever passes on step() instead. An inner action
 * may cause the outer one to be stopped, so the combining loops test target_ before they go on.
 */
#include "engine/actions/ActionInterval.h"
#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace engine {

namespace {

// Weights the four points by the cubic Bernstein polynomials, which add up to 1. With points 0,
// 100, 100, 0 and t = 0.5 the outer ones add nothing and the inner ones 37.5 each, which gives 75.
float cubicBezier(float a, float b, float c, float d, float t) {
    float u = 1 - t;
    return u * u * u * a + 3 * t * u * u * b + 3 * t * t * u * c + t * t * t * d;
}

// The turn from `start` to `target` the short way, with `start` taken modulo 360: `end` is the target less whole
// turns, so that end - start lies in (-180, 180] (an exact target when no whole turn is dropped).
void shortestTurn(float target, float& start, float& end) {
    start = std::fmod(start, 360.0f);
    // From 350 to 10: ceil((10 - 350 - 180) / 360) is -1, so the end becomes 370 and the turn is
    // +20 instead of -340. Exactly half a turn goes the positive way: from 180 to 0 the end
    // becomes 360.
    float wholeTurns = std::ceil((target - start - 180.0f) / 360.0f);
    end = target - 360.0f * wholeTurns;
}

// From a to b; exactly b at the end (a + (b - a) can miss b by a rounding step). t may leave [0, 1] under eases.
float lerpExact(float a, float b, float t) { return t == 1.0f ? b : a + (b - a) * t; }

// Overshooting eases take t past [0, 1]; the value stays within a byte rather than wrapping round.
std::uint8_t lerpByte(std::uint8_t a, std::uint8_t b, float t) {
    // Computed in signed numbers, since b may be less than a. From 200 to 255 at t = 1.2 the
    // result is 266, which the clamp brings back to 255.
    long v = std::lround(a + (static_cast<int>(b) - static_cast<int>(a)) * t);
    return static_cast<std::uint8_t>(std::clamp(v, 0L, 255L));
}
} // namespace

// --- MoveBy / MoveTo -----------------------------------------------------------------------------------------

MoveBy* MoveBy::create(float duration, Vec2 delta) {
    auto* a = new (std::nothrow) MoveBy();
    a->initWithDuration(duration);
    a->delta_ = delta;
    return autoreleased(a);
}
// A clone carries the settings, not the progress or the target; it has to be started by itself.
MoveBy* MoveBy::clone() const { return create(duration_, delta_); }
// Goes back by the same distance from wherever the node is when the reverse starts, not to a
// remembered position.
MoveBy* MoveBy::reverse() const { return create(duration_, -delta_); }

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // origin_ keeps the position at the start, start_ shifts with moves made by others, and
    // previous_ is what this action last set. All three must agree before the first update.
    start_ = previous_ = origin_ = target->getPosition();
}

Vec2 MoveBy::landing() const { return start_ + delta_; }

void MoveBy::update(float t) {
    if (!target_) return;
    Vec2 current = target_->getPosition();
    start_ += current - previous_; // keep what others moved meanwhile
    // The last update takes landing() instead of the sum, so that a MoveTo reaches its end without
    // a rounding error.
    Vec2 next = t == 1.0f ? landing() : start_ + delta_ * t;
    target_->setPosition(next);
    previous_ = next;
}

MoveTo* MoveTo::create(float duration, Vec2 position) {
    auto* a = new (std::nothrow) MoveTo();
    a->initWithDuration(duration);
    a->end_ = position;
    return autoreleased(a);
}
MoveTo* MoveTo::clone() const { return create(duration_, end_); }

void MoveTo::startWithTarget(Node* target) {
    MoveBy::startWithTarget(target);
    // The distance is known only now, because it depends on where the node stands at the start.
    delta_ = end_ - target->getPosition();
}

// start_ - origin_ is the shift made by others. It is zero when nothing else moved the node, and
// the landing is then exactly end_.
Vec2 MoveTo::landing() const { return end_ + (start_ - origin_); }

// --- JumpBy / JumpTo -----------------------------------------------------------------------------------------

JumpBy* JumpBy::create(float duration, Vec2 delta, float height, int jumps) {
    auto* a = new (std::nothrow) JumpBy();
    a->initWithDuration(duration);
    a->delta_ = delta;
    a->height_ = height;
    // At least one hop: with 0 the fraction below would stay 0 and the arc would be flat.
    a->jumps_ = std::max(jumps, 1);
    return autoreleased(a);
}
JumpBy* JumpBy::clone() const { return create(duration_, delta_, height_, jumps_); }
// The height keeps its sign, so the way back arcs to the same side.
JumpBy* JumpBy::reverse() const { return create(duration_, -delta_, height_, jumps_); }

void JumpBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = previous_ = origin_ = target->getPosition();
}

Vec2 JumpBy::landing() const { return start_ + delta_; }

void JumpBy::update(float t) {
    if (!target_) return;
    // The fraction is the place within the current hop. With 2 jumps and t = 0.25 it is 0.5, and 4
    // * 0.5 * 0.5 = 1 puts the node at full height, the top of the first hop.
    float frac = std::fmod(t * jumps_, 1.0f);
    // An ease that overshoots past 1 would otherwise begin one more hop.
    if (t >= 1.0f) frac = 0; // every hop lands
    float y = height_ * 4 * frac * (1 - frac) + delta_.y * t;
    float x = delta_.x * t;
    Vec2 current = target_->getPosition();
    // The same bookkeeping as in MoveBy::update(): shifts made by others are moved into start_
    // before the new position is set.
    start_ += current - previous_;
    Vec2 next = t == 1.0f ? landing() : start_ + Vec2{x, y};
    target_->setPosition(next);
    previous_ = next;
}

JumpTo* JumpTo::create(float duration, Vec2 position, float height, int jumps) {
    auto* a = new (std::nothrow) JumpTo();
    a->initWithDuration(duration);
    a->end_ = position;
    a->height_ = height;
    a->jumps_ = std::max(jumps, 1);
    return autoreleased(a);
}
JumpTo* JumpTo::clone() const { return create(duration_, end_, height_, jumps_); }

void JumpTo::startWithTarget(Node* target) {
    JumpBy::startWithTarget(target);
    // JumpBy::startWithTarget() has only read the position, so it still gives the starting point
    // here.
    delta_ = end_ - target->getPosition();
}

Vec2 JumpTo::landing() const { return end_ + (start_ - origin_); }

// --- BezierBy / BezierTo -------------------------------------------------------------------------------------

BezierBy* BezierBy::create(float duration, const BezierConfig& config) {
    auto* a = new (std::nothrow) BezierBy();
    a->initWithDuration(duration);
    a->config_ = config;
    return autoreleased(a);
}
BezierBy* BezierBy::clone() const { return create(duration_, config_); }
BezierBy* BezierBy::reverse() const {
    // The control points swap places and are measured from the old end. With controls 20 and 70
    // and end 100, the way back has controls -30 and -80 and end -100, which follows the same
    // curve.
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
    // The first point is 0 because the configuration holds offsets from the start; start_ is added
    // afterwards.
    float x = cubicBezier(0, config_.controlPoint1.x, config_.controlPoint2.x, config_.endPosition.x, t);
    float y = cubicBezier(0, config_.controlPoint1.y, config_.controlPoint2.y, config_.endPosition.y, t);
    Vec2 current = target_->getPosition();
    start_ += current - previous_;
    Vec2 next = t == 1.0f ? landing() : start_ + Vec2{x, y};
    target_->setPosition(next);
    previous_ = next;
}

BezierTo* BezierTo::create(float duration, const BezierConfig& config) {
    auto* a = new (std::nothrow) BezierTo();
    a->initWithDuration(duration);
    a->absolute_ = config;
    return autoreleased(a);
}
BezierTo* BezierTo::clone() const { return create(duration_, absolute_); }

void BezierTo::startWithTarget(Node* target) {
    BezierBy::startWithTarget(target);
    Vec2 s = target->getPosition();
    // The offsets are worked out anew at each start, while absolute_ stays untouched for clone()
    // and for a later start from another place.
    config_ = {absolute_.controlPoint1 - s, absolute_.controlPoint2 - s, absolute_.endPosition - s};
}

Vec2 BezierTo::landing() const { return absolute_.endPosition + (start_ - origin_); }

// --- ScaleTo / ScaleBy ---------------------------------------------------------------------------------------

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    auto* a = new (std::nothrow) ScaleTo();
    a->initWithDuration(duration);
    a->endX_ = scaleX;
    a->endY_ = scaleY;
    return autoreleased(a);
}
ScaleTo* ScaleTo::clone() const { return create(duration_, endX_, endY_); }

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // The start is read here and not in create(), so the scaling continues from what earlier
    // actions left.
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
}

void ScaleTo::update(float t) {
    // Progress outside [0, 1] is let through, so a back or elastic ease can overshoot the final
    // scale for a moment.
    if (target_) target_->setScale(lerpExact(startX_, endX_, t), lerpExact(startY_, endY_, t));
}

ScaleBy* ScaleBy::create(float duration, float scaleX, float scaleY) {
    auto* a = new (std::nothrow) ScaleBy();
    a->initWithDuration(duration);
    a->byX_ = scaleX;
    a->byY_ = scaleY;
    return autoreleased(a);
}
ScaleBy* ScaleBy::clone() const { return create(duration_, byX_, byY_); }
// Undoes the factor by its reciprocal: scaling by 2 is reversed by scaling by 0.5.
ScaleBy* ScaleBy::reverse() const { return create(duration_, 1 / byX_, 1 / byY_); }

void ScaleBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
    // Turns the factor into an absolute end: a node at scale 1.5 with factor 2 goes to 3.
    endX_ = startX_ * byX_;
    endY_ = startY_ * byY_;
}

// --- RotateTo / RotateBy -------------------------------------------------------------------------------------

RotateTo* RotateTo::create(float duration, float angleX, float angleY) {
    auto* a = new (std::nothrow) RotateTo();
    a->initWithDuration(duration);
    a->dstX_ = angleX;
    a->dstY_ = angleY;
    return autoreleased(a);
}
RotateTo* RotateTo::clone() const { return create(duration_, dstX_, dstY_); }

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target->getRotationSkewX();
    startY_ = target->getRotationSkewY();
    // The two axes are shortened separately. dstX_ and dstY_ keep the angles asked for, since the
    // working ends change with each start.
    shortestTurn(dstX_, startX_, endX_);
    shortestTurn(dstY_, startY_, endY_);
}

void RotateTo::update(float t) {
    if (!target_) return;
    target_->setRotationSkewX(lerpExact(startX_, endX_, t));
    target_->setRotationSkewY(lerpExact(startY_, endY_, t));
}

RotateBy* RotateBy::create(float duration, float deltaX, float deltaY) {
    auto* a = new (std::nothrow) RotateBy();
    a->initWithDuration(duration);
    a->deltaX_ = deltaX;
    a->deltaY_ = deltaY;
    return autoreleased(a);
}
RotateBy* RotateBy::clone() const { return create(duration_, deltaX_, deltaY_); }
RotateBy* RotateBy::reverse() const { return create(duration_, -deltaX_, -deltaY_); }

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target->getRotationSkewX();
    startY_ = target->getRotationSkewY();
}

void RotateBy::update(float t) {
    if (!target_) return;
    // No shortening here, unlike RotateTo: a delta of 720 makes two full turns.
    target_->setRotationSkewX(lerpExact(startX_, startX_ + deltaX_, t));
    target_->setRotationSkewY(lerpExact(startY_, startY_ + deltaY_, t));
}

// --- SkewTo / SkewBy -----------------------------------------------------------------------------------------

SkewTo* SkewTo::create(float duration, float skewX, float skewY) {
    auto* a = new (std::nothrow) SkewTo();
    a->initWithDuration(duration);
    a->endX_ = skewX;
    a->endY_ = skewY;
    return autoreleased(a);
}
SkewTo* SkewTo::clone() const { return create(duration_, endX_, endY_); }

void SkewTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target->getSkewX();
    startY_ = target->getSkewY();
    // startX_ is reduced modulo 360 and landingX_ gets the near equivalent of endX_, which itself
    // stays as given for clone() and later starts.
    shortestTurn(endX_, startX_, landingX_);
    shortestTurn(endY_, startY_, landingY_);
}

void SkewTo::update(float t) {
    if (!target_) return;
    target_->setSkewX(lerpExact(startX_, landingX_, t));
    target_->setSkewY(lerpExact(startY_, landingY_, t));
}

SkewBy* SkewBy::create(float duration, float deltaX, float deltaY) {
    auto* a = new (std::nothrow) SkewBy();
    a->initWithDuration(duration);
    a->byX_ = deltaX;
    a->byY_ = deltaY;
    return autoreleased(a);
}
SkewBy* SkewBy::clone() const { return create(duration_, byX_, byY_); }
SkewBy* SkewBy::reverse() const { return create(duration_, -byX_, -byY_); }

void SkewBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target->getSkewX();
    startY_ = target->getSkewY();
    // The landing is the plain sum, so a delta beyond 180 is carried out in full.
    landingX_ = startX_ + byX_;
    landingY_ = startY_ + byY_;
}

// --- fades and tints -----------------------------------------------------------------------------------------

FadeTo* FadeTo::create(float duration, std::uint8_t opacity) {
    auto* a = new (std::nothrow) FadeTo();
    a->initWithDuration(duration);
    a->to_ = opacity;
    return autoreleased(a);
}
FadeTo* FadeTo::clone() const { return create(duration_, to_); }

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = target->getOpacity();
}

void FadeTo::update(float t) {
    // lerpByte() keeps an overshooting ease within 0 to 255, where a bare cast would wrap a nearly
    // opaque node round to transparent.
    if (target_) target_->setOpacity(lerpByte(from_, to_, t));
}

FadeIn* FadeIn::create(float duration) {
    auto* a = new (std::nothrow) FadeIn();
    a->initWithDuration(duration);
    // Fixes the goal alone; no starting opacity is set here.
    a->to_ = 255;
    return autoreleased(a);
}
FadeIn* FadeIn::clone() const { return create(duration_); }
// Fades to 0, whatever opacity the node had before it was faded in.
FadeTo* FadeIn::reverse() const { return FadeOut::create(duration_); }

FadeOut* FadeOut::create(float duration) {
    auto* a = new (std::nothrow) FadeOut();
    a->initWithDuration(duration);
    a->to_ = 0;
    return autoreleased(a);
}
FadeOut* FadeOut::clone() const { return create(duration_); }
FadeTo* FadeOut::reverse() const { return FadeIn::create(duration_); }

TintTo* TintTo::create(float duration, Color3B color) {
    auto* a = new (std::nothrow) TintTo();
    a->initWithDuration(duration);
    a->to_ = color;
    return autoreleased(a);
}
TintTo* TintTo::clone() const { return create(duration_, to_); }

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = target->getColor();
}

void TintTo::update(float t) {
    if (target_) target_->setColor({lerpByte(from_.r, to_.r, t), lerpByte(from_.g, to_.g, t), lerpByte(from_.b, to_.b, t)});
}

TintBy* TintBy::create(float duration, int deltaR, int deltaG, int deltaB) {
    auto* a = new (std::nothrow) TintBy();
    a->initWithDuration(duration);
    a->deltaR_ = deltaR;
    a->deltaG_ = deltaG;
    a->deltaB_ = deltaB;
    return autoreleased(a);
}
TintBy* TintBy::clone() const { return create(duration_, deltaR_, deltaG_, deltaB_); }
// Does not restore a channel that hit a limit: 200 tinted by 100 stops at 255, and the reverse
// then brings it to 155.
TintBy* TintBy::reverse() const { return create(duration_, -deltaR_, -deltaG_, -deltaB_); }

void TintBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    Color3B c = target->getColor();
    // Kept as the fixed starting values; each update computes from them, so rounding and clamping
    // do not build up from frame to frame.
    fromR_ = c.r;
    fromG_ = c.g;
    fromB_ = c.b;
}

void TintBy::update(float t) {
    if (!target_) return;
    auto channel = [t](int from, int delta) {
        // The sum is taken in floating point and clamped before the cast: 100 with a delta of -300
        // at t = 0.5 gives -50, which becomes 0.
        return static_cast<std::uint8_t>(std::clamp(static_cast<int>(std::lround(from + delta * t)), 0, 255));
    };
    target_->setColor({channel(fromR_, deltaR_), channel(fromG_, deltaG_), channel(fromB_, deltaB_)});
}

DelayTime* DelayTime::create(float duration) {
    auto* a = new (std::nothrow) DelayTime();
    a->initWithDuration(duration);
    return autoreleased(a);
}
DelayTime* DelayTime::clone() const { return create(duration_); }
// Waiting is the same in both directions, so a delay does not stop a Sequence from being reversed.
DelayTime* DelayTime::reverse() const { return create(duration_); }

// --- Sequence ------------------------------------------------------------------------------------------------

Sequence* Sequence::create(std::initializer_list<FiniteTimeAction*> actions) {
    return create(std::vector<FiniteTimeAction*>(actions));
}

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    auto* a = new (std::nothrow) Sequence();
    // An empty list, or one of nulls alone, still gives a valid sequence of length 0, whose
    // update() does nothing.
    if (!a || !a->initWithActions(actions)) {
        delete a;
        return nullptr;
    }
    return autoreleased(a);
}

bool Sequence::initWithActions(const std::vector<FiniteTimeAction*>& actions) {
    double total = 0;
    for (FiniteTimeAction* action : actions) {
        if (!action) continue; // a missing step is skipped, as a failed create gives null
        action->retain();
        actions_.push_back(action);
        starts_.push_back(total);
        total += action->getDuration();
    }
    initWithDuration(static_cast<float>(total));
    return true;
}

Sequence::~Sequence() {
    for (auto* a : actions_) a->release();
}

Sequence* Sequence::clone() const {
    std::vector<FiniteTimeAction*> copies;
    // The clones are fresh and unstarted; create() takes its own references to them.
    for (auto* a : actions_) copies.push_back(a->clone());
    return create(copies);
}

Sequence* Sequence::reverse() const {
    std::vector<FiniteTimeAction*> reversed;
    for (auto it = actions_.rbegin(); it != actions_.rend(); ++it) {
        FiniteTimeAction* r = (*it)->reverse();
        // One step without a reverse, such as Place or RemoveSelf, makes the whole sequence
        // irreversible.
        if (!r) return nullptr;
        reversed.push_back(r);
    }
    return create(reversed);
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // No step is started yet. update() starts each one when its turn comes, so that a MoveTo reads
    // the position its predecessor left.
    current_ = 0;
    currentStarted_ = false;
}

void Sequence::startStep(std::size_t index) {
    current_ = index;
    actions_[index]->startWithTarget(target_);
    currentStarted_ = true;
}

void Sequence::stop() {
    // Just the current step can be running: earlier ones were stopped as they finished, and later
    // ones have not been started.
    if (currentStarted_ && current_ < actions_.size()) actions_[current_]->stop();
    currentStarted_ = false;
    ActionInterval::stop();
}

void Sequence::update(float t) {
    if (!target_ || actions_.empty()) return;
    // Progress is turned back into seconds, the unit of starts_.
    double now = t * static_cast<double>(duration_);
    // Progress set backwards: start again from the step that holds the new time.
    if (current_ < actions_.size() && now + kActionTimeEpsilon < starts_[current_]) {
        if (currentStarted_) actions_[current_]->stop();
        std::size_t k = current_;
        while (k > 0 && now + kActionTimeEpsilon < starts_[k]) --k;
        // Step k starts afresh and reads its starting state from the node as it is now.
        startStep(k);
    }
    // Finishes every step whose end has passed, so a long frame cannot skip one. With lengths 0.5,
    // 0 and 1 and now = 0.6, the first two get update(1), and the third is started and gets (0.6 -
    // 0.5) / 1 = 0.1.
    while (current_ < actions_.size()) {
        FiniteTimeAction* action = actions_[current_];
        double end = starts_[current_] + action->getDuration();
        if (t < 1.0f && now + kActionTimeEpsilon < starts_[current_]) break;
        if (!currentStarted_) startStep(current_);
        // At t = 1 the times are not compared: duration_ is the total rounded to a float and might
        // fall just short of the last step's end.
        if (t >= 1.0f || now + kActionTimeEpsilon >= end) {
            action->update(1.0f);
            if (!target_) return; // the step removed us (e.g. the node was cleaned up)
            action->stop();
            currentStarted_ = false;
            ++current_;
            continue;
        }
        double local = action->getDuration() > 0 ? (now - starts_[current_]) / action->getDuration() : 1.0;
        // The tolerance can start a step a hair early, which makes the local progress slightly
        // negative; the clamp brings it to 0.
        action->update(static_cast<float>(std::clamp(local, 0.0, 1.0)));
        break;
    }
}

// --- Spawn ---------------------------------------------------------------------------------------------------

Spawn* Spawn::create(std::initializer_list<FiniteTimeAction*> actions) {
    return create(std::vector<FiniteTimeAction*>(actions));
}

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
    auto* a = new (std::nothrow) Spawn();
    if (!a || !a->initWithActions(actions)) {
        delete a;
        return nullptr;
    }
    return autoreleased(a);
}

bool Spawn::initWithActions(const std::vector<FiniteTimeAction*>& actions) {
    // The spawn lasts as long as its longest child; shorter ones end earlier and are marked in
    // finished_.
    float longest = 0;
    for (FiniteTimeAction* action : actions) {
        if (!action) continue;
        action->retain();
        actions_.push_back(action);
        longest = std::max(longest, action->getDuration());
    }
    finished_.assign(actions_.size(), false);
    initWithDuration(longest);
    return true;
}

Spawn::~Spawn() {
    for (auto* a : actions_) a->release();
}

Spawn* Spawn::clone() const {
    std::vector<FiniteTimeAction*> copies;
    for (auto* a : actions_) copies.push_back(a->clone());
    return create(copies);
}

Spawn* Spawn::reverse() const {
    // The reversed children again begin together. With lengths 0.3 and 1 the short one runs from 0
    // to 0.3 in both directions, not from 0.7 to 1 on the way back.
    std::vector<FiniteTimeAction*> reversed;
    for (auto* a : actions_) {
        FiniteTimeAction* r = a->reverse();
        if (!r) return nullptr;
        reversed.push_back(r);
    }
    return create(reversed);
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    finished_.assign(actions_.size(), false);
    // All children read their starting state now, before any of them has changed the node.
    for (auto* a : actions_) a->startWithTarget(target);
}

// Children that ended were already stopped in update(), so they are passed over.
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
        // Each child ends by its own length, and at t = 1 whatever is left ends too. With lengths
        // 0.3 and 1 and now = 0.2, the short child gets 0.2 / 0.3, about 0.67; a child of length 0
        // ends on the first update.
        bool ends = t >= 1.0f || d <= 0 || now + kActionTimeEpsilon >= d;
        actions_[i]->update(ends ? 1.0f : static_cast<float>(now / d));
        // A child may have removed the node and so stopped this action; the remaining children
        // were then stopped along with it.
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
    auto* a = new (std::nothrow) Repeat();
    a->inner_ = action;
    action->retain();
    // Zero is raised to one, so the action runs at least once.
    a->times_ = std::max(times, 1u);
    // Covers all rounds: 3 times 0.5 seconds gives 1.5, and update() divides it up again.
    a->initWithDuration(action->getDuration() * a->times_);
    return autoreleased(a);
}

Repeat::~Repeat() {
    if (inner_) inner_->release();
}

Repeat* Repeat::clone() const { return create(inner_->clone(), times_); }

Repeat* Repeat::reverse() const {
    FiniteTimeAction* r = inner_->reverse();
    return r ? create(r, times_) : nullptr;
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    completed_ = 0;
    // Starts the first round; update() starts the following ones.
    inner_->startWithTarget(target);
}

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
        // Each round gets its final state even when several end within one frame. If the inner
        // length is 0, all rounds run in a single update.
        inner_->update(1.0f);
        if (!target_) return;
        inner_->stop();
        ++completed_;
        // A new start makes the inner action read the node again, so repeating a MoveBy of 10
        // three times moves it by 30. After the last round nothing is started.
        if (completed_ < times_) inner_->startWithTarget(target_);
    }
    if (completed_ < times_ && each > 0) {
        // Progress within the round: with 0.5 seconds a round and now = 1.2, two rounds are
        // complete and the third stands at 0.4.
        double local = (now - completed_ * each) / each;
        inner_->update(static_cast<float>(std::clamp(local, 0.0, 1.0)));
    }
}

RepeatForever* RepeatForever::create(ActionInterval* action) {
    if (!action) return nullptr;
    auto* a = new (std::nothrow) RepeatForever();
    // No length is set, so getDuration() stays 0. A Sequence would treat this action as over on
    // its first update, so it is not suited as a step there.
    a->inner_ = action;
    action->retain();
    return autoreleased(a);
}

RepeatForever::~RepeatForever() {
    if (inner_) inner_->release();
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
    // The inner clock does the timing here, in contrast to the other combining actions, which pass
    // on progress.
    inner_->step(dt);
    // Carry the time past the end of a round into the next, so rounds do not drift. A round counts as done a hair
    // (within the tolerance) early, so the hair is carried too, negative, else every round would lose it.
    int guard = 0;
    // Goes on while rounds are complete, as after a frame longer than a round, but for no more
    // than 1000 of them in one step. target_ is tested again because a round may have stopped this
    // action.
    while (target_ && inner_->isDone() && guard++ < 1000) {
        // If a round of 0.5 seconds has reached 0.6, the 0.1 left over is where the next round
        // begins.
        double over = inner_->getElapsed() - inner_->getDuration();
        inner_->startWithTarget(target_);
        // Uses up the first tick and puts the new round at its beginning, even when there is no
        // time to carry over.
        inner_->step(0);
        if (over != 0) inner_->step(static_cast<float>(over));
        // A zero-length action is done after every step, so without this the loop would run up to
        // its limit in each frame.
        if (inner_->getDuration() <= 0) break;
    }
}

ReverseTime* ReverseTime::create(FiniteTimeAction* action) {
    if (!action) return nullptr;
    auto* a = new (std::nothrow) ReverseTime();
    a->inner_ = action;
    action->retain();
    // Takes the same time as the inner action, whose own clock is not used.
    a->initWithDuration(action->getDuration());
    return autoreleased(a);
}

ReverseTime::~ReverseTime() {
    if (inner_) inner_->release();
}

ReverseTime* ReverseTime::clone() const { return create(inner_->clone()); }
// Played backwards twice is played forwards: the reverse runs the inner action the right way round again.
ReverseTime* ReverseTime::reverse() const { return ReverseTime::create(ReverseTime::create(inner_->clone())); }

void ReverseTime::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // The inner action is started in the normal way, so the state it reads now is the one the
    // backward run ends in.
    inner_->startWithTarget(target);
}

void ReverseTime::stop() {
    inner_->stop();
    ActionInterval::stop();
}

void ReverseTime::update(float t) {
    // At t = 0.25 the inner action is set to 0.75, and at t = 1 to 0. The first updates therefore
    // put the node near the inner action's end, from where it works back to the start.
    if (target_) inner_->update(1 - t);
}

} // namespace engine
