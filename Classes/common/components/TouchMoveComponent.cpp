/*
 * Lets a finger drag a node, and decides from the move type where the node may go and what happens
 * on release. A touch is accepted only when it begins on the node; the first move then stores the
 * z-order and the start position, and later moves reposition the node and report. Release or
 * cancel either settles the node or sends it back to the stored start through an action and a
 * timer. Both stored values are optionals, so being empty means that nothing has been saved yet. A
 * second timer reports a finger that rests during the drag.
 */
#include "components/TouchMoveComponent.h"

#include "components/PolygonHelp.h"

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/events/Touch.h"

using namespace engine;

IMPLEMENT_DYNCLASS(TouchMoveComponent)

namespace {
constexpr float kMovingDistance = 4; // a finger movement longer than this is not "standing"

// The touch's movement since its last report, in the node's parent's space when it has one.
Vec2 movementInParent(const Node* node, const Touch* touch) {
    const Node* parent = node->getParent();
    if (!parent) return touch->getDelta();
    // Both ends are converted before subtracting, so the parent's offset cancels out while its
    // scale and rotation still count. With a parent scaled by 2, a finger movement of 10 moves the
    // node by 5.
    return parent->convertToNodeSpace(touch->getLocation()) - parent->convertToNodeSpace(touch->getPreviousLocation());
}

Vec2 toParent(const Node* node, Vec2 world) {
    const Node* parent = node->getParent();
    return parent ? parent->convertToNodeSpace(world) : world;
}
} // namespace

void TouchMoveComponent::setMoveType(int type) {
    // The range is checked before the cast because the switches on moveType have no default
    // branch. A rejected value leaves the current type in force.
    if (type < kMoveBackOutsideTarget || type > kMoveFree) {
        log::warn("components", "unknown move type " + std::to_string(type) + " ignored");
        return;
    }
    moveType = static_cast<MoveComponentType>(type);
}

bool TouchMoveComponent::isCotain(Touch* touch) { return isPointInNode(getOwner(), touch->getLocation()); }

bool TouchMoveComponent::touchBeganLis(Touch* touch, Event*) {
    if (!getOwner() || !isCotain(touch)) return false;
    locationPoint = touch->getLocation();
    dispatcherEvent(ComponentTouchBegan);
    return true;
}

void TouchMoveComponent::raise(Node* node) {
    // Only the first call saves the order. Saving again while the node is raised would store 500
    // as its original order.
    if (!savedZOrder) savedZOrder = node->getLocalZOrder();
    if (node->getLocalZOrder() != kRaisedZOrder) node->setLocalZOrder(kRaisedZOrder);
}

void TouchMoveComponent::restoreZOrder(Node* node) {
    if (!savedZOrder) return;
    node->setLocalZOrder(*savedZOrder);
    savedZOrder.reset();
}

void TouchMoveComponent::endStandCheck() { unSchedule(&TouchMoveComponent::checkTouchMove); }

void TouchMoveComponent::touchMoveLis(Touch* touch, Event*) {
    // The reference keeps the node alive through the whole handler, even if a listener removes it
    // from the scene during a dispatch.
    RefPtr<Node> node = getOwner();
    if (!node) return;
    if (brintTop && !savedZOrder) raise(node.get());
    // The start is stored once and is not cleared after a drop, so later drags spring back to this
    // same place unless setOrnagnalPos changes it.
    if (!ornagnalPos) ornagnalPos = node->getPosition();

    const Vec2 movement = movementInParent(node.get(), touch);
    moving = movement.length() > kMovingDistance;
    if (moving) endStandCheck();
    // A pending check is not restarted: it comes 0.4 s after the first slow movement.
    else if (!isSchedule(&TouchMoveComponent::checkTouchMove)) scheduleOnce(&TouchMoveComponent::checkTouchMove, kStandDelay);
    locationPoint = touch->getLocation();

    switch (moveType) {
    case kMoveInsideTarget: {
        const Vec2 candidate = toParent(node.get(), touch->getLocation());
        const int index = checkPolygon ? checkPolygonTargetIndex(node.get(), touch->getLocation())
                                       : getTargetIndex(getCheckPointInPoints(candidate));
        // Outside every target the node stays at its last accepted position, and only the
        // ComponentTouchMoveALL event below is sent. The node catches up as soon as the finger is
        // over a valid place again.
        if (index >= 0) {
            node->setPosition(candidate);
            dispatcherEventWithData(ComponentTouchMove, DynAny(touch->getDelta()));
        }
        dispatcherEventWithData(ComponentTouchMoveALL, DynAny(touch->getDelta()));
        break;
    }
    case kMoveReportTarget: {
        node->setPosition(toParent(node.get(), touch->getLocation()));
        dispatcherEventWithData(ComponentTouchMoveInRect, DynAny(getTargetIndex(getCheckPointInPoints(node->getPosition()))));
        break;
    }
    case kMoveBackOutsideTarget:
    case kMoveFree:
        // The order is checked on every move because other code may have changed it since the drag
        // began. The saved order is not touched here.
        if (brintTop && node->getLocalZOrder() != kRaisedZOrder) node->setLocalZOrder(kRaisedZOrder);
        node->setPosition(node->getPosition() + movement);
        dispatcherEventWithData(ComponentTouchMove, DynAny(touch->getDelta()));
        break;
    }
}

