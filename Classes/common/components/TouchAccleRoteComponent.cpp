/*
 * Pairs the tilt component with a tap component on the same node, whose touch-end event leads to
 * tapped, which sets the final rotation, reports the end and switches the component off.
 */
#include "components/TouchAccleRoteComponent.h"

#include "components/TouchNodeComponent.h"

using namespace engine;

IMPLEMENT_DYNCLASS(TouchAccleRoteComponent)

TouchAccleRoteComponent* TouchAccleRoteComponent::create() {
    return createInitialised(new (std::nothrow) TouchAccleRoteComponent());
}

bool TouchAccleRoteComponent::init() {
    if (!AccleRoteComponent::init()) return false;
    auto* tap = dynamic_cast<TouchNodeComponent*>(TouchNodeComponent::createObject());
    if (!tap) return false;
    // The tap claims touches without keeping them from listeners behind it.
    tap->setSwallowTouches(false);
    tap->addListners(ComponentTouchEnd, [this](OrvComponent*, OperateListner*) { tapped(); });
    addComponent(tap);
    return true;
}

TouchNodeComponent* TouchAccleRoteComponent::getTap() const {
    return dynamic_cast<TouchNodeComponent*>(getComponent(TouchNodeComponent::m_classInfo.name));
}

void TouchAccleRoteComponent::tapped() {
    Node* owner = getOwner();
    if (!owner) return;
    // Switched off before the event goes out, so a subscriber's work cannot let in a second tap.
    if (TouchNodeComponent* tap = getTap()) tap->setEnabled(false);
    owner->setRotation(endRote);
    dispatcherEvent(ACCLE_ROTE_END);
    setEnabled(false);
}
