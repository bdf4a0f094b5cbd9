// Easing curves against the standard formulas, written out here independently (in double precision), plus the
// eased action wrapper.
#include "EngineTestSupport.h"

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInterval.h"
#include "engine/actions/Tween.h"
#include "engine/base/RefPtr.h"

#include <algorithm>
#include <cmath>
#include <functional>

using namespace engine;
using enginetest::EngineTest;

namespace {

// The reference side works in double from start to end, so a difference found by the tests comes
// from the engine's float result and not from rounding here.
constexpr double kPiD = 3.14159265358979323846;
// Sets how far the back curves swing out: refBackIn is negative while t < kS / (kS + 1), about
// 0.63.
constexpr double kS = 1.70158;

// --- the reference curves ------------------------------------------------------------------------------------

double refBackIn(double t) { return t * t * ((kS + 1) * t - kS); }
// The in curve turned by half a turn about (0.5, 0.5): the value at 0.5 is 1 - (-0.0876975) =
// 1.0876975.
double refBackOut(double t) { return 1 - refBackIn(1 - t); }
// Two half-size back curves joined at the middle, with the swing widened by 1.525 to s = 2.5949.
// Both branches give 0.5 at t = 0.5: the first has 2t = 1 and (s + 1) - s = 1, the second has u =
// -1 and 0.5 * (-1 + 2).
double refBackInOut(double t) {
    double s = kS * 1.525;
    if (t < 0.5) return 0.5 * (2 * t) * (2 * t) * ((s + 1) * 2 * t - s);
    double u = 2 * t - 2;
    return 0.5 * (u * u * ((s + 1) * u + s) + 2);
}
// The ends are returned as they are because the formula misses them: at t = 0 with period 0.3 it
// gives -2^-10 * sin(-210 degrees), whose sine is 0.5, so about -0.0005 instead of 0.
double refElasticIn(double t, double p) {
    if (t == 0 || t == 1) return t;
    double u = t - 1;
    return -std::pow(2, 10 * u) * std::sin((u - p / 4) * 2 * kPiD / p);
}
// A sine around 1 whose swing shrinks by 2^(-10t). It crosses 1 for the first time at t = p / 4,
// where the sine's argument is zero, so a shorter period overshoots earlier.
double refElasticOut(double t, double p) {
    if (t == 0 || t == 1) return t;
    return std::pow(2, -10 * t) * std::sin((t - p / 4) * 2 * kPiD / p) + 1;
}
// Runs on u from -1 to 1, growing up to the middle and dying away after it. At u = 0 the sine is
// sin(-pi/2) = -1 whatever the period, so both halves meet at 0.5.
double refElasticInOut(double t, double p) {
    if (t == 0 || t == 1) return t;
    double u = 2 * t - 1;
    if (u < 0) return -0.5 * std::pow(2, 10 * u) * std::sin((u - p / 4) * 2 * kPiD / p);
    return 0.5 * std::pow(2, -10 * u) * std::sin((u - p / 4) * 2 * kPiD / p) + 1;
}
// Without the case for 0 the curve would start at 2^-10, about 0.001, and not at rest.
double refExpoIn(double t) { return t == 0 ? 0 : std::pow(2, 10 * (t - 1)); }
// The same gap at the other end: the bare formula stops at 1 - 2^-10 = 0.99902.
double refExpoOut(double t) { return t == 1 ? 1 : 1 - std::pow(2, -10 * t); }
// Both exponents are 0 at t = 0.5, so either branch gives 0.5 there; only the two outer ends need
// the special case.
double refExpoInOut(double t) {
    if (t == 0 || t == 1) return t;
    return t < 0.5 ? 0.5 * std::pow(2, 20 * t - 10) : 1 - 0.5 * std::pow(2, -20 * t + 10);
}
// Four parabolas of equal steepness, each touching 1 where it meets the next. This works because n
// = d * d: the first reaches n / (d * d) = 1 at t = 1 / d, and the second, centred on 1.5 / d, has
// 0.25 + 0.75 = 1 at both of its edges. The added constants are the low points of the bounces.
double refBounceOut(double t) {
    const double n = 7.5625, d = 2.75;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) { t -= 1.5 / d; return n * t * t + 0.75; }
    if (t < 2.5 / d) { t -= 2.25 / d; return n * t * t + 0.9375; }
    t -= 2.625 / d;
    return n * t * t + 0.984375;
}
// Time and value are both mirrored, so the small bounces come first.
double refBounceIn(double t) { return 1 - refBounceOut(1 - t); }
// Each half runs a whole bounce at double speed and half height. At t = 0.25 it is 0.5 *
// refBounceIn(0.5) = 0.5 * (1 - 0.765625) = 0.1171875.
double refBounceInOut(double t) { return t < 0.5 ? 0.5 * refBounceIn(2 * t) : 0.5 * refBounceOut(2 * t - 1) + 0.5; }
double refIn(double t, double r) { return std::pow(t, r); }
// The inverse of refIn for the same rate, not its mirror image: with rate 3, t = 0.125 gives 0.5.
double refOut(double t, double r) { return std::pow(t, 1 / r); }
// Point-symmetric about the middle: rate 2 gives 0.125 at t = 0.25 and 0.875 at t = 0.75.
double refInOut(double t, double r) { return t < 0.5 ? 0.5 * std::pow(2 * t, r) : 1 - 0.5 * std::pow(2 - 2 * t, r); }
double refSineIn(double t) { return 1 - std::cos(t * kPiD / 2); }
double refSineOut(double t) { return std::sin(t * kPiD / 2); }
double refSineInOut(double t) { return 0.5 * (1 - std::cos(kPiD * t)); }

