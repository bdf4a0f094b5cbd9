// One frame of the engine core without drawing: the scheduler, the action manager stepping the running actions of
// half the nodes, and the scene walk over 1,000 or 16,000 nodes (and the same without actions). Time per iteration
// is the time of one frame; "perNode" that time per node.
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/scene/Scene.h"
#include "engine/testing/HeadlessDriver.h"

#include <benchmark/benchmark.h>

using namespace engine;

namespace {

// `nodes` nodes in groups of ten under their own parents (so the walk composes real transforms); the first `actions`
// of them run an endless action of the kinds the screens use.
Scene* buildScene(int nodes, int actions) {
    Scene* scene = Scene::create();
    Node* group = nullptr;
    int running = 0;
    for (int i = 0; i < nodes; ++i) {
        Node* node = Node::create();
        node->setContentSize({40, 40});
        node->setAnchorPoint({0.5f, 0.5f});
        node->setPosition(static_cast<float>(i % 32) * 20, static_cast<float>(i / 32) * 30);
        if (i % 10 == 0) {
            scene->addChild(node, i % 3);
            group = node;
        } else {
            group->addChild(node, (i % 5) - 2);
        }
        if (running >= actions) continue;
        ++running;
        switch (i % 4) {
        case 0:
            node->runAction(RepeatForever::create(
                Sequence::create({MoveBy::create(0.35f, {0, 10}), MoveBy::create(0.35f, {0, -10})})));
            break;
        case 1: node->runAction(RepeatForever::create(RotateBy::create(1.0f, 90))); break;
        case 2:
            node->runAction(RepeatForever::create(Sequence::create(
                {DelayTime::create(0.5f), easeExponentialOut(Sequence::create({ScaleTo::create(0.65f, 1.1f),
                                                                              ScaleTo::create(0.5f, 1.0f)}))})));
            break;
        default:
            node->runAction(RepeatForever::create(Sequence::create({FadeTo::create(0.2f, 0), FadeTo::create(0.2f, 255)})));
            break;
        }
    }
    return scene;
}

void BM_CoreFrame(benchmark::State& state) {
    log::setMinimumLevel(LogLevel::Error);
    const int nodes = static_cast<int>(state.range(0));
    const int actions = static_cast<int>(state.range(1));
    HeadlessDriver::Options options;
    options.rendering = false;
    HeadlessDriver driver(options);
    Director& director = driver.director();
    director.runWithScene(buildScene(nodes, actions));
    driver.step(2); // the scene has entered and every action is stepping
    for (auto _ : state) director.mainLoop(1.0f / 60);
    state.counters["nodes"] = nodes;
    state.counters["actions"] = actions;
    // Seconds of frame per node (shown as e.g. "87n": 87 ns), the figure that must not grow with the scene.
    state.counters["perNode"] =
        benchmark::Counter(nodes, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_CoreFrame)
    ->Args({1000, 500})
    ->Args({1000, 0})
    ->Args({16000, 8000})
    ->Args({16000, 0})
    ->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
