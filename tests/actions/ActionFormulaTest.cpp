// Each action's state for a progress set by hand (`update(t)`), against its formula worked out here; reversals; the
// instant actions; the short way of RotateTo.
#include "EngineTestSupport.h"

#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/RefPtr.h"

#include <cmath>
#include <functional>

using namespace engine;
using enginetest::EngineTest;

namespace {

// Allowance for float rounding in positions, scales and angles; opacity and color are whole
// numbers and must match exactly.
constexpr float kTolerance = 1e-3f;

// What a node looks like, for comparing against a formula.
struct Look {
    // The initial values stand for an untouched node, so a case names only the property it changes
    // and the comparison still checks that the others stayed as they were.
    Vec2 position;
    float scaleX = 1, scaleY = 1, rotation = 0, skewX = 0, skewY = 0;
    int opacity = 255;
    Color3B color;
};

Look lookOf(const Node& n) {
    // The values fill Look in the order of its members. A new member needs a place here and a
    // check in expectLook, or it goes uncompared.
    return {n.getPosition(), n.getScaleX(), n.getScaleY(), n.getRotation(), n.getSkewX(), n.getSkewY(), n.getOpacity(),
            n.getColor()};
}

// The expected look comes first and the node's look second; `where` tells which case and progress
// failed.
void expectLook(const Look& e, const Look& a, const std::string& where) {
    EXPECT_NEAR(e.position.x, a.position.x, kTolerance) << where;
    EXPECT_NEAR(e.position.y, a.position.y, kTolerance) << where;
    EXPECT_NEAR(e.scaleX, a.scaleX, kTolerance) << where;
    EXPECT_NEAR(e.scaleY, a.scaleY, kTolerance) << where;
    EXPECT_NEAR(e.rotation, a.rotation, kTolerance) << where;
    EXPECT_NEAR(e.skewX, a.skewX, kTolerance) << where;
    EXPECT_NEAR(e.skewY, a.skewY, kTolerance) << where;
    EXPECT_EQ(e.opacity, a.opacity) << where;
    EXPECT_EQ(e.color, a.color) << where;
}

struct ProgressCase {
    const char* what;
    Look start;
    // A function rather than a finished action, so the action is made inside the test body, after
    // the fixture has been set up.
    std::function<ActionInterval*()> build;
    std::vector<std::pair<float, Look>> progress; // set in this order, so some go backwards
};

class ActionProgressTest : public EngineTest, public ::testing::WithParamInterface<ProgressCase> {};

// Drives the action without scene or clock: startWithTarget lets it take its start from the node,
// then update() gets the progress directly. The duration therefore does not show in the result of
// a single action: "move by" lasts 2 seconds, yet at t=0.5 it stands at 10 + 100 * 0.5 = 60.
TEST_P(ActionProgressTest, StateFollowsTheFormulaForProgressSetByHand) {
    const ProgressCase& c = GetParam();
    RefPtr<Node> node = Node::create();
    // Skew is not copied from the start look, so a case has to start with skew 0, as both skew
    // cases do.
    node->setPosition(c.start.position);
    node->setScale(c.start.scaleX, c.start.scaleY);
    node->setRotation(c.start.rotation);
    node->setOpacity(static_cast<std::uint8_t>(c.start.opacity));
    node->setColor(c.start.color);
    RefPtr<ActionInterval> action = c.build();
    action->startWithTarget(node);
    for (const auto& [t, expected] : c.progress) {
        action->update(t);
        expectLook(expected, lookOf(*node), std::string(c.what) + " at t=" + std::to_string(t));
    }
    // No node runs this action, so the test itself pairs the start with a stop.
    action->stop();
}

// These helpers build a look that differs from the untouched one in a single property, for use
// both as a start and as an expected state.
Look at(Vec2 p) { Look l; l.position = p; return l; }
Look scaled(float x, float y) { Look l; l.scaleX = x; l.scaleY = y; return l; }
Look turned(float r) { Look l; l.rotation = r; return l; }
Look faded(int o) { Look l; l.opacity = o; return l; }
Look tinted(Color3B c) { Look l; l.color = c; return l; }
Look skewed(float x, float y) { Look l; l.skewX = x; l.skewY = y; return l; }

// Cubic Bezier from 0: 3t(1-t)^2 c1 + 3t^2(1-t) c2 + t^3 e.
float bezier(float c1, float c2, float e, float t) {
    // The curve starts at 0, so callers add the node's start themselves. For c1=0, c2=100, e=100
    // at t=0.2 the terms are 0 + 9.6 + 0.8 = 10.4, which puts x at 20.4 in the "bezier by" case.
    return 3 * t * (1 - t) * (1 - t) * c1 + 3 * t * t * (1 - t) * c2 + t * t * t * e;
}
// A hop of height h: 4 h f (1 - f) with f the fraction of the current hop.
float hop(float h, int jumps, float t) {
    // With 2 jumps at t=0.6 the product is 1.2, so f is 0.2 and a hop of 40 stands at 4 * 40 * 0.2
    // * 0.8 = 25.6. At the end of a hop f falls back to 0, which is the landing.
    float f = std::fmod(t * jumps, 1.0f);
    return 4 * h * f * (1 - f);
}

// In containers the overall progress is split by duration. "sequence of absolute steps" lasts 1 +
// 3 seconds, so t=0.5 is (0.5 - 0.25) / 0.75 = 1/3 of the second step: x goes from 2 to 1 and
// stands at 5/3, y from 2 to 3 at 7/3. "sequence forward jump" starts at 0.75, inside the second
// step, and the skipped first one must still leave its full 10. In "spawn" the half-second move is
// done at t=0.5, and in "repeat" t=0.5 is 1.5 rounds, hence 15.
INSTANTIATE_TEST_SUITE_P(
    Cases, ActionProgressTest,
    ::testing::Values(
        ProgressCase{"move by", at({10, 10}), [] { return MoveBy::create(2, {100, 50}); },
                     {{0.5f, at({60, 35})}, {0.25f, at({35, 22.5f})}, {1, at({110, 60})}, {0, at({10, 10})}}},
        ProgressCase{"move to", at({100, 0}), [] { return MoveTo::create(1, {0, 0}); },
                     {{0.3f, at({70, 0})}, {1, at({0, 0})}}},
        ProgressCase{"jump by", at({0, 0}), [] { return JumpBy::create(1, {100, 0}, 40, 2); },
                     {{0.125f, at({12.5f, hop(40, 2, 0.125f)})}, {0.25f, at({25, 40})}, {0.5f, at({50, 0})},
                      {0.6f, at({60, hop(40, 2, 0.6f)})}, {1, at({100, 0})}}},
        ProgressCase{"jump to", at({20, 10}), [] { return JumpTo::create(1, {120, 30}, 50, 1); },
                     {{0.5f, at({70, 20 + 50})}, {1, at({120, 30})}}},
        ProgressCase{"bezier by", at({10, 20}),
                     [] { return BezierBy::create(1, {{0, 100}, {100, 100}, {100, 0}}); },
                     {{0.5f, at({10 + 50, 20 + 75})},
                      {0.2f, at({10 + bezier(0, 100, 100, 0.2f), 20 + bezier(100, 100, 0, 0.2f)})},
                      {1, at({110, 20})}}},
        ProgressCase{"bezier to", at({10, 20}),
                     [] { return BezierTo::create(1, {{10, 120}, {110, 120}, {110, 20}}); },
                     {{0.5f, at({60, 95})}, {1, at({110, 20})}}},
        ProgressCase{"scale to", scaled(1, 1), [] { return ScaleTo::create(1, 2, 4); },
                     {{0.5f, scaled(1.5f, 2.5f)}, {0.1f, scaled(1.1f, 1.3f)}, {1, scaled(2, 4)}}},
        ProgressCase{"scale by", scaled(3, 1), [] { return ScaleBy::create(1, 2, 0.5f); },
                     {{0.5f, scaled(4.5f, 0.75f)}, {1, scaled(6, 0.5f)}}},
        ProgressCase{"rotate by", turned(10), [] { return RotateBy::create(1, 90); },
                     {{0.5f, turned(55)}, {1, turned(100)}, {0.25f, turned(32.5f)}}},
        ProgressCase{"skew by", skewed(0, 0), [] { return SkewBy::create(1, 10, 20); },
                     {{0.5f, skewed(5, 10)}, {1, skewed(10, 20)}}},
        ProgressCase{"skew to", skewed(0, 0), [] { return SkewTo::create(1, 30, -20); },
                     {{0.5f, skewed(15, -10)}, {1, skewed(30, -20)}}},
        // Opacity rounds to the nearest byte: 255 * 0.5 = 127.5 -> 128.
        ProgressCase{"fade to", faded(255), [] { return FadeTo::create(1, 0); },
                     {{0.5f, faded(128)}, {0.9f, faded(26)}, {1, faded(0)}}},
        ProgressCase{"fade in", faded(0), [] { return FadeIn::create(1); }, {{0.25f, faded(64)}, {1, faded(255)}}},
        ProgressCase{"fade out", faded(100), [] { return FadeOut::create(1); }, {{0.5f, faded(50)}, {1, faded(0)}}},
        ProgressCase{"tint to", tinted({255, 255, 255}), [] { return TintTo::create(1, {0, 100, 255}); },
                     {{0.5f, tinted({128, 178, 255})}, {1, tinted({0, 100, 255})}}},
        // A tint by stays within a byte.
        ProgressCase{"tint by", tinted({200, 220, 10}), [] { return TintBy::create(1, -100, 50, -20); },
                     {{0.5f, tinted({150, 245, 0})}, {1, tinted({100, 255, 0})}}},
        ProgressCase{"reverse time", at({0, 0}), [] { return ReverseTime::create(MoveTo::create(1, {100, 0})); },
                     {{0.25f, at({75, 0})}, {1, at({0, 0})}}},
        ProgressCase{"sequence forward jump", at({0, 0}),
                     [] { return Sequence::create({MoveBy::create(1, {10, 0}), MoveBy::create(1, {0, 10})}); },
                     {{0.75f, at({10, 5})}, {1, at({10, 10})}}},
        ProgressCase{"sequence of absolute steps", scaled(1, 1),
                     [] { return Sequence::create({ScaleTo::create(1, 2, 2), ScaleTo::create(3, 1, 3)}); },
                     {{0.125f, scaled(1.5f, 1.5f)}, {0.5f, scaled(5.0f / 3, 7.0f / 3)}, {1, scaled(1, 3)}}},
        ProgressCase{"spawn", at({0, 0}),
                     [] { return Spawn::create({MoveBy::create(1, {10, 0}), MoveBy::create(0.5f, {0, 10})}); },
                     {{0.25f, at({2.5f, 5})}, {0.5f, at({5, 10})}, {1, at({10, 10})}}},
        ProgressCase{"repeat", at({0, 0}), [] { return Repeat::create(MoveBy::create(1, {10, 0}), 3); },
                     {{0.5f, at({15, 0})}, {1, at({30, 0})}}}));

// --- reversal ------------------------------------------------------------------------------------------------

class ReverseTest : public EngineTest, public ::testing::WithParamInterface<std::pair<const char*, std::function<ActionInterval*()>>> {};

// Runs through the scene this time, with action and reverse in one sequence. The start values
// differ from a fresh node's, so an action that returned to defaults instead of to its start would
// fail.
TEST_P(ReverseTest, AnActionFollowedByItsReverseEndsWhereItStarted) {
    Node* node = Node::create();
    node->setPosition(50, 60);
    node->setScale(1.5f);
    // Mid-range on purpose of the tint case: 100 changed by 50, -30 and 10 gives 150, 70 and 110,
    // so nothing is cut off at 0 or 255 and the way back is exact.
    node->setColor({100, 100, 100});
    scene()->addChild(node);
    Look before = lookOf(*node);
    ActionInterval* action = GetParam().second();
    ActionInterval* back = action->reverse();
    // A null reverse ends the test here, before it could get into the sequence.
    ASSERT_NE(nullptr, back);
    node->runAction(Sequence::create({action, back}));
    // There and back takes at most one second in these cases. The check below makes sure the
    // sequence really finished, so that a half-way state is not compared.
    frames(130);
    ASSERT_EQ(0u, node->getNumberOfRunningActions());
    expectLook(before, lookOf(*node), GetParam().first);
}

// Relative actions and containers of relative actions only, since the absolute ones give no
// reverse. A longer case may also need more frames in the test above.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReverseTest,
    ::testing::Values(
        std::pair<const char*, std::function<ActionInterval*()>>{"move by", [] { return MoveBy::create(0.5f, {30, -20}); }},
        std::pair<const char*, std::function<ActionInterval*()>>{"jump by", [] { return JumpBy::create(0.5f, {30, 0}, 20, 3); }},
        std::pair<const char*, std::function<ActionInterval*()>>{
            "bezier by", [] { return BezierBy::create(0.5f, {{0, 50}, {40, 50}, {40, 0}}); }},
        std::pair<const char*, std::function<ActionInterval*()>>{"scale by", [] { return ScaleBy::create(0.5f, 2, 0.5f); }},
        std::pair<const char*, std::function<ActionInterval*()>>{"rotate by", [] { return RotateBy::create(0.5f, 75); }},
        std::pair<const char*, std::function<ActionInterval*()>>{"skew by", [] { return SkewBy::create(0.5f, 10, 5); }},
        std::pair<const char*, std::function<ActionInterval*()>>{"tint by", [] { return TintBy::create(0.5f, 50, -30, 10); }},
        std::pair<const char*, std::function<ActionInterval*()>>{
            "sequence", [] { return Sequence::create({MoveBy::create(0.2f, {10, 0}), ScaleBy::create(0.3f, 2)}); }},
        std::pair<const char*, std::function<ActionInterval*()>>{
            "spawn", [] { return Spawn::create({MoveBy::create(0.2f, {10, 0}), RotateBy::create(0.4f, 30)}); }},
        std::pair<const char*, std::function<ActionInterval*()>>{
            "repeat", [] { return Repeat::create(MoveBy::create(0.1f, {5, 5}), 3); }}));

