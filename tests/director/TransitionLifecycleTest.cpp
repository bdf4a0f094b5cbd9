// Page turn and fade transitions in logic-only runs: lifecycle order of both screens, input off while they run,
// their timing, and what each shows at which moment.
#include "engine/actions/ActionInterval.h"
#include "engine/director/Director.h"
#include "engine/director/Transitions.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/scene/NodeGrid.h"
#include "engine/scene/Scene.h"
#include "engine/testing/HeadlessDriver.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace engine;

namespace {

// A screen that writes its lifecycle moments, with the frame they came in, into a shared journal.
Scene* recordingScene(const std::string& name, std::vector<std::string>& journal, HeadlessDriver& driver) {
    Scene* scene = Scene::create();
    auto note = [&journal, &driver, name](const char* moment) {
        return [&journal, &driver, name, moment] {
            journal.push_back(name + " " + moment + " @" + std::to_string(driver.director().getTotalFrames()));
        };
    };
    scene->setOnEnterCallback(note("entered"));
    scene->setOnEnterTransitionDidFinishCallback(note("enterFinished"));
    scene->setOnExitTransitionDidStartCallback(note("exitStarted"));
    scene->setOnExitCallback(note("exited"));
    return scene;
}

// A node that says when it is destroyed.
class GoneFlag : public Node {
public:
    explicit GoneFlag(bool& gone) : gone_(gone) {}
    ~GoneFlag() override { gone_ = true; }

private:
    bool& gone_;
};

using TransitionMaker = std::function<TransitionScene*(float, Scene*)>;

struct TransitionCase {
    const char* name;
    TransitionMaker make;
};

void PrintTo(const TransitionCase& c, std::ostream* os) { *os << c.name; }

class TransitionLifecycle : public ::testing::TestWithParam<TransitionCase> {
protected:
    void SetUp() override {
        outgoing_ = recordingScene("out", journal_, driver_);
        driver_.director().runWithScene(outgoing_);
        driver_.step();
        journal_.clear();
        incoming_ = recordingScene("in", journal_, driver_);
    }

    std::vector<std::string> journal_; // outlives the driver: ending the engine still writes to it
    HeadlessDriver driver_;
    Scene* outgoing_ = nullptr;
    Scene* incoming_ = nullptr;
};

TEST_P(TransitionLifecycle, IncomingFinishesEnteringOnlyWhenTheTransitionEnds) {
    TransitionScene* transition = GetParam().make(1.2f, incoming_);
    ASSERT_NE(transition, nullptr);
    driver_.director().replaceScene(transition);
    driver_.step(); // frame 2: the transition starts
    EXPECT_EQ(journal_, (std::vector<std::string>{"out exitStarted @1", "in entered @1"}));
    driver_.advance(1.1);
    EXPECT_EQ(journal_.size(), 2u) << "nothing more before the end";
    EXPECT_EQ(driver_.director().getRunningScene(), transition);
    driver_.advance(0.2);
    EXPECT_EQ(driver_.director().getRunningScene(), incoming_);
    ASSERT_EQ(journal_.size(), 4u);
    EXPECT_EQ(journal_[2].substr(0, 10), "out exited");
    EXPECT_EQ(journal_[3].substr(0, 16), "in enterFinished");
    // 1.2 s at 60 frames a second after the start on frame 1, swapped in on the next tick.
    int finishedFrame = std::stoi(journal_[3].substr(journal_[3].find('@') + 1));
    EXPECT_NEAR(finishedFrame, 1 + 72 + 1, 1);
}

TEST_P(TransitionLifecycle, InputIsOffWhileItRuns) {
    int touches = 0;
    auto* listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&touches](Touch*, Event*) { ++touches; return true; };
    driver_.director().getEventDispatcher()->addEventListenerWithFixedPriority(listener, -1);

    driver_.director().replaceScene(GetParam().make(0.8f, incoming_));
    driver_.step();
    driver_.tap({320, 480});
    driver_.advance(0.3);
    driver_.tap({320, 480});
    EXPECT_FALSE(driver_.director().getEventDispatcher()->isEnabled());
    EXPECT_EQ(touches, 0);
    driver_.advance(0.6);
    EXPECT_TRUE(driver_.director().getEventDispatcher()->isEnabled());
    driver_.tap({320, 480});
    EXPECT_EQ(touches, 1);
}

