// The window build: an SDL2 window with a GL ES context under a virtual X display. The check runs this test binary
// again under a virtual display of its own (so the test process itself needs no display) with the disabled WindowChild tests enabled.
#include "RenderTestSupport.h"
#include "VirtualDisplay.h"
#include "X11Resize.h"

#include "engine/platform/ArrowKeyTilt.h"
#include "engine/platform/SdlView.h"
#include "engine/platform/ViewFactory.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"

#include <GLES2/gl2.h>
#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <fstream>
#include <sstream>
#include <sys/wait.h>

using namespace engine;

namespace {

constexpr Color4B kBackground{20, 40, 60, 255};
constexpr Color4B kSpriteColour{255, 128, 0, 255};
constexpr int kWidth = 240, kHeight = 360;

TEST(Window, OpensUnderAVirtualDisplayDrawsAndSavesAScreenshot) {
    if (std::system("command -v Xvfb > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "Xvfb is not installed, so the window build cannot be started here";
    TemporaryFolder folder;
    const std::string screenshot = folder.path("window.png");
    const std::string output = folder.path("child.log");
    const ChildRun child = runThisBinaryUnderVirtualDisplay("WindowChild.*", "LOLLIPOP_WINDOW_SCREENSHOT='" + screenshot + "'",
                                                            "1024x1024x24", output);
    ASSERT_TRUE(child.succeeded) << "the window run failed:\n" << child.output;
    ASSERT_NE(child.output.find("[  PASSED  ] 2 tests"), std::string::npos) << child.output;

    Image* picture = Image::createWithFile(screenshot);
    ASSERT_NE(picture, nullptr) << "no screenshot from the window run";
    ASSERT_EQ(picture->getWidth(), kWidth);
    ASSERT_EQ(picture->getHeight(), kHeight);
    EXPECT_TRUE(nearColor(picture->getPixel(5, 5), kBackground)) << describe(picture->getPixel(5, 5));
    EXPECT_TRUE(nearColor(picture->getPixel(kWidth / 2, kHeight / 2), kSpriteColour))
        << describe(picture->getPixel(kWidth / 2, kHeight / 2));
}

// A display that does not answer (a stale DISPLAY): SDL would fall back to a driver that shows nothing; the game
// must see that there is no window and say why, so the run goes on headless instead of drawing for no one.
TEST(Window, IsNotOpenedWhenTheDisplayDoesNotAnswer) {
    struct Environment {
        std::string name;
        std::optional<std::string> was;
        Environment(std::string n, const char* value) : name(std::move(n)) {
            if (const char* old = std::getenv(name.c_str())) was = old;
            if (value) setenv(name.c_str(), value, 1);
            else unsetenv(name.c_str());
        }
        ~Environment() {
            if (was) setenv(name.c_str(), was->c_str(), 1);
            else unsetenv(name.c_str());
        }
    };
    Environment display("DISPLAY", ":65001"), wayland("WAYLAND_DISPLAY", nullptr), driver("SDL_VIDEODRIVER", nullptr),
        headless("LOLLIPOP_HEADLESS", nullptr);
    LogCapture log;
    EXPECT_EQ(createWindowView({kWidth, kHeight}, "lollipop window test"), nullptr);
    EXPECT_TRUE(log.contains("no display server answers at DISPLAY=:65001")) << log.text();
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
    // Opened at the largest 2:3 whose outside fits the 1024 x 1024 display (no window manager here: the usual
    // title bar and borders are left free), wholly on it.
    int x = 0, y = 0, w = 0, h = 0;
    SDL_GetWindowPosition(window->getWindow(), &x, &y);
    SDL_GetWindowSize(window->getWindow(), &w, &h);
    EXPECT_EQ(h, 1024 - 34) << w << "x" << h;
    EXPECT_NEAR(double(w) / h, double(kWidth) / kHeight, 0.01) << w << "x" << h;
    // Without a window manager the window stands where its frame would, the room for a title bar below it.
    EXPECT_GE(y, 0);
    EXPECT_LE(y + h + 34, 1024);
    EXPECT_GE(x, 0);
    EXPECT_LE(x + w, 1024);
    EXPECT_EQ(view->getFrameSize(), (Size{float(w), float(h)}));
    EXPECT_STREQ(SDL_GetWindowTitle(window->getWindow()), "lollipop window test");
    window->resizeWindow(kWidth, kHeight);
    view->pollInput();
    ASSERT_EQ(view->getFrameSize(), (Size{kWidth, kHeight}));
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

namespace {

void push(SDL_Event event) { SDL_PushEvent(&event); }

// A finger as SDL reports it: across the window from 0 to 1.
void pushFinger(Uint32 type, SDL_FingerID finger, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x;
    e.tfinger.y = y;
    push(e);
}

// The mouse click SDL makes from a finger (or a real one, by `which`), in window points.
void pushMouseButton(Uint32 type, Uint32 which, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.which = which;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    push(e);
}

void pushWindowEvent(Uint8 what) {
    SDL_Event w{};
    w.type = SDL_WINDOWEVENT;
    w.window.event = what;
    push(w);
}

void pushKey(SDL_Keycode code, Uint16 modifiers = KMOD_NONE) {
    for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
        SDL_Event k{};
        k.type = type;
        k.key.keysym.sym = code;
        k.key.keysym.mod = modifiers;
        push(k);
    }
}

std::vector<ViewInput::Kind> kindsOf(const std::vector<ViewInput>& input) {
    std::vector<ViewInput::Kind> kinds;
    for (const ViewInput& i : input) kinds.push_back(i.kind);
    return kinds;
}

// Until the X server has answered: full screen arrives as a window event some time after it was asked for.
template <class Done>
bool pollUntil(GLView* view, Done done) {
    for (int attempt = 0; attempt < 200 && !done(); ++attempt) {
        view->pollInput();
        SDL_Delay(10);
    }
    return done();
}

// Only run by Window.OpensUnderAVirtualDisplay..., under the virtual display.
TEST(WindowChild, DISABLED_TakesTheFirstFingerOnceFocusAndFullScreen) {
    ASSERT_TRUE(std::getenv("DISPLAY")) << "run through Window.OpensUnderAVirtualDisplay...";
    unsetenv("LOLLIPOP_HEADLESS");
    Director* director = Director::getInstance();
    GLView* view = createWindowView({kWidth, kHeight}, "lollipop window test");
    auto* window = dynamic_cast<SdlView*>(view);
    ASSERT_NE(window, nullptr) << "with a display a window opens";
    window->resizeWindow(kWidth, kHeight);
    view->pollInput();
    ASSERT_EQ(view->getFrameSize(), (Size{kWidth, kHeight}));
    director->setOpenGLView(view);
    view->setDesignResolutionSize(kWidth, kHeight, ResolutionPolicy::NoBorder);

    // A button at design (60, 180), that is frame pixels (60, 180) from the top left, a quarter across the window
    // and half way down.
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create(kBackground));
    ui::Button* button = ui::Button::create();
    button->setContentSize({80, 80});
    button->setPosition({60, 180});
    std::vector<ui::TouchEventType> events;
    button->addTouchEventListener([&events](Ref*, ui::TouchEventType type) { events.push_back(type); });
    scene->addChild(button);
    director->runWithScene(scene);
    director->mainLoop(1.0f / 60);

    // A tap with one finger, the click SDL makes of it, and a second finger that lands and lifts meanwhile: the
    // button sees one press and one release.
    constexpr SDL_FingerID kFirst = 7, kSecond = 8;
    pushFinger(SDL_FINGERDOWN, kFirst, 0.25f, 0.5f);
    pushMouseButton(SDL_MOUSEBUTTONDOWN, SDL_TOUCH_MOUSEID, 60, 180);
    pushFinger(SDL_FINGERDOWN, kSecond, 0.3f, 0.52f);
    pushFinger(SDL_FINGERMOTION, kSecond, 0.9f, 0.9f);
    pushFinger(SDL_FINGERUP, kSecond, 0.9f, 0.9f);
    pushFinger(SDL_FINGERMOTION, kFirst, 0.26f, 0.5f);
    pushFinger(SDL_FINGERUP, kFirst, 0.26f, 0.5f);
    pushMouseButton(SDL_MOUSEBUTTONUP, SDL_TOUCH_MOUSEID, 62, 180);
    for (int frame = 0; frame < 3; ++frame) director->mainLoop(1.0f / 60);
    using T = ui::TouchEventType;
    EXPECT_EQ(events, (std::vector<T>{T::Began, T::Moved, T::Ended}));

    // The mouse still taps as before.
    events.clear();
    pushMouseButton(SDL_MOUSEBUTTONDOWN, 0, 60, 180);
    pushMouseButton(SDL_MOUSEBUTTONUP, 0, 60, 180);
    for (int frame = 0; frame < 3; ++frame) director->mainLoop(1.0f / 60);
    EXPECT_EQ(events, (std::vector<T>{T::Began, T::Ended}));

    // Leaving the focus while shown is not the background, and coming back is at once; minimised, the return is
    // from the background, once the window is shown with the focus again; asked for its picture, the window says so.
    using Kind = ViewInput::Kind;
    struct Case {
        std::vector<Uint8> events;
        std::vector<Kind> expected;
    };
    const Case cases[] = {
        {{SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED}, {Kind::FocusLost, Kind::FocusGained}},
        {{SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_EXPOSED, SDL_WINDOWEVENT_FOCUS_GAINED},
         {Kind::FocusLost, Kind::Redraw, Kind::FocusGained}},
        {{SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED,
          SDL_WINDOWEVENT_RESTORED},
         {Kind::EnterBackground, Kind::EnterForeground}},
        {{SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED,
          SDL_WINDOWEVENT_FOCUS_GAINED},
         {Kind::FocusLost, Kind::EnterBackground, Kind::EnterForeground}},
        {{SDL_WINDOWEVENT_HIDDEN, SDL_WINDOWEVENT_SHOWN}, {Kind::EnterBackground, Kind::EnterForeground}},
    };
    for (const Case& c : cases) {
        for (Uint8 e : c.events) pushWindowEvent(e);
        EXPECT_EQ(kindsOf(view->pollInput()), c.expected) << "window events from " << int(c.events.front());
    }

    // Paused without the focus, the window shows its picture again when the window system lost it.
    auto onScreen = [window] {
        const auto rgb = pixelOnScreen(window->getWindow(), kWidth / 2, 10);
        return rgb ? Color4B{(*rgb)[0], (*rgb)[1], (*rgb)[2], 255} : Color4B{};
    };
    pushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    director->mainLoop(1.0f / 60);
    ASSERT_FALSE(director->isAnimating());
    glClearColor(1, 0, 0, 1); // what a reparenting leaves: anything
    glClear(GL_COLOR_BUFFER_BIT);
    view->swapBuffers();
    ASSERT_TRUE(nearColor(onScreen(), kRed)) << describe(onScreen());
    pushWindowEvent(SDL_WINDOWEVENT_EXPOSED);
    director->mainLoop(1.0f / 60);
    EXPECT_TRUE(nearColor(onScreen(), kBackground)) << describe(onScreen());
    EXPECT_FALSE(director->isAnimating());
    pushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    director->mainLoop(1.0f / 60);
    EXPECT_TRUE(director->isAnimating());
    // A finger held while focus goes is cancelled where it was, and its late lift is not a release.
    pushFinger(SDL_FINGERDOWN, kFirst, 0.5f, 0.5f);
    pushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    pushFinger(SDL_FINGERUP, kFirst, 0.5f, 0.5f);
    pushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    std::vector<ViewInput> held = view->pollInput();
    ASSERT_EQ(kindsOf(held),
              (std::vector<Kind>{Kind::TouchBegan, Kind::TouchCancelled, Kind::FocusLost, Kind::FocusGained}));
    EXPECT_EQ(held[1].framePoint, (Vec2{120, 180}));

    // F11: full screen on the 1024x1024 display, the frame keeping the window's 2:3 between bars left and right.
    pushKey(SDLK_F11);
    view->pollInput();
    ASSERT_EQ(resizeAsWindowManager(window->getWindow(), 1024, 1024), "");
    ASSERT_TRUE(pollUntil(view, [view] { return view->getSurfaceSize().width == 1024; }))
        << "full screen gives a surface of " << view->getSurfaceSize().width << "x" << view->getSurfaceSize().height;
    EXPECT_TRUE(window->isFullScreen());
    EXPECT_EQ(view->getSurfaceSize(), (Size{1024, 1024}));
    EXPECT_EQ(view->getFrameSize(), (Size{683, 1024}));
    EXPECT_EQ(view->getFrameOrigin(), (Vec2{170, 0}));

    // Drawn: the frame in the middle, black bars beside it; a capture is the frame alone. (The window's surface
    // takes its new size at the first frame shown.)
    director->mainLoop(1.0f / 60);
    Color4B bar{}, frameMiddle{};
    Size captured;
    director->getRenderer()->requestFrameCapture([&](Image* picture) {
        if (picture) captured = {float(picture->getWidth()), float(picture->getHeight())};
        if (picture) frameMiddle = picture->getPixel(341, 512);
        glReadPixels(20, 512, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, &bar);
    });
    director->mainLoop(1.0f / 60);
    EXPECT_EQ(captured, (Size{683, 1024}));
    EXPECT_TRUE(nearColor(frameMiddle, kBackground)) << describe(frameMiddle);
    EXPECT_TRUE(nearColor(bar, kBlack)) << describe(bar);

    // A finger maps through the bars: the frame's left edge and middle.
    pushFinger(SDL_FINGERDOWN, kFirst, 170.0f / 1024, 0.5f);
    pushFinger(SDL_FINGERUP, kFirst, 0.5f, 0.25f);
    std::vector<ViewInput> input = view->pollInput();
    ASSERT_EQ(kindsOf(input), (std::vector<Kind>{Kind::TouchBegan, Kind::TouchEnded}));
    EXPECT_NEAR(input[0].framePoint.x, 0, 0.01);
    EXPECT_NEAR(input[0].framePoint.y, 512, 0.01);
    EXPECT_NEAR(input[1].framePoint.x, 512 - 170, 0.01);
    EXPECT_NEAR(input[1].framePoint.y, 256, 0.01);

    // Alt+Enter: back to the window as it was.
    pushKey(SDLK_RETURN, KMOD_LALT);
    view->pollInput();
    ASSERT_EQ(resizeAsWindowManager(window->getWindow(), kWidth, kHeight), "");
    ASSERT_TRUE(pollUntil(view, [view] { return view->getSurfaceSize().width < 1024; }))
        << "leaving full screen leaves a surface of " << view->getSurfaceSize().width;
    EXPECT_FALSE(window->isFullScreen());
    EXPECT_EQ(view->getFrameOrigin(), (Vec2{0, 0}));
    EXPECT_EQ(view->getFrameSize(), (Size{kWidth, kHeight}));

    Director::destroyInstance();
}

} // namespace
