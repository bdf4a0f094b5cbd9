// Picture encoding as the headless runs and the keepsake use it, on a 640x1136 screen-sized picture cut from one of
// the game's backgrounds (real content, so the compressor does the work it does on a screenshot).
//   EncodePng:  one PNG of the picture, as every screenshot is written.
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Image.h"

#include <benchmark/benchmark.h>

#include <algorithm>

using namespace engine;

namespace {

// The home screen's background, cut or repeated to 640x1136; null (and the benchmark skipped) when it is missing.
Image* screenSizedPicture(benchmark::State& state) {
    log::setMinimumLevel(LogLevel::Error);
    Image* background = Image::createWithFile(std::string(LOLLIPOP_RESOURCES) + "/studio/home/bg_h.jpg");
    if (!background) {
        state.SkipWithError("no background picture");
        return nullptr;
    }
    Image* picture = Image::createBlank(640, 1136);
    for (int y = 0; y < 1136; ++y)
        for (int x = 0; x < 640; ++x)
            picture->setPixel(x, y, background->getPixel(x % background->getWidth(), y % background->getHeight()));
    picture->retain();
    return picture;
}

void EncodePng(benchmark::State& state) {
    Image* picture = screenSizedPicture(state);
    if (!picture) return;
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::vector<std::uint8_t> png = picture->encodePng();
        bytes = png.size();
        benchmark::DoNotOptimize(png.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
    picture->release();
}

BENCHMARK(EncodePng)->Unit(benchmark::kMillisecond);

} // namespace
