// Sprite-sheet frames (trimmed, rotated) must show exactly the picture they were packed from.
#include "Golden.h"
#include "RenderTestSupport.h"

#include "engine/platform/FileUtils.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Sprite.h"

using namespace engine;

namespace {

// Checks sprite-sheet drawing by showing a frame of a sheet and the picture it was packed from
// side by side in one drawn frame, then comparing the two areas pixel by pixel. Each case picks a
// plist format, a frame name and the flips, which both sprites get alike. The sheet is written to
// a temporary folder and loaded into the shared frame cache before sprites are made from it by
// name. Two further tests use the committed sheet: one compares its picture, the other its frames
// under scaling, rotation and flipping.
struct FrameCase {
    int format;
    const char* frame;
    bool flipX, flipY;
};

// Builds the readable part of the test name: {2, "turned.png", true, false} gives
// "format2_turned_flipX". The frame name is cut at its dot because GoogleTest accepts only
// letters, digits and underscores here, and names must differ between cases.
std::string caseName(const FrameCase& c) {
    std::string name = "format" + std::to_string(c.format) + "_" + std::string(c.frame).substr(0, std::string(c.frame).find('.'));
    if (c.flipX) name += "_flipX";
    if (c.flipY) name += "_flipY";
    return name;
}

// GoogleTest finds this by overload when it prints a parameter; without it a failure would show
// the struct's raw bytes.
void PrintTo(const FrameCase& c, std::ostream* os) { *os << caseName(c); }

class SheetFrames : public RenderTest, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(SheetFrames, FrameDrawsLikeTheUntrimmedSourcePicture) {
    const FrameCase& c = GetParam();
    TemporaryFolder folder;
    ASSERT_TRUE(sheet::sheetPicture()->saveToFile(folder.path("sheet.png")));
    ASSERT_TRUE(FileUtils::writeText(folder.path("sheet.plist"), sheet::plist(c.format, "sheet.png")));

    SpriteFrameCache& frames = SpriteFrameCache::getInstance();
    ASSERT_TRUE(frames.addSpriteFramesWithFile(folder.path("sheet.plist")));
    SpriteFrame* frame = frames.getSpriteFrameByName(c.frame);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->isRotated(), std::string(c.frame) == "turned.png");
    EXPECT_EQ(frame->getOriginalSize(), (Size{16, 12}));
    // The offset is nonzero on both axes, so a flip that forgot to mirror it would move the
    // content and show up in the comparison below.
    EXPECT_EQ(frame->getOffset(), (Vec2{-1, 1}));
    EXPECT_TRUE(frame->isTrimmed());
    // Both textures use nearest filtering, so at scale 3 a source pixel becomes a plain 3x3 block
    // and no blended edge disturbs the counts.
    frame->getTexture()->setAntiAlias(false);

    Sprite* fromSheet = Sprite::createWithSpriteFrameName(c.frame);
    ASSERT_NE(fromSheet, nullptr);
    EXPECT_EQ(fromSheet->getContentSize(), (Size{16, 12}));
    Texture2D* source = TextureCache::getInstance().addImage(sheet::sourcePicture(), "source");
    source->setAntiAlias(false);
    Sprite* original = Sprite::createWithTexture(source);
    // At scale 3 the 16x12 picture covers 48x36, so the sprites span x 8 to 56 and 72 to 120 and
    // do not touch.
    for (auto [sprite, x] : {std::pair{fromSheet, 32.0f}, std::pair{original, 96.0f}}) {
        sprite->setPosition(x, 64);
        sprite->setScale(3);
        sprite->setFlippedX(c.flipX);
        sprite->setFlippedY(c.flipY);
        scene()->addChild(sprite);
    }
    Image* frameImage = drawFrame();
    ASSERT_NE(frameImage, nullptr);
    int differing = 0, opaque = 0;
    // The window reaches 28 to each side and 20 up and down, past the sprite's half size of 24 by
    // 18, so stray pixels just outside it count too.
    for (int dy = -20; dy < 20; ++dy)
        for (int dx = -28; dx < 28; ++dx) {
            Color4B a = at(frameImage, 32.0f + dx, 64.0f + dy), b = at(frameImage, 96.0f + dx, 64.0f + dy);
            if (!nearColor(a, b, 1)) ++differing;
            // Only the original's side is counted; it proves that something was drawn, since two
            // empty areas would also match.
            if (!nearColor(b, kBlack, 0)) ++opaque;
        }
    EXPECT_EQ(differing, 0);
    EXPECT_EQ(opaque, 10 * 8 * 9); // the trimmed 10x8 content at scale 3, nothing more

    // What the sprite reports it shows can be shown again elsewhere.
    SpriteFrame* described = fromSheet->getSpriteFrame();
    EXPECT_EQ(described->getRect(), frame->getRect());
    EXPECT_EQ(described->isRotated(), frame->isRotated());
    EXPECT_EQ(described->getOffset(), frame->getOffset());
    EXPECT_EQ(described->getOriginalSize(), frame->getOriginalSize());
}

// The single flips are tried on the rotated frame, whose axes in the sheet are swapped against
// those on screen; the double flip covers both frames.
const FrameCase kFrameCases[] = {
    {2, "upright.png", false, false}, {2, "turned.png", false, false}, {2, "turned.png", true, false},
    {2, "turned.png", false, true},   {3, "upright.png", false, false}, {3, "turned.png", false, false},
    {3, "upright.png", true, true},   {3, "turned.png", true, true},
};

INSTANTIATE_TEST_SUITE_P(Cases, SheetFrames, ::testing::ValuesIn(kFrameCases),
                         [](const auto& info) { return caseName(info.param); });

// The committed sheet under tests/data/render is what the generator above makes.
TEST(SheetFixture, CommittedSheetPictureMatchesTheGenerator) {
    EXPECT_TRUE(matchesGolden(sheet::sheetPicture(), "render", "sheet", {0, 0}));
}

using SheetGolden = RenderTest;

TEST_F(SheetGolden, CommittedSheetFramesUnderTransforms) {
    const std::string plist = std::string(LOLLIPOP_SOURCE_DIR) + "/tests/data/render/sheet.plist";
    ASSERT_TRUE(SpriteFrameCache::getInstance().addSpriteFramesWithFile(plist));
    scene()->addChild(LayerColor::create({60, 60, 70, 255}));
    // The upper two show the frames plainly at scale 3; the lower two combine a fractional scale
    // with rotation, one of them flipped as well.
    struct Placement {
        const char* frame;
        Vec2 position;
        float scale, rotation;
        bool flipX;
    } placements[] = {
        {"upright.png", {32, 96}, 3, 0, false}, {"turned.png", {96, 96}, 3, 0, false},
        {"turned.png", {32, 32}, 2.5f, 35, false}, {"upright.png", {96, 32}, 2.5f, -20, true},
    };
    for (const Placement& p : placements) {
        Sprite* s = Sprite::createWithSpriteFrameName(p.frame);
        ASSERT_NE(s, nullptr) << p.frame;
        s->setPosition(p.position);
        s->setScale(p.scale);
        s->setRotation(p.rotation);
        s->setFlippedX(p.flipX);
        scene()->addChild(s);
    }
    EXPECT_TRUE(matchesGolden(drawFrame(), "render", "sheet_frames"));
}

} // namespace
