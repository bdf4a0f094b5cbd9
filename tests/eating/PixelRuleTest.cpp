// Which pixels count as food still there, for both measurers: the eater counts them as they are, the group checker
// one more (so its baseline is never 0).
#include "EatingFixture.h"

#include "engine/render/Image.h"

using namespace engine;
using namespace eating_test;

namespace {

class PixelRule : public EatingFixture {};

struct PixelCase {
    const char* name;
    Color4B pixel;
    bool counted;
};

TEST_F(PixelRule, APixelCountsWhenItIsMoreThanFaintAndNotPureBlack) {
    const PixelCase cases[] = {
        {"transparent", {0, 0, 0, 0}, false},      {"transparentWhite", {255, 255, 255, 0}, false},
        {"alpha10", {255, 80, 120, 10}, false},    {"alpha11", {255, 80, 120, 11}, true},
        {"opaque", {255, 80, 120, 255}, true},     {"opaqueBlack", {0, 0, 0, 255}, false},
        {"faintBlack", {0, 0, 0, 11}, false},      {"onlyRed1", {1, 0, 0, 255}, true},
        {"onlyGreen1", {0, 1, 0, 11}, true},       {"onlyBlue1", {0, 0, 1, 200}, true},
        {"darkGreyAlpha10", {3, 3, 3, 10}, false},
    };
    EatSprite* eater = EatSprite::create();
    CheckEatPercent* checker = CheckEatPercent::create();
    for (const PixelCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The pixel among fully transparent ones, at a place that is neither the first nor the last.
        Image* picture = Image::createBlank(5, 3);
        picture->setPixel(3, 1, c.pixel);
        EXPECT_EQ(eater->calcute(picture), c.counted ? 1u : 0u);
        EXPECT_EQ(checker->calcute(picture), c.counted ? 2u : 1u);
    }
}

TEST_F(PixelRule, EveryPixelOfAPictureIsWalked) {
    // A picture with a counted pixel in each corner and a row of uncounted ones between.
    Image* picture = Image::createBlank(7, 4, {0, 0, 0, 255});
    for (auto [x, y] : {std::pair{0, 0}, {6, 0}, {0, 3}, {6, 3}}) picture->setPixel(x, y, {250, 200, 10, 255});
    for (int x = 0; x < 7; ++x) picture->setPixel(x, 1, {90, 90, 90, 10});
    EXPECT_EQ(EatSprite::create()->calcute(picture), 4u);
    Image* full = Image::createBlank(640, 1136, {12, 34, 56, 11});
    EXPECT_EQ(CheckEatPercent::create()->calcute(full), 640u * 1136u + 1u);
}

TEST_F(PixelRule, AnEmptyOrMissingPictureHasNoFood) {
    EXPECT_EQ(EatSprite::create()->calcute(Image::create()), 0u);
    EXPECT_EQ(EatSprite::create()->calcute(nullptr), 0u);
    EXPECT_EQ(CheckEatPercent::create()->calcute(Image::create()), 1u);
}

} // namespace
