#pragma once
#include "components/TouchNodeComponent.h"

// Reports the finger's movement projected on one direction (a door that only slides sideways). Taps are those of
// TouchNodeComponent.
class TouchLineComonent : public TouchNodeComponent {
    DECLARE_DYNCLASS(TouchLineComonent)
public:
    void touchMoveLis(engine::Touch* touch, engine::Event* event) override;

    engine::Vec2 getDirection() const { return direction; }
    void setDirection(engine::Vec2 along) { direction = along; }

protected:
    TouchLineComonent() = default;
    engine::Vec2 direction;
    bool warnedNoDirection_ = false;
};
