// The input lock of a scene file: locked from construction until its enter transition has finished, locked again
// when its exit transition starts, so taps during a page turn or a fade do nothing.
#include "FrameworkFixture.h"

#include "engine/director/TransitionScene.h"
#include "engine/director/Transitions.h"
#include "engine/ui/Widget.h"

using namespace engine;
using namespace framework_test;

namespace {

// Two buttons on one row: the transition test uses "btn_go" to start the scene change and
// "btn_stay" as a button that leaves the scene alone.
json lockScene() { return sceneSource({button("btn_go", 200, 300), button("btn_stay", 450, 300)}); }

class InputLock : public FrameworkFixture {};

TEST_F(InputLock, TouchHandlerDoesNothingWhileLockedAndClicksOnceUnlocked) {
    StudioLayer* layer = StudioLayer::create(writeScene("lock.csb", lockScene()));
    ASSERT_NE(layer, nullptr);
    int clicks = 0;
    layer->clickCallback = [&](ui::Widget*) { ++clicks; };
    Node* go = layer->getNodeByName("btn_go");
    ASSERT_NE(go, nullptr);

    // Constructed: locked.
    EXPECT_TRUE(layer->getIsChange());
    // Calls the handler directly, so these checks exercise the lock inside touchBtn and not the
    // delivery of touches.
    layer->touchBtn(go, int(ui::TouchEventType::Began));
    layer->touchBtn(go, int(ui::TouchEventType::Ended));
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(go->getActionByTag(StudioLayer::kPressActionTag), nullptr);

    // Entered: unlocked.
    Scene* scene = Scene::create();
    scene->addChild(layer);
    director().runWithScene(scene);
    driver().step();
    EXPECT_FALSE(layer->getIsChange());
    // Ended without a Began before it still counts as one click.
    layer->touchBtn(go, int(ui::TouchEventType::Ended));
    EXPECT_EQ(clicks, 1);

    // Locked by the screen itself.
    layer->setIsChange(true);
    // The accepted click above may have played a sound; clearing here lets the last check see only
    // what the locked touches do.
    audio().clearCalls();
    layer->touchBtn(go, int(ui::TouchEventType::Began));
    layer->touchBtn(go, int(ui::TouchEventType::Ended));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(go->getActionByTag(StudioLayer::kPressActionTag), nullptr);
    EXPECT_TRUE(effectsPlayed().empty());
}

struct TransitionCase {
    // Becomes the test name's suffix, so it must be unique and hold only letters, digits and
    // underscores.
    const char* label;
    // Must equal the duration given inside make, since the number of taps is worked out from it.
    float seconds;
    // Wraps the incoming scene in the transition. It is a factory because that scene is created
    // only when the button is tapped.
    std::function<Scene*(Scene*)> make;
};

// GoogleTest finds this by argument-dependent lookup; without it a failure would print the raw
// bytes of the case.
void PrintTo(const TransitionCase& c, std::ostream* os) { *os << c.label; }

class InputLockDuringTransition : public FrameworkFixture, public ::testing::WithParamInterface<TransitionCase> {};

TEST_P(InputLockDuringTransition, TapsDuringTheTransitionDoNothingAndTheNewScreenAnswersAfterIt) {
    const TransitionCase& c = GetParam();
    std::string file = writeScene("lock.csb", lockScene());
    RecordingScreen* from = showScreen(file);
    RecordingScreen* to = nullptr;
    int moves = 0;
    // Captures the test's locals by reference, so it must not run after the test body returns.
    from->onTouch = [&](ui::Widget* w) {
        if (w->getName() != "btn_go") return;
        ++moves;
        Scene* scene = Scene::create();
        to = RecordingScreen::create(file);
        scene->addChild(to);
        director().replaceScene(c.make(scene));
    };
    // Both screens load the same file, so these two points lie on a button in either one.
    Vec2 go = centreOf("btn_go");
    Vec2 stay = centreOf("btn_stay");

    driver().tap(go);
    ASSERT_EQ(moves, 1);
    ASSERT_NE(to, nullptr);
    // The outgoing file was locked when its exit transition started, the incoming one is locked until it ends.
    EXPECT_TRUE(from->getStudioLayer()->getIsChange());
    EXPECT_TRUE(to->getStudioLayer()->getIsChange());
    audio().clearCalls();

    // Taps all through the transition, on both buttons.
    int tapFrames = static_cast<int>(c.seconds * 60) - 6;
    for (int i = 0; i < tapFrames / 4; ++i) {
        driver().tap(go);
        driver().tap(stay);
    }
    // If the transition had already ended, the checks below would say nothing about taps made
    // during it.
    ASSERT_NE(dynamic_cast<TransitionScene*>(director().getRunningScene()), nullptr) << "the transition is still running";
    EXPECT_EQ(moves, 1);
    // Only the tap that began the change is recorded. The outgoing screen is read here, while the
    // transition still runs, because the test holds no reference that would keep it alive
    // afterwards.
    EXPECT_EQ(from->touched, std::vector<std::string>{"btn_go"});
    EXPECT_TRUE(to->touched.empty());
    EXPECT_TRUE(effectsPlayed().empty());

    ASSERT_TRUE(runUntil([&] { return driver().runningScreen() == to && !to->getStudioLayer()->getIsChange(); }, 1.0));
    driver().tap(stay);
    // Exactly one entry also shows that no tap from the transition was kept back and delivered
    // late.
    EXPECT_EQ(to->touched, std::vector<std::string>{"btn_stay"});
}

INSTANTIATE_TEST_SUITE_P(
    Transitions, InputLockDuringTransition,
    ::testing::Values(
        TransitionCase{"PageTurn", 1.2f, [](Scene* s) -> Scene* { return TransitionPageTurn::create(1.2f, s, false); }},
        TransitionCase{"FadeThroughWhite", 0.8f,
                       [](Scene* s) -> Scene* { return TransitionFade::create(0.8f, s, Color3B::white()); }},
        TransitionCase{"FadeThroughBlue", 0.8f,
                       [](Scene* s) -> Scene* { return TransitionFade::create(0.8f, s, Color3B{47, 150, 180}); }}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(InputLock, PoppingBackToACoveredScreenUnlocksItAgain) {
    std::string file = writeScene("lock.csb", lockScene());
    RecordingScreen* below = showScreen(file);
    Scene* top = Scene::create();
    RecordingScreen* above = RecordingScreen::create(file);
    top->addChild(above);
    director().pushScene(top);
    driver().step();
    EXPECT_TRUE(below->getStudioLayer()->getIsChange());

    director().popScene();
    driver().step();
    // The same object must come back, not a rebuilt screen, or the unlock check would only repeat
    // the first entrance.
    ASSERT_EQ(driver().runningScreen(), below);
    EXPECT_FALSE(below->getStudioLayer()->getIsChange());
    driver().tap(centreOf("btn_stay"));
    EXPECT_EQ(below->touched, std::vector<std::string>{"btn_stay"});
}

} // namespace
