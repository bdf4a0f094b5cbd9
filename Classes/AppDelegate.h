#pragma once
#include "engine/platform/Application.h"

#include <functional>
#include <string>

namespace engine {
class GLView;
}

// The game's application object: configures the engine at launch and runs the loading screen; pauses on going
// to the background and shows the ad interlude on coming back; pauses while its window has lost the focus and goes
// on at once when it has it again.
class AppDelegate : public engine::Application {
public:
    // Makes the view when the engine has none yet (the desktop program passes its window or headless view).
    explicit AppDelegate(std::function<engine::GLView*()> viewFactory = nullptr);

    // Starts on the screen of that registered class instead of the loading screen, with the game-wide handlers in
    // place, as if the player had got there (trying one screen by hand or in a script). False when no class of
    // that name is registered; a registered class that is not a step screen leaves an empty scene and an error line.
    bool startOn(const std::string& className);

    // The first file the game cannot start without (the loading and home screens, the fonts) that the resource
    // folder lacks, as its name inside the folder; "" when all are there. A folder of something else than this
    // game's resources lacks them.
    static std::string firstMissingStartResource(const std::string& resourceRoot);

    engine::GLContextAttrs initGLContextAttrs() override;
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
    void applicationDidLoseFocus() override;
    void applicationDidGainFocus() override;

private:
    // The temporary files of pictures a killed run was writing (writable folder, share folder, album folder).
    static void removeLeftoverTemporaryFiles();

    std::function<engine::GLView*()> viewFactory_;
    std::string firstScreen_;
};
