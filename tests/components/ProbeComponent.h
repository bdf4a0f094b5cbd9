#pragma once
// A touch component for the core tests: claims touches on its node and turns each phase into an event of its own,
// so the tests reach the dispatch the way a player does.
#include "components/TouchComponent.h"

#include "engine/events/Touch.h"

#include <new>

namespace components_test {

class ProbeComponent : public TouchComponent {
public:
    static ProbeComponent* create() { return engine::createInitialised(new (std::nothrow) ProbeComponent()); }

    bool isCotain(engine::Touch* touch) override { return isPointInNode(getOwner(), touch->getLocation()); }
    bool touchBeganLis(engine::Touch* touch, engine::Event* event) override {
        bool claimed = TouchComponent::touchBeganLis(touch, event);
        if (claimed) dispatcherEvent("probeBegan");
        return claimed;
    }
    void touchMoveLis(engine::Touch* touch, engine::Event*) override {
        dispatcherEventWithData("probeMove", DynAny(touch->getLocation()));
    }
    void touchEndLis(engine::Touch*, engine::Event*) override { dispatcherEventWithData("probeEnd", DynAny(7)); }
    void touchCanceLis(engine::Touch*, engine::Event*) override { dispatcherEvent("probeCancel"); }

    void tick(float) { ++ticks; }
    void once(float) { ++onceCalls; }
    int ticks = 0;
    int onceCalls = 0;

protected:
    ProbeComponent() = default;
};

} // namespace components_test
