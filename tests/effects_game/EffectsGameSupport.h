#pragma once
// Shared by the tests of the game's own effects: the framework fixture (scene files written by the test, a screen
// shown without a transition, frames run until something holds) plus a plain screen to put an effect on.
#include "../framework/FrameworkFixture.h"

#include "Golden.h"

#include "engine/director/Director.h"
#include "engine/render/Image.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"

#include <cstdint>
#include <string>

namespace effects_game_test {

using namespace framework_test;

constexpr double kFrame = engine::HeadlessDriver::kStep;

// Frames in `seconds`, rounded to the nearest frame as the driver does.
inline int framesIn(double seconds) { return static_cast<int>(seconds / kFrame + 0.5); }

class EffectsGameFixture : public FrameworkFixture {
protected:
    using FrameworkFixture::FrameworkFixture;

    // A running scene with one plain layer filled with `backdrop`, to put an effect on; one frame runs.
    engine::Layer* showStage(engine::Color4B backdrop = {47, 150, 180, 255}) {
        engine::Scene* scene = engine::Scene::create();
        engine::Size visible = director().getVisibleSize();
        engine::LayerColor* stage = engine::LayerColor::create(backdrop, visible.width, visible.height);
        scene->addChild(stage);
        if (director().getRunningScene()) director().replaceScene(scene);
        else director().runWithScene(scene);
        driver().step();
        return stage;
    }
};

// A plain coloured rectangle (design units).
inline engine::LayerColor* block(engine::Color4B color, engine::Rect rect) {
    engine::LayerColor* layer = engine::LayerColor::create(color, rect.size.width, rect.size.height);
    layer->setPosition(rect.origin);
    return layer;
}

// Draws on the headless view at the design size, for golden pictures.
class EffectsGameRenderFixture : public EffectsGameFixture {
protected:
    EffectsGameRenderFixture() : EffectsGameFixture(engine::Size{640, 960}, true) {}

    // Runs `frames` frames without drawing, then draws one and returns it (null when nothing could be drawn).
    engine::Image* pictureAfter(int frames) {
        director().setDrawingEnabled(false);
        driver().step(frames);
        director().setDrawingEnabled(true);
        driver().step();
        return driver().captureFrame();
    }
};

} // namespace effects_game_test
