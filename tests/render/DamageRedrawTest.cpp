// Drawing only what changed gives the picture drawing everything gives: scenes changed at random (moved, turned,
// hidden, reordered, recoloured, clipped) are drawn both ways, frame after frame, and compared pixel for pixel.
#include "RenderTestSupport.h"

#include "engine/render/Image.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Sprite.h"

#include <cstring>
#include <random>

using namespace engine;

namespace {

class DamageRedraw : public RenderTest {
protected:
    DamageRedraw() : RenderTest({160, 240}) {}

    // A picture with detail in every pixel, so that a wrong sample or a missed pixel shows; every other one filters
    // linearly.
    static Texture2D* pattern(int n) {
        Texture2D* texture = makeTexture("damage" + std::to_string(n), 12 + n * 5, 10 + n * 3, [n](int x, int y) {
            return Color4B{static_cast<std::uint8_t>(x * 19 + n * 40), static_cast<std::uint8_t>(y * 23),
                           static_cast<std::uint8_t>((x ^ y) * 11), static_cast<std::uint8_t>(x % 3 ? 255 : 120)};
        });
        if (texture) texture->setAntiAlias(n % 2 == 1);
        return texture;
    }

    // The frame drawn with damage tracking, then the same frame drawn whole: false where they differ.
    ::testing::AssertionResult samePictureBothWays(int step) {
        RefPtr<Image> partial = drawFrame();
        const Renderer::FrameStats stats = renderer()->getLastFrameStats();
        if (stats.skipped) ++skipped_;
        else if (!stats.whole) ++partial_;
        renderer()->setDamageTracking(false);
        RefPtr<Image> whole = drawFrame();
        renderer()->setDamageTracking(true);
        if (!partial || !whole) return ::testing::AssertionFailure() << "a frame could not be read";
        if (std::memcmp(partial->getData(), whole->getData(), whole->getDataLength()) == 0)
            return ::testing::AssertionSuccess();
        for (int y = 0; y < whole->getHeight(); ++y)
            for (int x = 0; x < whole->getWidth(); ++x)
                if (const Color4B a = partial->getPixel(x, y), b = whole->getPixel(x, y); std::memcmp(&a, &b, 4) != 0)
                    return ::testing::AssertionFailure() << "step " << step << ": pixel (" << x << ", " << y
                                                         << ") differs between the partial and the whole redraw";
        return ::testing::AssertionFailure() << "step " << step << ": the pictures differ";
    }

    int skipped_ = 0, partial_ = 0;
};

TEST_F(DamageRedraw, RandomChangesLookTheSameAsWholeRedraws) {
    std::mt19937 random(2024);
    auto uniform = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(random); };
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };

    std::vector<Node*> nodes;
    for (int i = 0; i < 10; ++i) {
        Node* node = i % 4 == 3 ? static_cast<Node*>(LayerColor::create(Color4B{200, 90, 30, 160}, 30, 20))
                                : Sprite::createWithTexture(pattern(i % 4));
        node->setPosition(uniform(0, 160), uniform(0, 240));
        scene()->addChild(node, i);
        nodes.push_back(node);
    }
    // A clip whose shape and content move too.
    Sprite* shape = Sprite::createWithTexture(pattern(1));
    shape->setScale(2);
    ClippingNode* clip = ClippingNode::create(shape);
    clip->setAlphaThreshold(0.5f);
    clip->setPosition(80, 120);
    Sprite* clipped = Sprite::createWithTexture(pattern(2));
    clipped->setScale(3);
    clip->addChild(clipped);
    scene()->addChild(clip, 5);

    for (int step = 0; step < 160; ++step) {
        const int changes = pick(4); // none at all now and then: such a frame is not drawn
        for (int c = 0; c < changes; ++c) {
            Node* node = nodes[static_cast<std::size_t>(pick(static_cast<int>(nodes.size())))];
            switch (pick(9)) {
            case 0: node->setPosition(uniform(-20, 180), uniform(-20, 260)); break;
            case 1: node->setPosition(std::round(uniform(0, 160)), std::round(uniform(0, 240))); break; // whole pixels
            case 2: node->setRotation(uniform(0, 360)); break;
            case 3: node->setVisible(!node->isVisible()); break;
            case 4: node->setLocalZOrder(pick(12)); break;
            case 5: node->setOpacity(static_cast<std::uint8_t>(pick(256))); break;
            case 6: node->setScale(uniform(0.5f, 2)); break;
            case 7: shape->setPosition(uniform(-30, 30), uniform(-30, 30)); break;
            case 8: clipped->setPosition(uniform(-30, 30), uniform(-30, 30)); break;
            }
        }
        ASSERT_TRUE(samePictureBothWays(step));
    }
    // The comparison above is only worth something when both kinds of frame were met.
    EXPECT_GT(partial_, 20);
    EXPECT_GT(skipped_, 5);
}

