// Every screen, started on its own as `--screen NAME` starts it, draws its frames in a handful of draw calls: its
// small pictures share atlas pages, so a screen costs one call per run of pictures of one page rather than one per
// picture. The figure is the largest of the screen's fifth second at the phone frame (640 x 1136), when every screen
// has arrived (the eating screen's box lands at about 3.4 s; the frame that first draws its food into the pictures it
// is shown from costs more, once).
#include "GameFixture.h"

#include "AppDelegate.h"
#include "FoodData.h"

#include "app/desktop/ScreenStart.h"

#include "engine/director/Director.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureAtlas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

constexpr std::uint32_t kMostDrawCalls = 12;

class ScreenDrawCalls : public GameFixture, public ::testing::WithParamInterface<const char*> {
protected:
    ScreenDrawCalls() : GameFixture({640, 1136}, true) {}
};

TEST_P(ScreenDrawCalls, AtMostTwelveInTheFifthSecond) {
    const std::string screen = GetParam();
    FoodData::setFlavor("strawberry");
    ScreenStart::leavePicturesFor(screen, FoodData::getFlavor());
    AppDelegate app;
    if (screen != "LoadingLayer") { // where a launch starts anyway
        ASSERT_TRUE(app.startOn(screen));
    }
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    engine::Renderer* renderer = engine::Director::getInstance()->getRenderer();
    ASSERT_NE(renderer, nullptr);
    driver().step(240);
    std::uint32_t most = 0, quads = 0;
    for (int frame = 0; frame < 60; ++frame) {
        driver().step();
        const engine::Renderer::FrameStats& stats = renderer->getLastFrameStats();
        if (stats.drawCalls >= most) {
            most = stats.drawCalls;
            quads = stats.quads;
        }
    }
    RecordProperty("drawCalls", static_cast<int>(most));
    const std::size_t pages = renderer->getAtlas() ? renderer->getAtlas()->pageCount() : 0;
    std::printf("%-20s %3u draw calls for %3u quads, %zu atlas pages\n", screen.c_str(), most, quads, pages);
    EXPECT_LE(most, kMostDrawCalls) << screen << " draws " << quads << " quads";
}

INSTANTIATE_TEST_SUITE_P(EveryScreen, ScreenDrawCalls,
                         ::testing::Values("LoadingLayer", "HomeLayer", "AddIngredients", "MixLayer", "SpoonedLayer",
                                           "FrozenLayer", "DecorationLayer", "CandyBoxDecoration", "EatLayer"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

} // namespace
