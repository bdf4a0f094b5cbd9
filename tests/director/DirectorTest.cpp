// The director: the scene stack with its lifecycle calls, cleanup of scenes that leave, transitions, the frame loop,
// background and foreground, and ending.
#include "EngineTestSupport.h"

#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionManager.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Scheduler.h"
#include "engine/director/TransitionScene.h"
#include "engine/events/EventDispatcher.h"
#include "engine/platform/Application.h"
#include "engine/scene/Component.h"

using namespace engine;
using enginetest::RecordingScene;

namespace {

// Drives the engine's director through a headless driver and checks what scene moves do to the
// scenes involved. Recording scenes append "name:event" lines to one shared journal. A test asks
// the director for a move, steps the driver so that a frame carries it out, then compares the
// journal, which take() empties so that the next check sees just the newer events. Other tests
// count live engine objects, running actions, positions or scheduled ticks across a known number
// of frames of 1/60 s. The last group asks for a move in the middle of a switch, where the outcome
// depends on the precondition mode.
class DirectorTest : public ::testing::Test {
protected:
    // A new driver for each test, so no scene stack or frame count carries over. One test also
    // calls SetUp and TearDown by hand.
    void SetUp() override { driver_ = std::make_unique<HeadlessDriver>(); }
    void TearDown() override { driver_.reset(); }

    // Looked up on each call instead of being stored, because a test may destroy the driver and
    // build another in mid-body.
    Director& director() { return *Director::getInstance(); }
    HeadlessDriver& driver() { return *driver_; }
    // The scene keeps writing through this pointer until its cleanup, so the journal has to
    // outlive the scenes.
    RecordingScene* scene(const std::string& name) { return RecordingScene::create(name, &journal); }
    // The journal since the last call.
    std::vector<std::string> take() { return std::exchange(journal, {}); }

