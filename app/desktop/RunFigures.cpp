/*
 * Gathers figures frame by frame and turns them into JSON at the end. frameEnded reads the driver
 * after a step: it first takes new music calls, then, if a frame really ran, files its draw calls
 * and timing under the running screen's name. A screen visited twice keeps one entry, so its
 * figures cover both visits. addTo works out the medians from the kept samples and adds the
 * process's memory figures.
 */
#include "RunFigures.h"

#include "ProcessFigures.h"

#include "engine/audio/RecordingBackend.h"
#include "engine/render/Renderer.h"
#include "engine/testing/HeadlessDriver.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>

using namespace engine;

namespace {

const char* musicActionName(AudioOp op) {
    switch (op) {
    case AudioOp::PlayMusic: return "play";
    case AudioOp::PauseMusic: return "pause";
    case AudioOp::ResumeMusic: return "resume";
    case AudioOp::StopMusic: return "stop";
    // Null marks a call that is not about music; takeMusicCalls passes over it but still counts it
    // as seen.
    default: return nullptr;
    }
}

// Milliseconds to the microsecond: finer than the clock's worth on a shared machine.
double rounded(double ms) { return std::round(ms * 1000) / 1000; }

nlohmann::json timingJson(const Director::FrameTiming& t) {
    return {{"total", rounded(t.totalMs)},
            {"update", rounded(t.updateMs)},
            {"walk", rounded(t.walkMs)},
            {"submit", rounded(t.submitMs)}};
}

} // namespace

void RunFigures::takeMusicCalls(double at) {
    const std::vector<AudioCall>& calls = audio_.calls();
    // callsSeen_ lasts between calls, so each recorded call is looked at once. This needs the
    // backend's list to grow only at its end.
    for (; callsSeen_ < calls.size(); ++callsSeen_) {
        const AudioCall& call = calls[callsSeen_];
        const char* action = musicActionName(call.op);
        if (!action) continue;
        nlohmann::json entry = {{"action", action}, {"at", at}};
        if (call.op == AudioOp::PlayMusic) entry["name"] = call.name;
        musicActions_.push_back(std::move(entry));
    }
}

void RunFigures::frameEnded(const HeadlessDriver& driver) {
    // Calls made during a frame happen at its time: the clock moves before the frame runs.
    takeMusicCalls(driver.now());
    const Director& director = driver.director();
    // The music calls are taken before this return, so those made while no frame runs are still
    // reported.
    if (director.getTotalFrames() == framesRun_) return; // in the background: no frame ran
    framesRun_ = director.getTotalFrames();
    const Renderer* renderer = director.getRenderer();
    const std::uint32_t drawCalls = renderer ? renderer->getLastFrameStats().drawCalls : 0;
    // Real time, not simulated time, and set only once. It comes before the screen name is looked
    // at, so a drawn frame without a named screen counts too.
    if (!firstFrameMs_ && drawCalls > 0)
        firstFrameMs_ =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - ProcessFigures::started())
                .count();
    const std::string name = driver.runningScreenName();
    if (name.empty()) return;
    auto screen = std::find_if(screens_.begin(), screens_.end(), [&](const Screen& s) { return s.name == name; });
    if (screen == screens_.end()) {
        screen = screens_.emplace(screens_.end());
        screen->name = name;
    }
    const Frame frame{drawCalls, director.getLastFrameTiming()};
    ++screen->frames;
    screen->mostDrawCalls = std::max(screen->mostDrawCalls, drawCalls);
    // The first frame is taken whatever its time, since worst starts out as a default Frame and
    // not as a measured one.
    if (screen->frames == 1 || frame.timing.totalMs > screen->worst.timing.totalMs) screen->worst = frame;
    // Every frame is kept up to the cap; past it each frame replaces a kept one with the chance that keeps the
    // sample even over the whole visit (reservoir sampling), so a day-long run holds no more than a short one.
    if (screen->sample.size() < kSampledFrames) {
        screen->sample.push_back(frame);
    } else if (const std::uint64_t slot = sampling_() % screen->frames; slot < kSampledFrames) {
        // frames already includes this one, so at the 72,000th frame slot is 0 to 71,999 and falls
        // below 36,000 half the time. That is the share of frames the sample can hold by then.
        screen->sample[slot] = frame;
    }
}

void RunFigures::addTo(nlohmann::json& summary) {
    summary["musicActions"] = musicActions_;
    summary["screenFigures"] = nlohmann::json::array();
    for (const Screen& screen : screens_) {
        // A copy, because nth_element reorders what it works on.
        std::vector<Frame> frames = screen.sample;
        std::vector<std::uint32_t> drawCalls;
        for (const Frame& f : frames) drawCalls.push_back(f.drawCalls);
        // A Screen is created only when a frame is filed under it, so the sample is not empty and
        // the middle index is valid. For an even count this is the upper middle: of 4 values, the
        // third smallest. The two medians are found separately and may come from different frames.
        std::nth_element(drawCalls.begin(), drawCalls.begin() + drawCalls.size() / 2, drawCalls.end());
        std::nth_element(frames.begin(), frames.begin() + frames.size() / 2, frames.end(),
                         [](const Frame& a, const Frame& b) { return a.timing.totalMs < b.timing.totalMs; });
        summary["screenFigures"].push_back(
            {{"screen", screen.name},
             {"frames", screen.frames},
             {"drawCalls", {{"median", drawCalls[drawCalls.size() / 2]}, {"most", screen.mostDrawCalls}}},
             {"cpuMs",
              {{"median", timingJson(frames[frames.size() / 2].timing)}, {"worst", timingJson(screen.worst.timing)}}}});
    }
    const ProcessFigures::Heap heap = ProcessFigures::heap();
    summary["heap"] = {{"currentBytes", heap.currentBytes}, {"peakBytes", heap.peakBytes}};
    summary["peakResidentKiB"] = ProcessFigures::peakResidentKiB();
    // Null when no frame has drawn anything.
    summary["firstFrameMs"] = firstFrameMs_ ? nlohmann::json(rounded(*firstFrameMs_)) : nlohmann::json(nullptr);
}
