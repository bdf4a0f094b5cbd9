#pragma once
#include "components/AccleRoteComponent.h"

class TouchNodeComponent;

// Tilt-to-turn with a tap as the other way to finish: a tap released on the node turns it straight to endRote and
// fires "ACCLE_ROTE_END", for players (and devices) that do not tilt. Either way it ends once; the tap and the tilt
// are then switched off.
class TouchAccleRoteComponent : public AccleRoteComponent {
    DECLARE_DYNCLASS(TouchAccleRoteComponent)
public:
    static TouchAccleRoteComponent* create();
    bool init() override;

    TouchNodeComponent* getTap() const;

protected:
    TouchAccleRoteComponent() = default;

private:
    void tapped();
};
