/*
 * Scrolling means moving an inner layout behind the clipped view rectangle; children added to the
 * view go into that layout. Touches reach handlePress(), handleMove() and handleRelease() either
 * from the view's own handlers or through interceptTouchEvent() for child widgets. A release can
 * start an automatic scroll, which update() advances frame by frame, as it does for timed
 * scrolling to a percentage. Drags and automatic scrolls both pass through
 * setInnerContainerPosition(), which reports movement and edges. The container's y is at its
 * minimum when the top shows and 0 when the bottom shows.
 */
#include "engine/ui/ScrollView.h"

#include "engine/director/Director.h"
#include "engine/events/Touch.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace engine::ui {

namespace {
// Inertia: the container goes on at the finger's last speed, slowing down evenly to a stop in this time.
constexpr float kInertiaTime = 0.8f;
// A slower release leaves the container where it is.
constexpr float kMinInertiaSpeed = 30.0f;    // units per second
constexpr double kVelocityWindow = 0.1;      // seconds of finger movement that give the release speed
constexpr float kOverscrollResistance = 0.5f;

// The slope is 2 at the start and 0 at the end, and t = 0.5 gives 0.75. Over a distance of
// velocity × time / 2 the motion therefore begins at exactly that velocity, so inertia takes over
// from the finger without a jump in speed.
float easeOutQuadratic(float t) { return 1 - (1 - t) * (1 - t); }
double now() { return Director::getInstance()->getElapsedTime(); }
} // namespace

ScrollView* ScrollView::create() {
    return createInitialised(new (std::nothrow) ScrollView());
}

bool ScrollView::init() {
    if (!Layout::init()) return false;
    setTouchEnabled(true);
    setClippingEnabled(true);
    inner_ = Layout::create();
    if (!inner_) return false;
    inner_->setAnchorPoint({0, 0});
    // Called on Node directly, because this class's own addChild() would put the container into
    // itself.
    Node::addChild(inner_.get(), 1);
    scheduleUpdate();
    return true;
}

void ScrollView::addChild(Node* child) { inner_->addChild(child); onInnerContainerChanged(); }
void ScrollView::addChild(Node* child, int z) { inner_->addChild(child, z); onInnerContainerChanged(); }
void ScrollView::addChild(Node* child, int z, int tag) { inner_->addChild(child, z, tag); onInnerContainerChanged(); }
void ScrollView::addChild(Node* child, int z, const std::string& name) {
    inner_->addChild(child, z, name);
    onInnerContainerChanged();
}
void ScrollView::removeChild(Node* child, bool cleanup) {
    // The container can't be removed this way; the other methods use it without a null check.
    if (child == inner_.get()) return;
    inner_->removeChild(child, cleanup);
    onInnerContainerChanged();
}
void ScrollView::removeAllChildrenWithCleanup(bool cleanup) {
    inner_->removeAllChildrenWithCleanup(cleanup);
    onInnerContainerChanged();
}

void ScrollView::onContentSizeChanged() {
    Layout::onContentSizeChanged();
    // The size can be set before init() has made the container. Applying the container's own size
    // again enlarges it if the view has outgrown it and brings its position back inside the ends.
    if (inner_) setInnerContainerSize(inner_->getContentSize());
}

const Size& ScrollView::getInnerContainerSize() const { return inner_->getContentSize(); }
Vec2 ScrollView::getInnerContainerPosition() const { return inner_->getPosition(); }

void ScrollView::setInnerContainerSize(const Size& size) {
    Size old = inner_->getContentSize();
    Size fitted{std::max(size.width, contentSize_.width), std::max(size.height, contentSize_.height)};
    inner_->setContentSize(fitted);
    // Keep the same distance from the top, so the part at the top stays in view.
    Vec2 p = inner_->getPosition();
    // With a view 100 high, a container growing from 200 to 300 while at y −100 (top showing)
    // moves to −200, which is again the top. The position is set on the container directly, so no
    // scroll events are fired.
    p.y -= fitted.height - old.height;
    inner_->setPosition(clampToBounds(p));
    onInnerContainerChanged();
}

