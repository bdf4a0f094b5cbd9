#pragma once
#include "components/OrvComponent.h"

#include "engine/base/Math.h"
#include "engine/events/Event.h"

// Reacts to the device's accelerometer while its node is on stage and it is enabled. A reading counts only when it
// differs enough from the last one that counted (changeInterval per axis: at least that much on x and y, more than
// that on z); each counted reading goes to dispatcherAccelEvent, which derived components give a meaning.
class AccleComponent : public OrvComponent {
    DECLARE_DYNCLASS(AccleComponent)
public:
    static AccleComponent* create();

    engine::EventListener* createLis() override;

    virtual float getMagnification() const { return magnification; }
    virtual void setMagnification(float value) { magnification = value; }
    virtual engine::Vec3 getChangeInterval() const { return changeInterval; }
    virtual void setChangeInterval(engine::Vec3 value) { changeInterval = value; }
    virtual void accelEvent(const engine::Acceleration& acceleration, engine::Event* event);
    virtual void dispatcherAccelEvent(const engine::Acceleration& acceleration, engine::Event* event);

    engine::Vec3 getLastAcceleration() const { return lastAcceleration; }

protected:
    AccleComponent() = default;

    float magnification = 1;
    engine::Vec3 changeInterval{0.025f, 0, 0};
    engine::Vec3 lastAcceleration{0, 0, 0};
};