void TouchMoveComponent::touchEndLis(Touch*, Event*) {
    endStandCheck();
    RefPtr<Node> node = getOwner();
    if (!node) return;
    switch (moveType) {
    case kMoveBackOutsideTarget: {
        const int index = getTargetIndex(getCheckPointInPoints(node->getPosition()));
        if (index < 0) {
            backToStart();
            return;
        }
        savedZOrder.reset(); // it stays raised where it was dropped
        dispatcherEventWithData(ComponentTouchEnd, DynAny(index));
        break;
    }
    case kMoveReportTarget: {
        const int index = getTargetIndex(getCheckPointInPoints(node->getPosition()));
        // A drop outside every target reports -1 and keeps the saved order, so the next drag does
        // not mistake the raised order for the original one.
        if (index >= 0) savedZOrder.reset();
        dispatcherEventWithData(ComponentTouchEnd, DynAny(index));
        break;
    }
    case kMoveInsideTarget:
    case kMoveFree:
        savedZOrder.reset();
        dispatcherEvent(ComponentTouchEnd);
        break;
    }
}

void TouchMoveComponent::touchCanceLis(Touch*, Event*) {
    endStandCheck();
    // In this mode the cancel event is sent by bakeToStartEnd, once the node is back, and not at
    // the moment of the cancel.
    if (moveType == kMoveBackOutsideTarget) {
        backToStart();
        return;
    }
    if (Node* node = getOwner()) restoreZOrder(node);
    dispatcherEvent(ComponentTouchCancle);
}

void TouchMoveComponent::checkTouchMove(float) {
    if (!moving) dispatcherEvent(ComponentTouchMoveStand);
}

Vec2 TouchMoveComponent::getCheckPointInPoints(Vec2 position) {
    Node* node = getOwner();
    if (!node) return position;
    const Size& size = node->getContentSize();
    // The check point is a fraction of the content size: (0.5, 0.5) on a node of 200 by 100 is the
    // local point (100, 50).
    Vec2 world = node->convertToWorldSpace({size.width * checkPoint.x, size.height * checkPoint.y});
    return world + position - node->getPosition();
}

int TouchMoveComponent::checkPolygonTargetIndex(Node* node, Vec2 worldTouch) const {
    const Size& size = node->getContentSize();
    const Vec2 finger = node->convertToNodeSpace(worldTouch);
    const Vec2 half{size.width / 2, size.height / 2};
    std::vector<Vec2> placed;
    // Each corner is shifted so that the middle of the node's content would lie under the finger.
    // For a 100 by 60 node with the finger at local (80, 30), the shift is (30, 0). The node
    // itself has not moved yet, so this tests the place it would take.
    for (const Vec2& p : checkPolygon->getPolygonPoits()) placed.push_back(node->convertToWorldSpace(p + finger - half));
    for (std::size_t i = 0; i < targets.size(); ++i) {
        const std::vector<Vec2>& corners = targets[i]->getPolygonPoits();
        if (!corners.empty() && PolygonHelp::isPolygonInPolygon(placed, corners)) return static_cast<int>(i);
    }
    return -1;
}

void TouchMoveComponent::setTarget(OrvPolygon* target) {
    targets.clear();
    if (target) targets.emplace_back(target);
}

void TouchMoveComponent::setTargets(const std::vector<OrvPolygon*>& shapes) {
    targets.clear();
    for (OrvPolygon* shape : shapes)
        if (shape) targets.emplace_back(shape);
}

void TouchMoveComponent::removeTargets(std::size_t index) {
    // An index past the end is ignored. Targets behind the removed one move down by one, so an
    // index reported earlier may now mean another shape.
    if (index < targets.size()) targets.erase(targets.begin() + static_cast<std::ptrdiff_t>(index));
}

void TouchMoveComponent::removeTargets(OrvPolygon* target) {
    auto it = std::find(targets.begin(), targets.end(), target);
    if (it != targets.end()) targets.erase(it);
}

int TouchMoveComponent::getTargetIndex(Vec2 point) const {
    for (std::size_t i = 0; i < targets.size(); ++i)
        if (targets[i]->containsPoint(point)) return static_cast<int>(i);
    return -1;
}

bool TouchMoveComponent::checkInlimit() {
    Node* node = getOwner();
    return node && getTargetIndex(getCheckPointInPoints(node->getPosition())) >= 0;
}

void TouchMoveComponent::backToStart() {
    Node* node = getOwner();
    if (!ornagnalPos || !node) return;
    // A return still under way is stopped first, otherwise two actions would pull at the position
    // together.
    node->stopActionByTag(kBackActionTag);
    ActionInterval* back = easeElasticOut(MoveTo::create(kBackDuration, *ornagnalPos), 0.3f);
    back->setTag(kBackActionTag);
    node->runAction(back);
    // The earlier timer is dropped too, so the end step runs once, timed from the latest return.
    unSchedule(&TouchMoveComponent::bakeToStartEnd);
    scheduleOnce(&TouchMoveComponent::bakeToStartEnd, kBackDuration);
}

void TouchMoveComponent::bakeToStartEnd(float) {
    Node* node = getOwner();
    if (!node || !ornagnalPos) return;
    restoreZOrder(node);
    // The timer and the action run separately, so the exact start position is set here before
    // listeners hear of the return.
    node->setPosition(*ornagnalPos);
    dispatcherEvent(ComponentTouchCancle);
}
