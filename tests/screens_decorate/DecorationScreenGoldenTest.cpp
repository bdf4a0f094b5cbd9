// Pictures of the lollipop decoration screen on a 2:3 and a 9:16 phone and a 3:4 tablet: a plain banana lollipop with
// the coating strip out, the first thing a child sees to choose from; and a cherry lollipop decorated with a coating,
// a stick, candies and sprinkles, the sprinkle strip still out. Compared at half size with goldens under
// tests/data/screens_decorate/.
#include "DecorateScreenSupport.h"

#include "Golden.h"

#include "engine/render/Image.h"

using namespace engine;
using namespace decoratetest;

namespace {

class DecorationScreenGoldenTest : public DecorateFixture,
                                   public ::testing::WithParamInterface<screentest::GoldenFrame> {
protected:
    DecorationScreenGoldenTest() : DecorateFixture(GetParam().size, true) {}

    void expectPicture(const std::string& moment) {
        Director::getInstance()->setDrawingEnabled(true);
        driver().step();
        Image* picture = screentest::halfSize(driver().captureFrame());
        ASSERT_NE(picture, nullptr) << "nothing was drawn";
        EXPECT_TRUE(matchesGolden(picture, "screens_decorate", moment + "_" + GetParam().name, {10, 0.003})) << moment;
        Director::getInstance()->setDrawingEnabled(false);
    }
};

TEST_P(DecorationScreenGoldenTest, APlainLollipopWithTheCoatingStripLooksAsExpected) {
    Director::getInstance()->setDrawingEnabled(false);
    openReady("banana");
    chooseCategory("coating");
    wait(0.5); // the items have settled
    expectPicture("coating_strip_plain");
}

TEST_P(DecorationScreenGoldenTest, ADecoratedLollipopLooksAsExpected) {
    Director::getInstance()->setDrawingEnabled(false);
    openReady("cherry");
    chooseCategory("coating");
    applyItem(2);
    chooseCategory("stick");
    applyItem(1);
    chooseCategory("candy");
    tapItem(1);
    for (Vec2 offset : {Vec2{-60, 40}, Vec2{55, 60}, Vec2{10, -70}}) tapHead(offset);
    chooseCategory("sprinkle");
    tapItem(3);
    for (Vec2 offset : {Vec2{-30, -20}, Vec2{40, -10}, Vec2{-70, -60}}) tapHead(offset);
    wait(1.0); // the pieces have grown and the last sparkle is gone
    expectPicture("decorated");
}

INSTANTIATE_TEST_SUITE_P(Frames, DecorationScreenGoldenTest, ::testing::ValuesIn(screentest::kGoldenFrames),
                         screentest::goldenFrameName);

} // namespace
