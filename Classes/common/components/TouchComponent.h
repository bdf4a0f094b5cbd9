#pragma once
#include "components/OrvComponent.h"

#include "engine/base/Math.h"

namespace engine {
class Event;
class Touch;
} // namespace engine

// The touch-driven components: a one-by-one touch listener whose four phases are the virtual operations below.
// A touch is claimed when touchBeganLis returns true; with swallowing on (the default) a claimed touch does not
// reach the listeners behind this one.
class TouchComponent : public OrvComponent {
    DECLARE_DYNCLASS(TouchComponent)
public:
    engine::EventListener* createLis() override;

    virtual bool isCotain(engine::Touch* touch);
    virtual bool touchBeganLis(engine::Touch* touch, engine::Event* event);
    virtual void touchMoveLis(engine::Touch* touch, engine::Event* event);
    virtual void touchEndLis(engine::Touch* touch, engine::Event* event);
    virtual void touchCanceLis(engine::Touch* touch, engine::Event* event);

    void setSwallowTouches(bool swallow);
    bool isSwallowTouches() const { return swallowTouches_; }

    // Whether the world point lies on the node's content rectangle, edges included; false for no node.
    static bool isPointInNode(const engine::Node* node, engine::Vec2 worldPoint);

protected:
    TouchComponent() = default;
    bool swallowTouches_ = true;
};
