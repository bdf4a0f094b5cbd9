#pragma once
#include "TestTools.h"

#include "engine/director/Director.h"
#include "engine/platform/GLView.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/testing/HeadlessDriver.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

// A picture drawn by a function of (x, y), top row y = 0.
engine::Image* makePicture(int width, int height, const std::function<engine::Color4B(int x, int y)>& pixel);
// The picture as a cached texture under `key`, with nearest filtering for exact pixels.
engine::Texture2D* makeTexture(const std::string& key, int width, int height,
                               const std::function<engine::Color4B(int x, int y)>& pixel);
// Four 8x8 quadrants: red top left, green top right, blue bottom left, yellow bottom right.
engine::Texture2D* quadrantTexture();

constexpr engine::Color4B kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255},
    kYellow{255, 255, 0, 255}, kBlack{0, 0, 0, 255}, kWhite{255, 255, 255, 255};

bool nearColor(engine::Color4B a, engine::Color4B b, int tolerance = 2);
std::string describe(engine::Color4B c);

// A rendering engine with a frame of `frameSize` pixels and the same design size, a running empty scene and a black
// clear colour.
class RenderTest : public ::testing::Test {
protected:
    explicit RenderTest(engine::Size frameSize = {128, 128}) : frameSize_(frameSize) {}
    void SetUp() override;
    void TearDown() override;

    engine::HeadlessDriver& driver() { return *driver_; }
    engine::Scene* scene() const { return scene_; }
    engine::Renderer* renderer() const { return engine::Director::getInstance()->getRenderer(); }
    // Runs one frame and reads it back.
    engine::Image* drawFrame();
    // The pixel at a design point (origin lower left) of a captured frame.
    engine::Color4B at(const engine::Image* frame, float x, float y) const;

    engine::Size frameSize_;

private:
    std::unique_ptr<engine::HeadlessDriver> driver_;
    engine::Scene* scene_ = nullptr;
};

// A small sprite sheet made here, so its frames can be checked against the picture they came from.
// The source picture is 16x12 with transparent borders; its opaque part (10x8 at x 2, y 1, top-down) is packed
// twice into a 32x32 sheet: upright as "upright.png" at (1, 1) and turned 90° clockwise as "turned.png" at (14, 1).
namespace sheet {
constexpr int kSourceWidth = 16, kSourceHeight = 12;
constexpr int kTrimX = 2, kTrimY = 1, kTrimWidth = 10, kTrimHeight = 8;
engine::Image* sourcePicture();
engine::Image* sheetPicture();
// The property list of the sheet in format 2 or 3, naming `textureName`.
std::string plist(int format, const std::string& textureName);
} // namespace sheet