// Doesn't limit the position, since bouncing needs to go past the ends; callers clamp where they
// want that. Setting the same position again fires nothing.
void ScrollView::setInnerContainerPosition(Vec2 position) {
    Vec2 before = inner_->getPosition();
    inner_->setPosition(position);
    if (before != position) {
        fireEvent(EventType::ContainerMoved);
        reportEdges(before, position);
    }
}

// A view of 100 over a container of 300 gives −200. The result is never above 0, which
// clampToBounds() relies on, as std::clamp needs its lower bound not to exceed the upper.
Vec2 ScrollView::minPosition() const {
    Size inner = inner_->getContentSize();
    return {std::min(0.0f, contentSize_.width - inner.width), std::min(0.0f, contentSize_.height - inner.height)};
}

Vec2 ScrollView::clampToBounds(Vec2 p) const {
    Vec2 lo = minPosition();
    return {std::clamp(p.x, lo.x, 0.0f), std::clamp(p.y, lo.y, 0.0f)};
}

Vec2 ScrollView::restrict(Vec2 d) const {
    switch (direction_) {
    case Direction::None: return {};
    case Direction::Vertical: return {0, d.y};
    case Direction::Horizontal: return {d.x, 0};
    case Direction::Both: return d;
    }
    return d;
}

// --- percentages ---------------------------------------------------------------------------------------------

namespace {
// Vertical percentages count from the top, where y is minY: with minY −200, 25 % gives −150.
// Horizontal ones count from the left, where x is 0, so 25 % of −200 gives −50.
float verticalPosition(float percent, float minY) { return minY - std::clamp(percent, 0.0f, 100.0f) / 100 * minY; }
float horizontalPosition(float percent, float minX) { return std::clamp(percent, 0.0f, 100.0f) / 100 * minX; }
} // namespace

void ScrollView::scrollToPercentVertical(float percent, float time, bool attenuated) {
    Vec2 target = inner_->getPosition();
    target.y = verticalPosition(percent, minPosition().y);
    startAutoScroll(target, time, attenuated);
}

void ScrollView::scrollToPercentHorizontal(float percent, float time, bool attenuated) {
    Vec2 target = inner_->getPosition();
    target.x = horizontalPosition(percent, minPosition().x);
    startAutoScroll(target, time, attenuated);
}

void ScrollView::scrollToPercentBothDirection(Vec2 percent, float time, bool attenuated) {
    Vec2 lo = minPosition();
    startAutoScroll({horizontalPosition(percent.x, lo.x), verticalPosition(percent.y, lo.y)}, time, attenuated);
}

void ScrollView::jumpToPercentVertical(float percent) { scrollToPercentVertical(percent, 0, false); }
void ScrollView::jumpToPercentHorizontal(float percent) { scrollToPercentHorizontal(percent, 0, false); }
void ScrollView::jumpToPercentBothDirection(Vec2 percent) { scrollToPercentBothDirection(percent, 0, false); }

float ScrollView::getScrolledPercentVertical() const {
    float minY = minPosition().y;
    // Zero means there is nothing to scroll, and it would be a divisor. Past an end the result
    // leaves the range 0 to 100.
    return minY == 0 ? 0.0f : (minY - inner_->getPositionY()) / minY * 100;
}

float ScrollView::getScrolledPercentHorizontal() const {
    float minX = minPosition().x;
    return minX == 0 ? 0.0f : inner_->getPositionX() / minX * 100;
}

// --- automatic scrolling -------------------------------------------------------------------------------------

