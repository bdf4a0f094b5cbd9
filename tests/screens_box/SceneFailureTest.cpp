// A damaged copy of the candy box's scene file: the screen says what is missing, does what it still can, and the
// player can still go on (next) or start over (back key).
#include "BoxScreenSupport.h"

#include "DamagedScene.h"

using namespace engine;
using namespace boxtest;

namespace {

struct BrokenScene {
    const char* name;
    const char* removedNode; // nullptr: the file is not a scene file at all
    const char* named;       // in the log
};
void PrintTo(const BrokenScene& c, std::ostream* out) { *out << c.name; }

class BoxSceneFailureTest : public BoxFixture, public ::testing::WithParamInterface<BrokenScene> {};

TEST_P(BoxSceneFailureTest, TheScreenSaysWhatIsMissingAndThePlayerCanStillGoOn) {
    ScopedScreenClass eating("EatLayer", &StandInEatingScreen::createObject);
    prepare();
    ASSERT_TRUE(damagedscene::shadowScene(temporaryFolder(), "lollipopBoxDecoration.csb", "lollipopBoxDecoration.json",
                                          GetParam().removedNode));
    LogCapture log(LogLevel::Warning);
    openMadeScreen();
    runScreenTo(kStripIn + 0.1);
    if (item(0)) chooseKind(0);
    driver().tap({320, 760}); // where the compartments are in the whole file
    driver().tap({320, 470});
    driver().step(30);
    EXPECT_TRUE(log.contains(GetParam().named)) << log.text();
    ASSERT_EQ(screen(), box_.get());

    if (boxNode("btn_next")) {
        driver().tap(driver().worldPosition("btn_next"));
        ASSERT_TRUE(stepUntil([] { return Director::getInstance()->getSceneCount() == 2; }, 5.0)) << "next still leads on";
    } else {
        driver().backKey();
        driver().step();
        ASSERT_NE(dialog(), nullptr) << "the back key still asks to start over";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Broken, BoxSceneFailureTest,
    ::testing::Values(BrokenScene{"NotASceneFile", nullptr, "lollipopBoxDecoration.csb"},
                      BrokenScene{"NoFrontLandingArea", "limi0", "lacks \"box1_2\" or \"limi0\""},
                      BrokenScene{"NoBackCompartment", "box", "lacks \"box\" or \"limi1\""},
                      BrokenScene{"NoFirstPlace", "candy0", "has no sprite \"candy\" in \"candy0\""},
                      BrokenScene{"NoStripBackdrop", "icon_bg", "no strip of candy kinds"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
