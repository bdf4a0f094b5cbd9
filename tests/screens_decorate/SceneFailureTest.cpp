// Broken copies of the decoration screen's scene file: the log names what is missing, input never stays off, the
// categories that are there still work without what is missing, and the back key still leads home.
#include "DecorateScreenSupport.h"

#include "DamagedScene.h"

using namespace engine;
using namespace decoratetest;

namespace {

struct BrokenScene {
    const char* name;
    const char* removedNode; // null: not a scene file at all
    const char* named;       // what the log says
};
void PrintTo(const BrokenScene& b, std::ostream* out) { *out << b.name; }

class SceneFailureTest : public DecorateFixture, public ::testing::WithParamInterface<BrokenScene> {};

TEST_P(SceneFailureTest, TheScreenSaysWhatIsMissingGivesInputBackAndLetsThePlayerLeave) {
    launch();
    LoadingLayer::installGlobalHandlers();
    launched_ = true;
    ASSERT_TRUE(damagedscene::shadowScene(temporaryFolder(), DecorationLayer::kSceneFile, "DecorationLayer.json",
                                          GetParam().removedNode));
    LogCapture log(LogLevel::Warning);
    openScreen("grapes");
    runScreenTo(kBoxesReady);
    EXPECT_TRUE(log.contains(GetParam().named)) << log.text();
    EXPECT_TRUE(inputOn()) << "input never stays off";

    // Whatever is left can be played without what is missing.
    if (node("coating")) {
        chooseCategory("coating");
        if (item(1)) applyItem(1);
        EXPECT_TRUE(inputOn());
        if (head()) tapHead();
    }

    driver().backKey();
    driver().step();
    ASSERT_NE(dialog(), nullptr) << "the back key still asks to start over";
    answer("btn_yes");
    ASSERT_TRUE(stepUntil([this] { return !homeEntries_.empty(); }, 8.0)) << "yes leads home";
}

INSTANTIATE_TEST_SUITE_P(
    Broken, SceneFailureTest,
    ::testing::Values(BrokenScene{"NotASceneFile", nullptr, "could not be loaded: DecorationLayer.csb"},
                      BrokenScene{"NoCategoryBar", "bg_1", "has no category bar \"bg_1\""},
                      BrokenScene{"NoStick", "stickdec", "has no \"stickdec\""},
                      BrokenScene{"NoStripBackdrop", "icon_bg", "has no \"icon_bg\""}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
