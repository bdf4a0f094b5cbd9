#pragma once
// The add-ingredients screen as a player meets it: opened on its own (or after home and play), ingredients dragged
// over the bowl and poured with a tilt, baskets brought into view and tapped. Also used by tests/screens.
#include "../screens/ScreenTestSupport.h"

#include "AddIngredients.h"
#include "FoodData.h"

#include "components/DragFall.h"
#include "core/StudioLayer.h"
#include "strips/EventSprite.h"
#include "strips/MyScollView.h"

#include "engine/director/Director.h"

#include <string>

namespace maketest {

using screentest::kFrame;

inline const char* const kFlyIn = "sound/general/ingredients_fly_in.mp3";
inline const char* const kPourWater = "sound/general/pour water.mp3";
inline const char* const kPourSugar = "sound/general/pour sugar.mp3";
inline const char* const kPourFruit = "sound/general/pour fruit.mp3";
inline const char* const kBowlSound = "sound/general/bowl yum.mp3";
inline const char* const kPourDone = "sound/general/loading_3.mp3";
inline const char* const kCelebrate = "sound/general/celebrate.mp3";

class MakeScreenFixture : public screentest::ScreenFixture {
protected:
    using ScreenFixture::ScreenFixture;

    // Launches, then shows the screen alone in a scene without a transition (make time 0 is the frame it entered).
    void openScreen() {
        launch();
        engine::Scene* scene = engine::Scene::create();
        scene->addChild(AddIngredients::create());
        engine::Director::getInstance()->replaceScene(scene);
        ASSERT_TRUE(stepUntil([this] { return onScreen(); }, 1.0));
        entered_ = driver().now();
    }
    // From the home screen through play (the game-wide home button and back key are installed by then).
    void playToScreen() {
        launchToHome();
        runHomeTo(3.0);
        driver().tap(driver().worldPosition("btn_play"));
        ASSERT_TRUE(stepUntil([this] { return onScreen(); }, 8.0)) << "play never led to the add-ingredients screen";
        entered_ = driver().now();
    }
    bool onScreen() { return !transition() && dynamic_cast<AddIngredients*>(driver().runningScreen()); }
    AddIngredients* screen() { return dynamic_cast<AddIngredients*>(driver().runningScreen()); }
    double makeTime() { return driver().now() - entered_; }
    void runMakeTo(double t) { runUntil(entered_ + t); }

    // The tilt an ingredient pours with: its pouring pose turns it right (water, flavour) or left (sugar).
    static float tiltFor(const std::string& name) { return name == "sugar" ? -0.8f : 0.8f; }

    // Drags the ingredient onto the bowl's pouring area and lets go.
    void dragOntoTheBowl(const std::string& name, double seconds = 0.5) {
        driver().drag({driver().worldPosition(name), driver().worldPosition("limit")}, seconds);
        driver().step();
    }
    // Tilts the device towards the pour (one reading is enough to reach the end of the turn).
    void tiltTowards(const std::string& name) {
        driver().tilt({tiltFor(name), 0, -0.6});
        driver().step();
    }
    // The pour's start: the frame its sound was asked for; -1 if it did not come within `seconds`.
    double waitForSound(const std::string& sound, double since, double seconds) {
        auto heard = [&] {
            for (const auto& s : sounds(engine::AudioOp::PlayEffect, since))
                if (s.name == sound) return s.at;
            return -1.0;
        };
        stepUntil([&] { return heard() >= 0; }, seconds);
        return heard();
    }

    struct Pour {
        double start = -1; // the pour's sound
        double end = -1;   // the bowl's sound: the pour is over
    };
    // Drags (not the basket), waits for the pose, tilts, and runs until the pour is over.
    Pour pourIn(const std::string& name) {
        const double before = driver().now();
        if (name != "flavor") { // the basket jumps over the bowl by itself
            dragOntoTheBowl(name);
            driver().advance(0.5); // the glide to the pouring place
        }
        tiltTowards(name);
        Pour pour;
        const char* sound = name == "water" ? kPourWater : name == "sugar" ? kPourSugar : kPourFruit;
        pour.start = waitForSound(sound, before, 2.0);
        pour.end = waitForSound(kBowlSound, before, 4.0);
        return pour;
    }
    // Both first ingredients poured, once they are in place; then until the strip has landed and its baskets slid in.
    void pourWaterAndSugarAndWaitForTheStrip() {
        runMakeTo(2.0);
        Pour first = pourIn("water");
        runUntil(first.end + 1.0); // touches are back
        Pour second = pourIn("sugar");
        runUntil(second.end + 3.0);
    }

    Ubo::EventSprite* basket(const std::string& flavor) {
        return dynamic_cast<Ubo::EventSprite*>(node("basket_" + flavor));
    }
    engine::Vec2 worldCentre(engine::Node* n) {
        engine::Size size = n->getContentSize();
        return n->convertToWorldSpace({size.width / 2, size.height / 2});
    }
    // Drags the strip to the left until the basket's middle is well inside the screen.
    void bringIntoView(const std::string& flavor) {
        const float width = engine::Director::getInstance()->getVisibleSize().width;
        for (int tries = 0; tries < 8 && worldCentre(basket(flavor)).x > width - 120; ++tries) {
            engine::Vec2 from{width - 60, worldCentre(basket(flavor)).y};
            driver().drag({from, from - engine::Vec2{200, 0}}, 1.5);
            driver().advance(1.5); // the strip coasts to a stop
        }
    }

    double entered_ = 0;
};

} // namespace maketest
