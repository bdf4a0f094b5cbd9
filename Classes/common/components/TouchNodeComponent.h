#pragma once
#include "components/TouchComponent.h"

// Reports taps and finger movement on its node without moving it.
class TouchNodeComponent : public TouchComponent {
    DECLARE_DYNCLASS(TouchNodeComponent)
public:
    static constexpr float kStandDelay = 0.4f;

    bool isCotain(engine::Touch* touch) override;
    bool touchBeganLis(engine::Touch* touch, engine::Event* event) override;
    void touchMoveLis(engine::Touch* touch, engine::Event* event) override;
    void touchEndLis(engine::Touch* touch, engine::Event* event) override;
    void touchCanceLis(engine::Touch* touch, engine::Event* event) override;
    virtual void checkTouchMove(float elapsed);

    engine::Vec2 getLocation() const { return location; }

protected:
    TouchNodeComponent() = default;
    // Whether the finger's last movement was longer than 4 units.
    void noteMovement(const engine::Touch* touch);

    engine::Vec2 location;
    bool moving = false;
};
