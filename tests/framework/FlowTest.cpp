// The moves between screens that the framework makes itself: play on the home screen (through the interlude, to the
// screen created by name), start over from a step screen (home button or back key), and quitting from home.
#include "FrameworkFixture.h"
#include "ScopedScreenClass.h"

#include "ads/AdLoadingLayerBase.h"
#include "core/DynObject.h"
#include "HomeLayer.h"
#include "LoadingLayer.h"
#include "helpers/MyDialog.h"
#include "ads/ScriptedAdsProvider.h"

#include "engine/director/TransitionScene.h"
#include "engine/director/Transitions.h"
#include "engine/ui/Text.h"

using namespace engine;
using namespace framework_test;

namespace {

const std::string kStartSound = "sound/start.mp3";
const std::string kStartOverText = "Do you want to start over with a new game?";
const std::string kQuitText = "Are you sure you want to exit this game?";

// The first making step as far as this framework knows it: a screen registered under the name "AddIngredients".
class StandInAddIngredients : public BaseStepLayer {
public:
    // Static, so it carries over from test to test in the same process; Flow::SetUp sets it back
    // to 0. It rises only after the base init has succeeded, so a screen that failed to initialise
    // isn't counted.
    static inline int created = 0;

    // Returns the base type DynObject because its address is what the fixture hands to
    // ScopedScreenClass, to create the screen by name.
    static DynObject* createObject() { return engine::createInitialised(new (std::nothrow) StandInAddIngredients()); }
    bool init() override {
        if (!BaseStepLayer::init()) return false;
        ++created;
        return true;
    }
};

// The home screen with a next screen that no class is registered for.
class HomeWithoutNextScreen : public HomeLayer {
public:
    // showHome() calls Home::create() and needs this exact type back, which the inherited create()
    // doesn't give. An object whose init fails is deleted here, since it has not yet been handed
    // to the autorelease pool.
    static HomeWithoutNextScreen* create() {
        auto* layer = new (std::nothrow) HomeWithoutNextScreen();
        if (layer && layer->init()) {
            layer->autorelease();
            return layer;
        }
        delete layer;
        return nullptr;
    }
    bool init() override {
        if (!HomeLayer::init()) return false;
        // Set after the base init, so that nothing assigned there can replace it.
        nextLayerName = "NoScreenIsRegisteredUnderThisName";
        return true;
    }
};

// What the running scene was, frame by frame.
struct SceneWatch {
    // The highest scene count seen at any frame, not the count at the end: a scene that was pushed
    // and popped again still shows.
    int deepestStack = 0;
    std::vector<std::pair<std::string, float>> transitions; // class name and duration, in order of appearance
    Scene* lastTransition = nullptr;

    // Run by the driver's frame observer. A transition lasts many frames but must give one entry,
    // so it is recorded only in the frame where the pointer differs from the last one.
    void look(Director& director) {
        deepestStack = std::max(deepestStack, static_cast<int>(director.getSceneCount()));
        auto* transition = dynamic_cast<TransitionScene*>(director.getRunningScene());
        if (transition && transition != lastTransition)
            transitions.emplace_back(HeadlessDriver::className(*transition), transition->getDuration());
        // Becomes null in a frame without a transition, so a later transition counts as new even
        // if it is allocated at the address of an earlier one.
        lastTransition = transition;
    }
};

// Tests built on this fixture act through taps and the back key, let simulated time pass, then
// compare the running screen, the sounds and what the watch has gathered. Time moves only through
// the driver, so each wait is a stretch of game time.
class Flow : public FrameworkFixture {
protected:
    void SetUp() override {
        FrameworkFixture::SetUp();
        StandInAddIngredients::created = 0;
        driver().setFrameObserver([this] { watch.look(director()); });
    }
    void TearDown() override {
        // The observer holds a pointer to this fixture, so it is taken out before the base class
        // tears down and before the watch is destroyed.
        driver().setFrameObserver(nullptr);
        FrameworkFixture::TearDown();
    }

    // The home screen on its own, its entrance played to the end (candy, logo, play button).
    template <class Home> Home* showHome() {
        Home* home = show(Home::create());
        // The order inside the condition matters: isShown() is asked first, so getScale() isn't
        // called on a button that isn't there yet. EXPECT is used because an ASSERT can't leave a
        // function that returns a value.
        EXPECT_TRUE(runUntil([&] { return driver().isShown("btn_play") && driver().findNode("btn_play")->getScale() >= 1.0f; }, 5.0));
        driver().advance(0.2);
        return home;
    }

