// The window's GL ES context on X11, both ways SDL can make it: through GLX (the default where the server offers GL
// ES there, as Mesa's does; frames then reach the server in shared memory) and through EGL (the fallback). Each runs
// this binary again under a virtual display of its own with the disabled child test enabled, which draws a frame and saves it.
#include "RenderTestSupport.h"
#include "VirtualDisplay.h"

#include "engine/platform/SdlView.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Sprite.h"

#include <EGL/egl.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>

using namespace engine;

namespace {

constexpr Color4B kBackground{30, 90, 60, 255};
constexpr Color4B kSpriteColour{250, 200, 20, 255};
constexpr int kWidth = 200, kHeight = 300;

struct ContextCase {
    const char* name;
    const char* environment; // for the child
    bool egl;                // the context the child must get
};

void PrintTo(const ContextCase& c, std::ostream* out) { *out << c.name; }

class WindowContext : public ::testing::TestWithParam<ContextCase> {};

TEST_P(WindowContext, DrawsTheFrameThroughTheContextSdlMade) {
    if (std::system("command -v Xvfb > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "Xvfb is not installed, so the window cannot be opened here";
    const ContextCase& c = GetParam();
    TemporaryFolder folder;
    const std::string screenshot = folder.path("frame.png");
    const std::string output = folder.path("child.log");
    const ChildRun child = runThisBinaryUnderVirtualDisplay(
        "WindowContextChild.*",
        std::string(c.environment) + " LOLLIPOP_EXPECT_EGL=" + (c.egl ? "1" : "0") + " LOLLIPOP_WINDOW_SCREENSHOT='" +
            screenshot + "'",
        "1024x1024x24", output);
    ASSERT_TRUE(child.succeeded) << "the window run failed:\n" << child.output;
    ASSERT_NE(child.output.find("[  PASSED  ] 1 test"), std::string::npos) << child.output;

    Image* picture = Image::createWithFile(screenshot);
    ASSERT_NE(picture, nullptr) << "no frame from the window run";
    ASSERT_EQ(picture->getWidth(), kWidth);
    ASSERT_EQ(picture->getHeight(), kHeight);
    EXPECT_TRUE(nearColor(picture->getPixel(3, 3), kBackground)) << describe(picture->getPixel(3, 3));
    EXPECT_TRUE(nearColor(picture->getPixel(kWidth / 2, kHeight / 2), kSpriteColour))
        << describe(picture->getPixel(kWidth / 2, kHeight / 2));
}

INSTANTIATE_TEST_SUITE_P(X11, WindowContext,
                         ::testing::Values(ContextCase{"GlxByDefault", "", false},
                                           ContextCase{"EglWhenAskedFor", "SDL_VIDEO_X11_FORCE_EGL=1", true}),
                         [](const ::testing::TestParamInfo<ContextCase>& info) { return info.param.name; });

// Only run by the test above, under the virtual display.
TEST(WindowContextChild, DISABLED_DrawsAFrame) {
    const char* screenshot = std::getenv("LOLLIPOP_WINDOW_SCREENSHOT");
    const char* expectEgl = std::getenv("LOLLIPOP_EXPECT_EGL");
    ASSERT_TRUE(screenshot && expectEgl && std::getenv("DISPLAY")) << "run through WindowContext.*";
    SdlView* view = SdlView::create({kWidth, kHeight}, "lollipop context test");
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(eglGetCurrentContext() != EGL_NO_CONTEXT, std::string(expectEgl) == "1")
        << "the context came through " << (eglGetCurrentContext() != EGL_NO_CONTEXT ? "EGL" : "GLX");
    view->resizeWindow(kWidth, kHeight); // it opened fitted to the display
    view->pollInput();
    view->setVsync(false); // GLX on a virtual display has no swap control: the answer differs by path
    Director* director = Director::getInstance();
    director->setOpenGLView(view);
    view->setDesignResolutionSize(kWidth, kHeight, ResolutionPolicy::ShowAll);
    ASSERT_NE(director->getRenderer(), nullptr);

    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create(kBackground));
    Sprite* sprite = Sprite::createWithTexture(makeTexture("white", 4, 4, [](int, int) { return kWhite; }));
    sprite->setColor({kSpriteColour.r, kSpriteColour.g, kSpriteColour.b});
    sprite->setScale(10);
    sprite->setPosition(kWidth / 2.0f, kHeight / 2.0f);
    scene->addChild(sprite);
    director->runWithScene(scene);
    bool saved = false;
    for (int frame = 0; frame < 3; ++frame) {
        if (frame == 2)
            director->getRenderer()->requestFrameCapture(
                [&saved, screenshot](Image* picture) { saved = picture && picture->saveToFile(screenshot); });
        director->mainLoop(1.0f / 60);
    }
    EXPECT_TRUE(saved);
    EXPECT_TRUE(view->canDraw()) << view->drawingFailure();
}

} // namespace
