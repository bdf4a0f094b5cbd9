// Pictures of the add-ingredients screen on a 2:3 and a 9:16 phone and a 3:4 tablet: the bowl with the water and the
// sugar in, the basket strip, and the bowl risen after the third pour; compared with goldens under
// tests/data/screens_make/.
#include "MakeScreenSupport.h"

#include "Golden.h"

using namespace engine;
using namespace screentest;
using namespace maketest;

namespace {

class MakeScreenGoldenTest : public MakeScreenFixture, public ::testing::WithParamInterface<screentest::GoldenFrame> {
protected:
    MakeScreenGoldenTest() : MakeScreenFixture(GetParam().size, true) {}

    // Runs to the frame before `absolute`, draws that frame and compares it (drawing is off in between: faster).
    void expectPicture(double absolute, const std::string& moment) {
        Director* director = Director::getInstance();
        runUntil(absolute - kFrame);
        director->setDrawingEnabled(true);
        driver().step();
        Image* picture = halfSize(driver().captureFrame());
        director->setDrawingEnabled(false);
        ASSERT_NE(picture, nullptr) << "nothing was drawn";
        const GoldenTolerance tolerance{10, 0.003};
        EXPECT_TRUE(matchesGolden(picture, "screens_make", moment + "_" + GetParam().name, tolerance)) << moment;
    }
};

TEST_P(MakeScreenGoldenTest, BowlFilledStripAndRisenBowlLookAsExpected) {
    openScreen();
    Director::getInstance()->setDrawingEnabled(false);
    runMakeTo(2.0);
    Pour water = pourIn("water");
    runUntil(water.end + 1.0);
    Pour sugar = pourIn("sugar");
    ASSERT_GE(sugar.end, 0);
    // Both ingredients have left; the strip is still above the screen.
    expectPicture(sugar.end + 1.45, "water_and_sugar_in");
    expectPicture(sugar.end + 3.0, "basket_strip");
    ASSERT_NE(basket("grapes"), nullptr);
    driver().tap(worldCentre(basket("grapes")));
    driver().advance(1.2);
    Pour grapes = pourIn("flavor");
    ASSERT_GE(grapes.end, 0);
    expectPicture(grapes.end + 1.75, "bowl_risen_grapes");
}

INSTANTIATE_TEST_SUITE_P(Frames, MakeScreenGoldenTest, ::testing::ValuesIn(screentest::kGoldenFrames),
                         screentest::goldenFrameName);

} // namespace
