/*
 * Plays a tour script through the headless driver inside the browser page, with drawing on and the
 * sound going to a recording backend. While the script runs, a frame observer notes the screens
 * passed and the time of each frame. At the end the script's result, the log's error count and
 * those figures go into summary.json, also when the script could not be parsed or nothing could be
 * drawn.
 */
#include "PageTour.h"

#include "AppDelegate.h"
#include "PageCalls.h"
#include "Tour.h"

#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingBackend.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/testing/HeadlessDriver.h"
#include "engine/testing/InputScript.h"

#include <GLES2/gl2.h>
#include <emscripten/emscripten.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <map>
#include <vector>

using namespace engine;

namespace {

// The time each frame takes by screen, the browser's drawing of it included: WebGL draws in another process, and
// the browser's glFinish does not wait for it, so one pixel is read back after each frame, which does.
struct ScreenFrames {
    std::vector<double> ms;
    nlohmann::json figures() const {
        // A copy is sorted, so `ms` keeps the order the frames came in.
        std::vector<double> sorted = ms;
        std::sort(sorted.begin(), sorted.end());
        // Integer division keeps both indexes below the size: 40 frames give index 20 for the
        // median and 38 for the 95th percentile. With an even count the median is the upper of the
        // two middle values.
        return {{"frames", sorted.size()},
                {"medianMs", sorted.empty() ? 0 : sorted[sorted.size() / 2]},
                {"p95Ms", sorted.empty() ? 0 : sorted[sorted.size() * 95 / 100]},
                {"worstMs", sorted.empty() ? 0 : sorted.back()}};
    }
};

// The tour up to and with the line "screenshot UNTIL" (all of it when no such line is there).
std::string tourUntil(std::uint64_t seed, const std::string& until) {
    std::string text = tourScript(seed);
    if (until.empty()) return text;
    // The newlines on both sides make the whole line match, so "shop" does not stop the tour at
    // "screenshot shop2".
    const std::string line = "\nscreenshot " + until + "\n";
    const auto at = text.find(line);
    return at == std::string::npos ? text : text.substr(0, at + line.size());
}

} // namespace

bool playTourInPage(std::uint64_t seed, Size frameSize, const std::string& folder, const std::string& until) {
    // Counted before the script is parsed and the driver made, so errors logged during set-up fail
    // the tour too.
    const int errorsBefore = log::count(LogLevel::Error);
    std::string error;
    std::optional<InputScript> script = InputScript::parse(tourUntil(seed, until), error);
    HeadlessDriver::Options options;
    options.frameSize = frameSize;
    options.rendering = true;
    options.seed = seed;
    HeadlessDriver driver(options);
    RecordingBackend& audio = AudioEngine::getInstance().useRecordingBackend();

    std::vector<std::string> screens;
    std::map<std::string, ScreenFrames> frames;
    // The first interval runs from here, so it takes in the launch of the app as well.
    double last = emscripten_get_now();
    driver.setFrameObserver([&] {
        std::uint8_t pixel[4];
        glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        const double now = emscripten_get_now();
        const std::string screen = driver.runningScreenName();
        // Only a change of screen adds a name: frames on A, A, B, A give A, B, A. The times of
        // both visits to A gather under one key.
        if (!screen.empty() && (screens.empty() || screens.back() != screen)) screens.push_back(screen);
        if (!screen.empty()) frames[screen].ms.push_back(now - last);
        last = now;
        page::keepWritableFolderIfChanged();
    });

    AppDelegate app;
    app.applicationDidFinishLaunching();
    driver.step();
    std::vector<std::string> screenshots;
    InputScript::Result result;
    if (!script) {
        result.ok = false;
        result.message = error;
    } else if (!driver.canDraw()) {
        result.ok = false;
        result.message = "cannot draw: " + driver.view().drawingFailure();
    } else {
        result = script->run(driver, [&](const std::string& name) {
            // The name is appended directly, so `folder` must end with a slash. A picture is
            // listed only once it has been saved.
            if (!driver.screenshot(folder + name + ".png")) return false;
            screenshots.push_back(name + ".png");
            return true;
        });
    }
    // The observer refers to locals that are destroyed before the driver, which was declared
    // earlier, so it is taken off here.
    driver.setFrameObserver(nullptr);
    const int errorLines = log::count(LogLevel::Error) - errorsBefore;
    // A failure the script has already reported keeps its own message.
    if (result.ok && errorLines > 0) {
        result.ok = false;
        result.message = std::to_string(errorLines) + " error lines in the log";
    }

    nlohmann::json summary;
    summary["ok"] = result.ok;
    if (!result.ok) summary["failure"] = result.message;
    summary["seed"] = seed;
    summary["frameSize"] = {frameSize.width, frameSize.height};
    summary["frames"] = Director::getInstance()->getTotalFrames();
    summary["screens"] = screens;
    summary["screenshots"] = screenshots;
    summary["commands"] = result.log;
    summary["effects"] = audio.effectsPlayed();
    summary["errorLines"] = errorLines;
    nlohmann::json figures = nlohmann::json::array();
    for (const std::string& screen : screens)
        if (auto found = frames.find(screen); found != frames.end()) {
            nlohmann::json entry = found->second.figures();
            entry["screen"] = screen;
            figures.push_back(entry);
            // Erasing the entry gives a screen visited twice one set of figures, at the place of
            // its first visit: A, B, A yields A, B.
            frames.erase(found);
        }
    summary["screenFigures"] = figures;
    // Bytes that are not valid UTF-8 are replaced in the output; by default dump would throw on
    // them.
    FileUtils::writeText(folder + "summary.json",
                         summary.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n");
    return result.ok;
}
