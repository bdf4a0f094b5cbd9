#include "components/TouchNodeComponent.h"

#include "engine/events/Touch.h"

using namespace engine;

IMPLEMENT_DYNCLASS(TouchNodeComponent)

bool TouchNodeComponent::isCotain(Touch* touch) { return isPointInNode(getOwner(), touch->getLocation()); }

bool TouchNodeComponent::touchBeganLis(Touch* touch, Event*) {
    if (!getOwner() || !isCotain(touch)) return false;
    location = touch->getLocation();
    dispatcherEvent(ComponentTouchBegan);
    return true;
}

void TouchNodeComponent::noteMovement(const Touch* touch) { moving = touch->getDelta().length() > 4; }

void TouchNodeComponent::touchMoveLis(Touch* touch, Event*) {
    noteMovement(touch);
    dispatcherEventWithData(ComponentTouchMove, DynAny(touch->getLocation()));
    if (moving) unSchedule(&TouchNodeComponent::checkTouchMove);
    // A pending check is not restarted: it comes 0.4 s after the first slow movement.
    else if (!isSchedule(&TouchNodeComponent::checkTouchMove)) scheduleOnce(&TouchNodeComponent::checkTouchMove, kStandDelay);
}

void TouchNodeComponent::touchEndLis(Touch* touch, Event*) {
    // A pending stand check is left alone: it may still arrive after the end.
    if (isCotain(touch)) dispatcherEventWithData(ComponentTouchEnd, DynAny(touch->getLocation()));
    else dispatcherEvent(ComponentTouchCancle);
}

void TouchNodeComponent::touchCanceLis(Touch*, Event*) { dispatcherEvent(ComponentTouchCancle); }

void TouchNodeComponent::checkTouchMove(float) {
    if (!moving) dispatcherEvent(ComponentTouchMoveStand);
}
