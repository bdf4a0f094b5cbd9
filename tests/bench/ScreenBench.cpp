// One frame of each game screen, drawn at 640x1136 on the headless renderer (Mesa's software rasteriser here, whose
// drawing threads are not counted): the game started on the screen as the desktop program's --screen does, left to
// settle, then 240 frames timed. Counters per frame: the frame loop's main-thread CPU time (total and its update,
// walk and submit parts) and the draw calls. The table at the end sets them beside the goals (at most 0.5 ms of
// main-thread CPU and 12 draw calls a frame); the goals are shown, not enforced.
#include "AppDelegate.h"
#include "ScreenStart.h"
#include "FoodData.h"
#include "GameFixture.h"
#include "TestTools.h"

#include "engine/audio/AudioEngine.h"
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Renderer.h"

#include "BenchRendering.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace engine;

namespace {

constexpr int kTimedFrames = 240;
constexpr double kGoalCpuMs = 0.5;
constexpr double kGoalDrawCalls = 12;

struct ScreenCase {
    const char* name;
    const char* screen;
    double settleSeconds; // past its entrance; the loading screen turns to home at 8 s, so it gets less
    bool biting = false;  // a bite every half second on the lollipops while timed
};
const ScreenCase kScreens[] = {
    {"LoadingLayer", "LoadingLayer", 3},
    {"HomeLayer", "HomeLayer", 5},
    {"AddIngredients", "AddIngredients", 6},
    {"MixLayer", "MixLayer", 6},
    {"SpoonedLayer", "SpoonedLayer", 6},
    {"FrozenLayer", "FrozenLayer", 6},
    {"DecorationLayer", "DecorationLayer", 6},
    {"CandyBoxDecoration", "CandyBoxDecoration", 6},
    {"EatLayer", "EatLayer", 6},
    {"EatLayer/biting", "EatLayer", 6, true},
};

// Where the three lollipops' heads are at 640 x 1136, in design units.
const Vec2 kBites[] = {{136, 730}, {290, 730}, {444, 730}, {196, 670}, {350, 670}, {504, 670}};
constexpr int kFramesPerBite = 30;

struct Row {
    std::string screen, ranOn;
    double drawCalls = 0, mostDrawCalls = 0, total = 0, update = 0, walk = 0, submit = 0;
    double medianTotal = 0, worstTotal = 0;
};
std::vector<Row> rows;

void Screen(benchmark::State& state, const ScreenCase& c) {
    resetGameProcessState();
    TemporaryFolder data("bench-screen");
    auto driver = benchsupport::startRendering(state);
    if (!driver) return;
    AudioEngine::getInstance().useRecordingBackend();
    FileUtils& files = FileUtils::getInstance();
    files.setResourceRoot(LOLLIPOP_RESOURCES);
    files.setWritablePath(data.path("data/"));
    // What the screen finds when a player gets there (the desktop program's --screen does the same).
    ScreenStart::leavePicturesFor(c.screen, FoodData::getFlavor());

    AppDelegate app;
    if (std::string(c.screen) != "LoadingLayer") app.startOn(c.screen); // the loading screen is the plain start
    app.applicationDidFinishLaunching();
    driver->advance(c.settleSeconds);

    const Director& director = *Director::getInstance();
    Row row{c.name, driver->runningScreenName()};
    int frame = 0;
    std::vector<double> totals;
    for (auto _ : state) {
        if (c.biting) {
            const Vec2 bite = kBites[(frame / kFramesPerBite) % std::size(kBites)];
            if (frame % kFramesPerBite == 0) driver->touchDown(bite);
            if (frame % kFramesPerBite == 1) driver->touchUp(bite);
        }
        ++frame;
        driver->step();
        const Director::FrameTiming& t = director.getLastFrameTiming();
        const double drawCalls = director.getRenderer() ? director.getRenderer()->getLastFrameStats().drawCalls : 0;
        row.total += t.totalMs, row.update += t.updateMs, row.walk += t.walkMs, row.submit += t.submitMs;
        totals.push_back(t.totalMs);
        row.drawCalls += drawCalls;
        row.mostDrawCalls = std::max(row.mostDrawCalls, drawCalls);
    }
    std::sort(totals.begin(), totals.end());
    if (!totals.empty()) row.medianTotal = totals[totals.size() / 2], row.worstTotal = totals.back();
    const double frames = static_cast<double>(state.iterations());
    for (double* figure : {&row.drawCalls, &row.total, &row.update, &row.walk, &row.submit}) *figure /= frames;
    state.counters["cpu_ms"] = row.total;
    state.counters["median_cpu_ms"] = row.medianTotal;
    state.counters["update_ms"] = row.update;
    state.counters["walk_ms"] = row.walk;
    state.counters["submit_ms"] = row.submit;
    state.counters["draw_calls"] = row.drawCalls;
    state.counters["most_draw_calls"] = row.mostDrawCalls;
    if (row.ranOn != c.screen) state.SetLabel("settled on " + row.ranOn);
    rows.push_back(row);
    resetGameProcessState();
}

void printGoals() {
    std::printf("\nPer frame: draw calls (mean, most) and main-thread CPU in ms (mean, median, worst; its parts as "
                "means). Goals on every screen: at most %.1f ms (the mean) and %.0f draw calls (the most)\n",
                kGoalCpuMs, kGoalDrawCalls);
    std::printf("%-20s %10s %6s %8s %8s %8s %8s %8s %8s  %s\n", "screen", "draw calls", "most", "cpu", "median",
                "worst", "update", "walk", "submit", "goals");
    for (const Row& r : rows) {
        std::string over;
        if (r.total > kGoalCpuMs) over += "cpu over ";
        if (r.mostDrawCalls > kGoalDrawCalls) over += "draw calls over";
        std::printf("%-20s %10.1f %6.0f %8.3f %8.3f %8.3f %8.3f %8.3f %8.3f  %s\n", r.screen.c_str(), r.drawCalls,
                    r.mostDrawCalls, r.total, r.medianTotal, r.worstTotal, r.update, r.walk, r.submit,
                    over.empty() ? "met" : over.c_str());
    }
}

} // namespace

int main(int argc, char** argv) {
    for (const ScreenCase& c : kScreens)
        benchmark::RegisterBenchmark(c.name, Screen, c)->Iterations(kTimedFrames)->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printGoals();
    return 0;
}
