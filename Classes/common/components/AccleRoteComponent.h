#pragma once
#include "components/AccleComponent.h"

#include <string>

// Turns its node with the device's sideways tilt: rotation = the rotation at the first counted reading +
// magnification × x (in g), kept between that start and endRote. Reaching endRote fires "ACCLE_ROTE_END" once; the
// node then stays there until the tilt goes back by backThreshold or more ("ACCLE_ROTE_BACK"); any other counted
// reading fires "ACCLE_ROTE_NULL".
class AccleRoteComponent : public AccleComponent {
    DECLARE_DYNCLASS(AccleRoteComponent)
public:
    // originalRote before the first counted reading.
    static constexpr float kRotationNotTaken = -10000000000.0f;

    static AccleRoteComponent* create();

    virtual float getOriginalRote() const { return originalRote; }
    virtual void setOriginalRote(float degrees) { originalRote = degrees; }
    virtual float getEndRote() const { return endRote; }
    virtual void setEndRote(float degrees) { endRote = degrees; }
    virtual float getBackThreshold() const { return backThreshold; }
    virtual void setBackThreshold(float degrees) { backThreshold = degrees; }
    virtual void dispatcherRote(float rotation);

    void dispatcherAccelEvent(const engine::Acceleration& acceleration, engine::Event* event) override;

    int getRotateDirection() const { return rotateDirection; }
    const std::string& getLastEvent() const { return lastEvent; }

protected:
    AccleRoteComponent();

    float originalRote = kRotationNotTaken;
    float endRote = -55;
    float backThreshold = 5;
    int rotateDirection = 1; // 1: endRote lies at larger angles than originalRote; 0: at smaller ones
    std::string lastEvent = ACCLE_ROTE_BACK;
};
