#include "HeadlessRun.h"

#include "AppDelegate.h"
#include "CommandLine.h"
#include "DamageFigures.h"
#include "FrameCrcs.h"
#include "RunFigures.h"
#include "Soak.h"
#include "Tour.h"
#include "VideoRecorder.h"
#include "systemfunction/ProcessLauncher.h"

#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingBackend.h"
#include "engine/base/CheckedNumber.h"
#include "engine/base/Log.h"
#include "engine/base/Printable.h"
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Renderer.h"
#include "engine/studio/SceneBinary.h"
#include "engine/testing/HeadlessDriver.h"
#include "engine/testing/InputScript.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

using namespace engine;

namespace {

// One entry for each change of screen, with the driver's time when it was first seen. Going from A
// to B and back to A gives three entries.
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
    std::optional<std::string> runAndRead(const std::vector<std::string>& arguments,
                                          std::chrono::milliseconds timeout) override {
        return real_.runAndRead(arguments, timeout);
    }
    std::unique_ptr<InputPipe> startWithInput(const std::vector<std::string>& arguments,
                                              std::chrono::milliseconds stallTimeout) override {
        return real_.startWithInput(arguments, stallTimeout);
    }
    // As this computer answers, so a run shows what a player here would see (a mail program, or the notice).
    bool canStart(const std::string& program) override { return real_.canStart(program); }
    const std::vector<std::vector<std::string>>& launches() const { return launches_; }

private:
    ProcessLauncher& real_;
    std::vector<std::vector<std::string>> launches_;
};

// Whether files can be made in the folder (a read-only folder or file system cannot take the run's results).
bool canWriteInto(const std::filesystem::path& folder, std::string& problem) {
    // This process's own name: a file of that name can only be a leftover of an earlier run with the same number.
    const std::string probe = (folder / (".lollipop-write-check-" + std::to_string(::getpid()))).string();
    // O_EXCL refuses an existing name, links included, so the probe cannot open or truncate
    // something already there. A leftover is removed and the open tried once more.
    int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0 && errno == EEXIST && ::unlink(probe.c_str()) == 0)
        fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    // errno comes from the call that failed last: the first open, the unlink or the second open.
    if (fd < 0) {
        problem = std::strerror(errno);
        return false;
    }
    ::close(fd);
    ::unlink(probe.c_str());
    return true;
}

// For use when `canDraw` is false: an empty failure text is read as a missing context, which would
// be untrue of a view that draws.
std::string drawingProblem(const HeadlessDriver& driver) {
    const std::string& failure = driver.view().drawingFailure();
    return failure.empty() ? std::string("no OpenGL ES context could be made (see the log)") : failure;
}

// The seed comes from `options`, not `cl`: without --seed it was taken from the clock, and `cl`
// does not hold it. Screen and flavour are added only when given, so the replay command matches
// the soak's own start.
SoakOptions soakOptions(const CommandLine& cl, const HeadlessDriver::Options& options, const std::string& replayFile) {
    SoakOptions soak;
    soak.seed = options.seed;
    soak.seconds = cl.soakSeconds;
    soak.events = cl.soakEvents;
    soak.replayFile = replayFile;
    std::string frame = numberText(options.frameSize.width) + "x" + numberText(options.frameSize.height);
    soak.replayHeader = "# The soak's inputs up to its failure, frame for frame. Replay with\n#   lollipop --headless --seed " +
                        std::to_string(options.seed) + " --frame " + frame +
                        (cl.startScreen.empty() ? "" : " --screen " + cl.startScreen) +
                        (cl.flavor.empty() ? "" : " --flavor " + cl.flavor) + " --script soak-replay.txt\n"
                        "# with --data and --pictures folders as they were when the soak started.\n";
    return soak;
}

// Becomes the "soak" object of summary.json, present only when a soak ran.
nlohmann::json soakFigures(const SoakReport& report) {
    return {{"events", report.events},
            {"inputs", report.inputs},
            {"frames", report.frames},
            {"screensReached", report.screensReached},
            {"screensReachedByPlay", report.screensReachedByPlay},
            {"screensMissed", report.screensMissed},
            {"tourParts", report.tourParts},
            {"homeCounts", report.homeCounts},
            {"invariantFailures", report.invariantFailures},
            {"replay", report.replayWritten}};
}

