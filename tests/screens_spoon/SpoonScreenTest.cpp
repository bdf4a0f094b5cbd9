// The spooning screen frame by frame and as a player drives it: the entrance, scooping and pouring, drops short of
// a mould, full moulds, the three moulds in any order leading to the freezing screen, the home button, the sounds.
#include "SpoonScreenSupport.h"

#include "particleLayer.h"

#include "engine/director/Transitions.h"
#include "engine/render/Texture2D.h"

using namespace engine;
using namespace screentest;
using namespace spoontest;

namespace {

class SpoonScreenTest : public SpoonScreenFixture {};

TEST_F(SpoonScreenTest, SetUpPaintsTheFlavourHidesTheToolsAndEmptiesTheMoulds) {
    for (const std::string& flavor : FoodData::getAllFlavor()) {
        SCOPED_TRACE(flavor);
        // The flavour has to be set before create(), because the pictures are checked on the new
        // screen straight away. The screen is never put into a scene here, so these are the values
        // before any entrance has run.
        FoodData::setFlavor(flavor);
        RefPtr<SpoonedLayer> fresh = SpoonedLayer::create();
        ASSERT_NE(fresh.get(), nullptr);
        StudioLayer* file = fresh->getStudioLayer();
        auto pictureOf = [](Node* n) { return static_cast<Sprite*>(n)->getTexture()->getPath(); };
        EXPECT_TRUE(pictureOf(file->getNodeByName("inner")).ends_with("PNG/3/" + flavor + "_stir4.png"));
        EXPECT_TRUE(pictureOf(file->getNodeByName("inSpoon")).ends_with("PNG/4/spoon0_" + flavor + ".png"));
        for (const char* hidden : {"bowl", "spoon", "inSpoon", "finger"})
            EXPECT_FALSE(file->getNodeByName(hidden)->isVisible()) << hidden;
        ASSERT_EQ(fresh->getMouldTargets().size(), 3u);
        for (int i = 0; i < 3; ++i) {
            Node* cup = file->getNodeByName("mould" + std::to_string(i));
            Node* inMould = cup->getChildByName("inMould");
            EXPECT_TRUE(pictureOf(inMould).ends_with("PNG/4/mould3_" + flavor + ".png")) << i;
            // The batter waits small and fully transparent; a pour brings it to scale 1 and
            // opacity 255.
            EXPECT_FLOAT_EQ(inMould->getScaleX(), 0.4f) << i;
            EXPECT_EQ(inMould->getOpacity(), 0) << i;
            EXPECT_FALSE(cup->getChildByName("stick")->isVisible()) << i;
            // The target is the full-size batter: its corners are inside, points just outside are not.
            const Vec2 centre = worldOf(inMould);
            // Half of 130 is 65, so the probes lie 64 from the centre (inside) and 66 (outside).
            // At its present scale of 0.4 the batter reaches only 26 from the centre, so a target
            // built from the scaled size would fail the corner probes.
            const float half = 130 / 2.0f;
            OrvPolygon* target = fresh->getMouldTargets()[i].get();
            EXPECT_TRUE(target->containsPoint(centre + Vec2{-half + 1, -half + 1})) << i;
            EXPECT_TRUE(target->containsPoint(centre + Vec2{half - 1, half - 1})) << i;
            EXPECT_FALSE(target->containsPoint(centre + Vec2{half + 1, 0})) << i;
            EXPECT_FALSE(target->containsPoint(centre + Vec2{0, -half - 1})) << i;
        }
        EXPECT_FALSE(fresh->getScoopMover()->isEnabled());
    }
}

TEST_F(SpoonScreenTest, SticksFlyInOneAfterAnotherThenTheBowlAndTheSpoonArrive) {
    openScreen();
    // A second, untouched copy of the scene file supplies the resting positions. The screen's own
    // nodes cannot, since entering has already moved them to their starting places.
    RefPtr<StudioLayer> editor = StudioLayer::create("lollipopSpoonedLayer.csb");
    auto editorStick = [&editor](int i) {
        return editor->getNodeByName("mould" + std::to_string(i))->getChildByName("stick")->getPosition();
    };
    // Each stick sits in its own mould's coordinates, so the shared starting corner is turned into
    // world coordinates before the sticks are compared with it.
    const Vec2 stickStart = part("mould")->getParent()->convertToWorldSpace({530, 800});
    Node* bowl = part("bowl");
    Node* spoon = part("spoon");
    const Vec2 bowlHome = editor->getNodeByName("bowl")->getPosition();
    const Vec2 spoonHome = editor->getNodeByName("spoon")->getPosition();
    auto expectStickAtStart = [&](int i) {
        Node* stick = mouldPart(i, "stick");
        EXPECT_TRUE(stick->isVisible()) << i;
        EXPECT_NEAR(worldOf(stick).x, stickStart.x, 0.5) << i;
        EXPECT_NEAR(worldOf(stick).y, stickStart.y, 0.5) << i;
    };
    auto expectStickHome = [&](int i) {
        EXPECT_NEAR(mouldPart(i, "stick")->getPosition().x, editorStick(i).x, 0.01) << i;
        EXPECT_NEAR(mouldPart(i, "stick")->getPosition().y, editorStick(i).y, 0.01) << i;
    };

    // Stick i shows (turning) at 0.4 i s in the corner, starts its flight at 0.6 i s and lands 1.0 s later.
    EXPECT_NEAR(worldOf(mouldPart(0, "stick")).x, stickStart.x, 0.5); // placed on entering
    EXPECT_NEAR(worldOf(mouldPart(0, "stick")).y, stickStart.y, 0.5);
    runSpoonTo(0.05);
    EXPECT_TRUE(mouldPart(0, "stick")->isVisible());
    EXPECT_FALSE(mouldPart(1, "stick")->isVisible());
    // 0.45 s falls in the wait of stick 1, which shows at 0.4 s and leaves at 0.6 s; stick 2 shows
    // only at 0.8 s.
    runSpoonTo(0.45);
    expectStickAtStart(1);
    EXPECT_FALSE(mouldPart(2, "stick")->isVisible());
    runSpoonTo(0.85);
    expectStickAtStart(2);
    // Stick 0 lands at 0 + 1.0 s; by the same sum stick 1 lands at 1.6 s and stick 2 at 2.2 s. The
    // two extra frames leave room for a move that ends on the frame after its nominal time.
    runSpoonTo(1.0 + 2 * kFrame);
    expectStickHome(0);

    // The bowl: from 1.3 s, turning from 200° and flying in from the right, landing at 2.4 s.
    runSpoonTo(1.25);
    EXPECT_FALSE(bowl->isVisible());
    runSpoonTo(1.3 + 2 * kFrame);
    EXPECT_TRUE(bowl->isVisible());
    EXPECT_GT(bowl->getPosition().x, bowlHome.x + 300) << "comes from the right";
    EXPECT_GT(bowl->getRotation(), 190);
    runSpoonTo(1.6 + 2 * kFrame);
    expectStickHome(1);

    // The spoon: from 1.7 s, landing at 2.8 s; only then does it take touches and the finger shows the way.
    runSpoonTo(1.65);
    EXPECT_FALSE(spoon->isVisible());
    runSpoonTo(2.2 + 2 * kFrame);
    expectStickHome(2);
    EXPECT_TRUE(spoon->isVisible());
    EXPECT_FALSE(mover()->isEnabled());
    EXPECT_FALSE(screen()->getFinger()->isVisible());
    // The drag starts just after 2.2 s and lasts 0.15 s, so it is over well before the landing at
    // 2.8 s. A spoon that took touches would scoop on the first move, which the sound count would
    // show.
    driver().drag({worldOf(spoon), worldOf(spoon) + Vec2{-150, 150}}, 0.15); // in flight: the spoon ignores it
    EXPECT_EQ(count(kScoop), 0);
    runSpoonTo(2.4 + 2 * kFrame);
    EXPECT_NEAR(bowl->getPosition().x, bowlHome.x, 0.01);
    EXPECT_NEAR(bowl->getPosition().y, bowlHome.y, 0.01);
    EXPECT_NEAR(bowl->getRotation(), 0, 0.01);
    runSpoonTo(kSpoonArmed + 2 * kFrame);
    EXPECT_NEAR(spoon->getPosition().x, spoonHome.x, 0.01);
    EXPECT_NEAR(spoon->getPosition().y, spoonHome.y, 0.01);
    EXPECT_TRUE(mover()->isEnabled());
    EXPECT_TRUE(screen()->getFinger()->isVisible()) << "the finger prompt runs from the bowl to the first mould";
}

TEST_F(SpoonScreenTest, TheFirstMoveScoopsAndASpoonDroppedShortOfAMouldKeepsItsMixture) {
    openAndArm();
    Node* spoon = part("spoon");
    Node* inner = part("inner");
    Node* inSpoon = part("inSpoon");
    // Position and drawing order are noted before the drag, so the return can be compared with
    // them exactly.
    const Vec2 home = spoon->getPosition();
    const int homeZ = spoon->getLocalZOrder();

    // Between the bowl and the moulds.
    dragTipTo({320, part("mould")->getBoundingBox().getMinY() - 40});
    EXPECT_EQ(count(kScoop), 1);
    EXPECT_TRUE(inSpoon->isVisible());
    EXPECT_FLOAT_EQ(inSpoon->getScaleX(), 1.0f);
    driver().advance(0.4);
    EXPECT_NEAR(inner->getScaleX(), 0.85, 1e-4) << "the level in the bowl sinks";
    EXPECT_EQ(spoon->getPosition(), home) << "back at its start";
    EXPECT_EQ(spoon->getLocalZOrder(), homeZ);
    EXPECT_TRUE(inSpoon->isVisible()) << "still holding its mixture";
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(isFull(i)) << i;

    // The next drag goes straight on to pour: no second scoop.
    dragTipTo(batterCentre(1));
    // dragTipTo returns without waiting for the pour. A mould counts as full as soon as its target
    // becomes OrvPolygon::ZERO, which happens when it is found, so isFull is already true while
    // the spoon is still on its way over it.
    EXPECT_FALSE(mover()->isEnabled()) << "the spoon is busy pouring";
    EXPECT_TRUE(isFull(1));
    // The move to the mould, the pour and the way back take 0.3 + 0.7 + 0.2 = 1.2 s; the constant
    // of 1.3 s leaves 0.1 s to spare.
    driver().advance(kPourAndBack);
    EXPECT_EQ(count(kScoop), 1);
    EXPECT_EQ(count(kAddBatter), 1);
    // A second scoop would have lowered this to 0.70.
    EXPECT_NEAR(inner->getScaleX(), 0.85, 1e-4);
    EXPECT_FLOAT_EQ(batter(1)->getScaleX(), 1.0f);
    EXPECT_EQ(batter(1)->getOpacity(), 255);
    EXPECT_EQ(batter(0)->getOpacity(), 0);
    EXPECT_EQ(batter(2)->getOpacity(), 0);
    // Ready for the next scoop.
    EXPECT_FALSE(inSpoon->isVisible());
    EXPECT_EQ(spoon->getPosition(), home);
    EXPECT_NEAR(spoon->getRotation(), 0, 1e-3);
    EXPECT_TRUE(mover()->isEnabled());
}

TEST_F(SpoonScreenTest, ThePourTiltsTheSpoonOverTheMouldAndTheBatterGrowsIn) {
    openAndArm();
    Node* spoon = part("spoon");
    // The spoon pours from 90 to the right of the batter's centre and 140 above it. The point is
    // worked out in the spoon's parent's coordinates because getPosition() is given in those.
    const Vec2 over = spoon->getParent()->convertToNodeSpace(batterCentre(2)) + Vec2{90, 140};
    const double found = dragTipTo(batterCentre(2));
    ASSERT_GE(found, 0) << "the spoon never poured";
    runUntil(found + 0.3 + 2 * kFrame);
    EXPECT_NEAR(spoon->getPosition().x, over.x, 0.01);
    EXPECT_NEAR(spoon->getPosition().y, over.y, 0.01);
    EXPECT_NEAR(spoon->getRotation(), -54.63, 0.01);
    EXPECT_EQ(count(kAddBatter), 1);
    // Halfway through the 0.7 s pour, an even change takes the batter from 0.4 to 0.7 and the
    // mixture in the spoon from 1 to 0.5. The ranges around these values allow for frame steps.
    runUntil(found + 0.3 + 0.35);
    EXPECT_GT(batter(2)->getScaleX(), 0.6f);
    EXPECT_LT(batter(2)->getScaleX(), 0.8f);
    EXPECT_GT(part("inSpoon")->getScaleX(), 0.3f);
    EXPECT_LT(part("inSpoon")->getScaleX(), 0.7f);
    runUntil(found + 1.0 + 2 * kFrame);
    EXPECT_FLOAT_EQ(batter(2)->getScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(part("inSpoon")->getScaleX(), 0.0f);
}

TEST_F(SpoonScreenTest, AFullMouldTakesNothingAndTheSpoonKeepsItsMixture) {
    openAndArm();
    fill(0);
    // Scoop again and hold the full spoon over the full mould.
    holdTipOver(batterCentre(0));
    // One scoop came from fill(0), which left the spoon empty, and one from the first move of this
    // drag.
    EXPECT_EQ(count(kScoop), 2);
    driver().advance(1.0);
    EXPECT_EQ(count(kAddBatter), 1) << "nothing poured";
    EXPECT_TRUE(part("inSpoon")->isVisible());
    EXPECT_FLOAT_EQ(part("inSpoon")->getScaleX(), 1.0f);
    // A pour switches the mover off, so finding it on confirms that none has begun.
    EXPECT_TRUE(mover()->isEnabled());
    EXPECT_FALSE(isFull(1));
    EXPECT_FALSE(isFull(2));
    EXPECT_NEAR(tip().x, batterCentre(0).x, 0.5) << "the spoon stays where the finger holds it";
    letGo();
    // fill() plots its finger path from where the spoon is at that moment, so the spoon is given
    // time to get back first.
    driver().advance(0.4);
    // The same spoonful goes into the next empty mould.
    fill(2);
    EXPECT_EQ(count(kScoop), 2);
    EXPECT_EQ(count(kAddBatter), 2);
    EXPECT_TRUE(isFull(2));
    EXPECT_FALSE(isFull(1));
}

// The three numbers are mould indices and must be 0, 1 and 2 in some order, since a repeated one
// would find its mould already full. The name becomes part of the test's name, so it may hold only
// letters, digits and underscores and must be unique.
struct Order {
    const char* name;
    int first, second, third;
};
// GoogleTest finds this by argument type and prints the name in place of the raw bytes of the
// struct.
void PrintTo(const Order& o, std::ostream* out) { *out << o.name; }

class ThreeMouldsTest : public SpoonScreenFixture, public ::testing::WithParamInterface<Order> {};

TEST_P(ThreeMouldsTest, FillingAllThreeLeadsToTheFreezingScreen) {
    ScopedScreenClass freezing("FrozenLayer", &StandInFreezingScreen::make);
    openAndArm();
    const Order& order = GetParam();
    fill(order.first);
    fill(order.second);
    // Two full moulds must not send the bowl away; only the third does.
    EXPECT_NE(part("bowl"), nullptr);
    // fill() would discard the time at which the mould was found, and the checks below are all
    // counted from it.
    const double found = dragTipTo(batterCentre(order.third));
    ASSERT_GE(found, 0) << "the spoon never poured";
    const double allFull = found + 1.0; // 0.3 s to the mould, 0.7 s of pouring
    runUntil(allFull + 2 * kFrame);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(isFull(i)) << i;
    EXPECT_EQ(count(kScoop), 3);
    EXPECT_EQ(count(kAddBatter), 3);
    EXPECT_NEAR(part("inner")->getScaleX(), 0.55, 1e-4) << "three scoops of 0.15";

    // The bowl and the spoon leave, the moulds come to the middle at 1.25 times their size, the celebration plays.
    bool celebrating = false;
    for (Node* child : screen()->getChildren()) celebrating = celebrating || dynamic_cast<particleLayer*>(child);
    EXPECT_TRUE(celebrating);
    EXPECT_EQ(count(kCelebrate), 1);
    // The bowl and the spoon are gone from the tree by now, not merely hidden, so each part is
    // looked up afresh instead of being kept in a pointer from earlier.
    runUntil(allFull + 0.8 + 2 * kFrame);
    EXPECT_EQ(part("bowl"), nullptr);
    EXPECT_EQ(part("spoon"), nullptr);
    EXPECT_NEAR(part("mould")->getPosition().x, 320, 0.01);
    EXPECT_NEAR(part("mould")->getPosition().y, 480, 0.01);
    EXPECT_FLOAT_EQ(part("mould")->getScaleX(), 1.25f);

    // The page turns forward 1.75 s later, 1.2 s long, to the freezing screen.
    runUntil(allFull + 1.75 - 2 * kFrame);
    // Checks two frames before and two frames after 1.75 s pin down the start of the page turn.
    EXPECT_EQ(transition(), nullptr);
    runUntil(allFull + 1.75 + 2 * kFrame);
    auto* turn = dynamic_cast<TransitionPageTurn*>(transition());
    ASSERT_NE(turn, nullptr);
    EXPECT_FALSE(turn->isBackwards());
    EXPECT_NEAR(turn->getDuration(), 1.2, 1e-6);
    ASSERT_TRUE(stepUntil([this] { return transition() == nullptr; }, 1.5));
    EXPECT_EQ(driver().runningScreenName(), "StandInFreezingScreen");
    // A count of one shows that the new scene replaced the old one instead of being stacked on it.
    EXPECT_EQ(Director::getInstance()->getSceneCount(), 1u);
}

// Three of the six possible orders, chosen so that each mould comes first once.
INSTANTIATE_TEST_SUITE_P(Orders, ThreeMouldsTest,
                         ::testing::Values(Order{"left_to_right", 0, 1, 2}, Order{"right_to_left", 2, 1, 0},
                                           Order{"middle_first", 1, 0, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SpoonScreenTest, TheHomeButtonAsksToStartOver) {
    openAndArm();
    driver().tap(driver().worldPosition("btn_home"));
    driver().step();
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(dialog()->getText(), "Do you want to start over with a new game?");
    answer("btn_no");
    ASSERT_TRUE(stepUntil([this] { return dialog() == nullptr; }, 2.0));
    EXPECT_NE(screen(), nullptr) << "no only closes the dialog";
    // A complete scoop and pour shows that touches reach the spoon again once the dialog has
    // closed.
    fill(1);
    EXPECT_TRUE(isFull(1)) << "the screen plays on";

    driver().tap(driver().worldPosition("btn_home"));
    driver().step();
    answer("btn_yes");
    ASSERT_TRUE(stepUntil([this] { return !homeEntries_.empty(); }, 8.0)) << "yes leads home through the interlude";
    EXPECT_EQ(Director::getInstance()->getSceneCount(), 1u);
}

TEST_F(SpoonScreenTest, SoundsComeInOrder) {
    ScopedScreenClass freezing("FrozenLayer", &StandInFreezingScreen::make);
    openAndArm();
    fill(0);
    fill(1);
    fill(2);
    // This runs past the start of the page turn, 1.75 s after the last mould is full, so a stray
    // sound after the celebration would upset the count below.
    driver().advance(2.0);
    struct Expected {
        const char* name;
        double at; // spoon time; negative: after the entrance, in this order
    };
    // The three stick sounds match the flight starts at 0.6 i s, and the second fly-in at 1.3 s
    // belongs to the bowl.
    const Expected expected[] = {{kFlyIn, 0},    {kStickIn, 0},   {kStickIn, 0.6}, {kStickIn, 1.2}, {kFlyIn, 1.3},
                                 {kScoop, -1},   {kAddBatter, -1}, {kScoop, -1},   {kAddBatter, -1}, {kScoop, -1},
                                 {kAddBatter, -1}, {kCelebrate, -1}};
    std::vector<TimedSound> played = sounds(AudioOp::PlayEffect, entered_);
    // Stops the test on a mismatch, since the loop uses the index of a played sound to read the
    // expected list.
    ASSERT_EQ(played.size(), std::size(expected));
    for (std::size_t k = 0; k < played.size(); ++k) {
        EXPECT_EQ(played[k].name, expected[k].name) << k;
        if (expected[k].at >= 0) {
            EXPECT_NEAR(played[k].at - entered_, expected[k].at, kFrame + 1e-6) << k;
        }
    }
}

} // namespace
