/*
 * Exercises the game's helpers for named object creation, movement actions, sound, the back key
 * and the visible area against a headless driver. Most tests use a fixture that puts one node into
 * a running scene, start something on it, then advance the driver by frames or seconds and compare
 * positions, callbacks or recorded sounds. A frame lasts 1/60 s, so frame counts in the tests
 * translate directly into action time. SoundPlayer and KeyBackEvent are reached through shared
 * instances, so what a test changes there can be seen by later ones.
 */
#include "GameFixture.h"

#include "helpers/ActionHelper.h"
#include "helpers/BezierCreator.h"
#include "core/CMVisibleRect.h"
#include "core/DynObject.h"
#include "helpers/KeyBackEvent.h"
#include "core/SoundPlayer.h"

#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/GLView.h"
#include "engine/scene/Scene.h"

#include <algorithm>
#include <cmath>

using namespace engine;

namespace {

class RegisteredThing : public Node, public DynObject {
    DECLARE_DYNCLASS(RegisteredThing)
public:
    // Differs from the marker in Impostor, so a test can tell which factory made an object.
    int marker = 1;
};
IMPLEMENT_DYNCLASS(RegisteredThing)

class Impostor : public Node, public DynObject {
public:
    int marker = 2;
};
// Creates the rival object for the duplicate registration. Autorelease gives up the reference from
// new, so the caller does not own the result.
DynObject* makeImpostor() {
    auto* n = new Impostor();
    n->autorelease();
    return n;
}

class HelpersTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        scene = Scene::create();
        driver().director().runWithScene(scene);
        // Spends the scene's first frame here, so that tests count frames only from their own
        // start.
        driver().step();
        node = Node::create();
        scene->addChild(node);
    }
    Scene* scene = nullptr;
    Node* node = nullptr;
};

// The cubic Bézier formula, worked out independently of the engine to give expected positions. At
// t = 0.5 the weights are 1/8, 3/8, 3/8 and 1/8.
Vec2 cubic(Vec2 a, Vec2 b, Vec2 c, Vec2 d, float t) {
    float u = 1 - t;
    return a * (u * u * u) + b * (3 * t * u * u) + c * (3 * t * t * u) + d * (t * t * t);
}

} // namespace

TEST(ClassRegistry, CreatesByNameAndKeepsTheFirstRegistration) {
    HeadlessDriver driver;
    DynClassInfo second("RegisteredThing", &makeImpostor);
    DynObject::Register(&second);
    // Had the second registration won, the object would be an Impostor and this cast would give
    // null, so the next check already catches it.
    auto* made = dynamic_cast<RegisteredThing*>(DynObject::createDynObject("RegisteredThing"));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->marker, 1);
    EXPECT_EQ(made->getClassInfo()->name, "RegisteredThing");
    EXPECT_EQ(DynObject::createDynObject("NoSuchClass"), nullptr);
    DynObject::Register(nullptr); // ignored
}

