// Leaving the home screen and coming back to it, with a stand-in for the first make screen registered under the
// name play asks for ("AddIngredients"): play moves once however often it is pressed, and the start-over question
// of a step screen leads to a lone home scene with the music still playing.
#include "ScopedScreenClass.h"
#include "../screens/ScreenTestSupport.h"

#include "core/DynObject.h"
#include "core/StudioLayer.h"

#include "engine/director/Transitions.h"
#include "engine/ui/Button.h"

using namespace engine;
using namespace screentest;

namespace {

const char* kMusic = "sound/Happy Guitars.mp3";
const char* kStart = "sound/start.mp3";
const char* kButton = "sound/general/button_general.mp3";

// A plain step screen with a home button, counting how often it is made.
class StandInMakeScreen : public BaseStepLayer {
public:
    static inline int created = 0;
    static DynObject* createObject() { return engine::createInitialised(new (std::nothrow) StandInMakeScreen()); }
    bool init() override {
        if (!BaseStepLayer::init() || !attachStudioLayer("HomeLayer.csb") || !studioLayer->getRoot()) return false;
        ui::Button* home = ui::Button::create("ui/btn_home.png");
        if (!home) return false;
        home->setName("btn_home");
        home->setPosition({70, Director::getInstance()->getVisibleSize().height - 70});
        studioLayer->getRoot()->addChild(home);
        ++created;
        return true;
    }
};


class PlayFlowTest : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        StandInMakeScreen::created = 0;
        launchToHome();
        runHomeTo(3.0);
        ASSERT_TRUE(driver().isShown("btn_play"));
    }

    bool onStandIn() { return !transition() && dynamic_cast<StandInMakeScreen*>(driver().runningScreen()); }

    // Steps until a transition runs, and returns it.
    TransitionScene* nextTransition(double seconds) {
        stepUntil([this] { return transition() != nullptr; }, seconds);
        return transition();
    }

    void playToStandIn() {
        driver().tap(driver().worldPosition("btn_play"));
        ASSERT_TRUE(stepUntil([this] { return onStandIn(); }, 6.0)) << "play never led to the make screen";
    }
    // Play leads to this stand-in (a light screen with a home button), not to the real first making screen.
    ScopedScreenClass standIn{"AddIngredients", &StandInMakeScreen::createObject};
};

TEST_F(PlayFlowTest, PlayPressedTwiceMakesOneMoveThroughTheInterludeWithAWhiteFade) {
    const double pressed = driver().now();
    driver().tap(driver().worldPosition("btn_play"));
    driver().step(2);
    driver().tap(driver().worldPosition("btn_play"));
    ASSERT_NE(interlude(), nullptr);
    EXPECT_EQ(StandInMakeScreen::created, 0) << "the move waits for the interlude";

    auto* fade = dynamic_cast<TransitionFade*>(nextTransition(4.0));
    ASSERT_NE(fade, nullptr) << "a fade leads to the make screen";
    EXPECT_FLOAT_EQ(fade->getDuration(), 0.8f);
    EXPECT_EQ(fade->getColor(), Color3B::white());
    ASSERT_TRUE(stepUntil([this] { return onStandIn(); }, 2.0));
    driver().tap(driver().worldPosition("btn_play")); // the old screen's button is gone with it
    driver().step(120);

    EXPECT_EQ(StandInMakeScreen::created, 1) << "one move only";
    std::vector<std::string> effects;
    for (const TimedSound& s : sounds(AudioOp::PlayEffect, pressed)) effects.push_back(s.name);
    ASSERT_GE(effects.size(), 2u);
    EXPECT_EQ(effects[0], kButton);
    EXPECT_EQ(effects[1], kStart);
    EXPECT_EQ(std::count(effects.begin(), effects.end(), kStart), 1) << "the start sound plays once";
    EXPECT_EQ(Director::getInstance()->getSceneCount(), 1u);
    EXPECT_FALSE(AdLoadingLayerBase::loadingDoneCallback);
}

struct StartOverCase {
    const char* name;
    bool byBackKey;  // else the screen's "btn_home"
    bool twoDeep;    // a second step screen pushed on top of the first
};
void PrintTo(const StartOverCase& c, std::ostream* out) { *out << c.name; }

class StartOverTest : public PlayFlowTest, public ::testing::WithParamInterface<StartOverCase> {};

TEST_P(StartOverTest, YesLeavesOnlyAHomeSceneAndTheMusicGoesOn) {
    playToStandIn();
    if (GetParam().twoDeep) {
        Scene* scene = Scene::create();
        scene->addChild(dynamic_cast<Node*>(DynObject::createDynObject("AddIngredients")));
        Director::getInstance()->pushScene(scene);
        ASSERT_TRUE(stepUntil([this, scene] { return runningScene() == scene; }, 1.0));
        ASSERT_EQ(Director::getInstance()->getSceneCount(), 2u);
    }
    runUntil(driver().now() + 1.5); // the home button has flown in
    Node* top = driver().runningScreen();

    // No: the dialog closes and the screen stays.
    for (const char* reply : {"btn_no", "btn_yes"}) {
        if (GetParam().byBackKey) {
            driver().backKey();
            driver().step();
        } else {
            ASSERT_TRUE(driver().isShown("btn_home"));
            driver().tap(driver().worldPosition("btn_home"));
        }
        ASSERT_NE(dialog(), nullptr) << reply;
        EXPECT_EQ(dialog()->getText(), "Do you want to start over with a new game?");
        answer(reply);
        if (std::string(reply) == "btn_no") {
            ASSERT_TRUE(stepUntil([this] { return dialog() == nullptr; }, 1.0));
            driver().step(30);
            EXPECT_EQ(driver().runningScreen(), top) << "no keeps the screen";
            EXPECT_EQ(interlude(), nullptr);
        }
    }
    ASSERT_TRUE(stepUntil([this] { return dialog() == nullptr; }, 1.0));
    ASSERT_NE(interlude(), nullptr) << "yes leads on through the interlude";
    auto* fade = dynamic_cast<TransitionFade*>(nextTransition(4.0));
    ASSERT_NE(fade, nullptr);
    EXPECT_FLOAT_EQ(fade->getDuration(), 1.2f);
    EXPECT_EQ(fade->getColor(), Color3B::white());
    ASSERT_TRUE(stepUntil([this] { return homeEntries_.size() == 2; }, 2.0)) << "a new home screen is entered";
    EXPECT_EQ(Director::getInstance()->getSceneCount(), 1u) << "only the home scene is left";

    runHomeTo(3.0);
    EXPECT_TRUE(driver().isShown("btn_play"));
    EXPECT_EQ(countCalls(AudioOp::PlayMusic), 1) << "the music started once";
    for (AudioOp op : {AudioOp::PlayMusic, AudioOp::StopMusic, AudioOp::PauseMusic})
        EXPECT_TRUE(sounds(op, homeEntries_.front() + kFrame / 2).empty()) << "the music is left alone";
    EXPECT_EQ(audio().musicState(), MusicState::Playing);
    EXPECT_EQ(audio().currentMusic(), kMusic);

    // And play leads on again from the new home.
    const int before = StandInMakeScreen::created;
    playToStandIn();
    EXPECT_EQ(StandInMakeScreen::created, before + 1);
}

INSTANTIATE_TEST_SUITE_P(Triggers, StartOverTest,
                         ::testing::Values(StartOverCase{"HomeButton", false, false},
                                           StartOverCase{"BackKeyTwoScenesDeep", true, true},
                                           StartOverCase{"HomeButtonTwoScenesDeep", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
