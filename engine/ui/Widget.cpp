/*
 * Turns the touches of one listener into highlight changes, hooks for derived widgets and calls of
 * the touch callback. A touch passes the checks in onTouchBegan, and its later events then go
 * first to the widgets above, so that a scroll view can take the drag, and after that to this
 * widget's own highlight and callback. The takeover is remembered in focusLost_, which lasts until
 * the next touch begins and turns the release into Canceled.
 */
#include "engine/ui/Widget.h"

#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/events/Touch.h"

#include <new>

namespace engine::ui {

Widget* Widget::create() {
    return createInitialised(new (std::nothrow) Widget());
}

Widget::~Widget() = default;

bool Widget::init() {
    if (!Node::init()) return false;
    setAnchorPoint({0.5f, 0.5f});
    listener_ = EventListenerTouchOneByOne::create();
    if (!listener_) return false;
    // Flags set before init() had no listener to act on, so they are copied to it here.
    listener_->setSwallowTouches(swallowTouches_);
    listener_->setEnabled(touchEnabled_);
    // The lambdas call the virtual handlers, so overrides such as ScrollView's get the touch. They
    // capture a plain pointer because a counted one would form a cycle with listener_.
    listener_->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    listener_->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
    listener_->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    listener_->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
    return true;
}

void Widget::registerListener() {
    // Cleanup removes a node's listeners; a widget added again registers its listener again.
    EventDispatcher* dispatcher = getEventDispatcher();
    if (listener_ && !dispatcher->hasListener(listener_.get()))
        dispatcher->addEventListenerWithSceneGraphPriority(listener_.get(), this);
}

void Widget::onEnter() {
    Node::onEnter();
    registerListener();
}

void Widget::onExit() {
    // A widget that leaves in the middle of a touch would otherwise come back looking pressed.
    setHighlighted(false);
    Node::onExit();
}

void Widget::setTouchEnabled(bool enabled) {
    touchEnabled_ = enabled;
    if (listener_) listener_->setEnabled(enabled);
}

void Widget::setSwallowTouches(bool swallow) {
    swallowTouches_ = swallow;
    if (listener_) listener_->setSwallowTouches(swallow);
}

void Widget::setEnabled(bool enabled) {
    enabled_ = enabled;
    if (!enabled) setHighlighted(false);
    setBright(enabled);
}

void Widget::setBright(bool bright) {
    if (bright_ == bright) return;
    bright_ = bright;
    onBrightChanged();
}

void Widget::setHighlighted(bool highlighted) {
    // The hook runs on real changes only, so callers may repeat the same state on each move.
    if (highlighted_ == highlighted) return;
    highlighted_ = highlighted;
    onPressStateChanged();
}

bool Widget::hitTest(Vec2 worldPoint) const {
    Vec2 local = convertToNodeSpace(worldPoint);
    return Rect(0, 0, contentSize_.width, contentSize_.height).containsPoint(local);
}

bool Widget::isShownOnScreen() const {
    for (const Node* n = this; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

// The search starts at the parent, so the widget's own clipping plays no part here.
bool Widget::isInsideClippingAncestors(Vec2 worldPoint) const {
    for (Node* n = getParent(); n; n = n->getParent())
        if (auto* w = dynamic_cast<Widget*>(n); w && w->isClippingChildren() && !w->hitTest(worldPoint)) return false;
    return true;
}

void Widget::loseTouchFocus() {
    focusLost_ = true;
    setHighlighted(false);
}

void Widget::sendTouchEvent(TouchEventType type) {
    if (!touchCallback_) return;
    TouchCallback callback = touchCallback_; // the callback may replace itself
    callback(this, type);
}

// The base version hands the event to the nearest widget above with the sender unchanged, so it
// climbs until an override handles it. The propagate flag is read only on the widget that was
// touched, not on those along the way.
void Widget::interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) {
    for (Node* n = getParent(); n; n = n->getParent())
        if (auto* w = dynamic_cast<Widget*>(n)) {
            w->interceptTouchEvent(type, sender, touch);
            return;
        }
}

void Widget::propagateToParentScroller(TouchEventType type, Touch* touch) {
    if (!propagateTouchEvents_) return;
    for (Node* n = getParent(); n; n = n->getParent())
        if (auto* w = dynamic_cast<Widget*>(n)) {
            w->interceptTouchEvent(type, this, touch);
            return;
        }
}

bool Widget::onTouchBegan(Touch* touch, Event*) {
    Vec2 p = touch->getLocation();
    if (!touchEnabled_ || !enabled_ || !isShownOnScreen() || !hitTest(p) || !isInsideClippingAncestors(p))
        return false;
    // Holds the widget until the handler returns, since a callback may drop the last other
    // reference to it.
    RefPtr<Widget> keep(this);
    touchBeganPosition_ = touchMovePosition_ = p;
    focusLost_ = false;
    setHighlighted(true);
    propagateToParentScroller(TouchEventType::Began, touch);
    sendTouchEvent(TouchEventType::Began);
    return true;
}

void Widget::onTouchMoved(Touch* touch, Event*) {
    RefPtr<Widget> keep(this);
    touchMovePosition_ = touch->getLocation();
    // Comes before the highlight, so that a scroll view taking the drag on this very move already
    // keeps the widget from lighting up again.
    propagateToParentScroller(TouchEventType::Moved, touch);
    if (!focusLost_) setHighlighted(hitTest(touchMovePosition_));
    sendTouchEvent(TouchEventType::Moved);
}

void Widget::onTouchEnded(Touch* touch, Event*) {
    RefPtr<Widget> keep(this);
    touchEndPosition_ = touch->getLocation();
    propagateToParentScroller(TouchEventType::Ended, touch);
    // Worked out after the widgets above have heard of the release, and with enabled_ read afresh:
    // a widget disabled during its touch reports Canceled even when the finger is still on it.
    bool inside = !focusLost_ && enabled_ && hitTest(touchEndPosition_);
    setHighlighted(false);
    if (inside) {
        onReleasedInside();
        sendTouchEvent(TouchEventType::Ended);
        onClicked();
    } else {
        sendTouchEvent(TouchEventType::Canceled);
    }
}

void Widget::onTouchCancelled(Touch* touch, Event*) {
    RefPtr<Widget> keep(this);
    touchEndPosition_ = touch->getLocation();
    propagateToParentScroller(TouchEventType::Canceled, touch);
    setHighlighted(false);
    sendTouchEvent(TouchEventType::Canceled);
}

} // namespace engine::ui
