#pragma once
#include "ScopedScreenClass.h"
// The spooning screen as a player meets it: opened on its own with a flavour, the spoon dragged with a finger so
// that its tip ends where the test wants it (over the bowl, between the moulds, over a mould), held or let go.
#include "../screens/ScreenTestSupport.h"

#include "FoodData.h"
#include "LoadingLayer.h"
#include "SpoonedLayer.h"

#include "components/OrvPolygon.h"
#include "components/TouchMoveComponent.h"
#include "core/StudioLayer.h"

#include "engine/director/Director.h"
#include "engine/scene/Sprite.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace spoontest {

using screentest::kFrame;

inline const char* const kFlyIn = "sound/general/ingredients_fly_in.mp3";
inline const char* const kStickIn = "sound/general/award stick_in.mp3";
inline const char* const kScoop = "sound/general/scoop batter.mp3";
inline const char* const kAddBatter = "sound/general/add batter.mp3";
inline const char* const kCelebrate = "sound/general/celebrate.mp3";

// When the spoon has landed and takes touches (it enters at 1.7 s and flies 1.1 s).
constexpr double kSpoonArmed = 2.8;
// From the move that finds an empty mould to the spoon being back and ready: 0.3 s to the mould, 0.7 s of
// pouring, 0.2 s back.
constexpr double kPourAndBack = 1.3;

// A plain step screen standing in for the freezing screen.
class StandInFreezingScreen : public BaseStepLayer {
public:
    static DynObject* make() { return engine::createInitialised(new (std::nothrow) StandInFreezingScreen()); }
};

class SpoonScreenFixture : public screentest::ScreenFixture {
protected:
    using ScreenFixture::ScreenFixture;

    // Launches, installs the game-wide home button and back key, then shows the screen alone in a scene without a
    // transition. Spoon time 0 is the frame it was entered in (its first sound).
    void openScreen(const std::string& flavor = "grapes") {
        launch();
        FoodData::setFlavor(flavor);
        LoadingLayer::installGlobalHandlers();
        engine::Scene* scene = engine::Scene::create();
        scene->addChild(SpoonedLayer::create());
        engine::Director::getInstance()->replaceScene(scene);
        ASSERT_TRUE(stepUntil([this] { return screen() != nullptr; }, 1.0));
        entered_ = driver().now();
    }
    // Opens the screen and runs until the spoon takes touches.
    void openAndArm(const std::string& flavor = "grapes") {
        openScreen(flavor);
        runSpoonTo(kSpoonArmed + 0.1);
        ASSERT_TRUE(mover()->isEnabled()) << "the spoon never took touches";
    }

    SpoonedLayer* screen() { return transition() ? nullptr : dynamic_cast<SpoonedLayer*>(driver().runningScreen()); }
    double spoonTime() { return driver().now() - entered_; }
    void runSpoonTo(double t) { runUntil(entered_ + t); }

    engine::Node* part(const std::string& name) { return screen()->getStudioLayer()->getNodeByName(name); }
    engine::Node* mouldPart(int mould, const std::string& name) {
        return part("mould" + std::to_string(mould))->getChildByName(name);
    }
    engine::Sprite* batter(int mould) { return dynamic_cast<engine::Sprite*>(mouldPart(mould, "inMould")); }
    TouchMoveComponent* mover() { return screen()->getScoopMover(); }
    bool isFull(int mould) { return screen()->getMouldTargets()[mould] == OrvPolygon::ZERO; }
    int fullMoulds() {
        int n = 0;
        for (int i = 0; i < SpoonedLayer::kMouldCount; ++i) n += isFull(i);
        return n;
    }

    static engine::Vec2 worldOf(engine::Node* n) {
        return n->getParent() ? n->getParent()->convertToWorldSpace(n->getPosition()) : n->getPosition();
    }
    engine::Vec2 batterCentre(int mould) { return worldOf(batter(mould)); }
    // Where the spoon's tip is now (world).
    engine::Vec2 tip() { return mover()->getCheckPointInPoints(part("spoon")->getPosition()); }
    // The finger path that takes the tip from where it is to `target`: the spoon follows the finger one to one.
    std::vector<engine::Vec2> pathForTip(engine::Vec2 target) {
        engine::Vec2 grip = worldOf(part("spoon"));
        return {grip, grip + (target - tip())};
    }

    // Drags the spoon so that its tip ends on `target` and lets go. Returns the time of the frame in which a mould
    // took the spoonful on the way, or -1.
    double dragTipTo(engine::Vec2 target, double seconds = 0.6) {
        const std::vector<engine::Vec2> path = pathForTip(target);
        const int frames = std::max(1, static_cast<int>(std::lround(seconds / kFrame)));
        const int fullBefore = fullMoulds();
        double poured = -1;
        driver().touchDown(path[0]);
        driver().step();
        for (int f = 1; f <= frames; ++f) {
            driver().touchMove(engine::Vec2::lerp(path[0], path[1], float(f) / frames));
            driver().step();
            if (poured < 0 && fullMoulds() > fullBefore) poured = driver().now();
        }
        driver().touchUp(path[1]);
        driver().step();
        return poured;
    }
    // The same without letting go: the finger stays down on the spoon.
    void holdTipOver(engine::Vec2 target, int frames = 30) {
        std::vector<engine::Vec2> path = pathForTip(target);
        driver().touchDown(path[0]);
        driver().step();
        for (int f = 1; f <= frames; ++f) {
            driver().touchMove(engine::Vec2::lerp(path[0], path[1], float(f) / frames));
            driver().step();
        }
    }
    void letGo() {
        driver().touchUp(tip());
        driver().step();
    }
    // Scoops (the drag's first move) and pours into the mould; runs until the spoon is back and ready.
    void fill(int mould) {
        dragTipTo(batterCentre(mould));
        driver().advance(kPourAndBack);
    }

    int count(const std::string& sound) {
        int n = 0;
        for (const std::string& played : effectsPlayed()) n += played == sound;
        return n;
    }

    double entered_ = 0;
};

} // namespace spoontest
