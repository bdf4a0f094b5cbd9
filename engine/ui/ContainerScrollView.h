#pragma once
#include "engine/base/RefPtr.h"
#include "engine/scene/Scene.h"

#include <vector>
#include "engine/events/Touch.h"
#include "engine/events/EventListener.h"

namespace engine {

class ContainerScrollView;

class ContainerScrollViewDelegate {
public:
    virtual ~ContainerScrollViewDelegate() = default;
    // After every change of the content offset (drag, deceleration, setContentOffset).
    virtual void scrollViewDidScroll(ContainerScrollView* view) { (void)view; }
};

// The scroll view of the older style: a view rectangle (view size, origin at the node's position, lower left) onto
// a container node that holds the content. The container's position is the content offset; it runs from
// (view − content size) to 0 on each scrolled axis. Content is clipped to the view rectangle.
//
// Its content size (setContentSize / getContentSize) is the container's. Children added to it go into the
// container. Touches: a touch that begins inside the view rectangle is taken (not swallowed, so the content's own
// listeners see it too); moving it more than kMoveThreshold makes it a drag (isTouchMoved()) that moves the
// container; after the release the container keeps going and slows down (each frame 5 % slower) until it stops, then
// springs back inside the ends if bounceable. Subclasses override the four touch handlers to watch the touches.
class ContainerScrollView : public Layer {
public:
    enum class Direction { Horizontal = 0, Vertical = 1, Both = 2, None = -1 };
    static constexpr float kMoveThreshold = 7.0f;
    static constexpr float kDeceleration = 0.95f;   // per frame
    static constexpr float kMinSpeed = 0.5f;        // units per frame: below it the container stops
    static constexpr float kRelocateTime = 0.15f;   // animated offset changes and springing back

    static ContainerScrollView* create(Size viewSize, Node* container = nullptr);
    bool initWithViewSize(Size viewSize, Node* container);

    Node* getContainer() const { return container_.get(); }
    // Replaces the container (the old one is removed with its content).
    void setContainer(Node* container);
    void setViewSize(Size size);
    Size getViewSize() const { return viewSize_; }
    void setContentSize(const Size& size) override;

    // The container's position. Animated: moves there in kRelocateTime.
    void setContentOffset(Vec2 offset, bool animated = false);
    Vec2 getContentOffset() const;
    // Moves there in `seconds`.
    void setContentOffsetInDuration(Vec2 offset, float seconds);
    Vec2 minContainerOffset() const;
    Vec2 maxContainerOffset() const { return {0, 0}; }

    void setDirection(Direction direction) { direction_ = direction; }
    Direction getDirection() const { return direction_; }
    void setBounceable(bool bounceable) { bounceable_ = bounceable; }
    bool isBounceable() const { return bounceable_; }
    void setClippingToBounds(bool clipping) { clipping_ = clipping; }
    bool isClippingToBounds() const { return clipping_; }
    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return touchEnabled_; }
    void setDelegate(ContainerScrollViewDelegate* delegate) { delegate_ = delegate; }
    ContainerScrollViewDelegate* getDelegate() const { return delegate_; }

    bool isDragging() const { return dragging_; }
    bool isTouchMoved() const { return touchMoved_; }
    bool isDecelerating() const { return decelerating_; }
    // Ends a drag in progress and stops any deceleration or animated offset.
    void stopScrolling();
    // The view rectangle in world space.
    Rect getViewRect() const;

    void addChild(Node* child) override { addChild(child, child ? child->getLocalZOrder() : 0); }
    void addChild(Node* child, int localZOrder) override;
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;

    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);

    void onEnter() override;
    void visit(Renderer* renderer, const AffineTransform& parentTransform, std::uint32_t parentFlags) override;

protected:
    ContainerScrollView() = default;
    void scrolled();

private:
    void deceleratingStep(float dt);
    void relocateContainer(bool animated);
    Vec2 restrict(Vec2 delta) const;
    // The offset limited to the ends on the axes the view scrolls.
    Vec2 clampOffset(Vec2 offset) const;

    RefPtr<Node> container_;
    RefPtr<EventListenerTouchOneByOne> listener_;
    Size viewSize_;
    Direction direction_ = Direction::Both;
    bool bounceable_ = true;
    bool clipping_ = true;
    bool touchEnabled_ = true;
    ContainerScrollViewDelegate* delegate_ = nullptr;

    Touch* touch_ = nullptr; // the one touch being followed
    bool dragging_ = false, touchMoved_ = false, decelerating_ = false;
    Vec2 touchPoint_;        // last location, in this node's space
    Vec2 scrollDistance_;    // last move, the per-frame speed of the deceleration
};

} // namespace engine
