#pragma once
// The headless renderer every drawing benchmark runs on: a phone-sized frame, only error lines logged.
#include "engine/base/Log.h"
#include "engine/platform/GLView.h"
#include "engine/testing/HeadlessDriver.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace benchsupport {

inline constexpr engine::Size kFrame{640, 1136};

// A driver drawing into a GL context, or null with the benchmark skipped when there is none.
inline std::unique_ptr<engine::HeadlessDriver> startRendering(benchmark::State& state) {
    engine::log::setMinimumLevel(engine::LogLevel::Error);
    engine::HeadlessDriver::Options options;
    options.frameSize = kFrame;
    options.rendering = true;
    auto driver = std::make_unique<engine::HeadlessDriver>(options);
    if (!driver->view().hasGLContext()) {
        state.SkipWithError("no headless GL context");
        return nullptr;
    }
    driver->view().setDesignResolutionSize(kFrame.width, kFrame.height, engine::ResolutionPolicy::ShowAll);
    return driver;
}

} // namespace benchsupport
