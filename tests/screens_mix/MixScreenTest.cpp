// The mixing screen played with the finger through the headless driver: the entrance, choosing a tool, slow
// stirring to the end and the move on (with a stand-in spooning screen, and without one), stirring much too fast
// until the bowl spills and the step starts again, the warning voice and a cancelled spill, the tool circling on
// after the finger stops, the home button and the sounds in order.
#include "ScopedScreenClass.h"
#include "MixScreenSupport.h"

#include "particleLayer.h"

#include "components/InertiaComponent.h"
#include "components/OrvEllipse.h"
#include "components/PercentChangeComponent.h"
#include "core/DynObject.h"
#include "core/StudioLayer.h"
#include "systemfunction/DeviceInfo.h"

#include "engine/director/Transitions.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Sprite.h"

using namespace engine;
using namespace mixtest;

namespace {

const char* kFlyIn = "sound/general/ingredients_fly_in.mp3";
const char* kStir = "sound/general/stir.mp3";
const char* kBlender = "sound/general/blender.mp3";
const char* kWatchOut = "sound/Voice Over/watch out.mp3";
const char* kTryAgain = "sound/Voice Over/let's try again.mp3";
const char* kSplash = "sound/general/splash.mp3";
const char* kCelebrate = "sound/general/celebrate.mp3";

// The spooning screen's stand-in: a plain step screen. While `available` is false it cannot be made, as when no
// spooning screen is registered.
class StandInSpoonScreen : public BaseStepLayer {
public:
    // Static, so it outlives a single test; SetUp puts it back to true, and a test that wants no
    // spooning screen must clear it after SetUp has run.
    static inline bool available = true;
    // Rises on attempts made while available is true, so it tells both whether the page turn made
    // a screen and whether it made more than one.
    static inline int created = 0;
    // Gives null before counting when unavailable, so a refused request leaves created at 0.
    static DynObject* createObject() {
        if (!available) return nullptr;
        ++created;
        return engine::createInitialised(new (std::nothrow) StandInSpoonScreen());
    }
};

// Runs on the default 640 × 960 frame without rendering; the fixed positions and the stroke
// lengths in the tests below rest on that size.
class MixScreenTest : public MixScreenFixture {
protected:
    // The page turns to this stand-in, not to the real spooning screen.
    ScopedScreenClass spoonStandIn{"SpoonedLayer", &StandInSpoonScreen::createObject};
    // The statics are reset before startMix so that nothing left by an earlier test can reach the
    // new screen. When a test body begins, the first frame is over and start_ is set.
    void SetUp() override {
        MixScreenFixture::SetUp();
        StandInSpoonScreen::available = true;
        StandInSpoonScreen::created = 0;
        startMix();
    }