// How the run is to go, read before anything starts: the driver's options and what it plays.
struct Plan {
    HeadlessDriver::Options options;
    bool soak = false;
    std::optional<InputScript> script; // the tour or the script file; nothing for the soak and a stretch of play
    std::string scriptName = "tour";
};

// Stage 1: the plan. The script is read before anything starts: a bad one is a bad command line, said at once
// (exit status 2; 0 when the plan stands).
int readPlan(const CommandLine& cl, Plan& plan) {
    HeadlessDriver::Options& options = plan.options;
    options.frameSize = cl.frameSize;
    options.rendering = true;
    options.portraitFrame = true; // a landscape --frame shows the game's portrait frame between bars, as a window does
    options.seed = cl.seedGiven ? cl.seed : static_cast<std::uint64_t>(std::time(nullptr));
    plan.soak = cl.soakSeconds > 0 || cl.soakEvents > 0;
    if (plan.soak || cl.runSeconds > 0) return 0;
    std::string error;
    if (!cl.scriptFile.empty()) {
        plan.scriptName = "script " + cl.scriptFile;
        plan.script = InputScript::load(cl.scriptFile, error);
    } else {
        plan.script = InputScript::parse(tourScript(options.seed), error);
    }
    if (!plan.script) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    return 0;
}

// Stage 1 too: the output folder, made and known to take files (exit status 2 when not; 0 when it does).
int prepareOutputFolder(const std::string& folder, std::filesystem::path& out) {
    namespace fs = std::filesystem;
    std::error_code ec;
    out = fs::absolute(folder, ec).lexically_normal();
    if (!out.has_filename() && out.has_relative_path()) out = out.parent_path(); // "dir/" is "dir"
    fs::create_directories(out, ec);
    if (!fs::is_directory(out, ec)) {
        std::fprintf(stderr, "--out: cannot make the output folder %s\n", printable(out.string()).c_str());
        return 2;
    }
    if (std::string problem; !canWriteInto(out, problem)) {
        std::fprintf(stderr, "--out: cannot write into the output folder %s: %s\n", printable(out.string()).c_str(),
                     problem.c_str());
        return 2;
    }
    return 0;
}

// What the run keeps of what it sees, frame by frame and picture by picture, for its summary.
struct RunRecord {
    RunRecord(HeadlessDriver& d, RecordingBackend& a, std::filesystem::path folder)
        : driver(d), audio(a), figures(a), out(std::move(folder)) {}

    void frameEnded() {
        std::string screen = driver.runningScreenName();
        if (!screen.empty() && (visits.empty() || visits.back().screen != screen))
            visits.push_back({screen, driver.now()});
        figures.frameEnded(driver);
        damage.frameEnded(driver);
        frameCrcs.frameEnded(driver);
    }

    // A script's picture NAME.png in the output folder, with its CRC-32 (two runs that drew the same show the same
    // values). False when it could not be written.
    bool screenshot(const std::string& name) {
        namespace fs = std::filesystem;
        // The script language keeps names inside the output folder; checked again where the path is made.
        fs::path file = (out / (name + ".png")).lexically_normal();
        auto [outEnd, fileAt] = std::mismatch(out.begin(), out.end(), file.begin(), file.end());
        if (outEnd != out.end() || fileAt == file.end()) return false;
        std::string path = file.string();
        if (!driver.screenshot(path)) return false;
        screenshots.push_back(name + ".png");
        if (auto bytes = FileUtils::readFile(path)) {
            char hex[9];
            std::snprintf(hex, sizeof hex, "%08x", engine::studio::crc32(bytes->data(), bytes->size()));
            screenshotHashes[name + ".png"] = hex;
        }
        return true;
    }

    HeadlessDriver& driver;
    RecordingBackend& audio;
    RunFigures figures;
    DamageFigures damage;
    FrameCrcs frameCrcs;
    const std::filesystem::path out;
    std::vector<ScreenVisit> visits;
    std::vector<std::string> screenshots;
    nlohmann::json screenshotHashes = nlohmann::json::object();
};

