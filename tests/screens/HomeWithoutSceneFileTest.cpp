// A home screen whose scene file gives no play button (not a scene file at all, cut off half way, or without
// "btn_play"): the log says so, and the child still has a way on: a plain play button that leads to the make screen through the interlude, once
// however often it is tapped, and the back key that offers to quit as on a healthy home screen.
#include "DamagedScene.h"
#include "ScopedScreenClass.h"
#include "ScreenTestSupport.h"
#include "TestTools.h"

#include "engine/events/EventDispatcher.h"
#include "engine/platform/FileUtils.h"

#include <fstream>
#include <iterator>

using namespace engine;
using namespace screentest;

namespace {

const char* kSceneFile = "HomeLayer.csb";
const char* kStart = "sound/start.mp3";
const char* kButton = "sound/general/button_general.mp3";

// What play leads to in these tests.
class StandInMakeScreen : public BaseStepLayer {
public:
    static DynObject* createObject() { return engine::createInitialised(new (std::nothrow) StandInMakeScreen()); }
};

enum class DamageKind { NotASceneFile, CutOffHalfWay, WithoutPlayButton };
struct Damage {
    const char* name;
    DamageKind kind;
};
void PrintTo(const Damage& d, std::ostream* out) { *out << d.name; }

class HomeWithoutSceneFileTest : public ScreenFixture, public ::testing::WithParamInterface<Damage> {
protected:
    // Launches with the damaged file found before the packaged one and runs until the home screen has come in.
    void launchToDamagedHome() {
        launch();
        writeDamagedScene();
        ASSERT_TRUE(stepUntil([this] { return !homeEntries_.empty(); }, 12.0)) << "the home screen was never entered";
    }
    void writeDamagedScene() {
        switch (GetParam().kind) {
        case DamageKind::NotASceneFile:
            ASSERT_TRUE(damagedscene::shadowScene(temporaryFolder(), kSceneFile, "HomeLayer.json", nullptr));
            break;
        case DamageKind::WithoutPlayButton:
            ASSERT_TRUE(damagedscene::shadowScene(temporaryFolder(), kSceneFile, "HomeLayer.json", "btn_play"));
            break;
        case DamageKind::CutOffHalfWay: {
            std::ifstream in(std::string(LOLLIPOP_SOURCE_DIR) + "/Resources/studio/" + kSceneFile, std::ios::binary);
            std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
            ASSERT_GT(bytes.size(), 16u) << "the packaged scene file";
            ASSERT_TRUE(FileUtils::writeFile(temporaryFolder() + kSceneFile, bytes.data(), bytes.size() / 2));
            damagedscene::searchFirst(temporaryFolder());
            break;
        }
        }
    }
};

TEST_P(HomeWithoutSceneFileTest, APlainPlayButtonLeadsOnOnceAndTheLogSaysWhy) {
    ScopedScreenClass makeScreen("AddIngredients", &StandInMakeScreen::createObject);
    LogCapture log(LogLevel::Warning);
    launchToDamagedHome();
    ASSERT_EQ(driver().runningScreenName(), "HomeLayer");
    EXPECT_TRUE(log.contains(std::string("no play button from the scene file ") + kSceneFile));
    ASSERT_TRUE(driver().isShown("btn_play"));
    const Vec2 play = driver().worldPosition("btn_play");
    const Size visible = Director::getInstance()->getVisibleSize();
    const Vec2 origin = Director::getInstance()->getVisibleOrigin();
    EXPECT_NEAR(play.x, origin.x + visible.width / 2, 1) << "in the middle";
    EXPECT_NEAR(play.y, origin.y + visible.height / 2, 1);

    runHomeTo(3.0); // what is left of the intro is over
    const double pressed = driver().now();
    driver().tap(play);
    ASSERT_NE(interlude(), nullptr) << "play leads on through the ad interlude";
    driver().tap(play); // the interlude swallows it
    ASSERT_TRUE(stepUntil([this] { return interlude() == nullptr; }, 4.0)) << "the interlude ends";
    driver().tap(play); // locked: the screen is on its way out
    ASSERT_TRUE(stepUntil([this] { return !transition() && dynamic_cast<StandInMakeScreen*>(driver().runningScreen()); },
                          4.0))
        << "the make screen comes in";
    std::vector<std::string> effects;
    for (const TimedSound& s : sounds(AudioOp::PlayEffect, pressed)) effects.push_back(s.name);
    EXPECT_EQ(effects, (std::vector<std::string>{kButton, kStart})) << "one press, one start";
}

TEST_P(HomeWithoutSceneFileTest, TheBackKeyOffersToQuitNoKeepsTheScreenAndYesEndsTheGame) {
    launchToDamagedHome();
    driver().backKey();
    driver().step();
    ASSERT_NE(dialog(), nullptr) << "the back key works without the scene file";
    EXPECT_EQ(dialog()->getText(), "Are you sure you want to exit this game?");
    answer("btn_no");
    ASSERT_TRUE(stepUntil([this] { return dialog() == nullptr; }, 1.0)) << "the dialog closes";
    driver().step(30);
    EXPECT_EQ(driver().runningScreenName(), "HomeLayer");
    EXPECT_FALSE(Director::getInstance()->hasEnded());

    driver().backKey();
    driver().step();
    ASSERT_NE(dialog(), nullptr) << "asked again";
    answer("btn_yes");
    EXPECT_TRUE(stepUntil([] { return Director::getInstance()->hasEnded(); }, 2.0)) << "yes ends the game";
}

INSTANTIATE_TEST_SUITE_P(Files, HomeWithoutSceneFileTest,
                         ::testing::Values(Damage{"NotASceneFile", DamageKind::NotASceneFile},
                                           Damage{"CutOffHalfWay", DamageKind::CutOffHalfWay},
                                           Damage{"WithoutPlayButton", DamageKind::WithoutPlayButton}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