void ScrollView::startAutoScroll(Vec2 target, float time, bool attenuated) {
    // Jumps at once without firing Scrolling or AutoscrollEnded. This also keeps a zero duration
    // out of the division in update().
    if (time <= 0) {
        autoScrolling_ = false;
        setInnerContainerPosition(target);
        return;
    }
    autoScrolling_ = true;
    autoScrollAttenuated_ = attenuated;
    // A scroll already running is replaced from wherever the container is now.
    autoScrollStart_ = inner_->getPosition();
    autoScrollTarget_ = target;
    autoScrollDuration_ = time;
    autoScrollElapsed_ = 0;
}

void ScrollView::stopAutoScroll() { autoScrolling_ = false; }

void ScrollView::update(float dt) {
    Layout::update(dt);
    if (!autoScrolling_ || dragging_) return;
    // Event callbacks may drop the last other reference to this view; this one keeps it alive
    // until the method ends.
    RefPtr<ScrollView> keep(this);
    autoScrollElapsed_ += dt;
    float t = std::min(1.0f, autoScrollElapsed_ / autoScrollDuration_);
    // The tolerance absorbs rounding in the summed frame times, which could otherwise cost one
    // more frame.
    if (autoScrollElapsed_ + 1e-5f >= autoScrollDuration_) t = 1;
    float eased = autoScrollAttenuated_ ? easeOutQuadratic(t) : t;
    setInnerContainerPosition(Vec2::lerp(autoScrollStart_, autoScrollTarget_, eased));
    fireEvent(EventType::Scrolling);
    if (t >= 1) {
        // Cleared before the event, so a callback for AutoscrollEnded can start the next scroll.
        autoScrolling_ = false;
        fireEvent(EventType::AutoscrollEnded);
    }
}

// --- dragging ------------------------------------------------------------------------------------------------

void ScrollView::handlePress(Touch* touch) {
    // A press catches a container that is still moving. Samples of the previous drag are dropped
    // so they can't affect the next release speed.
    autoScrolling_ = false;
    dragging_ = true;
    childDragTaken_ = false;
    touchStart_ = touch->getLocation();
    samples_.clear();
}

void ScrollView::moveInnerBy(Vec2 delta) {
    Vec2 p = inner_->getPosition();
    Vec2 wanted = p + delta;
    Vec2 inside = clampToBounds(wanted);
    // Past an end the container follows the finger only partly with bounce, not at all without.
    Vec2 next = bounce_ ? inside + (wanted - inside) * kOverscrollResistance : inside;
    if (bounce_) {
        // Already past the end: move from where it is, against the resistance.
        Vec2 over = p - clampToBounds(p);
        // Starting from the end again would halve the overshoot already there: 20 past the end, a
        // move of 10 must lead to 25, not to 15.
        if (over != Vec2{}) next = p + delta * kOverscrollResistance;
    }
    setInnerContainerPosition(next);
}

void ScrollView::handleMove(Vec2 delta) {
    delta = restrict(delta);
    // Movement along an axis that isn't scrolled gives no sample and no event.
    if (delta == Vec2{}) return;
    samples_.push_back({delta, now()});
    moveInnerBy(delta);
    fireEvent(EventType::Scrolling);
}

void ScrollView::handleRelease() {
    // A release without a press before it, or a second one, does nothing.
    if (!dragging_) return;
    dragging_ = false;
    Vec2 p = inner_->getPosition();
    Vec2 inside = clampToBounds(p);
    // Springing back comes before inertia, so a release past an end never carries the container
    // further out.
    if (p != inside) {
        startAutoScroll(inside, kBounceTime, true);
        return;
    }
    if (!inertia_ || samples_.empty()) return;
    double end = samples_.back().time;
    Vec2 distance;
    double first = end;
    for (const MoveSample& s : samples_)
        if (end - s.time <= kVelocityWindow) {
            distance += s.delta;
            first = std::min(first, s.time);
        }
    // One frame of movement at least, so a single last move still gives a speed.
    double span = std::max(end - first, double(Director::getInstance()->getAnimationInterval()));
    // Moves of 8 units at 0.02, 0.06 and 0.10 s give 24 / 0.08 = 300 units per second, and the
    // container then runs on for 300 × 0.4 = 120 units unless an end is nearer.
    Vec2 velocity = distance / static_cast<float>(span);
    if (velocity.length() < kMinInertiaSpeed) return;
    // Evenly slowing from `velocity` to 0 over kInertiaTime covers velocity × time / 2.
    startAutoScroll(clampToBounds(p + velocity * (kInertiaTime * 0.5f)), kInertiaTime, true);
}