    // Declared before driver_, so it is destroyed after it: scenes that are torn down with the
    // engine can still write here.
    std::vector<std::string> journal;

private:
    std::unique_ptr<HeadlessDriver> driver_;
};

using Moments = std::vector<std::string>;

TEST_F(DirectorTest, SceneStackMovesCallTheLifecycleInOrder) {
    director().runWithScene(scene("A"));
    EXPECT_TRUE(take().empty()) << "a move happens at the next frame";
    driver().step();
    EXPECT_EQ((Moments{"A:enter", "A:enterFinished"}), take());
    EXPECT_EQ(1u, director().getSceneCount());

    director().pushScene(scene("B"));
    driver().step();
    // A gets no cleanup here, which is what lets it enter again after the pop.
    EXPECT_EQ((Moments{"A:exitStarted", "A:exit", "B:enter", "B:enterFinished"}), take()) << "a covered scene is kept";
    EXPECT_EQ(2u, director().getSceneCount());

    director().popScene();
    driver().step();
    // The popped scene is cleaned up before the scene below enters again.
    EXPECT_EQ((Moments{"B:exitStarted", "B:exit", "B:cleanup", "A:enter", "A:enterFinished"}), take());
    EXPECT_EQ(1u, director().getSceneCount());
    EXPECT_EQ("A", director().getRunningScene()->getName());

    director().replaceScene(scene("C"));
    driver().step();
    EXPECT_EQ((Moments{"A:exitStarted", "A:exit", "A:cleanup", "C:enter", "C:enterFinished"}), take());
    EXPECT_EQ(1u, director().getSceneCount());

    // Builds the stack C, D, E with a frame after each push, so that D has really entered and left
    // the stage before the jump to the root.
    director().pushScene(scene("D"));
    driver().step();
    director().pushScene(scene("E"));
    driver().step();
    take();
    EXPECT_EQ(3u, director().getSceneCount());
    director().popToRootScene();
    driver().step();
    // D left the stage when E covered it, so it gets its cleanup without a second exit. E is still
    // running and goes through the whole exit first.
    EXPECT_EQ((Moments{"D:cleanup", "E:exitStarted", "E:exit", "E:cleanup", "C:enter", "C:enterFinished"}), take());
    EXPECT_EQ(1u, director().getSceneCount());
    EXPECT_EQ("C", director().getRunningScene()->getName());
}

TEST_F(DirectorTest, ReplacingTheTopOfAStackKeepsTheSceneBelow) {
    director().runWithScene(scene("root"));
    driver().step();
    director().pushScene(scene("decoration"));
    driver().step();
    director().replaceScene(scene("eating"));
    driver().step();
    // Replacing swaps the top entry alone: root and decoration become root and eating, still two.
    EXPECT_EQ(2u, director().getSceneCount());
    take();
    director().popScene();
    driver().step();
    EXPECT_EQ("root", director().getRunningScene()->getName());
    EXPECT_EQ((Moments{"eating:exitStarted", "eating:exit", "eating:cleanup", "root:enter", "root:enterFinished"}), take());
}

TEST_F(DirectorTest, RunningTwiceBeforeTheFirstFrameKeepsOneScene) {
    director().runWithScene(scene("first"));
    director().runWithScene(scene("second"));
    driver().step();
    EXPECT_EQ(1u, director().getSceneCount());
    EXPECT_EQ("second", director().getRunningScene()->getName());
    // The first scene never entered, so it has no exit events, yet it is still cleaned up when the
    // second takes its place.
    EXPECT_EQ((Moments{"first:cleanup", "second:enter", "second:enterFinished"}), take());
}

TEST_F(DirectorTest, SecondMoveInOneFrameWinsAndTheFirstTargetNeverRuns) {
    director().runWithScene(scene("A"));
    driver().step();
    take();
    director().replaceScene(scene("B"));
    director().replaceScene(scene("C"));
    driver().step();
    // B is dropped before A starts to leave. It gets a cleanup without ever entering, so anything
    // it set up while being built can be released.
    EXPECT_EQ((Moments{"B:cleanup", "A:exitStarted", "A:exit", "A:cleanup", "C:enter", "C:enterFinished"}), take());
}

TEST_F(DirectorTest, PoppingTheLastSceneEndsTheGame) {
    director().runWithScene(scene("A"));
    driver().step();
    take();
    director().popScene();
    driver().step();
    EXPECT_TRUE(director().hasEnded());
    EXPECT_EQ((Moments{"A:exitStarted", "A:exit", "A:cleanup"}), take());
    // Read after the end, then compared after three more steps: the driver may go on stepping, but
    // the director counts no more frames.
    std::uint64_t frames = director().getTotalFrames();
    driver().step(3);
    EXPECT_EQ(frames, director().getTotalFrames()) << "no frame runs after the end";
}

// A scene with a tree of nodes that each run actions, schedules, a listener and a component: the kind of screen
// whose leftovers would leak.
Scene* busyScene(int nodes) {
    Scene* s = Scene::create();
    for (int i = 0; i < nodes; ++i) {
        Node* n = Node::create();
        s->addChild(n);
        n->addChild(Node::create());
        // Never finishes by itself, so it goes away only if the scene's cleanup stops it.
        n->runAction(RepeatForever::create(Sequence::create({MoveBy::create(0.2f, {5, 0}), MoveBy::create(0.2f, {-5, 0})})));
        // The 100 s delay is far longer than the tests run, so this action is still pending when
        // its scene leaves. Each outer node therefore holds two running actions.
        n->runAction(Sequence::create({DelayTime::create(100), CallFunc::create([] {})}));
        n->schedule([](float) {}, "tick", 0.1f);
        auto* l = EventListenerTouchOneByOne::create();
        l->onTouchBegan = [](Touch*, Event*) { return true; };
        // Ties the listener to the node, so it has to go when the node goes; a leftover would show
        // in the object count.
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, n);
        n->addComponent(Component::create());
    }
    return s;
}

TEST_F(DirectorTest, NothingLeaksWhenScenesAreReplacedPushedAndPopped) {
    director().runWithScene(busyScene(20));
    driver().step(10);
    // The baseline is taken with one busy scene on stage and some frames run. Each later check
    // also ends with one busy scene of 20 nodes, so the counts must match exactly.
    const std::int64_t steady = Ref::liveObjectCount();

    director().replaceScene(busyScene(20));
    driver().step(10);
    EXPECT_EQ(steady, Ref::liveObjectCount()) << "replace";

    director().pushScene(busyScene(20));
    driver().step(10);
    director().popScene();
    driver().step(10);
    EXPECT_EQ(steady, Ref::liveObjectCount()) << "push then pop";

    director().replaceScene(TransitionScene::create(0.3f, busyScene(20)));
    // The 0.3 s transition takes about 18 frames; 40 leave room for the switch and the release of
    // the old scene.
    driver().step(40);
    EXPECT_EQ(steady, Ref::liveObjectCount()) << "replace through a transition";
    // 20 nodes with two actions each give 40; their child nodes run none. A higher number would
    // mean that actions of a replaced scene survived.
    EXPECT_EQ(40u, director().getActionManager()->getNumberOfRunningActions()) << "only the new scene's actions";
}