// ReverseTime can be reversed even around a MoveTo, which has no reverse of its own. At t=0.25 the
// result stands at 25, where the backwards version stands at 75 in the "reverse time" case.
TEST_F(EngineTest, ReverseOfAReversedActionPlaysItForwardsAgain) {
    RefPtr<Node> node = Node::create();
    RefPtr<ReverseTime> backwards = ReverseTime::create(MoveTo::create(1, {100, 0}));
    RefPtr<ActionInterval> forwards = backwards->reverse();
    forwards->startWithTarget(node);
    forwards->update(0.25f);
    EXPECT_NEAR(25, node->getPositionX(), kTolerance);
    forwards->update(1);
    EXPECT_NEAR(100, node->getPositionX(), kTolerance);
}

// An absolute action does not know where it will start, so there is nothing to go back to. One
// such step makes the whole sequence return null instead of a partly reversed one.
TEST_F(EngineTest, AbsoluteActionsHaveNoReverseAndNeitherDoesASequenceHoldingOne) {
    EXPECT_EQ(nullptr, MoveTo::create(1, {0, 0})->reverse());
    EXPECT_EQ(nullptr, JumpTo::create(1, {0, 0}, 10, 1)->reverse());
    EXPECT_EQ(nullptr, Sequence::create({MoveBy::create(1, {1, 1}), MoveTo::create(1, {0, 0})})->reverse());
}

