#pragma once
#include "ScopedScreenClass.h"
// The freezing screen as a player meets it: opened by its class name, the timer tapped, the door swiped with
// touches through the headless driver. Screen time 0 is the frame the screen was entered.
#include "../screens/ScreenTestSupport.h"

#include "FoodData.h"
#include "FrozenLayer.h"
#include "LoadingLayer.h"

#include "core/DynObject.h"
#include "core/StudioLayer.h"

#include "engine/director/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Widget.h"

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace freezetest {

using screentest::kFrame;

inline const char* const kFlyIn = "sound/general/ingredients_fly_in.mp3";
inline const char* const kFridgeOn = "sound/general/fridge on.mp3";
inline const char* const kFridgeOff = "sound/general/fridge  off.mp3"; // two blanks, as the file is named
inline const char* const kTimerStart = "sound/general/timer start.mp3";
inline const char* const kFreezing = "sound/general/freezing.mp3";
inline const char* const kFrozen = "sound/general/refridgrate ok.mp3";
inline const char* const kWellDone = "sound/Voice Over/well done.mp3";
inline const char* const kCelebrate = "sound/general/celebrate.mp3";
inline const char* const kButton = "sound/general/button_general.mp3";

// The stages of the entrance, in screen time: "open" is 60 frames, the tray flies 1.1 s and settles 0.7 s, "close"
// is 30 frames.
constexpr double kTrayStarts = 1.0;
constexpr double kTrayLands = 2.1;
constexpr double kTrayInside = 2.8;
constexpr double kDoorClosed = 3.3;
// From the timer tap: the frost's four pictures of 1.6 s.
constexpr double kFreezeTime = 6.4;

// What the decoration screen is to this one: a step screen to move to.
class StandInDecoration : public BaseStepLayer {
public:
    static DynObject* createObject() { return engine::createInitialised(new (std::nothrow) StandInDecoration()); }
};

class FreezeFixture : public screentest::ScreenFixture {
protected:
    using ScreenFixture::ScreenFixture;

    // Launches, installs the game-wide home button and back key (as a run that starts on this screen does), and
    // shows the screen made by its class name alone in a scene without a transition.
    void openScreen(const std::string& flavor = "grapes") {
        launch();
        LoadingLayer::installGlobalHandlers();
        FoodData::setFlavor(flavor);
        auto* made = dynamic_cast<FrozenLayer*>(DynObject::createDynObject("FrozenLayer"));
        ASSERT_NE(made, nullptr) << "FrozenLayer is not registered by its class name";
        engine::Scene* scene = engine::Scene::create();
        scene->addChild(made);
        engine::Director::getInstance()->replaceScene(scene);
        ASSERT_TRUE(stepUntil([this] { return screen() != nullptr; }, 1.0));
        entered_ = driver().now();
    }
    FrozenLayer* screen() { return transition() ? nullptr : dynamic_cast<FrozenLayer*>(driver().runningScreen()); }
    double screenTime() { return driver().now() - entered_; }
    void runScreenTo(double t) { runUntil(entered_ + t); }

    engine::ui::Widget* timer() { return dynamic_cast<engine::ui::Widget*>(node("time")); }
    void tapTimer() { driver().tap(driver().worldPosition("time")); }

    // Waits for the door to close and taps the timer; returns the screen time of the tap's release frame.
    double startFreezing() {
        runScreenTo(kDoorClosed + 0.2);
        tapTimer();
        return screenTime() - kFrame;
    }
    // Freezes and waits until the door can be swiped.
    void freezeAll() {
        double tapped = startFreezing();
        runScreenTo(tapped + kFreezeTime + 0.1);
    }

    // A point well inside the swipe area over the door.
    engine::Vec2 overTheDoor() { return driver().worldPosition("openNode") + engine::Vec2{300, 300}; }
    // One touch: down, a move per frame by each of `moves` units sideways (negative: to the left), up.
    void swipe(const std::vector<float>& moves) {
        engine::Vec2 at = overTheDoor();
        driver().touchDown(at);
        driver().step();
        for (float dx : moves) {
            at.x += dx;
            driver().touchMove(at);
            driver().step();
        }
        driver().touchUp(at);
        driver().step();
    }

    // The file of the picture a sprite shows now.
    std::string pictureOf(const std::string& name) {
        auto* sprite = dynamic_cast<engine::Sprite*>(node(name));
        return sprite && sprite->getTexture() ? sprite->getTexture()->getPath() : std::string{};
    }
    static bool endsWith(const std::string& text, const std::string& end) { return text.ends_with(end); }

    // How often the effect has been played so far.
    long timesPlayed(const std::string& name) const {
        const std::vector<std::string> played = effectsPlayed();
        return std::count(played.begin(), played.end(), name);
    }
    // Effect names played since screen time 0.
    std::vector<std::string> effectsSinceEntry() const {
        std::vector<std::string> names;
        for (const auto& s : sounds(engine::AudioOp::PlayEffect, entered_)) names.push_back(s.name);
        return names;
    }

    double entered_ = 0;
};

} // namespace freezetest
