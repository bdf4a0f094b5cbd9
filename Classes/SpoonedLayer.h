#pragma once
#include "screens/BaseStepLayer.h"

#include "engine/base/RefPtr.h"

#include <string>
#include <vector>

class OperateListner;
class OrvComponent;
class OrvPolygon;
class TouchMoveComponent;

// The third making step: three moulds wait with their sticks; the sticks fly in one after another, then the bowl of
// batter and a spoon arrive. The spoon's first move scoops batter (the level in the bowl sinks); as soon as its tip
// is over an empty mould it pours into it. After the third mould the bowl and the spoon leave, the moulds come to
// the middle, the celebration plays and the page turns to the freezing screen.
class SpoonedLayer : public BaseStepLayer {
    DECLARE_DYNCLASS(SpoonedLayer)
public:
    static constexpr int kMouldCount = 3;

    static SpoonedLayer* create();
    bool init() override;
    void onEnterTransitionDidFinish() override;

    // The spoon's "ComponentTouchMove" handlers: the first move scoops, then each move looks for an empty mould
    // under the spoon's tip.
    void get(OrvComponent* component, OperateListner* listener);
    void put(OrvComponent* component, OperateListner* listener);

    TouchMoveComponent* getScoopMover() const { return scoopMover.get(); }
    // The world rectangle of each mould's batter, in mould order; OrvPolygon::ZERO once that mould is full.
    const std::vector<engine::RefPtr<OrvPolygon>>& getMouldTargets() const { return mouldTargets; }

protected:
    SpoonedLayer() = default;

private:
    engine::Node* find(const std::string& name) const;
    // A named child of mould 0, 1 or 2 ("inMould", "stick").
    engine::Node* mouldPart(int mould, const std::string& part) const;
    bool checkScene();
    void prepareMoulds();
    void armSpoon();

    void handRises();
    void eyesPopIn();
    void sticksFlyIn();
    void bowlEnters();
    void spoonEnters();

    void scoopAgain();
    void pourInto(int mould);
    void afterPour();
    void leave();
    void turnToFreezing();

    engine::RefPtr<TouchMoveComponent> scoopMover;
    std::vector<engine::RefPtr<OrvPolygon>> mouldTargets;
    bool sceneComplete = false;
};