// --- instant actions -----------------------------------------------------------------------------------------

TEST_F(EngineTest, InstantActionsActOnTheirFirstFrame) {
    // One frame has to carry the whole sequence, as none of its steps takes time.
    Node* node = Node::create();
    scene()->addChild(node);
    Node* seenByCall = nullptr;
    std::vector<bool> visibility;
    // Visibility is noted after each change because the final state alone would show only the last
    // one. The callbacks hold locals by reference, so the sequence must end before the test
    // returns.
    auto record = [&] { visibility.push_back(node->isVisible()); };
    // Hide gives false, Show true, and the toggle turns that true back into false.
    node->runAction(Sequence::create({Hide::create(), CallFunc::create(record), Show::create(), CallFunc::create(record),
                                      ToggleVisibility::create(), CallFunc::create(record), Place::create({7, 9}),
                                      CallFuncN::create([&](Node* n) { seenByCall = n; })}));
    frames(1);
    EXPECT_EQ((std::vector<bool>{false, true, false}), visibility);
    EXPECT_EQ(Vec2(7, 9), node->getPosition());
    EXPECT_EQ(node, seenByCall);
    EXPECT_EQ(0u, node->getNumberOfRunningActions());
}

TEST_F(EngineTest, RemoveSelfWithoutCleanupKeepsTheNodesOtherActions) {
    // The counted pointer keeps the node alive once the scene has let go of it, so it can still be
    // examined.
    RefPtr<Node> node = Node::create();
    scene()->addChild(node);
    node->runAction(MoveBy::create(1, {60, 0}));
    // With false the removal leaves the node's actions in place. RemoveSelf itself is over after
    // the frame, so the one action still counted is the move.
    node->runAction(RemoveSelf::create(false));
    frames(1);
    EXPECT_EQ(nullptr, node->getParent());
    EXPECT_EQ(1u, node->getNumberOfRunningActions());
}

