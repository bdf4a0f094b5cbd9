// The window build: an SDL2 window with a GL ES context under a virtual X display. The check runs this test binary
// again under xvfb-run (so the test process itself needs no display) with the disabled WindowChild test enabled.
#include "RenderTestSupport.h"

#include "engine/platform/ArrowKeyTilt.h"
#include "engine/platform/SdlView.h"
#include "engine/platform/ViewFactory.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Sprite.h"

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>

using namespace engine;

namespace {

constexpr Color4B kBackground{20, 40, 60, 255};
constexpr Color4B kSpriteColour{255, 128, 0, 255};
constexpr int kWidth = 240, kHeight = 360;

TEST(Window, OpensUnderAVirtualDisplayDrawsAndSavesAScreenshot) {
    if (std::system("command -v xvfb-run > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "xvfb-run is not installed, so the window build cannot be started here";
    TemporaryFolder folder;
    const std::string screenshot = folder.path("window.png");
    const std::string output = folder.path("child.log");
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    // Leak checking is off in the child only: under sanitizers the X11/EGL stack's one-off allocations would fail it.
    const std::string command = "ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" "
                                "env -u LOLLIPOP_HEADLESS LOLLIPOP_WINDOW_SCREENSHOT='" + screenshot +
                                "' xvfb-run -a -s '-screen 0 1024x1024x24' '" + self +
                                "' --gtest_also_run_disabled_tests --gtest_filter='WindowChild.*' > '" + output +
                                "' 2>&1";
    int status = std::system(command.c_str());
    std::ifstream log(output);
    std::stringstream text;
    text << log.rdbuf();
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the window run failed:\n" << text.str();
    ASSERT_NE(text.str().find("[  PASSED  ] 1 test"), std::string::npos) << text.str();

    Image* picture = Image::createWithFile(screenshot);
    ASSERT_NE(picture, nullptr) << "no screenshot from the window run";
    ASSERT_EQ(picture->getWidth(), kWidth);
    ASSERT_EQ(picture->getHeight(), kHeight);
    EXPECT_TRUE(nearColor(picture->getPixel(5, 5), kBackground)) << describe(picture->getPixel(5, 5));
    EXPECT_TRUE(nearColor(picture->getPixel(kWidth / 2, kHeight / 2), kSpriteColour))
        << describe(picture->getPixel(kWidth / 2, kHeight / 2));
}

// Only run by the test above, under the virtual display.
TEST(WindowChild, DISABLED_DrawsAndTranslatesInput) {
    const char* screenshot = std::getenv("LOLLIPOP_WINDOW_SCREENSHOT");
    ASSERT_TRUE(screenshot && std::getenv("DISPLAY")) << "run through Window.OpensUnderAVirtualDisplay...";
    unsetenv("LOLLIPOP_HEADLESS"); // the test main asks every test for off-screen views; this one wants the window
    Director* director = Director::getInstance();
    GLView* view = createWindowView({kWidth, kHeight}, "lollipop window test");
    auto* window = dynamic_cast<SdlView*>(view);
    ASSERT_NE(window, nullptr) << "with a display a window opens";
    director->setOpenGLView(view);
    view->setDesignResolutionSize(kWidth, kHeight, ResolutionPolicy::ShowAll);
    ASSERT_NE(director->getRenderer(), nullptr);

    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create(kBackground));
    Texture2D* white = makeTexture("white", 4, 4, [](int, int) { return kWhite; });
    Sprite* sprite = Sprite::createWithTexture(white);
    sprite->setColor({kSpriteColour.r, kSpriteColour.g, kSpriteColour.b});
    sprite->setScale(10);
    sprite->setPosition(kWidth / 2.0f, kHeight / 2.0f);
    scene->addChild(sprite);
    director->runWithScene(scene);
    bool saved = false;
    for (int frame = 0; frame < 3; ++frame) {
        if (frame == 2)
            director->getRenderer()->requestFrameCapture([&saved, screenshot](Image* picture) {
                saved = picture && picture->saveToFile(screenshot);
            });
        director->mainLoop(1.0f / 60);
    }
    EXPECT_TRUE(saved);

    // Platform input becomes view input.
    auto push = [](SDL_Event event) { SDL_PushEvent(&event); };
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 30;
    e.button.y = 40;
    push(e);
    e.type = SDL_MOUSEMOTION;
    e.motion.x = 50;
    e.motion.y = 45;
    push(e);
    e = {};
    e.type = SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 50;
    e.button.y = 45;
    push(e);
    auto key = [&push](Uint32 type, SDL_Keycode code) {
        SDL_Event k{};
        k.type = type;
        k.key.keysym.sym = code;
        push(k);
    };
    key(SDL_KEYDOWN, SDLK_LEFT);
    key(SDL_KEYUP, SDLK_LEFT);
    key(SDL_KEYDOWN, SDLK_ESCAPE);
    key(SDL_KEYUP, SDLK_ESCAPE);
    auto windowEvent = [&push](Uint8 what) {
        SDL_Event w{};
        w.type = SDL_WINDOWEVENT;
        w.window.event = what;
        push(w);
    };
    windowEvent(SDL_WINDOWEVENT_MINIMIZED);
    windowEvent(SDL_WINDOWEVENT_RESTORED);
    e = {};
    e.type = SDL_QUIT;
    push(e);

    std::vector<ViewInput> input = view->pollInput();
    using Kind = ViewInput::Kind;
    std::vector<Kind> kinds;
    for (const ViewInput& i : input) kinds.push_back(i.kind);
    const std::vector<Kind> expected = {Kind::TouchBegan,  Kind::TouchMoved,   Kind::TouchEnded,  Kind::Acceleration,
                                        Kind::Acceleration, Kind::KeyPressed,  Kind::KeyReleased, Kind::EnterBackground,
                                        Kind::EnterForeground, Kind::Quit};
    ASSERT_EQ(kinds, expected);
    EXPECT_EQ(input[0].framePoint, (Vec2{30, 40}));
    EXPECT_EQ(input[2].framePoint, (Vec2{50, 45}));
    EXPECT_DOUBLE_EQ(input[3].acceleration.x, -kArrowKeyTiltG);
    EXPECT_DOUBLE_EQ(input[4].acceleration.x, 0);
    EXPECT_DOUBLE_EQ(input[4].acceleration.z, -1);
    EXPECT_EQ(input[5].key, KeyCode::Back);
    EXPECT_TRUE(view->windowShouldClose());

    // A resize keeps the aspect the window opened with.
    window->resizeWindow(480, 480);
    Size frame = view->getFrameSize();
    EXPECT_NEAR(frame.width / frame.height, double(kWidth) / kHeight, 0.01) << frame.width << "x" << frame.height;
    EXPECT_LE(frame.height, 480);

    Director::destroyInstance();
}

} // namespace
