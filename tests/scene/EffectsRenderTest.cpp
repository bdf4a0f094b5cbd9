// Particles, the liquid grid, both transitions and labels drawn on the headless view, against golden pictures.
#include "RenderFixture.h"

#include "engine/actions/ActionInterval.h"
#include "engine/actions/GridActions.h"
#include "engine/director/Transitions.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Label.h"
#include "engine/scene/NodeGrid.h"
#include "engine/scene/ParticleSystem.h"

using namespace engine;
using namespace effectstest;

namespace {

// Stripes of colour so that any bending shows.
Node* stripes(Rect area, int count) {
    Node* root = Node::create();
    const Color4B colours[] = {{230, 80, 120, 255}, {250, 210, 90, 255}, {90, 180, 230, 255}};
    float w = area.size.width / count;
    for (int i = 0; i < count; ++i)
        root->addChild(block(colours[i % 3], {area.origin.x + i * w, area.origin.y, w, area.size.height}));
    return root;
}

class EffectsRenderTest : public RenderFixture {};

TEST_F(EffectsRenderTest, SeededParticlesAfterAFixedTime) {
    ParticleSystem* burst = ParticleSystem::create("burst.plist");
    ASSERT_NE(burst, nullptr);
    burst->setSeed(7);
    burst->setPosition(160, 120);
    scene_->addChild(burst);
    driver().advance(0.75);
    EXPECT_EQ(burst->getParticleCount(), 30u); // 40 per second for 0.75 s, none old enough to die
    Image* picture = frame();
    EXPECT_EQ(renderer().getLastFrameStats().drawCalls, 2u) << "the backdrop, then every particle in one batch";
    EXPECT_TRUE(matchesGolden(picture, "effects", "particles_burst"));
}

TEST_F(EffectsRenderTest, LiquidWaveHalfWay) {
    NodeGrid* grid = NodeGrid::create();
    grid->addChild(stripes({40, 80, 240, 320}, 8));
    scene_->addChild(grid);
    Action* wave = RepeatForever::create(Liquid::create(4.0f, {4, 4}, 8, 7.0f));
    wave->setTag(2100);
    grid->runAction(wave);
    driver().advance(1.95); // the next frame is drawn at 2.0 s: half of the first round
    Image* picture = frame();
    EXPECT_TRUE(matchesGolden(picture, "effects", "liquid_half_way"));

    // Stopped by its tag, the content draws flat again: straight stripe edges.
    grid->stopActionByTag(2100);
    Image* flat = frame();
    Color4B left = at(*flat, {40 + 30 - 1, 240}), right = at(*flat, {40 + 30 + 1, 240});
    EXPECT_FALSE(near(left, right, 20));
    for (float y : {100.0f, 200.0f, 300.0f, 380.0f}) EXPECT_TRUE(near(at(*flat, {40 + 30 - 1, y}), left)) << y;
}

struct Screens {
    Scene* outgoing;
    Scene* incoming;
};

class TransitionRenderTest : public RenderFixture {
protected:
    Screens screens() {
        Scene* outgoing = scene_;
        outgoing->addChild(stripes({0, 0, 320, 480}, 6));
        Scene* incoming = Scene::create();
        incoming->addChild(LayerColor::create({60, 160, 90, 255}));
        incoming->addChild(block({250, 250, 250, 255}, {110, 190, 100, 100}));
        return {outgoing, incoming};
    }
};

TEST_F(TransitionRenderTest, PageTurnHalfWay) {
    Screens s = screens();
    driver().director().replaceScene(TransitionPageTurn::create(1.2f, s.incoming, false));
    driver().step();   // the transition starts
    driver().advance(0.583); // the next frame is drawn 0.6 s in
    Image* picture = frame();
    EXPECT_TRUE(matchesGolden(picture, "effects", "page_turn_half_way"));
    // The lower-right corner has turned away and shows the incoming screen; the upper left is still the page.
    EXPECT_TRUE(near(at(*picture, {316, 4}), {60, 160, 90, 255})) << show(at(*picture, {316, 4}));
    EXPECT_TRUE(near(at(*picture, {4, 476}), {230, 80, 120, 255})) << show(at(*picture, {4, 476}));
}

// The outgoing screen stands still while its page turns: its picture is drawn on the first frame and turned after
// that, which the later frames' draw calls show (the page's content is not drawn again).
TEST_F(TransitionRenderTest, PageTurnDrawsTheStillOutgoingScreenOnce) {
    Screens s = screens();
    driver().director().replaceScene(TransitionPageTurn::create(1.2f, s.incoming, false));
    driver().step(); // the transition starts: the page's picture is drawn
    const std::uint32_t first = renderer().getLastFrameStats().drawCalls;
    driver().step();
    const std::uint32_t later = renderer().getLastFrameStats().drawCalls;
    EXPECT_LT(later, first);
    driver().advance(0.55);
    EXPECT_EQ(renderer().getLastFrameStats().drawCalls, later);
    // What is turned is still the outgoing screen: its upper left shows through unturned.
    Image* picture = frame();
    EXPECT_TRUE(near(at(*picture, {4, 476}), {230, 80, 120, 255})) << show(at(*picture, {4, 476}));
}

TEST_F(TransitionRenderTest, FadeThroughAColourHalfWayAndAQuarterIn) {
    Screens s = screens();
    driver().director().replaceScene(TransitionFade::create(0.8f, s.incoming, {47, 150, 180}));
    driver().step();
    driver().advance(0.183); // drawn at 0.2 s: the outgoing screen half covered by the colour
    Image* quarter = frame();
    Color4B expected{static_cast<std::uint8_t>((230 + 47) / 2), static_cast<std::uint8_t>((80 + 150) / 2),
                     static_cast<std::uint8_t>((120 + 180) / 2), 255};
    EXPECT_TRUE(near(at(*quarter, {20, 240}), expected, 4)) << show(at(*quarter, {20, 240}));
    driver().advance(0.183); // drawn at 0.4 s: the middle, all colour
    Image* middle = frame();
    EXPECT_TRUE(matchesGolden(middle, "effects", "fade_half_way"));
    EXPECT_TRUE(near(at(*middle, {160, 240}), {47, 150, 180, 255})) << show(at(*middle, {160, 240}));
}

// Still content is drawn once per grid: a change to it shows only when a new grid action (or a new capture size)
// starts, and never while one grid runs; content that is not still shows every change at once.
TEST_F(EffectsRenderTest, StillGridContentIsCapturedOncePerGrid) {
    NodeGrid* grid = NodeGrid::create();
    LayerColor* content = block({200, 40, 40, 255}, {0, 0, 320, 480});
    grid->addChild(content);
    scene_->addChild(grid);
    grid->setContentStill(true);
    auto flatWave = [] { return Liquid::create(5.0f, {4, 4}, 1, 0.0f); }; // no amplitude: the picture stays flat
    Action* wave = grid->runAction(flatWave());
    EXPECT_TRUE(near(at(*frame(), {160, 240}), {200, 40, 40, 255}));
    content->setColor({40, 40, 200});
    EXPECT_TRUE(near(at(*frame(), {160, 240}), {200, 40, 40, 255})) << "the first picture is reused";
    grid->stopAction(wave);
    grid->runAction(flatWave());
    EXPECT_TRUE(near(at(*frame(), {160, 240}), {40, 40, 200, 255})) << "a new grid draws the content again";

    grid->setContentStill(false);
    content->setColor({40, 200, 40});
    EXPECT_TRUE(near(at(*frame(), {160, 240}), {40, 200, 40, 255}));
}

TEST_F(EffectsRenderTest, LabelWithAFullWidthCommaFromTheFallbackFont) {
    Label::setFallbackFonts({kFallbackFont});
    Label* label = Label::createWithTTF("No，Let's go!", kRoundedFont, 32);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getMissingGlyphCount(), 0);
    label->setPosition(160, 300);
    label->setTextColor({255, 240, 120, 255});
    scene_->addChild(label);

