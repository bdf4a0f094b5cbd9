#pragma once
#include "engine/base/Color.h"
#include "engine/scene/Sprite.h"

#include <functional>

namespace engine::ui {

// The outline round the button the keys would press: a rounded ring a little larger than the bounds it is given,
// gently pulsing. It asks `follow` each frame for those bounds (world, design units), so it moves and grows with a
// button that flies or squashes; empty bounds hide it.
class FocusRing final : public Sprite {
public:
    static constexpr float kMargin = 10;   // design units between the bounds and the ring's middle
    static constexpr float kThickness = 7; // the line's width
    static constexpr float kPulse = 0.035f; // how much larger it grows at the top of a pulse
    static constexpr float kPulseSeconds = 1.2f;

    static FocusRing* create(Color4B color, std::function<Rect()> follow);

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    // Placed on the bounds `follow` gives now (the frame's update does it too).
    void place();

private:
    FocusRing() = default;
    bool initRing(Color4B color, std::function<Rect()> follow);
    // A new picture of the ring when the bounds' size has changed by more than a few units.
    void redrawFor(Size bounds);

    Color4B color_;
    std::function<Rect()> follow_;
    Size drawnFor_;
    float time_ = 0;
};

} // namespace engine::ui
