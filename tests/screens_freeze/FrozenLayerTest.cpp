// The freezing screen stage by stage: the refrigerator opening by itself, the tray going in, the door closing, the
// timer button (once), the freezing pictures, the door swiped frame by frame, the threshold, the frozen moulds coming
// out, the move to the decoration screen (or none when there is none), the home button and the sounds in order.
#include "FreezeScreenSupport.h"

#include "particleLayer.h"

#include "components/EyesComponent.h"
#include "components/TimerChangeComponent.h"
#include "components/TouchLineComonent.h"
#include "helpers/NodeHelper.h"

#include "engine/director/Transitions.h"
#include "engine/platform/ArrowKeyTilt.h"
#include "engine/platform/FileUtils.h"

using namespace engine;
using namespace freezetest;

namespace {

// Checks the screen stage by stage on its own clock: a test runs to a moment just before or after
// a change and reads what the nodes, the refrigerator timeline and the sound log show. SetUp opens
// the screen with the default flavour, and a second copy of the scene file, kept out of the
// running scene, tells where nodes belong once they have moved. The swipe, tilt and hint suites
// below build on FreezeFixture instead, open the screen themselves and first freeze the batter,
// because the door ignores the finger and the tilt until then.
class FrozenLayerTest : public FreezeFixture {
protected:
    void SetUp() override {
        FreezeFixture::SetUp();
        openScreen();
        // This copy is not added to the running scene, so the entrance does not move its nodes and
        // they keep the positions the scene file gives them.
        editor_ = StudioLayer::create("FrozenLayer.csb");
        ASSERT_NE(editor_.get(), nullptr);
    }
    void TearDown() override {
        // The reference is dropped before the base teardown, so the fixture holds no layer of its
        // own while the rest is taken down.
        editor_.reset();
        FreezeFixture::TearDown();
    }
    // Where the scene file puts a node, in world space of the running screen.
    Vec2 editorWorld(const std::string& name) { return editor_->getPosinWord(name); }
    // A node's position is relative to its parent, so the parent does the conversion and must not
    // be null. World space is needed because the tray changes parents during the entrance, which
    // makes its local positions before and after incomparable.
    Vec2 world(Node* n) { return n->getParent()->convertToWorldSpace(n->getPosition()); }
    int doorFrame() { return screen()->getDoorFrame(); }

