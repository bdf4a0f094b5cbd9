// Rendering throughput on the headless renderer (Mesa's software rasteriser here, so figures are CPU-bound).
//   Bunnies/N:        N sprites from one sheet moving, bouncing and turning every frame at 640x1136; "fps" is frames
//                     per second of wall time, each frame finished (glFinish) before the next.
//   Bunnymark/N:      N sprites of one 32x32 RGBA picture, moving the same way: the figure to set beside other
//                     renderers' vertex arrays on the same rasteriser. Each iteration is one frame, drawn by
//                     drawBunnyFrame, so `valgrind --tool=callgrind --toggle-collect='*drawBunnyFrame*'` with
//                     LP_NUM_THREADS=0 counts the instructions of whole frames (rasterising included).
//   FourTextures/...: one frame of 200 sprites over 4 textures, grouped by texture or interleaved; "drawCalls" is
//                     the renderer's figure for the frame.
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/director/Director.h"
#include "engine/platform/GLView.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/testing/HeadlessDriver.h"

#include "BenchRendering.h"

#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>

#include <memory>
#include <vector>

using namespace engine;

namespace {

using benchsupport::kFrame;
using benchsupport::startRendering;

Texture2D* picture(const std::string& key, int width, int height, Color4B colour) {
    Image* image = Image::createBlank(width, height, colour);
    // A rim, so the picture is not a flat block (the blend path does real work).
    for (int x = 0; x < width; ++x) {
        image->setPixel(x, 0, {0, 0, 0, 0});
        image->setPixel(x, height - 1, {0, 0, 0, 0});
    }
    return TextureCache::getInstance().addImage(image, key);
}

struct Bunny {
    Sprite* sprite;
    Vec2 velocity;
    float spin;
};

// Moves every bunny one step (gravity, bounces off the frame's sides and floor, spin), then draws one frame and
// waits for it.
[[gnu::noinline]] void drawBunnyFrame(HeadlessDriver& driver, std::vector<Bunny>& bunnies) {
    for (Bunny& b : bunnies) {
        Vec2 p = b.sprite->getPosition() + b.velocity;
        b.velocity.y -= 0.5f; // gravity
        if (p.x < 0 || p.x > kFrame.width) b.velocity.x = -b.velocity.x;
        if (p.y < 0) {
            p.y = 0;
            b.velocity.y = -b.velocity.y * 0.85f;
        }
        b.sprite->setPosition(p);
        b.sprite->setRotation(b.sprite->getRotation() + b.spin);
    }
    driver.step();
    glFinish();
}

// `count` sprites, each showing one of `frames` in turn, scattered over the frame.
std::vector<Bunny> addBunnies(Scene* scene, const std::vector<SpriteFrame*>& frames, int count) {
    Random random(7);
    std::vector<Bunny> bunnies;
    for (int i = 0; i < count; ++i) {
        Sprite* s = Sprite::createWithSpriteFrame(frames[static_cast<std::size_t>(i) % frames.size()]);
        s->setPosition(random.range(0, kFrame.width), random.range(0, kFrame.height));
        scene->addChild(s);
        bunnies.push_back({s, {random.range(-5, 5), random.range(-5, 5)}, random.range(-3, 3)});
    }
    return bunnies;
}

void runBunnies(benchmark::State& state, const std::vector<SpriteFrame*>& frames, HeadlessDriver& driver) {
    Scene* scene = Scene::create();
    std::vector<Bunny> bunnies = addBunnies(scene, frames, static_cast<int>(state.range(0)));
    Director::getInstance()->runWithScene(scene);
    driver.step();
    for (auto _ : state) drawBunnyFrame(driver, bunnies);
    const Renderer::FrameStats& stats = Director::getInstance()->getRenderer()->getLastFrameStats();
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["drawCalls"] = stats.drawCalls;
    state.counters["quads"] = stats.quads;
}

void Bunnies(benchmark::State& state) {
    auto driver = startRendering(state);
    if (!driver) return;
    Texture2D* sheet = picture("bunny-sheet", 64, 64, {240, 220, 200, 255});
    std::vector<SpriteFrame*> frames;
    for (int i = 0; i < 4; ++i)
        frames.push_back(SpriteFrame::create(sheet, {float(i % 2) * 32, float(i / 2) * 32, 26, 37}));
    runBunnies(state, frames, *driver);
}
BENCHMARK(Bunnies)->Arg(1000)->Arg(5000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond)->UseRealTime();

void Bunnymark(benchmark::State& state) {
    auto driver = startRendering(state);
    if (!driver) return;
    runBunnies(state, {SpriteFrame::create(picture("bunny", 32, 32, {240, 220, 200, 255}))}, *driver);
}
BENCHMARK(Bunnymark)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond)->UseRealTime();

void FourTextures(benchmark::State& state, bool grouped) {
    auto driver = startRendering(state);
    if (!driver) return;
    std::vector<Texture2D*> textures;
    for (int i = 0; i < 4; ++i)
        textures.push_back(picture("four" + std::to_string(i), 32, 32, {std::uint8_t(60 * i), 120, 200, 255}));
    Scene* scene = Scene::create();
    for (int i = 0; i < 200; ++i) {
        int texture = grouped ? i / 50 : i % 4;
        Sprite* s = Sprite::createWithTexture(textures[static_cast<std::size_t>(texture)]);
        s->setPosition(30.0f + (i % 20) * 30, 60.0f + (i / 20) * 100);
        scene->addChild(s);
    }
    Director::getInstance()->runWithScene(scene);
    driver->step();
    for (auto _ : state) {
        driver->step();
        glFinish();
    }
    state.counters["drawCalls"] = Director::getInstance()->getRenderer()->getLastFrameStats().drawCalls;
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK_CAPTURE(FourTextures, grouped, true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(FourTextures, interleaved, false)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