// A screen pushed over another through a transition, and popped: the one below shows again.
TEST_P(TransitionLifecycle, TheSceneBelowAPushedOneShowsAgainWhenItIsPopped) {
    driver_.director().pushScene(GetParam().make(0.8f, incoming_));
    driver_.step();
    driver_.advance(1.0);
    ASSERT_EQ(driver_.director().getRunningScene(), incoming_);
    EXPECT_EQ(driver_.director().getSceneCount(), 2u);
    driver_.director().popScene();
    driver_.step();
    ASSERT_EQ(driver_.director().getRunningScene(), outgoing_);
    EXPECT_TRUE(outgoing_->isVisible());
}

// A new move while a transition runs (a start-over asked for while the next screen comes in): the running one is cut
// short, so its incoming scene is entered, finished and then left like any other; it used to be left with its
// actions running for good, keeping its nodes alive. The cut transition's own end later changes nothing.
TEST_P(TransitionLifecycle, AMoveWhileATransitionRunsCutsItShortAndEveryScenePassesItsWholeLifecycle) {
    driver_.director().replaceScene(GetParam().make(1.2f, incoming_));
    driver_.step();
    driver_.advance(0.5);
    Scene* third = recordingScene("third", journal_, driver_);
    // Something of the incoming scene that runs for ever, as a screen's entrance does.
    bool flyingGone = false;
    auto* flying = new GoneFlag(flyingGone);
    flying->init();
    flying->autorelease();
    incoming_->addChild(flying);
    flying->runAction(RepeatForever::create(RotateBy::create(1.0f, 90)));
    TransitionScene* second = GetParam().make(1.2f, third);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->getOutScene(), incoming_) << "the new transition leaves the scene coming in";
    driver_.director().replaceScene(second);
    driver_.step();
    EXPECT_EQ(journal_, (std::vector<std::string>{"out exitStarted @1", "in entered @1", "out exited @32",
                                                  "in enterFinished @32", "in exitStarted @32", "third entered @32"}));
    driver_.advance(2.0); // past the end of both
    EXPECT_EQ(driver_.director().getRunningScene(), third);
    ASSERT_EQ(journal_.size(), 8u);
    EXPECT_EQ(journal_[6].substr(0, 9), "in exited");
    EXPECT_EQ(journal_[7].substr(0, 19), "third enterFinished");
    EXPECT_EQ(driver_.director().getSceneCount(), 1u);
    EXPECT_TRUE(flyingGone) << "the left scene's node is kept alive by its running action";
}

