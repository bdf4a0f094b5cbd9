// The pictures the decoration screens save, read back pixel by pixel (drawn through GL, so they live with the golden
// tests): what was stamped shows, cut to the candy's outline; a picture saved again under the same name replaces the
// old one for every later reader, the file and a sprite made from its path alike.
#include "DecorateScreenSupport.h"

#include "Golden.h"

#include "core/CMVisibleRect.h"

#include "engine/base/FrameServices.h"
#include "engine/render/Image.h"
#include "engine/scene/RenderTexture.h"

#include <cstdlib>

using namespace engine;
using namespace decoratetest;

namespace {

class StandInCandyBox : public BaseStepLayer {
public:
    static DynObject* createObject() { return engine::createInitialised(new (std::nothrow) StandInCandyBox()); }
};

// A point of a node's own space (origin lower left, y up) as a pixel of a picture of it drawn with `margin` all
// round (rows top to bottom).
struct PixelMap {
    float height;
    float margin;
    int x(float nodeX) const { return static_cast<int>(nodeX + margin); }
    int y(float nodeY) const { return static_cast<int>(height + margin - nodeY) - 1; }
};

// The summed channel differences of two pictures over a square of `radius` around a pixel of each.
long differenceAround(const Image& a, int ax, int ay, const Image& b, int bx, int by, int radius = 4) {
    long sum = 0;
    for (int dy = -radius; dy <= radius; ++dy)
        for (int dx = -radius; dx <= radius; ++dx) {
            const Color4B p = a.getPixel(ax + dx, ay + dy), q = b.getPixel(bx + dx, by + dy);
            sum += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) + std::abs(p.a - q.a);
        }
    return sum;
}

class SavedPictureTest : public DecorateFixture {
protected:
    SavedPictureTest() : DecorateFixture(Size{640, 960}, true) {}

    void SetUp() override {
        DecorateFixture::SetUp();
        Director::getInstance()->setDrawingEnabled(false); // only the saved pictures are drawn
    }

    std::string savedPath(const std::string& name = "candy0.png") {
        return FileUtils::getInstance().getWritablePath() + name;
    }
    // What a sprite made from `path` shows now, drawn alone.
    RefPtr<Image> drawnFrom(const std::string& path) {
        RefPtr<Sprite> sprite = Sprite::create(path);
        if (!sprite) return nullptr;
        const Size size = sprite->getContentSize();
        RefPtr<RenderTexture> target = RenderTexture::create(int(size.width), int(size.height));
        sprite->setAnchorPoint({0, 0});
        target->beginWithClear(0, 0, 0, 0);
        sprite->visit(frameServices().renderer, AffineTransform::identity(), 0);
        target->end();
        return target->newImage();
    }
    // Leaves through the next button (the candy box is a stand-in), waits until the fade is over, and reads the
    // saved picture.
    RefPtr<Image> saveAndRead() {
        driver().tap(driver().worldPosition("btn_next"));
        EXPECT_TRUE(stepUntil([this] { return !transition(); }, 1.5));
        return Image::createWithFile(savedPath());
    }
};

TEST_F(SavedPictureTest, StampedPiecesShowInThePictureCutToTheCandysOutline) {
    ScopedScreenClass box("CandyBoxDecoration", &StandInCandyBox::createObject);
    openReady();
    const Size size = head()->getContentSize();
    RefPtr<Image> plain = Image::createWithFile(packaged(FoodData::getDecorationCandy()));
    RefPtr<Image> candy = Image::createWithFile(packaged(FoodData::getDecorationPath("candy", 0).front()));
    ASSERT_TRUE(plain && candy);
    const PixelMap inPlain{size.height, 0}, inSaved{size.height, DecorationLayer::kPictureMargin};
    // The corner spot lies inside the head's rectangle but outside the round candy; the candy piece is opaque at its
    // middle, so only the clip can keep it from showing there.
    const Vec2 inside{size.width * 0.4f, size.height * 0.6f}, corner{size.width * 0.92f, size.height * 0.92f};
    ASSERT_EQ(plain->getPixel(inPlain.x(corner.x), inPlain.y(corner.y)).a, 0);
    ASSERT_EQ(candy->getPixel(candy->getWidth() / 2, candy->getHeight() / 2).a, 255);

    chooseCategory("candy");
    tapItem(1);
    for (Vec2 spot : {inside, corner}) driver().tap(head()->convertToWorldSpace(spot));
    wait(0.3);
    ASSERT_EQ(pieces("candydec").size(), 2u);
    RefPtr<Image> saved = saveAndRead();
    ASSERT_NE(saved.get(), nullptr);
    ASSERT_EQ(saved->getWidth(), int(size.width) + 90);

    EXPECT_GT(differenceAround(*saved, inSaved.x(inside.x), inSaved.y(inside.y), *plain, inPlain.x(inside.x),
                               inPlain.y(inside.y)),
              81 * 25)
        << "the candy shows on the head";
    EXPECT_EQ(saved->getPixel(inSaved.x(corner.x), inSaved.y(corner.y)).a, 0) << "cut off outside the candy";
    EXPECT_EQ(saved->getPixel(2, 2).a, 0) << "the margin is empty";
    EXPECT_EQ(saved->getPixel(saved->getWidth() - 3, saved->getHeight() - 3).a, 0);
    // Away from the pieces the head is the plain candy.
    const Vec2 away{size.width * 0.5f, size.height * 0.25f};
    EXPECT_LT(differenceAround(*saved, inSaved.x(away.x), inSaved.y(away.y), *plain, inPlain.x(away.x), inPlain.y(away.y)),
              81 * 8);
}

