// The candy box screen stage by stage: the first lollipop read back from its file, the box flying in with the
// strip of candy kinds, a kind arming both compartments, taps on the places (open the lollipop screen on their spot,
// drop candies away from it), the second and third lollipop flying into their places once, the piles kept as
// pictures, the reset, and the move to the eating screen through the interlude.
#include "BoxScreenSupport.h"

#include "DamagedScene.h"

#include "components/EyesComponent.h"

#include "engine/director/Transitions.h"
#include "engine/render/Image.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/ParticleSystem.h"

using namespace engine;
using namespace boxtest;

namespace {

// Adds nothing to BoxFixture. It gives the plain tests a suite of their own, apart from the
// parameterised PlaceTapTest, since one GoogleTest suite takes a single fixture class.
class CandyBoxTest : public BoxFixture {};

// A picture file written behind the texture cache's back, as another run of the game would have left it.
void writeBlankPicture(const std::string& name, int wide, int high) {
    // A failed ASSERT leaves just this helper, not the test that called it. The test runs on and
    // fails later at whatever needed the picture.
    ASSERT_TRUE(Image::createBlank(wide, high, {200, 40, 90, 255})->saveToFile(NodePicture::writablePath(name)));
}

// The two pictures differ in size, so the size shown tells which was used: 120 × 120 is what the
// texture cache holds, 350 × 340 is what the file holds by the time the screen is made.
TEST_F(CandyBoxTest, TheFirstLollipopIsReadFromItsSavedFileAsTheFileIsNow) {
    // With false no picture is saved here. prepare() and openMadeScreen() are called apart so that
    // the file and the stick are in place before the screen is built.
    prepare("banana", false);
    writeBlankPicture("candy0.png", 120, 120);
    // Puts the small picture into the cache under the very path the screen will read. Without this
    // there would be no stale entry to get past.
    ASSERT_NE(TextureCache::getInstance().addImage(NodePicture::writablePath("candy0.png")), nullptr);
    writeBlankPicture("candy0.png", 350, 340); // saved again since: the cached picture is stale
    FoodData::saveStickPath("candy0", "PNG/8/stick/stick3.png");
    openMadeScreen();

    Node* head = partOf("candy0", "candy");
    EXPECT_EQ(pictureOf(head), NodePicture::writablePath("candy0.png"));
    EXPECT_EQ(pictureSize(head), (Size{350, 340})) << "the file as it is now, not the cached picture";
    EXPECT_TRUE(pictureOf(partOf("candy0", "stick")).ends_with("PNG/8/stick/stick3.png")) << "the stick it was given";
    for (int i = 1; i <= 2; ++i) EXPECT_FALSE(partOf("candy" + std::to_string(i), "stick")->isVisible()) << "empty places";
}

// The log is captured from before the launch, so that messages written while the screen is being
// built are caught. A missing picture has to be reported, but not at error level: play can go on
// with the scene's own picture.
TEST_F(CandyBoxTest, WithoutAFirstPictureThePlaceKeepsTheScenePictureAndSaysWhy) {
    LogCapture log;
    openScreen("banana", false);
    runScreenTo(kStripIn);
    EXPECT_TRUE(pictureOf(partOf("candy0", "candy")).ends_with("PNG/6/strawberry.png"));
    EXPECT_TRUE(log.contains("CandyBoxDecoration: no lollipop picture")) << log.text();
    EXPECT_EQ(log.count(LogLevel::Error), 0u) << log.text();
}

TEST_F(CandyBoxTest, TheBoxFliesInWithItsButtonsAndThenTheStripOfCandyKindsSlidesIn) {
    openScreen();
    // openScreen() returns on the frame in which the screen was entered, so these are the starting
    // values before the flight: y 78 + 60 = 138 and x 640 - 70 = 570.
    for (const char* eye : {"eye0", "eye1"}) {
        EXPECT_FLOAT_EQ(boxNode(eye)->getScaleX(), 0.3f) << eye;
        EXPECT_FLOAT_EQ(boxNode(eye)->getPositionY(), 78 + 60) << eye << " starts above its place";
        // The screen's right edge as the front compartment sits at rest (its lower left at x 70), before the box
        // leaves to fly in.
        EXPECT_FLOAT_EQ(boxNode(eye)->getPositionX(), 640 - 70) << eye << " at the right edge";
    }
    // One frame into the flight the box and the buttons are already visible but still outside the
    // view. The point {320, 480} checked below is the middle of the 640 × 960 design in the box's
    // own coordinates.
    driver().step();
    Node* box = boxNode("cotainer");
    const float visibleWidth = Director::getInstance()->getVisibleSize().width;
    EXPECT_TRUE(box->isVisible());
    EXPECT_LT(box->convertToWorldSpace({320, 480}).x, -200) << "from the left";
    for (const char* button : {"btn_next", "btn_reset"}) {
        EXPECT_TRUE(boxNode(button)->isVisible()) << button;
        EXPECT_GT(world(boxNode(button)).x, visibleWidth) << button << " from the right";
    }
    EXPECT_FALSE(boxNode("shade")->isVisible());
    EXPECT_TRUE(box_->getStrip()->getItems().empty()) << "no kinds before the box is in";
    EXPECT_EQ(effectsPlayed().front(), kFlyIn);

    // Two frames beyond the nominal 1.25 s, so that what starts on landing (the shade, the strip's
    // items, the eyes) has happened, while the strip is still waiting to slide.
    runScreenTo(kBoxLands + 2 * kFrame);
    EXPECT_NEAR(box->getPositionX(), 0, 0.5);
    EXPECT_NEAR(box->getPositionY(), 0, 0.5);
    EXPECT_TRUE(boxNode("shade")->isVisible());
    // The expected count is read from FoodData rather than written down, so it follows the game's
    // data. The floor of 4 covers kinds 0 to 3, which these tests pick by index.
    const std::size_t kinds = FoodData::getIconPath("candy1").size();
    EXPECT_GE(kinds, 4u);
    EXPECT_EQ(box_->getStrip()->getItems().size(), kinds) << "one item a candy kind, no \"none\"";
    EXPECT_LT(box_->getStrip()->getContainer()->getPositionX(), -300) << "waiting left of its place";
    for (const char* eye : {"eye0", "eye1"}) EXPECT_NE(boxNode(eye)->getComponent("EyesComponent"), nullptr) << eye;

    // kStripIn is 1.25 + 0.3 + 0.5 = 2.05 s after entry; one more frame lets the slide reach its
    // end position.
    runScreenTo(kStripIn + kFrame);
    EXPECT_NEAR(box_->getStrip()->getContainer()->getPositionX(), 0, 0.01) << "slid in";
    EXPECT_EQ(box_->getFrontSprinkle(), nullptr) << "no compartment is armed before a kind is chosen";
}

// Follows one pair of piles through the whole life of a choice: not there before a kind is chosen,
// made by the first choice, filled by taps, and kept with other candies by the next choice.
TEST_F(CandyBoxTest, AKindArmsBothCompartmentsAndPointsAtTheBox) {
    openToStrip();
    driver().tap(frontOnly());
    driver().step(5);
    EXPECT_EQ(box_->getFrontSprinkle(), nullptr) << "taps do nothing before a kind is chosen";

    chooseKind(3);
    driver().step();
    AddSprinkle* front = box_->getFrontSprinkle();
    AddSprinkle* back = box_->getBackSprinkle();
    ASSERT_TRUE(front && back);
    EXPECT_EQ(front->getParent(), boxNode("box1_2"));
    EXPECT_EQ(back->getParent(), boxNode("box"));
    EXPECT_EQ(back->getLocalZOrder(), -1) << "behind the back compartment's picture";
    // The landing areas are the bounding boxes of "limi0" and "limi1", which are given in the
    // coordinates of their parents. Moving or resizing these nodes in the scene file moves where
    // candies may fall.
    EXPECT_EQ(front->getInParentRect(), boxNode("limi0")->getBoundingBox());
    EXPECT_EQ(back->getInParentRect(), boxNode("limi1")->getBoundingBox());
    const std::vector<std::string> kindThree = FoodData::getDecorationPath("candy1", 3);
    EXPECT_GT(kindThree.size(), 1u) << "its pieces come from the candy sheet";
    EXPECT_EQ(front->getSprinklePath(), kindThree);
    EXPECT_EQ(back->getSprinklePath(), kindThree);
    EXPECT_EQ(box_->getSelectionMarker()->getParent(), item(3)) << "marked";
    EXPECT_EQ(timesPlayed(kChoose), 1);
    EXPECT_TRUE(driver().isShown("finger"));
    // Compared in world coordinates, because getPosition() alone is relative to the parent of the
    // node it is asked of.
    EXPECT_LT(world(node("finger")).distance(world(node("down"))), 11) << "over the target mark";
    EXPECT_TRUE(driver().isShown("down"));
    // runScreenTo() counts from the screen's entry, so a wait from now has to add screenTime().
    runScreenTo(screenTime() + 0.55);
    EXPECT_GT(node("down")->getScaleX(), 0.3f) << "the mark pulses";

    driver().tap(frontOnly());
    driver().step();
    EXPECT_GT(candies(front), 0u);
    EXPECT_EQ(candies(back), 0u) << "below the back compartment's column";
    // The count covers the whole test, so a sound from the tap made before a kind was chosen would
    // show up here as a 2.
    EXPECT_EQ(timesPlayed(kDrop), 1);
    EXPECT_FALSE(driver().isShown("finger")) << "the prompt has done its job";
    EXPECT_FALSE(driver().isShown("down"));

    driver().tap(bothCompartments());
    driver().step();
    EXPECT_GT(candies(back), 0u);

    chooseKind(0);
    driver().step();
    // The same object, not merely an equal one. Candies already dropped belong to it as children,
    // so a new pile for the new kind would lose them.
    EXPECT_EQ(box_->getFrontSprinkle(), front) << "the same piles, with other candies";
    EXPECT_EQ(front->getSprinklePath(), FoodData::getDecorationPath("candy1", 0));
}

// A tap released on an empty place: on its spot it opens the lollipop screen; away from it, it drops candies into
// both compartments, once, when a kind has been chosen.
struct PlaceTap {
    // Also becomes the test's name through the generator at the end of the suite's instantiation,
    // so it must be unique and made of letters, digits or underscores.
    const char* name;
    // When false there are no piles, the test returns early and frontDrops and backDrops are not
    // looked at.
    bool kindChosen;
    Vec2 at; // in the place's own coordinates
    bool opens;
    bool frontDrops, backDrops; // the back compartment's column starts higher up
};
// GoogleTest finds this by argument-dependent lookup and prints the case's name in messages
// instead of the bytes of the struct.
void PrintTo(const PlaceTap& t, std::ostream* out) { *out << t.name; }

class PlaceTapTest : public BoxFixture, public ::testing::WithParamInterface<PlaceTap> {};

// Takes the pile heights, taps place 2 once, then checks both possible outcomes in every case:
// whether a screen was pushed and the save name moved on, and whether candies fell. A tap must
// never do both.
TEST_P(PlaceTapTest, OpensTheLollipopScreenOnlyOnTheSpotAndElseDropsCandies) {
    ScopedScreenClass lollipop("DecorationLayer", &StandInLollipopScreen::createObject);
    openToStrip();
    if (GetParam().kindChosen) chooseKind(1);
    driver().step();
    AddSprinkle* front = box_->getFrontSprinkle();
    AddSprinkle* back = box_->getBackSprinkle();
    // Heights are compared as differences because an empty pile does not start at 0 but at the
    // lower edge of its landing area. Without a kind both pointers are null and 0 stands in.
    const float frontPile = front ? front->getPileHeight() : 0, backPile = back ? back->getPileHeight() : 0;

    driver().tap(onPlace(2, GetParam().at));
    driver().step(2);
    EXPECT_EQ(StandInLollipopScreen::opened, GetParam().opens ? 1 : 0);
    EXPECT_EQ(Director::getInstance()->getSceneCount(), GetParam().opens ? 2u : 1u);
    // The name is "candy0.png" from the first lollipop on and changes to the tapped place's name
    // only when the lollipop screen is opened.
    EXPECT_EQ(FoodData::getSaveFileName(), GetParam().opens ? "candy2.png" : "candy0.png");
    if (!GetParam().kindChosen) {
        // With no kind chosen the piles do not exist, so the test has to return before it
        // dereferences them.
        EXPECT_EQ(box_->getFrontSprinkle(), nullptr);
        return;
    }
    // One drop raises a pile by 30. The tap lands on a place that lies over the compartments, so
    // if both the place and the compartment handled it, the rise would be 60.
    EXPECT_FLOAT_EQ(front->getPileHeight(), frontPile + (GetParam().frontDrops ? 30 : 0)) << "one tap, one drop";
    EXPECT_FLOAT_EQ(back->getPileHeight(), backPile + (GetParam().backDrops ? 30 : 0));
    EXPECT_EQ(candies(front) > 0, GetParam().frontDrops);
    EXPECT_EQ(candies(back) > 0, GetParam().backDrops);
}

// The second and the last case hold the edge of the spot between them: {30, 35} is about 46.1 away
// from it and still opens, 51 straight up does not. That last point, at y 198.81, is also still
// below the back compartment's column, while kAwayFromSpot at y 280 reaches both.
INSTANTIATE_TEST_SUITE_P(
    Taps, PlaceTapTest,
    ::testing::Values(PlaceTap{"OnTheSpotBeforeAKindOpens", false, kSpot, true, false, false},
                      PlaceTap{"NearTheSpotWithAKindOpensAndDropsNothing", true, kSpot + Vec2{30, 35}, true, false, false},
                      PlaceTap{"AwayBeforeAKindDoesNothing", false, kAwayFromSpot, false, false, false},
                      PlaceTap{"AwayWithAKindDropsIntoBoth", true, kAwayFromSpot, false, true, true},
                      PlaceTap{"JustBeyondTheSpotDropsIntoTheFront", true, kSpot + Vec2{0, 51}, false, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The save name must stay "candy0.png" when nothing can be opened; otherwise the record would name
// a lollipop that was never made.
TEST_F(CandyBoxTest, WithoutALollipopScreenAPlaceSaysWhyAndNothingChanges) {
    ScopedScreenClass none("DecorationLayer", nullptr);
    LogCapture log;
    openToStrip();
    driver().tap(onPlace(1, kSpot));
    driver().step(2);
    EXPECT_EQ(Director::getInstance()->getSceneCount(), 1u);
    EXPECT_EQ(FoodData::getSaveFileName(), "candy0.png");
    EXPECT_TRUE(log.contains("CandyBoxDecoration: no screen is registered as \"DecorationLayer\"")) << log.text();
}

// Three lollipops: the second and the third are decorated on the lollipop screen pushed over the box, saved, and
// fly into their places when it goes back; the scene stack is never deeper than two.
TEST_F(CandyBoxTest, EachFurtherLollipopIsSavedThenFliesIntoItsPlaceOnce) {
    ScopedScreenClass lollipop("DecorationLayer", &StandInLollipopScreen::createObject);
    openToStrip();
    // Chosen and filled first, so that there is a front pile whose candies can be counted at the
    // end, when a filled place is tapped.
    chooseKind(1);
    driver().tap(bothCompartments());
    // Time passes through runWatchingStack() in this test, not runUntil(), so that the depth of
    // the scene stack is noted after every step and a brief third scene would be seen.
    runWatchingStack(1.0);
    const std::string firstPicture = pictureOf(partOf("candy0", "candy"));

    for (int i = 1; i <= 2; ++i) {
        SCOPED_TRACE(i);
        const std::string name = "candy" + std::to_string(i);
        ui::Widget* p = place(i);
        // Taken before the tap, because the flight starts the place far to the right and turns it.
        const Vec2 home = p->getPosition();
        const float turn = p->getRotation();
        const long placedBefore = timesPlayed(kPlaced);

        driver().tap(onPlace(i, kSpot));
        runWatchingStack(2 * kFrame);
        ASSERT_NE(dynamic_cast<StandInLollipopScreen*>(driver().runningScreen()), nullptr) << "pushed, no transition";
        EXPECT_EQ(Director::getInstance()->getSceneCount(), 2u);
        EXPECT_EQ(FoodData::getSaveFileName(), name + ".png");
        EXPECT_FALSE(written(name + ".png"));

        runWatchingStack(StandInLollipopScreen::kStay + 2 * kFrame);
        ASSERT_EQ(screen(), box_.get()) << "back on the box";
        EXPECT_TRUE(written(name + ".png"));
        EXPECT_TRUE(partOf(name, "stick")->isVisible());
        EXPECT_FALSE(p->isEnabled()) << "a filled place opens nothing any more";
        // The candy and the stick are children of the place. With cascading left on, opacity 0
        // would hide them along with the place's own picture.
        EXPECT_EQ(p->getOpacity(), 0) << "the place's own picture goes";
        EXPECT_FALSE(p->isCascadeOpacityEnabled()) << "its lollipop stays";
        EXPECT_EQ(pictureOf(partOf(name, "candy")), NodePicture::writablePath(name + ".png"));
        EXPECT_GT(world(p).x, Director::getInstance()->getVisibleSize().width) << "coming in from far right";

        runWatchingStack(1.0);
        EXPECT_NEAR(p->getPositionX(), home.x, 0.01);
        EXPECT_NEAR(p->getPositionY(), home.y, 0.01);
        // The full turn stays in the value: a place at angle a ends at a + 360, which looks the
        // same but does not compare equal to a.
        EXPECT_NEAR(p->getRotation(), turn + 360, 0.01) << "one whole turn into place";
        EXPECT_TRUE(p->isVisible());
        EXPECT_EQ(timesPlayed(kPlaced), placedBefore + 1);
    }
    EXPECT_EQ(deepestStack_, 2u);
    EXPECT_EQ(pictureOf(partOf("candy0", "candy")), firstPicture) << "the first lollipop stays";

    // A filled place is part of the box now: a tap on it drops candies.
    const std::size_t before = candies(box_->getFrontSprinkle());
    // Place 1 is disabled by now, so the tap reaches the compartments beneath it. The opened count
    // stays at 2, one for each place filled above.
    driver().tap(onPlace(1, kSpot));
    runWatchingStack(0.1);
    EXPECT_EQ(StandInLollipopScreen::opened, 2);
    EXPECT_GT(candies(box_->getFrontSprinkle()), before);
}

// Place 1 is caught in mid-flight by opening place 2. The box has to bring an interrupted flight
// to its end state, or the lollipop would hang between the edge and its place.
TEST_F(CandyBoxTest, OpeningAPlaceWhileTheOtherLollipopFliesInLeavesThatOneInItsPlace) {
    ScopedScreenClass lollipop("DecorationLayer", &StandInLollipopScreen::createObject);
    openToStrip();
    const Vec2 home = place(1)->getPosition();
    const float turn = place(1)->getRotation();
    const Vec2 scale{place(2)->getScaleX(), place(2)->getScaleY()};
    driver().tap(onPlace(1, kSpot));
    runUntil(driver().now() + StandInLollipopScreen::kStay + 0.3); // back; the first is half-way in
    ASSERT_EQ(screen(), box_.get());
    // Makes sure the flight is really under way. Had it already ended, the checks below would hold
    // without anything being interrupted.
    ASSERT_GT(place(1)->getPositionX(), home.x + 5) << "still flying";

    driver().tap(onPlace(2, kSpot));
    runUntil(driver().now() + StandInLollipopScreen::kStay + 0.1);
    ASSERT_EQ(StandInLollipopScreen::opened, 2);
    EXPECT_EQ(place(1)->getPosition(), home) << "settled, not stopped half-way";
    // A flight cut short ends at the original angle, without the extra 360 that an undisturbed one
    // leaves behind.
    EXPECT_FLOAT_EQ(place(1)->getRotation(), turn);
    EXPECT_TRUE(place(1)->isVisible());
    runUntil(driver().now() + 1.1);
    EXPECT_FLOAT_EQ(place(2)->getScaleX(), scale.x) << "the press bounce cut short leaves no squash";
    EXPECT_FLOAT_EQ(place(2)->getScaleY(), scale.y);
}

// Coming back after the lollipop screen dropped the candy sheet's unused frames: every kind still has its pieces.
TEST_F(CandyBoxTest, AfterALollipopComesBackEveryCandyKindStillHasItsPieces) {
    ScopedScreenClass lollipop("DecorationLayer", &StandInLollipopScreen::createObject);
    openToStrip();
    // Read before the box is left, as the measure for afterwards. More than one piece is demanded
    // so that a list that has shrunk can be told from a whole one.
    const std::vector<std::string> kindThree = FoodData::getDecorationPath("candy1", 3);
    ASSERT_GT(kindThree.size(), 1u);
    chooseKind(0);
    for (int i = 0; i < 3; ++i) driver().tap(frontOnly()); // pieces of kind 0 are shown, kind 3's are not
    runUntil(driver().now() + 1.0);

    driver().tap(onPlace(1, kSpot));
    runUntil(driver().now() + StandInLollipopScreen::kStay + 0.2);
    ASSERT_EQ(screen(), box_.get());
    chooseKind(3);
    driver().step();
    EXPECT_EQ(box_->getFrontSprinkle()->getSprinklePath(), kindThree);
}

// --- the piles as pictures ---------------------------------------------------------------------------------------

TEST_F(CandyBoxTest, WithoutCandiesInTheFrontNoPilePicturesAreKeptAndOldOnesGo) {
    // Old pictures are put down first, so the test shows that they are removed and not merely that
    // none are written. Left behind, they would show the eating screen candies from another box.
    ScopedScreenClass eating("EatLayer", &StandInEatingScreen::createObject);
    openToStrip();
    writeBlankPicture(CandyBoxDecoration::kFrontPile, 10, 10);
    writeBlankPicture(CandyBoxDecoration::kBackPile, 10, 10);
    chooseKind(2); // armed, but nothing dropped
    driver().step();
    driver().tap(driver().worldPosition("btn_next"));
    // The pictures are dealt with on the button press, so two frames are enough and the interlude
    // need not run out.
    driver().step(2);
    EXPECT_FALSE(written(CandyBoxDecoration::kFrontPile));
    EXPECT_FALSE(written(CandyBoxDecoration::kBackPile));
}

// Candies in the front decide for both pictures: the back pile is empty here, yet its picture is
// written too. The 10 × 10 file put down before has another size, so its replacement shows.
TEST_F(CandyBoxTest, CandiesInTheFrontKeepBothPilesAtTheBoxSizeWithRoomAbove) {
    ScopedScreenClass eating("EatLayer", &StandInEatingScreen::createObject);
    openToStrip();
    writeBlankPicture(CandyBoxDecoration::kBackPile, 10, 10); // last game's
    chooseKind(2);
    driver().tap(frontOnly());
    runUntil(driver().now() + 1.0);
    ASSERT_EQ(candies(box_->getBackSprinkle()), 0u);
    driver().tap(driver().worldPosition("btn_next"));
    driver().step(2);
    const Size boxSize = boxNode("box")->getContentSize();
    for (const char* pile : {CandyBoxDecoration::kFrontPile, CandyBoxDecoration::kBackPile}) {
        RefPtr<Image> picture = Image::createWithFile(NodePicture::writablePath(pile));
        ASSERT_NE(picture.get(), nullptr) << pile;
        EXPECT_EQ(picture->getWidth(), int(boxSize.width)) << pile;
        // Both pictures take the size of "box", with kPileHeadroom added to the height alone, so
        // that candies piled above the rim are not cut off.
        EXPECT_EQ(picture->getHeight(), int(boxSize.height + CandyBoxDecoration::kPileHeadroom)) << pile;
    }
    EXPECT_TRUE(box_->getFrontSprinkle()->getPosition() == Vec2(0, 0)) << "the pile stays where it was";
}

TEST_F(CandyBoxTest, CandiesOnlyInTheBackAreNotKept) {
    // A front landing area only on the left half, so the right of the back compartment can be filled alone.
    prepare();
    // Has to come after the launch in prepare() and before openMadeScreen(), which reads the scene
    // file. The front area becomes 200 wide, so the tap at x 420 below lies outside it and reaches
    // the back alone.
    ASSERT_TRUE(damagedscene::shadowChangedScene(temporaryFolder(), "lollipopBoxDecoration.csb",
                                                 "lollipopBoxDecoration.json", "limi0",
                                                 [](nlohmann::json& limit) { limit["size"] = {200, 90}; }));
    ScopedScreenClass eating("EatLayer", &StandInEatingScreen::createObject);
    openMadeScreen();
    runScreenTo(kStripIn + 0.1);
    chooseKind(2);
    driver().tap(boxNode("box")->convertToWorldSpace({420, 300}));
    runUntil(driver().now() + 1.0);
    ASSERT_GT(candies(box_->getBackSprinkle()), 0u);
    // Both counts are checked before going on; with a single candy in the front this would be the
    // case in which the pictures are kept.
    ASSERT_EQ(candies(box_->getFrontSprinkle()), 0u);
    driver().tap(driver().worldPosition("btn_next"));
    driver().step(2);
    EXPECT_FALSE(written(CandyBoxDecoration::kFrontPile));
    EXPECT_FALSE(written(CandyBoxDecoration::kBackPile));
}

// --- reset ---------------------------------------------------------------------------------------------------------

TEST_F(CandyBoxTest, ResetEmptiesTheCompartmentsAndKeepsTheLollipopsAndTheKind) {
    ScopedScreenClass lollipop("DecorationLayer", &StandInLollipopScreen::createObject);
    openToStrip();
    driver().tap(onPlace(1, kSpot));
    // 0.5 s for the stay and the rest for the flight, so the lollipop is in its place before the
    // compartments are tapped and reset.
    runUntil(driver().now() + StandInLollipopScreen::kStay + 1.2);
    chooseKind(2);
    // Three taps raise the piles further than one would, so a height left over from before the
    // reset shows up in the check for a single tap at the end.
    for (int i = 0; i < 3; ++i) driver().tap(bothCompartments());
    runUntil(driver().now() + 1.0);
    AddSprinkle* front = box_->getFrontSprinkle();
    AddSprinkle* back = box_->getBackSprinkle();
    ASSERT_TRUE(front && back);
    const std::vector<std::string> kind = front->getSprinklePath();

    driver().tap(driver().worldPosition("btn_reset"));
    driver().step();
    answer("btn_no");
    // The dialog has to be gone before the button is tapped again, since an open one lies on top
    // of the box.
    ASSERT_TRUE(stepUntil([this] { return dialog() == nullptr; }, 2.0));
    EXPECT_GT(candies(front), 0u) << "no keeps everything";

    driver().tap(driver().worldPosition("btn_reset"));
    driver().step();
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(dialog()->getText(), "Are you sure you want to reset?");
    answer("btn_yes");
    ASSERT_TRUE(stepUntil([this] { return dialog() == nullptr; }, 2.0));
    EXPECT_EQ(candies(front), 0u);
    EXPECT_EQ(candies(back), 0u);
    // One sound for two openings of the dialog: answering no must not play it.
    EXPECT_EQ(timesPlayed(kReset), 1);
    EXPECT_EQ(front->getSprinklePath(), kind) << "the kind stays";
    EXPECT_TRUE(partOf("candy1", "stick")->isVisible()) << "the lollipops stay";
    EXPECT_FALSE(place(1)->isEnabled());
    EXPECT_EQ(Director::getInstance()->getSceneCount(), 1u) << "the screen stays";

    driver().tap(bothCompartments());
    runUntil(driver().now() + 1.0);
    for (AddSprinkle* pile : {front, back}) {
        const float bottom = pile->getInParentRect().origin.y;
        // The new pile starts from the lower edge of the landing area: after one tap its height is
        // bottom + 30, with nothing carried over from the three taps before.
        EXPECT_FLOAT_EQ(pile->getPileHeight(), bottom + 30) << "one tap on a new pile";
        ASSERT_GT(candies(pile), 0u);
        for (Node* candy : pile->getChildren())
            EXPECT_LT(candy->getPositionY(), bottom + 30) << "landed at the bottom, not on the old pile";
    }
}

// --- on to the eating screen ----------------------------------------------------------------------------------------

TEST_F(CandyBoxTest, NextWithoutAnEatingScreenGoesThroughTheInterludeAndStaysSayingWhy) {
    // The interlude is shown before the missing screen is noticed, so the failure comes when the
    // interlude ends: the box stays the running screen and the reason is logged.
    ScopedScreenClass none("EatLayer", nullptr);
    LogCapture log;
    openToStrip();
    driver().tap(driver().worldPosition("btn_next"));
    driver().step();
    ASSERT_NE(interlude(), nullptr) << "through the ad interlude";
    ASSERT_TRUE(stepUntil([this] { return interlude() == nullptr; }, 4.0));
    // Sixty more frames, so that a move that starts late would still be caught.
    driver().step(60);
    EXPECT_EQ(screen(), box_.get()) << "no move";
    EXPECT_EQ(Director::getInstance()->getSceneCount(), 1u);
    EXPECT_TRUE(log.contains("CandyBoxDecoration: no screen is registered as \"EatLayer\"")) << log.text();
    // The callback is a static member, so one left set would outlive this screen and could run at
    // the end of some later interlude.
    EXPECT_FALSE(AdLoadingLayerBase::loadingDoneCallback) << "the move cleared itself";
}

TEST_F(CandyBoxTest, NextOpensTheEatingScreenOverTheBoxAndComingBackFliesNothingInAgain) {
    ScopedScreenClass lollipop("DecorationLayer", &StandInLollipopScreen::createObject);
    ScopedScreenClass eating("EatLayer", &StandInEatingScreen::createObject);
    openToStrip();
    driver().tap(onPlace(2, kSpot));
    runWatchingStack(StandInLollipopScreen::kStay + 1.2);
    // Read after the landing, so it is the place's resting position, and the sound count below
    // already includes this first flight.
    const Vec2 home = place(2)->getPosition();
    const long placed = timesPlayed(kPlaced);

    driver().tap(driver().worldPosition("btn_next"));
    runWatchingStack(2 * kFrame);
    ASSERT_NE(interlude(), nullptr);
    EXPECT_EQ(transition(), nullptr) << "the interlude comes first";
    ASSERT_TRUE(stepUntil([this] { return transition() != nullptr; }, 4.0));
    auto* fade = dynamic_cast<TransitionFade*>(transition());
    ASSERT_NE(fade, nullptr);
    EXPECT_FLOAT_EQ(fade->getDuration(), 0.8f);
    EXPECT_EQ(fade->getColor(), (Color3B{47, 150, 180}));
    // Longer than the 0.8 s fade, so the eating screen is the running one afterwards.
    runWatchingStack(1.0);
    EXPECT_NE(dynamic_cast<StandInEatingScreen*>(driver().runningScreen()), nullptr);
    EXPECT_EQ(Director::getInstance()->getSceneCount(), 2u) << "pushed over the box";
    EXPECT_EQ(deepestStack_, 2u);

    Director::getInstance()->popScene(); // the eating screen's back button
    runWatchingStack(1.2);
    ASSERT_EQ(screen(), box_.get());
    EXPECT_EQ(place(2)->getPosition(), home) << "no second flight";
    // A second flight would also end at home within the 1.2 s, so it is this count that tells a
    // place left alone from one that flew in again.
    EXPECT_EQ(timesPlayed(kPlaced), placed);
}

} // namespace
