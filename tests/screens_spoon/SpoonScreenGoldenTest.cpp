// Pictures of the spooning screen on a 2:3 and a 9:16 phone and a 3:4 tablet: a full spoon held over the first mould
// once it is full (it takes nothing), and two moulds full with the spoon back by the bowl; compared with goldens
// under tests/data/screens_spoon/.
#include "SpoonScreenSupport.h"

#include "Golden.h"

using namespace engine;
using namespace screentest;
using namespace spoontest;

namespace {

class SpoonScreenGoldenTest : public SpoonScreenFixture, public ::testing::WithParamInterface<screentest::GoldenFrame> {
protected:
    SpoonScreenGoldenTest() : SpoonScreenFixture(GetParam().size, true) {}

    // Draws the next frame and compares it (drawing is off in between: faster).
    void expectPicture(const std::string& moment) {
        Director* director = Director::getInstance();
        director->setDrawingEnabled(true);
        driver().step();
        Image* picture = halfSize(driver().captureFrame());
        director->setDrawingEnabled(false);
        ASSERT_NE(picture, nullptr) << "nothing was drawn";
        const GoldenTolerance tolerance{10, 0.003};
        EXPECT_TRUE(matchesGolden(picture, "screens_spoon", moment + "_" + GetParam().name, tolerance)) << moment;
    }
};

TEST_P(SpoonScreenGoldenTest, FullSpoonOverAFullMouldAndTwoMouldsFullLookAsExpected) {
    openScreen("strawberry");
    Director::getInstance()->setDrawingEnabled(false);
    runSpoonTo(kSpoonArmed + 0.1);
    fill(0);
    holdTipOver(batterCentre(0));
    driver().advance(0.5); // the eyes settle where the finger leads them
    expectPicture("full_spoon_over_full_mould");
    letGo();
    driver().advance(0.4);
    fill(2);
    driver().advance(0.5);
    expectPicture("two_moulds_full");
}

INSTANTIATE_TEST_SUITE_P(Frames, SpoonScreenGoldenTest, ::testing::ValuesIn(screentest::kGoldenFrames),
                         screentest::goldenFrameName);

} // namespace
