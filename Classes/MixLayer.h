#pragma once
#include "screens/BaseStepLayer.h"

#include "engine/base/RefPtr.h"

#include <string>

class InertiaComponent;
class MoveHideShade;
class OperateListner;
class OrvComponent;
class OrvEllipse;

// The mixing step: the bowl flies in with a spoon and a blender; the player drags one tool into the bowl (the other
// leaves) and stirs. Stirring feeds an inertia value that advances the mixture picture by picture, and the tool
// circles on after the finger stops. Stirring much too fast shakes the bowl, a voice warns, and if the player keeps
// going the bowl flies off, the mixture splashes onto the screen and the step starts again. At the last picture the
// bowl moves to the middle, the celebration plays and the page turns to the spooning screen.
class MixLayer : public BaseStepLayer {
    DECLARE_DYNCLASS(MixLayer)
public:
    static constexpr int kShakeActionTag = 101010101;
    static constexpr int kOperatingActionTag = 20;
    static constexpr const char* kNextScreen = "SpoonedLayer";
    static constexpr const char* kMixPointName = "mixPointName";

    static MixLayer* create();
    bool init() override;
    void onEnterTransitionDidFinish() override;

    // Arms the tools once the spoon has landed.
    void initData();
    // A tool is in the bowl: stirring starts.
    void moveInTarget();
    void inertiaInvoking(OrvComponent* component, OperateListner* listener);
    void inertiaing(OrvComponent* component, OperateListner* listener);
    void finish(OrvComponent* component, OperateListner* listener);

    void shake(float amplitude, float stepTime);
    // The shaking stages, one-shot timers of the screen: the bowl starts shaking, shakes hard, spills.
    void caculateShake(float elapsed);
    void caculateFastShake(float elapsed);
    void caculateShakeBad(float elapsed);

    // The stirring speed of one finger movement of `moveLength` units on a screen of `diagonalInches`: readings
    // below 5 inches count as 5, above 7.9 as 7.9.
    static float stirSpeed(float moveLength, float diagonalInches);

    bool isFinished() const { return finished; }
    bool isShaking() const { return shaking; }
    bool isShakingFast() const { return shakingFast; }
    bool wasWarned() const { return fastWarned; }
    float getMixProgress() const { return mixProgress; }
    MoveHideShade* getToolMover() const { return toolMover.get(); }
    OrvEllipse* getStirArea() const { return stirArea.get(); }

protected:
    MixLayer() = default;

private:
    engine::Node* findNode(const std::string& name) const;
    // The scene file holds every node the step needs (each missing one is logged).
    bool checkScene() const;
    void startHand();
    void popInEye(int index);
    void armTool(const std::string& toolName, const std::string& otherName);
    void stirStep(OperateListner* listener);
    void stirReleased();
    void startOperating(engine::Node* tool);
    InertiaComponent* inertia() const;
    void removeMixPoint();
    void restartStep();
    void moveToNextScreen();

    bool fastWarned = false;
    bool shaking = false;
    bool shakingFast = false;
    bool finished = false;
    engine::Vec2 bowlHome;
    engine::RefPtr<MoveHideShade> toolMover;
    float mixProgress = 0;

    bool sceneComplete = false;
    bool arrived = false; // the entrance has run (the screen enters once; a dialog on top does not re-enter it)
    engine::RefPtr<engine::Node> tool; // the chosen tool
    engine::RefPtr<OrvEllipse> stirArea;
    engine::Vec2 eyeHome[2];
    engine::Vec2 spoonHome, blenderHome;
};
