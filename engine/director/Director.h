#pragma once
#include "engine/base/Clock.h"
#include "engine/base/Math.h"
#include "engine/base/RefPtr.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

namespace engine {

class ActionManager;
class EventDispatcher;
class GLView;
class Renderer;
class Scene;
class Scheduler;
class Touch;

// Runs the scene stack and the frame loop. One frame: input, scheduler (actions included), scene switch and walk,
// then the autorelease pool is drained.
class Director {
public:
    static Director* getInstance();
    static Director* getInstanceIfExists();
    // Ends everything the director holds and forgets the instance (tests start each case from a fresh one).
    static void destroyInstance();

    Scheduler* getScheduler() const { return scheduler_.get(); }
    ActionManager* getActionManager() const { return actionManager_.get(); }
    EventDispatcher* getEventDispatcher() const { return eventDispatcher_.get(); }
    Renderer* getRenderer() const { return renderer_.get(); }

    void setOpenGLView(GLView* view);
    GLView* getOpenGLView() const { return view_.get(); }
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    Size getWinSize() const; // the design resolution
    // The design area in frame pixels per design unit.
    float getContentScaleFactor() const;

    // The clock the frame loop and wall-time readers use; a virtual one in simulation.
    void setClock(std::shared_ptr<Clock> clock) { clock_ = std::move(clock); }
    const Clock& getClock() const { return *clock_; }

    // --- scene stack -----------------------------------------------------------------------------------------
    void runWithScene(Scene* scene);
    void replaceScene(Scene* scene);
    void pushScene(Scene* scene);
    void popScene();
    void popToRootScene() { popToSceneStackLevel(1); }
    void popToSceneStackLevel(int level);
    Scene* getRunningScene() const { return runningScene_.get(); }
    // Whether a scene asked for (replace, push, pop) waits to run at the next frame.
    bool hasNextScene() const { return nextScene_ != nullptr; }
    std::size_t getSceneCount() const { return sceneStack_.size(); }
    bool isSendCleanupToScene() const { return sendCleanupToScene_; }
    // Ends the game at the start of the next frame.
    void end() { purgeRequested_ = true; }
    bool hasEnded() const { return ended_; }

    // --- frame loop ------------------------------------------------------------------------------------------
    void mainLoop(float dt);
    void drawScene();
    void startAnimation() { animating_ = true; }
    void stopAnimation() { animating_ = false; }
    bool isAnimating() const { return animating_; }
    void setAnimationInterval(double seconds) { animationInterval_ = seconds; }
    double getAnimationInterval() const { return animationInterval_; }
    void setDisplayStats(bool show) { displayStats_ = show; }
    bool isDisplayStats() const { return displayStats_; }
    std::uint64_t getTotalFrames() const { return totalFrames_; }
    float getDeltaTime() const { return deltaTime_; }
    // Sum of the deltas of every frame run so far.
    double getElapsedTime() const { return elapsedTime_; }
    // Main-thread CPU time of the last frame that ran, in milliseconds: update is the scheduler with the actions,
    // walk the scene's visit (transforms, culling, queuing), submit the renderer's flushes (its
    // GL calls, wherever they ran) and the buffer swap; total is the whole frame, with input handling, a scene
    // switch and the pool's drain that no part has, so the three never add up to more.
    struct FrameTiming {
        double totalMs = 0, updateMs = 0, walkMs = 0, submitMs = 0;
        // The switch to a new scene (its entry: onEnter and what it starts), and the pictures made ready to draw
        // wherever that happened (packing before the walk, uploads while submitting); both inside totalMs.
        double enterMs = 0, picturesMs = 0;
    };
    const FrameTiming& getLastFrameTiming() const { return frameTiming_; }
    // Skips drawing while keeping the scene walk (logic-only runs and benchmarks).
    void setDrawingEnabled(bool enabled) { drawingEnabled_ = enabled; }

    // Turns one piece of view input into events (touches, keys, acceleration) or lifecycle calls.
    void handleViewInput(const struct ViewInput& input);
    // Called with every piece of view input the frame loop hands on, before it is handled, whatever its source (a
    // recording of a session writes it down).
    void setInputObserver(std::function<void(const struct ViewInput&)> observer) {
        inputObserver_ = std::move(observer);
    }

private:
    Director();
    ~Director();
    void setNextScene();
    // The running scene drawn as it is, without a pending scene switch (also while the loop is stopped).
    void drawRunningScene();
    void purge();
    // Refreshes the frame services record every layer reads (engine/base/FrameServices.h).
    void publishServices();
    std::int64_t flushedNanoseconds() const;

    std::unique_ptr<Scheduler> scheduler_;
    std::unique_ptr<ActionManager> actionManager_;
    std::unique_ptr<EventDispatcher> eventDispatcher_;
    std::unique_ptr<Renderer> renderer_;
    RefPtr<GLView> view_;
    std::shared_ptr<Clock> clock_;

    std::function<void(const struct ViewInput&)> inputObserver_;
    std::unordered_map<int, RefPtr<Touch>> touches_;
    std::vector<RefPtr<Scene>> sceneStack_;
    RefPtr<Scene> runningScene_;
    RefPtr<Scene> nextScene_;
    bool sendCleanupToScene_ = false;
    // True while setNextScene exits the old scene and enters the new one: a move asked for from their lifecycle
    // callbacks then would change the stack under the switch.
    bool switchingScenes_ = false;

    bool animating_ = true;
    bool purgeRequested_ = false;
    bool ended_ = false;
    bool displayStats_ = false;
    bool drawingEnabled_ = true;
    double animationInterval_ = 1.0 / 60;
    std::uint64_t totalFrames_ = 0;
    float deltaTime_ = 0;
    double elapsedTime_ = 0;
    FrameTiming frameTiming_;
    std::int64_t walkNanoseconds_ = 0, swapNanoseconds_ = 0; // of the last drawScene, flushes left out
    std::int64_t enterNanoseconds_ = 0;                      // of the last drawScene's scene switch
};

} // namespace engine
