#include "WindowRun.h"

#include "AppDelegate.h"
#include "CommandLine.h"

#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/director/Director.h"
#include "engine/platform/GLView.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdio>
#include <ctime>

using namespace engine;

int runWindow(const CommandLine& cl, GLView* view) {
    Random::shared().setSeed(cl.seedGiven ? cl.seed : static_cast<std::uint64_t>(std::time(nullptr)));
    const int errorsBefore = log::count(LogLevel::Error);
    AudioEngine::getInstance().useDefaultBackend();
    Director* director = Director::getInstance();
    director->setOpenGLView(view);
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
        director->mainLoop(dt);
        double spent = clock.now() - now;
        if (spent < interval) SDL_Delay(static_cast<Uint32>((interval - spent) * 1000));
    }
    Director::destroyInstance();
    AudioEngine::getInstance().end();
    const int errorLines = log::count(LogLevel::Error) - errorsBefore;
    if (errorLines > 0) {
        std::fprintf(stderr, "window run: FAILED; %d error line%s in the log\n", errorLines, errorLines == 1 ? "" : "s");
        return 1;
    }
    return 0;
}