TEST_F(SavedPictureTest, ASecondSaveReplacesTheFirstForTheFileAndForASpriteMadeFromItsPath) {
    ScopedScreenClass box("CandyBoxDecoration", &StandInCandyBox::createObject);
    openReady();
    const Size size = head()->getContentSize();
    const PixelMap inSaved{size.height, DecorationLayer::kPictureMargin};
    const Vec2 spot{size.width * 0.5f, size.height * 0.5f};
    chooseCategory("candy");
    tapItem(1);
    driver().tap(head()->convertToWorldSpace(spot));
    wait(0.3);
    ASSERT_EQ(pieces("candydec").size(), 1u);
    RefPtr<Image> stamped = saveAndRead();
    ASSERT_NE(stamped.get(), nullptr);
    RefPtr<Image> firstLook = drawnFrom(savedPath());
    ASSERT_NE(firstLook.get(), nullptr);
    // Someone keeps showing the first picture (as the candy box does), so the texture cache holds on to it.
    RefPtr<Sprite> stillShown = Sprite::create(savedPath());
    const int x = inSaved.x(spot.x), y = inSaved.y(spot.y);
    EXPECT_EQ(comparePictures(*firstLook, *stamped, 8).differingPixels, 0);

    openReady(); // a fresh screen: the plain lollipop under the same name
    RefPtr<Image> plain = saveAndRead();
    ASSERT_NE(plain.get(), nullptr);
    EXPECT_GT(comparePictures(*plain, *stamped, 8).differingPixels, 100) << "the file holds the new picture";
    EXPECT_GT(differenceAround(*plain, x, y, *stamped, x, y), 81 * 25) << "no candy on the new lollipop";
    RefPtr<Image> laterLook = drawnFrom(savedPath());
    ASSERT_NE(laterLook.get(), nullptr);
    EXPECT_EQ(comparePictures(*laterLook, *plain, 8).differingPixels, 0) << "not the cached old picture";
}

TEST_F(SavedPictureTest, TheBaseSavesANodeOverAnOldPictureAndALaterLoadShowsTheNewOne) {
    CMVisibleRect::setupVisibleRect(640, 960);
    RefPtr<StripTestScreen> s = StripTestScreen::create(exportFixtureScene(temporaryFolder(), "strip_screen.json"),
                                                        ContainerScrollView::Direction::Vertical);
    ASSERT_NE(s.get(), nullptr);
    show(s.get());
    Sprite* subject = Sprite::create("ui/btn_ok.png");
    subject->setPosition({200, 300});
    s->addChild(subject);
    const Size size = subject->getContentSize();
    const int x = int(size.width / 2), y = int(size.height / 2);

    s->saveImage(subject, size, "subject.png");
    RefPtr<Image> first = Image::createWithFile(savedPath("subject.png"));
    RefPtr<Image> firstLook = drawnFrom(savedPath("subject.png"));
    ASSERT_TRUE(first && firstLook);
    EXPECT_EQ(first->getPixel(x, y).a, 255);

    subject->setTexture("ui/btn_no.png");
    subject->setTextureRect(Rect{{0, 0}, size});
    s->saveImage(subject, size, "subject.png");
    RefPtr<Image> second = Image::createWithFile(savedPath("subject.png"));
    ASSERT_NE(second.get(), nullptr);
    const long pixels = long(first->getWidth()) * first->getHeight();
    EXPECT_GT(comparePictures(*second, *first, 8).differingPixels, pixels / 10) << "replaced";
    RefPtr<Image> laterLook = drawnFrom(savedPath("subject.png"));
    ASSERT_NE(laterLook.get(), nullptr);
    EXPECT_EQ(comparePictures(*laterLook, *second, 8).differingPixels, 0) << "a later load shows the new picture";
    EXPECT_EQ(subject->getPosition(), Vec2(200, 300));
    EXPECT_EQ(subject->getAnchorPoint(), Vec2(0.5f, 0.5f));
}

} // namespace

