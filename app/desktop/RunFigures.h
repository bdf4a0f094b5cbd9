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
// sample of its frames beyond; frame counts, the most draw calls and the worst frame are exact.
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
    };
    struct Screen {
        std::string name;
        std::uint64_t frames = 0;
        std::uint32_t mostDrawCalls = 0;
        Frame worst;
        std::vector<Frame> sample;
    };

    const engine::RecordingBackend& audio_;
    std::size_t callsSeen_ = 0;
    std::vector<nlohmann::json> musicActions_;
    std::vector<Screen> screens_;
    std::uint64_t framesRun_ = 0;
    std::optional<double> firstFrameMs_;
    std::minstd_rand sampling_; // its own: the game's random numbers stay as the seed makes them
};