// How the playing went.
struct Outcome {
    std::string what; // "tour", "script FILE", "soak", "play" or "run" (nothing could be played)
    InputScript::Result result;
    std::optional<SoakReport> soakReport;
};

// Stage 3: the play itself, as the plan says.
Outcome play(const CommandLine& cl, const Plan& plan, HeadlessDriver& driver, RunRecord& record) {
    Outcome outcome;
    InputScript::Result& result = outcome.result;
    if (!driver.canDraw()) {
        // Nothing to see: a run that cannot draw fails at once instead of playing blind.
        outcome.what = "run";
        result.ok = false;
        result.message = "cannot draw: " + drawingProblem(driver);
    } else if (plan.soak) {
        outcome.what = "soak";
        outcome.soakReport = runSoak(driver, soakOptions(cl, plan.options, (record.out / "soak-replay.txt").string()));
        result = outcome.soakReport->result;
    } else if (cl.runSeconds > 0) {
        // Longer than one script line may wait: played straight.
        outcome.what = "play";
        driver.advance(cl.runSeconds);
        result.log.push_back("wait " + numberText(cl.runSeconds));
    } else {
        outcome.what = plan.scriptName;
        result = plan.script->run(driver, [&record](const std::string& name) { return record.screenshot(name); });
    }
    return outcome;
}

// Stage 4: what the run promised besides the play: the last frame's picture, drawing to the end, a clean log.
// Returns the count of error lines the run logged.
int checkAfterPlay(const CommandLine& cl, const HeadlessDriver& driver, int errorsBefore, InputScript::Result& result) {
    std::error_code ec;
    if (!cl.screenshotFile.empty() && !driver.screenshot(std::filesystem::absolute(cl.screenshotFile, ec).string())) {
        result.ok = false;
        result.message = "could not write " + printable(cl.screenshotFile);
    }
    if (result.ok && !driver.canDraw()) {
        result.ok = false;
        result.message = "stopped drawing: " + drawingProblem(driver);
    }
    const int errorLines = log::count(LogLevel::Error) - errorsBefore;
    if (result.ok && errorLines > 0) {
        result.ok = false;
        result.message =
            std::to_string(errorLines) + " error line" + (errorLines == 1 ? "" : "s") + " in the log (see above)";
    }
    return errorLines;
}

// Stage 4 too: the video made whole; its failure fails a run that went well. Whether run.mp4 was written.
bool finishVideo(bool video, VideoRecorder& recorder, InputScript::Result& result) {
    if (!video) return false;
    const std::string videoProblem = recorder.finish();
    if (!videoProblem.empty() && result.ok) {
        result.ok = false;
        result.message = videoProblem;
    }
    return videoProblem.empty();
}

// Stage 5: summary.json, the run's figures (see docs/command-line.md). False, said, when it could not be written.
bool writeSummary(const CommandLine& cl, const Plan& plan, RunRecord& record, const Outcome& outcome,
                  const HeadlessLauncher& launcher, bool videoWritten, int errorLines) {
    const InputScript::Result& result = outcome.result;
    const HeadlessDriver& driver = record.driver;
    nlohmann::json summary;
    summary["run"] = outcome.what;
    summary["ok"] = result.ok;
    if (!result.ok) summary["failure"] = result.message;
    summary["frameSize"] = {cl.frameSize.width, cl.frameSize.height};
    summary["seed"] = plan.options.seed;
    summary["seconds"] = driver.now();
    summary["frames"] = Director::getInstance()->getTotalFrames();
    summary["screens"] = nlohmann::json::array();
    for (const auto& v : record.visits) summary["screens"].push_back({{"screen", v.screen}, {"at", v.at}});
    summary["screenshots"] = record.screenshots;
    summary["screenshotHashes"] = record.screenshotHashes;
    summary["commands"] = result.log;
    summary["effects"] = record.audio.effectsPlayed();
    summary["music"] = record.audio.musicPlayed();
    summary["video"] = videoWritten ? "run.mp4" : "";
    summary["ended"] = Director::getInstance()->hasEnded();
    summary["launches"] = launcher.launches();
    summary["drawing"] = driver.canDraw() ? std::string("ok") : drawingProblem(driver);
    summary["errorLines"] = errorLines;
    record.figures.addTo(summary);
    record.damage.addTo(summary);
    if (outcome.soakReport) summary["soak"] = soakFigures(*outcome.soakReport);
    // Script words are escaped already; anything else that is not UTF-8 is replaced rather than thrown over.
    const std::string summaryText = summary.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    const std::string path = (record.out / "summary.json").string();
    if (FileUtils::writeText(path, summaryText)) return true;
    std::fprintf(stderr, "cannot write %s: the run's summary is lost\n", printable(path).c_str());
    return false;
}

