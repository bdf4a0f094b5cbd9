// Consecutive quads with the same texture, program and blend merge into one draw call; anything else splits them.
#include "RenderTestSupport.h"

#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Sprite.h"

#include <functional>
#include <new>

using namespace engine;

namespace {

struct OrderCase {
    const char* name;
    std::function<int(int)> textureOf; // sprite index -> texture index
    std::uint32_t drawCalls;
};

class Batching : public RenderTest {
protected:
    Batching() : RenderTest({640, 1136}) {}

    std::vector<Texture2D*> fourTextures() {
        std::vector<Texture2D*> textures;
        for (int i = 0; i < 4; ++i)
            textures.push_back(makeTexture("batch" + std::to_string(i), 16, 16, [i](int, int) {
                return Color4B{static_cast<std::uint8_t>(60 * i), 128, 200, 255};
            }));
        return textures;
    }

    // A sprite of `texture` on the row y = 400.
    static Sprite* spriteAt(Texture2D* texture, float x) {
        Sprite* s = Sprite::createWithTexture(texture);
        s->setPosition(x, 400);
        return s;
    }

    const Renderer::FrameStats& statsOfOneFrame() {
        driver().step();
        return renderer()->getLastFrameStats();
    }

    // In place of what the scene held: 200 turned sprites, textured as the case says, each where `place` puts it.
    void twoHundredSprites(const std::vector<Texture2D*>& textures, const OrderCase& c,
                           const std::function<Vec2(int)>& place) {
        scene()->removeAllChildren();
        for (int i = 0; i < 200; ++i) {
            Sprite* s = Sprite::createWithTexture(textures[static_cast<std::size_t>(c.textureOf(i))]);
            s->setPosition(place(i));
            s->setRotation(static_cast<float>(i * 7 % 360));
            scene()->addChild(s);
        }
    }
};

TEST_F(Batching, TwoHundredSpritesOverFourTexturesByOrder) {
    // Piled up, every sprite overlaps those before it: the drawing order decides the runs.
    const OrderCase cases[] = {
        {"grouped by texture", [](int i) { return i / 50; }, 4},
        {"alternating every sprite", [](int i) { return i % 4; }, 200},
        {"runs of two", [](int i) { return (i / 2) % 4; }, 100},
        {"runs of ten", [](int i) { return (i / 10) % 4; }, 20},
        // A draw call takes at most 170 quads (the software rasteriser draws them as rectangles then): 170 + 30.
        {"one texture", [](int) { return 0; }, 2},
    };
    std::vector<Texture2D*> textures = fourTextures();
    for (const OrderCase& c : cases) {
        twoHundredSprites(textures, c, [](int i) { return Vec2{300.0f + (i % 7), 500.0f + (i % 5)}; });
        const Renderer::FrameStats& stats = statsOfOneFrame();
        EXPECT_EQ(stats.drawCalls, c.drawCalls) << c.name;
        EXPECT_EQ(stats.quads, 200u) << c.name;
        EXPECT_EQ(stats.vertices, 800u) << c.name;
    }
}

TEST_F(Batching, SpritesApartJoinTheEarlierRunOfTheirTexture) {
    // Apart from each other, a sprite may be drawn with the earlier ones of its texture: nothing it overlaps is
    // drawn in between.
    const OrderCase cases[] = {
        {"alternating every sprite", [](int i) { return i % 4; }, 4},
        {"runs of two", [](int i) { return (i / 2) % 4; }, 4},
        {"one texture", [](int) { return 0; }, 2},
    };
    std::vector<Texture2D*> textures = fourTextures();
    for (const OrderCase& c : cases) {
        twoHundredSprites(textures, c, [](int i) { return Vec2{20.0f + (i % 20) * 30, 20.0f + (i / 20) * 40}; });
        EXPECT_EQ(statsOfOneFrame().drawCalls, c.drawCalls) << c.name;
    }
}

// Queues what a picture made in the renderer's prelude queues for joining: a mark, as a clip inside the picture
// takes one (to drop its stencil work when it shows nothing).
class PreludeWithAMark : public Node {
public:
    static PreludeWithAMark* create() { return createInitialised(new (std::nothrow) PreludeWithAMark()); }
    void visit(Renderer* renderer, const AffineTransform&, std::uint32_t) override {
        renderer->beginPrelude();
        (void)renderer->queueMark();
        renderer->endPrelude();
    }
};

// A mark taken in the prelude is for dropping back within it. Once the prelude ends, a sprite after it may join the
// earlier run of its texture again, as if the prelude were not there (a bitten food's picture made between two
// eaters' pictures on the eating screen).
TEST_F(Batching, APictureMadeInThePreludeDoesNotKeepLaterSpritesFromJoining) {
    std::vector<Texture2D*> textures = fourTextures();
    scene()->addChild(spriteAt(textures[0], 100));
    scene()->addChild(spriteAt(textures[1], 250));
    scene()->addChild(PreludeWithAMark::create());
    scene()->addChild(spriteAt(textures[0], 400));
    EXPECT_EQ(statsOfOneFrame().drawCalls, 2u);
}

TEST_F(Batching, ASpriteOverlappingWhatCameBetweenKeepsItsPlace) {
    // Two sticks of one texture with a head of its own between them: the second stick lies over the head, so it is
    // drawn after it, and the picture shows it on top.
    std::vector<Texture2D*> textures = fourTextures();
    scene()->addChild(spriteAt(textures[0], 100));
    Sprite* head = spriteAt(textures[1], 300);
    head->setScale(4);
    scene()->addChild(head);
    scene()->addChild(spriteAt(textures[0], 310));
    Image* frame = drawFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(renderer()->getLastFrameStats().drawCalls, 3u);
    const Color4B stick = at(frame, 310, 400), beside = at(frame, 285, 400);
    EXPECT_EQ(stick.r, 0) << "the stick over the head";
    EXPECT_EQ(beside.r, 60) << "the head";
}

TEST_F(Batching, FramesOfOneSheetShareADrawCall) {
    std::vector<Texture2D*> textures = fourTextures();
    Texture2D* sheetTexture = textures[0];
    std::vector<SpriteFrame*> frames;
    for (int i = 0; i < 4; ++i) frames.push_back(SpriteFrame::create(sheetTexture, {float(i % 2) * 8, float(i / 2) * 8, 8, 8}));
    for (int i = 0; i < 160; ++i) {
        Sprite* s = Sprite::createWithSpriteFrame(frames[static_cast<std::size_t>(i % 4)]);
        s->setPosition(20.0f + (i % 20) * 30, 20.0f + (i / 20) * 40);
        scene()->addChild(s);
    }
    EXPECT_EQ(statsOfOneFrame().drawCalls, 1u);
}

TEST_F(Batching, BlendChangesAndColourQuadsSplitTheRun) {
    Texture2D* texture = fourTextures()[0];
    for (int i = 0; i < 30; ++i) {
        Sprite* s = Sprite::createWithTexture(texture);
        s->setPosition(20.0f + i * 10, 100);
        if (i >= 10 && i < 20) s->setBlendFunc(BlendFunc::ADDITIVE);
        scene()->addChild(s);
    }
    EXPECT_EQ(statsOfOneFrame().drawCalls, 3u); // normal, additive, normal

    LayerColor* between = LayerColor::create({255, 0, 0, 255}, 10, 10);
    scene()->addChild(between); // after the 30 sprites
    Sprite* last = Sprite::createWithTexture(texture);
    scene()->addChild(last);
    EXPECT_EQ(statsOfOneFrame().drawCalls, 5u); // ... + colour quad + one more textured run
}

TEST_F(Batching, InvisibleAndOffstageCountsAreExact) {
    Texture2D* texture = fourTextures()[1];
    for (int i = 0; i < 10; ++i) {
        Sprite* s = Sprite::createWithTexture(texture);
        s->setVisible(i % 2 == 0);
        scene()->addChild(s);
    }
    const Renderer::FrameStats& stats = statsOfOneFrame();
    EXPECT_EQ(stats.quads, 5u);
    EXPECT_EQ(stats.drawCalls, 1u);
    // Figures are per frame, not running totals.
    EXPECT_EQ(statsOfOneFrame().quads, 5u);
}

// An opaque picture at full opacity replaces what is below, so its run draws with blending off; one quad that lets
// the background through makes the whole run blend again (same draw calls either way, and the right picture).
TEST_F(Batching, OpaquePicturesAtFullOpacityDrawWithoutBlending) {
    Texture2D* opaque = fourTextures()[0]; // (0, 128, 200), every pixel opaque
    Texture2D* rimmed = makeTexture("rimmed", 16, 16, [](int x, int) { return x == 0 ? Color4B{0, 0, 0, 0} : kWhite; });
    scene()->addChild(LayerColor::create({255, 0, 0, 255}));
    std::vector<Sprite*> sprites;
    for (int i = 0; i < 10; ++i) {
        Sprite* s = Sprite::createWithTexture(opaque);
        s->setPosition(40.0f + i * 40, 300);
        scene()->addChild(s);
        sprites.push_back(s);
    }
    Sprite* translucentPicture = Sprite::createWithTexture(rimmed);
    translucentPicture->setPosition(40, 500);
    scene()->addChild(translucentPicture);
    statsOfOneFrame(); // the pictures are read on their first draw: from then on their opacity is known
    const Renderer::FrameStats& known = statsOfOneFrame();
    EXPECT_EQ(known.unblendedQuads, 10u) << "the ten opaque sprites; the colour layer and the rimmed picture blend";
    EXPECT_EQ(known.drawCalls, 3u);

    sprites[4]->setOpacity(128);
    Image* frame = drawFrame();
    const Renderer::FrameStats& mixed = renderer()->getLastFrameStats();
    EXPECT_EQ(mixed.unblendedQuads, 0u);
    EXPECT_EQ(mixed.drawCalls, 3u);
    EXPECT_TRUE(nearColor(at(frame, 200, 300), {128, 64, 100, 255}, 3)) << describe(at(frame, 200, 300));
    EXPECT_TRUE(nearColor(at(frame, 240, 300), {0, 128, 200, 255}, 1)) << describe(at(frame, 240, 300));
}

// Quads wholly outside the screen are dropped before they reach the batch; drawn into a render texture, nothing is.
TEST_F(Batching, QuadsOutsideTheScreenAreLeftOut) {
    Texture2D* texture = fourTextures()[2]; // 16 x 16
    struct Place {
        Vec2 at;
        bool shown;
    };
    const Place places[] = {
        {{-9, 500}, false},   // left of the screen
        {{-8, 500}, false},   // its right edge on the screen's left edge
        {{-7, 500}, true},    // one pixel in
        {{700, 500}, false},  // right
        {{300, -20}, false},  // below
        {{300, 1143}, true},  // its lower edge one pixel under the top
        {{300, 1144}, false}, // its lower edge on the top
        {{300, 600}, true},
    };
    int shown = 0;
    for (const Place& p : places) {
        Sprite* s = Sprite::createWithTexture(texture);
        s->setPosition(p.at);
        scene()->addChild(s);
        shown += p.shown ? 1 : 0;
    }
    const Renderer::FrameStats& stats = statsOfOneFrame();
    EXPECT_EQ(stats.quads, static_cast<std::uint32_t>(shown));
    EXPECT_EQ(stats.culledQuads, 8u - static_cast<std::uint32_t>(shown));

    RefPtr<RenderTexture> target = RenderTexture::create(64, 64);
    ASSERT_TRUE(target);
    Sprite* far = Sprite::createWithTexture(texture);
    far->setPosition(2000, 2000);
    target->beginWithClear(0, 0, 0, 0);
    far->visit(renderer(), AffineTransform::identity(), 0);
    target->end();
    renderer()->flush();
    EXPECT_EQ(renderer()->getCurrentStats().culledQuads, 0u) << "only what goes straight to the screen is culled";
    EXPECT_EQ(renderer()->getCurrentStats().quads, 1u);
}

// An inverted clipping node whose stencil draws nothing shows all of its content, with no stencil work: the
// content batches with the sprites around it. Once the stencil has a shape, the clip splits the run.
TEST_F(Batching, AClipWhoseContentDrawsNothingCostsNothing) {
    // A lollipop not decorated yet: its clip has a shape but no content. The sprites around it batch as one.
    Texture2D* texture = fourTextures()[2];
    auto sprite = [&](float x) { return spriteAt(texture, x); };
    ClippingNode* clip = ClippingNode::create(sprite(100));
    scene()->addChild(sprite(50));
    scene()->addChild(clip);
    scene()->addChild(sprite(150));
    EXPECT_EQ(statsOfOneFrame().drawCalls, 1u);

    clip->addChild(sprite(100));
    EXPECT_GE(statsOfOneFrame().drawCalls, 4u) << "before, the shape, the content, after";
}

TEST_F(Batching, AnInvertedClipWithAnEmptyStencilBatchesWithItsNeighbours) {
    Texture2D* texture = fourTextures()[3];
    auto sprite = [&](float x) { return spriteAt(texture, x); };
    Node* bites = Node::create();
    ClippingNode* clip = ClippingNode::create(bites);
    clip->setInverted(true);
    clip->addChild(sprite(100));
    scene()->addChild(sprite(50));
    scene()->addChild(clip);
    scene()->addChild(sprite(150));
    EXPECT_EQ(statsOfOneFrame().drawCalls, 1u);
    Image* whole = drawFrame();
    EXPECT_TRUE(nearColor(at(whole, 100, 400), {180, 128, 200, 255})) << describe(at(whole, 100, 400));

    Sprite* bite = sprite(100);
    bite->setScale(0.5f);
    bites->addChild(bite);
    Image* bitten = drawFrame();
    EXPECT_GE(renderer()->getLastFrameStats().drawCalls, 4u) << "before, the shape, the content, after";
    EXPECT_TRUE(nearColor(at(bitten, 100, 400), kBlack)) << "the bite is a hole: " << describe(at(bitten, 100, 400));
    EXPECT_TRUE(nearColor(at(bitten, 94, 394), {180, 128, 200, 255})) << describe(at(bitten, 94, 394));
}

} // namespace

