#pragma once
#include "components/TouchMoveComponent.h"

// A drag component that swaps the node's picture while it is dragged: the node's own picture (its shade) goes and
// its child "moving" shows; a child "noshade" stays as it is. Back at the start, the node's picture returns.
class MoveHideShade : public TouchMoveComponent {
    DECLARE_DYNCLASS(MoveHideShade)
public:
    static constexpr float kShadeFadeIn = 0.15f;
    // Subscribes to its own events first, so its pictures change before any screen's subscription runs.
    bool init() override;

protected:
    MoveHideShade() = default;
    void hideShade();
    void showShade();
};
