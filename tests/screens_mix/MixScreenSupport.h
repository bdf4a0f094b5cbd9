#pragma once
// The mixing screen started on its own (as `--screen MixLayer` does) and a finger that stirs it: it takes a tool
// into the bowl, then goes round a circle at a chosen length of movement per frame.
#include "tests/screens/ScreenTestSupport.h"

#include "AppDelegate.h"
#include "FoodData.h"
#include "MixLayer.h"

#include "components/MoveHideShade.h"

#include <cmath>
#include <optional>

namespace mixtest {

class MixScreenFixture : public screentest::ScreenFixture {
protected:
    explicit MixScreenFixture(engine::Size frameSize = {640, 960}, bool rendering = false)
        : ScreenFixture(frameSize, rendering) {}

    void TearDown() override {
        app_.reset();
        ScreenFixture::TearDown();
    }

    // The program's start on the mixing screen; screen time 0 is the end of its first frame.
    void startMix(const std::string& flavor = "grapes") {
        FoodData::setFlavor(flavor);
        app_.emplace();
        ASSERT_TRUE(app_->startOn("MixLayer"));
        ASSERT_TRUE(app_->applicationDidFinishLaunching());
        driver().step();
        start_ = driver().now();
        ASSERT_NE(mix(), nullptr);
    }
    double screenTime() const { return const_cast<MixScreenFixture*>(this)->driver().now() - start_; }

    // The running mixing screen (null during a transition or on another screen).
    MixLayer* mix() { return transition() ? nullptr : dynamic_cast<MixLayer*>(driver().runningScreen()); }
    MoveHideShade* moverOf(const std::string& tool) {
        engine::Node* n = node(tool);
        return n ? dynamic_cast<MoveHideShade*>(n->getComponent("MoveHideShade")) : nullptr;
    }
    // The centre of the stirring area (world).
    engine::Vec2 stirCentre() {
        engine::Node* m = node("mixLayer");
        return m->getParent()->convertToWorldSpace(m->getPosition()) + engine::Vec2{30, 30};
    }
    // Where the tool's check point is now (world) less where the tool's anchor is.
    engine::Vec2 checkOffset(const std::string& tool) {
        engine::Node* t = node(tool);
        return moverOf(tool)->getCheckPointInPoints(t->getPosition()) -
               t->getParent()->convertToWorldSpace(t->getPosition());
    }

    // Presses the tool once both tools are armed and drags it until the screen takes it; holds until its mover
    // works again (the stirring pose has been taken).
    void chooseTool(const std::string& tool) {
        ASSERT_TRUE(stepUntil([&] { return moverOf("spoon") && moverOf("blender"); }, 3.0)) << "the tools were never armed";
        finger_ = driver().worldPosition(tool);
        driver().touchDown(finger_);
        driver().step();
        const engine::Vec2 goal = finger_ + (stirCentre() - (finger_ + checkOffset(tool)));
        for (int i = 0; i < 200 && !mix()->getToolMover(); ++i) moveFingerToward(goal, 10);
        ASSERT_NE(mix()->getToolMover(), nullptr) << tool << " never reached the bowl";
        ASSERT_TRUE(stepUntil([&] { return mix()->getToolMover()->isEnabled(); }, 1.0));
        tool_ = tool;
    }

    // `frames` frames of stirring, the finger moving `step` units a frame round a circle that keeps the check
    // point `radius` from the stirring centre. `eachFrame` runs after every frame.
    void stir(int frames, float step, const std::function<void()>& eachFrame = nullptr, float radius = 60) {
        const engine::Vec2 centre = stirCentre() - checkOffset(tool_);
        for (int i = 0; i < 200 && finger_.distance(centre + engine::Vec2{radius, 0}) > step; ++i)
            moveFingerToward(centre + engine::Vec2{radius, 0}, step);
        float angle = std::atan2(finger_.y - centre.y, finger_.x - centre.x);
        const float turn = 2 * std::asin(std::min(1.0f, step / (2 * radius))); // a chord of `step`
        for (int i = 0; i < frames; ++i) {
            angle += turn;
            moveFinger(centre + engine::Vec2{radius * std::cos(angle), radius * std::sin(angle)});
            if (eachFrame) eachFrame();
        }
    }
    // A stroke that keeps the carried value at about v on this frame size.
    float stepFor(float v) const { return v * 80 * 6 / diagonal_; }

    void lift() {
        driver().touchUp(finger_);
        driver().step();
    }
    void moveFinger(engine::Vec2 to) {
        driver().touchMove(to);
        driver().step();
        finger_ = to;
    }
    void moveFingerToward(engine::Vec2 goal, float step) {
        engine::Vec2 d = goal - finger_;
        moveFinger(d.length() > step ? finger_ + d.normalized() * step : goal);
    }

    std::optional<AppDelegate> app_;
    double start_ = 0;
    engine::Vec2 finger_;
    std::string tool_;
    float diagonal_ = 5.0f; // the clamped screen diagonal of the frame (640 × 960 at 320 dpi is 3.6 inches)
};

} // namespace mixtest