    Label* boxed = Label::createWithTTF("Do you want to start over with a new game?", kRoundedFont, 24, {220, 120},
                                        TextHAlignment::Center, TextVAlignment::Center);
    ASSERT_NE(boxed, nullptr);
    EXPECT_GE(boxed->getStringNumLines(), 3);
    EXPECT_EQ(boxed->getContentSize(), (Size{220, 120}));
    boxed->setPosition(160, 150);
    scene_->addChild(boxed);

    Image* picture = frame();
    EXPECT_TRUE(matchesGolden(picture, "effects", "label_full_width_comma"));
    Label::setFallbackFonts({});
}

// The same transitions and wave, drawn and not drawn: the same frames for every lifecycle moment and the same grid.
TEST(LogicOnlyRuns, KeepTheTimingAndLifecycleOfDrawnRuns) {
    struct Run {
        std::vector<std::string> journal;
        std::vector<float> gridSamples;
    };
    auto play = [](bool rendering) {
        Run run;
        HeadlessDriver::Options options;
        options.frameSize = {320, 480};
        options.rendering = rendering;
        HeadlessDriver driver(options);
        EXPECT_EQ(driver.director().getRenderer() != nullptr, rendering);
        auto recording = [&](const std::string& name) {
            Scene* scene = Scene::create();
            scene->setOnEnterTransitionDidFinishCallback([&run, &driver, name] {
                run.journal.push_back(name + " @" + std::to_string(driver.director().getTotalFrames()));
            });
            scene->setOnExitCallback([&run, &driver, name] {
                run.journal.push_back(name + " exit @" + std::to_string(driver.director().getTotalFrames()));
            });
            return scene;
        };
        Scene* first = recording("first");
        NodeGrid* grid = NodeGrid::create();
        grid->addChild(LayerColor::create({200, 100, 50, 255}));
        first->addChild(grid);
        grid->runAction(Liquid::create(2.0f, {4, 4}, 3, 9.0f));
        driver.director().runWithScene(first);
        driver.advance(0.5);
        run.gridSamples.push_back(static_cast<Grid3D*>(grid->getGrid())->vertex(1, 2).x);
        driver.director().replaceScene(TransitionPageTurn::create(1.2f, recording("second"), false));
        driver.advance(1.5);
        driver.director().replaceScene(TransitionFade::create(0.8f, recording("third"), Color3B::white()));
        driver.advance(1.0);
        return run;
    };
    Run drawn = play(true);
    Run logicOnly = play(false);
    EXPECT_EQ(drawn.journal.size(), 6u) << ::testing::PrintToString(drawn.journal); // the last exit: the engine ends
    EXPECT_EQ(drawn.journal, logicOnly.journal);
    EXPECT_EQ(drawn.gridSamples, logicOnly.gridSamples);
}