TEST_F(DirectorTest, EverythingIsFreedWhenTheEngineEnds) {
    // The fixture's driver must be gone before the count, or its own objects would be part of the
    // baseline and a second engine would be built beside it.
    TearDown(); // start the count with no engine at all
    const std::int64_t before = Ref::liveObjectCount();
    {
        HeadlessDriver local;
        Director::getInstance()->runWithScene(busyScene(10));
        local.step(5);
        Director::getInstance()->replaceScene(TransitionScene::create(0.1f, busyScene(10)));
        // 0.1 s is six frames, so the engine is destroyed while the transition is still in place,
        // and both scenes have to be freed along with it.
        local.step(7); // the transition has just finished: the switch waits for the next tick
    }
    EXPECT_EQ(before, Ref::liveObjectCount());
    // Gives the fixture its driver back before GoogleTest calls TearDown after the body.
    SetUp();
}

TEST_F(DirectorTest, ReplacedSceneHasItsActionsStopped) {
    Scene* first = Scene::create();
    // The RefPtr keeps the node alive after its scene is gone, so its actions and position can
    // still be read.
    RefPtr<Node> mover = Node::create();
    first->addChild(mover);
    mover->runAction(RepeatForever::create(MoveBy::create(1, {60, 0})));
    director().runWithScene(first);
    driver().step(10);
    director().replaceScene(Scene::create());
    driver().step();
    // Taken after the switch; ten more frames must not move the node, which would otherwise gain
    // one unit a frame.
    float x = mover->getPositionX();
    driver().step(10);
    EXPECT_EQ(0u, mover->getNumberOfRunningActions());
    EXPECT_EQ(x, mover->getPositionX());
}

TEST_F(DirectorTest, TransitionDelaysEnterFinishedAndBlocksInputUntilItEnds) {
    director().runWithScene(scene("out"));
    driver().step();
    take();
    director().replaceScene(TransitionScene::create(0.5f, scene("in")));
    driver().step();
    // During the transition both scenes are part way: the old one has begun to leave without its
    // exit, the new one has entered without its finish.
    EXPECT_EQ((Moments{"out:exitStarted", "in:enter"}), take());
    EXPECT_FALSE(director().getEventDispatcher()->isEnabled());
    // The search may find nothing; the empty string then fails the comparison instead of a null
    // pointer being followed.
    EXPECT_EQ("in", driver().findNode("in") ? driver().findNode("in")->getName() : "");

    // 0.5 s is 30 frames. With the first step this makes 29, just short of the end; the three
    // below carry it past the end and through the final switch.
    driver().step(28);
    EXPECT_TRUE(take().empty());
    driver().step(3);
    // Unlike a plain replace, the old scene is cleaned up last, after the new one has finished
    // entering.
    EXPECT_EQ((Moments{"out:exit", "in:enterFinished", "out:cleanup"}), take());
    EXPECT_EQ("in", director().getRunningScene()->getName());
    EXPECT_TRUE(director().getEventDispatcher()->isEnabled());
    EXPECT_EQ(1u, director().getSceneCount());
}

TEST_F(DirectorTest, PushThroughATransitionKeepsTheCoveredScene) {
    director().runWithScene(scene("below"));
    driver().step();
    director().pushScene(TransitionScene::create(0.2f, scene("above")));
    driver().step(20);
    take();
    // The transition itself takes no lasting place on the stack: after its 12 or so frames the two
    // entries are below and above.
    EXPECT_EQ(2u, director().getSceneCount());
    EXPECT_EQ("above", director().getRunningScene()->getName());
    director().popScene();
    driver().step();
    EXPECT_EQ((Moments{"above:exitStarted", "above:exit", "above:cleanup", "below:enter", "below:enterFinished"}), take());
}

// --- frame loop, background and foreground -------------------------------------------------------------------

