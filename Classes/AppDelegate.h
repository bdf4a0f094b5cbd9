#pragma once
#include "engine/platform/Application.h"

#include <functional>

namespace engine {
class GLView;
}

// The game's application object: configures the engine at launch and runs the loading screen; pauses on going
// to the background and shows the ad interlude on coming back.
class AppDelegate : public engine::Application {
public:
    // Makes the view when the engine has none yet (the desktop program passes its window or headless view).
    explicit AppDelegate(std::function<engine::GLView*()> viewFactory = nullptr);

    engine::GLContextAttrs initGLContextAttrs() override;
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

private:
    std::function<engine::GLView*()> viewFactory_;
};
