// Clipping nodes drawn on the headless view: inverted with an alpha threshold, plain rectangles, nesting.
#include "RenderFixture.h"

#include "engine/render/Renderer.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/LayerColor.h"

#include <string>

using namespace engine;
using namespace effectstest;

namespace {

constexpr Color4B kRed{220, 30, 40, 255};
constexpr Color4B kYellow{250, 220, 40, 255};

class ClippingRenderTest : public RenderFixture {};

// Runs what the frame queued so far when it is drawn, as reading a render texture's picture in the middle of a frame
// does.
class FlushingNode : public Node {
public:
    static FlushingNode* create() { return createInitialised(new (std::nothrow) FlushingNode()); }
    void draw(Renderer* renderer, const AffineTransform&, std::uint32_t) override {
        if (renderer) renderer->flush();
    }
};

TEST_F(ClippingRenderTest, InvertedWithAlphaThresholdCutsTheStencilsOpaquePixelsOnly) {
    // A bite: the food (red) shows everywhere except where the disc is opaque; the disc's transparent corners do not
    // count.
    Sprite* bite = disc(128, {0, 0, 0, 255});
    bite->setPosition(160, 240);
    ClippingNode* clip = ClippingNode::create(bite);
    clip->setInverted(true);
    clip->setAlphaThreshold(0.05f);
    clip->addChild(block(kRed, {40, 120, 240, 240}));
    scene_->addChild(clip);

    Image* picture = frame();
    ASSERT_NE(picture, nullptr);
    EXPECT_TRUE(near(at(*picture, {160, 240}), kBackdrop)) << show(at(*picture, {160, 240}));
    EXPECT_TRUE(near(at(*picture, {100, 180}), kRed))
        << "a transparent corner of the stencil: " << show(at(*picture, {100, 180}));
    EXPECT_TRUE(near(at(*picture, {50, 130}), kRed));
    EXPECT_TRUE(near(at(*picture, {20, 20}), kBackdrop)) << "outside the content";
    EXPECT_TRUE(matchesGolden(picture, "effects", "clipping_inverted_alpha"));

    // Threshold 1: the stencil's whole rectangle cuts, corners included.
    clip->setAlphaThreshold(1);
    picture = frame();
    EXPECT_TRUE(near(at(*picture, {100, 180}), kBackdrop)) << show(at(*picture, {100, 180}));
    EXPECT_TRUE(near(at(*picture, {50, 130}), kRed));
}

TEST_F(ClippingRenderTest, NotInvertedShowsContentOnlyInsideTheShape) {
    Sprite* shape = disc(128, {255, 255, 255, 255});
    shape->setPosition(160, 240);
    ClippingNode* clip = ClippingNode::create(shape);
    clip->setAlphaThreshold(0.01f);
    clip->addChild(block(kRed, {0, 0, 320, 480}));
    scene_->addChild(clip);
    Image* picture = frame();
    EXPECT_TRUE(near(at(*picture, {160, 240}), kRed));
    EXPECT_TRUE(near(at(*picture, {100, 180}), kBackdrop)) << show(at(*picture, {100, 180}));
    EXPECT_TRUE(near(at(*picture, {300, 460}), kBackdrop));
}

TEST_F(ClippingRenderTest, NestedClipsShowOnlyWhereEveryLevelAllows) {
    // Outer: the left half; inner: the top half, inverted inside a disc. Content: yellow everywhere.
    ClippingNode* outer = ClippingNode::create(block({255, 255, 255, 255}, {0, 0, 160, 480}));
    Sprite* hole = disc(60, {255, 255, 255, 255});
    hole->setPosition(80, 360);
    Node* innerStencil = Node::create();
    innerStencil->addChild(block({255, 255, 255, 255}, {0, 240, 320, 240}));
    ClippingNode* inner = ClippingNode::create(innerStencil);
    ClippingNode* innermost = ClippingNode::create(hole);
    innermost->setInverted(true);
    innermost->setAlphaThreshold(0.5f);
    innermost->addChild(block(kYellow, {0, 0, 320, 480}));
    inner->addChild(innermost);
    outer->addChild(inner);
    scene_->addChild(outer);

    Image* picture = frame();
    EXPECT_TRUE(near(at(*picture, {40, 440}), kYellow)) << "upper left: every level lets it through";
    EXPECT_TRUE(near(at(*picture, {80, 360}), kBackdrop)) << "the innermost hole";
    EXPECT_TRUE(near(at(*picture, {240, 440}), kBackdrop)) << "upper right: the outer level cuts";
    EXPECT_TRUE(near(at(*picture, {40, 100}), kBackdrop)) << "lower left: the inner level cuts";
    EXPECT_TRUE(near(at(*picture, {240, 100}), kBackdrop));
    EXPECT_TRUE(matchesGolden(picture, "effects", "clipping_nested"));

    // Drawing after the clips is unclipped again.
    scene_->addChild(block(kRed, {200, 20, 40, 40}));
    picture = frame();
    EXPECT_TRUE(near(at(*picture, {220, 40}), kRed));
}

TEST_F(ClippingRenderTest, AFlushInTheMiddleOfTheFrameChangesNothingOfTheClippedPicture) {
    // The screen has no stencil buffer: a clip is drawn off screen and laid over it. A flush before the clip, or in
    // the middle of its content, must leave the same picture: what came before stays under it, and no part of the
    // half-transparent content is laid over twice.
    constexpr Color4B kHalfRed{220, 30, 40, 128};
    auto halfRedOver = [&](Color4B below) {
        auto channel = [&](std::uint8_t red, std::uint8_t under) {
            return static_cast<std::uint8_t>(red * 128 / 255.0 + under * (1 - 128 / 255.0) + 0.5);
        };
        return Color4B{channel(kHalfRed.r, below.r), channel(kHalfRed.g, below.g), channel(kHalfRed.b, below.b), 255};
    };
    for (const char* where : {"before the clip", "inside the clip"}) {
        scene_->removeAllChildren();
        scene_->addChild(LayerColor::create(kBackdrop));
        scene_->addChild(block(kYellow, {0, 0, 320, 160}));
        ClippingNode* clip = ClippingNode::create(block({255, 255, 255, 255}, {100, 100, 120, 120}));
        clip->addChild(block(kHalfRed, {160, 0, 160, 480}));
        if (std::string(where) == "before the clip") scene_->addChild(FlushingNode::create());
        else clip->addChild(FlushingNode::create());
        clip->addChild(block(kRed, {0, 0, 160, 480}));
        scene_->addChild(clip);

        Image* picture = frame();
        ASSERT_NE(picture, nullptr) << where;
        EXPECT_TRUE(near(at(*picture, {130, 160}), kRed)) << where << ": " << show(at(*picture, {130, 160}));
        EXPECT_TRUE(near(at(*picture, {40, 40}), kYellow)) << where << ": " << show(at(*picture, {40, 40}));
        EXPECT_TRUE(near(at(*picture, {160, 400}), kBackdrop)) << where << ": " << show(at(*picture, {160, 400}));
        EXPECT_TRUE(near(at(*picture, {200, 120}), halfRedOver(kYellow)))
            << where << ": " << show(at(*picture, {200, 120}));
        EXPECT_TRUE(near(at(*picture, {200, 200}), halfRedOver(kBackdrop)))
            << where << ": " << show(at(*picture, {200, 200}));
    }
}

TEST_F(ClippingRenderTest, APictureDrawnBeforeTheFirstClipShowsInsideItToo) {
    // The first clip makes the off-screen frame; the picture bound before it must be bound again inside.
    Sprite* before = disc(64, kYellow);
    before->setPosition(40, 40);
    scene_->addChild(before);
    Sprite* inside = Sprite::createWithTexture(before->getTexture());
    inside->setPosition(160, 240);
    ClippingNode* clip = ClippingNode::create(block({255, 255, 255, 255}, {100, 180, 120, 120}));
    clip->addChild(inside);
    scene_->addChild(clip);
    Image* picture = frame();
    ASSERT_NE(picture, nullptr);
    EXPECT_TRUE(near(at(*picture, {40, 40}), kYellow)) << show(at(*picture, {40, 40}));
    EXPECT_TRUE(near(at(*picture, {160, 240}), kYellow)) << show(at(*picture, {160, 240}));
}

TEST_F(ClippingRenderTest, WhatIsDrawnBetweenTwoClipsKeepsItsPlaceInTheOrder) {
    // The two clips share one off-screen pass, and the half-transparent block between them is drawn in it too: over
    // the first clip's content, under the second's.
    constexpr Color4B kHalfYellow{250, 220, 40, 128};
    ClippingNode* first = ClippingNode::create(block({255, 255, 255, 255}, {40, 40, 120, 120}));
    first->addChild(block(kRed, {0, 0, 320, 480}));
    scene_->addChild(first);
    scene_->addChild(block(kHalfYellow, {100, 100, 120, 120}));
    ClippingNode* second = ClippingNode::create(block({255, 255, 255, 255}, {140, 140, 120, 120}));
    second->addChild(block(kRed, {0, 0, 320, 480}));
    scene_->addChild(second);

    Image* picture = frame();
    ASSERT_NE(picture, nullptr);
    auto halfYellowOver = [&](Color4B below) {
        auto channel = [](std::uint8_t up, std::uint8_t under) {
            return static_cast<std::uint8_t>(up * 128 / 255.0 + under * (1 - 128 / 255.0) + 0.5);
        };
        return Color4B{channel(kHalfYellow.r, below.r), channel(kHalfYellow.g, below.g),
                       channel(kHalfYellow.b, below.b), 255};
    };
    EXPECT_TRUE(near(at(*picture, {60, 60}), kRed)) << show(at(*picture, {60, 60}));
    EXPECT_TRUE(near(at(*picture, {120, 120}), halfYellowOver(kRed))) << show(at(*picture, {120, 120}));
    EXPECT_TRUE(near(at(*picture, {150, 150}), kRed)) << "the second clip over the block: " << show(at(*picture, {150, 150}));
    EXPECT_TRUE(near(at(*picture, {110, 200}), halfYellowOver(kBackdrop))) << show(at(*picture, {110, 200}));
    EXPECT_TRUE(near(at(*picture, {240, 240}), kRed)) << show(at(*picture, {240, 240}));
    EXPECT_TRUE(near(at(*picture, {300, 300}), kBackdrop)) << show(at(*picture, {300, 300}));
}

} // namespace
