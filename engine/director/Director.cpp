/*
 * Drives the program frame by frame: mainLoop() hands view input to handleViewInput(), runs the
 * scheduler, lets drawScene() switch and walk scenes, drains the pool and records what each part
 * cost. Scene moves change the stack and set nextScene_ at once, but the running scene is swapped
 * in setNextScene() at the next draw, so it stays in place while its own callbacks run. Ending is
 * deferred in the same way: end() raises a flag and the next mainLoop() purges. The record of
 * frame services holds raw pointers into the director and is published again when the renderer or
 * view changes.
 */
#include "engine/director/Director.h"

#include "engine/actions/ActionManager.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/FrameServices.h"
#include "engine/base/Log.h"
#include "engine/base/Precondition.h"
#include "engine/base/Scheduler.h"
#include "engine/base/ThreadCpuTime.h"
#include "engine/director/TransitionScene.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/Touch.h"
#include "engine/platform/Application.h"
#include "engine/platform/GLView.h"
#include "engine/render/PictureLoadTime.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneGraphQueries.h"

#include <climits>

namespace engine {

namespace {
Director* instance = nullptr;
} // namespace

Director* Director::getInstance() {
    if (!instance) instance = new Director();
    return instance;
}

// Gives null instead of making a director, so a caller can ask without starting one.
Director* Director::getInstanceIfExists() { return instance; }

void Director::destroyInstance() {
    if (!instance) return;
    // The scenes are ended and the pool drained while the instance still stands, so objects
    // destroyed here can still reach it.
    instance->purge();
    AutoreleasePool::instance().drain();
    Director* d = instance;
    delete d;
    instance = nullptr;
    // The destructor's last publish still names the scheduler, action manager and dispatcher,
    // which are gone by now, so the record is emptied after the delete.
    setFrameServices({});
    AutoreleasePool::instance().drain();
}

Director::Director()
    : scheduler_(std::make_unique<Scheduler>()), actionManager_(std::make_unique<ActionManager>()),
      eventDispatcher_(std::make_unique<EventDispatcher>()), clock_(std::make_shared<RealClock>()) {
    // The lowest priority puts actions ahead of the other per-frame updates, which therefore see
    // positions already moved in this tick.
    scheduler_->scheduleUpdate([this](float dt) { actionManager_->update(dt); }, actionManager_.get(), INT_MIN, false);
    // The lambda reads runningScene_ when it is called, so a scene switch needs no new
    // registration.
    eventDispatcher_->setSceneGraph(sceneGraphQueries([this]() -> Node* { return runningScene_.get(); }));
    publishServices();
}

void Director::publishServices() {
    FrameServices services;
    services.scheduler = scheduler_.get();
    services.actionManager = actionManager_.get();
    services.eventDispatcher = eventDispatcher_.get();
    services.renderer = renderer_.get();
    // The lambda captures this, so it must not outlive the director. Without a view it is left
    // unset, which is why the destructor drops view_ before its last publish.
    if (view_)
        services.viewMetrics = [this] {
            return ViewMetrics{getVisibleSize(), getVisibleOrigin(), getWinSize(), getContentScaleFactor()};
        };
    setFrameServices(std::move(services));
}

Director::~Director() {
    // Nodes still alive (held by tests or the pool) must not reach a half-destroyed director.
    instance = this;
    // Scenes go first, while the scheduler, action manager and dispatcher still exist for nodes
    // that use them as they are destroyed.
    sceneStack_.clear();
    runningScene_.reset();
    nextScene_.reset();
    AutoreleasePool::instance().drain();
    actionManager_->removeAllActions();
    scheduler_->unscheduleAll();
    renderer_.reset();
    view_.reset();
    publishServices();
}

void Director::setOpenGLView(GLView* view) {
    if (view == view_.get()) return;
    // The old renderer goes before view_ changes, while the view it was made for is still held.
    renderer_.reset();
    view_ = view;
    // A view without a GL context leaves renderer_ null; the loop then still updates and walks the
    // scene but draws nothing.
    if (view && view->hasGLContext()) {
        view->makeCurrent();
        renderer_ = Renderer::create(*view);
        if (!renderer_) log::error("director", "the renderer could not start; drawing is off");
    }
    publishServices();
}

Size Director::getVisibleSize() const { return view_ ? view_->getVisibleSize() : Size{}; }
Vec2 Director::getVisibleOrigin() const { return view_ ? view_->getVisibleOrigin() : Vec2{}; }
Size Director::getWinSize() const { return view_ ? view_->getDesignResolutionSize() : Size{}; }
float Director::getContentScaleFactor() const { return view_ ? view_->getScaleX() : 1.0f; }

void Director::runWithScene(Scene* scene) {
    if (!scene) return;
    // A scene pushed but not yet entered counts as well. replaceScene() calls back here only when
    // both are empty, so the two cannot call each other endlessly.
    if (runningScene_ || !sceneStack_.empty()) {
        log::warn("director", "runWithScene with a scene running or waiting to run; replacing it");
        replaceScene(scene);
        return;
    }
    pushScene(scene);
    startAnimation();
}

void Director::replaceScene(Scene* scene) {
    if (!scene) return;
    ENGINE_EXPECTS(!switchingScenes_); // release builds go on and make the move
    if (!runningScene_ && sceneStack_.empty()) {
        runWithScene(scene);
        return;
    }
    // The scene is already waiting; going on would clean it up below and then run it.
    if (scene == nextScene_.get()) return;
    if (nextScene_) {
        // A second move in the same frame: the first target never ran.
        if (nextScene_->isRunning()) nextScene_->onExit();
        nextScene_->cleanup();
        nextScene_.reset();
    }
    sendCleanupToScene_ = true;
    // The top is swapped and the depth stays the same: A, B replaced with C gives A, C.
    sceneStack_.back() = scene;
    nextScene_ = scene;
}

void Director::pushScene(Scene* scene) {
    if (!scene) return;
    ENGINE_EXPECTS(!switchingScenes_);
    // The scene underneath is to come back, so the switch exits it but does not clean it up.
    sendCleanupToScene_ = false;
    sceneStack_.emplace_back(scene);
    nextScene_ = scene;
}

void Director::popScene() {
    if (sceneStack_.empty()) return;
    ENGINE_EXPECTS(!switchingScenes_);
    sceneStack_.pop_back();
    // Popping the last scene ends the game. runningScene_ still holds it, so purge() can exit it
    // at the start of the next frame.
    if (sceneStack_.empty()) {
        end();
        return;
    }
    sendCleanupToScene_ = true;
    nextScene_ = sceneStack_.back();
}

// Levels count from 1 at the bottom. With A, B, C and C running, level 1 cleans up B here and
// leaves C to the switch; level 3 changes nothing, and 0 or less ends the game.
void Director::popToSceneStackLevel(int level) {
    ENGINE_EXPECTS(!switchingScenes_);
    if (level <= 0) {
        end();
        return;
    }
    if (static_cast<std::size_t>(level) >= sceneStack_.size()) return;
    // Scenes above the new top that are not running are ended here; the running one ends at the switch.
    while (sceneStack_.size() > static_cast<std::size_t>(level)) {
        // Holds the scene through its last callbacks after the stack has let go of it.
        RefPtr<Scene> top = sceneStack_.back();
        sceneStack_.pop_back();
        if (top != runningScene_) {
            if (top->isRunning()) {
                top->onExitTransitionDidStart();
                top->onExit();
            }
            top->cleanup();
        }
    }
    nextScene_ = sceneStack_.back();
    sendCleanupToScene_ = true;
}

void Director::setNextScene() {
    // A new move while a transition runs: the transition is cut short and swapped for its incoming scene first, so
    // that both its scenes get their whole lifecycle (the outgoing one exited and cleaned up, the incoming one
    // entered) before the incoming one is left in turn. Otherwise the incoming scene would never be exited and its
    // running actions would keep its nodes alive.
    const bool outerSwitch = !switchingScenes_;
    // The nested call below finds the flag already set and leaves it so; the outermost call clears
    // it.
    switchingScenes_ = true;
    // Say a transition from A to B runs and C is asked for: C is set aside, the nested call puts B
    // in the transition's place, then the rest of this call exits B and enters C. In the nested
    // call nextScene_ is the incoming scene, so this branch is not taken twice.
    if (auto* cut = dynamic_cast<TransitionScene*>(runningScene_.get()); cut && nextScene_ != cut->getInScene()) {
        RefPtr<Scene> next = std::move(nextScene_);
        cut->cutShort();
        nextScene_ = cut->getInScene();
        setNextScene();
        nextScene_ = std::move(next);
    }
    // Read after the cut, which may have changed runningScene_.
    bool runningIsTransition = dynamic_cast<TransitionScene*>(runningScene_.get()) != nullptr;
    bool nextIsTransition = dynamic_cast<TransitionScene*>(nextScene_.get()) != nullptr;
    // An incoming transition still shows the old scene, so that scene is not exited here.
    if (runningScene_ && !nextIsTransition) {
        runningScene_->onExitTransitionDidStart();
        runningScene_->onExit();
        if (sendCleanupToScene_) runningScene_->cleanup();
    }
    runningScene_ = nextScene_;
    nextScene_.reset();
    // After a transition the incoming scene has already been entered as part of it; entering it
    // here would do so twice.
    if (!runningIsTransition && runningScene_) {
        runningScene_->onEnter();
        runningScene_->onEnterTransitionDidFinish();
    }
    if (outerSwitch) switchingScenes_ = false;
}

// A running total, so callers take differences; without a renderer these come out as 0.
std::int64_t Director::flushedNanoseconds() const { return renderer_ ? renderer_->getFlushCpuNanoseconds() : 0; }

void Director::drawScene() {
    const std::int64_t enterStart = threadCpuNanoseconds();
    if (nextScene_) setNextScene();
    enterNanoseconds_ = threadCpuNanoseconds() - enterStart;
    drawRunningScene();
}

void Director::drawRunningScene() {
    bool draw = drawingEnabled_ && renderer_;
    if (draw) renderer_->beginFrame();
    const std::int64_t walkStart = threadCpuNanoseconds(), flushedBefore = flushedNanoseconds();
    // Logic-only runs still walk the scene, with a null renderer.
    if (runningScene_) runningScene_->visit(draw ? renderer_.get() : nullptr, AffineTransform::identity(), 0);
    // Flushes made during the walk are taken out because they count as submit time: a 5 ms walk
    // with 2 ms of flushing is recorded as 3 ms.
    walkNanoseconds_ = threadCpuNanoseconds() - walkStart - (flushedNanoseconds() - flushedBefore);
    // Cleared first so that a frame without drawing does not keep the last swap's time.
    swapNanoseconds_ = 0;
    if (draw) {
        renderer_->endFrame();
        const std::int64_t swapStart = threadCpuNanoseconds();
        if (renderer_->lastFrameDrawn()) view_->swapBuffers(); // an unchanged frame leaves the shown picture
        swapNanoseconds_ = threadCpuNanoseconds() - swapStart;
    }
}

namespace {
// Input a stopped loop still handles: the life cycle, a redraw, quitting.
bool isLifeCycle(ViewInput::Kind kind) {
    using Kind = ViewInput::Kind;
    return kind == Kind::EnterBackground || kind == Kind::EnterForeground || kind == Kind::FocusLost ||
           kind == Kind::FocusGained || kind == Kind::Redraw || kind == Kind::Quit;
}
} // namespace

void Director::mainLoop(float dt) {
    const std::int64_t frameStart = threadCpuNanoseconds(), picturesBefore = pictureload::total();
    if (purgeRequested_) {
        // The call that purges runs no frame, and later calls return at the ended_ test.
        purge();
        return;
    }
    if (ended_) return;
    // Input is read even while the loop is stopped: coming back to the foreground arrives that way.
    if (view_)
        for (const ViewInput& input : view_->pollInput()) {
            if (!animating_ && !isLifeCycle(input.kind)) continue;
            if (inputObserver_) inputObserver_(input);
            handleViewInput(input);
        }
    // Tested after the input, which may have stopped the loop or asked to quit. The pool is still
    // drained, or objects autoreleased by input handlers would pile up while the loop is stopped.
    if (!animating_ || purgeRequested_) {
        AutoreleasePool::instance().drain();
        return;
    }
    deltaTime_ = dt;
    elapsedTime_ += dt;
    const std::int64_t updateStart = threadCpuNanoseconds(), flushedBefore = flushedNanoseconds();
    scheduler_->update(dt);
    const std::int64_t updateEnd = threadCpuNanoseconds(), flushedInUpdate = flushedNanoseconds() - flushedBefore;
    drawScene();
    ++totalFrames_;
    // Drained after drawing, so objects autoreleased during the update last through the walk.
    AutoreleasePool::instance().drain();
    const auto ms = [](std::int64_t nanoseconds) { return static_cast<double>(nanoseconds) / 1e6; };
    // Covers the update and the draw together. With 1 ms flushed in a 6 ms update, 3 ms in the
    // draw and a 1 ms swap, updateMs is 5 and submitMs is 5.
    const std::int64_t flushed = flushedNanoseconds() - flushedBefore;
    frameTiming_.totalMs = ms(threadCpuNanoseconds() - frameStart);
    frameTiming_.walkMs = ms(walkNanoseconds_);
    frameTiming_.submitMs = ms(flushed + swapNanoseconds_);
    frameTiming_.updateMs = ms(updateEnd - updateStart - flushedInUpdate);
    frameTiming_.enterMs = ms(enterNanoseconds_);
    frameTiming_.picturesMs = ms(pictureload::total() - picturesBefore);
}

void Director::handleViewInput(const ViewInput& input) {
    using Kind = ViewInput::Kind;
    switch (input.kind) {
    case Kind::TouchBegan:
    case Kind::TouchMoved:
    case Kind::TouchEnded:
    case Kind::TouchCancelled: {
        // Handlers get design coordinates; without a view the frame point is passed on as it came.
        Vec2 location = view_ ? view_->frameToDesign(input.framePoint) : input.framePoint;
        auto it = touches_.find(input.touchId);
        EventTouch::Phase phase = EventTouch::Phase::Began;
        if (input.kind == Kind::TouchBegan) {
            if (it != touches_.end()) return; // the platform repeated a press
            it = touches_.emplace(input.touchId, Touch::create(input.touchId, location)).first;
        } else {
            if (it == touches_.end()) return; // a move or release without a press
            it->second->moveTo(location);
            phase = input.kind == Kind::TouchMoved   ? EventTouch::Phase::Moved
                    : input.kind == Kind::TouchEnded ? EventTouch::Phase::Ended
                                                     : EventTouch::Phase::Cancelled;
        }
        // Keeps the Touch alive through the dispatch once its map entry is erased. Erasing first
        // means the id is free for a new press and the iterator is not used after handlers have
        // run.
        RefPtr<Touch> touch = it->second;
        if (phase == EventTouch::Phase::Ended || phase == EventTouch::Phase::Cancelled) touches_.erase(it);
        // The event lives on the stack, so a listener must not keep a pointer to it.
        EventTouch event(phase, {touch.get()});
        eventDispatcher_->dispatchTouchEvent(event);
        break;
    }
    case Kind::KeyPressed:
    case Kind::KeyReleased: {
        EventKeyboard event(input.key, input.kind == Kind::KeyPressed);
        eventDispatcher_->dispatchEvent(event);
        break;
    }
    case Kind::Acceleration: {
        EventAcceleration event(input.acceleration);
        eventDispatcher_->dispatchEvent(event);
        break;
    }
    case Kind::EnterBackground:
        // An application object decides for itself what the change means; the loop is stopped
        // directly only when there is none. The three cases below follow the same pattern.
        if (Application* app = Application::getInstance()) app->applicationDidEnterBackground();
        else stopAnimation();
        break;
    case Kind::EnterForeground:
        if (Application* app = Application::getInstance()) app->applicationWillEnterForeground();
        else startAnimation();
        break;
    case Kind::FocusLost:
        if (Application* app = Application::getInstance()) app->applicationDidLoseFocus();
        else stopAnimation();
        break;
    case Kind::FocusGained:
        if (Application* app = Application::getInstance()) app->applicationDidGainFocus();
        else startAnimation();
        break;
    case Kind::Redraw:
        // The window lost its picture: the next frame is drawn whole and presented even when nothing changed. A
        // running loop draws that frame anyway; a paused one shows the picture it stopped at, drawn again.
        if (renderer_) renderer_->redrawWholeNextFrame();
        // Calls drawRunningScene() and not drawScene(), so a waiting scene switch is not made
        // while the loop is stopped.
        if (!animating_ && view_ && view_->canDraw()) drawRunningScene();
        break;
    case Kind::Quit: end(); break;
    }
}

void Director::purge() {
    purgeRequested_ = false;
    if (ended_) return;
    // Set before the lifecycle callbacks, so a purge asked for from them returns at once. Nothing
    // sets it back: another run needs destroyInstance() and a new director.
    ended_ = true;
    if (runningScene_) {
        runningScene_->onExitTransitionDidStart();
        runningScene_->onExit();
        runningScene_->cleanup();
    }
    // Scenes waiting below are cleaned up once; the running one already was.
    for (auto it = sceneStack_.rbegin(); it != sceneStack_.rend(); ++it)
        if (*it != runningScene_) (*it)->cleanup();
    runningScene_.reset();
    nextScene_.reset();
    sceneStack_.clear();
    actionManager_->removeAllActions();
    scheduler_->unscheduleAll();
    // unscheduleAll() also removed the action manager's own update, so it is registered again as
    // in the constructor.
    scheduler_->scheduleUpdate([this](float dt) { actionManager_->update(dt); }, actionManager_.get(), INT_MIN, false);
    eventDispatcher_->removeAllEventListeners();
    animating_ = false;
    if (view_) view_->end();
}

} // namespace engine
