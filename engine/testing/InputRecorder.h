#pragma once
#include "engine/base/Math.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class GLView;
struct ViewInput;

// Writes down the input the game received, each piece with the frame it arrived in, as an input script
// (engine/testing/InputScript.h) that replays the session exactly: a `start` line with the seed, the frame size and
// the first screen, then one `at FRAME ...` line per touch (in design units), key, tilt reading, trip to the background
// and screenshot. Frames count from 1, the first frame after launch, as the headless driver counts them.
class InputRecorder {
public:
    struct Start {
        std::uint64_t seed = 0;
        Size frameSize;
        std::string screen; // the first screen when not the loading screen
        std::string flavor; // with screen
    };
    explicit InputRecorder(const Start& start) : start_(start) {}

    // One piece of input handled in `frame`; `view` turns its touch point into design units. A request to quit is
    // not game input (the recording ends there) and is left out.
    void record(long frame, const ViewInput& input, const GLView& view);
    // A screenshot of `frame` once it is drawn, named NAME (NAME.png when replayed). It may be marked late: the
    // script lists it after the input of its frame and before any later frame's.
    void markScreenshot(long frame, const std::string& name);

    // The script so far.
    std::string text() const;

private:
    struct Line {
        long frame;
        bool screenshot; // after the frame's input: it pictures the frame once drawn
        std::string text;
    };
    Start start_;
    std::vector<Line> lines_;
};

} // namespace engine
