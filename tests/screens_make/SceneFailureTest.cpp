// A damaged add-ingredients scene file, or one without a node the screen needs: the screen says so in the log, plays
// nothing, and the player can still leave by the back key (or the home button when the file has one).
#include "MakeScreenSupport.h"

#include "DamagedScene.h"
#include "TestTools.h"

using namespace engine;
using namespace screentest;
using namespace maketest;

namespace {

struct BrokenScene {
    const char* name;
    const char* removedNode; // nullptr: the file is not a scene file at all
    bool leaveByHomeButton;
};
void PrintTo(const BrokenScene& c, std::ostream* out) { *out << c.name; }

class SceneFailureTest : public MakeScreenFixture, public ::testing::WithParamInterface<BrokenScene> {
protected:
    // A broken scene file in a folder searched before the packaged resources.
    void writeBrokenScene() {
        ASSERT_TRUE(damagedscene::shadowScene(temporaryFolder(), AddIngredients::kSceneFile, "AddIngredients.json", GetParam().removedNode));
    }
};

TEST_P(SceneFailureTest, TheScreenSaysWhatIsWrongAndStillLetsThePlayerLeave) {
    launchToHome();
    runHomeTo(3.0);
    writeBrokenScene();
    LogCapture log(LogLevel::Warning);
    driver().tap(driver().worldPosition("btn_play"));
    ASSERT_TRUE(stepUntil([this] { return onScreen(); }, 8.0)) << "play still leads to the screen";
    entered_ = driver().now();
    EXPECT_TRUE(log.contains(AddIngredients::kSceneFile)) << "the log names the file";
    EXPECT_FALSE(screen()->isSceneComplete());
    runMakeTo(3.0);
    EXPECT_FALSE(driver().isShown("water")) << "nothing is played";
    EXPECT_FALSE(driver().isShown("sugar"));
    const std::vector<std::string> played = effectsPlayed();
    EXPECT_EQ(std::count(played.begin(), played.end(), std::string(kFlyIn)), 3) << "only the home screen's";

    if (GetParam().leaveByHomeButton) {
        ASSERT_TRUE(driver().isShown("btn_home"));
        driver().tap(driver().worldPosition("btn_home"));
    } else {
        driver().backKey();
        driver().step();
    }
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(dialog()->getText(), "Do you want to start over with a new game?");
    answer("btn_yes");
    EXPECT_TRUE(stepUntil([this] { return homeEntries_.size() == 2; }, 6.0)) << "back home";
}

INSTANTIATE_TEST_SUITE_P(
    Files, SceneFailureTest,
    ::testing::Values(BrokenScene{"NotASceneFileBackKey", nullptr, false},
                      BrokenScene{"WithoutSugarInBowlHomeButton", "sugarInbowl", true},
                      BrokenScene{"WithoutFlavorContainerBackKey", "flavorContainer", false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
