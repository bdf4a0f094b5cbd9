#pragma once
#include "screens/BaseStepLayer.h"

// The celebration burst a making step lays over itself when it is done, just before the page turns: the particle
// scene of "particleLayer.csb" with its sound. Never a screen of its own; the making screen adds it as a child.
class particleLayer : public BaseStepLayer {
public:
    static particleLayer* create();
    bool init() override;
    // The burst has no buttons.
    void touchEnd(engine::ui::Widget* widget) override;

protected:
    particleLayer() = default;
};