    // Looks the component up afresh on the running screen. The mixture's node must exist, as its
    // result is used without a null check.
    InertiaComponent* inertia() { return dynamic_cast<InertiaComponent*>(node("mixLayer")->getComponent("InertiaComponent")); }
    std::vector<std::string> effectNames(double since = -1) {
        std::vector<std::string> names;
        for (const auto& s : sounds(AudioOp::PlayEffect, since)) names.push_back(s.name);
        return names;
    }
    // Counts exact name matches over the whole run, so after a spill the sounds of the restarted
    // screen are included as well.
    int played(const std::string& name) {
        auto names = effectNames();
        return static_cast<int>(std::count(names.begin(), names.end(), name));
    }
    // False while the page is still turning, which makes it usable as the condition that the turn
    // has ended.
    bool onStandIn() { return !transition() && dynamic_cast<StandInSpoonScreen*>(driver().runningScreen()); }
};

TEST_F(MixScreenTest, BowlAndToolsFlyInThenTheEyesPopAndThePromptSpins) {
    EXPECT_TRUE(driver().isShown("bowl"));
    EXPECT_FALSE(driver().isShown("spoon")) << "the spoon comes at 0.6 s";
    EXPECT_FALSE(driver().isShown("mixPrompt"));
    runUntil(start_ + 0.45);
    EXPECT_TRUE(driver().isShown("blender"));
    runUntil(start_ + 0.65);
    EXPECT_TRUE(driver().isShown("spoon"));
    EXPECT_EQ(moverOf("spoon"), nullptr) << "armed only when the spoon has landed";
    runUntil(start_ + 1.75);
    ASSERT_NE(moverOf("spoon"), nullptr);
    ASSERT_NE(moverOf("blender"), nullptr);
    EXPECT_TRUE(driver().isShown("mixPrompt"));
    // The prompt has already been spinning for an unknown part of a turn, so its angle here is the
    // base: one second later, from 1.75 s to 2.75 s, it must have grown by 90.
    const float turned = node("mixPrompt")->getRotation();
    runUntil(start_ + 2.75);
    EXPECT_NEAR(node("mixPrompt")->getRotation() - turned, 90, 1.0) << "90 degrees a second";
    for (const char* eye : {"eye0", "eye1"}) {
        EXPECT_NEAR(node(eye)->getScaleX(), 1.0, 1e-3) << eye;
        EXPECT_NE(node(eye)->getComponent("EyesComponent"), nullptr) << eye;
    }
    // The stirring area: a circle of half the mixture's width less 45 around it, shifted by (30, 30).
    OrvEllipse* area = mix()->getStirArea();
    ASSERT_NE(area, nullptr);
    const Vec2 c = stirCentre();
    const float r = node("mixLayer")->getContentSize().width / 2 - 45;
    // The probes lie half a unit inside and outside the edge, which pins the radius to within that
    // distance; the second one, straight down, tells a circle from a wider or flatter ellipse.
    EXPECT_TRUE(area->containsPoint(c + Vec2{r - 0.5f, 0}));
    EXPECT_TRUE(area->containsPoint(c + Vec2{0, -(r - 0.5f)}));
    EXPECT_FALSE(area->containsPoint(c + Vec2{r + 0.5f, 0}));
    EXPECT_EQ(effectNames(), (std::vector<std::string>{kFlyIn, kFlyIn}));
    EXPECT_NEAR(sounds(AudioOp::PlayEffect)[1].at - sounds(AudioOp::PlayEffect)[0].at, 0.6, 0.02);
}

// The finger carries the spoon 100 units up, away from the bowl, in 0.3 s. Half a second later it
// must be back home, with the blender still on offer because no tool was taken.
TEST_F(MixScreenTest, ToolDroppedOutsideTheBowlGoesBackAndNothingIsChosen) {
    ASSERT_TRUE(stepUntil([&] { return moverOf("spoon") != nullptr; }, 3.0));
    const Vec2 home = node("spoon")->getPosition();
    driver().drag({driver().worldPosition("spoon"), driver().worldPosition("spoon") + Vec2{0, 100}}, 0.3);
    driver().advance(0.5);
    EXPECT_EQ(mix()->getToolMover(), nullptr);
    EXPECT_TRUE(driver().isShown("blender"));
    EXPECT_NEAR(node("spoon")->getPosition().x, home.x, 0.01);
    EXPECT_NEAR(node("spoon")->getPosition().y, home.y, 0.01);
}

struct ToolCase {
    const char* tool;
    const char* other;
    const char* loop;
    float perUnit; // mixture gained per unit of carried value
};
// Lets GoogleTest name the case by its tool in failure messages instead of dumping the struct's
// bytes. It is found through the argument's namespace, so it must stay beside ToolCase.
void PrintTo(const ToolCase& c, std::ostream* out) { *out << c.tool; }

class SlowStirTest : public MixScreenTest, public ::testing::WithParamInterface<ToolCase> {};

// Runs until the mixture is done, stirring slowly, and returns the time it finished.
class StirToEnd : public MixScreenTest {
protected:
    // Stirs at most 40 rounds of 100 frames and gives -1 if the mixture is not done by then. The
    // round in which it finishes is still stirred to its last frame, so the driver's clock can be
    // past the returned time; callers should count from the returned value and not from now().
    double stirUntilFinished(const std::string& tool, float v = 0.18f) {
        chooseTool(tool);
        double finishedAt = -1;
        for (int round = 0; round < 40 && finishedAt < 0; ++round)
            stir(100, stepFor(v), [&] {
                // The first test keeps the earliest finishing frame, as isFinished stays true on
                // later ones; mix() is asked first because it is null during a transition.
                if (finishedAt < 0 && mix() && mix()->isFinished()) finishedAt = driver().now();
            });
        lift();
        return finishedAt;
    }
};

TEST_P(SlowStirTest, SlowStirringReachesTheLastPictureThenMovesToTheMiddleCelebratesAndTurnsThePage) {
    const ToolCase& c = GetParam();
    chooseTool(c.tool);
    EXPECT_FALSE(driver().isShown("mixPrompt")) << "the prompt stops when a tool is in";
    // The inertia value's every report, summed as the screen takes it.
    float carried = 0;
    // Must be added after the tool is in and before the first stroke, or the sum and the progress
    // would start from different reports. A single report counts for at most 1.7: one of 2.0 adds
    // 1.7, which with the spoon's 0.3 per unit is 0.51 of progress.
    inertia()->addListners(InertiaInvoking, [&](OrvComponent*, OperateListner* l) { carried += std::min(l->getData().as<float>(), 1.7f); });
    stir(300, stepFor(0.18f));
    EXPECT_GT(carried, 0);
    EXPECT_NEAR(mix()->getMixProgress(), c.perUnit * carried, 1e-3);
    EXPECT_EQ(node(c.other), nullptr) << "the other tool has left and is gone";
    EXPECT_FALSE(mix()->isShaking());
    EXPECT_EQ(node("bowl")->getActionByTag(MixLayer::kShakeActionTag), nullptr);
    EXPECT_NE(node(MixLayer::kMixPointName), nullptr) << "drops fly while stirring";

    double finishedAt = -1;
    // The bound of 4000 frames turns a mixture that never finishes into a failed assertion below
    // instead of an endless loop.
    for (int round = 0; round < 40 && finishedAt < 0; ++round)
        stir(100, stepFor(0.18f), [&] {
            if (finishedAt < 0 && mix() && mix()->isFinished()) finishedAt = driver().now();
        });
    ASSERT_GT(finishedAt, 0) << "never finished";
    EXPECT_FALSE(driver().findNode(MixLayer::kMixPointName)) << "the drops are gone";
    EXPECT_FALSE(mix()->getToolMover()->isEnabled());
    EXPECT_FALSE(inertia()->isEnabled());
    // The last picture stays on the mixture.
    auto* mixture = dynamic_cast<Sprite*>(node("mixLayer"));
    ASSERT_NE(mixture, nullptr);
    EXPECT_NE(mixture->getTexture()->getPath().find(std::string("grapes_stir4.png")), std::string::npos);
    lift();
    runUntil(finishedAt + 0.55);
    Node* bowl = node("bowl");
    // The middle of the 640 × 960 frame; the check comes at 0.55 s, when the bowl's move must
    // already be complete.
    EXPECT_NEAR(bowl->getPosition().x, 320, 0.5);
    EXPECT_NEAR(bowl->getPosition().y, 480, 0.5);
    EXPECT_NEAR(bowl->getScaleX(), 1.2, 1e-3);
    bool celebrating = false;
    // The celebration is recognised by its type among the screen's direct children, so it must be
    // added to the screen itself and not deeper in the tree.
    for (Node* child : mix()->getChildren()) celebrating |= dynamic_cast<particleLayer*>(child) != nullptr;
    EXPECT_TRUE(celebrating);
    // Checked at 0.55 s and again after 1.5 s: together they show that the next screen is made
    // when the page turns, not as soon as the mixture is done.
    EXPECT_EQ(StandInSpoonScreen::created, 0);
    runUntil(finishedAt + 0.85);
    EXPECT_EQ(node(c.tool), nullptr) << "the tool has left in 0.8 s";
    runUntil(finishedAt + 1.55);
    EXPECT_EQ(StandInSpoonScreen::created, 1) << "1.5 s after the end";
    ASSERT_NE(transition(), nullptr);
    EXPECT_NE(dynamic_cast<TransitionPageTurn*>(transition()), nullptr);
    ASSERT_TRUE(stepUntil([&] { return onStandIn(); }, 1.5));
    // Asked again once the turn is over, since a second request during the transition would raise
    // the count to 2.
    EXPECT_EQ(StandInSpoonScreen::created, 1);

    // Sounds: the two fly-ins, the tool's loop (started once and stopped), the celebration; no warning.
    auto names = effectNames();
    EXPECT_EQ(played(c.loop), 1) << "one looping effect for the whole stir";
    EXPECT_EQ(played(kCelebrate), 1);
    EXPECT_EQ(played(kWatchOut), 0);
    EXPECT_EQ(names.back(), kCelebrate);
    bool loopStopped = false;
    // The small slack admits a stop logged in the very frame that finished the mixture, whose time
    // equals finishedAt.
    for (const auto& s : sounds(AudioOp::StopEffect)) loopStopped |= s.at >= finishedAt - 1e-9;
    EXPECT_TRUE(loopStopped);
}

// The two tools mirror each other as tool and other, and differ in their loop and in their gain: a
// carried total of 100 gives 30 with the spoon and 40 with the blender.
INSTANTIATE_TEST_SUITE_P(Tools, SlowStirTest,
                         ::testing::Values(ToolCase{"spoon", "blender", kStir, 0.3f},
                                           ToolCase{"blender", "spoon", kBlender, 0.4f}),
                         [](const auto& info) { return std::string(info.param.tool); });

TEST_F(StirToEnd, WithoutASpooningScreenTheMixtureStaysAndALogLineSaysWhy) {
    // Has to follow SetUp, which sets it to true; from here createObject gives null to the page
    // turn.
    StandInSpoonScreen::available = false;
    LogCapture log;
    double finishedAt = stirUntilFinished("blender");
    ASSERT_GT(finishedAt, 0);
    // Twice the 1.5 s after which the page would turn, so a late move would be noticed too.
    runUntil(finishedAt + 3.0);
    EXPECT_NE(mix(), nullptr) << "no move";
    EXPECT_EQ(transition(), nullptr);
    EXPECT_TRUE(log.contains("no screen is registered as SpoonedLayer")) << "the reason is logged";
}

TEST_F(MixScreenTest, StirringMuchTooFastShakesWarnsOnceSpillsAndStartsTheStepAgain) {
    chooseTool("spoon");
    MixLayer* first = mix();
    RefPtr<MixLayer> kept(first); // so a new screen cannot take its address
    double shakingAt = -1, fastAt = -1, spillAt = -1;
    bool shook = false;
    // Records the first frame of each stage while the finger goes on at a carried value of about
    // 0.75, above the 0.6 that starts the shake. The spill has no flag to ask, so the voice that
    // follows it marks its time.
    stir(400, stepFor(0.75f), [&] {
        // There is no running mixing screen during a transition, and the lines below would use a
        // null pointer.
        if (!mix()) return;
        if (shakingAt < 0 && mix()->isShaking()) shakingAt = driver().now();
        if (fastAt < 0 && mix()->isShakingFast()) fastAt = driver().now();
        // Gathers over the frames, because the shake action need not be running on the bowl in
        // whichever frame is looked at last.
        shook |= node("bowl")->getActionByTag(MixLayer::kShakeActionTag) != nullptr;
        if (spillAt < 0 && played(kTryAgain) > 0) spillAt = driver().now();
    });
    ASSERT_GT(shakingAt, 0);
    EXPECT_TRUE(shook) << "the bowl shakes";
    ASSERT_GT(fastAt, shakingAt);
    // One second from shaking to shaking fast, then two more to the spill, so a bowl shaken
    // without a break spills three seconds after the first shake. The 0.05 s leaves room for about
    // three frames.
    EXPECT_NEAR(fastAt - shakingAt, 1.0, 0.05);
    ASSERT_GT(spillAt, fastAt);
    EXPECT_NEAR(spillAt - fastAt, 2.0, 0.05);
    EXPECT_FALSE(first->isFinished());
    EXPECT_EQ(played(kWatchOut), 1) << "warned once";
    lift();
    // The splash: both splatters in the flavour's colour, the second 0.4 s after the first.
    runUntil(spillAt + 1.7);
    for (const char* name : {"splatter0", "splatter1"}) {
        // Asked of the kept screen and not through the fixture's lookup, so it is certain that the
        // splatters belong to the screen that spilled.
        auto* splatter = dynamic_cast<Sprite*>(first->getStudioLayer()->getNodeByName(name));
        ASSERT_NE(splatter, nullptr);
        EXPECT_EQ(splatter->getOpacity(), 255) << name;
        EXPECT_NEAR(splatter->getScaleX(), 0.6, 1e-3) << name;
        EXPECT_NE(splatter->getTexture()->getPath().find("PNG/mix/grapes_splatter.png"), std::string::npos) << name;
    }
    EXPECT_NEAR(first->getScaleX(), 2.0, 1e-3) << "the whole screen zooms in";
    auto splashes = sounds(AudioOp::PlayEffect, spillAt);
    std::vector<double> splashTimes;
    for (const auto& s : splashes)
        if (s.name == kSplash) splashTimes.push_back(s.at);
    // Must stop the test on a wrong count, as the next two lines index both entries.
    ASSERT_EQ(splashTimes.size(), 2u);
    EXPECT_NEAR(splashTimes[0] - spillAt, 0.4, 0.03);
    EXPECT_NEAR(splashTimes[1] - splashTimes[0], 0.4, 0.03);
    // A fresh screen through the white fade.
    ASSERT_TRUE(stepUntil([&] { return transition() != nullptr; }, 1.5));
    EXPECT_NE(dynamic_cast<TransitionFade*>(transition()), nullptr);
    EXPECT_NEAR(driver().now() - spillAt, 2.6, 0.05);
    ASSERT_TRUE(stepUntil([&] { return mix() != nullptr; }, 1.5));
    // A comparison of addresses, which proves a new screen because kept still holds the old one.
    EXPECT_NE(mix(), first);
    EXPECT_FALSE(mix()->wasWarned());
    EXPECT_EQ(mix()->getMixProgress(), 0);
    EXPECT_EQ(mix()->getToolMover(), nullptr);
    EXPECT_EQ(StandInSpoonScreen::created, 0);
}

TEST_F(MixScreenTest, SlowingDownCalmsTheBowlTheWarningStaysSaidAndLiftingCancelsTheSpill) {
    chooseTool("blender");
    // Stirs fast in rounds of 15 frames and looks at the condition between rounds, so it
    // overshoots by 14 frames at most. That matters here: the bowl spills two seconds after it
    // begins to shake fast, and the finger has to slow down or lift before then. Gives false if
    // 300 frames were not enough.
    auto fastUntil = [&](const std::function<bool()>& done) {
        for (int i = 0; i < 20 && !done(); ++i) stir(15, stepFor(0.75f));
        return done();
    };
    ASSERT_TRUE(fastUntil([&] { return mix()->wasWarned(); }));
    // Slower than a carried value of 0.2: calm again.
    stir(60, stepFor(0.1f));
    EXPECT_FALSE(mix()->isShaking());
    EXPECT_FALSE(mix()->isShakingFast());
    ASSERT_TRUE(fastUntil([&] { return mix()->isShakingFast(); }));
    // Half a second more of fast stirring gives a second warning the chance to sound, yet with the
    // overshoot it stays well short of the two seconds that lead to a spill.
    stir(30, stepFor(0.75f));
    EXPECT_EQ(played(kWatchOut), 1) << "the warning plays once per screen";
    lift();
    const double liftedAt = driver().now();
    // Longer than the two seconds a spill takes from fast shaking, so one that was still pending
    // would have happened by now.
    driver().advance(3.0);
    EXPECT_EQ(played(kTryAgain), 0) << "lifting the finger cancels the spill";
    EXPECT_NE(node("bowl"), nullptr);
    EXPECT_NE(mix(), nullptr);
    EXPECT_FALSE(mix()->isFinished());
    EXPECT_LT(driver().now() - liftedAt, 3.1);
}

TEST_F(MixScreenTest, AValueOfExactlyPointSixNeverStartsTheShakeButJustAboveDoes) {
    chooseTool("spoon");
    // The inertia value is reported straight to the handler, as the inertia component would.
    auto report = [&](float v, int frames) {
        for (int i = 0; i < frames; ++i) {
            auto* listener = OperateListner::create();
            // The value is passed as a float, the type that listeners read with as<float>.
            listener->setData(DynAny(v));
            mix()->inertiaInvoking(inertia(), listener);
            driver().step();
        }
    };
    // A second and a half at exactly 0.6, longer than the second the shake needs, so the bowl
    // stays calm because of the value and not for lack of time.
    report(0.6f, 90);
    EXPECT_FALSE(mix()->isShaking());
    // At 60 frames a second, 59 frames fall just short of one second and the two that follow pass
    // it. The calm check in between also shows that the 90 frames at 0.6 were not counted towards
    // that second.
    report(0.61f, 59);
    EXPECT_FALSE(mix()->isShaking()) << "a second has not passed";
    report(0.61f, 2);
    EXPECT_TRUE(mix()->isShaking());
}

TEST_F(MixScreenTest, TheToolCirclesOnAfterTheFingerStopsThenComesToRest) {
    chooseTool("spoon");
    stir(120, stepFor(0.4f));
    lift();
    Node* spoon = node("spoon");
    Node* bowl = node("bowl");
    const Vec2 centre = bowl->getParent()->convertToWorldSpace(bowl->getPosition());
    auto check = [&] { return moverOf("spoon")->getCheckPointInPoints(spoon->getPosition()); };
    // Taken right after the finger lifts; the coasting tool must keep this distance from the
    // bowl's centre.
    const float radius = check().distance(centre);
    float angle = std::atan2(check().y - centre.y, check().x - centre.x);
    const float mixAngle = node("mixLayer")->getRotation();
    int turningFrames = 0;
    bool stopped = false;
    // Set from inside a step, when the component reports its stop; it ends the loop below, which
    // otherwise gives up after 600 frames.
    inertia()->addListners(InertiaStop, [&](OrvComponent*, OperateListner*) { stopped = true; });
    for (int i = 0; i < 600 && !stopped; ++i) {
        driver().step();
        const float now = std::atan2(check().y - centre.y, check().x - centre.x);
        // Brings the difference into the range from -π to π, as atan2 jumps there. A move from
        // -3.1 to 3.1 is a plain difference of 6.2, but the remainder is about -0.08: a small
        // clockwise step and not almost a full turn the other way.
        float delta = std::remainder(now - angle, 2 * float(M_PI));
        // A falling angle is clockwise. stir() raises its angle from frame to frame, so the
        // direction checked here is that of the coasting and not a copy of the finger's.
        if (delta < -1e-5f) ++turningFrames;
        EXPECT_LE(delta, 1e-5f) << "clockwise only, frame " << i;
        EXPECT_NEAR(check().distance(centre), radius, 0.05) << "round the bowl's centre, frame " << i;
        angle = now;
    }
    EXPECT_TRUE(stopped);
    EXPECT_GT(turningFrames, 30) << "it kept circling for a while";
    EXPECT_GT(node("mixLayer")->getRotation(), mixAngle) << "the mixture turned on too";
    const Vec2 rest = spoon->getPosition();
    driver().advance(0.5);
    // Compared exactly and without a tolerance: once the inertia has stopped, nothing may move the
    // spoon by even a fraction.
    EXPECT_EQ(spoon->getPosition(), rest) << "at rest after the inertia stopped";
}

TEST_F(MixScreenTest, HomeButtonAsksToStartOverAndNoKeepsTheStir) {
    // Leaves the entrance time to finish, so that the button is there to be tapped.
    runUntil(start_ + 2.5);
    ASSERT_TRUE(driver().isShown("btn_home"));
    driver().tap(driver().worldPosition("btn_home"));
    ASSERT_TRUE(stepUntil([&] { return dialog() != nullptr; }, 1.0));
    auto* text = dialog()->getNodeByName("pop_Text");
    ASSERT_NE(text, nullptr);
    answer("btn_no");
    ASSERT_TRUE(stepUntil([&] { return dialog() == nullptr; }, 2.0));
    EXPECT_NE(mix(), nullptr);
    // Yes goes home through the interlude and the white fade.
    driver().tap(driver().worldPosition("btn_home"));
    // The second tap also shows that answering no left the button working.
    ASSERT_TRUE(stepUntil([&] { return dialog() != nullptr; }, 1.0));
    answer("btn_yes");
    // Waits for the fade by its type, since the way home passes through the interlude first; the
    // six seconds cover that part.
    ASSERT_TRUE(stepUntil([&] { return dynamic_cast<TransitionFade*>(transition()) != nullptr; }, 6.0));
    ASSERT_TRUE(stepUntil([&] { return !transition() && dynamic_cast<HomeLayer*>(driver().runningScreen()); }, 3.0));
}

TEST_F(MixScreenTest, TheSoundsOfAStirAndASpillComeInOrder) {
    chooseTool("spoon");
    stir(60, stepFor(0.15f));
    lift();
    driver().advance(2.0); // the spoon coasts to a stop
    // The spoon has coasted since the finger lifted, so finger_ is out of date and the new touch
    // must start where the spoon is now. chooseTool is not called again: the tool is already
    // chosen, and tool_ still names it for stir().
    finger_ = driver().worldPosition("spoon");
    driver().touchDown(finger_);
    driver().step();
    // Long enough to run through the shake, the warning and the spill, and on towards the
    // restarted screen.
    stir(500, stepFor(0.75f));
    lift();
    driver().advance(3.0);
    // Each stroke starts the loop anew; after the spill the new screen's entrance.
    std::vector<std::string> expected{kFlyIn, kFlyIn, kStir, kStir, kWatchOut, kTryAgain, kSplash, kSplash, kFlyIn, kFlyIn};
    // Compares the whole list, so an extra sound fails as surely as a missing one. The restarted
    // screen adds its two fly-ins but no loop, as no tool of its own has been pressed.
    EXPECT_EQ(effectNames(), expected);
    // The loop of the first stroke stopped when the finger lifted, before the second started.
    auto calls = sounds({AudioOp::PlayEffect, AudioOp::StopEffect});
    std::vector<std::string> order;
    // Stops are marked with a prefix so that plays and stops can be read as one sequence. The
    // parentheses are needed, because + binds tighter than the conditional.
    for (const auto& s : calls) order.push_back((s.op == AudioOp::StopEffect ? "stop " : "") + s.name);
    // Guards the indexing of entries 2 and 3 below.
    ASSERT_GE(order.size(), 4u);
    EXPECT_EQ(order[2], kStir);
    // rfind with position 0 looks at the start of the string and nowhere else, so this asks
    // whether the entry begins with the stop prefix.
    EXPECT_EQ(order[3].rfind("stop", 0), 0u) << order[3];
}

// The speed is movement / 80 × diagonal / 6, with the diagonal held between 5 and 7.9: 3 inches
// and 0 both count as 5 and give 0.833, and 12 counts as 7.9 and gives 1.317. The fixture's
// stepFor is the inverse: for 0.18 at 5 inches it gives a stroke of 17.28, and 17.28 / 80 × 5 / 6
// is 0.18 again. A change to this formula must be made in both.
TEST(MixStirSpeed, TheScreenDiagonalCountsBetweenFiveAndSevenPointNineInches) {
    struct Case {
        float diagonal, expected;
    } cases[] = {{3.0f, 80 / 80.0f * 5 / 6}, {5.0f, 5 / 6.0f}, {6.5f, 6.5f / 6}, {7.9f, 7.9f / 6}, {12.0f, 7.9f / 6}, {0.0f, 5 / 6.0f}};
    for (const Case& c : cases) EXPECT_FLOAT_EQ(MixLayer::stirSpeed(80, c.diagonal), c.expected) << c.diagonal;
    EXPECT_FLOAT_EQ(MixLayer::stirSpeed(0, 6), 0);
}

// The frame is in pixels and the expected diagonal in inches.
struct DiagonalCase {
    const char* name;
    Size frame;
    float inches;
};
class DeviceDiagonalTest : public GameFixture, public ::testing::WithParamInterface<DiagonalCase> {
protected:
    // The frame under test goes to the base fixture, because the diagonal is read from the running
    // device and not passed in.
    DeviceDiagonalTest() : GameFixture(GetParam().frame) {}
};
TEST_P(DeviceDiagonalTest, DiagonalIsThePixelDiagonalOverTheDotsPerInch) {
    // For 640 × 960 the pixel diagonal is about 1153.8, which at 320 dots per inch is 3.606. This
    // value is not clamped: 3.606 and the tablet's 8.0 lie outside the range from 5 to 7.9 that
    // stirSpeed applies later.
    EXPECT_NEAR(DeviceInfo::getDiagonal(), GetParam().inches, 0.01);
}
INSTANTIATE_TEST_SUITE_P(Frames, DeviceDiagonalTest,
                         ::testing::Values(DiagonalCase{"phone640x960", {640, 960}, 3.606f},
                                           DiagonalCase{"phone1080x1920", {1080, 1920}, 6.884f},
                                           DiagonalCase{"tablet1536x2048", {1536, 2048}, 8.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
