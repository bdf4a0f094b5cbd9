// Pictures of the game's own effects at 640 × 960 with the packaged art, compared with goldens under
// tests/data/effects_game/.
#include "EffectsGameSupport.h"

#include "AddSprinkle.h"
#include "particleLayer.h"

#include "components/DragFall.h"
#include "components/FrameStatus.h"

#include "engine/platform/ArrowKeyTilt.h"
#include "engine/scene/ParticleSystem.h"

using namespace engine;
using namespace effects_game_test;

namespace {

const GoldenTolerance kTolerance{10, 0.003};

class EffectsGolden : public EffectsGameRenderFixture {};

TEST_F(EffectsGolden, CandyPileAfterFiveTaps) {
    Layer* stage = showStage({250, 226, 236, 255});
    // A box part: its back wall, then the pile, then its front rim over the pile's foot.
    stage->addChild(block({196, 120, 150, 255}, {150, 240, 340, 260}));
    AddSprinkle* pile = AddSprinkle::create();
    pile->setInParentRect({170, 260, 300, 200});
    std::vector<std::string> paths;
    for (int i = 0; i < 8; ++i) paths.push_back("PNG/8/candy1/candy" + std::to_string(i) + ".png");
    pile->setSprinklePath(paths);
    stage->addChild(pile);
    stage->addChild(block({150, 84, 110, 255}, {140, 200, 360, 60}));
    driver().step();

    for (float x : {200.0f, 320.0f, 440.0f, 260.0f, 380.0f}) {
        driver().tap({x, 800});
        driver().advance(0.3);
    }
    Image* picture = pictureAfter(framesIn(1.0));
    ASSERT_NE(picture, nullptr) << "nothing was drawn";
    EXPECT_TRUE(matchesGolden(picture, "effects_game", "candy_pile_five_taps", kTolerance));
}

// The add-ingredients scene: the water jug dragged over the bowl, tipped with the arrow key and half a second into
// its pour.
TEST_F(EffectsGolden, WaterMidPour) {
    StudioLayer* studio = StudioLayer::create("AddIngredients.csb");
    ASSERT_NE(studio, nullptr);
    Scene* scene = Scene::create();
    scene->addChild(studio);
    director().runWithScene(scene);
    for (const char* name : {"bowl", "bowlUp", "water"}) studio->getNodeByName(name)->setVisible(true);
    // As the making screen does on entry: the scene's streams wait for their pours.
    for (const char* name : {"water", "sugar", "flavor"})
        if (auto* stream = studio->getNodeByName(name)->getChildByName<ParticleSystem>("particle")) stream->stopSystem();
    driver().step();

    Node* limit = studio->getNodeByName("limit");
    const Size limitSize = limit->getContentSize();
    const Vec2 low = limit->convertToWorldSpace({0, 0}), high = limit->convertToWorldSpace({limitSize.width, limitSize.height});
    Node* water = studio->getNodeByName("water");
    DragFall* pour = DragFall::create();
    pour->setTargetRect({low, Size{high.x - low.x, high.y - low.y}});
    water->addComponent(pour);
    pour->getFrameStatus()->setSearchAction(studio->getAction());
    pour->setNeedGravity(true);
    int starts = 0;
    pour->addListners(FallThingstartFall, [&](OrvComponent*, OperateListner*) { ++starts; });

    const Size waterSize = water->getContentSize();
    driver().drag({water->convertToWorldSpace({waterSize.width / 2, waterSize.height / 2}), (low + high) * 0.5f}, 0.3);
    driver().advance(0.6);
    driver().tilt(arrowKeyTilt(false, true, false, false)); // the water pours to the right
    driver().advance(0.7);
    ASSERT_EQ(starts, 1);
    Image* picture = pictureAfter(framesIn(0.5));
    ASSERT_NE(picture, nullptr) << "nothing was drawn";
    EXPECT_TRUE(matchesGolden(picture, "effects_game", "water_mid_pour", kTolerance));
}

TEST_F(EffectsGolden, CelebrationBurstOverAScreen) {
    Layer* stage = showStage();
    stage->addChild(particleLayer::create());
    Image* picture = pictureAfter(framesIn(0.6));
    ASSERT_NE(picture, nullptr) << "nothing was drawn";
    EXPECT_TRUE(matchesGolden(picture, "effects_game", "celebration_burst", kTolerance));
}

} // namespace
