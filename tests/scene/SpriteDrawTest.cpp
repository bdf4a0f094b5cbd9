// What sprites and colour layers put on screen: geometry of flips, rotations and anchors by quadrant colours,
// tint and opacity by exact pixel values, and whole scenes against golden pictures.
#include "Golden.h"
#include "RenderTestSupport.h"

#include "engine/scene/LayerColor.h"
#include "engine/scene/Sprite.h"

using namespace engine;

namespace {

// Puts sprites and colour layers into a 128x128 scene cleared to black, draws a frame and reads
// single pixels, or compares the whole picture with a stored one. A table of cases drives the
// geometry test: one four-colour texture goes through flips, rotation, scale and anchor, and the
// colour found in each quarter shows where the transform put it. The colour tests compare with
// blended values worked out by hand. Positions are in scene units with y upwards, and later
// children are drawn over earlier ones.
struct QuadrantCase {
    const char* name;
    bool flipX, flipY;
    float rotation;
    Vec2 scale;
    Vec2 anchor;
    // Colours seen at the upper-left, upper-right, lower-left and lower-right quarter of the drawn square.
    Color4B upperLeft, upperRight, lowerLeft, lowerRight;
};

// The colours follow from moving the upright corners. A quarter turn clockwise takes lower left to
// upper left and upper left to upper right, which gives blue, red, yellow, green. Turning by 180
// equals both flips, and a negative x scale equals an x flip, so those rows match.
const QuadrantCase kQuadrantCases[] = {
    {"upright", false, false, 0, {2, 2}, {0.5f, 0.5f}, kRed, kGreen, kBlue, kYellow},
    {"flippedX", true, false, 0, {2, 2}, {0.5f, 0.5f}, kGreen, kRed, kYellow, kBlue},
    {"flippedY", false, true, 0, {2, 2}, {0.5f, 0.5f}, kBlue, kYellow, kRed, kGreen},
    {"flippedBoth", true, true, 0, {2, 2}, {0.5f, 0.5f}, kYellow, kBlue, kGreen, kRed},
    {"rotated90Clockwise", false, false, 90, {2, 2}, {0.5f, 0.5f}, kBlue, kRed, kYellow, kGreen},
    {"rotated180", false, false, 180, {2, 2}, {0.5f, 0.5f}, kYellow, kBlue, kGreen, kRed},
    {"mirroredByNegativeScale", false, false, 0, {-2, 2}, {0.5f, 0.5f}, kGreen, kRed, kYellow, kBlue},
    // Anchor at the lower left: the square spans the position up and right, so its centre moves by 16.
    {"anchorLowerLeft", false, false, 0, {2, 2}, {0, 0}, kRed, kGreen, kBlue, kYellow},
};

// GoogleTest finds this by argument-dependent lookup, so it stays in the namespace of
// QuadrantCase; without it a failure prints the raw bytes of the case.
void PrintTo(const QuadrantCase& c, std::ostream* os) { *os << c.name; }

class SpriteGeometry : public RenderTest, public ::testing::WithParamInterface<QuadrantCase> {};

TEST_P(SpriteGeometry, QuadrantsLandWhereTheTransformPutsThem) {
    const QuadrantCase& c = GetParam();
    Sprite* sprite = Sprite::createWithTexture(quadrantTexture());
    ASSERT_NE(sprite, nullptr);
    // The anchor is the point that lands on (64, 64). With {0, 0} the 32-wide square spans 64..96
    // and its centre is at 80.
    sprite->setAnchorPoint(c.anchor);
    sprite->setPosition(64, 64);
    sprite->setScale(c.scale.x, c.scale.y);
    sprite->setRotation(c.rotation);
    sprite->setFlippedX(c.flipX);
    sprite->setFlippedY(c.flipY);
    scene()->addChild(sprite);

    Image* frame = drawFrame();
    ASSERT_NE(frame, nullptr);
    // Centre of the drawn 32x32 square.
    Vec2 centre = c.anchor == Vec2{0, 0} ? Vec2{80, 80} : Vec2{64, 64};
    // Each quarter is 16 wide, so an offset of 8 hits its middle, clear of the seams where
    // neighbouring colours may blend.
    struct Probe {
        const char* where;
        Vec2 offset;
        Color4B expected;
    } probes[] = {{"upper left", {-8, 8}, c.upperLeft},
                  {"upper right", {8, 8}, c.upperRight},
                  {"lower left", {-8, -8}, c.lowerLeft},
                  {"lower right", {8, -8}, c.lowerRight}};
    for (const Probe& p : probes) {
        Color4B seen = at(frame, centre.x + p.offset.x, centre.y + p.offset.y);
        EXPECT_TRUE(nearColor(seen, p.expected)) << p.where << ": saw " << describe(seen) << ", expected "
                                                 << describe(p.expected);
    }
    // Just outside the square the clear colour shows.
    EXPECT_TRUE(nearColor(at(frame, centre.x - 17, centre.y), kBlack));
    EXPECT_TRUE(nearColor(at(frame, centre.x + 17, centre.y), kBlack));
}

INSTANTIATE_TEST_SUITE_P(Cases, SpriteGeometry, ::testing::ValuesIn(kQuadrantCases),
                         [](const auto& info) { return std::string(info.param.name); });

using SpriteLook = RenderTest;

TEST_F(SpriteLook, TintAndOpacityMultiplyThePicture) {
    // On white the multiplied result is the tint itself. At opacity 128 over black, the 200 of
    // {200, 100, 50} becomes 200 * 128 / 255 = 100, and the others 50 and 25.
    Texture2D* white = makeTexture("white", 8, 8, [](int, int) { return kWhite; });
    struct Case {
        Color3B color;
        std::uint8_t opacity;
        Color4B expected; // over the black clear colour
    } cases[] = {
        {{200, 100, 50}, 255, {200, 100, 50, 255}},
        {{200, 100, 50}, 128, {100, 50, 25, 255}},
        {{255, 255, 255}, 0, {0, 0, 0, 255}},
    };
    float x = 16;
    for (const Case& c : cases) {
        Sprite* sprite = Sprite::createWithTexture(white);
        sprite->setColor(c.color);
        sprite->setOpacity(c.opacity);
        sprite->setPosition(x, 64);
        scene()->addChild(sprite);
        x += 32;
    }
    Image* frame = drawFrame();
    x = 16;
    for (const Case& c : cases) {
        Color4B seen = at(frame, x, 64);
        EXPECT_TRUE(nearColor(seen, c.expected)) << "saw " << describe(seen) << ", expected " << describe(c.expected);
        x += 32;
    }
}

TEST_F(SpriteLook, CascadedOpacityOfTheParentFadesTheSprite) {
    Texture2D* white = makeTexture("white", 8, 8, [](int, int) { return kWhite; });
    Node* parent = Node::create();
    parent->setCascadeOpacityEnabled(true);
    Sprite* sprite = Sprite::createWithTexture(white);
    sprite->setPosition(64, 64);
    parent->addChild(sprite);
    scene()->addChild(parent);
    // Set after the sprite is attached, so the change has to reach a child already there: 255 * 51
    // / 255 = 51 on each colour channel.
    parent->setOpacity(51); // a fifth
    Color4B seen = at(drawFrame(), 64, 64);
    EXPECT_TRUE(nearColor(seen, {51, 51, 51, 255})) << describe(seen);
}

TEST_F(SpriteLook, TransparentPartsOfThePictureLetTheBackgroundThrough) {
    // Left half transparent, right half half-transparent white.
    Texture2D* texture = makeTexture("halves", 8, 8, [](int x, int) {
        // The left texels are red with alpha 0, so red would show if their colour leaked into the
        // blend.
        return x < 4 ? Color4B{255, 0, 0, 0} : Color4B{255, 255, 255, 128};
    });
    scene()->addChild(LayerColor::create({0, 0, 255, 255}));
    Sprite* sprite = Sprite::createWithTexture(texture);
    // Four times 8 makes the sprite 32 wide, spanning 48..80: x = 56 is the middle of the clear
    // half and 72 of the white half. There white at 128 over blue gives 128 in red and green, and
    // 128 + 127 = 255 in blue.
    sprite->setScale(4);
    sprite->setPosition(64, 64);
    scene()->addChild(sprite);
    Image* frame = drawFrame();
    EXPECT_TRUE(nearColor(at(frame, 56, 64), kBlue)) << describe(at(frame, 56, 64));
    EXPECT_TRUE(nearColor(at(frame, 72, 64), {128, 128, 255, 255})) << describe(at(frame, 72, 64));
}

TEST_F(SpriteLook, EmptySpriteWithATextureRectIsASolidRectangle) {
    Sprite* block = Sprite::create();
    block->setTextureRect({0, 0, 20, 10});
    block->setColor({0, 255, 0});
    block->setPosition(64, 64);
    scene()->addChild(block);
    Image* frame = drawFrame();
    EXPECT_TRUE(nearColor(at(frame, 64, 64), kGreen));
    EXPECT_TRUE(nearColor(at(frame, 64, 71), kBlack)); // 10 high: 59..69
    EXPECT_EQ(block->getContentSize(), (Size{20, 10}));
}

using LayerColorDraw = RenderTest;

TEST_F(LayerColorDraw, FillsItsRectangleWithColourAndOpacity) {
    LayerColor* full = LayerColor::create({255, 255, 255, 255});
    ASSERT_EQ(full->getContentSize(), (Size{128, 128}));
    scene()->addChild(full);
    LayerColor* patch = LayerColor::create({255, 0, 0, 128}, 40, 30);
    // The layer's position is its lower left corner, so the patch covers x 10..50 and y 20..50. At
    // its middle, red at 128 over white keeps 255 in red and leaves 255 * 127 / 255 = 127 in green
    // and blue.
    patch->setPosition(10, 20);
    scene()->addChild(patch);
    Image* frame = drawFrame();
    EXPECT_TRUE(nearColor(at(frame, 30, 35), {255, 127, 127, 255})) << describe(at(frame, 30, 35));
    EXPECT_TRUE(nearColor(at(frame, 30, 51), kWhite)); // above 20 + 30
    EXPECT_TRUE(nearColor(at(frame, 51, 35), kWhite)); // right of 10 + 40

    patch->changeWidthAndHeight(80, 30);
    frame = drawFrame();
    EXPECT_TRUE(nearColor(at(frame, 80, 35), {255, 127, 127, 255})) << describe(at(frame, 80, 35));
}

// --- golden pictures ------------------------------------------------------------------------------------------

using SpriteGolden = RenderTest;

TEST_F(SpriteGolden, TransformedAndFlippedSprites) {
    scene()->addChild(LayerColor::create({40, 40, 48, 255}));
    Texture2D* quadrants = quadrantTexture();
    Texture2D* gradient = makeTexture("gradient", 32, 16, [](int x, int y) {
        // The largest values are 31 * 8 = 248 and 15 * 16 = 240, so both fit a byte, and a
        // gradient that differs along both axes shows flips.
        return Color4B{static_cast<std::uint8_t>(x * 8), static_cast<std::uint8_t>(y * 16), 160, 255};
    });
    struct Placement {
        Texture2D* texture;
        Vec2 position, scale, anchor;
        float rotation, skewX, skewY;
        bool flipX, flipY;
    } placements[] = {
        {quadrants, {20, 108}, {1.5f, 1.5f}, {0.5f, 0.5f}, 0, 0, 0, false, false},
        {quadrants, {56, 108}, {1.5f, 1.5f}, {0.5f, 0.5f}, 30, 0, 0, false, false},
        {quadrants, {92, 108}, {1.5f, 1.5f}, {0, 0}, 0, 0, 0, true, false},
        {gradient, {30, 64}, {1.5f, 1}, {0.5f, 0.5f}, 0, 25, 0, false, false},
        {gradient, {90, 64}, {1, 1.5f}, {0.5f, 0.5f}, -45, 0, 15, false, true},
        {quadrants, {24, 22}, {2, 1}, {1, 1}, 0, 0, 0, true, true},
        {gradient, {88, 22}, {-1, 1}, {0.5f, 0.5f}, 10, 0, 0, false, false},
    };
    for (const Placement& p : placements) {
        Sprite* s = Sprite::createWithTexture(p.texture);
        s->setPosition(p.position);
        s->setScale(p.scale.x, p.scale.y);
        s->setAnchorPoint(p.anchor);
        s->setRotation(p.rotation);
        s->setSkewX(p.skewX);
        s->setSkewY(p.skewY);
        s->setFlippedX(p.flipX);
        s->setFlippedY(p.flipY);
        scene()->addChild(s);
    }
    EXPECT_TRUE(matchesGolden(drawFrame(), "render", "sprite_transforms"));
}

TEST_F(SpriteGolden, TintOpacityAndColourLayers) {
    scene()->addChild(LayerColor::create({255, 255, 255, 255}));
    LayerColor* band = LayerColor::create({0, 120, 255, 160}, 128, 40);
    band->setPosition(0, 44);
    scene()->addChild(band);
    LayerColor* rotated = LayerColor::create({255, 60, 0, 255}, 30, 30);
    // Makes the position refer to the anchor, so the square is centred on (100, 100) and turns
    // about its middle. Its lowest corner comes down to about 81 and overlaps the band, which ends
    // at 84.
    rotated->setIgnoreAnchorPointForPosition(false);
    rotated->setAnchorPoint({0.5f, 0.5f});
    rotated->setPosition(100, 100);
    rotated->setRotation(20);
    scene()->addChild(rotated);
    Texture2D* quadrants = quadrantTexture();
    const Color3B tints[] = {{255, 255, 255}, {255, 128, 128}, {128, 255, 128}, {90, 90, 255}};
    const std::uint8_t opacities[] = {255, 200, 120, 60};
    // Both arrays are read by i. The sprites are 24 wide and centred at 18, 48, 78 and 108, which
    // leaves gaps of 6, and their y range 52..76 lies inside the band, so the fading shows against
    // blue.
    for (int i = 0; i < 4; ++i) {
        Sprite* s = Sprite::createWithTexture(quadrants);
        s->setColor(tints[i]);
        s->setOpacity(opacities[i]);
        s->setScale(1.5f);
        s->setPosition(18.0f + i * 30, 64);
        scene()->addChild(s);
    }
    EXPECT_TRUE(matchesGolden(drawFrame(), "render", "tint_and_layers"));
}

} // namespace