namespace {

// A long frame goes to GL in parts while the scene is walked, so that the rasteriser starts early. The parts draw in
// the order queued; inside a clip the queue is never cut, as the stencil work of a scope belongs together.
TEST_F(Batching, ALongFrameGoesInPartsInOrderButNeverFromInsideAClip) {
    std::vector<Texture2D*> textures = fourTextures();
    auto pile = [&](Node* into, int count, Texture2D* texture) {
        for (int i = 0; i < count; ++i) into->addChild(spriteAt(texture, 100));
    };
    pile(scene(), 6000, textures[0]);
    pile(scene(), 6000, textures[1]);
    scene()->addChild(spriteAt(textures[2], 100));
    Image* frame = drawFrame();
    const Renderer::FrameStats stats = renderer()->getLastFrameStats();
    EXPECT_GE(stats.parts, 3u) << "12,001 quads";
    EXPECT_EQ(stats.quads, 12001u);
    EXPECT_TRUE(nearColor(at(frame, 100, 400), {120, 128, 200, 255})) << "the last sprite is on top: "
                                                                      << describe(at(frame, 100, 400));

    scene()->removeAllChildren();
    Sprite* shape = spriteAt(textures[3], 100);
    shape->setScale(0.5f); // 8 x 8 around (100, 400)
    ClippingNode* clip = ClippingNode::create(shape);
    pile(clip, 12000, textures[1]);
    scene()->addChild(clip);
    frame = drawFrame();
    EXPECT_EQ(renderer()->getLastFrameStats().parts, 1u);
    EXPECT_TRUE(nearColor(at(frame, 100, 400), {60, 128, 200, 255})) << describe(at(frame, 100, 400));
    EXPECT_TRUE(nearColor(at(frame, 106, 400), kBlack)) << "outside the clip: " << describe(at(frame, 106, 400));
}

} // namespace
