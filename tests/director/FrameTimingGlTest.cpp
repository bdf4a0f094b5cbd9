// The frame loop's CPU timing: update, walk and submit are taken from one frame without overlap, so together they
// never come to more than the whole frame, wherever the renderer's GL calls happen. Only these relations are
// checked, never how long anything took.
#include "engine/base/Scheduler.h"
#include "engine/director/Director.h"
#include "engine/render/Renderer.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/testing/HeadlessDriver.h"

#include <gtest/gtest.h>

#include <vector>

using namespace engine;

namespace {

void expectPartsWithinTheFrame(const Director::FrameTiming& t, int frame) {
    EXPECT_GE(t.updateMs, 0) << frame;
    EXPECT_GE(t.walkMs, 0) << frame;
    EXPECT_GE(t.submitMs, 0) << frame;
    EXPECT_LE(t.updateMs + t.walkMs + t.submitMs, t.totalMs + 1e-9)
        << "frame " << frame << ": update " << t.updateMs << ", walk " << t.walkMs << ", submit " << t.submitMs
        << ", total " << t.totalMs;
}

} // namespace

TEST(FrameTiming, GlCallsMadeDuringTheUpdateAreSubmitTimeOnly) {
    HeadlessDriver::Options options;
    options.frameSize = {320, 480};
    options.rendering = true;
    HeadlessDriver driver(options);
    if (!driver.canDraw()) GTEST_SKIP() << "no headless GL context";
    Director& director = driver.director();
    Scene* scene = Scene::create();
    for (int i = 0; i < 50; ++i) {
        LayerColor* block = LayerColor::create({200, 100, 50, 255}, 20, 20);
        block->setPosition(static_cast<float>(i % 10) * 30, static_cast<float>(i / 10) * 30);
        scene->addChild(block);
    }
    director.runWithScene(scene);

    // Game logic that draws and flushes at once (as an off-screen check does): a heavy flush inside the update,
    // which counted twice would push the parts past the frame.
    std::vector<Quad> quads(20'000);
    int tag = 0;
    director.getScheduler()->scheduleUpdate(
        [&](float) {
            Renderer* renderer = director.getRenderer();
            renderer->addQuads({}, quads.data(), quads.size());
            renderer->flush();
        },
        &tag, 0, false);
    for (int frame = 0; frame < 30; ++frame) {
        driver.step();
        const Director::FrameTiming& t = director.getLastFrameTiming();
        expectPartsWithinTheFrame(t, frame);
        EXPECT_GT(t.submitMs, 0) << frame;
    }
    director.getScheduler()->unscheduleUpdate(&tag);
}

TEST(FrameTiming, AFrameThatDrawsNothingSubmitsNothingAndAStoppedLoopKeepsTheLastFrame) {
    HeadlessDriver driver; // no GL: the walk runs, nothing is drawn
    Director& director = driver.director();
    director.runWithScene(Scene::create());
    for (int frame = 0; frame < 5; ++frame) {
        driver.step();
        expectPartsWithinTheFrame(director.getLastFrameTiming(), frame);
        EXPECT_EQ(director.getLastFrameTiming().submitMs, 0) << frame;
    }
    const Director::FrameTiming last = director.getLastFrameTiming();
    director.stopAnimation();
    driver.step(3);
    EXPECT_EQ(director.getLastFrameTiming().totalMs, last.totalMs) << "no frame ran";
}
