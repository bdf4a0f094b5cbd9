// Screens that cannot be built: a scene file that does not load leaves an empty studio layer and the screen goes on
// without it; a screen whose initialisation fails is destroyed and nothing is added.
#include "FrameworkFixture.h"

#include "core/DynObject.h"
#include "helpers/KeyBackEvent.h"

using namespace engine;
using namespace framework_test;

namespace {

class ScreenFailure : public FrameworkFixture {};

TEST_F(ScreenFailure, MissingSceneFileGivesAnEmptyStudioLayerAndTheScreenStillWorks) {
    LogCapture logs(LogLevel::Warning);
    RecordingScreen* screen = showScreen("no/such/screen.csb");
    ASSERT_NE(screen, nullptr);
    StudioLayer* studio = screen->getStudioLayer();
    ASSERT_NE(studio, nullptr);
    EXPECT_TRUE(logs.contains("no/such/screen.csb"));

    EXPECT_EQ(studio->getRoot(), nullptr);
    EXPECT_EQ(studio->getAction(), nullptr);
    EXPECT_EQ(studio->getChildrenCount(), 0u);
    for (const char* name : {"bg", "finger", "btn_home", "btn_more", "btn_next", "btn_next_light", "Audio"})
        EXPECT_EQ(studio->getNodeByName(name), nullptr) << name;
    EXPECT_EQ(studio->getPosinWord("btn_home"), Vec2(0, 0));
    EXPECT_EQ(studio->playNodeSound("showAudio"), -1);
    bool called = false;
    studio->playAction("in", [&] { called = true; });
    studio->changeNode("bg", std::string("ui/btn_ok.png"));
    screen->changeHDPic("bg", "_h");

    driver().advance(3.0);
    EXPECT_FALSE(called);
    EXPECT_EQ(driver().runningScreen(), screen);
    // The entrance still registered the back key and the click routing.
    driver().backKey();
    driver().step();
    EXPECT_EQ(screen->backPresses, 1);
    EXPECT_TRUE(static_cast<bool>(studio->clickCallback));
}

TEST_F(ScreenFailure, DamagedSceneFileIsTreatedLikeAMissingOne) {
    std::string path = writeScene("good.csb", sceneSource({button("btn_home", 100, 100)}));
    auto bytes = FileUtils::readFile(path);
    ASSERT_TRUE(bytes);
    (*bytes)[bytes->size() / 2] ^= 0xFF;
    std::string damaged = temporaryFolder() + "damaged.csb";
    ASSERT_TRUE(FileUtils::writeFile(damaged, bytes->data(), bytes->size()));

    RecordingScreen* screen = showScreen(damaged);
    ASSERT_NE(screen->getStudioLayer(), nullptr);
    EXPECT_EQ(screen->getStudioLayer()->getRoot(), nullptr);
    EXPECT_EQ(screen->getStudioLayer()->getNodeByName("btn_home"), nullptr);
}

// A screen whose initialisation fails, also creatable by its class name.
int failingScreensAlive = 0;

class FailingScreen : public BaseStepLayer {
    DECLARE_DYNCLASS(FailingScreen)
public:
    static FailingScreen* create() {
        auto* screen = new (std::nothrow) FailingScreen();
        if (screen && screen->init()) {
            screen->autorelease();
            return screen;
        }
        delete screen;
        return nullptr;
    }
    bool init() override {
        if (!BaseStepLayer::init()) return false;
        attachStudioLayer("no/such/screen.csb");
        return false; // something the screen needs is missing
    }
    FailingScreen() { ++failingScreensAlive; }
    ~FailingScreen() override { --failingScreensAlive; }
};
IMPLEMENT_DYNCLASS(FailingScreen)

TEST_F(ScreenFailure, ScreenWhoseInitFailsIsDestroyedAndTheEmptySceneIsShown) {
    RecordingScreen* before = showScreen("no/such/screen.csb");
    ASSERT_NE(before, nullptr);

    Scene* scene = Scene::create();
    FailingScreen* failed = FailingScreen::create();
    EXPECT_EQ(failed, nullptr);
    scene->addChild(failed);
    EXPECT_EQ(dynamic_cast<FailingScreen*>(DynObject::createDynObject("FailingScreen")), nullptr);
    EXPECT_EQ(failingScreensAlive, 0);

    director().replaceScene(scene);
    driver().step();
    EXPECT_EQ(director().getRunningScene(), scene);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    // The empty scene keeps running; the back key finds nobody and nothing breaks.
    driver().backKey();
    driver().advance(1.0);
    EXPECT_EQ(director().getRunningScene(), scene);
}

} // namespace
