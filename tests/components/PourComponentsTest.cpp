// Pouring an ingredient as a player does: dragged over the bowl it glides to its pouring pose and pours; with
// gravity it waits for a tilt (or a tap, or the desktop's arrow keys) first. The pictures, contents, stream and
// sound of the pour, the screen's end of it, and what happens without a target, a timeline or the optional pieces.
#include "ComponentFixture.h"

#include "components/DragFall.h"
#include "components/FrameStatus.h"
#include "components/MoveHideShade.h"
#include "components/TouchAccleRoteComponent.h"

#include "engine/audio/RecordingBackend.h"
#include "engine/platform/ArrowKeyTilt.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/studio/Timeline.h"

#include <cmath>

using namespace engine;
using namespace components_test;

namespace {

const std::string kPourSound = "sound/general/pour water.mp3";
const std::string kStream = "particles/waterStream.plist";

// The bowl's pouring area: 200 × 120 around (320, 300).
const Rect kLimit{220, 240, 200, 120};
constexpr Vec2 kJugStart{120, 700};
constexpr Vec2 kJugPose{300, 330};

json particleNode(const std::string& name, float x, float y) {
    return {{"kind", "particle"}, {"name", name}, {"file", kStream}, {"position", {x, y}}};
}

// A track with a single key frame, which is enough for a pose: the scene's poses are single values
// on the first frame of an animation.
json track(const std::string& node, const std::string& property, int frame, json value) {
    return {{"node", node}, {"property", property}, {"frames", {{{"frame", frame}, {"value", std::move(value)}}}}};
}

class PourTest : public ComponentFixture {
protected:
    void SetUp() override {
        ComponentFixture::SetUp();
        pourStage(-120);
    }

    // The jug's pouring pose turns it by `jugPourRotation`.
    void pourStage(float jugPourRotation) {
        // The three nodes differ in what they have: the jug has pictures, contents, a stream, a
        // sound and one pose; the basket has pictures and two poses; the bag has no children and
        // no track. A test picks its node by the piece whose presence or absence it needs.
        json jugChildren = {spriteNode("noshade", 40, 50, 80, 100), spriteNode("pouring", 40, 50, 80, 100),
                            spriteNode("inner", 40, 40, 40, 40), particleNode("particle", 70, 90),
                            soundChild(kPourSound, false)};
        jugChildren[1]["opacity"] = 0;
        json basketChildren = {spriteNode("moving", 40, 50, 80, 100), spriteNode("pouring", 40, 50, 80, 100)};
        basketChildren[1]["opacity"] = 0;
        // The keys sit on the start frames of the two animations, 10 and 30, and only the basket
        // has keys at 30. Its 400 degrees are more than a full turn, which the component has to
        // bring down to 40.
        json timeline = {
            {"animations", {{{"name", "pouring"}, {"start", 10}, {"end", 20}}, {{"name", "pourEnd"}, {"start", 30}, {"end", 40}}}},
            {"tracks",
             {track("jug", "position", 10, {kJugPose.x, kJugPose.y}), track("jug", "rotation", 10, jugPourRotation),
              track("basket", "position", 10, {330, 320}), track("basket", "rotation", 10, 400),
              track("basket", "position", 30, {340, 330}), track("basket", "rotation", 30, 20)}}};
        stage({spriteNode("limit", 320, 300, 200, 120), spriteNode("jug", kJugStart.x, kJugStart.y, 80, 100, jugChildren),
               spriteNode("bag", 520, 700, 80, 100), spriteNode("basket", 320, 750, 80, 100, basketChildren)},
              timeline);
        // As the making screen does on entry: no scene particles play until a pour starts them.
        for (const char* name : {"jug"})
            if (auto* system = node(name)->getChildByName<ParticleSystem>("particle")) system->stopSystem();
    }

    // What a making screen does to make a node pourable.
    DragFall* pourable(const std::string& name, bool gravity = false, bool withTimeline = true) {
        // Without the timeline the component finds no pose for the node, and the pour happens
        // where the node is let go. The starts of the nodes made here all go to the one log.
        DragFall* pour = DragFall::create();
        pour->setTargetRect(kLimit);
        node(name)->addComponent(pour);
        if (withTimeline) pour->getFrameStatus()->setSearchAction(layer()->getAction());
        pour->setNeedGravity(gravity);
        log.listen(pour, {FallThingstartFall});
        return pour;
    }

