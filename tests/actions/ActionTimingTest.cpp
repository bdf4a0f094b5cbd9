// Timed actions under fixed 1/60 s frames: sequences end on the frame their time says, nested containers end
// exactly, step boundaries land on exact values, endless repeats do not drift, and moves stack.
#include "EngineTestSupport.h"

#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/RefPtr.h"

#include <cmath>
#include <functional>

using namespace engine;
using enginetest::EngineTest;

namespace {

constexpr float kTolerance = 1e-3f;

class ActionTimingTest : public EngineTest {
protected:
    Node* addNode(Vec2 at = {0, 0}) {
        Node* node = Node::create();
        node->setPosition(at);
        scene()->addChild(node);
        return node;
    }
};

// The shake: (-d,-d) in t, (2d,2d) in 2t, (-2d,-2d) in 2t, (d,d) in t with d = 10, t = 0.05 lasts 0.3 s, so it ends on
// the 18th frame, back where it started.
TEST_F(ActionTimingTest, ShakeSequenceEndsOnTheEighteenthFrameWhereItStarted) {
    const float d = 10, t = 0.05f;
    Node* node = addNode({200, 300});
    node->runAction(Sequence::create({MoveBy::create(t, {-d, -d}), MoveBy::create(2 * t, {2 * d, 2 * d}),
                                      MoveBy::create(2 * t, {-2 * d, -2 * d}), MoveBy::create(t, {d, d})}));
    // Frame k is at k/60 s; the step ends fall on frames 3, 9, 15 and 18.
    const struct { int frame; Vec2 at; } checkpoints[] = {
        {1, {200 - 10.0f / 3, 300 - 10.0f / 3}}, {3, {190, 290}}, {6, {200, 300}}, {9, {210, 310}},
        {15, {190, 290}}, {17, {200 - 10.0f / 3, 300 - 10.0f / 3}}, {18, {200, 300}},
    };
    int frame = 0;
    for (const auto& c : checkpoints) {
        frames(c.frame - frame);
        frame = c.frame;
        EXPECT_NEAR(c.at.x, node->getPositionX(), kTolerance) << "frame " << frame;
        EXPECT_NEAR(c.at.y, node->getPositionY(), kTolerance) << "frame " << frame;
        EXPECT_EQ(frame < 18 ? 1u : 0u, node->getNumberOfRunningActions()) << "frame " << frame;
    }
}

// Where an action ends: the callback at its end runs on exactly the frame its total time gives.
struct EndFrameCase {
    const char* what;
    std::function<FiniteTimeAction*(std::function<void()> mark)> build;
    std::vector<int> markFrames; // frames on which `mark` runs
    int doneFrame;               // the first frame after which the action no longer runs
};

class ActionEndFrameTest : public ActionTimingTest, public ::testing::WithParamInterface<EndFrameCase> {};

TEST_P(ActionEndFrameTest, CallbacksAndTheEndFallOnTheFrameOfTheirTime) {
    const EndFrameCase& c = GetParam();
    Node* node = addNode();
    int frame = 0;
    std::vector<int> marks;
    node->runAction(c.build([&] { marks.push_back(frame); }));
    int doneAt = -1;
    for (frame = 1; frame <= 200 && doneAt < 0; ++frame) {
        frames(1);
        if (node->getNumberOfRunningActions() == 0) doneAt = frame;
    }
    EXPECT_EQ(c.markFrames, marks);
    EXPECT_EQ(c.doneFrame, doneAt);
}

CallFunc* call(std::function<void()> f) { return CallFunc::create(std::move(f)); }

INSTANTIATE_TEST_SUITE_P(
    Cases, ActionEndFrameTest,
    ::testing::Values(
        EndFrameCase{"delay then call",
                     [](auto mark) { return Sequence::create({DelayTime::create(0.5f), call(mark)}); }, {30}, 30},
        EndFrameCase{"call first", [](auto mark) { return Sequence::create({call(mark), DelayTime::create(0.1f)}); },
                     {1}, 6},
        EndFrameCase{"nested sequences",
                     [](auto mark) {
                         return Sequence::create({Sequence::create({DelayTime::create(0.1f), DelayTime::create(0.2f)}),
                                                  call(mark),
                                                  Sequence::create({DelayTime::create(0.05f), call(mark)})});
                     },
                     {18, 21}, 21},
        EndFrameCase{"repeat of a sequence",
                     [](auto mark) { return Repeat::create(Sequence::create({DelayTime::create(0.05f), call(mark)}), 4); },
                     {3, 6, 9, 12}, 12},
        EndFrameCase{"spawn lasts as long as its longest",
                     [](auto mark) {
                         return Sequence::create(
                             {Spawn::create({DelayTime::create(0.3f), Sequence::create({DelayTime::create(0.1f), call(mark)})}),
                              call(mark)});
                     },
                     {6, 18}, 18},
        EndFrameCase{"spawn, repeat and a call in a row",
                     [](auto mark) {
                         return Sequence::create({Spawn::create({DelayTime::create(0.2f), DelayTime::create(0.1f)}),
                                                  Repeat::create(DelayTime::create(0.1f), 2), call(mark)});
                     },
                     {24}, 24},
        EndFrameCase{"repeat of a repeat",
                     [](auto mark) {
                         return Repeat::create(Repeat::create(Sequence::create({DelayTime::create(0.1f), call(mark)}), 2), 2);
                     },
                     {6, 12, 18, 24}, 24},
        EndFrameCase{"a step shorter than a frame still runs once",
                     [](auto mark) {
                         return Sequence::create({DelayTime::create(0.001f), call(mark), DelayTime::create(0.001f), call(mark)});
                     },
                     {1, 1}, 1}));

// The button squash: scale-to steps whose ends fall between frames still land exactly on their values.
TEST_F(ActionTimingTest, SquashStepsLandOnTheirExactScalesAtEveryBoundary) {
    const struct { float time, x, y; } steps[] = {
        {0, 1.0f, 1.0f},     {0.156f, 1.0f, 0.8f}, {0.132f, 0.8f, 1.0f}, {0.12f, 1.0f, 0.86f},
        {0.108f, 0.88f, 1.0f}, {0.096f, 1.0f, 0.89f}, {0.084f, 1.0f, 1.0f},
    };
    Node* node = addNode();
    node->setScale(1.3f, 0.7f);
    std::vector<std::pair<float, float>> landed;
    std::vector<FiniteTimeAction*> sequence;
    float total = 0;
    for (const auto& s : steps) {
        sequence.push_back(ScaleTo::create(s.time, s.x, s.y));
        sequence.push_back(CallFuncN::create([&landed](Node* n) { landed.emplace_back(n->getScaleX(), n->getScaleY()); }));
        total += s.time;
    }
    node->runAction(Sequence::create(sequence));

    int expectedFrames = static_cast<int>(std::ceil(total * 60 - 1e-3)); // 0.696 s: the 42nd frame
    frames(expectedFrames - 1);
    EXPECT_EQ(1u, node->getNumberOfRunningActions());
    frames(1);
    EXPECT_EQ(0u, node->getNumberOfRunningActions());

    ASSERT_EQ(std::size(steps), landed.size());
    for (std::size_t i = 0; i < landed.size(); ++i) {
        EXPECT_EQ(steps[i].x, landed[i].first) << "step " << i + 1;
        EXPECT_EQ(steps[i].y, landed[i].second) << "step " << i + 1;
    }
    EXPECT_EQ(1.0f, node->getScaleX());
    EXPECT_EQ(1.0f, node->getScaleY());
}

// Ends of "to" actions are the exact targets, whatever the start (start + (end - start) misses some of them by a
// rounding step, 0.7 -> 0.1 for one).
TEST_F(ActionTimingTest, ToActionsEndExactlyOnTheirTargets) {
    Node* node = addNode({0.7f, 0.86f});
    node->setScale(0.8f, 0.3f);
    node->setRotation(0.8f);
    node->setSkewX(0.3f);
    node->setSkewY(0.88f);
    node->setOpacity(3);
    node->runAction(Spawn::create({MoveTo::create(0.3f, {0.1f, -7.7f}), ScaleTo::create(0.3f, 0.1f, 0.05f),
                                   RotateTo::create(0.3f, 0.2f), SkewTo::create(0.3f, 0.05f, 0.2f),
                                   FadeTo::create(0.3f, 201)}));
    frames(18);
    EXPECT_EQ(Vec2(0.1f, -7.7f), node->getPosition());
    EXPECT_EQ(0.1f, node->getScaleX());
    EXPECT_EQ(0.05f, node->getScaleY());
    EXPECT_EQ(0.2f, node->getRotation());
    EXPECT_EQ(0.05f, node->getSkewX());
    EXPECT_EQ(0.2f, node->getSkewY());
    EXPECT_EQ(201, node->getOpacity());

    // The same for jumps and curves.
    Node* jumper = addNode({0.7f, 0.8f});
    jumper->runAction(Sequence::create({JumpTo::create(0.1f, {0.1f, 0.2f}, 30, 1), CallFuncN::create([](Node* n) {
        EXPECT_EQ(Vec2(0.1f, 0.2f), n->getPosition()) << "jump to";
    }), BezierTo::create(0.1f, {{5, 5}, {-5, 5}, {0.05f, 0.1f}})}));
    frames(12);
    EXPECT_EQ(Vec2(0.05f, 0.1f), jumper->getPosition()) << "bezier to";
}

struct ForeverCase {
    const char* what;
    float round;   // seconds per round
    int frames;    // frames to run
    int expectedRounds;
};

class RepeatForeverTest : public ActionTimingTest, public ::testing::WithParamInterface<ForeverCase> {};

TEST_P(RepeatForeverTest, RoundsKeepTimeWithoutDrift) {
    const ForeverCase& c = GetParam();
    Node* node = addNode();
    int rounds = 0;
    node->runAction(RepeatForever::create(Sequence::create({DelayTime::create(c.round), call([&] { ++rounds; })})));
    frames(c.frames - 1);
    int roundsBefore = static_cast<int>(std::floor((c.frames - 1) / 60.0 / c.round + 1e-6));
    EXPECT_EQ(roundsBefore, rounds) << "one frame before the last round ends";
    frames(1);
    EXPECT_EQ(c.expectedRounds, rounds);
    EXPECT_EQ(1u, node->getNumberOfRunningActions()) << "never done";
}

INSTANTIATE_TEST_SUITE_P(Cases, RepeatForeverTest,
                         ::testing::Values(ForeverCase{"whole frames", 0.1f, 600, 100},
                                           ForeverCase{"between frames", 0.11f, 660, 100},
                                           ForeverCase{"long run", 0.35f, 21 * 500, 500},
                                           ForeverCase{"shorter than a frame", 0.01f, 60, 100}));

// Rounds whose end falls a hair before a frame: the hair is carried into the next round, not dropped, so the count
// of rounds follows the total time however long it runs.
struct HairCase {
    float round;
    int frames;
};

class RepeatForeverCarryTest : public ActionTimingTest, public ::testing::WithParamInterface<HairCase> {};

TEST_P(RepeatForeverCarryTest, TimeLeftOverAtTheEndOfARoundIsNeverLost) {
    const HairCase& c = GetParam();
    RefPtr<Node> node = Node::create();
    long rounds = 0;
    RefPtr<RepeatForever> forever =
        RepeatForever::create(Sequence::create({DelayTime::create(c.round), call([&] { ++rounds; })}));
    forever->startWithTarget(node);
    const float dt = 1.0f / 60;
    for (int i = 0; i < c.frames; ++i) forever->step(dt);
    long expected = static_cast<long>(std::floor(static_cast<double>(dt) * c.frames / c.round + 1e-9));
    EXPECT_EQ(expected, rounds) << "round " << c.round << " s over " << c.frames << " frames";
    forever->stop();
}

INSTANTIATE_TEST_SUITE_P(Cases, RepeatForeverCarryTest,
                         ::testing::Values(HairCase{0.016662f, 36000}, HairCase{0.099995f, 60000},
                                           HairCase{0.1f, 60000}, HairCase{0.35f, 60000}, HairCase{0.0123f, 6000}));

TEST_F(ActionTimingTest, UpDownPromptReturnsToItsStartEveryRound) {
    Node* node = addNode({100, 100});
    node->runAction(RepeatForever::create(
        Sequence::create({MoveBy::create(0.35f, {0, 10}), MoveBy::create(0.35f, {0, -10})})));
    for (int round = 1; round <= 50; ++round) {
        frames(21);
        EXPECT_NEAR(110, node->getPositionY(), kTolerance) << "top of round " << round;
        frames(21);
        EXPECT_NEAR(100, node->getPositionY(), kTolerance) << "end of round " << round;
    }
}

TEST_F(ActionTimingTest, TwoMovesOnOneNodeAddUp) {
    Node* node = addNode({10, 10});
    node->runAction(MoveBy::create(1.0f, {60, 0}));
    node->runAction(MoveBy::create(0.5f, {0, 30}));
    node->runAction(MoveTo::create(1.0f, {10, 10})); // a "to" move does not undo the others' work either
    frames(30);
    EXPECT_NEAR(40, node->getPositionX(), kTolerance);
    EXPECT_NEAR(40, node->getPositionY(), kTolerance);
    // Something else moves the node meanwhile: the moves carry on from there.
    node->setPosition(node->getPosition() + Vec2{100, 0});
    frames(30);
    EXPECT_NEAR(170, node->getPositionX(), kTolerance);
    EXPECT_NEAR(40, node->getPositionY(), kTolerance);
}

// An action started from a callback starts on the next frame, whichever node runs first in the frame.
TEST_F(ActionTimingTest, ActionStartedFromACallbackTakesItsFullTimeWhateverTheNodeOrder) {
    Node* early = addNode();
    Node* caller = addNode();
    Node* late = addNode();
    // Actions are stepped node by node in the order the nodes got their first action: early, caller, late.
    early->runAction(DelayTime::create(10));
    int earlyDone = 0, lateDone = 0, frame = 0;
    caller->runAction(Sequence::create({DelayTime::create(0.1f), call([&] {
        early->runAction(Sequence::create({DelayTime::create(0.1f), call([&] { earlyDone = frame; })}));
        late->runAction(Sequence::create({DelayTime::create(0.1f), call([&] { lateDone = frame; })}));
    })}));
    late->runAction(DelayTime::create(10));
    for (frame = 1; frame <= 20; ++frame) frames(1);
    EXPECT_EQ(12, earlyDone);
    EXPECT_EQ(12, lateDone);
}

TEST_F(ActionTimingTest, StoppingTheRunningSequenceFromItsOwnCallbackEndsIt) {
    Node* node = addNode();
    int after = 0;
    node->runAction(Sequence::create({DelayTime::create(0.05f), call([node] { node->stopAllActions(); }),
                                      MoveBy::create(0.1f, {10, 0}), call([&] { ++after; })}));
    frames(20);
    EXPECT_EQ(0, after);
    EXPECT_EQ(0, node->getPositionX());
    EXPECT_EQ(0u, node->getNumberOfRunningActions());
}

TEST_F(ActionTimingTest, RemoveSelfAtTheEndOfASequenceTakesTheNodeOffAndFreesIt) {
    Node* node = addNode();
    std::int64_t before = Ref::liveObjectCount();
    node->runAction(Sequence::create({DelayTime::create(0.1f), RemoveSelf::create()}));
    frames(6);
    EXPECT_EQ(0u, scene()->getChildrenCount());
    frames(1);
    EXPECT_LT(Ref::liveObjectCount(), before);
}

} // namespace