    // Launch as the game does it: the loading screen, which after 8 s installs the game-wide handlers and turns to
    // the home screen.
    void loadTheGame() {
        Scene* scene = Scene::create();
        scene->addChild(LoadingLayer::create());
        director().runWithScene(scene);
        // The second half of the condition waits out the fade, so callers start with the home
        // screen alone. A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_TRUE(runUntil([&] { return driver().runningScreenName() == "HomeLayer" &&
                                          !dynamic_cast<TransitionScene*>(director().getRunningScene()); }, 10.0));
        ASSERT_TRUE(BaseStepLayer::keyBack);
    }

    std::string stepSceneFile() {
        return writeScene("step.csb", sceneSource({button("btn_home", 70, 890, "ui/btn_home.png"),
                                                   button("btn_next", 570, 70, "ui/btn_next.png")}));
    }

    // The dialog's question, or "" when none is shown.
    std::string dialogText() {
        // A missing node gives a null label, as does one that isn't a Text; a label that exists
        // but is hidden also counts as no dialog.
        auto* label = dynamic_cast<ui::Text*>(driver().findNode(MyDialog::lableName));
        return label && driver().isShown(MyDialog::lableName) ? label->getString() : std::string{};
    }

    SceneWatch watch;
    // Play leads to the stand-in, not to the game's real first making screen.
    ScopedScreenClass standIn{"AddIngredients", &StandInAddIngredients::createObject};
};

// --- row 3: play --------------------------------------------------------------------------------------------------

TEST_F(Flow, PlayPressedTwiceGoesOnceThroughTheInterludeToTheScreenNamedAddIngredients) {
    HomeLayer* home = showHome<HomeLayer>();
    // Drops the sounds of the entrance, so the counts below start at the press.
    audio().clearCalls();

    tapNode("btn_play");
    EXPECT_TRUE(home->getStudioLayer()->getIsChange()) << "play locks the home screen at once";
    ASSERT_NE(AdLoadingLayerBase::getCurrent(), nullptr);
    // Two more presses, one right after the first and one a second into the interlude. Had either
    // got through, the counts of screens, sounds or transitions below would exceed 1.
    tapNode("btn_play");
    driver().advance(1.0);
    tapNode("btn_play");
    EXPECT_EQ(count(effectsPlayed(), kStartSound), 0) << "the start sound comes with the move, after the interlude";

    ASSERT_TRUE(runUntil([&] { return driver().runningScreenName() == "StandInAddIngredients" &&
                                      !dynamic_cast<TransitionScene*>(director().getRunningScene()); }, 5.0));
    EXPECT_EQ(StandInAddIngredients::created, 1);
    EXPECT_EQ(count(effectsPlayed(), kStartSound), 1);
    ASSERT_EQ(watch.transitions.size(), 1u);
    EXPECT_EQ(watch.transitions[0].first, "TransitionFade");
    EXPECT_FLOAT_EQ(watch.transitions[0].second, 0.8f);
    // One scene left means the home scene was replaced, not kept underneath.
    EXPECT_EQ(director().getSceneCount(), 1u);
}

TEST_F(Flow, PlayWithoutARegisteredNextScreenOnlyPlaysTheStartSoundAndHomeStaysLocked) {
    HomeWithoutNextScreen* home = showHome<HomeWithoutNextScreen>();
    audio().clearCalls();

    tapNode("btn_play");
    // The interlude is over once there is no current layer. The two seconds after it give an
    // unwanted move time to appear.
    ASSERT_TRUE(runUntil([&] { return AdLoadingLayerBase::getCurrent() == nullptr; }, 4.0));
    driver().advance(2.0);

    EXPECT_EQ(count(effectsPlayed(), kStartSound), 1);
    EXPECT_EQ(driver().runningScreen(), home);
    EXPECT_TRUE(watch.transitions.empty());
    EXPECT_TRUE(home->getStudioLayer()->getIsChange());
    tapNode("btn_play");
    // Longer than a whole interlude may take above, so a press that got past the lock would have
    // played its sound a second time by now.
    driver().advance(4.0);
    EXPECT_EQ(count(effectsPlayed(), kStartSound), 1);
}

// --- rows 16 and 17: start over -------------------------------------------------------------------------------------

struct StartOverCase {
    const char* label;
    bool byBackKey;
    bool yes;
};

// Found by GoogleTest through the argument's type; failure messages then show the label instead of
// the raw bytes.
void PrintTo(const StartOverCase& c, std::ostream* os) { *os << c.label; }

class StartOver : public Flow, public ::testing::WithParamInterface<StartOverCase> {};

