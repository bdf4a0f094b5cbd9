/*
 * Listens to the accelerometer and passes on only the readings that differ enough from the last
 * accepted one. createLis makes the listener, accelEvent filters, and dispatcherAccelEvent is the
 * hook for derived classes.
 */
#include "components/AccleComponent.h"

#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"

#include <cmath>

using namespace engine;

IMPLEMENT_DYNCLASS(AccleComponent)

AccleComponent* AccleComponent::create() { return createInitialised(new (std::nothrow) AccleComponent()); }

EventListener* AccleComponent::createLis() {
    if (!eventDispatcher_ || !hostNode_) return nullptr;
    auto* listener = EventListenerAcceleration::create(
        [this](const Acceleration& acceleration, Event* event) { accelEvent(acceleration, event); });
    if (!listener) return nullptr;
    eventDispatcher_->addEventListenerWithSceneGraphPriority(listener, hostNode_.get());
    return listener;
}

void AccleComponent::accelEvent(const Acceleration& acceleration, Event* event) {
    const Vec3 reading{static_cast<float>(acceleration.x), static_cast<float>(acceleration.y),
                       static_cast<float>(acceleration.z)};
    const Vec3 change = lastAcceleration - reading;
    // All three axes must pass: with the default intervals, 0.03 more on x counts only if z
    // changed too.
    if (std::fabs(change.x) < changeInterval.x || std::fabs(change.y) < changeInterval.y ||
        std::fabs(change.z) <= changeInterval.z)
        return;
    // Rejected readings leave the reference alone, so slow drift adds up until it counts.
    lastAcceleration = reading;
    dispatcherAccelEvent(acceleration, event);
}

void AccleComponent::dispatcherAccelEvent(const Acceleration&, Event*) {}
