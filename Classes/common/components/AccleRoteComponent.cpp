/*
 * Turns accepted accelerometer readings into a rotation of the node, held between a start and an
 * end angle. dispatcherAccelEvent works out the wanted angle, and dispatcherRote limits it and
 * fires the events, with lastEvent remembering whether the end was reached.
 */
#include "components/AccleRoteComponent.h"

#include <cmath>

using namespace engine;

IMPLEMENT_DYNCLASS(AccleRoteComponent)

AccleRoteComponent* AccleRoteComponent::create() { return createInitialised(new (std::nothrow) AccleRoteComponent()); }

// One g of sideways tilt asks for 90 degrees.
AccleRoteComponent::AccleRoteComponent() { magnification = 90; }

void AccleRoteComponent::dispatcherAccelEvent(const Acceleration& acceleration, Event*) {
    Node* owner = getOwner();
    if (!isEnabled() || !owner) return;
    if (originalRote == kRotationNotTaken) originalRote = owner->getRotation();
    rotateDirection = originalRote <= endRote ? 1 : 0;
    dispatcherRote(originalRote + magnification * static_cast<float>(acceleration.x));
}

void AccleRoteComponent::dispatcherRote(float rotation) {
    Node* owner = getOwner();
    if (!owner) return;
    const float previous = owner->getRotation();
    // Measured along the way from the start to the end, so both directions read the same.
    const float sign = rotateDirection == 1 ? 1.0f : -1.0f;
    // From 0 to -55 the sign is -1: a wanted -30 becomes 30, which lies between 0 and 55.
    const float along = sign * rotation;
    if (along < sign * originalRote) {
        owner->setRotation(originalRote);
        return;
    }
    if (along < sign * endRote) {
        owner->setRotation(rotation);
        if (lastEvent != ACCLE_ROTE_END) {
            dispatcherEvent(ACCLE_ROTE_NULL);
            return;
        }
        // With the end at -55 and a threshold of 5, -52 stays pinned while -50 lets go.
        if (std::fabs(rotation - endRote) < backThreshold) {
            owner->setRotation(previous); // not back far enough: stays pinned at the end
            return;
        }
        lastEvent = ACCLE_ROTE_BACK;
        dispatcherEvent(ACCLE_ROTE_BACK);
        return;
    }
    owner->setRotation(endRote);
    // Still at the end, so the end event is not fired again.
    if (lastEvent == ACCLE_ROTE_END) {
        dispatcherEvent(ACCLE_ROTE_NULL);
        return;
    }
    lastEvent = ACCLE_ROTE_END;
    dispatcherEvent(ACCLE_ROTE_END);
}