TEST_P(StartOver, QuestionAnsweredYesGoesHomeThroughTheInterludeAndNoStays) {
    const StartOverCase& c = GetParam();
    loadTheGame();
    // Kept because the step screen is read again at the end of the test, after the move home has
    // replaced its scene.
    RecordingScreen* step = keep(showScreen(stepSceneFile()));
    driver().advance(1.3); // the home button has flown in
    // Forgets the transitions seen while loading, so the single one expected below is the move
    // home.
    watch = {};

    if (c.byBackKey) {
        driver().backKey();
        driver().step();
    } else {
        tapNode("btn_home");
    }
    // The screen records the touches that reach it; an empty list shows that the button's press
    // didn't.
    EXPECT_TRUE(step->touched.empty()) << "the game-wide home handler takes the button alone";
    EXPECT_EQ(dialogText(), kStartOverText);
    driver().advance(0.5);
    tapNode(c.yes ? MyDialog::yesName : MyDialog::noName);
    // Long enough for the dialog to close, short enough that the interlude is still running for
    // the checks after a yes.
    driver().advance(0.4);
    EXPECT_EQ(dialogText(), "");

    if (!c.yes) {
        driver().advance(4.0);
        EXPECT_EQ(driver().runningScreen(), step);
        EXPECT_EQ(AdLoadingLayerBase::getCurrent(), nullptr);
        // The callback is static and would outlast the dialog, so a no must not leave one set for
        // the next interlude.
        EXPECT_FALSE(AdLoadingLayerBase::loadingDoneCallback);
        EXPECT_FALSE(step->getStudioLayer()->getIsChange());
        return;
    }
    EXPECT_NE(AdLoadingLayerBase::getCurrent(), nullptr);
    EXPECT_EQ(driver().runningScreen(), step);
    ASSERT_TRUE(runUntil([&] { return driver().runningScreenName() == "HomeLayer" &&
                                      !dynamic_cast<TransitionScene*>(director().getRunningScene()); }, 6.0));
    ASSERT_EQ(watch.transitions.size(), 1u);
    EXPECT_EQ(watch.transitions[0].first, "TransitionFade");
    EXPECT_FLOAT_EQ(watch.transitions[0].second, 1.2f);
    EXPECT_EQ(director().getSceneCount(), 1u);
    EXPECT_EQ(step->touched, std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Answers, StartOver,
                         ::testing::Values(StartOverCase{"HomeButtonYes", false, true},
                                           StartOverCase{"HomeButtonNo", false, false},
                                           StartOverCase{"BackKeyYes", true, true},
                                           StartOverCase{"BackKeyNo", true, false}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(Flow, StartOverFromAPushedScreenPopsToTheRootFirstSoTheStackNeverPassesTwo) {
    loadTheGame();
    std::string file = stepSceneFile();
    RecordingScreen* root = showScreen(file);
    // The file name is captured by reference; it is a local of the test body and so still there
    // when the button is tapped.
    root->onTouch = [&](ui::Widget* w) {
        if (w->getName() != "btn_next") return;
        Scene* scene = Scene::create();
        scene->addChild(RecordingScreen::create(file));
        director().pushScene(scene);
    };
    driver().advance(1.3);
    tapNode("btn_next");
    driver().advance(1.3);
    ASSERT_EQ(director().getSceneCount(), 2u);
    ASSERT_NE(driver().runningScreen(), root);

    tapNode("btn_home");
    driver().advance(0.5);
    tapNode(MyDialog::yesName);
    ASSERT_TRUE(runUntil([&] { return driver().runningScreenName() == "HomeLayer" &&
                                      !dynamic_cast<TransitionScene*>(director().getRunningScene()); }, 6.0));

    // The watch isn't reset in this test, so this covers the loading too. Pushing home on top of
    // the two scenes would give 3 here; replacing only the upper one would leave 2 scenes in the
    // next check.
    EXPECT_EQ(watch.deepestStack, 2);
    EXPECT_EQ(director().getSceneCount(), 1u);
    // The home screen is alone in its scene and answers: its back key asks to quit.
    driver().advance(3.0);
    driver().backKey();
    driver().step();
    EXPECT_EQ(dialogText(), kQuitText);
}

// --- row 18: quit -----------------------------------------------------------------------------------------------------

TEST_F(Flow, QuitAnsweredYesSwitchesInputOffAndEndsTheEngineHalfASecondLater) {
    ScriptedAdsProvider ads;
    showHome<HomeLayer>();
    driver().backKey();
    driver().step();
    ASSERT_EQ(dialogText(), kQuitText);
    driver().advance(0.5);
    tapNode(MyDialog::yesName);

    ASSERT_TRUE(runUntil([&] { return !director().getEventDispatcher()->isEnabled(); }, 1.0));
    double inputOffAt = driver().now();
    // Checked before the engine has ended: the ads are already released when input goes off.
    EXPECT_EQ(ads.count("destroy()"), 1);
    ASSERT_TRUE(runUntil([&] { return director().hasEnded(); }, 1.0));
    // Both moments are seen only at frame ends, hence a tolerance of two and a half frames at 60
    // per second: about 0.46 to 0.54 s passes.
    EXPECT_NEAR(driver().now() - inputOffAt, 0.5, 2.5 / 60);
}

TEST_F(Flow, QuitAnsweredNoOnlyClosesTheQuestion) {
    ScriptedAdsProvider ads;
    HomeLayer* home = showHome<HomeLayer>();
    driver().backKey();
    driver().step();
    driver().advance(0.5);
    tapNode(MyDialog::noName);
    // Three times the half second that a yes needs to end the engine, so a delayed end would show
    // in the checks below.
    driver().advance(1.5);

    EXPECT_EQ(dialogText(), "");
    EXPECT_FALSE(director().hasEnded());
    EXPECT_TRUE(director().getEventDispatcher()->isEnabled());
    EXPECT_EQ(ads.count("destroy()"), 0);
    EXPECT_EQ(driver().runningScreen(), home);
    // Asked again, the question comes again.
    driver().backKey();
    driver().step();
    EXPECT_EQ(dialogText(), kQuitText);
}

} // namespace
