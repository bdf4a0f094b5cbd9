#pragma once
#include "screens/BaseStepLayer.h"

#include "engine/base/RefPtr.h"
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

    static FrozenLayer* create();
    bool init() override;
    void onEnterTransitionDidFinish() override;
    // Only the timer button "time" is handled.
    void touchEnd(engine::ui::Widget* widget) override;

    // The freezing time is over: the door can be swiped open.
    void timeEnd(OrvComponent* component, OperateListner* listener);
    // Each move of the finger over the door.
    void open(OrvComponent* component, OperateListner* listener);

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
    void moveOn();
    const engine::studio::AnimationInfo* openAnimation() const;

    engine::RefPtr<engine::studio::TimelineAction> fridgeTimeline; // runs on the node "refrigerator"
    int doorFrame = 0;
};
