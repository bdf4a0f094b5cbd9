// Pictures of the loading screen, the page turn and the home screen at a few moments, on a 2:3 and a 9:16 phone and
// a 3:4 tablet, compared with goldens under tests/data/screens/ at half size (keeps the goldens small and smooths
// edge noise).
#include "ScreenTestSupport.h"

#include "Golden.h"

#include "engine/render/Image.h"

using namespace engine;
using namespace screentest;

namespace {

class ScreenGoldenTest : public ScreenFixture, public ::testing::WithParamInterface<screentest::GoldenFrame> {
protected:
    ScreenGoldenTest() : ScreenFixture(GetParam().size, true) {}

    // Runs without drawing up to the frame before `absolute`, draws that frame and compares it.
    void expectPicture(double absolute, const std::string& moment) {
        Director* director = Director::getInstance();
        director->setDrawingEnabled(false);
        runUntil(absolute - kFrame);
        director->setDrawingEnabled(true);
        driver().step();
        Image* picture = halfSize(driver().captureFrame());
        ASSERT_NE(picture, nullptr) << "nothing was drawn";
        const GoldenTolerance tolerance{10, 0.003};
        EXPECT_TRUE(matchesGolden(picture, "screens", moment + "_" + GetParam().name, tolerance)) << moment;
    }
};

TEST_P(ScreenGoldenTest, LoadingPageTurnAndHomeLookAsExpected) {
    launch();
    expectPicture(loadingStart_ + 1.0, "loading_1.0s");
    expectPicture(loadingStart_ + 5.0, "loading_5.0s");
    expectPicture(loadingStart_ + 8.6, "page_turn_half_way");
    Director::getInstance()->setDrawingEnabled(false);
    ASSERT_TRUE(stepUntil([this] { return !homeEntries_.empty(); }, 2.0));
    expectPicture(homeEntries_.back() + 1.0, "home_1.0s");
    expectPicture(homeEntries_.back() + 3.0, "home_3.0s");
}

INSTANTIATE_TEST_SUITE_P(Frames, ScreenGoldenTest, ::testing::ValuesIn(screentest::kGoldenFrames),
                         screentest::goldenFrameName);

} // namespace
