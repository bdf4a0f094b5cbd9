/*
 * Reduces a finger's movement to its part along one stored direction and reports that vector,
 * leaving the node where it is.
 */
#include "components/TouchLineComonent.h"

#include "engine/base/Log.h"
#include "engine/events/Touch.h"
#include "engine/scene/Node.h"

using namespace engine;

IMPLEMENT_DYNCLASS(TouchLineComonent)

void TouchLineComonent::touchMoveLis(Touch* touch, Event*) {
    Node* node = getOwner();
    if (!node) return;
    const Node* parent = node->getParent();
    const Vec2 previous = parent ? parent->convertToNodeSpace(touch->getPreviousLocation()) : touch->getPreviousLocation();
    const Vec2 current = parent ? parent->convertToNodeSpace(touch->getLocation()) : touch->getLocation();
    const Vec2 movement = current - previous;
    noteMovement(touch);
    const float lengthSquared = direction.dot(direction);
    if (lengthSquared == 0) {
        // No direction to project on: report no movement rather than 0 / 0.
        if (!warnedNoDirection_)
            log::warn("components", "TouchLineComonent on '" + node->getName() + "' has no direction; movement reported as none");
        warnedNoDirection_ = true;
        dispatcherEventWithData(ComponentTouchMove, DynAny(Vec2{}));
        return;
    }
    // Dividing by the squared length makes the direction's own length irrelevant: direction (2, 0)
    // and movement (3, 4) give a dot product of 6, 6 / 4 = 1.5, and the reported vector is (3, 0).
    dispatcherEventWithData(ComponentTouchMove, DynAny(direction * (movement.dot(direction) / lengthSquared)));
}
