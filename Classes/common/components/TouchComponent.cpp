/*
 * Connects a one-by-one touch listener to four virtual methods, so derived components override
 * phases and need not handle listeners. createLis builds and registers the listener on the host
 * node, after which the dispatcher drives the phases. By default a touch is accepted anywhere and
 * the later phases do nothing.
 */
#include "components/TouchComponent.h"

#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/events/Touch.h"
#include "engine/scene/Node.h"

using namespace engine;

IMPLEMENT_DYNCLASS(TouchComponent)

EventListener* TouchComponent::createLis() {
    // The listener is registered against the host node, so both it and the dispatcher must exist
    // first; without them there is no listener.
    if (!eventDispatcher_ || !hostNode_) return nullptr;
    // The callbacks capture a plain this, because the component has a counted reference for its
    // listener, and a counted capture would make a cycle that keeps both alive.
    auto* listener = EventListenerTouchOneByOne::create();
    if (!listener) return nullptr;
    // Each phase holds the component: a subscriber may detach it (and drop its last reference) half-way through.
    listener->onTouchBegan = [this](Touch* touch, Event* event) {
        RefPtr<TouchComponent> self(this);
        return touchBeganLis(touch, event);
    };
    listener->onTouchMoved = [this](Touch* touch, Event* event) {
        RefPtr<TouchComponent> self(this);
        touchMoveLis(touch, event);
    };
    listener->onTouchEnded = [this](Touch* touch, Event* event) {
        RefPtr<TouchComponent> self(this);
        touchEndLis(touch, event);
    };
    listener->onTouchCancelled = [this](Touch* touch, Event* event) {
        RefPtr<TouchComponent> self(this);
        touchCanceLis(touch, event);
    };
    listener->setSwallowTouches(swallowTouches_);
    eventDispatcher_->addEventListenerWithSceneGraphPriority(listener, hostNode_.get());
    return listener;
}

// Overriding this narrows where a touch may start; an override of touchBeganLis has to call it
// itself if the area should still count.
bool TouchComponent::isCotain(Touch*) { return true; }
bool TouchComponent::touchBeganLis(Touch* touch, Event*) { return isCotain(touch); }
void TouchComponent::touchMoveLis(Touch*, Event*) {}
void TouchComponent::touchEndLis(Touch*, Event*) {}
void TouchComponent::touchCanceLis(Touch*, Event*) {}

void TouchComponent::setSwallowTouches(bool swallow) {
    // The flag is stored for the next createLis and also passed to a listener already in place.
    // With none yet, the cast gives null and storing is enough.
    swallowTouches_ = swallow;
    if (auto* listener = dynamic_cast<EventListenerTouchOneByOne*>(touchListener_.get()))
        listener->setSwallowTouches(swallow);
}

bool TouchComponent::isPointInNode(const Node* node, Vec2 worldPoint) {
    if (!node) return false;
    // Testing in the node's own space takes its scale and rotation into account. For a 100 x 50
    // node drawn at double size from world (0, 0), the point (150, 80) becomes (75, 40), which is
    // inside.
    Vec2 local = node->convertToNodeSpace(worldPoint);
    const Size& size = node->getContentSize();
    return Rect(0, 0, size.width, size.height).containsPoint(local);
}
