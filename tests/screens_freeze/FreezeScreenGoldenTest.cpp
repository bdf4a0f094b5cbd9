// Pictures of the freezing screen at two telling moments, on a 2:3 and a 9:16 phone and a 3:4 tablet: half-way
// through the freezing (frost on the door, the batter changing, the hand half-way round) and the door swung open with
// the frozen moulds about to come out; on the tablet the refrigerator still stands on the floor. Compared at half
// size with goldens under tests/data/screens_freeze/.
#include "FreezeScreenSupport.h"

#include "Golden.h"

#include "engine/render/Image.h"

using namespace engine;
using namespace freezetest;

namespace {

class FreezeScreenGoldenTest : public FreezeFixture, public ::testing::WithParamInterface<screentest::GoldenFrame> {
protected:
    FreezeScreenGoldenTest() : FreezeFixture(GetParam().size, true) {}

    // Draws the next frame and compares it.
    void expectPicture(const std::string& moment) {
        Director::getInstance()->setDrawingEnabled(true);
        driver().step();
        Image* picture = screentest::halfSize(driver().captureFrame());
        ASSERT_NE(picture, nullptr) << "nothing was drawn";
        EXPECT_TRUE(matchesGolden(picture, "screens_freeze", moment + "_" + GetParam().name, {10, 0.003})) << moment;
        Director::getInstance()->setDrawingEnabled(false);
    }
};

TEST_P(FreezeScreenGoldenTest, MidFreezeAndDoorOpenLookAsExpected) {
    Director::getInstance()->setDrawingEnabled(false);
    openScreen("grapes");
    const double tapped = startFreezing();
    runScreenTo(tapped + 2.4 + 0.1 - kFrame); // the batter's first picture has faded in; the second frost shows
    expectPicture("mid_freeze");

    runScreenTo(tapped + kFreezeTime + 0.1);
    swipe({-6, -6, -6, -6, -6, -6});
    studio::TimelineAction* fridge = screen()->getFridgeTimeline();
    ASSERT_TRUE(stepUntil([fridge] { return fridge->getCurrentFrame() >= 59; }, 1.0));
    expectPicture("door_open"); // the frame the door is fully open
}

INSTANTIATE_TEST_SUITE_P(Frames, FreezeScreenGoldenTest, ::testing::ValuesIn(screentest::kGoldenFrames),
                         screentest::goldenFrameName);

} // namespace