    RefPtr<StudioLayer> editor_;
};

// Walks through the entrance along the constants of the support header: door open at 1.0 s, tray
// landed at 2.1 s, inside at 2.8 s, door shut at 3.3 s. Most moments are checked a frame or two to
// either side, so a stage that starts early or late fails here.
TEST_F(FrozenLayerTest, TheRefrigeratorOpensTheTrayGoesInAndTheDoorClosesBeforeTheTimerWakes) {
    Node* mould = node("mould");
    ASSERT_NE(mould, nullptr);
    studio::TimelineAction* fridge = screen()->getFridgeTimeline();
    ASSERT_NE(fridge, nullptr);
    EXPECT_TRUE(fridge->isPlaying());
    // The end frame tells which animation is running: "open" ends at 60 and "close" at 100.
    EXPECT_EQ(fridge->getEndFrame(), 60) << "plays \"open\"";
    EXPECT_FALSE(mould->isVisible());
    EXPECT_FALSE(timer()->isEnabled());
    // The picture's name carries the flavour openScreen sets by default, "grapes"; the 0 stands
    // for the unfrozen batter, and the freezing test below expects grapes1 later.
    EXPECT_TRUE(endsWith(pictureOf("inMould"), "PNG/5/grapes0.png")) << pictureOf("inMould");
    for (const char* eye : {"eye0", "eye1"}) {
        EXPECT_FLOAT_EQ(node(eye)->getScaleX(), 0.3f) << eye;
        EXPECT_GT(world(node(eye)).x, 600) << eye << " starts at the right edge";
    }

    runScreenTo(kTrayStarts - kFrame);
    EXPECT_FALSE(mould->isVisible()) << "the tray waits for the door";
    EXPECT_NE(node("eye0")->getComponent("EyesComponent"), nullptr) << "the eyes follow the finger once in place";
    EXPECT_NE(node("eye1")->getComponent("EyesComponent"), nullptr);
    runScreenTo(kTrayStarts + kFrame);
    EXPECT_TRUE(mould->isVisible());
    EXPECT_LT(world(mould).x, 0) << "from the left";

    runScreenTo(kTrayLands + kFrame);
    EXPECT_NEAR(world(mould).x, editorWorld("mould").x, 1.0) << "landed on its scene place";
    runScreenTo(kTrayInside - 2 * kFrame);
    // Until it is inside, the tray hangs under "content"; the change of parent two lines on is
    // what puts it behind the door.
    EXPECT_EQ(mould->getParent()->getName(), "content");
    runScreenTo(kTrayInside + kFrame);
    EXPECT_EQ(mould->getParent()->getName(), "refrigerator0_1") << "inside, behind the door";
    EXPECT_NEAR(mould->getScaleX(), 1.0, 1e-4) << "the \"moveIn\" pose";
    // The pose lifts the tray 28 units above its scene place, so this height differs from the one
    // it landed on.
    EXPECT_NEAR(world(mould).y, editorWorld("mould").y + 28, 0.5);
    EXPECT_EQ(fridge->getEndFrame(), 100) << "plays \"close\"";

    // The door needs 30 frames, half a second, from 2.8 s to 3.3 s; the timer and its pointing
    // hand have to stay off for that whole time.
    runScreenTo(kDoorClosed - 2 * kFrame);
    EXPECT_FALSE(timer()->isEnabled());
    EXPECT_FALSE(driver().isShown("finger_0"));
    runScreenTo(kDoorClosed + kFrame);
    EXPECT_TRUE(timer()->isEnabled());
    EXPECT_TRUE(driver().isShown("finger_0")) << "pointing at the timer";
    EXPECT_EQ(fridge->getCurrentFrame(), 100) << "shut";
    // The height is taken one frame after the hand appears and serves as the base for the bobbing
    // check, which expects it about 10 units higher a third of a second later.
    const float y = node("finger_0")->getPosition().y;
    runScreenTo(kDoorClosed + 0.35);
    EXPECT_NEAR(node("finger_0")->getPosition().y, y + 10, 0.5) << "bobbing up and down";
}

TEST_F(FrozenLayerTest, TheTimerWorksOnceAndFreezesPictureByPictureWhileTheHandTurns) {
    // At 2.0 s the tray is still in flight, between its start at 1.0 s and its landing at 2.1 s,
    // so the door cannot have closed.
    runScreenTo(2.0);
    tapTimer(); // not yet awake: the door is still open
    driver().step(10);
    // The component is what changes the batter's pictures and is attached when freezing starts, so
    // its absence shows that the early tap started nothing.
    EXPECT_EQ(node("inMould")->getComponent("TimerChangeComponent"), nullptr);
    EXPECT_EQ(timesPlayed(kTimerStart), 0) << "a sleeping timer is silent";

    // Runs on to 3.5 s, taps and returns the screen time of the release; the later moments in this
    // test are counted from it.
    const double tapped = startFreezing();
    EXPECT_FALSE(timer()->isEnabled()) << "once only";
    EXPECT_FALSE(driver().isShown("finger_0"));
    auto* change = dynamic_cast<TimerChangeComponent*>(node("inMould")->getComponent("TimerChangeComponent"));
    ASSERT_NE(change, nullptr);
    EXPECT_FLOAT_EQ(change->getDelayPerUnit(), 2.4f) << "4.8 s over the two pictures";
    // A second tap while the freezing runs. Its effect would show further down, as a second turn
    // of the hand or a second start sound.
    tapTimer();
    driver().step(5);

    // The door's frost: refrigerator1 … 4, 1.6 s each.
    for (int k = 0; k < 4; ++k) {
        // Samples the middle of each picture's 1.6 s, at 0.8, 2.4, 4.0 and 5.6 s after the tap, so
        // a frame more or less cannot land on a change of picture.
        runScreenTo(tapped + 1.6 * k + 0.8);
        EXPECT_TRUE(endsWith(pictureOf("refrigerator1_2"), "refrigerator" + std::to_string(k + 1) + ".png"))
            << k << ": " << pictureOf("refrigerator1_2");
    }
    // 5.1 s after the tap the hand and the batter's two pictures are done, but the door's fourth
    // frost picture lasts until 6.4 s. The swipe hint and the drag component must therefore still
    // be missing.
    runScreenTo(tapped + 4.8 + 0.3);
    EXPECT_NEAR(node("time1")->getRotation(), 360, 0.01) << "one turn, not two";
    EXPECT_TRUE(endsWith(pictureOf("inMould"), "PNG/5/grapes1.png")) << pictureOf("inMould");
    EXPECT_FALSE(driver().isShown("finger")) << "not yet";
    EXPECT_EQ(node("openNode")->getComponent("TouchLineComonent"), nullptr);

    runScreenTo(tapped + kFreezeTime + 0.1);
    EXPECT_NE(node("openNode")->getComponent("TouchLineComonent"), nullptr) << "the door can be swiped";
    EXPECT_TRUE(driver().isShown("finger"));
    const Vec2 from = node("finger")->getPosition();
    // 0.4 s after the previous reading the hint has to be more than 20 units further left.
    runScreenTo(tapped + kFreezeTime + 0.5);
    EXPECT_LT(node("finger")->getPosition().x, from.x - 20) << "sliding to the left";

    EXPECT_EQ(timesPlayed(kTimerStart), 1);
}

// Swipes over the door, each a list of per-frame sideways moves (negative: to the left); the door frame they leave,
// and whether the door went past the threshold.
struct Swipes {
    const char* name;
    // The outer list holds separate touches and the inner one the moves within a touch, so {{-5,
    // -5}, {-6}} is two swipes with the finger lifted in between.
    std::vector<std::vector<float>> swipes;
    // Compared when the door stays short of opening. In the opening cases the timeline plays on by
    // itself, so there the number just records the frame that was reached.
    int frame;
    bool opens;
};
// GoogleTest finds this overload through the argument's type and prints the case name in failures
// instead of the raw bytes of the struct.
void PrintTo(const Swipes& s, std::ostream* out) { *out << s.name; }

class DoorSwipeTest : public FreezeFixture, public ::testing::WithParamInterface<Swipes> {};

// The swipes are made one after another without a pause, then the door is either swinging open by
// itself or held at the expected frame. Both outcomes are read at once, before the opening
// animation has had time to end.
TEST_P(DoorSwipeTest, TheDoorFollowsTheFingerFrameByFrameUntilItIsFarEnoughOpen) {
    openScreen();
    freezeAll();
    FrozenLayer* frozen = screen();
    // The entrance has already played this sound once, so the test compares counts before and
    // after instead of expecting a fixed number.
    const long fridgeOnBefore = timesPlayed(kFridgeOn);
    for (const auto& moves : GetParam().swipes) swipe(moves);
    studio::TimelineAction* fridge = frozen->getFridgeTimeline();
    const long fridgeOnAfter = timesPlayed(kFridgeOn);
    auto* drag = dynamic_cast<OrvComponent*>(node("openNode")->getComponent("TouchLineComonent"));
    ASSERT_NE(drag, nullptr);
    if (GetParam().opens) {
        EXPECT_EQ(fridgeOnAfter, fridgeOnBefore + 1);
        EXPECT_TRUE(fridge->isPlaying()) << "swinging open by itself";
        EXPECT_EQ(fridge->getEndFrame(), 60);
        // The component stays attached to the node after the threshold and is switched off, which
        // is why it is looked up in both outcomes.
        EXPECT_FALSE(drag->isEnabled()) << "the drag is over";
        EXPECT_FALSE(driver().isShown("finger"));
    } else {
        EXPECT_EQ(frozen->getDoorFrame(), GetParam().frame);
        EXPECT_EQ(fridge->getCurrentFrame(), GetParam().frame);
        EXPECT_FALSE(fridge->isPlaying()) << "held where the finger left it";
        EXPECT_EQ(fridgeOnAfter, fridgeOnBefore);
        EXPECT_TRUE(drag->isEnabled());
        // Sixty more frames without a touch show that the door neither drifts on nor falls shut.
        driver().step(60);
        EXPECT_EQ(fridge->getCurrentFrame(), GetParam().frame) << "and stays there";
    }
}

// One unit to the left is one frame of "open", with fractions dropped and at most 6 frames per
// move: -5, -5, -5.5, -5 gives 20 and -100 gives 6. Going back, 10 frames minus 20 stops at 0. The
// door opens past 30, so five moves of 6 hold it at 30 and one more unit opens it. Frames add up
// across touches: 20 + 12 = 32.
INSTANTIATE_TEST_SUITE_P(
    Swipes, DoorSwipeTest,
    ::testing::Values(Swipes{"LessThanAUnitPerMoveDoesNothing", {{-0.5f, -0.9f, -0.99f}}, 0, false},
                      Swipes{"AFastSwipeMovesAtMostSixFrames", {{-100}}, 6, false},
                      Swipes{"AShortSwipeStaysShortOfOpen", {{-5, -5, -5.5f, -5}}, 20, false},
                      Swipes{"SwipingBackClosesItAgainAndStopsAtTheFirstFrame", {{-5, -5, 5, 5, 5, 5}}, 0, false},
                      Swipes{"ThirtyFramesAreNotEnough", {{-6, -6, -6, -6, -6}}, 30, false},
                      Swipes{"ThirtyOneOpenIt", {{-6, -6, -6, -6, -6, -1}}, 31, true},
                      Swipes{"ShortSwipesAddUp", {{-5, -5, -5, -5}, {-6, -6}}, 32, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Without a finger: the device tilted sideways (on a computer the held arrow keys, arrowKeyTilt) swings the door,
// one frame of "open" per game frame while the reading leans far enough; each hold is a reading and how many frames
// it is kept, and the door ends flat (no lean) or open.
struct Tilts {
    const char* name;
    // Holds follow one another without a break; a reading stays in force until the next one is
    // sent.
    std::vector<std::pair<Acceleration, int>> holds;
    int frame;  // the door's frame of "open" left
    int shown;  // the refrigerator's frame shown (100: still shut, as the door closed)
    bool opens;
};
void PrintTo(const Tilts& t, std::ostream* out) { *out << t.name; }

const Acceleration kLeftArrow = arrowKeyTilt(true, false, false, false);
const Acceleration kRightArrow = arrowKeyTilt(false, true, false, false);
// The vector is about one unit long, as gravity is, and leans some 11 degrees sideways, which is
// too little to move the door.
const Acceleration kSlightLean{-0.2, 0, -0.98};

class DoorTiltTest : public FreezeFixture, public ::testing::WithParamInterface<Tilts> {};

// The tilt counterpart of the swipe test: the threshold, the sound and the end of the drag must
// come out the same, whichever way the door was moved.
TEST_P(DoorTiltTest, TiltingSidewaysSwingsTheDoorLikeASwipe) {
    openScreen();
    freezeAll();
    FrozenLayer* frozen = screen();
    const long fridgeOnBefore = timesPlayed(kFridgeOn);
    for (const auto& [reading, frames] : GetParam().holds) {
        driver().tilt(reading);
        driver().step(frames);
    }
    driver().tilt(arrowKeyTilt(false, false, false, false)); // keys let go
    // One frame lets the level reading arrive. The door must not move in it, or the 30-frame case
    // would tip over to 31 and open.
    driver().step();
    studio::TimelineAction* fridge = frozen->getFridgeTimeline();
    auto* drag = dynamic_cast<OrvComponent*>(node("openNode")->getComponent("TouchLineComonent"));
    ASSERT_NE(drag, nullptr);
    if (GetParam().opens) {
        EXPECT_EQ(timesPlayed(kFridgeOn), fridgeOnBefore + 1);
        EXPECT_TRUE(fridge->isPlaying()) << "swinging open by itself";
        EXPECT_FALSE(drag->isEnabled()) << "nothing moves the door any more";
        EXPECT_FALSE(driver().isShown("finger"));
        // Once the door swings by itself, ten frames of the opposite lean must not hold it or turn
        // it back.
        driver().tilt(kRightArrow);
        driver().step(10);
        EXPECT_TRUE(fridge->isPlaying()) << "tilting back does not stop it";
    } else {
        EXPECT_EQ(frozen->getDoorFrame(), GetParam().frame);
        // The door's own count and the frame on show can differ: a door that has not been moved
        // counts 0, while the refrigerator still shows frame 100, where "close" ended.
        EXPECT_EQ(fridge->getCurrentFrame(), GetParam().shown);
        EXPECT_FALSE(fridge->isPlaying());
        EXPECT_EQ(timesPlayed(kFridgeOn), fridgeOnBefore);
        driver().step(60);
        EXPECT_EQ(fridge->getCurrentFrame(), GetParam().shown) << "held level, it stays";
    }
}

// A full lean moves one frame per game frame, so 31 frames open the door and 30 do not. Twenty to
// the left and 25 to the right reach 0 after 20, and the other five change nothing. The slight
// lean in the middle of the last case adds nothing: 20 + 0 + 11 = 31.
INSTANTIATE_TEST_SUITE_P(
    Tilts, DoorTiltTest,
    ::testing::Values(Tilts{"ThirtyOneFramesToTheLeftOpenIt", {{kLeftArrow, 31}}, 31, 31, true},
                      Tilts{"ThirtyFramesAreNotEnough", {{kLeftArrow, 30}}, 30, 30, false},
                      Tilts{"TiltingRightClosesItAndStopsAtTheFirstFrame", {{kLeftArrow, 20}, {kRightArrow, 25}}, 0,
                            0, false},
                      Tilts{"ASlightLeanDoesNothing", {{kSlightLean, 60}}, 0, 100, false},
                      Tilts{"ShortTiltsAddUp", {{kLeftArrow, 20}, {kSlightLean, 10}, {kLeftArrow, 11}}, 31, 31,
                            true}),
    [](const auto& info) { return std::string(info.param.name); });

// The lean starts 2.0 s after the tap and is held for 60 frames, about a second, which lies inside
// the 6.4 s of freezing.
TEST_F(FrozenLayerTest, TiltingBeforeTheFreezingIsOverDoesNotMoveTheDoor) {
    const double tapped = startFreezing();
    runScreenTo(tapped + 2.0);
    driver().tilt(kLeftArrow);
    driver().step(60); // into the time the door waits: only readings after that move it
    EXPECT_EQ(screen()->getFridgeTimeline()->getCurrentFrame(), 100) << "still shut";
}

// The swipe hint, frame by frame while the door waits: when the hand first shows, how far left it travels over the
// door, and how often it starts over.
struct HintSeen {
    // Seconds from the start of watching; -1 means the hint has not been seen, so the test can
    // tell "not at all" from "at once".
    double firstShown = -1;
    float farthestLeft = 0; // world x travelled from where it starts, at most
    int slides = 0;         // times it appeared after being hidden
    bool outsideTheDoor = false;
};

class DoorHintTest : public FreezeFixture {
protected:
    // Steps frame by frame and counts a slide whenever the hand goes from hidden to shown. Because
    // wasShown starts as false, a hand already visible in the first frame counts as a slide too.
    HintSeen watchHint(double seconds) {
        HintSeen seen;
        const double from = screenTime();
        // The area is measured once before the loop, so the check relies on openNode staying in
        // place while the hint is watched.
        const Rect door = NodeHelper::worldRect(node("openNode"));
        bool wasShown = false;
        float startX = 0;
        while (screenTime() < from + seconds) {
            driver().step();
            const bool shown = driver().isShown("finger");
            const Vec2 at = driver().worldPosition("finger");
            if (shown && !wasShown) {
                ++seen.slides;
                startX = at.x;
                if (seen.firstShown < 0) seen.firstShown = screenTime() - from;
            }
            if (shown) {
                // Keeps the longest distance over all slides; startX is set anew when the hand
                // reappears, so the distances of two slides are not added together.
                seen.farthestLeft = std::max(seen.farthestLeft, startX - at.x);
                if (!door.containsPoint(at)) seen.outsideTheDoor = true;
            }
            wasShown = shown;
        }
        return seen;
    }
};

TEST_F(DoorHintTest, AHandSlidesAcrossTheDoorUntilItIsSwipedOpenAndThenIsGone) {
    openScreen();
    const double tapped = startFreezing();
    // Watching starts 0.05 s early, so the limit of 0.15 s below leaves the hint about 0.1 s after
    // the freezing ends.
    runScreenTo(tapped + kFreezeTime - 0.05); // just before the door can be swiped
    ASSERT_FALSE(driver().isShown("finger"));
    const HintSeen waiting = watchHint(8.0);
    EXPECT_GE(waiting.firstShown, 0) << "a hint within 8 s";
    EXPECT_LT(waiting.firstShown, 0.15) << "at once, as the door starts waiting";
    EXPECT_GE(waiting.slides, 2) << "again and again while nobody swipes";
    // The hand is seen once per frame, so its farthest point may be missed by up to one frame's
    // travel; that distance is the tolerance.
    const float perFrame = FrozenLayer::kDoorHintDistance / FrozenLayer::kDoorHintTime * float(kFrame);
    EXPECT_NEAR(waiting.farthestLeft, FrozenLayer::kDoorHintDistance, perFrame + 0.5f) << "across the door, leftwards";
    EXPECT_FALSE(waiting.outsideTheDoor) << "along the door's swipe area";

    swipe({-5, -5, -5}); // not far enough: the hint goes on
    EXPECT_GE(watchHint(4.0).slides, 1);

    // The earlier 15 frames still count. The third of these moves brings the door to 33, past the
    // threshold, and the remaining ones no longer matter.
    swipe({-6, -6, -6, -6, -6, -6});
    const HintSeen opened = watchHint(1.0); // the door swings open and the moulds come out, up to the page turn
    EXPECT_EQ(opened.slides, 0) << "gone once the door opens";
    EXPECT_FALSE(driver().isShown("finger"));
}

TEST_F(FrozenLayerTest, SwipingBeforeTheFreezingIsOverDoesNotMoveTheDoor) {
    const double tapped = startFreezing();
    runScreenTo(tapped + 3.0);
    // Seven moves of 6 make 42 frames, enough to open a waiting door, so it is the unfinished
    // freezing that keeps it shut.
    swipe({-6, -6, -6, -6, -6, -6, -6});
    EXPECT_EQ(doorFrame(), 0);
    EXPECT_EQ(screen()->getFridgeTimeline()->getCurrentFrame(), 100) << "still shut";
}

// The door swung open: the moulds come out to the middle, grow and the page turns.
class FrozenLayerFinaleTest : public FrozenLayerTest {
protected:
    // Opens the door; returns the screen time at which it has swung fully open.
    double openTheDoor() {
        freezeAll();
        // Five moves reach 30 and the sixth passes the threshold at 36; the timeline then plays
        // the remaining 24 frames to 60 by itself.
        swipe({-6, -6, -6, -6, -6, -6});
        studio::TimelineAction* fridge = screen()->getFridgeTimeline();
        // A non-fatal check, because GoogleTest's ASSERT macros cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(stepUntil([fridge] { return fridge->getCurrentFrame() == 60; }, 1.0));
        return screenTime();
    }
};

TEST_F(FrozenLayerFinaleTest, TheFrozenMouldsComeOutAndThePageTurnsToTheDecorationScreen) {
    ScopedScreenClass decoration("DecorationLayer", &StandInDecoration::createObject);
    // The reference keeps the screen alive after its scene is replaced, so the last line can still
    // ask for its parent.
    RefPtr<FrozenLayer> frozen = screen();
    openTheDoor();
    Node* mould = node("mould");
    EXPECT_EQ(mould->getParent()->getName(), "optionLayer") << "in front of everything";
    int bursts = 0;
    for (Node* child : frozen->getChildren()) bursts += dynamic_cast<particleLayer*>(child) != nullptr;
    EXPECT_EQ(bursts, 1);
    EXPECT_EQ(effectsPlayed().back(), kCelebrate);

    const double open = screenTime();
    // The growth to double size takes 0.8 s and the page turns about 1.0 s after the door is open,
    // so this moment falls into the pause between the two.
    runScreenTo(open + 0.8 + kFrame);
    EXPECT_NEAR(mould->getScaleX(), 2.0, 1e-4);
    const Size visible = Director::getInstance()->getVisibleSize();
    EXPECT_NEAR(world(mould).x, visible.width / 2, 0.5) << "the middle of the screen";
    EXPECT_NEAR(world(mould).y, visible.height / 2, 0.5);
    EXPECT_EQ(transition(), nullptr) << "a moment to look first";
    runScreenTo(open + 1.0 + 2 * kFrame);
    auto* turn = dynamic_cast<TransitionPageTurn*>(runningScene());
    ASSERT_NE(turn, nullptr) << "the page turns";
    EXPECT_FALSE(turn->isBackwards());
    ASSERT_TRUE(stepUntil([this] { return transition() == nullptr; }, 1.5));
    EXPECT_NE(dynamic_cast<StandInDecoration*>(driver().runningScreen()), nullptr);
    // A count of 1 shows that the new scene took the place of the old one and was not pushed on
    // top of it.
    EXPECT_EQ(Director::getInstance()->getSceneCount(), 1u) << "replaced";
    EXPECT_EQ(frozen->getParent(), nullptr) << "the freezing screen has left its scene";
}

TEST_F(FrozenLayerFinaleTest, WithoutADecorationScreenTheScreenStaysAndSaysWhy) {
    // With no creator behind the name, the screen's lookup of its successor comes back empty while
    // this object lives.
    ScopedScreenClass none("DecorationLayer", nullptr);
    LogCapture log;
    openTheDoor();
    // 2.5 s is well past the 1.0 s after which the page would turn, so the screen has had its
    // chance to move.
    runScreenTo(screenTime() + 2.5);
    EXPECT_NE(screen(), nullptr) << "no move";
    EXPECT_EQ(transition(), nullptr);
    EXPECT_TRUE(log.contains("FrozenLayer: no screen is registered as \"DecorationLayer\"")) << log.text();
    EXPECT_EQ(log.count(LogLevel::Error), 0u) << log.text();
}

TEST_F(FrozenLayerTest, TheHomeButtonAsksToStartOverAndNoLetsTheScreenGoOn) {
    runScreenTo(1.5); // the button has flown in
    ASSERT_TRUE(driver().isShown("btn_home"));
    const Vec2 home = driver().worldPosition("btn_home");
    EXPECT_LT(home.x, 160) << "top left";
    EXPECT_GT(home.y, Director::getInstance()->getVisibleSize().height - 160);
    // Taken before the tap, so that the sound list below starts with whatever the tap itself
    // plays.
    const double pressed = driver().now();
    driver().tap(home);
    driver().step();
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(dialog()->getText(), "Do you want to start over with a new game?");
    ASSERT_FALSE(sounds(AudioOp::PlayEffect, pressed).empty());
    EXPECT_EQ(sounds(AudioOp::PlayEffect, pressed).front().name, kButton);
    answer("btn_no");
    ASSERT_TRUE(stepUntil([this] { return dialog() == nullptr; }, 1.0));
    // The timer wakes at 3.3 s, so finding it awake at 3.4 s shows that the dialog did not hold up
    // the entrance.
    runScreenTo(kDoorClosed + 0.1);
    EXPECT_TRUE(timer()->isEnabled()) << "the entrance went on under the dialog";

    driver().tap(driver().worldPosition("btn_home"));
    driver().step();
    answer("btn_yes");
    ASSERT_TRUE(stepUntil([this] { return !homeEntries_.empty(); }, 6.0)) << "a new game starts on the home screen";
    EXPECT_EQ(Director::getInstance()->getSceneCount(), 1u);
}

TEST_F(FrozenLayerTest, TheScreenSoundsComeInOrderAndAreAllPackaged) {
    ScopedScreenClass decoration("DecorationLayer", &StandInDecoration::createObject);
    freezeAll();
    swipe({-6, -6, -6, -6, -6, -6});
    // After the swipe the door needs about 0.4 s to swing open and the celebration follows at
    // once, so one second takes in the last expected sound. The fridge sound stands twice in the
    // list: once for the entrance and once for the swiped door.
    runScreenTo(screenTime() + 1.0);
    const std::vector<std::string> expected{kFlyIn,  kFridgeOn, kFridgeOff, kTimerStart, kFreezing,
                                            kFrozen, kWellDone, kFridgeOn,  kCelebrate};
    EXPECT_EQ(effectsSinceEntry(), expected);
    for (const std::string& name : expected)
        EXPECT_FALSE(FileUtils::getInstance().fullPathForFilename(name).empty()) << name << " is not packaged";

    // The freezing hum loops while the batter freezes and is stopped when it is frozen.
    int humId = -1;
    bool stopped = false;
    // The hum is followed by the id its play call received. A stop or a pause counts as its end,
    // but only when it comes after that call and carries the same id.
    for (const AudioCall& call : audio().calls()) {
        if (call.op == AudioOp::PlayEffect && call.name == kFreezing) {
            EXPECT_TRUE(call.loop);
            humId = call.id;
        }
        if (humId != -1 && (call.op == AudioOp::StopEffect || call.op == AudioOp::PauseEffect) && call.id == humId)
            stopped = true;
    }
    EXPECT_NE(humId, -1);
    EXPECT_TRUE(stopped) << "the hum ends with the freezing";
}

} // namespace
