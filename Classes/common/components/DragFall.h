#pragma once
#include "components/OrvComponent.h"

#include "engine/base/Math.h"
#include "engine/base/RefPtr.h"

class FrameStatus;
class MoveHideShade;
class TouchAccleRoteComponent;

// Makes a scene node a pourable ingredient. The player drags it (a MoveHideShade rides along as a sub-component);
// once its check point is over the target it glides to the first pose of the node's "pouring" animation and pours:
// its child "pouring" shows, its child "inner" shrinks, its child "particle" streams, its sound plays and
// "FallThingstartFall" fires. With gravity it first waits for the device to be tilted (or the node tapped) towards
// the pour. The screen says when the pour is over by firing "FallThingfallEnd" on it; the stream and the sound stop.
// It pours once.
class DragFall : public OrvComponent {
    DECLARE_DYNCLASS(DragFall)
public:
    // The animation whose first frame is the pouring pose.
    static constexpr const char* fallingAnimation = "pouring";
    // The animation the pose goes on to after a tilted pour, when the scene has it.
    static constexpr const char* pourEndAnimation = "pourEnd";
    // The steepest a tilt is asked to turn the node (degrees either way).
    static constexpr float kSteepestTilt = 55;

    static DragFall* create();
    bool init() override;
    void onAdd() override;
    void onRemove() override;

    virtual FrameStatus* getFrameStatus() const;
    virtual void setFrameStatus(FrameStatus* status);
    virtual float getMoveToTargetTime() const { return moveToTargetTime; }
    virtual void setMoveToTargetTime(float seconds) { moveToTargetTime = seconds; }
    virtual bool getNeedGravity() const { return needGravity; }
    virtual void setNeedGravity(bool gravity) { needGravity = gravity; }
    virtual bool getAutoRemoveFrameStatus() const { return autoRemoveFrameStatus; }
    virtual void setAutoRemoveFrameStatus(bool autoRemove) { autoRemoveFrameStatus = autoRemove; }

    // The world rectangle to pour over (the drag component's only target).
    void setTargetRect(const engine::Rect& rect);
    // The point of the node that must be over the target, as fractions of its size.
    void setCheckPoint(engine::Vec2 fraction);

    void pouring();
    void showPouring();
    void hidePouring();
    void fallEnd();

    MoveHideShade* getMover() const;
    // The tilt that the pour waits for (gravity only, from the arrival on); null before.
    TouchAccleRoteComponent* getTilt() const;
    // In its pouring place and waiting for the player's tilt or tap (gravity only).
    bool isWaitingForTilt() const;
    // The pouring pose's rotation, in -180..180 (gravity only, from the arrival on).
    float getPourAngle() const { return pourAngle; }

protected:
    DragFall() = default;
    ~DragFall() override;

private:
    void arrived(OrvComponent* mover, OperateListner* subscription);
    void glideToPourAndWaitForTilt(engine::Node* owner);
    void tiltDone(OperateListner* subscription);
    // The one picture the pouring picture replaces: "noshade", else "moving", else the node itself.
    engine::Node* pictureReplacedWhilePouring() const;

    engine::RefPtr<FrameStatus> frameStatus;
    float moveToTargetTime = 0.4f;
    bool needGravity = false;
    bool autoRemoveFrameStatus = true;
    float pourAngle = 0;
};