TEST_F(DirectorTest, StoppedFrameLoopRunsNoActionsUntilStartedAgain) {
    Scene* s = Scene::create();
    Node* node = Node::create();
    s->addChild(node);
    director().runWithScene(s);
    driver().step(); // the scene enters at the end of this frame
    // Started once the scene is on stage, so each following frame moves it by 60/60 = 1 unit: 10
    // after ten frames, unchanged while stopped, 20 after ten more.
    node->runAction(MoveBy::create(1, {60, 0}));
    driver().step(10);
    director().stopAnimation();
    driver().step(10);
    EXPECT_NEAR(10, node->getPositionX(), 1e-3);
    director().startAnimation();
    driver().step(10);
    EXPECT_NEAR(20, node->getPositionX(), 1e-3);
    // 1 + 10 + 10 frames; the ten steps taken while stopped are not counted.
    EXPECT_EQ(21u, director().getTotalFrames());
}

// Notes each call and then stops or starts the loop itself, as an application does. Declaring one
// in a test is enough for the driver's calls to reach it.
class RecordingApplication : public Application {
public:
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override {
        calls.push_back("background");
        Director::getInstance()->stopAnimation();
    }
    void applicationWillEnterForeground() override {
        calls.push_back("foreground");
        Director::getInstance()->startAnimation();
    }
    void applicationDidLoseFocus() override {
        calls.push_back("focus lost");
        Director::getInstance()->stopAnimation();
    }
    void applicationDidGainFocus() override {
        calls.push_back("focus gained");
        Director::getInstance()->startAnimation();
    }
    std::vector<std::string> calls;
};

// Each call reaches the application also while the loop is stopped (focus lost, then minimised, then back).
TEST_F(DirectorTest, FocusAndBackgroundReachTheApplicationWhileTheLoopIsStopped) {
    RecordingApplication app;
    Scene* s = Scene::create();
    int ticks = 0;
    s->schedule([&](float) { ++ticks; }, "tick");
    director().runWithScene(s);
    driver().step(2);
    const int before = ticks;
    driver().loseFocus();
    driver().step(3);
    EXPECT_FALSE(director().isAnimating());
    driver().enterBackground();
    driver().step(3);
    EXPECT_EQ(before, ticks);
    driver().enterForeground();
    driver().step(1);
    driver().loseFocus();
    driver().gainFocus();
    driver().step(4);
    EXPECT_TRUE(director().isAnimating());
    EXPECT_EQ((std::vector<std::string>{"focus lost", "background", "foreground", "focus lost", "focus gained"}),
              app.calls);
    // One frame after the return to the foreground and four after the focus came back. The focus
    // was lost and regained with no step between, so that pair costs no tick.
    EXPECT_EQ(before + 5, ticks);
}

TEST_F(DirectorTest, BackgroundAndForegroundReachTheApplicationAndStopTheLoop) {
    RecordingApplication app;
    Scene* s = Scene::create();
    int ticks = 0;
    s->schedule([&](float) { ++ticks; }, "tick");
    director().runWithScene(s);
    driver().step(5);
    int before = ticks;
    driver().enterBackground();
    driver().step(10);
    EXPECT_FALSE(director().isAnimating());
    EXPECT_EQ(before, ticks) << "nothing runs in the background";
    driver().tap({100, 100}); // input while in the background is dropped
    driver().enterForeground();
    driver().step(5);
    EXPECT_TRUE(director().isAnimating());
    EXPECT_EQ(before + 5, ticks);
    EXPECT_EQ((std::vector<std::string>{"background", "foreground"}), app.calls);
}

TEST_F(DirectorTest, WithoutAnApplicationBackgroundStillStopsTheLoop) {
    director().runWithScene(Scene::create());
    driver().step();
    driver().enterBackground();
    driver().step();
    // No application is there to call stopAnimation, so the engine has to stop the loop by itself.
    EXPECT_FALSE(director().isAnimating());
    driver().enterForeground();
    driver().step();
    EXPECT_TRUE(director().isAnimating());
}

TEST_F(DirectorTest, EndExitsTheRunningSceneAtTheNextFrame) {
    director().runWithScene(scene("A"));
    driver().step();
    take();
    director().end();
    // end() is only a request; the running scene stays until the next frame takes it down.
    EXPECT_FALSE(director().hasEnded());
    driver().step();
    EXPECT_TRUE(director().hasEnded());
    EXPECT_EQ((Moments{"A:exitStarted", "A:exit", "A:cleanup"}), take());
    EXPECT_EQ(nullptr, director().getRunningScene());
}

