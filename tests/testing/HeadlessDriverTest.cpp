// The headless driver: repeatable runs, drags along a path, finding nodes, and naming the running screen.
#include "EngineTestSupport.h"

#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Random.h"
#include "engine/director/TransitionScene.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/Touch.h"

#include <sstream>

using namespace engine;
using enginetest::EngineTest;

namespace {

// An empty layer that exists for its class name: the naming test expects the string "TitleScreen",
// so the two must change together.
class TitleScreen : public Layer {
public:
    static TitleScreen* create() {
        auto* s = new TitleScreen();
        s->init();
        s->autorelease();
        return s;
    }
};

// A small world driven by random numbers, timers and touches; its description is the state compared.
std::string runWorld(std::uint64_t seed) {
    HeadlessDriver::Options options;
    options.seed = seed;
    // The driver has to exist before the first random draw below, so that the seed in its options
    // decides the positions.
    HeadlessDriver driver(options);
    Scene* scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    std::vector<Node*> nodes;
    for (int i = 0; i < 5; ++i) {
        Node* n = Node::create();
        n->setPosition(Random::shared().range(0, 640), Random::shared().range(0, 960));
        scene->addChild(n);
        // A new move starts every 0.25 seconds and lasts 0.2, so each one has ended before the
        // next begins. The distance is drawn when the timer fires, which ties the random sequence
        // to the timing of the frames.
        n->schedule([n](float) { n->runAction(MoveBy::create(0.2f, {Random::shared().minusOneToOne() * 50, 0})); },
                    "wander", 0.25f);
        nodes.push_back(n);
    }
    auto* touch = EventListenerTouchOneByOne::create();
    touch->onTouchBegan = [&](Touch* t, Event*) {
        // Touches become part of the compared state by moving the first node: the tap puts it at
        // (123, 456), then the start of the drag at (10, 10).
        nodes[0]->setPosition(t->getLocation());
        return true;
    };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(touch, 1);
    driver.advance(1.0);
    driver.tap({123, 456});
    driver.drag({{10, 10}, {300, 500}}, 0.4);
    driver.advance(2.0);
    std::ostringstream state;
    for (Node* n : nodes) state << n->getPositionX() << "," << n->getPositionY() << ";";
    // The frame count is included so that two runs of different length cannot compare equal.
    state << Director::getInstance()->getTotalFrames();
    return state.str();
}

TEST(HeadlessDriverDeterminism, SameSeedAndInputGiveTheSameStateAndAnotherSeedDoesNot) {
    std::string first = runWorld(7);
    std::string again = runWorld(7);
    std::string other = runWorld(8);
    EXPECT_EQ(first, again);
    // Without this check the test would also pass if the state did not depend on the seed at all.
    EXPECT_NE(first, other);
}

class DriverTest : public EngineTest {};

TEST_F(DriverTest, DragWalksThePathAtAnEvenPaceOverItsDuration) {
    std::vector<Vec2> moves;
    Vec2 began, ended;
    std::uint64_t beganFrame = 0, endedFrame = 0;
    auto* l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [&](Touch* t, Event*) {
        began = t->getLocation();
        beganFrame = director().getTotalFrames();
        // The listener has to claim the touch by returning true, or it would get no moves and no
        // end.
        return true;
    };
    l->onTouchMoved = [&](Touch* t, Event*) { moves.push_back(t->getLocation()); };
    l->onTouchEnded = [&](Touch* t, Event*) {
        ended = t->getLocation();
        endedFrame = director().getTotalFrames();
    };
    director().getEventDispatcher()->addEventListenerWithFixedPriority(l, 1);

    // An L of 200 + 200 units over half a second: 30 moves of 400/30 units each.
    driver().drag({{100, 100}, {300, 100}, {300, 300}}, 0.5);
    EXPECT_EQ(Vec2(100, 100), began);
    ASSERT_EQ(30u, moves.size());
    EXPECT_EQ(Vec2(300, 300), moves.back());
    EXPECT_EQ(Vec2(300, 300), ended);
    // The touch begins in one frame, the 30 moves take the next 30 and the end comes in the frame
    // after them.
    EXPECT_EQ(31u, endedFrame - beganFrame);
    Vec2 previous = began;
    for (std::size_t i = 0; i < moves.size(); ++i) {
        // Adding the two axes gives the true distance here because no step cuts the corner: 200
        // units are exactly 15 steps of 400/30.
        float step = std::fabs(moves[i].x - previous.x) + std::fabs(moves[i].y - previous.y);
        EXPECT_NEAR(400.0f / 30, step, 0.01f) << "move " << i;
        previous = moves[i];
    }
    // Index 14 is the fifteenth move, which has covered 15 * 400/30 = 200 units, the whole first
    // leg.
    EXPECT_NEAR(300, moves[14].x, 0.01f) << "half way is the corner";
    EXPECT_NEAR(100, moves[14].y, 0.01f);
}

TEST_F(DriverTest, FindsNodesAnywhereInTheRunningSceneAndTellsWhereAndWhetherTheyShow) {
    Node* panel = Node::create();
    panel->setPosition(100, 200);
    panel->setScale(2);
    scene()->addChild(panel, 0, "panel");
    Node* button = Node::create();
    button->setPosition(10, 20);
    panel->addChild(button, 0, "btn_next");

    EXPECT_EQ(button, driver().findNode("btn_next"));
    EXPECT_EQ(nullptr, driver().findNode("btn_home"));
    // The panel's scale applies to the button's position before the panel's own is added: 100 + 2
    // * 10 = 120 and 200 + 2 * 20 = 240.
    Vec2 world = driver().worldPosition("btn_next");
    EXPECT_NEAR(120, world.x, 1e-3);
    EXPECT_NEAR(240, world.y, 1e-3);
    EXPECT_TRUE(driver().isShown("btn_next"));
    // Only the panel is hidden; the button's own visible flag is left alone.
    panel->setVisible(false);
    EXPECT_FALSE(driver().isShown("btn_next")) << "a hidden ancestor hides it";
    // A name that matches no node counts as not shown.
    EXPECT_FALSE(driver().isShown("missing"));
}

TEST_F(DriverTest, RunningScreenIsNamedByTheClassOfTheScenesFirstChild) {
    EXPECT_EQ("", driver().runningScreenName());
    Scene* next = Scene::create();
    next->addChild(TitleScreen::create());
    // At 60 frames a second the transition lasts about 12 frames, so the first check falls inside
    // it and the one 20 frames later falls after its end.
    director().replaceScene(TransitionScene::create(0.2f, next));
    frames(1);
    EXPECT_EQ("TitleScreen", driver().runningScreenName()) << "a transition's incoming scene counts";
    frames(20);
    EXPECT_EQ("TitleScreen", driver().runningScreenName());
    EXPECT_EQ("TitleScreen", HeadlessDriver::className(*driver().runningScreen()));
}

TEST_F(DriverTest, AdvanceRoundsToWholeFramesAndTapTakesTwo) {
    std::uint64_t start = director().getTotalFrames();
    driver().advance(0.51); // 30.6 frames
    // 30.6 goes to the nearest whole number; cutting the fraction off would give 30.
    EXPECT_EQ(31u, director().getTotalFrames() - start);
    driver().tap({1, 1});
    // Still counted from the same start: 31 frames of advance and 2 of the tap.
    EXPECT_EQ(33u, director().getTotalFrames() - start);
}

} // namespace

namespace {

// A time that is no count of frames (negative, NaN, infinite, or more frames than an int counts) runs nothing and
// says so, instead of an undefined conversion that may run one frame or forever.
TEST_F(DriverTest, TimesThatAreNoCountOfFramesRunNothingAndLogAnError) {
    // The last value is finite and positive but still too large: 1e9 seconds at 60 frames each are
    // 6e10 frames, while a 32-bit int ends at 2147483647.
    for (double seconds : {-5.0, std::nan(""), HUGE_VAL, 1e9}) {
        // A new capture for each value starts the error count at zero again.
        LogCapture log;
        std::uint64_t start = director().getTotalFrames();
        driver().advance(seconds);
        driver().drag({{1, 1}, {5, 5}}, seconds);
        EXPECT_EQ(director().getTotalFrames(), start) << seconds;
        // One error comes from advance and one from drag, so both have to refuse the time by
        // themselves.
        EXPECT_EQ(log.count(LogLevel::Error), 2u) << seconds;
        EXPECT_TRUE(log.contains("cannot run for ")) << seconds;
    }
}

} // namespace