// One row of the curve table: an engine curve with its parameter, and the reference it has to
// match.
struct EaseCase {
    const char* name;
    EaseType type;
    // The period for the elastic curves and the rate for In, Out and InOut; the remaining rows
    // pass 0, and their references take no parameter.
    float parameter;
    // Takes time alone, so curves with a period or rate are wrapped in a lambda that repeats the
    // row's parameter. The two must be changed together.
    std::function<double(double)> reference;
};

class EaseCurveTest : public ::testing::TestWithParam<EaseCase> {};

// Runs once for each row of the table below. The ends are compared with plain 0 and 1, which the
// reference has no say in, and the points between them with the reference.
TEST_P(EaseCurveTest, MatchesItsFormulaAcrossTheRangeAndKeepsItsEnds) {
    const EaseCase& c = GetParam();
    EXPECT_NEAR(0.0, applyEase(c.type, 0.0f, c.parameter), 1e-5) << c.name << " f(0)";
    EXPECT_NEAR(1.0, applyEase(c.type, 1.0f, c.parameter), 1e-5) << c.name << " f(1)";
    // Covers t = 0.025 to 0.975; i = 20 is exactly 0.5, the point where the in-out curves change
    // branch.
    for (int i = 1; i < 40; ++i) {
        // Kept as a float and widened for the reference, so both sides are asked about the very
        // same instant.
        float t = i / 40.0f;
        EXPECT_NEAR(c.reference(t), applyEase(c.type, t, c.parameter), 2e-5) << c.name << " at t=" << t;
    }
}

// The name in a row appears only in failure messages. Google Test numbers the cases by position,
// so a row inserted in the middle renumbers those after it. Periods such as 0.3f are given to the
// reference as floats too, so that it uses the same rounded period as the engine.
INSTANTIATE_TEST_SUITE_P(
    Curves, EaseCurveTest,
    ::testing::Values(
        EaseCase{"backIn", EaseType::BackIn, 0, refBackIn}, EaseCase{"backOut", EaseType::BackOut, 0, refBackOut},
        EaseCase{"backInOut", EaseType::BackInOut, 0, refBackInOut},
        EaseCase{"elasticIn", EaseType::ElasticIn, 0.3f, [](double t) { return refElasticIn(t, 0.3f); }},
        EaseCase{"elasticOut", EaseType::ElasticOut, 0.3f, [](double t) { return refElasticOut(t, 0.3f); }},
        EaseCase{"elasticOut period 1", EaseType::ElasticOut, 1.0f, [](double t) { return refElasticOut(t, 1.0); }},
        EaseCase{"elasticInOut", EaseType::ElasticInOut, 0.45f, [](double t) { return refElasticInOut(t, 0.45f); }},
        EaseCase{"elasticInOut period 1", EaseType::ElasticInOut, 1.0f, [](double t) { return refElasticInOut(t, 1.0); }},
        EaseCase{"exponentialIn", EaseType::ExponentialIn, 0, refExpoIn},
        EaseCase{"exponentialOut", EaseType::ExponentialOut, 0, refExpoOut},
        EaseCase{"exponentialInOut", EaseType::ExponentialInOut, 0, refExpoInOut},
        EaseCase{"bounceIn", EaseType::BounceIn, 0, refBounceIn}, EaseCase{"bounceOut", EaseType::BounceOut, 0, refBounceOut},
        EaseCase{"bounceInOut", EaseType::BounceInOut, 0, refBounceInOut},
        EaseCase{"in rate 2", EaseType::In, 2, [](double t) { return refIn(t, 2); }},
        EaseCase{"in rate 3.5", EaseType::In, 3.5f, [](double t) { return refIn(t, 3.5); }},
        EaseCase{"out rate 3", EaseType::Out, 3, [](double t) { return refOut(t, 3); }},
        EaseCase{"inOut rate 2", EaseType::InOut, 2, [](double t) { return refInOut(t, 2); }},
        EaseCase{"inOut rate 3", EaseType::InOut, 3, [](double t) { return refInOut(t, 3); }},
        EaseCase{"sineIn", EaseType::SineIn, 0, refSineIn}, EaseCase{"sineOut", EaseType::SineOut, 0, refSineOut},
        EaseCase{"sineInOut", EaseType::SineInOut, 0, refSineInOut}));

