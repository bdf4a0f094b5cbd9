#include "RunFigures.h"

#include "ProcessFigures.h"

#include "engine/audio/RecordingBackend.h"
#include "engine/base/ThreadCpuTime.h"
#include "engine/render/Renderer.h"
#include "engine/testing/HeadlessDriver.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <iterator>
#include <utility>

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
    return {{"total", rounded(t.totalMs)},   {"update", rounded(t.updateMs)}, {"walk", rounded(t.walkMs)},
            {"submit", rounded(t.submitMs)}, {"enter", rounded(t.enterMs)},   {"pictures", rounded(t.picturesMs)}};
}

// What most of a frame's main-thread time went to. Pictures are made ready before the walk (packing) or while
// submitting (uploads), so their time is taken out of the rest first, then out of submitting.
std::string worstCause(const Director::FrameTiming& t) {
    double rest = std::max(0.0, t.totalMs - t.updateMs - t.walkMs - t.submitMs - t.enterMs);
    const double fromRest = std::min(rest, t.picturesMs);
    rest -= fromRest;
    const double submit = std::max(0.0, t.submitMs - (t.picturesMs - fromRest));
    const std::pair<const char*, double> parts[] = {{"pictures", t.picturesMs}, {"entry", t.enterMs},
                                                    {"update", t.updateMs},     {"walk", t.walkMs},
                                                    {"submit", submit},         {"input and clean-up", rest}};
    return std::max_element(std::begin(parts), std::end(parts),
                            [](const auto& a, const auto& b) { return a.second < b.second; })
        ->first;
}

double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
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
    if (director.getTotalFrames() == framesRun_) return; // in the background: no frame ran
    framesRun_ = director.getTotalFrames();
    const std::int64_t processCpu = processCpuNanoseconds();
    const double processMs =
        processCpuAtLastFrame_ ? static_cast<double>(processCpu - processCpuAtLastFrame_) / 1e6 : 0;
    processCpuAtLastFrame_ = processCpu;
    const Renderer* renderer = director.getRenderer();
    const std::uint32_t drawCalls = renderer ? renderer->getLastFrameStats().drawCalls : 0;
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
    const Frame frame{drawCalls, director.getLastFrameTiming(), processMs};
    ++screen->frames;
    screen->mostDrawCalls = std::max(screen->mostDrawCalls, drawCalls);
    screen->mostProcessMs = std::max(screen->mostProcessMs, processMs);
    if (screen->frames == 1 || frame.timing.totalMs > screen->worst.timing.totalMs) screen->worst = frame;
    // Every frame is kept up to the cap; past it each frame replaces a kept one with the chance that keeps the
    // sample even over the whole visit (reservoir sampling), so a day-long run holds no more than a short one.
    if (screen->sample.size() < kSampledFrames) {
        screen->sample.push_back(frame);
    } else if (const std::uint64_t slot = sampling_() % screen->frames; slot < kSampledFrames) {
        screen->sample[slot] = frame;
    }
}

void RunFigures::addTo(nlohmann::json& summary) {
    summary["musicActions"] = musicActions_;
    summary["screenFigures"] = nlohmann::json::array();
    for (const Screen& screen : screens_) {
        std::vector<Frame> frames = screen.sample;
        std::vector<std::uint32_t> drawCalls;
        for (const Frame& f : frames) drawCalls.push_back(f.drawCalls);
        std::nth_element(drawCalls.begin(), drawCalls.begin() + drawCalls.size() / 2, drawCalls.end());
        std::nth_element(frames.begin(), frames.begin() + frames.size() / 2, frames.end(),
                         [](const Frame& a, const Frame& b) { return a.timing.totalMs < b.timing.totalMs; });
        nlohmann::json figures = {
            {"screen", screen.name},
            {"frames", screen.frames},
            {"drawCalls", {{"median", drawCalls[drawCalls.size() / 2]}, {"most", screen.mostDrawCalls}}},
            {"cpuMs",
             {{"median", timingJson(frames[frames.size() / 2].timing)}, {"worst", timingJson(screen.worst.timing)}}}};
        addProcessFigures(screen, std::move(frames), figures);
        summary["screenFigures"].push_back(std::move(figures));
    }
    const ProcessFigures::Heap heap = ProcessFigures::heap();
    summary["heap"] = {{"currentBytes", heap.currentBytes}, {"peakBytes", heap.peakBytes}};
    summary["peakResidentKiB"] = ProcessFigures::peakResidentKiB();
    addMemoryShares(summary);
    summary["firstFrameMs"] = firstFrameMs_ ? nlohmann::json(rounded(*firstFrameMs_)) : nlohmann::json(nullptr);
}

void RunFigures::addProcessFigures(const Screen& screen, std::vector<Frame> frames, nlohmann::json& figures) {
    std::vector<double> processMs;
    processMs.reserve(frames.size());
    for (const Frame& f : frames) processMs.push_back(f.processMs);
    figures["processCpuMs"] = {{"median", rounded(median(std::move(processMs)))},
                               {"most", rounded(screen.mostProcessMs)}};
    figures["worstCause"] = worstCause(screen.worst.timing);
}

void RunFigures::addMemoryShares(nlohmann::json& summary) {
    const ProcessFigures::ResidentShares shares = ProcessFigures::residentShares();
    const ProcessFigures::Heap heap = ProcessFigures::heap();
    const std::size_t ourHeapKiB = heap.currentBytes / 1024;
    // Our C++ heap lives in the anonymous memory; the rest of it is the C allocations of the libraries (above all
    // the GL driver's: its textures and buffers).
    summary["residentKiB"] = {
        {"total", shares.totalKiB},
        {"ourHeap", ourHeapKiB},
        {"librariesHeap", shares.anonymousKiB > ourHeapKiB ? shares.anonymousKiB - ourHeapKiB : 0},
        {"program", shares.programKiB},
        {"glDriverCode", shares.glDriverKiB},
        {"audioCode", shares.audioKiB},
        {"otherCode", shares.otherLibrariesKiB},
    };
}