TEST_F(DirectorTest, ElapsedTimeAndFrameCountFollowTheFixedSteps) {
    director().runWithScene(Scene::create());
    driver().advance(2.0);
    // 2.0 s at 60 frames a second is 120 frames.
    EXPECT_EQ(120u, director().getTotalFrames());
    EXPECT_NEAR(2.0, director().getElapsedTime(), 1e-5);
    EXPECT_NEAR(2.0, driver().now(), 1e-9);
    EXPECT_FLOAT_EQ(1.0f / 60, director().getDeltaTime());
}

} // namespace

namespace {

// A move asked for while the director switches scenes, from a lifecycle callback of a scene being switched: the
// stack would change under the switch. The test build stops there.
struct ReentrantMoveCase {
    // Also becomes part of the test's name, so it may hold only letters, digits and underscores.
    const char* name;
    // Arms the running scene A or the incoming scene B to ask for a move while the switch to B runs.
    std::function<void(Director&, Scene* a, Scene* b, Scene* c)> arm;
};

// GoogleTest finds this by its argument type and prints the name instead of the raw bytes of the
// struct.
void PrintTo(const ReentrantMoveCase& c, std::ostream* out) { *out << c.name; }

class ReentrantSceneSwitch : public DirectorTest, public ::testing::WithParamInterface<ReentrantMoveCase> {};

} // namespace

TEST_P(ReentrantSceneSwitch, StopsTheTestBuild) {
    Scene* a = scene("A");
    director().runWithScene(a);
    driver().step();
    Scene* b = scene("B");
    Scene* c = scene("C");
    // Only sets a callback; it fires inside the step below, when the switch to B is under way.
    GetParam().arm(director(), a, b, c);
    director().replaceScene(b);
    // The step runs in a child process, which must die with a message that names this file and
    // condition. The move was asked for outside, so it is the switch, not the request for B, that
    // has to stop the build.
    EXPECT_DEATH(driver().step(), brokenPrecondition("Director.cpp", "!switchingScenes_"));
}

INSTANTIATE_TEST_SUITE_P(
    Moves, ReentrantSceneSwitch,
    ::testing::Values(
        ReentrantMoveCase{"ReplaceWhileEntering",
                          [](Director& d, Scene*, Scene* b, Scene* c) {
                              b->setOnEnterCallback([&d, c] { d.replaceScene(c); });
                          }},
        ReentrantMoveCase{"PushWhileExiting",
                          [](Director& d, Scene* a, Scene*, Scene* c) {
                              // The outgoing side: A's exit runs while B has not yet entered.
                              a->setOnExitCallback([&d, c] { d.pushScene(c); });
                          }},
        ReentrantMoveCase{"PopWhileEnterFinishing",
                          [](Director& d, Scene*, Scene* b, Scene*) {
                              // The last callback of a switch, so the guard must hold until the
                              // incoming scene has finished entering. Going to the root is refused
                              // too, even though the stack holds a single scene.
                              b->setOnEnterTransitionDidFinishCallback([&d] { d.popToRootScene(); });
                          }}),
    [](const auto& info) { return std::string(info.param.name); });

// The release build warns and makes the move, as it always did: a scene that moves on as it enters is left on the
// next frame.
TEST_F(DirectorTest, AMoveWhileEnteringIsMadeInReleaseWithOneWarning) {
    // Turns a broken precondition from a stop into a logged warning for this test.
    PreconditionModeScope release(precondition::Mode::Warn);
    LogCapture logs{LogLevel::Warning};
    director().runWithScene(scene("A"));
    driver().step();
    Scene* b = scene("B");
    Scene* c = scene("C");
    b->setOnEnterCallback([this, c] { director().replaceScene(c); });
    director().replaceScene(b);
    // The first frame switches to B, whose callback asks for C; the second makes that move.
    driver().step(2);
    EXPECT_EQ("C", director().getRunningScene()->getName());
    EXPECT_EQ(1u, director().getSceneCount());
    // Only B's callback asks during a switch; C arms none, so its own entry adds no second
    // warning.
    EXPECT_EQ(logs.count(LogLevel::Warning, "precondition"), 1u) << logs.text();
}
