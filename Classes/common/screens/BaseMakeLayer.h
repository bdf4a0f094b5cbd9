#pragma once
#include "screens/BaseStepLayer.h"

#include "engine/actions/ActionInterval.h"
#include "engine/base/RefPtr.h"

#include <functional>
#include <string>
#include <vector>

class DragFall;
class MoveHideShade;
class OperateListner;
class OrvComponent;
class TimerChangeComponent;
namespace engine {
class NodeGrid;
}

// The base of the making screens that pour ingredients into a bowl: the bowl's entrance, scene nodes made pourable
// (dragged over "limit" and poured with a DragFall), the count of pours with the bowl's bounce at each, the tilt
// or tap prompt for ingredients that pour by gravity, and a stirring stage with a spoon once everything is poured (only
// when the scene file has a "spoon").
class BaseMakeLayer : public BaseStepLayer {
public:
    static constexpr int kGravityPromptTag = 987;
    static constexpr int kTapPromptTag = 988;
    static constexpr int kLiquidTag = 2100;
    static constexpr int kMixActionTag = 2222;

    void touchEnd(engine::ui::Widget* widget) override;
    void stopPrompt() override;

    virtual engine::ActionInterval* getMixAction() const { return mixAction.get(); }
    virtual void setMixAction(engine::ActionInterval* action) { mixAction = action; }
    virtual void mixEnd(OrvComponent* component, OperateListner* listener);
    virtual void startFall(OrvComponent* component, OperateListner* listener);
    virtual void fallEnd(OrvComponent* component, OperateListner* listener);
    virtual void moveToTarget(OrvComponent* component, OperateListner* listener);
    virtual void showSpoon();

    // Brings the bowl in; call when the enter transition has finished.
    void showBowl();
    // Makes `node` a pourable ingredient over "limit" and returns its pour, enabled and without gravity; null for a
    // null node.
    DragFall* createDraOperate(engine::Node* node);

    int getFallCount() const { return fallCount; }
    int getDragCount() const { return dragCount; }

    void onEnter() override;

protected:
    BaseMakeLayer() = default;

    engine::Node* findNode(const std::string& name) const;
    // Plays the scene file's animation `animation` of the named node over `duration`; false when there is none.
    bool playNodeAnimation(const std::string& nodeName, const std::string& animation, float duration,
                           std::function<void()> done = nullptr);
    // The world rectangle a node covers (its bounding box in world space).
    static engine::Rect worldRect(engine::Node* node);

    engine::RefPtr<engine::ActionInterval> mixAction;
    MoveHideShade* spoonMover = nullptr;
    TimerChangeComponent* mixTimer = nullptr;
    engine::Vec2 spoonCheckPoint{0.2f, 0.2f};
    std::vector<std::string> mixFrameFiles;
    bool pouringShown = false;
    int fallCount = 0;
    int dragCount = 0;
    engine::Node* gravityPrompt = nullptr; // a device being tilted
    engine::Node* tapPrompt = nullptr;     // a finger tapping the waiting ingredient
    engine::NodeGrid* liquidGrid = nullptr;

private:
    void overTheBowl(DragFall* pour, OrvComponent* mover, OperateListner* listener);
    void showPourPrompt(DragFall* pour);
    void runGravityPrompt(DragFall* pour);
    void runTapPrompt(DragFall* pour);
    void spoonEntered(OperateListner* entryListener);
    void setUpStirring(OperateListner* entryListener);
    void stir();
    void pauseStirring();
    void liftSpoonOut(engine::Node* spoon);

};
