// Moving from one screen to the next on the headless renderer at 640x1136 (Mesa's software rasteriser here, so
// figures are CPU-bound).
//   ScreenReady/<screen>: from making the next screen to the end of its first drawn frame, when every picture it
//                         shows has been read, decoded and uploaded; the previous screen's pictures are let go of
//                         first, as the switch between two screens does.
//   PageTurnFrame/<n>:    one frame of the 1.2 s page turn from the home screen to the ingredients screen, over whole
//                         turns; n = 1 draws the still outgoing screen into the turning page once per turn (as the
//                         game does), n = 0 draws it again every frame, for comparison.
//   ScreenFrame:          one frame of the ingredients screen once it runs, the yardstick for the two above.
#include "AppDelegate.h"
#include "core/DynObject.h"

#include "engine/audio/AudioEngine.h"
#include "engine/director/Director.h"
#include "engine/director/Transitions.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/NodeGrid.h"
#include "engine/scene/Scene.h"

#include "BenchRendering.h"

#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>

#include <algorithm>
#include <memory>
#include <string>

using namespace engine;

namespace {

using benchsupport::startRendering;

// A drawing driver with the game launched on `firstScreen`, its first frame drawn.
struct Game {
    std::unique_ptr<HeadlessDriver> driver;
    std::unique_ptr<AppDelegate> app;
};

Game launch(benchmark::State& state, const std::string& firstScreen) {
    Game game;
    game.driver = startRendering(state);
    if (!game.driver) return game;
    AudioEngine::getInstance().useRecordingBackend();
    FileUtils::getInstance().setResourceRoot(LOLLIPOP_RESOURCES);
    game.app = std::make_unique<AppDelegate>();
    game.app->startOn(firstScreen);
    game.app->applicationDidFinishLaunching();
    game.driver->step();
    return game;
}

Scene* sceneWith(const std::string& screen) {
    Scene* scene = Scene::create();
    if (auto* node = dynamic_cast<Node*>(DynObject::createDynObject(screen))) scene->addChild(node);
    return scene;
}

void ScreenReady(benchmark::State& state, const std::string& screen) {
    Game game = launch(state, "HomeLayer");
    if (!game.driver) return;
    Director& director = game.driver->director();
    for (auto _ : state) {
        state.PauseTiming();
        director.replaceScene(Scene::create());
        game.driver->step(2);
        SpriteFrameCache::getInstance().removeUnusedSpriteFrames();
        TextureCache::getInstance().removeUnusedTextures();
        glFinish();
        state.ResumeTiming();
        director.replaceScene(sceneWith(screen));
        game.driver->step();
        glFinish();
    }
    state.counters["textures"] = static_cast<double>(TextureCache::getInstance().getTextureCount());
}

void PageTurnFrame(benchmark::State& state) {
    Game game = launch(state, "HomeLayer");
    if (!game.driver) return;
    const bool still = state.range(0) != 0;
    Director& director = game.driver->director();
    auto startTurn = [&] {
        director.replaceScene(sceneWith("HomeLayer"));
        game.driver->step(30);
        director.replaceScene(TransitionPageTurn::create(1.2f, sceneWith("AddIngredients"), false));
        game.driver->step(); // the turn starts
        auto* turn = dynamic_cast<TransitionScene*>(director.getRunningScene());
        if (!turn) return;
        for (Node* child : turn->getChildren())
            if (auto* page = dynamic_cast<NodeGrid*>(child)) page->setContentStill(still);
        glFinish();
    };
    startTurn();
    int frames = 0;
    double drawCalls = 0;
    for (auto _ : state) {
        if (!dynamic_cast<TransitionScene*>(director.getRunningScene())) {
            state.PauseTiming();
            startTurn();
            state.ResumeTiming();
        }
        game.driver->step();
        glFinish();
        ++frames;
        drawCalls += director.getRenderer()->getLastFrameStats().drawCalls;
    }
    state.counters["frames"] = frames;
    state.counters["drawCalls"] = drawCalls / std::max(frames, 1); // a frame's, on average
}

void ScreenFrame(benchmark::State& state) {
    Game game = launch(state, "AddIngredients");
    if (!game.driver) return;
    game.driver->step(30);
    for (auto _ : state) {
        game.driver->step();
        glFinish();
    }
}

const char* const kScreens[] = {"HomeLayer",      "AddIngredients", "MixLayer",           "SpoonedLayer",
                                "FrozenLayer",    "DecorationLayer", "CandyBoxDecoration"};

[[maybe_unused]] const bool registered = [] {
    for (const char* screen : kScreens)
        benchmark::RegisterBenchmark((std::string("ScreenReady/") + screen).c_str(),
                                     [screen](benchmark::State& state) { ScreenReady(state, screen); })
            ->Unit(benchmark::kMillisecond)
            ->Iterations(8);
    return true;
}();

BENCHMARK(PageTurnFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(144);
BENCHMARK(ScreenFrame)->Unit(benchmark::kMillisecond)->Iterations(144);

} // namespace