    void dragOver(const std::string& name, Vec2 to = {320, 300}) { dragTo(at(name), to, 6); }
    void tilt(const Acceleration& reading) {
        driver().tilt(reading);
        driver().step();
    }
    // Counts over all nodes made with pourable, so after one node has poured, the pour of a second
    // makes it 2.
    int starts() const { return log.count(FallThingstartFall); }
    int pourSounds() { return count(effectsPlayed(), kPourSound); }
    ParticleSystem* stream(const std::string& name = "jug") {
        return node(name)->getChildByName<ParticleSystem>("particle");
    }
    Node* child(const std::string& name, const std::string& childName) { return node(name)->getChildByName(childName); }

    EventLog log;
};

TEST_F(PourTest, DroppedOverTheBowlItGlidesToItsPoseAndPours) {
    pourable("jug");
    ASSERT_FALSE(stream()->isActive()) << "the stream waits for the pour";
    dragOver("jug");
    EXPECT_EQ(starts(), 0) << "gliding first";
    // The glide takes 0.4 s by default: at 0.2 s it is halfway, and 0.25 s later, at 0.45 s, it
    // has ended and the pour has started.
    driver().advance(0.2);
    EXPECT_EQ(starts(), 0);
    driver().advance(0.25);
    EXPECT_EQ(starts(), 1);
    EXPECT_TRUE(nearlyEqual(node("jug")->getPosition(), kJugPose, 0.01f));
    EXPECT_NEAR(node("jug")->getRotation(), -120, 1e-3f);
    EXPECT_EQ(child("jug", "pouring")->getOpacity(), 255);
    EXPECT_EQ(child("jug", "noshade")->getOpacity(), 0);
    EXPECT_TRUE(node("jug")->isVisible());
    EXPECT_EQ(pourSounds(), 1);
    EXPECT_TRUE(stream()->isActive());
    driver().advance(1.0);
    EXPECT_NEAR(child("jug", "inner")->getScaleX(), 0.7f, 1e-3f);
    EXPECT_NEAR(child("jug", "inner")->getScaleY(), 0.5f, 1e-3f);

    dragTo(at("jug"), {600, 100});
    driver().advance(1.0);
    EXPECT_TRUE(nearlyEqual(node("jug")->getPosition(), kJugPose, 0.01f)) << "it pours once: no more dragging";
    EXPECT_EQ(starts(), 1);
}

struct DropCase {
    const char* name;
    std::vector<Vec2> path; // where the finger, holding the jug by its middle (its check point), goes and lets go
    bool pours;
};
void PrintTo(const DropCase& c, std::ostream* out) { *out << c.name; }

class PourDrop : public PourTest, public ::testing::WithParamInterface<DropCase> {};

TEST_P(PourDrop, PourStartsOnlyWithTheCheckPointOverTheTarget) {
    pourable("jug");
    press(at("jug"));
    // The corners of a path lead round the target. A straight line from (120, 700) to (320, 230)
    // would enter it near (265, 360) and pour; by way of x = 600 the finger stays outside and ends
    // at y = 230, 10 below the lower edge. One more move, to 250, is inside.
    for (Vec2 point : GetParam().path) moveTo(point, 4);
    lift();
    // Long enough for either outcome: the glide of 0.4 s and the pour, or the way back to the
    // start.
    driver().advance(1.0);
    EXPECT_EQ(starts(), GetParam().pours ? 1 : 0);
    if (!GetParam().pours) {
        EXPECT_TRUE(nearlyEqual(node("jug")->getPosition(), kJugStart, 0.01f)) << "sprang back to its place";
    }
}

// The target spans x 220..420, y 240..360.
INSTANTIATE_TEST_SUITE_P(
    Places, PourDrop,
    ::testing::Values(DropCase{"Middle", {{320, 300}}, true}, DropCase{"JustInsideLeft", {{222, 300}}, true},
                      DropCase{"JustOutsideLeft", {{217, 300}}, false}, DropCase{"Above", {{320, 380}}, false},
                      DropCase{"BelowAroundIt", {{600, 700}, {600, 230}, {320, 230}}, false},
                      DropCase{"InFromBelow", {{600, 700}, {600, 230}, {320, 230}, {320, 250}}, true},
                      DropCase{"FarAway", {{600, 900}}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PourTest, PassingOverTheTargetOnTheWayIsEnough) {
    pourable("jug");
    press(at("jug"));
    moveTo({320, 300}, 4);
    moveTo({600, 100}, 4); // the drag ended over the target: these moves are not taken
    lift();
    driver().advance(0.5);
    EXPECT_EQ(starts(), 1);
    EXPECT_TRUE(nearlyEqual(node("jug")->getPosition(), kJugPose, 0.01f));
}

TEST_F(PourTest, NodeWithoutPoseOrPicturesPoursWhereItWasDropped) {
    pourable("bag");
    press(at("bag"));
    moveTo({300, 290}, 4);
    // Read before the lift, since the pour must not move the node: the timeline has no track for
    // the bag, so there is no glide and one frame is enough for the start.
    const Vec2 dropped = node("bag")->getPosition();
    lift();
    driver().step();
    EXPECT_EQ(starts(), 1);
    EXPECT_EQ(node("bag")->getPosition(), dropped);
    EXPECT_EQ(node("bag")->getOpacity(), 255) << "no pouring picture: the node stays as it is";
    EXPECT_TRUE(node("bag")->isVisible());
    EXPECT_EQ(effectsPlayed(), std::vector<std::string>{}) << "no sound of its own";
}

TEST_F(PourTest, WithGravityItWaitsForTheTiltAndPoursOnlyThen) {
    DragFall* pour = pourable("jug", true);
    tilt({-0.8, 0, -0.6, 0}); // before it is over the bowl a tilt does nothing
    EXPECT_EQ(node("jug")->getRotation(), 0);
    // Null until the ingredient waits for its tilt, so a caller has to check it.
    EXPECT_EQ(pour->getTilt(), nullptr);

    dragOver("jug");
    driver().advance(2.0);
    EXPECT_EQ(starts(), 0) << "waiting for the tilt";
    EXPECT_TRUE(nearlyEqual(node("jug")->getPosition(), kJugPose, 0.01f)) << "at its place";
    EXPECT_EQ(node("jug")->getRotation(), 0) << "its turn is the player's";
    ASSERT_NE(pour->getTilt(), nullptr);
    EXPECT_EQ(pour->getTilt()->getEndRote(), -55) << "-120 is steeper than a tilt goes";
    EXPECT_FALSE(stream()->isActive());

    // -0.3 turns the jug to -27, which is 90 degrees for each unit. At that rate the -0.7 below
    // would be -63, past the end at -55, so it counts as tilted far enough.
    tilt({-0.3, 0, -0.95, 0});
    EXPECT_NEAR(node("jug")->getRotation(), -27, 1e-3f);
    EXPECT_EQ(starts(), 0) << "not tilted far enough";
    tilt({-0.7, 0, -0.7, 0});
    EXPECT_EQ(starts(), 0) << "the last turn comes first";
    // The tilt brings the jug no further than -55; the rest of the way to -120 is a timed turn,
    // and the pour starts when that is over.
    driver().advance(0.6);
    EXPECT_EQ(starts(), 1);
    EXPECT_NEAR(node("jug")->getRotation(), -120, 1e-3f);
    EXPECT_TRUE(stream()->isActive());
    EXPECT_EQ(pourSounds(), 1);

    // First the other way, then past the end again: a tilt still in force would turn the jug or
    // pour a second time.
    tilt({0.5, 0, -0.85, 0});
    tilt({-0.8, 0, -0.6, 0});
    driver().advance(1.0);
    EXPECT_EQ(starts(), 1) << "it pours once";
    EXPECT_NEAR(node("jug")->getRotation(), -120, 1e-3f) << "the tilt no longer turns it";
}

TEST_F(PourTest, WithGravityATapOnTheIngredientPoursItToo) {
    pourable("jug", true);
    dragOver("jug");
    driver().advance(0.5);
    // This point is (230, 246), while the jug at its pose covers x 260..340 and y 280..380, so the
    // tap is inside the target but not on the ingredient.
    driver().tap(at("limit", {0.05f, 0.05f})); // beside the jug
    driver().advance(1.0);
    EXPECT_EQ(starts(), 0);
    driver().tap(at("jug"));
    driver().advance(0.7);
    EXPECT_EQ(starts(), 1);
    EXPECT_NEAR(node("jug")->getRotation(), -120, 1e-3f);
}

TEST_F(PourTest, WithGravityTheDesktopArrowKeysPourIt) {
    pourable("jug", true);
    dragOver("jug");
    driver().advance(0.5);
    // Left is the first argument and right the second. The jug's pose is at a negative angle, so
    // left is towards it; the basket, whose angle is +40, pours on the right key.
    tilt(arrowKeyTilt(false, true, false, false)); // the wrong way
    tilt(arrowKeyTilt(false, false, false, false));
    driver().advance(1.0);
    EXPECT_EQ(starts(), 0);
    tilt(arrowKeyTilt(true, false, false, false)); // left, towards the pour
    driver().advance(0.7);
    EXPECT_EQ(starts(), 1);
}

TEST_F(PourTest, TiltedPourGoesOnThroughThePourEndPoseWhenTheSceneHasOne) {
    DragFall* pour = pourable("basket", true);
    dragOver("basket");
    driver().advance(0.5);
    // 400 - 360 = 40, which is within the tilt's limit of 55, so the tilt ends at the pose itself
    // and the pour can start as soon as it gets there.
    EXPECT_EQ(pour->getPourAngle(), 40) << "400 degrees";
    ASSERT_NE(pour->getTilt(), nullptr);
    EXPECT_EQ(pour->getTilt()->getEndRote(), 40);
    tilt(arrowKeyTilt(false, true, false, false));
    EXPECT_EQ(starts(), 1) << "pours at once, then moves on";
    EXPECT_EQ(child("basket", "pouring")->getOpacity(), 255);
    EXPECT_EQ(child("basket", "moving")->getOpacity(), 0);
    // The tolerances are loose because around 1 s the first move ends and the next begins, so the
    // basket may be a little to either side of the pose.
    driver().advance(1.0);
    EXPECT_TRUE(nearlyEqual(node("basket")->getPosition(), {340, 330}, 1.0f)) << "the pour end's pose, in 1 s";
    EXPECT_NEAR(node("basket")->getRotation(), 20, 0.5f);
    driver().advance(2.1);
    EXPECT_TRUE(nearlyEqual(node("basket")->getPosition(), {350, 330}, 0.05f)) << "-30 then +40";
    EXPECT_NEAR(node("basket")->getRotation(), 10, 0.05f);
    EXPECT_EQ(pour->getTilt()->getEndRote(), 0);
}

// poseRotation is what the timeline says, pourAngle is that in whole degrees within half a turn,
// and endRote is how far a tilt has to go: pourAngle held to -55..55. So -200 becomes 160 and then
// 55, 181 becomes -179 and then -55, and 30.7 becomes 30 for both.
struct AngleCase {
    const char* name;
    float poseRotation;
    float pourAngle;
    float endRote;
};
void PrintTo(const AngleCase& c, std::ostream* out) { *out << c.name; }

class PourAngle : public PourTest, public ::testing::WithParamInterface<AngleCase> {};

TEST_P(PourAngle, PoseRotationIsBroughtIntoAHalfTurnAndTheTiltIsLimited) {
    // Replaces the stage that SetUp built, so it has to come before pourable, whose component
    // would otherwise go with the old nodes.
    pourStage(GetParam().poseRotation);
    DragFall* pour = pourable("jug", true);
    dragOver("jug");
    driver().advance(0.5);
    ASSERT_NE(pour->getTilt(), nullptr);
    EXPECT_EQ(pour->getPourAngle(), GetParam().pourAngle);
    EXPECT_EQ(pour->getTilt()->getEndRote(), GetParam().endRote);
    // A tap needs no tilting, yet the last turn still ends at pourAngle and not at endRote: in the
    // -200 case the jug comes to 160, far past 55.
    driver().tap(at("jug"));
    driver().advance(0.7);
    EXPECT_EQ(starts(), 1);
    EXPECT_NEAR(node("jug")->getRotation(), GetParam().pourAngle, 1e-3f) << "the last turn goes to the pose";
}

INSTANTIATE_TEST_SUITE_P(Angles, PourAngle,
                         ::testing::Values(AngleCase{"Steep", -120, -120, -55}, AngleCase{"MoreThanATurn", 400, 40, 40},
                                           AngleCase{"PastAHalfTurnBack", -200, 160, 55},
                                           AngleCase{"Gentle", 30.7f, 30, 30}, AngleCase{"JustPastHalf", 181, -179, -55}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PourTest, ScreenEndsThePourAndItsOwnSubscribersRunAfterTheStreamStopped) {
    DragFall* pour = pourable("jug");
    bool streamStoppedFirst = false;
    int ends = 0;
    pour->addListners(FallThingfallEnd, [&](OrvComponent*, OperateListner*) {
        ++ends;
        // Recorded inside the callback, the only moment that shows the order; once dispatcherEvent
        // has returned, the stream would be stopped either way.
        streamStoppedFirst = !stream()->isActive();
    });
    dragOver("jug");
    driver().advance(0.6);
    // Without these two checks the ones below would also pass for a pour that never ran.
    ASSERT_TRUE(stream()->isActive());
    ASSERT_FALSE(audio().activeEffectIds().empty());

    pour->dispatcherEvent(FallThingfallEnd);
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(streamStoppedFirst);
    EXPECT_TRUE(audio().activeEffectIds().empty()) << "the pour's sound stopped";
}

TEST_F(PourTest, WithoutATargetNothingPoursAndTheIngredientSpringsBack) {
    // Not made by pourable, which would set a target. With none set, even the middle of the bowl
    // is no place to pour.
    DragFall* pour = DragFall::create();
    node("jug")->addComponent(pour);
    log.listen(pour, {FallThingstartFall});
    dragOver("jug");
    driver().advance(1.0);
    EXPECT_EQ(starts(), 0);
    EXPECT_TRUE(nearlyEqual(node("jug")->getPosition(), kJugStart, 0.01f));
}

TEST_F(PourTest, WithoutATimelineItPoursWhereItWasDroppedAndWithGravityAtItsOwnAngle) {
    pourable("jug", false, false);
    press(at("jug"));
    moveTo({320, 300}, 4);
    const Vec2 dropped = node("jug")->getPosition();
    lift();
    driver().step();
    EXPECT_EQ(starts(), 1);
    EXPECT_EQ(node("jug")->getPosition(), dropped);

    DragFall* bag = pourable("bag", true, false);
    dragOver("bag");
    driver().step();
    ASSERT_NE(bag->getTilt(), nullptr);
    EXPECT_EQ(bag->getTilt()->getEndRote(), 0);
    tilt({0.1, 0, -0.99, 0}); // any tilt reaches an end at its own angle
    driver().advance(0.7);
    EXPECT_EQ(starts(), 2);
}

TEST_F(PourTest, LeavingTheStageLetsGoOfTheTimelineUnlessAskedNotTo) {
    // Held so that the timeline can still be examined after the stage it came from is replaced.
    RefPtr<studio::TimelineAction> timeline = layer()->getAction();
    DragFall* jug = pourable("jug");
    DragFall* basket = pourable("basket");
    // With automatic removal off, the basket's timelines stay attached after it leaves, and
    // whoever kept the FrameStatus has to call remove. The reference below keeps it alive for
    // that.
    basket->setAutoRemoveFrameStatus(false);
    RefPtr<FrameStatus> kept = basket->getFrameStatus();
    stage({spriteNode("other", 10, 10, 10, 10)});
    (void)jug;
    for (studio::Timeline* t : timeline->getTimelinesOf("jug")) EXPECT_TRUE(t->isDetached());
    for (studio::Timeline* t : timeline->getTimelinesOf("basket")) EXPECT_FALSE(t->isDetached());
    kept->remove(); // what the screen that kept it would do
}

TEST_F(PourTest, MadeByItsClassNameWithItsDragComponent) {
    auto* pour = dynamic_cast<DragFall*>(DynObject::createDynObject("DragFall"));
    ASSERT_NE(pour, nullptr);
    EXPECT_EQ(pour->getName(), "DragFall");
    // The mover is there right after creation, before the component is on a node. The 0.4 s below
    // is the glide that the waits in the other tests are measured against.
    ASSERT_NE(pour->getMover(), nullptr);
    EXPECT_EQ(pour->getMover()->getMoveType(), kMoveBackOutsideTarget);
    EXPECT_FLOAT_EQ(pour->getMoveToTargetTime(), 0.4f);
    EXPECT_FALSE(pour->getNeedGravity());
    EXPECT_TRUE(pour->getAutoRemoveFrameStatus());
}

TEST_F(PourTest, NothingIsLeftWhenThePouringScreenGoes) {
    const json plain = {spriteNode("other", 100, 100, 10, 10)};
    // Objects due to go at a frame's end and unused textures are cleared before counting, or they
    // would look like leaks.
    auto settledCount = [this] {
        driver().step(2);
        TextureCache::getInstance().removeUnusedTextures();
        return Ref::liveObjectCount();
    };
    stage(plain);
    // Counted on the plain scene, after the pouring scene from SetUp has gone; the same plain
    // scene is counted again at the end, so the two numbers can be compared.
    const std::int64_t steady = settledCount();

    pourStage(-120);
    DragFall* water = pourable("jug", true);
    pourable("bag");
    dragOver("jug");
    driver().advance(0.5);
    driver().tap(at("jug"));
    // The jug's last turn has begun and is not over when the bag's drag starts, so the screen is
    // left after work on two nodes and not from a state of rest.
    driver().advance(0.3); // mid turn
    dragOver("bag");
    driver().advance(0.1);
    water->dispatcherEvent(FallThingfallEnd);
    stage(plain);
    EXPECT_EQ(settledCount(), steady);
}

} // namespace
