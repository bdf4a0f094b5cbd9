#pragma once
#include "engine/director/Director.h"

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace engine {
class HeadlessDriver;
class RecordingBackend;
} // namespace engine

// What the headless run measures while it plays, for its summary: every music action with its simulated time, per
// screen (in the order met) its frames, draw calls and the frame loop's CPU time, and how long the program took to
// its first drawn frame. Medians are taken over every frame of a screen up to ten minutes of them, over an even
// sample of its frames beyond; frame counts, the most draw calls and the worst frame are exact. The process CPU of a
// frame is every thread's from the end of the frame before to the end of this one: the software rasteriser draws a
// frame on its own threads after the frame loop has handed it over, so its work lands in that span.
class RunFigures {
public:
    static constexpr std::size_t kSampledFrames = 36'000;

    explicit RunFigures(const engine::RecordingBackend& audio) : audio_(audio) {}

    // The music calls made since the last look, at simulated time `at` (before the first frame: 0).
    void takeMusicCalls(double at);
    // After every step the driver runs.
    void frameEnded(const engine::HeadlessDriver& driver);
    // Adds musicActions, screenFigures, heap, peakResidentKiB and firstFrameMs.
    void addTo(nlohmann::json& summary);

private:
    struct Frame {
        std::uint32_t drawCalls = 0;
        engine::Director::FrameTiming timing;
        double processMs = 0; // every thread's CPU from the end of the frame before to the end of this one
    };
    struct Screen {
        std::string name;
        std::uint64_t frames = 0;
        std::uint32_t mostDrawCalls = 0;
        Frame worst;
        double mostProcessMs = 0;
        std::vector<Frame> sample;
    };
    // The screen's process CPU per frame (all threads) and what its worst main-thread frame went to.
    static void addProcessFigures(const Screen& screen, std::vector<Frame> frames, nlohmann::json& figures);
    // The memory of the process by whose it is: ours, the GL driver's, the audio libraries', the rest.
    static void addMemoryShares(nlohmann::json& summary);

    const engine::RecordingBackend& audio_;
    std::size_t callsSeen_ = 0;
    std::vector<nlohmann::json> musicActions_;
    std::vector<Screen> screens_;
    std::uint64_t framesRun_ = 0;
    std::int64_t processCpuAtLastFrame_ = 0;
    std::optional<double> firstFrameMs_;
    std::minstd_rand sampling_; // its own: the game's random numbers stay as the seed makes them
};