INSTANTIATE_TEST_SUITE_P(
    Transitions, TransitionLifecycle,
    ::testing::Values(
        TransitionCase{"pageTurnForward",
                       [](float d, Scene* s) -> TransitionScene* { return TransitionPageTurn::create(d, s, false); }},
        TransitionCase{"pageTurnBackwards",
                       [](float d, Scene* s) -> TransitionScene* { return TransitionPageTurn::create(d, s, true); }},
        TransitionCase{"fadeThroughWhite",
                       [](float d, Scene* s) -> TransitionScene* {
                           return TransitionFade::create(d, s, Color3B::white());
                       }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TransitionFade, ShowsTheOutgoingScreenThenTheIncomingOneAroundTheMiddle) {
    HeadlessDriver driver;
    Scene* outgoing = Scene::create();
    driver.director().runWithScene(outgoing);
    driver.step();
    Scene* incoming = Scene::create();
    auto* fade = TransitionFade::create(0.8f, incoming, {47, 150, 180});
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(fade->getColor(), (Color3B{47, 150, 180}));
    driver.director().replaceScene(fade);
    driver.step();
    driver.advance(0.2);
    EXPECT_TRUE(outgoing->isVisible());
    EXPECT_FALSE(incoming->isVisible());
    driver.advance(0.25);
    EXPECT_FALSE(outgoing->isVisible());
    EXPECT_TRUE(incoming->isVisible());
}

TEST(TransitionPageTurn, TurnsTheOutgoingPageThroughAGridWhileItRuns) {
    HeadlessDriver driver;
    Scene* outgoing = Scene::create();
    driver.director().runWithScene(outgoing);
    driver.step();
    auto* turn = TransitionPageTurn::create(1.2f, Scene::create(), false);
    ASSERT_NE(turn, nullptr);
    driver.director().replaceScene(turn);
    driver.step();
    driver.advance(0.6);
    NodeGrid* page = nullptr;
    for (Node* child : turn->getChildren())
        if (auto* grid = dynamic_cast<NodeGrid*>(child)) page = grid;
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->getTarget(), outgoing);
    auto* mesh = dynamic_cast<TiledGrid3D*>(page->getGrid());
    ASSERT_NE(mesh, nullptr);
    // Half-way the lower-right tile is off the flat page, the upper-left one still flat.
    const GridSize& cells = mesh->gridSize();
    EXPECT_GT(mesh->tile(cells.columns - 1, 0).corners[1].z, 0);
    EXPECT_EQ(mesh->tile(0, cells.rows - 1).corners[2].z, 0);
}

// A forward turn shows the outgoing screen as a printed page: everything on it stands still from the first frame
// (so its picture is drawn once and turned), and runs again when a pushed-over screen is popped back into view.
// Backwards, the turning page is the incoming screen, which plays on.
TEST(TransitionPageTurn, ForwardHoldsTheOutgoingScreenStillAndTheCoveredOneRunsAgainWhenPopped) {
    HeadlessDriver driver;
    Scene* outgoing = Scene::create();
    Node* mover = Node::create();
    Node* child = Node::create();
    mover->addChild(child);
    outgoing->addChild(mover);
    int ticks = 0;
    child->schedule([&ticks](float) { ++ticks; }, "tick", 0);
    mover->runAction(MoveBy::create(10, {600, 0}));
    driver.director().runWithScene(outgoing);
    driver.advance(0.5);
    ASSERT_GT(mover->getPositionX(), 0);
    ASSERT_GT(ticks, 0);

    Scene* incoming = Scene::create();
    Node* incomingMover = Node::create();
    incoming->addChild(incomingMover);
    incomingMover->runAction(MoveBy::create(10, {600, 0}));
    auto* turn = TransitionPageTurn::create(1.2f, incoming, false);
    driver.director().pushScene(turn);
    driver.step();
    const float heldAt = mover->getPositionX();
    const int heldTicks = ticks;
    driver.advance(0.6);
    EXPECT_EQ(mover->getPositionX(), heldAt) << "the turning page stands still";
    EXPECT_EQ(ticks, heldTicks);
    EXPECT_GT(incomingMover->getPositionX(), 0) << "the screen revealed under it plays";
    NodeGrid* page = nullptr;
    for (Node* node : turn->getChildren())
        if (auto* grid = dynamic_cast<NodeGrid*>(node)) page = grid;
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->isContentStill());

    driver.advance(0.8);
    ASSERT_EQ(driver.director().getRunningScene(), incoming);
    driver.director().popScene();
    driver.advance(0.5);
    ASSERT_EQ(driver.director().getRunningScene(), outgoing);
    EXPECT_GT(mover->getPositionX(), heldAt) << "uncovered, it moves on";
    EXPECT_GT(ticks, heldTicks);
}

TEST(TransitionPageTurn, BackwardsTheIncomingPagePlaysWhileItTurns) {
    HeadlessDriver driver;
    driver.director().runWithScene(Scene::create());
    driver.step();
    Scene* incoming = Scene::create();
    Node* mover = Node::create();
    incoming->addChild(mover);
    mover->runAction(MoveBy::create(10, {600, 0}));
    auto* turn = TransitionPageTurn::create(1.2f, incoming, true);
    driver.director().replaceScene(turn);
    driver.step();
    driver.advance(0.6);
    EXPECT_GT(mover->getPositionX(), 0);
    for (Node* node : turn->getChildren()) {
        if (auto* grid = dynamic_cast<NodeGrid*>(node)) {
            EXPECT_FALSE(grid->isContentStill());
        }
    }
}

} // namespace
