// A paused game still shows its picture when the window system asks for it again (the window uncovered or
// reparented while the focus is elsewhere): the running scene is drawn as it stopped, and nothing moves on.
#include "RenderTestSupport.h"

#include "engine/base/Scheduler.h"
#include "engine/scene/LayerColor.h"

#include <GLES2/gl2.h>

using namespace engine;

namespace {

constexpr Color4B kScene{30, 160, 90, 255};

Color4B pixelOnScreen(int x, int y) {
    Color4B pixel{};
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, &pixel);
    return pixel;
}

// What a window system leaves in a window whose picture it lost: anything, here red.
void spoilTheScreen(GLView& view) {
    view.makeCurrent();
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
}

class Redraw : public RenderTest {};

TEST_F(Redraw, APausedLoopDrawsTheSamePictureAgainWithoutMovingOn) {
    if (!driver().canDraw()) GTEST_SKIP() << "no headless GL context";
    scene()->addChild(LayerColor::create(kScene));
    int ticks = 0;
    scene()->schedule([&](float) { ++ticks; }, "tick");
    driver().step();
    driver().loseFocus();
    driver().step();
    ASSERT_FALSE(driver().director().isAnimating());
    const int ticksBefore = ticks;
    const std::uint64_t framesBefore = driver().director().getTotalFrames();

    spoilTheScreen(driver().view());
    driver().step();
    EXPECT_TRUE(nearColor(pixelOnScreen(64, 64), kRed)) << "a paused loop draws nothing unasked";

    driver().view().queueInput(ViewInput{ViewInput::Kind::Redraw});
    driver().step();
    EXPECT_TRUE(nearColor(pixelOnScreen(64, 64), kScene)) << describe(pixelOnScreen(64, 64));
    EXPECT_EQ(ticks, ticksBefore) << "the redraw runs nothing of the game";
    EXPECT_EQ(driver().director().getTotalFrames(), framesBefore);
    EXPECT_FALSE(driver().director().isAnimating());
}

// A scene asked for while paused waits for the game to go on: the redraw shows the one that was on screen.
TEST_F(Redraw, APendingSceneSwitchWaitsForTheLoop) {
    if (!driver().canDraw()) GTEST_SKIP() << "no headless GL context";
    scene()->addChild(LayerColor::create(kScene));
    driver().step();
    driver().loseFocus();
    driver().step();
    Scene* next = Scene::create();
    next->addChild(LayerColor::create(kBlue));
    driver().director().replaceScene(next);
    driver().view().queueInput(ViewInput{ViewInput::Kind::Redraw});
    driver().step();
    EXPECT_TRUE(nearColor(pixelOnScreen(64, 64), kScene)) << describe(pixelOnScreen(64, 64));
    EXPECT_NE(driver().director().getRunningScene(), next);
    driver().gainFocus();
    driver().step();
    EXPECT_EQ(driver().director().getRunningScene(), next);
    EXPECT_TRUE(nearColor(pixelOnScreen(64, 64), kBlue)) << describe(pixelOnScreen(64, 64));
}

} // namespace