// Known values, computed by hand from the formulas.
TEST(EaseKnownValues, MidPointsAndOvershoots) {
    EXPECT_NEAR(0.5, tween::sineInOut(0.5f), 1e-6);
    // sin(pi/4), the square root of one half.
    EXPECT_NEAR(std::sqrt(0.5), tween::sineOut(0.5f), 1e-6);
    EXPECT_NEAR(0.03125, tween::exponentialIn(0.5f), 1e-6);     // 2^-5
    EXPECT_NEAR(0.96875, tween::exponentialOut(0.5f), 1e-6);    // 1 - 2^-5
    // The joint of the two halves, where both exponents are 0.
    EXPECT_NEAR(0.5, tween::exponentialInOut(0.5f), 1e-6);
    // 0.5 lies between 1/2.75 = 0.364 and 2/2.75 = 0.727, so the second arc applies and adds
    // 0.015625 to its low point.
    EXPECT_NEAR(0.765625, tween::bounceOut(0.5f), 1e-6);        // 7.5625 (0.5 - 1.5/2.75)^2 + 0.75
    EXPECT_NEAR(-0.0876975, tween::backIn(0.5f), 1e-6);         // 0.25 (2.70158 * 0.5 - 1.70158)
    // The mirror of the value above: 1 + 0.0876975.
    EXPECT_NEAR(1.0876975, tween::backOut(0.5f), 1e-6);
    EXPECT_NEAR(0.5, tween::backInOut(0.5f), 1e-6);
    EXPECT_NEAR(0.25, tween::easeIn(0.5f, 2), 1e-6);
    // At the middle the base 2t is 1, so the result is 0.5 for whatever rate is given.
    EXPECT_NEAR(0.5, tween::easeInOut(0.5f, 3), 1e-6);
    // Elastic out, period 0.3, at 0.1: 2^-1 sin((0.1 - 0.075) 2 pi / 0.3) + 1 = 0.5 sin(pi/6) + 1 = 1.25.
    EXPECT_NEAR(1.25, tween::elasticOut(0.1f, 0.3f), 1e-5);
    // Back in dips below zero and back out overshoots one.
    EXPECT_LT(tween::backIn(0.3f), 0.0f);
    // 1 - backIn(0.3), which is about 1.08.
    EXPECT_GT(tween::backOut(0.7f), 1.0f);
}

// The elastic formulas divide by the period; a period of 0 would put an infinity into the sine,
// and the result would be NaN.
TEST(EaseKnownValues, AZeroPeriodFallsBackToTheDefaultInsteadOfGivingNoNumber) {
    for (EaseType type : {EaseType::ElasticIn, EaseType::ElasticOut, EaseType::ElasticInOut}) {
        float value = applyEase(type, 0.3f, 0);
        EXPECT_FALSE(std::isnan(value));
        // All three curves share the default 0.3, the in-out one included.
        EXPECT_FLOAT_EQ(applyEase(type, 0.3f, 0.3f), value);
    }
}

// --- the eased action ----------------------------------------------------------------------------------------

TEST_F(EngineTest, EasedActionFollowsItsCurveAndStillLandsOnTheEnd) {
    Node* node = Node::create();
    scene()->addChild(node);
    node->runAction(easeExponentialOut(MoveBy::create(1, {100, 0})));
    // Frames are 1/60 s long, so 30 of them bring the one-second move to its middle.
    frames(30);
    // 100 * (1 - 2^-5) = 96.875, where a move without easing would be at 50.
    EXPECT_NEAR(100 * refExpoOut(0.5), node->getPositionX(), 1e-3);
    frames(30);
    // Compared exactly: a curve without its end case would leave the node at 99.902.
    EXPECT_EQ(100, node->getPositionX());
    // The action is already gone in the frame in which it reaches its end.
    EXPECT_EQ(0u, node->getNumberOfRunningActions());
}

