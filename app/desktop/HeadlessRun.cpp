#include "HeadlessRun.h"

#include "AppDelegate.h"
#include "CommandLine.h"
#include "Soak.h"
#include "Tour.h"
#include "systemfunction/ProcessLauncher.h"

#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingBackend.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/testing/HeadlessDriver.h"
#include "engine/testing/InputScript.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <ctime>
#include <filesystem>

using namespace engine;

namespace {

// Every 4th frame: a 15 frames-per-second video.
constexpr int kVideoFrameStep = 4;

struct ScreenVisit {
    std::string screen;
    double at = 0;
};

// A headless run opens nothing on the desktop (the privacy page, a mail): what it would have started is logged and
// listed in the summary, and counts as done, as a desktop that opened it would report.
class HeadlessLauncher : public ProcessLauncher {
public:
    explicit HeadlessLauncher(ProcessLauncher& real) : real_(real) {}
    bool launchDetached(const std::vector<std::string>& arguments) override {
        log::info("headless", "not starting " + (arguments.empty() ? std::string("?") : arguments[0]) + " in a headless run");
        launches_.push_back(arguments);
        return true;
    }
    std::optional<std::string> runAndRead(const std::vector<std::string>& arguments) override {
        return real_.runAndRead(arguments);
    }
    const std::vector<std::vector<std::string>>& launches() const { return launches_; }

private:
    ProcessLauncher& real_;
    std::vector<std::vector<std::string>> launches_;
};

bool ffmpegAvailable() {
    return ProcessLauncher::current().runAndRead({"ffmpeg", "-hide_banner", "-version"}).has_value();
}

bool encodeVideo(const std::string& framesFolder, const std::string& videoPath) {
    auto result = ProcessLauncher::current().runAndRead(
        {"ffmpeg", "-hide_banner", "-loglevel", "error", "-y", "-framerate", "15", "-i", framesFolder + "/%05d.jpg",
         "-vf", "scale=trunc(iw/2)*2:trunc(ih/2)*2", "-pix_fmt", "yuv420p", videoPath});
    return result.has_value();
}

std::string drawingProblem(const HeadlessDriver& driver) {
    const std::string& failure = driver.view().drawingFailure();
    return failure.empty() ? std::string("no OpenGL ES context could be made (see the log)") : failure;
}

} // namespace

