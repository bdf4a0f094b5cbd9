// Biting food as a player does: touches through the driver, then what the eater holds (bite masks, crumbs, sounds,
// callbacks). What the bites look like and how much they eat is drawn in EatingMeasureGlTest and EatingGoldenTest.
#include "EatingFixture.h"

#include "engine/base/Ref.h"
#include "engine/scene/ClippingNode.h"

#include <optional>

using namespace engine;
using namespace eating_test;

namespace {

// Drives an eater in a headless engine and checks the state that bites leave behind: mask nodes in
// two layers, crumb systems on the plate, recorded audio calls and log lines. A touch that begins
// on the food drops crumbs at once, then adds one mask to the top layer and one to the down layer
// when it lifts. The same layers receive the bites of autoEatSelf, so their child counts serve as
// the bite counter throughout. Later tests add time to this: fading, pending automatic bites and
// the periodic self-measurement all move on with the driver's clock, and reset must clear them
// together.
class EatSpriteTest : public EatingFixture {};

// The eater is moved inside the plate, so eater space, its parent's space and the world all differ.
constexpr Vec2 kEaterOffset{20, 10};
// The world figures add up as 100 + 20 + 100 = 220 and 50 + 10 + 200 = 260, with the plate's
// corner at (100, 50). Moving the plate, the eater or the food shifts the edges that the press
// cases sit one unit outside of.
constexpr Vec2 kFoodAt{100, 200}; // eater space; world (220, 260) to (420, 460)
constexpr Size kFoodSize{200, 200};

// One press from finger down to finger up, and whether it should count as a bite.
struct PressCase {
    const char* name;
    Vec2 down, up; // world
    bool bites;
};

// Where the finger goes down decides whether there is a bite, and where it lifts decides where the
// hole goes. Crumbs belong to the first moment, the hole and the crunch to the second.
TEST_F(EatSpriteTest, ABiteStartsOnTheFoodAndLandsWhereTheFingerLifts) {
    // The food spans 220 to 420 across and 260 to 460 up, so x = 219 and y = 461 miss by one unit.
    // The first case lifts over the food and still must not bite; the last lifts far outside it
    // and still must, with its hole placed out there.
    const PressCase cases[] = {
        {"startsBesideTheFoodAndLiftsOverIt", {150, 300}, {300, 350}, false},
        {"startsJustLeftOfTheFood", {219, 300}, {219, 300}, false},
        {"startsJustAboveTheFood", {300, 461}, {300, 461}, false},
        {"tapOnTheFood", {250, 290}, {250, 290}, true},
        {"startsOnTheFoodAndSlidesOnIt", {300, 350}, {330, 380}, true},
        {"startsOnTheFoodAndLiftsFarBesideIt", {300, 350}, {560, 700}, true},
    };
    for (const PressCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The this-> is needed: the new variable already hides the fixture method of the same name
        // within its own initialiser.
        EatSprite* eater = this->eater(kFoodSize, kFoodAt);
        eater->setPosition(kEaterOffset);
        std::vector<Vec2> starts;
        eater->biteStartCallback = [&](Vec2 world) { starts.push_back(world); };
        driver().step();

        driver().touchDown(c.down);
        // Stepping between down, move and up lets the state be checked while the finger is still
        // on the food.
        driver().step();
        EXPECT_EQ(crunches(), 0) << "the crunch waits for the finger to lift";
        EXPECT_EQ(crumbsIn(plate()).size(), c.bites ? 1u : 0u) << "crumbs fly where the bite starts";
        driver().touchMove(c.up);
        driver().step();
        driver().touchUp(c.up);
        driver().step();

        Node* top = eater->getMaksLayer();
        Node* down = eater->getDownMaskLayer();
        if (!c.bites) {
            EXPECT_EQ(top->getChildrenCount(), 0u);
            EXPECT_EQ(down->getChildrenCount(), 0u);
            EXPECT_TRUE(starts.empty());
            EXPECT_EQ(crunches(), 0);
        } else {
            ASSERT_EQ(top->getChildrenCount(), 1u);
            ASSERT_EQ(down->getChildrenCount(), 1u);
            // World to eater space, by taking off both offsets: the tap at (250, 290) becomes
            // (130, 230). This holds because neither the plate nor the eater is scaled or turned
            // here.
            const Vec2 lifted = c.up - kPlateOrigin - kEaterOffset;
            EXPECT_TRUE(nearlyEqual(top->getChildren()[0]->getPosition(), lifted));
            EXPECT_TRUE(nearlyEqual(down->getChildren()[0]->getPosition(), lifted));
            EXPECT_FLOAT_EQ(top->getChildren()[0]->getScale(), 1.0f);
            // Both holes share a position, but the one in the darker copy is smaller, so a ring of
            // that copy can show inside the bite.
            EXPECT_FLOAT_EQ(down->getChildren()[0]->getScale(), 0.85f);
            // The callback reports the point where the finger went down, in world space, and not
            // the landing point of the hole.
            EXPECT_EQ(starts, std::vector<Vec2>{c.down});
            EXPECT_EQ(crunches(), 1);
            // The crunch is a plain one-shot: not looped, at normal pitch and centred.
            for (const AudioCall& call : audio().calls())
                if (call.op == AudioOp::PlayEffect) {
                    EXPECT_FALSE(call.loop);
                    EXPECT_EQ(call.pitch, 1.0f);
                    EXPECT_EQ(call.pan, 0.0f);
                }
            std::vector<ParticleSystem*> crumbs = crumbsIn(plate());
            ASSERT_EQ(crumbs.size(), 1u);
            // Just the end of the path is compared, so a folder in front of the name does not
            // matter.
            EXPECT_TRUE(crumbs[0]->getSourceFile().ends_with(kCrumbs));
            // Crumbs are children of the plate and not of the eater, so only the plate's corner is
            // taken off: (250, 290) gives (150, 240).
            EXPECT_TRUE(nearlyEqual(crumbs[0]->getPosition(), c.down - kPlateOrigin)) << "in the parent's space";
            EXPECT_EQ(crumbs[0]->getLocalZOrder(), EatSprite::kCrumbsZOrder);
        }
        // Takes away this case's eater along with its crumbs, and the next line its sounds, so
        // that the next case can again expect none. An eater left here would also answer the next
        // case's touches.
        plate()->removeAllChildren();
        audio().clearCalls();
    }
}

TEST_F(EatSpriteTest, EveryBiteAddsAHoleAndBitesStayUntilReset) {
    EatSprite* eater = this->eater(kFoodSize, kFoodAt);
    driver().step();
    const Vec2 centre = onPlate(kFoodAt + Vec2{100, 100});
    // All three presses start at the centre of the food and lift 0, 30 and 60 units to its right,
    // so each is a bite of its own and none replaces an earlier one.
    for (int i = 0; i < 3; ++i) press(centre, centre + Vec2{float(i) * 30, 0});
    EXPECT_EQ(eater->getMaksLayer()->getChildrenCount(), 3u);
    EXPECT_EQ(eater->getDownMaskLayer()->getChildrenCount(), 3u);
    EXPECT_EQ(crunches(), 3);
    // Time alone must not close a hole; five seconds is longer than the crumbs live.
    driver().advance(5);
    EXPECT_EQ(eater->getMaksLayer()->getChildrenCount(), 3u);
}

TEST_F(EatSpriteTest, ADisabledEaterTakesNoBitesUntilEnabledAgain) {
    EatSprite* eater = this->eater(kFoodSize, kFoodAt);
    driver().step();
    const Vec2 centre = onPlate(kFoodAt + Vec2{100, 100});
    // Being disabled stops the whole bite, so crumbs and sound are checked as well as the hole.
    eater->setEnable(false);
    press(centre, centre);
    EXPECT_EQ(eater->getMaksLayer()->getChildrenCount(), 0u);
    EXPECT_TRUE(crumbsIn(plate()).empty());
    EXPECT_EQ(crunches(), 0);
    eater->setEnable(true);
    press(centre, centre);
    EXPECT_EQ(eater->getMaksLayer()->getChildrenCount(), 1u);
}

// Goes through the end of a meal in order: one bite, the fade, a refused bite, invisibility, then
// reset.
TEST_F(EatSpriteTest, FinishedFoodFadesAwayTakesNoBitesAndComesBackWholeOnReset) {
    EatSprite* eater = this->eater(kFoodSize, kFoodAt, true);
    eater->CloneSprite();
    driver().step();
    const Vec2 centre = onPlate(kFoodAt + Vec2{100, 100});
    press(centre, centre);
    eater->fadeAway(1.0f);
    // This press comes while the fade has barely begun and the food is still visible, so it is
    // fadeAway itself that refuses the bite, not the eater being hidden.
    press(centre + Vec2{40, 0}, centre + Vec2{40, 0});
    EXPECT_EQ(eater->getMaksLayer()->getChildrenCount(), 1u) << "no bite once finished";
    driver().advance(0.5);
    const Sprite* food = eater->getFoodSprites().front().get();
    // Half of a one-second fade leaves about 255 / 2 = 128. The tolerance of 12 is a little under
    // 0.05 s of fading, which allows for the frames already spent on the press.
    EXPECT_NEAR(food->getDisplayedOpacity(), 128, 12) << "the food fades with its eater";
    EXPECT_TRUE(eater->isVisible());
    driver().advance(0.6);
    EXPECT_FALSE(eater->isVisible()) << "gone once faded";

    // Reset has to undo the fade as well as the bites: visibility, full opacity, empty masks and
    // the readiness to bite.
    eater->reset();
    EXPECT_TRUE(eater->isVisible());
    EXPECT_EQ(food->getDisplayedOpacity(), 255);
    EXPECT_EQ(eater->getMaksLayer()->getChildrenCount(), 0u);
    press(centre, centre);
    EXPECT_EQ(eater->getMaksLayer()->getChildrenCount(), 1u) << "bites again";
}

TEST_F(EatSpriteTest, OverlappingEatersEachTakeABiteFromOneTouch) {
    EatSprite* back = eater(kFoodSize, kFoodAt);
    EatSprite* front = eater(kFoodSize, kFoodAt + Vec2{50, 50});
    driver().step();
    // The point (220, 320) in eater space lies in both foods: the back one covers (100, 200) to
    // (300, 400), the front one (150, 250) to (350, 450). Neither eater may keep the touch from
    // the other.
    const Vec2 shared = onPlate(kFoodAt + Vec2{120, 120});
    press(shared, shared);
    EXPECT_EQ(back->getMaksLayer()->getChildrenCount(), 1u);
    EXPECT_EQ(front->getMaksLayer()->getChildrenCount(), 1u);
    EXPECT_EQ(crunches(), 2);
}

TEST_F(EatSpriteTest, AnEaterOffTheStageIgnoresTouchesAndListensAgainWhenBack) {
    // The RefPtr keeps the eater alive while it has no parent; it is read and added back after the
    // removal.
    RefPtr<EatSprite> eater = this->eater(kFoodSize, kFoodAt);
    driver().step();
    const Vec2 centre = onPlate(kFoodAt + Vec2{100, 100});
    eater->removeFromParent();
    press(centre, centre);
    EXPECT_EQ(eater->getMaksLayer()->getChildrenCount(), 0u);
    plate()->addChild(eater.get());
    driver().step();
    press(centre, centre);
    EXPECT_EQ(eater->getMaksLayer()->getChildrenCount(), 1u);
    // One crunch for two presses: the one made while the eater was off the stage left no sound
    // either.
    EXPECT_EQ(crunches(), 1);
}

TEST_F(EatSpriteTest, CrumbsLeaveTheParentOnceTheyHaveFallen) {
    eater(kFoodSize, kFoodAt);
    driver().step();
    const Vec2 centre = onPlate(kFoodAt + Vec2{100, 100});
    press(centre, centre);
    ASSERT_EQ(crumbsIn(plate()).size(), 1u);
    // Two seconds must be enough for the crumbs to finish and remove themselves; nothing in the
    // test takes them away.
    driver().advance(2);
    EXPECT_TRUE(crumbsIn(plate()).empty());
}

TEST_F(EatSpriteTest, WithoutAParticleFileOrSoundABiteIsSilentAndCrumbless) {
    EatSprite* eater = this->eater(kFoodSize, kFoodAt);
    // Clearing both paths is the way to switch crumbs and sound off. It counts as a choice and not
    // as a missing file, hence the check that no warning is logged.
    eater->particlePath.clear();
    eater->soundPath.clear();
    driver().step();
    const Vec2 centre = onPlate(kFoodAt + Vec2{100, 100});
    LogCapture log(LogLevel::Warning);
    press(centre, centre);
    EXPECT_EQ(eater->getMaksLayer()->getChildrenCount(), 1u);
    EXPECT_TRUE(crumbsIn(plate()).empty());
    EXPECT_TRUE(effectsPlayed().empty());
    EXPECT_EQ(log.count(LogLevel::Warning), 0u) << log.text();
}

TEST_F(EatSpriteTest, AMissingBiteMaskIsLoggedAndCutsNoHole) {
    EatSprite* eater = this->eater(kFoodSize, kFoodAt);
    // Unlike a cleared path, a name that leads to no picture is reported. Both layers must stay
    // empty, or the food and its darker copy would no longer match.
    eater->maskPath = "no_such_bite.png";
    driver().step();
    const Vec2 centre = onPlate(kFoodAt + Vec2{100, 100});
    LogCapture log(LogLevel::Warning);
    press(centre, centre);
    EXPECT_TRUE(log.contains("no_such_bite.png")) << log.text();
    EXPECT_EQ(eater->getMaksLayer()->getChildrenCount(), 0u);
    EXPECT_EQ(eater->getDownMaskLayer()->getChildrenCount(), 0u);
}

// The clip that holds the darker copies: the one whose stencil is the down mask layer.
ClippingNode* downClipOf(EatSprite* eater) {
    // The clip is known by the identity of its stencil, so the lookup does not depend on child
    // order. It returns null when there is no such clip.
    for (Node* child : eater->getChildren())
        if (auto* clip = dynamic_cast<ClippingNode*>(child); clip && clip->getStencil() == eater->getDownMaskLayer())
            return clip;
    return nullptr;
}

TEST_F(EatSpriteTest, BothClipsLeaveOutTheirMasksWithTheFoodOverItsDarkerCopy) {
    EatSprite* eater = this->eater(kFoodSize, kFoodAt);
    ClippingNode* top = nullptr;
    for (Node* child : eater->getChildren())
        if (auto* clip = dynamic_cast<ClippingNode*>(child); clip && clip->getStencil() == eater->getMaksLayer())
            top = clip;
    ClippingNode* down = downClipOf(eater);
    ASSERT_NE(top, nullptr);
    ASSERT_NE(down, nullptr);
    for (ClippingNode* clip : {top, down}) {
        // Inverted clips draw where the stencil is absent, so an empty mask layer shows the whole
        // food and every mask added cuts a hole.
        EXPECT_TRUE(clip->isInverted());
        EXPECT_FLOAT_EQ(clip->getAlphaThreshold(), 0.05f);
    }
    EXPECT_GT(top->getLocalZOrder(), down->getLocalZOrder());
    EXPECT_EQ(top->getChildren(), (std::vector<Node*>{eater->getFoodSprites()[0].get()}));
    EXPECT_EQ(eater->getContentSize(), Director::getInstance()->getWinSize());
}

// The two sprites differ from the defaults in different properties, so a property that CloneSprite
// forgets to copy shows up as a mismatch.
TEST_F(EatSpriteTest, CloneSpriteLaysADarkerCopyOfEveryFoodSpriteUnderIt) {
    EatSprite* eater = EatSprite::create();
    plate()->addChild(eater);
    Texture2D* sheet = makeTexture("clone-sheet", 64, 32, [](int x, int) { return x < 32 ? kRed : kBlue; });
    Sprite* turned = Sprite::createWithTexture(sheet, {32, 0, 32, 32});
    turned->setPosition(120, 80);
    turned->setRotationSkewX(30);
    turned->setRotationSkewY(35);
    turned->setScale(1.5f, 0.75f);
    turned->setAnchorPoint({0.2f, 0.7f});
    turned->setLocalZOrder(4);
    turned->setFlippedX(true);
    Sprite* plain = food({50, 40});
    plain->setPosition(300, 300);
    plain->setFlippedY(true);
    eater->addSprite(turned);
    eater->addSprite(plain);
    eater->CloneSprite();

    ClippingNode* down = downClipOf(eater);
    ASSERT_NE(down, nullptr);
    ASSERT_EQ(down->getChildrenCount(), 2u);
    for (Sprite* original : {turned, plain}) {
        SCOPED_TRACE(original == turned ? "turned" : "plain");
        Sprite* copy = nullptr;
        // Copies are matched to originals by texture, which works because the two sprites use
        // different ones. Their order in the clip is left open.
        for (Node* child : down->getChildren())
            if (auto* sprite = dynamic_cast<Sprite*>(child); sprite && sprite->getTexture() == original->getTexture())
                copy = sprite;
        ASSERT_NE(copy, nullptr);
        EXPECT_NE(copy, original);
        EXPECT_EQ(copy->getTextureRect(), original->getTextureRect());
        EXPECT_EQ(copy->getPosition(), original->getPosition());
        EXPECT_EQ(copy->getRotationSkewX(), original->getRotationSkewX());
        EXPECT_EQ(copy->getRotationSkewY(), original->getRotationSkewY());
        EXPECT_EQ(copy->getScaleX(), original->getScaleX());
        EXPECT_EQ(copy->getScaleY(), original->getScaleY());
        EXPECT_EQ(copy->getAnchorPoint(), original->getAnchorPoint());
        EXPECT_EQ(copy->getLocalZOrder(), original->getLocalZOrder());
        EXPECT_EQ(copy->isFlippedX(), original->isFlippedX());
        EXPECT_EQ(copy->isFlippedY(), original->isFlippedY());
        // White at 80 % is 255 * 0.8 = 204 in each channel.
        EXPECT_EQ(copy->getColor(), (Color3B{204, 204, 204})) << "the picture at 80 %";
    }
    EXPECT_EQ(turned->getColor(), Color3B::white()) << "the food itself keeps its colour";
}

TEST_F(EatSpriteTest, AddDownSpriteTintsTheSpriteItIsGiven) {
    EatSprite* eater = EatSprite::create();
    Sprite* shade = food({20, 20});
    shade->setColor({10, 200, 251});
    eater->addDownSprite(shade);
    // Each channel is multiplied by 0.8 and cut down, not rounded: 10 gives 8, 200 gives 160, and
    // 251 gives 200.8, which becomes 200.
    EXPECT_EQ(shade->getColor(), (Color3B{8, 160, 200}));
    EXPECT_EQ(shade->getParent(), downClipOf(eater));
    EXPECT_TRUE(eater->getFoodSprites().empty()) << "a darker copy is not food of its own";
}

// Two foods on one eater and the index of the one expected to be eaten.
struct AutoEatCase {
    const char* name;
    Size first, second;
    int eaten; // which sprite autoEatSelf picks
};

TEST_F(EatSpriteTest, AutoEatSelfTakesSixBigBitesOfTheLargestSpriteHalfASecondApart) {
    // By area the first case is 10,000 against 28,800. The second is 12,000 on both sides with
    // width and height swapped, so the earlier sprite must win.
    const AutoEatCase cases[] = {
        {"theLargerComesSecond", {100, 100}, {240, 120}, 1},
        {"aTieGoesToTheFirst", {120, 100}, {100, 120}, 0},
    };
    for (const AutoEatCase& c : cases) {
        SCOPED_TRACE(c.name);
        EatSprite* eater = this->eater(c.first, {10, 20});
        eater->setPosition(kEaterOffset);
        Sprite* second = food(c.second, {120, 200, 90, 255});
        second->setPosition(200, 400);
        eater->addSprite(second);
        driver().step();
        Sprite* eaten = eater->getFoodSprites()[static_cast<std::size_t>(c.eaten)].get();
        const Size s = eaten->getContentSize();
        // The scale at which the mask just fits the sprite's shorter side; the bites are then made
        // larger than this by a fixed amount.
        const float fit = std::min(s.width / kMaskSize, s.height / kMaskSize);

        eater->autoEatSelf();
        Node* top = eater->getMaksLayer();
        Node* down = eater->getDownMaskLayer();
        EXPECT_EQ(top->getChildrenCount(), 1u) << "the first bite comes at once";
        std::vector<ParticleSystem*> crumbs = crumbsIn(plate());
        ASSERT_EQ(crumbs.size(), 1u);
        EXPECT_EQ(crumbs[0]->getAnchorPoint(), (Vec2{0, 0}));
        // Bite i + 1 is due i * 0.5 s after the call. Looking at 0.45 s and again at 0.5 s pins
        // each bite to a narrow window, so one that comes early fails as surely as one that comes
        // late.
        for (int i = 1; i < 6; ++i) {
            driver().advance(0.45);
            EXPECT_EQ(top->getChildrenCount(), static_cast<std::size_t>(i)) << "bite " << i << " too early";
            driver().advance(0.05);
            EXPECT_EQ(top->getChildrenCount(), static_cast<std::size_t>(i + 1)) << "bite " << i;
        }
        // Long enough for several more bites at this pace, so the count of six below also shows
        // that the series ends.
        driver().advance(3);
        ASSERT_EQ(top->getChildrenCount(), 6u);
        ASSERT_EQ(down->getChildrenCount(), 6u);
        for (int i = 0; i < 6; ++i) {
            SCOPED_TRACE(i);
            // Two rows of three, the upper at 65 % of the height and the lower at 25 %. For the
            // 240 by 120 sprite, bite 1 is at (68.6, 78) and bite 4 at (68.6, 30).
            const Vec2 inSprite =
                i < 3 ? Vec2{i * s.width / 3.5f, 0.65f * s.height} : Vec2{(i - 3) * s.width / 3.5f, 0.25f * s.height};
            // The sprite has its own position inside the eater, so the point goes through world
            // space to reach the space the masks live in.
            const Vec2 inEater = eater->convertToNodeSpace(eaten->convertToWorldSpace(inSprite));
            Node* big = top->getChildren()[static_cast<std::size_t>(i)];
            Node* rim = down->getChildren()[static_cast<std::size_t>(i)];
            EXPECT_TRUE(nearlyEqual(big->getPosition(), inEater));
            EXPECT_TRUE(nearlyEqual(rim->getPosition(), inEater));
            EXPECT_EQ(big->getAnchorPoint(), (Vec2{0, 0}));
            EXPECT_EQ(rim->getAnchorPoint(), (Vec2{0, 0}));
            // The masks are anchored at their lower-left corner and exceed the fitting scale, by
            // 0.2 in the food and by 0.3 in the darker copy.
            EXPECT_FLOAT_EQ(big->getScale(), fit + 0.2f);
            EXPECT_FLOAT_EQ(rim->getScale(), fit + 0.3f);
        }
        EXPECT_EQ(crunches(), 0) << "eating by itself makes no sound";
        plate()->removeAllChildren();
    }
}

TEST_F(EatSpriteTest, AutoEatSelfWithoutFoodSaysSoAndDoesNothing) {
    EatSprite* eater = EatSprite::create();
    // With a mask set, the lack of food is what the warning is about.
    eater->maskPath = kMask;
    plate()->addChild(eater);
    LogCapture log(LogLevel::Warning);
    eater->autoEatSelf();
    // A full series lasts 2.5 s, so a bite scheduled in spite of the warning would have landed by
    // now.
    driver().advance(3);
    EXPECT_TRUE(log.contains("autoEatSelf")) << log.text();
    EXPECT_EQ(eater->getMaksLayer()->getChildrenCount(), 0u);
}

TEST_F(EatSpriteTest, ResetMakesTheFoodWholeAndCancelsPendingBites) {
    EatSprite* eater = this->eater(kFoodSize, kFoodAt, true);
    driver().step();
    const Vec2 centre = onPlate(kFoodAt + Vec2{100, 100});
    press(centre, centre);
    driver().advance(2.1); // the self-measurement has its baseline
    ASSERT_GT(eater->getTotalCount(), 0u);
    eater->autoEatSelf();
    driver().advance(0.5);
    // One bite by finger, one automatic at once and one after half a second. Four automatic bites
    // are still pending when reset is called.
    ASSERT_EQ(eater->getMaksLayer()->getChildrenCount(), 3u);

    eater->reset();
    EXPECT_EQ(eater->getMaksLayer()->getChildrenCount(), 0u);
    EXPECT_EQ(eater->getDownMaskLayer()->getChildrenCount(), 0u);
    EXPECT_EQ(eater->getTotalCount(), 0u);
    EXPECT_EQ(eater->getRemainingCount(), 0u);
    EXPECT_TRUE(eater->isScheduled("checkEatStatus")) << "self-measurement starts over";
    // Measuring runs every 2 s. At 1.9 s after the reset a timer that had kept its old phase would
    // already have fired, while a restarted one has not; 0.2 s later it must have.
    driver().advance(1.9);
    EXPECT_EQ(eater->getMaksLayer()->getChildrenCount(), 0u) << "the automatic bites still to come were called off";
    EXPECT_EQ(eater->getTotalCount(), 0u) << "the new baseline comes a full interval after the reset";
    driver().advance(0.2);
    EXPECT_GT(eater->getTotalCount(), 0u);
    // Bites go on after a reset.
    press(centre, centre);
    // A count of exactly one also covers the last pending bite, which would have come 2 s after
    // the reset, later than the check above.
    EXPECT_EQ(eater->getMaksLayer()->getChildrenCount(), 1u);
}

TEST_F(EatSpriteTest, WithSelfCheckOffNothingIsScheduledAndTheCountsStayZero) {
    EatSprite* quiet = eater(kFoodSize, kFoodAt, false);
    // The measuring eater is the control: it shows that the same stretch of time does produce
    // counts when self-check is on.
    EatSprite* measuring = eater(kFoodSize, kFoodAt, true);
    int reports = 0;
    quiet->checkCallback = [&](float) { ++reports; };
    driver().step();
    EXPECT_FALSE(quiet->isScheduled("checkEatStatus"));
    EXPECT_TRUE(measuring->isScheduled("checkEatStatus"));
    quiet->reset();
    EXPECT_FALSE(quiet->isScheduled("checkEatStatus")) << "reset keeps it off";
    // Just past three intervals of 2 s, so the quiet eater had several chances to report.
    driver().advance(6.1);
    EXPECT_EQ(quiet->getTotalCount(), 0u);
    EXPECT_EQ(quiet->getRemainingCount(), 0u);
    EXPECT_EQ(reports, 0);
    EXPECT_GT(measuring->getTotalCount(), 0u);

    // Switched off on the stage, an eater stops measuring at once.
    measuring->setCheckEnable(false);
    EXPECT_FALSE(measuring->isScheduled("checkEatStatus"));
    measuring->setCheckEnable(true);
    EXPECT_TRUE(measuring->isScheduled("checkEatStatus"));
}

TEST_F(EatSpriteTest, TheEatenShareIsZeroUntilMeasured) {
    EatSprite* eater = this->eater(kFoodSize, kFoodAt, true);
    // Before the first measurement the total is zero, so the share must come out as 0 and not as
    // the result of dividing by it.
    EXPECT_EQ(eater->getEatPercentage(), 0.0f);
    driver().advance(2.1);
    ASSERT_GT(eater->getTotalCount(), 0u);
    EXPECT_EQ(eater->getEatPercentage(), 0.0f) << "the baseline is the whole food";
}

// Removes an eater in the middle of its automatic meal and compares the number of live objects, so
// a pending bite, a mask or a crumb system that keeps a reference shows up.
TEST_F(EatSpriteTest, AnEaterBittenAndAutoEatenLeavesNoObjectsBehind) {
    auto scenario = [this] {
        EatSprite* eater = this->eater(kFoodSize, kFoodAt, true);
        eater->CloneSprite();
        driver().step();
        const Vec2 centre = onPlate(kFoodAt + Vec2{100, 100});
        press(centre, centre + Vec2{20, 0});
        eater->autoEatSelf();
        // By now the bites due at 0, 0.5 and 1.0 s have had their time; those due at 1.5, 2.0 and
        // 2.5 s are still pending when the eater is removed.
        driver().advance(1.0); // some automatic bites still to come when it goes
        eater->removeFromParent();
        driver().advance(3.0); // crumbs fall and leave
    };
    scenario(); // pictures and particle files are cached the first time
    // The count is taken after the first run, since what that run puts into the caches stays alive
    // and would look like a leak.
    const std::int64_t before = Ref::liveObjectCount();
    scenario();
    EXPECT_EQ(Ref::liveObjectCount(), before);
}

} // namespace
