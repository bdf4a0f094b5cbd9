// One eaten-fraction measurement of a full eating screen at 640x1136 on the headless renderer (Mesa's software
// rasteriser here, so figures are CPU-bound): a candy box layer and three lollipops with their darker copies, each
// bitten ten times after the baseline, drawn by the group checker into its off-screen picture, read back and counted.
//   Measurement/fromPictures:0  the whole measurement as the checker runs it every 2 s (draw, read back, count),
//                               with the eaters drawn live, as right after a bite;
//   Measurement/fromPictures:1  the same once the screen has shown the bitten food, so that each eater's picture
//                               of itself is up to date and is what the measurement draws.
//   CountPixels:  the pixel walk alone over a 640x1136 picture, for the share of the count in it.
#include "eating/CheckEatPercent.h"
#include "eating/EatSprite.h"
#include "eating/FoodPicture.h"

#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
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

#include <cmath>
#include <memory>
#include <vector>

using namespace engine;

namespace {

using benchsupport::kFrame;
using benchsupport::startRendering;

// A round, shaded picture (a lollipop head or a bite mask) or a plain block, cached under `key`.
Texture2D* picture(const std::string& key, int width, int height, bool round, Color4B colour) {
    Image* image = Image::createBlank(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const float dx = (x + 0.5f) / width - 0.5f, dy = (y + 0.5f) / height - 0.5f;
            if (round && dx * dx + dy * dy > 0.25f) continue;
            const auto shade = static_cast<std::uint8_t>(200 + 55 * (1 - 2 * std::fabs(dx)));
            image->setPixel(x, y, {static_cast<std::uint8_t>(colour.r * shade / 255), colour.g, colour.b, 255});
        }
    return TextureCache::getInstance().addImage(image, key);
}

// An eater of one food sprite at `at`, added to the scene.
EatSprite* eater(Scene* scene, Texture2D* food, Vec2 at, bool darkerCopy) {
    EatSprite* eater = EatSprite::create();
    eater->setCheckEnable(false);
    Sprite* sprite = Sprite::createWithTexture(food);
    sprite->setPosition(at);
    eater->addSprite(sprite);
    if (darkerCopy) eater->CloneSprite();
    scene->addChild(eater);
    return eater;
}

// Ten bites across the eater's food, as its touch bites place them (a full mask and one at 85 %).
void biteTenTimes(EatSprite* eater, Texture2D* bite) {
    const Sprite* food = eater->getFoodSprites().front().get();
    const Size size = food->getContentSize();
    for (int i = 0; i < 10; ++i) {
        const Vec2 at = food->getPosition() + Vec2{(i % 5 - 2) * size.width / 5, (i / 5 - 0.5f) * size.height / 3};
        Sprite* mask = Sprite::createWithTexture(bite);
        mask->setPosition(at);
        eater->getMaksLayer()->addChild(mask);
        Sprite* rim = Sprite::createWithTexture(bite);
        rim->setPosition(at);
        rim->setScale(EatSprite::kRimMaskScale);
        eater->getDownMaskLayer()->addChild(rim);
    }
}

void Measurement(benchmark::State& state) {
    auto driver = startRendering(state);
    if (!driver) return;
    Texture2D* bite = picture("bench-bite", 90, 90, true, {255, 255, 255, 255});
    Texture2D* box = picture("bench-box", 600, 420, false, {200, 120, 160, 255});
    Texture2D* head = picture("bench-head", 230, 230, true, {250, 70, 120, 255});
    Scene* scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    driver->step();
    Node* owner = Node::create();
    scene->addChild(owner);
    CheckEatPercent* checker = CheckEatPercent::create();
    owner->addComponent(checker);
    checker->setEnabled(false); // measured by hand below
    std::vector<EatSprite*> eaters{eater(scene, box, {320, 300}, false)};
    for (int i = 0; i < 3; ++i) eaters.push_back(eater(scene, head, {140.0f + 180 * i, 760}, true));
    for (EatSprite* e : eaters) checker->addCheckNode(e);
    const bool fromPictures = state.range(0) != 0;
    Director::getInstance()->setDrawingEnabled(fromPictures);
    driver->step();
    float eaten = 0;
    checker->checkCallback = [&eaten](float fraction) { eaten = fraction; };
    checker->checkSchedle(0); // the whole food is the baseline; the frame buffer is made here
    for (EatSprite* e : eaters) biteTenTimes(e, bite);
    driver->step(); // the bitten food shown (when drawing)
    std::uint64_t drawCallsBefore = 0, drawCalls = 0;
    for (auto _ : state) {
        drawCallsBefore = driver->director().getRenderer()->getCurrentStats().drawCalls;
        checker->checkSchedle(0);
        drawCalls = driver->director().getRenderer()->getCurrentStats().drawCalls - drawCallsBefore;
    }
    state.counters["pixels"] = static_cast<double>(checker->getRemainingCount());
    state.counters["eaten"] = eaten;
    state.counters["draw_calls"] = static_cast<double>(drawCalls);
}
BENCHMARK(Measurement)->ArgName("fromPictures")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void CountPixels(benchmark::State& state) {
    RefPtr<Image> image = Image::createBlank(static_cast<int>(kFrame.width), static_cast<int>(kFrame.height));
    for (int y = 0; y < image->getHeight(); ++y)
        for (int x = 0; x < image->getWidth(); ++x)
            if ((x / 40 + y / 40) % 2) image->setPixel(x, y, {240, 90, 140, static_cast<std::uint8_t>(x % 256)});
    std::uint64_t count = 0;
    for (auto _ : state) benchmark::DoNotOptimize(count = FoodPicture::countVisiblePixels(image.get()));
    state.counters["pixels"] = static_cast<double>(count);
}
BENCHMARK(CountPixels)->Unit(benchmark::kMillisecond);

} // namespace