// A frame that changes nothing is not drawn and the view keeps its picture; the next change is drawn within its
// bounds only.
TEST_F(DamageRedraw, UnchangedFramesAreSkippedAndChangesDrawnWithinTheirBounds) {
    Sprite* sprite = Sprite::createWithTexture(pattern(0));
    sprite->setPosition(40, 40);
    scene()->addChild(sprite);
    drawFrame();
    drawFrame();
    EXPECT_TRUE(renderer()->getLastFrameStats().skipped);
    EXPECT_FALSE(renderer()->lastFrameDrawn());
    sprite->setPosition(42, 40);
    drawFrame();
    const Renderer::FrameStats& stats = renderer()->getLastFrameStats();
    EXPECT_FALSE(stats.skipped);
    EXPECT_FALSE(stats.whole);
    EXPECT_GT(stats.redrawnPixels, 0u);
    EXPECT_LT(stats.redrawnPixels, 160u * 240u / 4);

    // Off, every frame is drawn whole.
    renderer()->setDamageTracking(false);
    drawFrame();
    EXPECT_TRUE(renderer()->getLastFrameStats().whole);
    EXPECT_EQ(renderer()->getLastFrameStats().redrawnPixels, 160u * 240u);
}

// The window system asking for the picture again gets a whole frame although nothing changed.
TEST_F(DamageRedraw, AskedForAWholeFrameDrawsOneThoughNothingChanged) {
    drawFrame();
    drawFrame();
    ASSERT_TRUE(renderer()->getLastFrameStats().skipped);
    renderer()->redrawWholeNextFrame();
    drawFrame();
    EXPECT_TRUE(renderer()->getLastFrameStats().whole);
}

// A picture drawn at its own size on whole pixels samples nearest, and shows the same pixels as linear filtering.
TEST_F(DamageRedraw, OneTexelToAPixelSamplesNearestWithTheSamePixels) {
    Sprite* sprite = Sprite::createWithTexture(pattern(3));
    sprite->setAnchorPoint({0, 0});
    sprite->setPosition(20, 30);
    scene()->addChild(sprite);
    renderer()->setDamageTracking(false);
    RefPtr<Image> nearest = drawFrame();
    EXPECT_GT(renderer()->getLastFrameStats().nearestQuads, 0u);
    sprite->setPosition(20.5f, 30); // off whole pixels: filtered
    drawFrame();
    EXPECT_EQ(renderer()->getLastFrameStats().nearestQuads, 0u);
    ASSERT_TRUE(nearest);
    // Each opaque texel shows as it is at its own pixel (a neighbour's colour differs everywhere).
    Image* source = makePicture(12 + 3 * 5, 10 + 3 * 3, [](int x, int y) {
        return Color4B{static_cast<std::uint8_t>(x * 19 + 120), static_cast<std::uint8_t>(y * 23),
                       static_cast<std::uint8_t>((x ^ y) * 11), static_cast<std::uint8_t>(x % 3 ? 255 : 120)};
    });
    for (int y = 0; y < source->getHeight(); ++y)
        for (int x = 0; x < source->getWidth(); ++x) {
            if (x % 3 == 0) continue; // half transparent: blended over the backdrop
            const Color4B want = source->getPixel(x, y);
            const Color4B got = nearest->getPixel(20 + x, 240 - 30 - source->getHeight() + y);
            EXPECT_EQ(std::memcmp(&want, &got, 3), 0) << x << ", " << y;
        }
}

} // namespace