TEST_F(EngineTest, EasedSequenceBendsTheTimeOfTheWholeSequence) {
    // The "next" button pulse: the pair of scales shares one exponential-out curve.
    Node* node = Node::create();
    scene()->addChild(node);
    // The durations add up to 1.15 s. The curve passes the boundary between the two scales, 0.65 /
    // 1.15 = 0.565 of the whole, at about 0.12 of the time, so growing takes only some 0.14 s and
    // shrinking gets the rest.
    node->runAction(easeExponentialOut(Sequence::create({ScaleTo::create(0.65f, 1.1f), ScaleTo::create(0.5f, 1.0f)})));
    frames(69); // 1.15 s
    EXPECT_FLOAT_EQ(1.0f, node->getScale());
    EXPECT_EQ(0u, node->getNumberOfRunningActions());
}

// Overshooting eases push progress past 1; a fade or tint then stays at the end of the byte range instead of
// wrapping round to a small value.
TEST_F(EngineTest, OvershootingEaseClampsOpacityAndColourToTheByteRange) {
    // This node is not put into a scene, so the RefPtr holds it while the actions are driven by
    // hand.
    RefPtr<Node> node = Node::create();
    node->setOpacity(0);
    node->setColor({0, 0, 0});
    RefPtr<ActionEase> fade = easeBackOut(FadeTo::create(1, 255));
    RefPtr<ActionEase> tint = easeElasticOut(TintTo::create(1, {255, 0, 128}));
    // Started and updated directly, without a running scene, so that each step has exactly the
    // progress chosen below.
    fade->startWithTarget(node);
    tint->startWithTarget(node);
    for (int i = 1; i <= 20; ++i) {
        float t = i / 20.0f;
        fade->update(t);
        tint->update(t);
        double eased = tween::backOut(t);
        // At t = 0.5 the eased value is 1.0877, which makes 277; clamped it is 255, while cut down
        // to a byte it would be 21.
        int expected = static_cast<int>(std::lround(std::clamp(255 * eased, 0.0, 255.0)));
        // One step of slack, so the check does not depend on whether the engine rounds or
        // truncates.
        EXPECT_NEAR(expected, node->getOpacity(), 1) << "t=" << t;
        // The period is written out here because the action above was made without one and has to
        // use the same 0.3.
        double tinted = tween::elasticOut(t, 0.3f);
        EXPECT_NEAR(std::clamp(255 * tinted, 0.0, 255.0), node->getColor().r, 1) << "t=" << t;
        // Green goes from 0 to 0, so even an overshooting progress must leave it alone.
        EXPECT_EQ(0, node->getColor().g);
    }
}

TEST_F(EngineTest, DefaultParametersAndReversal) {
    RefPtr<ActionEase> elastic = easeElasticOut(MoveBy::create(1, {1, 0}));
    // A rate of 0 stands for none given and has to be replaced by the default.
    RefPtr<ActionEase> rate = ActionEase::create(MoveBy::create(1, {1, 0}), EaseType::In, 0);
    RefPtr<Node> node = Node::create();
    elastic->startWithTarget(node);
    elastic->update(0.1f);
    // The move is one unit long, so the position is the eased value itself, here 1.25.
    EXPECT_NEAR(refElasticOut(0.1, 0.3), node->getPositionX(), 1e-5) << "elastic period defaults to 0.3";
    rate->startWithTarget(node);
    node->setPosition(0, 0);
    // This start comes after the reset, so the move counts from x = 0 and its middle is 0.5^2 =
    // 0.25.
    rate->startWithTarget(node);
    rate->update(0.5f);
    EXPECT_NEAR(0.25, node->getPositionX(), 1e-5) << "rate defaults to 2";

    // Reversing has to turn round both the move and the curve: 10 units back, eased by the
    // mirrored type.
    RefPtr<ActionEase> back = easeBackIn(MoveBy::create(1, {10, 0}))->reverse();
    // Stops the test on null, since the lines below use the pointer.
    ASSERT_NE(nullptr, back.get());
    EXPECT_EQ(EaseType::BackOut, back->getType());
    // Playing the reversed ease from the end retraces the forward path in reverse time.
    node->setPosition(10, 0);
    back->startWithTarget(node);
    back->update(0.3f);
    // 10 - 10 * backOut(0.3) equals 10 * backIn(0.7), about 0.929, because the two curves mirror
    // each other.
    EXPECT_NEAR(10 * refBackIn(0.7), node->getPositionX(), 1e-4);
}

} // namespace