// --- RotateTo, the short way ---------------------------------------------------------------------------------

struct TurnCase {
    float from, to;
    // Positive when the rotation value grows. It lies between -180 and 180, however many full
    // turns separate the two angles.
    float turn; // signed degrees actually turned
};

class RotateToTest : public EngineTest, public ::testing::WithParamInterface<TurnCase> {};

// The turn is measured from the rotation after update(0), not from c.from, so an action that first
// replaces 720 by an equal angle such as 0 passes too.
TEST_P(RotateToTest, TurnsTheShortWayRound) {
    const TurnCase& c = GetParam();
    RefPtr<Node> node = Node::create();
    node->setRotation(c.from);
    RefPtr<RotateTo> action = RotateTo::create(1, c.to);
    action->startWithTarget(node);
    action->update(0);
    float start = node->getRotation();
    action->update(0.5f);
    // Half the progress must give half the turn, which also shows the direction: the long way
    // round would be far off here though it ends facing the same way.
    EXPECT_NEAR(c.turn / 2, node->getRotation() - start, kTolerance) << c.from << " -> " << c.to;
    action->update(1);
    EXPECT_NEAR(c.turn, node->getRotation() - start, kTolerance) << c.from << " -> " << c.to;
    // It ends facing the target.
    float facing = std::fmod(node->getRotation() - c.to, 360.0f);
    // fmod keeps the sign of its first argument, so a negative rest is moved into the range from 0
    // to 360.
    if (facing < 0) facing += 360;
    // Takes the nearer way to a full turn, so that a rest of 359.9999 counts as 0.0001 off and not
    // as nearly a whole circle.
    EXPECT_NEAR(0, std::min(facing, 360 - facing), kTolerance) << c.from << " -> " << c.to;
}

// The turn is the difference less whole circles: 350 to 10 is -340 + 360 = 20, and 0 to 1000 is
// 1000 - 1080 = -80. From 0 to 720 nothing is left to turn. At 540 both ways are 180 long, and the
// case settles on the positive one.
INSTANTIATE_TEST_SUITE_P(Cases, RotateToTest,
                         ::testing::Values(TurnCase{0, 90, 90}, TurnCase{90, 0, -90}, TurnCase{350, 10, 20},
                                           TurnCase{10, 350, -20}, TurnCase{0, -270, 90}, TurnCase{0, 720, 0},
                                           TurnCase{720, 30, 30}, TurnCase{-350, 0, -10}, TurnCase{0, 1000, -80},
                                           TurnCase{30, -30, -60}, TurnCase{0, 540, 180}));

} // namespace