namespace {

// Actions longer than a second go on past it at their own pace: a 2.5 s move is a fifth of the way at 0.5 s, still
// under way at 1 s and 2 s, and lands at 2.5 s; a 3 s rotation turns evenly for all of its time.
TEST_F(ActionTimingTest, ActionsLongerThanASecondRunTheirWholeTimeEvenly) {
    Node* mover = addNode({0, 0});
    Node* turner = addNode();
    mover->runAction(MoveTo::create(2.5f, {250, 0}));
    turner->runAction(RotateBy::create(3.0f, 360));
    const struct { int frame; float x, angle; } checkpoints[] = {
        {30, 50, 60}, {60, 100, 120}, {120, 200, 240}, {150, 250, 300}, {180, 250, 360}, {240, 250, 360},
    };
    int frame = 0;
    for (const auto& c : checkpoints) {
        frames(c.frame - frame);
        frame = c.frame;
        EXPECT_NEAR(mover->getPositionX(), c.x, kTolerance) << "frame " << frame;
        EXPECT_NEAR(turner->getRotation(), c.angle, 1e-2f) << "frame " << frame;
    }
    EXPECT_EQ(mover->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(turner->getNumberOfRunningActions(), 0u);
}

} // namespace

// The callers' contracts of actions: a duration is not negative and a call has a function. The test build stops at
// the broken call with its place; the release build warns and takes the old fallback (the action runs at once, no
// call action is made).
struct BrokenActionCase {
    const char* name;
    std::function<Action*()> make;
    const char* file;
    const char* condition;
};

void PrintTo(const BrokenActionCase& c, std::ostream* out) { *out << c.name; }

class BrokenActionContract : public EngineTest, public ::testing::WithParamInterface<BrokenActionCase> {};

TEST_P(BrokenActionContract, StopsTheTestBuildAtTheCall) {
    EXPECT_DEATH(GetParam().make(), brokenPrecondition(GetParam().file, GetParam().condition));
}

INSTANTIATE_TEST_SUITE_P(
    Actions, BrokenActionContract,
    ::testing::Values(
        BrokenActionCase{"NegativeDelay", [] { return DelayTime::create(-1.f); }, "Action.cpp", "duration >= 0.0f"},
        BrokenActionCase{"NegativeMove", [] { return MoveBy::create(-0.25f, {10, 0}); }, "Action.cpp",
                         "duration >= 0.0f"},
        BrokenActionCase{"NotANumberFade", [] { return FadeIn::create(std::nanf("")); }, "Action.cpp",
                         "duration >= 0.0f"},
        BrokenActionCase{"CallWithoutFunction", [] { return CallFunc::create(nullptr); }, "ActionInstant.cpp",
                         "function != nullptr"},
        BrokenActionCase{"CallNWithoutFunction", [] { return CallFuncN::create(nullptr); }, "ActionInstant.cpp",
                         "function != nullptr"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EngineTest, ANegativeDurationRunsAtOnceInReleaseWithOneWarning) {
    PreconditionModeScope release(precondition::Mode::Warn);
    LogCapture logs{LogLevel::Warning};
    Node* node = Node::create();
    scene()->addChild(node);
    MoveBy* move = MoveBy::create(-0.5f, {40, 0});
    ASSERT_NE(move, nullptr);
    EXPECT_EQ(move->getDuration(), 0.f);
    node->runAction(move);
    frames(2);
    EXPECT_FLOAT_EQ(node->getPositionX(), 40.f) << "the move is done on its first step";
    EXPECT_EQ(logs.count(LogLevel::Warning, "precondition"), 1u) << logs.text();
}

TEST_F(EngineTest, ACallWithoutAFunctionIsNotMadeInRelease) {
    PreconditionModeScope release(precondition::Mode::Warn);
    LogCapture logs{LogLevel::Warning};
    EXPECT_EQ(CallFunc::create(nullptr), nullptr);
    EXPECT_EQ(logs.count(LogLevel::Warning, "precondition"), 1u) << logs.text();
}