// Stage 6: the last lines printed, and the exit status.
int report(const Outcome& outcome, const RunRecord& record, bool videoWritten) {
    const InputScript::Result& result = outcome.result;
    std::printf("headless %s: %s; %zu screenshots%s in %s\n", printable(outcome.what).c_str(),
                result.ok ? "ok" : "FAILED", record.screenshots.size(), videoWritten ? " and a video" : "",
                printable(record.out.string()).c_str());
    if (result.ok) return 0;
    std::fprintf(stderr, "%s\n", result.message.c_str());
    return 1;
}

} // namespace

int runHeadless(const CommandLine& cl, int setUpErrors) {
    HeadlessLauncher launcher(ProcessLauncher::current());
    ProcessLauncher::use(&launcher);
    struct RestoreLauncher {
        ~RestoreLauncher() { ProcessLauncher::use(nullptr); }
    } restore;

    // Stage 1: what to play, and where its results go.
    Plan plan;
    if (int status = readPlan(cl, plan)) return status;
    const int errorsBefore = log::count(LogLevel::Error) - setUpErrors;
    std::filesystem::path out;
    if (int status = prepareOutputFolder(cl.outputFolder, out)) return status;

    // Stage 2: the set-up. The encoder starts first: its own start-up (about 0.1 s) goes on while the driver sets
    // up GL, and the first frame does not wait for it. A machine without ffmpeg gets no video and no failure.
    VideoRecorder recorder;
    bool video = cl.video && recorder.start((out / "run.mp4").string(), plan.options.frameSize);
    HeadlessDriver driver(plan.options);
    RecordingBackend& audio = AudioEngine::getInstance().useRecordingBackend();
    // A run that cannot draw has no frames to stream: its failure is said below, not as a video's.
    if (video && !driver.canDraw()) {
        recorder.abandon();
        video = false;
    }
    if (cl.fullRedraw && driver.director().getRenderer()) driver.director().getRenderer()->setDamageTracking(false);
    RunRecord record(driver, audio, out);
    if (std::string problem; !cl.frameCrcFile.empty() && !record.frameCrcs.open(cl.frameCrcFile, problem)) {
        std::fprintf(stderr, "--frame-crcs: %s\n", problem.c_str());
        return 2;
    }
    driver.setFrameObserver([&] {
        record.frameEnded();
        if (video) recorder.frameEnded(driver);
    });
    AppDelegate app;
    if (!cl.startScreen.empty()) app.startOn(cl.startScreen);
    app.applicationDidFinishLaunching();
    record.figures.takeMusicCalls(driver.now());
    driver.step();

    // Stage 3: the play; stage 4: what it must have left.
    Outcome outcome = play(cl, plan, driver, record);
    const int errorLines = checkAfterPlay(cl, driver, errorsBefore, outcome.result);
    driver.setFrameObserver(nullptr);
    if (!record.frameCrcs.finish() && outcome.result.ok) {
        outcome.result.ok = false;
        outcome.result.message = "the frame CRCs could not all be read or written";
    }
    const bool videoWritten = finishVideo(video, recorder, outcome.result);

    // Stage 5: the summary; stage 6: the report.
    if (!writeSummary(cl, plan, record, outcome, launcher, videoWritten, errorLines)) return 1;
    return report(outcome, record, videoWritten);
}
