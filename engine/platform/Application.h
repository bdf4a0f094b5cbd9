#pragma once
#include "engine/platform/GLView.h"

namespace engine {

// The game's application object: the engine calls it when launching has finished, when the app goes to the
// background (hidden, minimised) or comes back, and when its window loses the focus or gets it again while shown.
// One exists at a time.
class Application {
public:
    virtual ~Application();
    static Application* getInstance();

    // Asked before any view exists.
    virtual GLContextAttrs initGLContextAttrs() { return {}; }
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;
    virtual void applicationDidLoseFocus() = 0;
    virtual void applicationDidGainFocus() = 0;

protected:
    Application();
};

} // namespace engine
