// The back key across screens: the front-most registered handler that takes the press ends it; a screen's handler
// is its onBack(), which asks the game-wide action (empty while loading).
#include "FrameworkFixture.h"

#include "LoadingLayer.h"
#include "helpers/MyDialog.h"


using namespace engine;
using namespace framework_test;

namespace {

// Sends presses of the back key through the driver and checks who answers them and who is left
// out. Each case puts a recording screen or the loading layer into a scene, presses, lets frames
// run, and reads a press counter, a counter inside BaseStepLayer::keyBack or the children of the
// scene. That action is static and shared by the screens, so a case that needs it sets it before
// the press; the first case and the loading case count on it being empty.
class BackKey : public FrameworkFixture {
protected:
    std::string plainScene() { return writeScene("plain.csb", sceneSource({button("btn_ok", 320, 480)})); }
};

TEST_F(BackKey, WithoutTheGameWideActionTheScreenDeclinesAndNothingHappens) {
    RecordingScreen* screen = showScreen(plainScene());
    EXPECT_FALSE(screen->onBack());
    // Drops what the direct call above may have counted, so the 1 expected below stands for the
    // driver's press alone.
    screen->backPresses = 0;

    driver().backKey();
    driver().advance(0.5);

    EXPECT_EQ(screen->backPresses, 1);
    EXPECT_EQ(driver().runningScreen(), screen);
    // The one child is the screen itself: a declined press must not add a dialog to the scene.
    EXPECT_EQ(director().getRunningScene()->getChildrenCount(), 1u);
}

TEST_F(BackKey, GameWideActionAnswersForTheScreen) {
    int calls = 0;
    BaseStepLayer::keyBack = [&] {
        ++calls;
        return true;
    };
    RecordingScreen* screen = showScreen(plainScene());
    EXPECT_TRUE(screen->onBack());
    EXPECT_EQ(calls, 1);

    driver().backKey();
    driver().step();
    // One call from the direct onBack() and one from the key; 3 would mean the press was offered
    // twice.
    EXPECT_EQ(calls, 2);
}

TEST_F(BackKey, ScreenUncoveredAgainIsOfferedEachPressOnce) {
    std::string file = plainScene();
    RecordingScreen* below = showScreen(file);
    Scene* top = Scene::create();
    RecordingScreen* above = RecordingScreen::create(file);
    top->addChild(above);
    director().pushScene(top);
    driver().step();

    driver().backKey();
    driver().step();
    EXPECT_EQ(above->backPresses, 1);
    EXPECT_EQ(below->backPresses, 0); // covered: not in the running scene

    director().popScene();
    driver().step();
    ASSERT_EQ(driver().runningScreen(), below);
    driver().backKey();
    driver().step();
    // It stood at 0 while covered, so 1 also shows that coming back to the front left no second
    // handler behind.
    EXPECT_EQ(below->backPresses, 1);
}

TEST_F(BackKey, DialogInFrontTakesThePressAndTheScreenGetsTheNextOne) {
    int calls = 0;
    BaseStepLayer::keyBack = [&] {
        ++calls;
        return true;
    };
    RecordingScreen* screen = showScreen(plainScene());
    int result = -1;
    MyDialog* dialog = MyDialog::create("Sure?", MyDialog::twoBtnPath);
    ASSERT_NE(dialog, nullptr);
    dialog->callback = [&](MyDialog*, int r) { result = r; };
    director().getRunningScene()->addChild(dialog, MyDialog::kDialogZOrder);
    // Lets the opening animation end; a press during it would be taken without closing the dialog.
    driver().advance(0.6);

    driver().backKey();
    driver().advance(0.6);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(screen->backPresses, 0);
    EXPECT_EQ(calls, 0);

    driver().backKey();
    driver().step();
    EXPECT_EQ(screen->backPresses, 1);
    EXPECT_EQ(calls, 1);
}

TEST_F(BackKey, DuringLoadingThereIsNoGameWideActionAndThePressDoesNothing) {
    Scene* scene = Scene::create();
    LoadingLayer* loading = LoadingLayer::create();
    ASSERT_NE(loading, nullptr);
    scene->addChild(loading);
    director().runWithScene(scene);
    driver().advance(1.0);

    EXPECT_FALSE(BaseStepLayer::keyBack);
    EXPECT_FALSE(loading->onBack());
    std::size_t children = scene->getChildrenCount();
    driver().backKey();
    driver().advance(1.0);

    EXPECT_EQ(director().getRunningScene(), scene);
    EXPECT_EQ(scene->getChildrenCount(), children);
    EXPECT_EQ(driver().findNode(MyDialog::lableName), nullptr);
}

} // namespace
