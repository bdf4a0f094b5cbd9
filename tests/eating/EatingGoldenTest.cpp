// Pictures of a bitten lollipop at 640 x 960, cropped to the lollipop, compared with goldens under
// tests/data/eating/: a frozen strawberry head from the packaged art on its stick, bitten by taps with the
// lollipops' packaged bite mask, crumbs and crunch; each hole shows the backdrop through it inside a darker rim.
#include "EatingFixture.h"

#include "Golden.h"

#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/LayerColor.h"

using namespace engine;
using namespace eating_test;

namespace {

const GoldenTolerance kTolerance{10, 0.003};
constexpr Rect kHeadInPicture{14, 40, 84, 84}; // the first frozen head of the tray picture, top-left origin
constexpr float kHeadScale = 3.6f;
constexpr Vec2 kHeadCentre{320, 590};             // world
constexpr Rect kLollipopArea{140, 150, 360, 620}; // world, what the goldens show
constexpr const char* kLollipopMask = "PNG/eat1.png";
constexpr const char* kLollipopCrunch = "sound/eat 2.mp3";

class EatingGolden : public EatingFixture {
protected:
    EatingGolden() : EatingFixture(true) {}

    void SetUp() override {
        EatingFixture::SetUp();
        ASSERT_TRUE(driver().canDraw()) << "no headless GL context";
        scene()->addChild(LayerColor::create({250, 236, 214, 255}, 640, 960), -1);
    }

    // The lollipop on the plate: the stick behind, the head an eater with its darker copy.
    EatSprite* lollipop() {
        Sprite* stick = Sprite::create("PNG/4/stick.png");
        EXPECT_NE(stick, nullptr);
        if (!stick) return nullptr;
        stick->setAnchorPoint({0.5f, 1});
        stick->setScale(2.0f);
        stick->setPosition(kHeadCentre - kPlateOrigin - Vec2{0, 40});
        plate()->addChild(stick);

        Texture2D* tray = TextureCache::getInstance().addImage("PNG/5/strawberry0.png");
        EXPECT_NE(tray, nullptr);
        if (!tray) return nullptr;
        EatSprite* eater = EatSprite::create();
        eater->maskPath = kLollipopMask;
        eater->soundPath = kLollipopCrunch;
        eater->setCheckEnable(false);
        Sprite* head = Sprite::createWithTexture(tray, kHeadInPicture);
        head->setScale(kHeadScale);
        head->setPosition(kHeadCentre - kPlateOrigin);
        eater->addSprite(head);
        eater->CloneSprite();
        plate()->addChild(eater);
        driver().step();
        return eater;
    }

    // Runs `frames` frames without drawing, then draws one and returns the lollipop's part of it.
    Image* lollipopAfter(int frames) {
        Director::getInstance()->setDrawingEnabled(false);
        driver().step(frames);
        Director::getInstance()->setDrawingEnabled(true);
        driver().step();
        Image* frame = driver().captureFrame();
        if (!frame) return nullptr;
        const int left = static_cast<int>(kLollipopArea.origin.x);
        const int top = frame->getHeight() - static_cast<int>(kLollipopArea.getMaxY());
        return makePicture(static_cast<int>(kLollipopArea.size.width), static_cast<int>(kLollipopArea.size.height),
                           [&](int x, int y) { return frame->getPixel(left + x, top + y); });
    }
};

TEST_F(EatingGolden, ABittenLollipopShowsItsHolesInsideADarkerRim) {
    ASSERT_NE(lollipop(), nullptr);
    const float r = 84 * kHeadScale / 2; // the head's radius on screen
    // A tap on the upper right edge takes a notch out of it; a bite started low on the head is lifted beside it,
    // over its left edge; one tap lands in the middle and leaves a hole with the backdrop showing through.
    press(kHeadCentre + Vec2{r * 0.7f, r * 0.7f}, kHeadCentre + Vec2{r * 0.7f, r * 0.7f});
    press(kHeadCentre + Vec2{-20, -r * 0.5f}, kHeadCentre + Vec2{-r * 0.95f, 10});
    press(kHeadCentre + Vec2{10, -15}, kHeadCentre + Vec2{10, -15});
    Image* picture = lollipopAfter(framesIn(1.5)); // the crumbs have fallen
    ASSERT_NE(picture, nullptr) << "nothing was drawn";
    // Across the middle hole, leftwards from its centre: the backdrop, then the rim at 80 % of the head beside it
    // (the mask's edge is 64 px out on that side, so its 85 % copy ends 55 px out).
    auto at = [picture](Vec2 world) {
        return picture->getPixel(static_cast<int>(world.x - kLollipopArea.origin.x),
                                 static_cast<int>(kLollipopArea.getMaxY() - world.y));
    };
    const Vec2 hole = kHeadCentre + Vec2{10, -15};
    EXPECT_TRUE(nearColor(at(hole), {250, 236, 214, 255}, 3)) << describe(at(hole));
    const Color4B rim = at(hole - Vec2{59, 0}), head = at(hole - Vec2{70, 0});
    for (auto [dark, light] : {std::pair{rim.r, head.r}, {rim.g, head.g}, {rim.b, head.b}})
        EXPECT_NEAR(dark, light * 0.8, 6) << describe(rim) << " beside " << describe(head);
    EXPECT_TRUE(matchesGolden(picture, "eating", "lollipop_bitten", kTolerance));
}

TEST_F(EatingGolden, EachBiteDrawsThePictureOfTheFoodOnceMore) {
    // Between bites the eater is shown from a picture of its clips; a bite draws that picture again, once.
    EatSprite* eater = lollipop();
    ASSERT_NE(eater, nullptr);
    driver().step(5);
    const std::uint64_t before = eater->getPictureRedrawCount();
    EXPECT_GE(before, 1u);
    press(kHeadCentre, kHeadCentre);
    driver().step(framesIn(1.5)); // the crumbs, outside the picture, have fallen
    EXPECT_EQ(eater->getPictureRedrawCount(), before + 1);
    Image* frame = driver().captureFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(nearColor(frame->getPixel(static_cast<int>(kHeadCentre.x), frame->getHeight() - 1 -
                                                                               static_cast<int>(kHeadCentre.y)),
                          {250, 236, 214, 255}, 3))
        << "the hole shows the backdrop";
}

TEST_F(EatingGolden, CrumbsFlyFromWhereTheBiteStarts) {
    ASSERT_NE(lollipop(), nullptr);
    driver().touchDown(kHeadCentre + Vec2{40, 60});
    Image* picture = lollipopAfter(framesIn(0.3));
    ASSERT_NE(picture, nullptr) << "nothing was drawn";
    EXPECT_TRUE(matchesGolden(picture, "eating", "lollipop_crumbs", kTolerance));
    driver().touchUp(kHeadCentre + Vec2{40, 60});
    driver().step();
}

} // namespace