bool ScrollView::onTouchBegan(Touch* touch, Event* event) {
    // A touch the base class refuses must not start a drag.
    if (!Layout::onTouchBegan(touch, event)) return false;
    handlePress(touch);
    return true;
}

void ScrollView::onTouchMoved(Touch* touch, Event* event) {
    Layout::onTouchMoved(touch, event);
    handleMove(touch->getDelta());
}

void ScrollView::onTouchEnded(Touch* touch, Event* event) {
    Layout::onTouchEnded(touch, event);
    handleRelease();
}

void ScrollView::onTouchCancelled(Touch* touch, Event* event) {
    Layout::onTouchCancelled(touch, event);
    handleRelease();
}

void ScrollView::interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) {
    switch (type) {
    case TouchEventType::Began: handlePress(touch); break;
    case TouchEventType::Moved: {
        if (!dragging_) break;
        if (!childDragTaken_) {
            // Only the distance along the scrolled axes counts, so a sideways move over a button
            // in a vertical view leaves the touch with the button.
            Vec2 moved = restrict(touch->getLocation() - touchStart_);
            if (moved.length() <= kChildFocusCancelOffset) break;
            childDragTaken_ = true;
            // From here on the drag belongs to the view, and the child gives up its touch focus.
            if (sender != this) sender->loseTouchFocus();
            handleMove(touch->getLocation() - touchStart_); // the whole way since the press
            break;
        }
        handleMove(touch->getDelta());
        break;
    }
    case TouchEventType::Ended:
    case TouchEventType::Canceled: handleRelease(); break;
    }
}

// --- events --------------------------------------------------------------------------------------------------

void ScrollView::fireEvent(EventType type) {
    if (!eventCallback_) return;
    // Calls a copy, because the callback may replace eventCallback_ and would otherwise destroy
    // the function while it runs.
    EventCallback callback = eventCallback_;
    callback(this, type);
}

void ScrollView::reportEdges(Vec2 before, Vec2 after) {
    Vec2 lo = minPosition();
    // Exact comparison works because clamping returns the edge value itself. With lo.y at −200,
    // going from −190 to −200 fires ScrollToTop, while −190 to −210 fires BounceTop once and the
    // return to −200 then fires ScrollToTop. If the content just fits, both edges are 0 and an
    // arrival there reports both.
    auto arrived = [](float from, float to, float edge) { return from != edge && to == edge; };
    if (direction_ != Direction::Horizontal) {
        if (arrived(before.y, after.y, lo.y)) fireEvent(EventType::ScrollToTop);
        if (arrived(before.y, after.y, 0)) fireEvent(EventType::ScrollToBottom);
        if (after.y < lo.y && before.y >= lo.y) fireEvent(EventType::BounceTop);
        if (after.y > 0 && before.y <= 0) fireEvent(EventType::BounceBottom);
    }
    if (direction_ != Direction::Vertical) {
        if (arrived(before.x, after.x, 0)) fireEvent(EventType::ScrollToLeft);
        if (arrived(before.x, after.x, lo.x)) fireEvent(EventType::ScrollToRight);
        if (after.x > 0 && before.x <= 0) fireEvent(EventType::BounceLeft);
        if (after.x < lo.x && before.x >= lo.x) fireEvent(EventType::BounceRight);
    }
}

} // namespace engine::ui
