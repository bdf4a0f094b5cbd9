#pragma once
#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"

#include <functional>
#include "engine/events/Touch.h"
#include "engine/events/EventListener.h"

// Widgets: nodes that take touches and report them. All widgets live in engine::ui (the container-based scroll view
// of the older style is engine::ContainerScrollView, see ContainerScrollView.h).
namespace engine::ui {

enum class TouchEventType { Began, Moved, Ended, Canceled };
// Where a picture comes from: a file (through the search paths) or a frame of the sprite-frame cache.
enum class TextureResType { Local, Plist };

// A node that takes touches on its content rectangle.
//
// - A touch begins on the widget when it is touch-enabled, enabled, shown (it and all its ancestors visible), the
//   point lies in its content rectangle in node space (edges included) and inside every clipping ancestor.
// - The widget swallows the touches it claims (by default), so an overlapped widget behind it gets nothing.
// - While the finger moves the widget is highlighted only when the finger is over it; a release while highlighted
//   is Ended (a click), any other release is Canceled.
// - Inside a scroll view the widget passes its touches on to it, so a drag scrolls: once the scroll view takes the
//   drag, the widget's release is Canceled.
// - Touch callbacks receive the widget as sender; positions are in world (design) coordinates.
class Widget : public Node {
public:
    using TouchCallback = std::function<void(Ref* sender, TouchEventType type)>;

    static Widget* create();
    bool init() override;

    void addTouchEventListener(TouchCallback callback) { touchCallback_ = std::move(callback); }
    // Widgets without a touch callback of their own report nothing.
    bool hasTouchEventListener() const { return bool(touchCallback_); }

    virtual void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return touchEnabled_; }
    void setSwallowTouches(bool swallow);
    bool isSwallowTouches() const { return swallowTouches_; }
    // A disabled widget takes no touch and shows its disabled look.
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    // Bright is the normal look, not bright the disabled one.
    void setBright(bool bright);
    bool isBright() const { return bright_; }
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool highlighted);
    // Whether touches pass on to the scroll view around this widget (on by default).
    void setPropagateTouchEvents(bool propagate) { propagateTouchEvents_ = propagate; }
    bool isPropagateTouchEvents() const { return propagateTouchEvents_; }

    // World point on the content rectangle (edges included).
    virtual bool hitTest(Vec2 worldPoint) const;
    // The widget and all its ancestors visible.
    bool isShownOnScreen() const;
    // The point lies inside every clipping ancestor.
    bool isInsideClippingAncestors(Vec2 worldPoint) const;

    Vec2 getTouchBeganPosition() const { return touchBeganPosition_; }
    Vec2 getTouchMovePosition() const { return touchMovePosition_; }
    Vec2 getTouchEndPosition() const { return touchEndPosition_; }

    // The touch handlers behind the widget's listener.
    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);

    // A scroll view around the widget taking the touch over: the release will be Canceled.
    void loseTouchFocus();

    // Whether this widget clips its children to its content rectangle (layouts and scroll views).
    virtual bool isClippingChildren() const { return false; }

    void onEnter() override;
    void onExit() override;

protected:
    Widget() = default;
    ~Widget() override;

    // Hooks for the kinds of widget.
    virtual void onPressStateChanged() {}
    virtual void onBrightChanged() {}
    // Called on a release inside, before the touch callback gets Ended.
    virtual void onReleasedInside() {}
    // Called on a release inside, after the touch callback got Ended.
    virtual void onClicked() {}
    // A touch of a child widget (or of this one) that the nearest scroll view around it may take over.
    virtual void interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch);
    void propagateToParentScroller(TouchEventType type, Touch* touch);
    void sendTouchEvent(TouchEventType type);

private:
    void registerListener();

    TouchCallback touchCallback_;
    RefPtr<EventListenerTouchOneByOne> listener_;
    bool touchEnabled_ = false;
    bool swallowTouches_ = true;
    bool enabled_ = true;
    bool bright_ = true;
    bool highlighted_ = false;
    bool propagateTouchEvents_ = true;
    bool focusLost_ = false;
    Vec2 touchBeganPosition_, touchMovePosition_, touchEndPosition_;
};

} // namespace engine::ui
