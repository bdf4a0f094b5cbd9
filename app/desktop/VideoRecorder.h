#pragma once
#include "engine/base/Math.h"

#include <memory>
#include <string>

class InputPipe;
namespace engine {
class HeadlessDriver;
}

// The headless run's video: the game steps 60 times a second and every 2nd frame is read back from the off-screen
// frame buffer and streamed as raw RGBA into one ffmpeg, which makes a 30 frames-per-second MP4 as the run goes.
class VideoRecorder {
public:
    static constexpr int kFramesPerSecond = 30;
    static constexpr int kFrameStep = 2; // game frames per video frame

    VideoRecorder();
    ~VideoRecorder();
    VideoRecorder(const VideoRecorder&) = delete;
    VideoRecorder& operator=(const VideoRecorder&) = delete;

    // Starts ffmpeg writing `videoPath` from frames of `frameSize`; false when it could not start, as on a machine
    // without it (the reason is logged).
    bool start(const std::string& videoPath, engine::Size frameSize);
    // Stops the encoder before any frame and leaves nothing behind.
    void abandon();
    // After every game frame: every 2nd one goes to the encoder.
    void frameEnded(const engine::HeadlessDriver& driver);
    // Ends the video and waits for the encoder. Empty when the whole video was written and put in place (a video
    // there before is replaced only then); otherwise what went wrong.
    std::string finish();
    int framesWritten() const { return written_; }

private:
    // What went wrong, judged when the encoder has ended; empty when nothing did.
    std::string problemAtEnd(bool encoderEnded, bool fileMade, int expectedFrames) const;

    std::unique_ptr<InputPipe> encoder_;
    std::string path_, partPath_, problem_;
    int width_ = 0, height_ = 0;
    int gameFrames_ = 0, written_ = 0, unread_ = 0;
    bool refused_ = false; // the encoder stopped taking frames
};
