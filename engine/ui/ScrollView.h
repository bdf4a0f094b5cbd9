#pragma once
#include "engine/ui/Layout.h"

#include <functional>
#include <vector>

namespace engine::ui {

// A clipped view onto a larger inner container that the finger drags. Children added to the scroll view go into the
// inner container. Positions of the inner container run from (view − inner size) to 0 on each axis.
//
// Percentages: vertically 0 shows the top of the inner container and 100 its bottom; horizontally 0 shows the
// left and 100 the right. scrollTo... moves there over a time (eased out when attenuated, else linear);
// jumpTo... at once.
//
// Touches: a drag that starts on a child widget first belongs to the child; once the finger has moved more than
// kChildFocusCancelOffset from where it went down, the scroll view takes the drag and the child's release is
// Canceled. A release after a drag keeps the container moving and slowing down (inertia); past an end with bounce
// on, the container springs back.
class ScrollView : public Layout {
public:
    enum class Direction { None, Vertical, Horizontal, Both };
    enum class EventType {
        ScrollToTop, ScrollToBottom, ScrollToLeft, ScrollToRight, Scrolling,
        BounceTop, BounceBottom, BounceLeft, BounceRight, ContainerMoved, AutoscrollEnded
    };
    using EventCallback = std::function<void(Ref* sender, EventType type)>;
    static constexpr float kChildFocusCancelOffset = 10.0f;
    static constexpr float kBounceTime = 0.3f;

    static ScrollView* create();
    bool init() override;

    Layout* getInnerContainer() const { return inner_.get(); }
    // The inner container is never smaller than the view.
    void setInnerContainerSize(const Size& size);
    const Size& getInnerContainerSize() const;
    void setInnerContainerPosition(Vec2 position);
    Vec2 getInnerContainerPosition() const;

    void setDirection(Direction direction) { direction_ = direction; }
    Direction getDirection() const { return direction_; }
    void setBounceEnabled(bool enabled) { bounce_ = enabled; }
    bool isBounceEnabled() const { return bounce_; }
    void setInertiaScrollEnabled(bool enabled) { inertia_ = enabled; }
    bool isInertiaScrollEnabled() const { return inertia_; }
    void addEventListener(EventCallback callback) { eventCallback_ = std::move(callback); }

    void scrollToPercentVertical(float percent, float timeInSec, bool attenuated);
    void scrollToPercentHorizontal(float percent, float timeInSec, bool attenuated);
    void scrollToPercentBothDirection(Vec2 percent, float timeInSec, bool attenuated);
    void scrollToTop(float timeInSec, bool attenuated) { scrollToPercentVertical(0, timeInSec, attenuated); }
    void scrollToBottom(float timeInSec, bool attenuated) { scrollToPercentVertical(100, timeInSec, attenuated); }
    void scrollToLeft(float timeInSec, bool attenuated) { scrollToPercentHorizontal(0, timeInSec, attenuated); }
    void scrollToRight(float timeInSec, bool attenuated) { scrollToPercentHorizontal(100, timeInSec, attenuated); }
    void jumpToPercentVertical(float percent);
    void jumpToPercentHorizontal(float percent);
    void jumpToPercentBothDirection(Vec2 percent);
    void jumpToTop() { jumpToPercentVertical(0); }
    void jumpToBottom() { jumpToPercentVertical(100); }
    void jumpToLeft() { jumpToPercentHorizontal(0); }
    void jumpToRight() { jumpToPercentHorizontal(100); }
    float getScrolledPercentVertical() const;
    float getScrolledPercentHorizontal() const;
    bool isAutoScrolling() const { return autoScrolling_; }
    bool isDragging() const { return dragging_; }
    void stopAutoScroll();

    // The inner container takes every child.
    void addChild(Node* child) override;
    void addChild(Node* child, int localZOrder) override;
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;

    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;
    void update(float dt) override;

protected:
    ScrollView() = default;
    void onContentSizeChanged() override;
    void interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) override;
    // The inner container got new children or a new size (list views lay their items out).
    virtual void onInnerContainerChanged() {}

    Vec2 minPosition() const; // lowest allowed inner container position (both axes)
    Vec2 clampToBounds(Vec2 position) const;
    void startAutoScroll(Vec2 target, float time, bool attenuated);

private:
    void handlePress(Touch* touch);
    void handleMove(Vec2 delta);
    void handleRelease();
    void moveInnerBy(Vec2 delta);
    void fireEvent(EventType type);
    void reportEdges(Vec2 before, Vec2 after);
    Vec2 restrict(Vec2 delta) const;

    RefPtr<Layout> inner_;
    Direction direction_ = Direction::Vertical;
    bool bounce_ = true;
    bool inertia_ = true;
    EventCallback eventCallback_;

    bool dragging_ = false;
    bool childDragTaken_ = false;
    Vec2 touchStart_;
    struct MoveSample {
        Vec2 delta;
        double time;
    };
    std::vector<MoveSample> samples_;

    bool autoScrolling_ = false;
    bool autoScrollAttenuated_ = true;
    Vec2 autoScrollStart_, autoScrollTarget_;
    float autoScrollDuration_ = 0, autoScrollElapsed_ = 0;
};

} // namespace engine::ui
