// The eating screen on a 2:3 and a 9:16 phone and a 3:4 tablet, after the candy box was filled and three lollipops
// decorated (plain heads of three flavours): the box with everything whole, then bitten (holes with their darker rims
// in the lollipops, holes in the piles), then the album popup open with the picture of the screen. Compared at half
// size with goldens under tests/data/screens_eat/.
#include "EatScreenSupport.h"

#include "Golden.h"

#include "helpers/NodeHelper.h"

using namespace engine;
using namespace eattest;

namespace {

class EatScreenGoldenTest : public EatFixture, public ::testing::WithParamInterface<screentest::GoldenFrame> {
protected:
    EatScreenGoldenTest() : EatFixture(GetParam().size, true) {}

    void expectPicture(const std::string& moment) {
        Director::getInstance()->setDrawingEnabled(true);
        driver().step();
        Image* picture = screentest::halfSize(driver().captureFrame());
        ASSERT_NE(picture, nullptr) << "nothing was drawn";
        EXPECT_TRUE(matchesGolden(picture, "screens_eat", moment + "_" + GetParam().name, {10, 0.003})) << moment;
        Director::getInstance()->setDrawingEnabled(false);
    }
};

TEST_P(EatScreenGoldenTest, TheBoxWholeBittenAndKeptAsAPicture) {
    ScopedScreenClass lollipop("DecorationLayer", &boxtest::StandInLollipopScreen::createObject);
    Director::getInstance()->setDrawingEnabled(false);
    playBoxToEating();
    runEatingTo(kBoxSettled + 0.5);
    expectPicture("whole");

    // Two bites out of each lollipop's head, one lifted beside where it began; a few out of the piles.
    for (int i = 0; i < 3; ++i) {
        const Rect head = NodeHelper::worldRect(lollipopEater(i)->getFoodSprites().front().get());
        const Vec2 middle{head.getMidX(), head.getMidY()};
        bite(middle + Vec2{-30, 20}, middle + Vec2{-30, 20});
        bite(middle + Vec2{20, -10}, middle + Vec2{35, -25});
    }
    for (const char* compartment : {"box1_2", "box"}) {
        Node* part = eatNode(compartment);
        for (float x : {60.0f, 250.0f, 440.0f}) {
            const Vec2 at = part->convertToWorldSpace({x, compartment == std::string("box") ? 200.0f : 120.0f});
            bite(at, at);
        }
    }
    runUntil(driver().now() + 1.5); // the crumbs have fallen
    expectPicture("bitten");

    ASSERT_NE(takePicture(), nullptr);
    runUntil(driver().now() + 0.3);
    expectPicture("album");
}

INSTANTIATE_TEST_SUITE_P(Frames, EatScreenGoldenTest, ::testing::ValuesIn(screentest::kGoldenFrames),
                         screentest::goldenFrameName);

} // namespace
