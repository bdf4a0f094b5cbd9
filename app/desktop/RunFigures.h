#pragma once
#include "engine/director/Director.h"

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class HeadlessDriver;
class RecordingBackend;
} // namespace engine

// What the headless run measures while it plays, for its summary: every music action with its simulated time, per
// screen (in the order met) its frames, draw calls and the frame loop's CPU time, and how long the program took to
// its first drawn frame.
class RunFigures {
public:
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
        std::vector<Frame> frames;
    };

    const engine::RecordingBackend& audio_;
    std::size_t callsSeen_ = 0;
    std::vector<nlohmann::json> musicActions_;
    std::vector<Screen> screens_;
    std::uint64_t framesRun_ = 0;
    std::optional<double> firstFrameMs_;
};