int runHeadless(const CommandLine& cl) {
    HeadlessLauncher launcher(ProcessLauncher::current());
    ProcessLauncher::use(&launcher);
    struct RestoreLauncher {
        ~RestoreLauncher() { ProcessLauncher::use(nullptr); }
    } restore;

    HeadlessDriver::Options options;
    options.frameSize = cl.frameSize;
    options.rendering = true;
    options.seed = cl.seedGiven ? cl.seed : static_cast<std::uint64_t>(std::time(nullptr));
    const int errorsBefore = log::count(LogLevel::Error);
    HeadlessDriver driver(options);
    RecordingBackend& audio = AudioEngine::getInstance().useRecordingBackend();

    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path out = fs::absolute(cl.outputFolder, ec);
    fs::create_directories(out, ec);
    if (!fs::is_directory(out)) {
        std::fprintf(stderr, "cannot make the output folder %s\n", out.c_str());
        return 2;
    }

    bool video = cl.video && ffmpegAvailable();
    fs::path framesFolder = out / "frames";
    if (video) {
        fs::remove_all(framesFolder, ec);
        fs::create_directories(framesFolder, ec);
    }

    std::vector<ScreenVisit> visits;
    int frameNumber = 0, videoFrames = 0;
    driver.setFrameObserver([&] {
        std::string screen = driver.runningScreenName();
        if (!screen.empty() && (visits.empty() || visits.back().screen != screen)) visits.push_back({screen, driver.now()});
        if (video && frameNumber++ % kVideoFrameStep == 0) {
            char name[32];
            std::snprintf(name, sizeof name, "%05d.jpg", videoFrames++);
            driver.screenshot((framesFolder / name).string());
        }
    });

    AppDelegate app;
    if (!cl.startScreen.empty()) app.startOn(cl.startScreen);
    app.applicationDidFinishLaunching();
    driver.step();

    std::vector<std::string> screenshots;
    auto screenshot = [&](const std::string& name) {
        std::string path = (out / (name + ".png")).string();
        if (!driver.screenshot(path)) return false;
        screenshots.push_back(name + ".png");
        return true;
    };

    InputScript::Result result;
    std::string what;
    if (!driver.canDraw()) {
        // Nothing to see: a run that cannot draw fails at once instead of playing blind.
        what = "run";
        result.ok = false;
        result.message = "cannot draw: " + drawingProblem(driver);
    } else if (cl.soakSeconds > 0) {
        what = "soak";
        result = runSoak(driver, cl.soakSeconds, options.seed);
    } else {
        std::string error;
        std::optional<InputScript> script;
        if (!cl.scriptFile.empty()) {
            what = "script " + cl.scriptFile;
            script = InputScript::load(cl.scriptFile, error);
        } else if (cl.runSeconds > 0) {
            what = "play";
            script = InputScript::parse("wait " + std::to_string(cl.runSeconds), error);
        } else {
            what = "tour";
            script = InputScript::parse(tourScript(options.seed), error);
        }
        if (!script) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 2;
        }
        result = script->run(driver, screenshot);
    }
    if (!cl.screenshotFile.empty() && !driver.screenshot(fs::absolute(cl.screenshotFile, ec).string())) {
        result.ok = false;
        result.message = "could not write " + cl.screenshotFile;
    }

    if (result.ok && !driver.canDraw()) {
        result.ok = false;
        result.message = "stopped drawing: " + drawingProblem(driver);
    }
    const int errorLines = log::count(LogLevel::Error) - errorsBefore;
    if (result.ok && errorLines > 0) {
        result.ok = false;
        result.message = std::to_string(errorLines) + " error line" + (errorLines == 1 ? "" : "s") +
                         " in the log (see above)";
    }

    driver.setFrameObserver(nullptr);
    bool videoWritten = false;
    if (video) {
        videoWritten = videoFrames > 0 && encodeVideo(framesFolder.string(), (out / "run.mp4").string());
        fs::remove_all(framesFolder, ec);
    }

    nlohmann::json summary;
    summary["run"] = what;
    summary["ok"] = result.ok;
    if (!result.ok) summary["failure"] = result.message;
    summary["frameSize"] = {cl.frameSize.width, cl.frameSize.height};
    summary["seed"] = options.seed;
    summary["seconds"] = driver.now();
    summary["frames"] = Director::getInstance()->getTotalFrames();
    summary["screens"] = nlohmann::json::array();
    for (const auto& v : visits) summary["screens"].push_back({{"screen", v.screen}, {"at", v.at}});
    summary["screenshots"] = screenshots;
    summary["commands"] = result.log;
    summary["effects"] = audio.effectsPlayed();
    summary["music"] = audio.musicPlayed();
    summary["video"] = videoWritten ? "run.mp4" : "";
    summary["ended"] = Director::getInstance()->hasEnded();
    summary["launches"] = launcher.launches();
    summary["drawing"] = driver.canDraw() ? std::string("ok") : drawingProblem(driver);
    summary["errorLines"] = errorLines;
    if (!FileUtils::writeText((out / "summary.json").string(), summary.dump(2) + "\n")) {
        std::fprintf(stderr, "cannot write %s\n", (out / "summary.json").c_str());
        return 1;
    }

    std::printf("headless %s: %s; %zu screenshots%s in %s\n", what.c_str(), result.ok ? "ok" : "FAILED",
                screenshots.size(), videoWritten ? " and a video" : "", out.c_str());
    if (!result.ok) {
        std::fprintf(stderr, "%s\n", result.message.c_str());
        return 1;
    }
    return 0;
}
