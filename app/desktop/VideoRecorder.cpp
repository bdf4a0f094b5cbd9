#include "VideoRecorder.h"

#include "systemfunction/ProcessLauncher.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/base/Printable.h"
#include "engine/render/Image.h"
#include "engine/testing/HeadlessDriver.h"

#include <chrono>
#include <filesystem>

using namespace engine;

namespace {
// Longer than ffmpeg ever takes for one frame or for the end of a video, even on a loaded machine: past it, ffmpeg
// is stuck and stopped.
constexpr std::chrono::seconds kStallTimeout{60};
constexpr std::chrono::seconds kFinishTimeout{120};
} // namespace

VideoRecorder::VideoRecorder() = default;
VideoRecorder::~VideoRecorder() = default;

bool VideoRecorder::start(const std::string& videoPath, Size frameSize) {
    path_ = videoPath;
    partPath_ = videoPath + ".part";
    width_ = static_cast<int>(frameSize.width);
    height_ = static_cast<int>(frameSize.height);
    const std::string size = std::to_string(width_) + "x" + std::to_string(height_);
    // "name:" at the start of a name is a protocol to ffmpeg: the video is named as a plain file. It is made under a
    // name of its own and renamed into place when whole. Rows arrive top first, as the frame is read back; odd
    // sides are cut to even ones, which the video's colour format needs.
    encoder_ = ProcessLauncher::current().startWithInput(
        {"ffmpeg", "-hide_banner", "-loglevel", "error", "-y", "-f", "rawvideo", "-pix_fmt", "rgba", "-s", size, "-r",
         std::to_string(kFramesPerSecond), "-i", "pipe:0", "-vf", "scale=trunc(iw/2)*2:trunc(ih/2)*2", "-pix_fmt",
         "yuv420p", "-f", "mp4", "file:" + partPath_},
        kStallTimeout);
    if (!encoder_) {
        problem_ = "ffmpeg could not be started for the video " + printable(videoPath);
        log::warn("video", problem_ + ": the run goes on without one");
    }
    return encoder_ != nullptr;
}

void VideoRecorder::frameEnded(const HeadlessDriver& driver) {
    if (!encoder_ || refused_ || gameFrames_++ % kFrameStep != 0) return;
    Image* frame = driver.captureFrame();
    const std::size_t bytes = static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4;
    if (!frame || frame->getWidth() != width_ || frame->getHeight() != height_ || frame->getDataLength() != bytes) {
        ++unread_;
        AutoreleasePool::instance().drain();
        return;
    }
    if (encoder_->write(frame->getData(), bytes)) ++written_;
    else refused_ = true;
    // The frame loop drained the pool just before; the picture goes now, so the next frame's timing does not carry
    // its release.
    AutoreleasePool::instance().drain();
}

void VideoRecorder::abandon() {
    encoder_.reset(); // killed and reaped
    std::error_code ec;
    std::filesystem::remove(partPath_, ec);
}

std::string VideoRecorder::finish() {
    if (!encoder_) return problem_;
    const bool ended = encoder_->finish(kFinishTimeout);
    encoder_.reset();
    const int expected = (gameFrames_ + kFrameStep - 1) / kFrameStep;
    std::error_code ec;
    const auto fileSize = std::filesystem::file_size(partPath_, ec);
    const std::string problem = problemAtEnd(ended, !ec && fileSize > 0, expected);
    if (!problem.empty()) {
        std::filesystem::remove(partPath_, ec);
        return problem;
    }
    std::filesystem::rename(partPath_, path_, ec);
    if (!ec) return {};
    const std::string why = ec.message();
    std::filesystem::remove(partPath_, ec);
    return "could not put the video in place as " + printable(path_) + ": " + why;
}

std::string VideoRecorder::problemAtEnd(bool ended, bool fileMade, int expected) const {
    if (unread_ > 0)
        return "could not read " + std::to_string(unread_) + " of the video's " + std::to_string(expected) +
               " frames back from the frame buffer";
    if (refused_)
        return "the video " + printable(path_) + " is short: ffmpeg stopped taking frames after " +
               std::to_string(written_) + " of " + std::to_string(expected) + " (see the log)";
    if (!ended || !fileMade || written_ == 0) return "ffmpeg could not make the video " + printable(path_);
    return {};
}
