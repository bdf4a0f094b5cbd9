// A damaged spooning scene file, or one without a node the screen needs: the screen says so in the log, plays
// nothing, and the player can still leave by the back key and the home button.
#include "SpoonScreenSupport.h"

#include "DamagedScene.h"
#include "TestTools.h"

using namespace engine;
using namespace screentest;
using namespace spoontest;

namespace {

const char* const kSceneFile = "lollipopSpoonedLayer.csb";

struct BrokenScene {
    const char* name;
    const char* removedNode; // nullptr: the file is not a scene file at all
    const char* named;       // what the log line names
};
void PrintTo(const BrokenScene& c, std::ostream* out) { *out << c.name; }

class SceneFailureTest : public SpoonScreenFixture, public ::testing::WithParamInterface<BrokenScene> {
protected:
    // A broken scene file in a folder searched before the packaged resources.
    void writeBrokenScene() {
        ASSERT_TRUE(damagedscene::shadowScene(temporaryFolder(), kSceneFile, "lollipopSpoonedLayer.json", GetParam().removedNode));
    }
};

TEST_P(SceneFailureTest, TheScreenSaysWhatIsMissingPlaysNothingAndLetsThePlayerLeave) {
    launch();
    writeBrokenScene();
    LogCapture log(LogLevel::Error);
    FoodData::setFlavor("banana");
    LoadingLayer::installGlobalHandlers();
    Scene* scene = Scene::create();
    scene->addChild(SpoonedLayer::create());
    Director::getInstance()->replaceScene(scene);
    ASSERT_TRUE(stepUntil([this] { return screen() != nullptr; }, 1.0));
    const double entered = driver().now();
    EXPECT_TRUE(log.contains(GetParam().named)) << "the log names what is missing";
    driver().advance(4.0);
    EXPECT_TRUE(sounds(AudioOp::PlayEffect, entered).empty()) << "nothing plays";
    EXPECT_NE(screen(), nullptr);

    driver().backKey();
    driver().step();
    ASSERT_NE(dialog(), nullptr) << "the back key still asks to start over";
    answer("btn_yes");
    ASSERT_TRUE(stepUntil([this] { return !homeEntries_.empty(); }, 8.0)) << "yes leads home";
}

INSTANTIATE_TEST_SUITE_P(Broken, SceneFailureTest,
                         ::testing::Values(BrokenScene{"not_a_scene_file", nullptr, "lollipopSpoonedLayer.csb lacks"},
                                           BrokenScene{"no_spoon", "spoon", "lacks spoon, inSpoon"},
                                           BrokenScene{"no_batter_in_the_first_mould", "inMould", "mould0/inMould"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
