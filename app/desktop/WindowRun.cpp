#include "WindowRun.h"

#include "AppDelegate.h"
#include "CommandLine.h"
#include "RaiseRequest.h"
#include "WindowIcon.h"
#include "WindowRecording.h"

#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/director/Director.h"
#include "engine/render/Renderer.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/GLView.h"
#include "engine/platform/SdlView.h"
#include "engine/testing/HeadlessDriver.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>

using namespace engine;

namespace {
void answerRaiseRequests(RaiseListener* raiseRequests, GLView& view) {
    if (!raiseRequests || raiseRequests->answerRequests() == 0) return;
    log::info("window", "another start of the game asked for it: the window is brought forward");
    if (auto* window = dynamic_cast<SdlView*>(&view)) window->bringForward();
}
} // namespace

int runWindow(const CommandLine& cl, GLView* view, RaiseListener* raiseRequests, int setUpErrors) {
    const std::uint64_t seed = cl.seedGiven ? cl.seed : static_cast<std::uint64_t>(std::time(nullptr));
    Random::shared().setSeed(seed);
    const int errorsBefore = log::count(LogLevel::Error) - setUpErrors;
    AudioEngine::getInstance().useDefaultBackend();
    Director* director = Director::getInstance();
    director->setOpenGLView(view);
    if (cl.fullRedraw && director->getRenderer()) director->getRenderer()->setDamageTracking(false);
    giveWindowTheGameIcon(*view, FileUtils::getInstance().getResourceRoot());
    // A recorded session runs on simulated time, one fixed step a frame as the headless driver runs it, so that its
    // replay is the same frame for frame (a slow machine plays it slower, never differently).
    std::unique_ptr<WindowRecording> recording;
    auto simulated = std::make_shared<VirtualClock>();
    if (!cl.recordFile.empty()) {
        director->setClock(simulated);
        recording = std::make_unique<WindowRecording>(cl, *view, seed);
    }
    AppDelegate app;
    if (!cl.startScreen.empty()) app.startOn(cl.startScreen);
    app.applicationDidFinishLaunching();

    RealClock clock;
    double last = clock.now();
    // A window whose context is lost stops: its failure is in the log and the exit status.
    while (!director->hasEnded() && !view->windowShouldClose() && view->canDraw()) {
        double interval = director->getAnimationInterval();
        double now = clock.now();
        // A long stall (the window dragged, the machine busy) counts as one slow frame, not a jump.
        float dt = static_cast<float>(std::min(now - last, 0.1));
        last = now;
        answerRaiseRequests(raiseRequests, *view);
        if (recording) {
            dt = static_cast<float>(HeadlessDriver::kStep);
            simulated->advance(HeadlessDriver::kStep);
            recording->beginFrame();
        }
        director->mainLoop(dt);
        if (recording) recording->endFrame();
        double spent = clock.now() - now;
        if (spent < interval) SDL_Delay(static_cast<Uint32>((interval - spent) * 1000));
    }
    std::string recordingProblem;
    const bool recorded = !recording || recording->finish(recordingProblem);
    recording.reset();
    Director::destroyInstance();
    AudioEngine::getInstance().end();
    if (!recorded) {
        std::fprintf(stderr, "window run: FAILED; %s\n", recordingProblem.c_str());
        return 1;
    }
    const int errorLines = log::count(LogLevel::Error) - errorsBefore;
    if (errorLines > 0) {
        std::fprintf(stderr, "window run: FAILED; %d error line%s in the log\n", errorLines, errorLines == 1 ? "" : "s");
        return 1;
    }
    return 0;
}
