// Consecutive quads with the same texture, program and blend merge into one draw call; anything else splits them.
#include "RenderTestSupport.h"

#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Sprite.h"

#include <functional>

using namespace engine;

namespace {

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

    const Renderer::FrameStats& statsOfOneFrame() {
        driver().step();
        return renderer()->getLastFrameStats();
    }
};

struct OrderCase {
    const char* name;
    std::function<int(int)> textureOf; // sprite index -> texture index
    std::uint32_t drawCalls;
};

TEST_F(Batching, TwoHundredSpritesOverFourTexturesByOrder) {
    const OrderCase cases[] = {
        {"grouped by texture", [](int i) { return i / 50; }, 4},
        {"alternating every sprite", [](int i) { return i % 4; }, 200},
        {"runs of two", [](int i) { return (i / 2) % 4; }, 100},
        {"runs of ten", [](int i) { return (i / 10) % 4; }, 20},
        {"one texture", [](int) { return 0; }, 1},
    };
    std::vector<Texture2D*> textures = fourTextures();
    for (const OrderCase& c : cases) {
        scene()->removeAllChildren();
        for (int i = 0; i < 200; ++i) {
            Sprite* s = Sprite::createWithTexture(textures[static_cast<std::size_t>(c.textureOf(i))]);
            s->setPosition(20.0f + (i % 20) * 30, 20.0f + (i / 20) * 40);
            s->setRotation(static_cast<float>(i * 7 % 360));
            scene()->addChild(s);
        }
        const Renderer::FrameStats& stats = statsOfOneFrame();
        EXPECT_EQ(stats.drawCalls, c.drawCalls) << c.name;
        EXPECT_EQ(stats.quads, 200u) << c.name;
        EXPECT_EQ(stats.vertices, 800u) << c.name;
    }
}

TEST_F(Batching, FramesOfOneSheetShareADrawCall) {
    std::vector<Texture2D*> textures = fourTextures();
    Texture2D* sheetTexture = textures[0];
    std::vector<SpriteFrame*> frames;
    for (int i = 0; i < 4; ++i) frames.push_back(SpriteFrame::create(sheetTexture, {float(i % 2) * 8, float(i / 2) * 8, 8, 8}));
    for (int i = 0; i < 200; ++i) {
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

} // namespace
