// The candy box on a 2:3 and a 9:16 phone and a 3:4 tablet: just arrived with the first lollipop in its place and the
// strip of candy kinds out; and full, three lollipops in their places (plain heads of three flavours, so each place
// shows its own saved picture) and candies piled in both compartments, with the front pile as it is kept for the
// eating screen, the same picture on every frame. Compared at half size with goldens under tests/data/screens_box/.
#include "BoxScreenSupport.h"

#include "Golden.h"

#include "engine/render/Image.h"

using namespace engine;
using namespace boxtest;

namespace {

class BoxScreenGoldenTest : public BoxFixture, public ::testing::WithParamInterface<screentest::GoldenFrame> {
protected:
    BoxScreenGoldenTest() : BoxFixture(GetParam().size, true) {}

    void expectPicture(const std::string& moment) {
        Director::getInstance()->setDrawingEnabled(true);
        driver().step();
        Image* picture = screentest::halfSize(driver().captureFrame());
        ASSERT_NE(picture, nullptr) << "nothing was drawn";
        EXPECT_TRUE(matchesGolden(picture, "screens_box", moment + "_" + GetParam().name, {10, 0.003})) << moment;
        Director::getInstance()->setDrawingEnabled(false);
    }
    // The lollipop screen (a stand-in) decorates the place's lollipop in `flavor` and goes back.
    void fillPlace(int i, const std::string& flavor) {
        FoodData::setFlavor(flavor);
        driver().tap(onPlace(i, kSpot));
        runUntil(driver().now() + StandInLollipopScreen::kStay + 0.2);
        ASSERT_EQ(screen(), box_.get());
    }
};

TEST_P(BoxScreenGoldenTest, TheBoxJustArrivedWithTheFirstLollipopLooksAsExpected) {
    Director::getInstance()->setDrawingEnabled(false);
    openToStrip("strawberry");
    runScreenTo(kStripIn + 1.0); // the strip has slid in and its items have settled
    expectPicture("just_arrived");
}

TEST_P(BoxScreenGoldenTest, ThreeLollipopsAndTwoPilesLookAsExpected) {
    ScopedScreenClass lollipop("DecorationLayer", &StandInLollipopScreen::createObject);
    ScopedScreenClass eating("EatLayer", &StandInEatingScreen::createObject);
    Director::getInstance()->setDrawingEnabled(false);
    openToStrip("banana");
    chooseKind(0);
    for (int i = 0; i < 2; ++i) driver().tap(frontOnly());
    chooseKind(2);
    for (int i = 0; i < 3; ++i) driver().tap(bothCompartments());
    fillPlace(1, "grapes");
    fillPlace(2, "cherry");
    runUntil(driver().now() + 3.0); // landed, bursts over
    expectPicture("three_lollipops");

    driver().tap(driver().worldPosition("btn_next"));
    driver().step();
    Image* pile = Image::createWithFile(NodePicture::writablePath(CandyBoxDecoration::kFrontPile));
    ASSERT_NE(pile, nullptr);
    // The same picture whatever the frame: the pile is drawn in design units.
    EXPECT_TRUE(matchesGolden(screentest::halfSize(pile), "screens_box", "front_pile", {10, 0.003}));
}

INSTANTIATE_TEST_SUITE_P(Frames, BoxScreenGoldenTest, ::testing::ValuesIn(screentest::kGoldenFrames),
                         screentest::goldenFrameName);

} // namespace
