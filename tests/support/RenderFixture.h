#pragma once
#include "EffectsTestSupport.h"

#include "engine/base/RefPtr.h"
#include "engine/director/Director.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/testing/HeadlessDriver.h"

#include "../support/Golden.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace effectstest {

constexpr engine::Color4B kBackdrop{40, 40, 40, 255};

// The pixel at a design point (origin lower left) of a picture whose rows run top to bottom.
inline engine::Color4B at(const engine::Image& image, engine::Vec2 p) {
    return image.getPixel(static_cast<int>(p.x), image.getHeight() - 1 - static_cast<int>(p.y));
}

// A picture made pixel by pixel: `paint(x, y)` with (0, 0) at the top left.
inline engine::Texture2D* makeTexture(int w, int h, const std::function<engine::Color4B(int, int)>& paint) {
    engine::Image* image = engine::Image::createBlank(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) image->setPixel(x, y, paint(x, y));
    engine::Texture2D* texture = engine::Texture2D::createWithImage(image);
    texture->setAntiAlias(false);
    return texture;
}

// An opaque disc of `color` in a square with transparent corners.
inline engine::Sprite* disc(int size, engine::Color4B color) {
    float r = size / 2.0f;
    return engine::Sprite::createWithTexture(makeTexture(size, size, [=](int x, int y) {
        float dx = x + 0.5f - r, dy = y + 0.5f - r;
        return dx * dx + dy * dy <= r * r ? color : engine::Color4B{0, 0, 0, 0};
    }));
}

inline engine::LayerColor* block(engine::Color4B color, engine::Rect rect) {
    engine::LayerColor* layer = engine::LayerColor::create(color, rect.size.width, rect.size.height);
    layer->setPosition(rect.origin);
    return layer;
}

// A drawing engine on the headless EGL view, 320 × 480 frame pixels = design units, with a scene whose first child
// is an opaque dark backdrop.
class RenderFixture : public ::testing::Test {
protected:
    static constexpr engine::Size kFrame{320, 480};

    void SetUp() override {
        engine::HeadlessDriver::Options options;
        options.frameSize = kFrame;
        options.rendering = true;
        options.seed = 42;
        driver_ = std::make_unique<engine::HeadlessDriver>(options);
        ASSERT_NE(driver_->director().getRenderer(), nullptr) << "the headless EGL view must draw";
        scene_ = engine::Scene::create();
        scene_->addChild(engine::LayerColor::create(kBackdrop));
        driver_->director().runWithScene(scene_);
        driver_->step();
    }
    void TearDown() override { driver_.reset(); }

    engine::HeadlessDriver& driver() { return *driver_; }
    engine::Renderer& renderer() { return *driver_->director().getRenderer(); }

    // Draws one more frame and gives its picture (held until the test ends).
    engine::Image* frame() {
        driver_->step();
        held_ = driver_->captureFrame();
        return held_.get();
    }

    ResourcePaths paths_;
    std::unique_ptr<engine::HeadlessDriver> driver_;
    engine::Scene* scene_ = nullptr;
    engine::RefPtr<engine::Image> held_;
};

inline bool near(engine::Color4B a, engine::Color4B b, int tolerance = 3) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance &&
           std::abs(a.a - b.a) <= tolerance;
}

inline std::string show(engine::Color4B c) {
    return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," +
           std::to_string(c.a) + ")";
}

} // namespace effectstest
