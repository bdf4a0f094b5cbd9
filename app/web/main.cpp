// The browser build's entry point. The page (page/app.js) has laid out the packaged resources under /resources and
// the writable folder under /data (read back from IndexedDB) before this runs. The game then runs on the browser's
// animation frames; "?tour" in the address plays the built-in tour in the page instead (the browser tests).
#include "AppDelegate.h"
#include "PageCalls.h"
#include "PageTour.h"
#include "systemfunction/SystemPlatform.h"
#include "systemfunction/WebSystemPlatform.h"

#include "engine/audio/AudioEngine.h"
#include "engine/base/CheckedNumber.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/GLView.h"
#include "engine/platform/ViewFactory.h"

#include <emscripten/emscripten.h>

#include <algorithm>

using namespace engine;

namespace {

constexpr const char* kResources = "/resources/";
constexpr const char* kWritable = "/data/";
constexpr const char* kTourFolder = "/tour/";

struct Running {
    GLView* view = nullptr;
    double lastFrame = 0;
    bool drewFirstFrame = false;
};
Running running;

void frame() {
    Director* director = Director::getInstance();
    const double now = emscripten_get_now() / 1000.0;
    // A page in a background tab gets no frames: the time away counts as one slow frame, not a jump.
    const float dt = static_cast<float>(std::clamp(now - running.lastFrame, 0.0, 0.1));
    running.lastFrame = now;
    director->mainLoop(dt);
    if (!running.drewFirstFrame && director->getTotalFrames() > 0) {
        running.drewFirstFrame = true;
        page::firstFrameDrawn();
    }
    // A saved lollipop is in lasting storage within the frame that saved it.
    page::keepWritableFolderIfChanged();
    if (!running.view->canDraw()) {
        emscripten_cancel_main_loop();
        page::fail("the game stopped drawing: " + running.view->drawingFailure());
    } else if (director->hasEnded()) {
        emscripten_cancel_main_loop();
        page::fail("the game has ended");
    }
}

std::uint64_t seedFromPage() {
    std::string problem;
    if (auto seed = readUnsigned(page::queryParameter("seed"), problem)) return *seed;
    return static_cast<std::uint64_t>(emscripten_get_now());
}

// "640x1136" as a frame size; the phone's default otherwise.
Size frameFromPage() {
    const std::string text = page::queryParameter("frame");
    const auto x = text.find('x');
    const NumberRange side{64, 4096, false, true};
    std::string problem;
    if (x != std::string::npos)
        if (auto w = readNumber(text.substr(0, x), side, problem))
            if (auto h = readNumber(text.substr(x + 1), side, problem))
                return {static_cast<float>(*w), static_cast<float>(*h)};
    return {640, 1136};
}

} // namespace

int main() {
    FileUtils& files = FileUtils::getInstance();
    files.setResourceRoot(kResources);
    files.setWritablePath(kWritable);
    static page::PageBrowserCalls browser;
    static WebSystemPlatform platform(browser);
    SystemPlatform::use(&platform);
    if (std::string missing = AppDelegate::firstMissingStartResource(kResources); !missing.empty()) {
        page::fail("the game's data did not arrive (no " + missing + ")");
        return 1;
    }

    if (!page::queryParameter("tour").empty()) {
        FileUtils::createDirectories(kTourFolder);
        playTourInPage(seedFromPage(), frameFromPage(), kTourFolder, page::queryParameter("until"));
        page::tourEnded(std::string(kTourFolder) + "summary.json");
        return 0;
    }

    AudioEngine::getInstance().useDefaultBackend();
    running.view = createWindowView({}, "Lollipop");
    if (!running.view) {
        page::fail("this browser cannot draw the game (no WebGL)");
        return 1;
    }
    Director::getInstance()->setOpenGLView(running.view);
    static AppDelegate app;
    app.applicationDidFinishLaunching();
    running.lastFrame = emscripten_get_now() / 1000.0;
    emscripten_set_main_loop(frame, 0, 1);
    return 0;
}
