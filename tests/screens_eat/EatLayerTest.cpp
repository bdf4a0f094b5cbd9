// The eating screen stage by stage: the saved lollipops and candy piles read back onto the box (missing ones left
// out), the box landing where the candy box screen had everything, the entrance, bites made with the finger, and the
// way back to the candy box.
#include "EatScreenSupport.h"

#include "helpers/NodeHelper.h"

#include "engine/events/EventDispatcher.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/ParticleSystem.h"

#include <map>

using namespace engine;
using namespace eattest;

namespace {

class EatLayerTest : public EatFixture {};

// This reads the dispatcher-wide switch, so false means no node gets touches, not just the food.
// The entrance test uses it to find when the screen starts to accept fingers.
bool inputOn() { return Director::getInstance()->getEventDispatcher()->isEnabled(); }

// --- what is read back -------------------------------------------------------------------------------------------

struct SavedLollipops {
    // The name does double duty: it is the printed value and the suffix of the generated test
    // name, so within one suite it must be unique and made of characters GoogleTest accepts in a
    // name.
    const char* name;
    // Index i stands for place "candy" + i, and true means that place's picture is written before
    // the screen opens.
    bool saved[3];
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// struct. Without it a failing case would be printed as raw bytes.
void PrintTo(const SavedLollipops& c, std::ostream* out) { *out << c.name; }

// EatFixture is not itself parameterised, so WithParamInterface is mixed in to give TEST_P its
// GetParam().
class SavedLollipopsTest : public EatFixture, public ::testing::WithParamInterface<SavedLollipops> {};

TEST_P(SavedLollipopsTest, EachSavedLollipopIsEdibleOnItsPlaceAndTheOtherPlacesAreHidden) {
    prepare("banana", false);
    for (int i = 0; i < 3; ++i)
        if (GetParam().saved[i]) boxtest::saveLollipopPicture("candy" + std::to_string(i) + ".png");
    // A stick path is stored for place 0 only, in every case. Places 1 and 2 therefore show which
    // stick is used when this test has stored none.
    FoodData::saveStickPath("candy0", "PNG/8/stick/stick3.png");
    openEatingAlone();
    // Times given to runEatingTo count from the moment waitForEating saw the screen running, so
    // this is two frames after the entrance begins and the box is still flying in.
    runEatingTo(kFoodMade + 2 * kFrame);

    std::size_t edible = 0;
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const std::string name = "candy" + std::to_string(i);
        Node* place = eatNode(name);
        // The place must exist even when nothing was saved for it: a missing lollipop hides its
        // node and does not remove it.
        ASSERT_NE(place, nullptr);
        EXPECT_EQ(place->isVisible(), GetParam().saved[i]);
        EatSprite* eater = lollipopEater(i);
        // An unsaved place has no eater, so the loop leaves here before the checks below
        // dereference one.
        if (!GetParam().saved[i]) {
            EXPECT_EQ(eater, nullptr);
            continue;
        }
        ++edible;
        ASSERT_NE(eater, nullptr);
        EXPECT_EQ(pictureOf(eater->getFoodSprites().front().get()), NodePicture::writablePath(name + ".png"));
        EXPECT_EQ(eater->maskPath, "PNG/eat1.png");
        EXPECT_EQ(eater->soundPath, kCrunch);
        EXPECT_EQ(eater->particlePath, "biting.plist");
        EXPECT_FALSE(eater->getCheckEnable()) << "measured with the others, not by itself";
        // The search starts at the place because the head is called "candy" under all three
        // places. lollipopEater looks under the same node, so this head is the eater's parent.
        Node* head = place->findDescendantByName("candy");
        // Both nodes are ancestors of the eater. If their opacity of 0 cascaded, the edible
        // lollipop inside them would be invisible as well.
        for (Node* own : {place, head}) {
            EXPECT_EQ(own->getOpacity(), 0) << own->getName() << ": its own look stays out";
            EXPECT_FALSE(own->isCascadeOpacityEnabled()) << own->getName() << ": what is added to it shows";
        }
        Node* stick = place->findDescendantByName("stick");
        EXPECT_TRUE(stick->isVisible());
        EXPECT_TRUE(pictureOf(stick).ends_with(i == 0 ? "PNG/8/stick/stick3.png" : "PNG/6/stick.png"));
    }
    // This total catches eaters outside the three places, which the loop cannot see.
    // FirstAndThird, for example, must give exactly 2.
    EXPECT_EQ(eating_->getEaters().size(), edible) << "no piles were saved";
}

INSTANTIATE_TEST_SUITE_P(Saved, SavedLollipopsTest,
                         ::testing::Values(SavedLollipops{"OnlyTheFirst", {true, false, false}},
                                           SavedLollipops{"AllThree", {true, true, true}},
                                           SavedLollipops{"FirstAndThird", {true, false, true}},
                                           SavedLollipops{"None", {false, false, false}}),
                         [](const auto& info) { return std::string(info.param.name); });

struct SavedPiles {
    const char* name;
    bool front, back;
};
void PrintTo(const SavedPiles& c, std::ostream* out) { *out << c.name; }

class SavedPilesTest : public EatFixture, public ::testing::WithParamInterface<SavedPiles> {};

TEST_P(SavedPilesTest, EachSavedPileIsEdibleInItsCompartmentAndAMissingOneLeavesItEmpty) {
    prepare();
    // A stale cached picture of the front pile: the screen shows the file as it is now.
    writePicture(CandyBoxDecoration::kFrontPile, 10, 10);
    // Loading the 10 x 10 picture puts it in the texture cache under the same path that the real
    // pile uses later, which is what makes it a stale copy.
    ASSERT_NE(TextureCache::getInstance().addImage(NodePicture::writablePath(CandyBoxDecoration::kFrontPile)), nullptr);
    // After this call the small picture must no longer count as saved. The None case writes
    // nothing more and expects no front eater, while the other cases expect 500 x 250 and not 10 x
    // 10.
    NodePicture::forget(CandyBoxDecoration::kFrontPile);
    if (GetParam().front) writePicture(CandyBoxDecoration::kFrontPile, 500, 250);
    if (GetParam().back) writePicture(CandyBoxDecoration::kBackPile, 500, 250);
    openEatingAlone();
    runEatingTo(kFoodMade + 2 * kFrame);

    // eaterIn looks at direct children only, so finding an eater here also proves which
    // compartment it was added to.
    EatSprite* front = eaterIn(eatNode("box1_2"));
    EatSprite* back = eaterIn(eatNode("box"));
    EXPECT_EQ(front != nullptr, GetParam().front);
    EXPECT_EQ(back != nullptr, GetParam().back);
    // The bools add as 0 or 1 to the one lollipop: None gives 1, OnlyTheFront 2 and Both 3.
    EXPECT_EQ(eating_->getEaters().size(), 1u + GetParam().front + GetParam().back) << "the lollipop and the piles";
    if (front) {
        EXPECT_EQ(front->maskPath, "PNG/eatSmalle.png");
        EXPECT_EQ(front->soundPath, kCrunch);
        EXPECT_EQ(front->particlePath, "biting.plist");
        EXPECT_LT(front->getLocalZOrder(), eatNode("front")->getLocalZOrder()) << "the front wall stays over the pile";
        Sprite* pile = front->getFoodSprites().front().get();
        EXPECT_EQ(pictureSize(pile), (Size{500, 250})) << "the file as it is now";
        // With anchor and position both at zero, the picture's lower left corner is the eater's
        // own origin. The landing test relies on this when it compares the piles by their point
        // (0, 0).
        EXPECT_EQ(pile->getAnchorPoint(), Vec2(0, 0));
        EXPECT_EQ(pile->getPosition(), Vec2(0, 0));
    }
    if (back) {
        EXPECT_EQ(back->maskPath, "PNG/eat.png");
        EXPECT_EQ(back->soundPath, "eat.mp3") << "the default crunch";
        EXPECT_TRUE(back->particlePath.empty()) << "no crumbs";
        EXPECT_EQ(back->getLocalZOrder(), -1) << "behind the back wall's picture";
    }
}

INSTANTIATE_TEST_SUITE_P(Saved, SavedPilesTest,
                         ::testing::Values(SavedPiles{"None", false, false}, SavedPiles{"Both", true, true},
                                           SavedPiles{"OnlyTheFront", true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- the entrance ----------------------------------------------------------------------------------------------------

TEST_F(EatLayerTest, TheBoxComesInAtOnceWithTheButtonsAndOnlyThenDoesTheFoodTakeTouches) {
    prepare();
    writePiles();
    openEatingAlone();
    const Size visible = Director::getInstance()->getVisibleSize();
    // No frame has run since the screen was first seen, so the checks from here to the first
    // runEatingTo describe the starting pose.
    EXPECT_FALSE(inputOn());
    EXPECT_TRUE(driver().isShown("title"));
    EXPECT_LT(world(eatNode("btn_camer")).x, 0) << "from the left";
    EXPECT_LT(world(eatNode("btn_pre")).x, 0) << "from the left";
    EXPECT_GT(world(eatNode("btn_home")).x, visible.width) << "from the right";
    std::map<std::string, float> eyeStartX; // in the box, which carries them in
    for (const char* eye : {"eye0", "eye1"}) {
        EXPECT_FLOAT_EQ(eatNode(eye)->getScaleX(), 0.3f) << eye;
        // The eye's resting height is 78 and it drops in from 60 above, so it starts at 138.
        EXPECT_FLOAT_EQ(eatNode(eye)->getPositionY(), 78 + 60) << eye << " starts above its place";
        eyeStartX[eye] = eatNode(eye)->getPositionX();
    }
    Node* box = eatNode("cotainer");
    EXPECT_TRUE(driver().isShown("cotainer")) << "the box does not wait for the buttons";
    EXPECT_LT(box->getScaleX(), 0.55) << "growing in";
    EXPECT_LT(box->convertToWorldSpace({320, 480}).x, 100) << "from the lower left";
    // One lollipop and two piles are already edible objects here, although touches and measuring
    // wait until the box is in.
    EXPECT_EQ(eating_->getEaters().size(), 3u);
    EXPECT_EQ(timesPlayed(kFlyIn), 2) << "the screen's fly-in sound and the box's";
    EXPECT_FALSE(eating_->getEatChecker()->isMeasuring());

    runEatingTo(kBoxIn / 2);
    const Rect half = NodeHelper::worldRect(box);
    EXPECT_TRUE(half.intersectsRect({{0, 0}, visible})) << "on screen half-way in";
    EXPECT_FALSE(inputOn());

    // The flight ends at 0.8 s, and the extra frame lets whatever runs at its end take effect
    // before input and measuring are checked.
    runEatingTo(kBoxIn + kFrame);
    EXPECT_TRUE(inputOn());
    EXPECT_NEAR(box->getPositionX(), 0, 0.01);
    EXPECT_NEAR(box->getPositionY(), 0, 0.01);
    EXPECT_TRUE(eating_->getEatChecker()->isMeasuring());
    // The comparison goes index by index, so the checker must hold the same objects in the same
    // order as the screen. The size assertion keeps the second index in range.
    const auto& checked = eating_->getEatChecker()->getCheckNodes();
    ASSERT_EQ(checked.size(), eating_->getEaters().size()) << "every eater is measured";
    for (std::size_t i = 0; i < checked.size(); ++i) EXPECT_EQ(checked[i].get(), eating_->getEaters()[i].get());
    for (const char* eye : {"eye0", "eye1"}) EXPECT_NE(eatNode(eye)->getComponent("EyesComponent"), nullptr) << eye;
    const Rect in = NodeHelper::worldRect(eatNode("box"));
    EXPECT_TRUE(Rect({0, 0}, visible).containsPoint({in.getMidX(), in.getMidY()})) << "the box is on screen";

    // The buttons need 1.1 s against the box's 0.8 s, so input is already on for about 0.3 s while
    // they are still moving.
    runEatingTo(kButtonsIn + kFrame);
    EXPECT_GT(world(eatNode("btn_pre")).x, 0) << "the buttons are in too";
    EXPECT_LT(world(eatNode("btn_home")).x, visible.width);
    // Settled means 0.8 + 0.58 + 0.05 = 1.43 s. Before that the bounce may still hold the scale
    // away from 1.
    runEatingTo(kBoxSettled + kFrame);
    EXPECT_FLOAT_EQ(box->getScaleX(), 1.0f) << "the bounce settles at the box's own size";
    EXPECT_FLOAT_EQ(box->getScaleY(), 1.0f);
    for (const char* eye : {"eye0", "eye1"}) {
        // The screen's right edge is converted only now, with the box at rest. During the flight
        // the box's position and scale would give a different x in its space, and the start
        // recorded there would not match.
        const float rightEdge = eatNode(eye)->getParent()->convertToNodeSpace({visible.width, 0}).x;
        EXPECT_NEAR(eyeStartX[eye], rightEdge, 0.01) << eye << " came from the right edge of the box's place";
    }
    EXPECT_FALSE(driver().isShown("eat_again"));
    EXPECT_FALSE(driver().isShown("btn_next"));
}

// Everything the box screen showed is where it was: the box's parts, the eyes, the lollipops with their sticks and
// the candy piles, picture for picture.
TEST_F(EatLayerTest, TheBoxTheLollipopsAndThePilesLandWhereTheCandyBoxHadThem) {
    ScopedScreenClass lollipop("DecorationLayer", &boxtest::StandInLollipopScreen::createObject);
    openToStrip("banana");
    chooseKind(2);
    for (int i = 0; i < 3; ++i) driver().tap(bothCompartments());
    fillPlace(1, "grapes");
    fillPlace(2, "cherry");
    // The wait lets the dropped candies land, so that nothing is still moving when the positions
    // are recorded.
    runUntil(driver().now() + 1.5);

    // These names must exist in both screens' scenes, since each is looked up once through boxNode
    // and once through eatNode.
    const std::vector<std::string> parts{"lid", "inside", "box", "box1_2", "front", "eye0", "eye1", "eyeball"};
    std::map<std::string, Rect> onTheBox;
    for (const std::string& name : parts) onTheBox[name] = NodeHelper::worldRect(boxNode(name));
    for (int i = 0; i < 3; ++i)
        for (const char* part : {"candy", "stick"})
            onTheBox["candy" + std::to_string(i) + "/" + part] =
                NodeHelper::worldRect(partOf("candy" + std::to_string(i), part));
    // The piles are recorded by their origin alone, the point that the lower left corner of the
    // saved picture must later cover.
    const Vec2 frontPile = box_->getFrontSprinkle()->convertToWorldSpace({0, 0});
    const Vec2 backPile = box_->getBackSprinkle()->convertToWorldSpace({0, 0});

    driver().tap(driver().worldPosition("btn_next"));
    waitForEating();
    runEatingTo(kBoxSettled + 0.1);
    // Size is compared as well as origin, so a part with the right corner but the wrong scale
    // still fails. The tolerance absorbs float rounding through the nested transforms.
    auto expectSame = [](const Rect& eating, const Rect& box, const std::string& what) {
        EXPECT_NEAR(eating.origin.x, box.origin.x, 0.05) << what;
        EXPECT_NEAR(eating.origin.y, box.origin.y, 0.05) << what;
        EXPECT_NEAR(eating.size.width, box.size.width, 0.05) << what;
        EXPECT_NEAR(eating.size.height, box.size.height, 0.05) << what;
    };
    for (const std::string& name : parts) expectSame(NodeHelper::worldRect(eatNode(name)), onTheBox[name], name);
    for (int i = 0; i < 3; ++i) {
        const std::string place = "candy" + std::to_string(i);
        EatSprite* eater = lollipopEater(i);
        ASSERT_NE(eater, nullptr) << place;
        // The eater's food sprite is measured, not the head node, because the head's own look is
        // transparent on this screen and the sprite is what the player sees.
        expectSame(NodeHelper::worldRect(eater->getFoodSprites().front().get()), onTheBox[place + "/candy"],
                   place + "'s lollipop");
        expectSame(NodeHelper::worldRect(eatNode(place)->findDescendantByName("stick")), onTheBox[place + "/stick"],
                   place + "'s stick");
    }
    EatSprite* front = eaterIn(eatNode("box1_2"));
    EatSprite* back = eaterIn(eatNode("box"));
    ASSERT_TRUE(front && back);
    const Vec2 frontNow = front->getFoodSprites().front()->convertToWorldSpace({0, 0});
    const Vec2 backNow = back->getFoodSprites().front()->convertToWorldSpace({0, 0});
    EXPECT_NEAR(frontNow.distance(frontPile), 0, 0.05) << "the front pile is drawn from where it lay";
    EXPECT_NEAR(backNow.distance(backPile), 0, 0.05) << "the back pile too";
}

// --- bites -----------------------------------------------------------------------------------------------------------

TEST_F(EatLayerTest, ABiteStartsOnTheFoodAndIsTakenWhereTheFingerLifts) {
    prepare();
    writePiles();
    openEatingAlone();
    runEatingTo(kBoxSettled + kFrame);
    EatSprite* lollipop = lollipopEater(0);
    EatSprite* front = eaterIn(eatNode("box1_2"));
    ASSERT_TRUE(lollipop && front);
    const Vec2 onLollipop = foodCentre(lollipop);
    const Vec2 offEverything{30, 150};

    // The finger lifts right on the lollipop here, so a count of 0 shows that the touch-down point
    // decides whether a bite happens at all.
    bite(offEverything, onLollipop);
    EXPECT_EQ(bites(lollipop), 0u) << "a touch that starts off the food bites nothing";
    EXPECT_EQ(timesPlayed(kCrunch), 0);

    // The lift is 40 right and 20 down from the start, far enough apart that a hole cut at the
    // touch-down point would fail the 0.01 tolerance.
    const Vec2 lifted = onLollipop + Vec2{40, -20};
    bite(onLollipop, lifted);
    ASSERT_EQ(bites(lollipop), 1u);
    EXPECT_EQ(lollipop->getDownMaskLayer()->getChildrenCount(), 1u) << "with its darker rim";
    // The count of 1 asserted above makes the first child the hole from this bite. Its position is
    // turned into screen space through the eater before it is compared.
    Node* mask = lollipop->getMaksLayer()->getChildren().front();
    EXPECT_NEAR(lollipop->convertToWorldSpace(mask->getPosition()).distance(lifted), 0, 0.01)
        << "where the finger lifted";
    EXPECT_EQ(timesPlayed(kCrunch), 1);
    EXPECT_EQ(bites(front), 0u) << "the front pile was not under the finger";

    const Vec2 frontOnly = eatNode("box1_2")->convertToWorldSpace({60, 60});
    bite(frontOnly, frontOnly);
    EXPECT_EQ(bites(front), 1u);
    EXPECT_EQ(bites(lollipop), 1u);
    // The count runs on from the lollipop's bite, 1 + 1 = 2. The back pile has a different sound,
    // so this says nothing about it.
    EXPECT_EQ(timesPlayed(kCrunch), 2);
    std::size_t crumbs = 0;
    // Crumbs are added to the compartment, beside the eater, so they are counted there. The
    // z-order check leaves out any other particle effect in the same node.
    for (Node* child : eatNode("box1_2")->getChildren())
        if (dynamic_cast<ParticleSystem*>(child) && child->getLocalZOrder() == EatSprite::kCrumbsZOrder) ++crumbs;
    EXPECT_EQ(crumbs, 1u) << "crumbs where the bite began";
}

// --- back to the box -----------------------------------------------------------------------------------------------

TEST_F(EatLayerTest, BackReturnsToTheCandyBoxWithItsPilesAndLollipops) {
    ScopedScreenClass lollipop("DecorationLayer", &boxtest::StandInLollipopScreen::createObject);
    playBoxToEating();
    EXPECT_EQ(Director::getInstance()->getSceneCount(), 2u) << "pushed over the box";
    // The box screen stays alive under the pushed scene, so its piles can still be counted. The
    // check for more than 0 keeps the later equality from passing on an empty pile.
    const std::size_t front = candies(box_->getFrontSprinkle()), back = candies(box_->getBackSprinkle());
    ASSERT_GT(front, 0u);
    runEatingTo(kBoxSettled);
    // A bite is taken first so that the return is tested with food already eaten, which must leave
    // the box's own candies unchanged.
    bite(foodCentre(lollipopEater(0)), foodCentre(lollipopEater(0)));

    driver().tap(driver().worldPosition("btn_pre"));
    driver().step(2);
    // Comparing pointers shows that this is the same box screen object and not a new one built
    // from the saved files.
    ASSERT_EQ(screen(), box_.get()) << "back on the candy box, no transition";
    EXPECT_TRUE(runningScene()->isVisible()) << "and it shows";
    EXPECT_EQ(Director::getInstance()->getSceneCount(), 1u);
    EXPECT_EQ(candies(box_->getFrontSprinkle()), front) << "its piles as they were";
    EXPECT_EQ(candies(box_->getBackSprinkle()), back);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(partOf("candy" + std::to_string(i), "stick")->isVisible()) << i;
    // The fixture's eating_ is a counted reference, so the layer can still be inspected after its
    // scene has been popped.
    EXPECT_TRUE(eating_->getEaters().empty()) << "the eating screen let its food go";
    EXPECT_TRUE(eating_->getEatChecker()->getCheckNodes().empty());

    // And the box can open the eating screen again.
    driver().tap(driver().worldPosition("btn_next"));
    // This stores the newly opened screen in eating_ and restarts the screen clock, releasing the
    // fixture's hold on the earlier one.
    waitForEating();
    EXPECT_EQ(Director::getInstance()->getSceneCount(), 2u);
}

TEST_F(EatLayerTest, BackWithNoScreenBelowSaysSoAndStays) {
    prepare();
    openEatingAlone();
    runEatingTo(kBoxSettled);
    // Capture starts after the entrance, so a match can only come from the tap on the back button.
    // openEatingAlone replaced the running scene instead of pushing, which is why nothing lies
    // below.
    LogCapture log;
    driver().tap(driver().worldPosition("btn_pre"));
    driver().step(2);
    // eating() asks the driver again for the running screen, so equality proves that the same
    // layer is still on show and was not closed or rebuilt.
    EXPECT_EQ(eating(), eating_.get()) << "the game goes on";
    EXPECT_TRUE(log.contains("EatLayer: there is no screen below to go back to")) << log.text();
}

} // namespace
