#pragma once
#include "screens/BaseStepLayer.h"

#include "engine/base/RefPtr.h"
#include "engine/events/Event.h"
#include "engine/studio/TimelineAction.h"

class OrvComponent;
class OperateListner;

// The last making step: the refrigerator opens by itself, the tray of filled moulds slides in and the door closes;
// the timer button starts the freezing (the batter, the refrigerator's frost and the timer hand change together);
// then a sideways swipe drags the door open, and once it is far enough it swings open by itself, the frozen moulds
// come out to the middle of the screen with a celebration and the page turns to the decoration screen.
class FrozenLayer : public BaseStepLayer {
    DECLARE_DYNCLASS(FrozenLayer)
public:
    // Frames of "open" the door must be dragged past before it swings open by itself (31 frames open it).
    static constexpr int kDoorThreshold = 30;
    // A fast swipe moves the door by at most this many frames per move.
    static constexpr int kMaxDoorStep = 6;
    // The freezing: the batter's pictures share this time; the refrigerator's frost pictures show this long each.
    static constexpr float kFreezeTime = 4.8f;
    static constexpr float kFrostPictureTime = 1.6f;
    // The swipe hint: the hand slides from the door's handle this far to the left, across the door, in this time
    // (then it hides for a while and slides again).
    static constexpr float kDoorHintDistance = 220;
    static constexpr float kDoorHintTime = 0.8f;
    // Tilting the device sideways (the arrow keys on a computer) swings the door like a swipe: to the left opens it,
    // to the right closes it, this many frames per game frame while the sideways reading is at least this many g.
    static constexpr int kTiltDoorStep = 1;
    static constexpr double kDoorTiltG = 0.3;

    static FrozenLayer* create();
    bool init() override;
    void onEnterTransitionDidFinish() override;
    // Only the timer button "time" is handled.
    void touchEnd(engine::ui::Widget* widget) override;

    // The freezing time is over: the door can be swiped open.
    void timeEnd(OrvComponent* component, OperateListner* listener);
    // Each move of the finger over the door.
    void open(OrvComponent* component, OperateListner* listener);
    // Each reading of the accelerometer while the door waits: its sideways part swings the door (see kTiltDoorStep).
    void tilted(const engine::Acceleration& reading);

    engine::studio::TimelineAction* getFridgeTimeline() const { return fridgeTimeline.get(); }
    int getDoorFrame() const { return doorFrame; }

protected:
    FrozenLayer() = default;

private:
    void openByItself();
    void trayIn();
    void trayInside();
    void doorClosed();
    void finale();
    // Moves the door by `step` frames of "open" (positive opens); past the threshold it swings open by itself.
    void moveDoor(int step);
    void tiltDoor(float dt);
    void moveOn();
    const engine::studio::AnimationInfo* openAnimation() const;

    engine::RefPtr<engine::studio::TimelineAction> fridgeTimeline; // runs on the node "refrigerator"
    int doorFrame = 0;
    OrvComponent* doorSwipe = nullptr; // the door's swipe, owned by "openNode"; none until the freezing is over
    bool doorWaiting = false;          // the freezing is over and the door has not swung open yet
    double sidewaysTilt = 0;           // the latest sideways reading of the accelerometer, in g
};
