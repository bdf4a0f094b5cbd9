#pragma once
#include "engine/testing/InputRecorder.h"

#include <cstdint>
#include <string>
#include <vector>

struct CommandLine;
namespace engine {
class GLView;
}

// A window session written down for exact replay (--record FILE): every piece of input the game receives, with its
// frame, into an input script that `lollipop --headless --script FILE` replays. F12 marks a screenshot; the end of
// the session takes one. With --out the window's own pictures of those frames are written there too, with a
// summary.json of their CRC-32s, to be compared with the replay's. The window keeps its size while recording (the
// pictures of a replay are of the size the recording began with).
class WindowRecording {
public:
    WindowRecording(const CommandLine& commandLine, engine::GLView& view, std::uint64_t seed);
    ~WindowRecording();
    WindowRecording(const WindowRecording&) = delete;
    WindowRecording& operator=(const WindowRecording&) = delete;

    // Around each run of the frame loop (the frame's number, whether one is running).
    void beginFrame();
    void endFrame() { insideFrame_ = false; }
    // The recording's last screenshot, then the script and the pictures written; false (and `problem` says what
    // could not be written) when the recording is lost.
    bool finish(std::string& problem);

    // F12 went down (called from the window's event watch).
    void onScreenshotKey();

private:
    // A picture of the frame drawn next, `frame`: NAME in the script, NAME.png in the --out folder.
    void askPicture(long frame, const std::string& name);

    const CommandLine& commandLine_;
    engine::GLView& view_;
    engine::InputRecorder recorder_;
    long frame_ = 0; // the frame running now (or the last one), counted from 1
    bool insideFrame_ = false;
    int screenshots_ = 0;
    long quitFrame_ = 0; // the frame that read the window's closing, which it does not draw
    std::vector<std::string> picturesLost_;
    std::vector<std::pair<std::string, std::string>> hashes_; // picture file, CRC-32
};
