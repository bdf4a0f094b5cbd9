/*
 * Scrolls a container node behind a window of viewSize_. The scroll offset is the container's
 * position, so drags, flings and timed animations all work by moving that node and then telling
 * the delegate. A touch drags the container; its release starts a fling that slows step by step,
 * or an animated return into range. Fling and animation are scheduled jobs under separate keys,
 * and a new touch cancels both. Children added to the view are handed to the container, so they
 * scroll with it.
 */
#include "engine/ui/ContainerScrollView.h"

#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/events/Touch.h"
#include "engine/ui/ScissorClip.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>

namespace engine {

namespace {
const std::string kDecelerateKey = "__scrollDecelerate";
const std::string kAnimateKey = "__scrollAnimate";
} // namespace

ContainerScrollView* ContainerScrollView::create(Size viewSize, Node* container) {
    return createInitialised(new (std::nothrow) ContainerScrollView(),
                             [&](ContainerScrollView& made) { return made.initWithViewSize(viewSize, container); });
}

bool ContainerScrollView::initWithViewSize(Size viewSize, Node* container) {
    if (!Layer::init()) return false;
    viewSize_ = viewSize;
    listener_ = EventListenerTouchOneByOne::create();
    if (!listener_) return false;
    // Touches are not swallowed, so other listeners, such as those of widgets inside the
    // container, still receive them.
    listener_->setSwallowTouches(false);
    listener_->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    listener_->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
    listener_->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    listener_->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
    if (!container) {
        container = Layer::create();
        if (!container) return false;
        container->setContentSize({});
    }
    // The container is set before the size, because setContentSize passes the size on to
    // container_.
    setContainer(container);
    setContentSize(container->getContentSize());
    return true;
}

void ContainerScrollView::setContainer(Node* container) {
    if (!container || container == container_.get()) return;
    // The Node calls bypass this class's own addChild, which sends children into the container.
    if (container_) Node::removeChild(container_.get(), true);
    container_ = container;
    container->setIgnoreAnchorPointForPosition(false);
    // With the anchor at the lower left corner, the container's position equals the scroll offset.
    container->setAnchorPoint({0, 0});
    Node::addChild(container, 0);
    setViewSize(viewSize_);
}

void ContainerScrollView::setViewSize(Size size) { viewSize_ = size; }

// This is the size of the scrolled content; the visible window is viewSize_, which setViewSize
// changes.
void ContainerScrollView::setContentSize(const Size& size) {
    Node::setContentSize(size);
    if (container_) container_->setContentSize(size);
}

void ContainerScrollView::addChild(Node* child, int z) {
    // The container itself, or a child added before there is one, goes directly under this node.
    if (child == container_.get() || !container_) Node::addChild(child, z);
    else container_->addChild(child, z);
}
void ContainerScrollView::addChild(Node* child, int z, int tag) {
    if (child) child->setTag(tag);
    addChild(child, z);
}
void ContainerScrollView::addChild(Node* child, int z, const std::string& name) {
    if (child) child->setName(name);
    addChild(child, z);
}

void ContainerScrollView::onEnter() {
    Layer::onEnter();
    EventDispatcher* dispatcher = getEventDispatcher();
    // Entering again must not register the same listener twice.
    if (listener_ && !dispatcher->hasListener(listener_.get()))
        dispatcher->addEventListenerWithSceneGraphPriority(listener_.get(), this);
}

void ContainerScrollView::setTouchEnabled(bool enabled) {
    touchEnabled_ = enabled;
    if (listener_) listener_->setEnabled(enabled);
    if (!enabled) stopScrolling();
}

// --- offsets -------------------------------------------------------------------------------------------------

Vec2 ContainerScrollView::minContainerOffset() const {
    // Example at scale 1 with a 300x200 view: content of 500x800 gives (-200, -600), and content
    // of 100x80 gives (0, 120), which puts its top edge at the top of the view.
    Size content = container_ ? container_->getContentSize() : Size{};
    float sx = container_ ? container_->getScaleX() : 1, sy = container_ ? container_->getScaleY() : 1;
    // Content narrower than the view stays at the left; content lower than the view stays at the top.
    float x = std::min(0.0f, viewSize_.width - content.width * sx);
    float y = viewSize_.height - content.height * sy;
    return {x, y};
}

Vec2 ContainerScrollView::clampOffset(Vec2 p) const {
    Vec2 lo = minContainerOffset();
    float hiY = std::max(0.0f, lo.y); // a short content's only offset is its top-aligned one
    // An axis the view does not scroll keeps the offset it was given.
    bool x = direction_ == Direction::Horizontal || direction_ == Direction::Both;
    bool y = direction_ == Direction::Vertical || direction_ == Direction::Both;
    // In that example the tall content may move in y from -600 (top shown) to 0 (bottom shown),
    // while the short one is pinned at 120.
    return {x ? std::clamp(p.x, lo.x, 0.0f) : p.x, y ? std::clamp(p.y, std::min(lo.y, hiY), hiY) : p.y};
}

Vec2 ContainerScrollView::getContentOffset() const { return container_ ? container_->getPosition() : Vec2{}; }

void ContainerScrollView::setContentOffset(Vec2 offset, bool animated) {
    if (animated) {
        setContentOffsetInDuration(offset, kRelocateTime);
        return;
    }
    if (!container_) return;
    // A bounceable view accepts offsets past its ends; relocateContainer brings it back later.
    if (!bounceable_) offset = clampOffset(offset);
    container_->setPosition(offset);
    scrolled();
}

void ContainerScrollView::setContentOffsetInDuration(Vec2 offset, float seconds) {
    unschedule(kAnimateKey);
    if (seconds <= 0 || !container_) {
        setContentOffset(offset, false);
        return;
    }
    Vec2 from = getContentOffset();
    // Shared, so that the count carries over between calls and any copies of the callback use the
    // same one.
    auto elapsed = std::make_shared<float>(0.0f);
    schedule(
        [this, from, offset, seconds, elapsed](float dt) {
            *elapsed += dt;
            float t = std::min(1.0f, *elapsed / seconds);
            // Summed float steps can fall just short of the full time; the tolerance ends the
            // animation now instead of a frame later.
            if (*elapsed + 1e-5f >= seconds) t = 1;
            container_->setPosition(Vec2::lerp(from, offset, t));
            scrolled();
            if (t >= 1) unschedule(kAnimateKey);
        },
        kAnimateKey);
}

void ContainerScrollView::scrolled() {
    if (delegate_) delegate_->scrollViewDidScroll(this);
}

Vec2 ContainerScrollView::restrict(Vec2 d) const {
    switch (direction_) {
    case Direction::Horizontal: return {d.x, 0};
    case Direction::Vertical: return {0, d.y};
    case Direction::Both: return d;
    case Direction::None: return {};
    }
    return d;
}

void ContainerScrollView::relocateContainer(bool animated) {
    Vec2 p = getContentOffset();
    Vec2 inside = clampOffset(p);
    if (p != inside) setContentOffset(inside, animated);
}

// Forgets the touch and cancels both jobs but does not move the container, which stays where it is
// even if past an end.
void ContainerScrollView::stopScrolling() {
    touch_ = nullptr;
    dragging_ = false;
    touchMoved_ = false;
    decelerating_ = false;
    unschedule(kDecelerateKey);
    unschedule(kAnimateKey);
}

Rect ContainerScrollView::getViewRect() const {
    return getNodeToWorldTransform().applyToRect({0, 0, viewSize_.width, viewSize_.height});
}

// --- touches -------------------------------------------------------------------------------------------------

bool ContainerScrollView::onTouchBegan(Touch* touch, Event*) {
    // A hidden ancestor hides this view too, so the whole parent chain is checked.
    for (const Node* n = this; n; n = n->getParent())
        if (!n->isVisible()) return false;
    // One finger at a time: while touch_ is set, further touches are refused.
    if (!touchEnabled_ || touch_ || direction_ == Direction::None) return false;
    Vec2 p = convertToNodeSpace(touch->getLocation());
    if (!Rect(0, 0, viewSize_.width, viewSize_.height).containsPoint(p)) return false;
    // Touching the view catches content that is still flinging or animating.
    unschedule(kDecelerateKey);
    unschedule(kAnimateKey);
    decelerating_ = false;
    touch_ = touch;
    touchPoint_ = p;
    dragging_ = true;
    touchMoved_ = false;
    scrollDistance_ = {};
    return true;
}

void ContainerScrollView::onTouchMoved(Touch* touch, Event*) {
    if (touch != touch_ || !dragging_) return;
    Vec2 p = convertToNodeSpace(touch->getLocation());
    Vec2 delta = restrict(p - touchPoint_);
    // touchPoint_ stays at the start until the threshold is passed, so small moves add up, and the
    // first real step covers the whole distance so far. Movement along a locked axis does not
    // count.
    if (!touchMoved_ && delta.length() <= kMoveThreshold) return;
    touchMoved_ = true;
    touchPoint_ = p;
    Vec2 offset = getContentOffset();
    Vec2 wanted = offset + delta;
    Vec2 inside = clampOffset(wanted);
    // Past an end a bounceable view follows the finger half way; otherwise it stops at the end.
    Vec2 next = bounceable_ ? inside + (wanted - inside) * 0.5f : inside;
    // Records the distance really moved, which becomes the fling's first step. A view stopped at
    // its end records zero and does not fling.
    scrollDistance_ = next - offset;
    setContentOffset(next, false);
}

void ContainerScrollView::onTouchEnded(Touch* touch, Event*) {
    if (touch != touch_) return;
    touch_ = nullptr;
    bool moved = touchMoved_;
    dragging_ = false;
    touchMoved_ = false;
    if (moved && scrollDistance_.length() > kMinSpeed) {
        decelerating_ = true;
        schedule([this](float dt) { deceleratingStep(dt); }, kDecelerateKey);
    } else {
        relocateContainer(true);
    }
}

// Unlike a normal end, a cancelled touch starts no fling; the content just returns into range.
void ContainerScrollView::onTouchCancelled(Touch* touch, Event*) {
    if (touch != touch_) return;
    touch_ = nullptr;
    dragging_ = false;
    touchMoved_ = false;
    relocateContainer(true);
}

// The time step is ignored: scrollDistance_ is a distance per call, multiplied by kDeceleration
// after each one.
void ContainerScrollView::deceleratingStep(float) {
    if (dragging_) return;
    Vec2 next = getContentOffset() + scrollDistance_;
    Vec2 inside = clampOffset(next);
    // Tested before the clamp below, so a view that does not bounce also ends its fling on
    // reaching past an end.
    bool outside = next != inside;
    if (!bounceable_) next = inside;
    scrollDistance_ *= kDeceleration;
    setContentOffset(next, false);
    // Past an end a bounceable view stops at once and springs back.
    if (scrollDistance_.length() <= kMinSpeed || outside) {
        decelerating_ = false;
        unschedule(kDecelerateKey);
        relocateContainer(true);
    }
}

void ContainerScrollView::visit(Renderer* renderer, const AffineTransform& parentTransform,
                                std::uint32_t parentFlags) {
    if (!clipping_ || !renderer || !isVisible()) {
        Layer::visit(renderer, parentTransform, parentFlags);
        return;
    }
    // visit receives the parent's transform, so this node's own must be applied to get the
    // window's rectangle for the clip.
    AffineTransform world = parentTransform * getNodeToParentTransform();
    ui::pushScissorClip(renderer, world.applyToRect({0, 0, viewSize_.width, viewSize_.height}));
    Layer::visit(renderer, parentTransform, parentFlags);
    // Each push needs its pop after the children are drawn, or the clip would carry over to
    // whatever is drawn next.
    ui::popScissorClip(renderer);
}

} // namespace engine