// A fallback font is read only when a text needs it (the game's is a large CJK font): a fallback that cannot be
// read stays unnoticed by Latin texts, and is tried, with its log line, the moment a text, made or changed, has a
// character the label's font lacks. A real fallback then supplies it.
TEST(LabelFallbackFonts, AreLoadedOnlyForTextsThatNeedThem) {
    HeadlessDriver driver;
    ResourcePaths paths;
    {
        Label::setFallbackFonts({"fonts/missing-fallback.ttf"});
        LogCapture log;
        Label* latin = Label::createWithTTF("Let's go!", kRoundedFont, 20);
        ASSERT_NE(latin, nullptr);
        EXPECT_FALSE(log.contains("missing-fallback")) << "not read for a text its own font covers";
        latin->setString("No\xEF\xBC\x8C"); // a full-width comma, which the rounded font lacks
        EXPECT_TRUE(log.contains("missing-fallback"));
        EXPECT_EQ(latin->getMissingGlyphCount(), 1);
    }
    Label::setFallbackFonts({kFallbackFont});
    Label* mixed = Label::createWithTTF("No", kRoundedFont, 20);
    ASSERT_NE(mixed, nullptr);
    const float latinWidth = mixed->getContentSize().width;
    mixed->setString("No\xEF\xBC\x8C");
    EXPECT_EQ(mixed->getMissingGlyphCount(), 0);
    EXPECT_GT(mixed->getContentSize().width, latinWidth);
    // Without its own font a label draws with the fallback straight away.
    Label* standIn = Label::createWithTTF("No", "fonts/missing.ttf", 20);
    ASSERT_NE(standIn, nullptr);
    EXPECT_EQ(standIn->getMissingGlyphCount(), 0);
    Label::setFallbackFonts({});
}

TEST(LabelWithoutFonts, IsNullWithALogLineAndDecodesBadBytes) {
    HeadlessDriver driver;
    ResourcePaths paths;
    LogCapture log;
    EXPECT_EQ(Label::createWithTTF("hi", "fonts/missing.ttf", 20), nullptr);
    EXPECT_TRUE(log.contains("fonts/missing.ttf"));
    Label* label = Label::createWithTTF("a\xC3(b", kRoundedFont, 20);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getStringNumLines(), 1);
    EXPECT_GT(label->getContentSize().width, 0);
}

} // namespace