TEST_F(HelpersTest, BezierCreatorPlacesThenRunsOneSegmentPerThreePoints) {
    EXPECT_EQ(BezierCreator::createAction({}, 1.0f), nullptr);
    // One starting point plus two groups of three use seven of the eight points, which leaves
    // (999, 999) over.
    std::vector<Vec2> points{{0, 0}, {0, 300}, {300, 300}, {300, 0}, {400, 100}, {500, 100}, {600, 0}, {999, 999}};
    // Starts away from the first point, so the curve matches only if the action first places the
    // node at (0, 0).
    node->setPosition({-50, -50});
    auto* action = BezierCreator::createAction(points, 0.5f);
    ASSERT_NE(action, nullptr);
    EXPECT_FLOAT_EQ(action->getDuration(), 1.0f); // two segments; the leftover point is ignored
    node->runAction(action);
    // 15 frames are 0.25 s, half of a 0.5 s segment, where the curve is at (150, 225).
    driver().step(15); // a quarter of the way: half of the first segment
    Vec2 expected = cubic({0, 0}, {0, 300}, {300, 300}, {300, 0}, 0.5f);
    EXPECT_NEAR(node->getPositionX(), expected.x, 0.01f);
    EXPECT_NEAR(node->getPositionY(), expected.y, 0.01f);
    driver().step(45);
    EXPECT_NEAR(node->getPositionX(), 600, 1e-3f);
    EXPECT_NEAR(node->getPositionY(), 0, 1e-3f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(HelpersTest, ShakeEndsWhereItBeganAfterPointThreeSeconds) {
    node->setPosition({200, 300});
    // 10 is the distance d and 0.05 s the time of one move, which is 3 frames; the whole shake
    // lasts six times that.
    node->runAction(ActionHelper::createShakeAction(10, 0.05f));
    driver().step(3); // the first move, (-d, -d) in t
    EXPECT_NEAR(node->getPositionX(), 190, 1e-3f);
    EXPECT_NEAR(node->getPositionY(), 290, 1e-3f);
    // Frame 17 of 18: the action must still be running, which pins the end to the very next step.
    driver().step(14);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    driver().step(1); // 18 frames = 0.3 s
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    EXPECT_NEAR(node->getPositionX(), 200, 1e-3f);
    EXPECT_NEAR(node->getPositionY(), 300, 1e-3f);
}

TEST_F(HelpersTest, SquashEndsSlightlyNarrow) {
    auto* squash = ActionHelper::getScaleBtnAction();
    EXPECT_NEAR(squash->getDuration(), 0.58f, 1e-5f);
    node->runAction(squash);
    // Slightly more than the 0.58 s duration, so the last scale has been applied.
    driver().advance(0.6);
    EXPECT_FLOAT_EQ(node->getScaleX(), 0.99f);
    EXPECT_FLOAT_EQ(node->getScaleY(), 1.0f);
}

TEST_F(HelpersTest, OutsidePointsSitJustBeyondEachEdge) {
    node->setContentSize({100, 50});
    node->setAnchorPoint({0.5f, 0.5f});
    Size visible = Director::getInstance()->getVisibleSize();
    Vec2 target{320, 480};
    struct Case { int dir; Vec2 expected; };
    // The node is 100 by 50 with a centred anchor, so it has to sit half its size past an edge to
    // be just out of sight: 25 above or below, 50 to either side. The coordinate along the edge
    // stays that of the target.
    for (auto c : {Case{ActionHelper::kTop, {320, visible.height + 25}}, Case{ActionHelper::kBottom, {320, -25}},
                   Case{ActionHelper::kLeft, {-50, 480}}, Case{ActionHelper::kRight, {visible.width + 50, 480}}}) {
        Vec2 p = ActionHelper::outsidePoint(node, target, c.dir);
        EXPECT_NEAR(p.x, c.expected.x, 1e-3f) << "side " << c.dir;
        EXPECT_NEAR(p.y, c.expected.y, 1e-3f) << "side " << c.dir;
    }
}

TEST_F(HelpersTest, ShowBackInOutArrivesAndCallsDone) {
    node->setContentSize({100, 100});
    bool done = false;
    ActionHelper::showBackInOut(node, {320, 480}, ActionHelper::kLeft, [&] { done = true; }, 1.1f);
    // Checked before any frame has run: the node must be moved off screen at once, or it would
    // flash at its old place.
    EXPECT_LT(node->getPositionX(), 0);
    driver().advance(1.1);
    // One extra frame leaves room for rounding in the summed frame times before the callback is
    // expected.
    driver().step();
    EXPECT_TRUE(done);
    EXPECT_NEAR(node->getPositionX(), 320, 1e-3f);
}

// Hiding with removal keeps the node alive until its last step; a node taken away before then must still go.
TEST_F(HelpersTest, HideWithRemovalLeaksNothingWhenTheNodeIsRemovedFirst) {
    // Counted before the node exists, so equality at the end means that the node, its actions and
    // whatever they held are all gone.
    const std::int64_t before = Ref::liveObjectCount();
    Node* leaving = Node::create();
    scene->addChild(leaving);
    ActionHelper::hide(leaving, ActionHelper::kLeft, [] {}, true, 1.0f);
    driver().advance(0.3);
    leaving->removeFromParent(); // the screen moved on mid-way
    // Runs past the point where the hide would have ended, so anything still waiting for that end
    // has had its chance to go.
    driver().advance(1.0);
    EXPECT_EQ(Ref::liveObjectCount(), before);
}

TEST_F(HelpersTest, HideWithRemovalTakesTheNodeAwayAndCallsDone) {
    const std::int64_t before = Ref::liveObjectCount();
    Node* leaving = Node::create();
    scene->addChild(leaving);
    bool done = false;
    ActionHelper::hide(leaving, ActionHelper::kRight, [&] { done = true; }, true, 0.5f);
    driver().advance(0.6);
    EXPECT_TRUE(done);
    // The node may already be destroyed here, so the pointer is only compared with the children
    // and never followed.
    EXPECT_EQ(std::count(scene->getChildren().begin(), scene->getChildren().end(), leaving), 0);
    EXPECT_EQ(Ref::liveObjectCount(), before);
}

TEST_F(HelpersTest, DelayedEffectsPlayInOrderAfterTheirDelay) {
    SoundPlayer* player = SoundPlayer::getInstance();
    player->playEffect("sound/start.mp3", 0.5f);
    player->playEffect("sound/general/button_general.mp3", 0.5f);
    // 0.45 s is short of the 0.5 s delay, and the further 0.1 s goes past it.
    driver().advance(0.45);
    EXPECT_TRUE(effectsPlayed().empty());
    driver().advance(0.1);
    EXPECT_EQ(effectsPlayed(), (std::vector<std::string>{"sound/start.mp3", "sound/general/button_general.mp3"}));
}

TEST_F(HelpersTest, MusicAskedForAgainIsNotRestarted) {
    SoundPlayer* player = SoundPlayer::getInstance();
    player->playBackGroundMusic("sound/Happy Guitars.mp3");
    player->playBackGroundMusic("sound/Happy Guitars.mp3");
    EXPECT_EQ(audio().musicPlayed(), std::vector<std::string>{"sound/Happy Guitars.mp3"});
    // 0.8 is the default music volume. It holds only while earlier tests leave the shared player
    // at its defaults.
    EXPECT_FLOAT_EQ(AudioEngine::getInstance().getBackgroundMusicVolume(), 0.8f);
}

// The volumes come back from the settings file; a damaged value (a string, out of range) is logged and the default
// used, never thrown over.
TEST_F(HelpersTest, VolumesAreReadBackAndDamagedValuesFallBackToTheDefaults) {
    SoundPlayer* player = SoundPlayer::getInstance();
    const std::string settings = FileUtils::getInstance().getWritablePath() + "settings.json";
    player->setSoundV(0.3f);
    player->setMusicV(0.6f);
    player->flushVolume();
    // Overwrites the volumes in memory after the flush, so 0.3 and 0.6 can come back only from the
    // settings file.
    player->setSoundV(1);
    player->setMusicV(1);
    player->initVolume();
    EXPECT_FLOAT_EQ(player->getSoundV(), 0.3f);
    EXPECT_FLOAT_EQ(player->getMusicV(), 0.6f);

    struct Damaged {
        const char* text;
        const char* logged;
        float sound, music; // what is read: the good value, or the default (1 and 0.8)
    };
    // Each text damages one key and keeps the other good, which shows that the keys fall back
    // separately. The order matters too: the first case leaves music at 0.5, so the 0.8 expected
    // next must be the default and not the value already held.
    const Damaged cases[] = {
        {R"({"game_sound": "loud", "game_music": 0.5})", "game_sound must be a number from 0 to 1, not \"loud\"", 1, 0.5f},
        {R"({"game_sound": 0.5, "game_music": 7})", "game_music must be a number from 0 to 1, not 7", 0.5f, 0.8f},
        {R"({"game_sound": 0.5, "game_music": null})", "game_music must be a number from 0 to 1, not null", 0.5f, 0.8f},
        {R"({"game_sound": [1], "game_music": 0.25})", "game_sound must be a number from 0 to 1, not [1]", 1, 0.25f},
    };
    for (const Damaged& c : cases) {
        ASSERT_TRUE(FileUtils::writeText(settings, c.text));
        LogCapture log;
        player->initVolume();
        EXPECT_TRUE(log.contains(c.logged)) << c.text;
        EXPECT_FLOAT_EQ(player->getSoundV(), c.sound) << c.text;
        EXPECT_FLOAT_EQ(player->getMusicV(), c.music) << c.text;
    }
    player->setSoundV(1); // the player lives on into the next test
    player->setMusicV(0.8f);
}

TEST_F(HelpersTest, BackKeyGoesToTheFrontMostHandlerThatTakesIt) {
    Node* behind = Node::create();
    Node* front = Node::create();
    // The higher z-order of 2 puts this node in front of the other, at 1.
    scene->addChild(behind, 1);
    scene->addChild(front, 2);
    std::vector<std::string> calls;
    bool frontTakes = true;
    KeyBackEvent::getInstance()->addBackEvent([&] { calls.push_back("behind"); return true; }, behind);
    // Captures frontTakes by reference, so changing the variable later changes the answer of the
    // handler already registered.
    KeyBackEvent::getInstance()->addBackEvent([&] { calls.push_back("front"); return frontTakes; }, front);

    driver().backKey();
    driver().step();
    EXPECT_EQ(calls, (std::vector<std::string>{"front"}));

    calls.clear();
    frontTakes = false;
    driver().backKey();
    driver().step();
    // A handler returning false is still called first, then the key passes to the node behind it.
    EXPECT_EQ(calls, (std::vector<std::string>{"front", "behind"}));

    calls.clear();
    // The node given at registration is the key for removal. Since frontTakes is still false, a
    // handler left in place would show up as an extra "front" entry.
    KeyBackEvent::getInstance()->removeEvent(front);
    front->removeFromParent();
    driver().backKey();
    driver().step();
    EXPECT_EQ(calls, (std::vector<std::string>{"behind"}));
}

TEST_F(HelpersTest, BackKeyIsReportedOnReleaseOnly) {
    int calls = 0;
    KeyBackEvent::getInstance()->addBackEvent([&] { ++calls; return true; }, node);
    // Built by hand because this test needs the press and the release in separate frames, with a
    // check between them.
    ViewInput press{ViewInput::Kind::KeyPressed};
    press.key = KeyCode::Back;
    driver().view().queueInput(press);
    driver().step();
    EXPECT_EQ(calls, 0);
    ViewInput release{ViewInput::Kind::KeyReleased};
    release.key = KeyCode::Back;
    driver().view().queueInput(release);
    driver().step();
    EXPECT_EQ(calls, 1);
}

// One screen size in pixels with the stretched design size and the offset of the 640 by 960 design
// inside it.
struct VisibleRectCase {
    Size frame;
    Size realDesign;
    Vec2 offset;
};

class VisibleRectTest : public ::testing::TestWithParam<VisibleRectCase> {};

TEST_P(VisibleRectTest, StretchesTheDesignAlongTheLongSide) {
    const VisibleRectCase& c = GetParam();
    HeadlessDriver::Options options;
    options.frameSize = c.frame;
    // The driver must exist before setupVisibleRect, which works from the frame size given to it
    // here.
    HeadlessDriver driver(options);
    CMVisibleRect::setupVisibleRect(640, 960);
    EXPECT_NEAR(CMVisibleRect::getRealDesignSize().width, c.realDesign.width, 0.01f);
    EXPECT_NEAR(CMVisibleRect::getRealDesignSize().height, c.realDesign.height, 0.01f);
    EXPECT_NEAR(CMVisibleRect::getDesignOffset().x, c.offset.x, 0.01f);
    EXPECT_NEAR(CMVisibleRect::getDesignOffset().y, c.offset.y, 0.01f);
    // The engine shows exactly the stretched design area.
    Size visible = Director::getInstance()->getVisibleSize();
    EXPECT_NEAR(visible.width, c.realDesign.width, 0.01f);
    EXPECT_NEAR(visible.height, c.realDesign.height, 0.01f);
    EXPECT_NEAR(Director::getInstance()->getVisibleOrigin().x, 0, 0.01f);
    EXPECT_NEAR(Director::getInstance()->getVisibleOrigin().y, 0, 0.01f);
    // The centre stays at half of 640 by 960 for every frame, so layouts built around it need no
    // change on longer or wider screens.
    EXPECT_EQ(CMVisibleRect::getDesignCenter(), (Vec2{320, 480}));
}

// The first frame is taller than the design: 1080 / 640 gives a scale of 1.6875, 1920 / 1.6875 is
// 1137.78, and half of the extra 177.78 is the offset 88.89. The second is wider: 2048 / 960 gives
// 2.1333, 1536 / 2.1333 is 720, and half of the extra 80 is 40. The third matches the design
// exactly, so nothing is stretched.
INSTANTIATE_TEST_SUITE_P(Frames, VisibleRectTest,
                         ::testing::Values(VisibleRectCase{{1080, 1920}, {640, 1137.78f}, {0, 88.89f}},
                                           VisibleRectCase{{1536, 2048}, {720, 960}, {40, 0}},
                                           VisibleRectCase{{640, 960}, {640, 960}, {0, 0}}));
