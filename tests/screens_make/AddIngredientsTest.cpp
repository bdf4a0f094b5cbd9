// The add-ingredients screen frame by frame: the entrance's stages, the two first pours in either order, a drop off
// the bowl, the basket strip after the second pour, each flavour picked and poured, the third pour's rise,
// celebration and page turn to the mixing screen (a stand-in registered here), and the home button's question.
#include "ScopedScreenClass.h"
#include "MakeScreenSupport.h"

#include "components/EyesComponent.h"
#include "components/MoveHideShade.h"
#include "particleLayer.h"

#include "engine/director/Transitions.h"
#include "engine/events/EventDispatcher.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Sprite.h"
#include "engine/render/Texture2D.h"

using namespace engine;
using namespace screentest;
using namespace maketest;

namespace {

// A plain step screen in place of the mixing screen.
class StandInMixScreen : public BaseStepLayer {
public:
    // Static, so the count outlives a single test and SetUp has to reset it. The last pour test
    // uses it to see that the next screen is made no sooner than the page turn.
    static inline int created = 0;
    static DynObject* createObject() {
        ++created;
        return engine::createInitialised(new (std::nothrow) StandInMixScreen());
    }
};

// Drops the times, so that a whole sequence of sounds can be compared in one check and its order
// shows in the failure text.
std::vector<std::string> effectNames(const std::vector<TimedSound>& played) {
    std::vector<std::string> names;
    for (const TimedSound& s : played) names.push_back(s.name);
    return names;
}

class AddIngredientsTest : public MakeScreenFixture {
protected:
    // The page turns to this stand-in, not to the real mixing screen.
    ScopedScreenClass mixStandIn{"MixLayer", &StandInMixScreen::createObject};
    void SetUp() override {
        MakeScreenFixture::SetUp();
        StandInMixScreen::created = 0;
    }
    Vec2 editorPosition(const std::string& name) {
        // The copy is loaded on first use, so tests that compare no positions do without it. The
        // result is relative to the node's parent and can be compared with getPosition of a
        // running node that hangs under the same parent.
        if (!editor_) editor_ = StudioLayer::create(AddIngredients::kSceneFile);
        return editor_->getNodeByName(name)->getPosition();
    }
    void TearDown() override {
        // Dropped before the base teardown; in tests that did not load the copy this does nothing.
        editor_.reset();
        MakeScreenFixture::TearDown();
    }
    RefPtr<StudioLayer> editor_;
};

TEST_F(AddIngredientsTest, EntranceBringsTheBowlThenTheWaterAndTheSugarThenTheEyesAndThePrompt) {
    // These two lines put leftovers of an earlier lollipop in place before the screen opens;
    // without them the reset to "candy0.png" and the default stick could pass by chance.
    FoodData::setSaveFileName("candy2.png");
    FoodData::saveStickPath("candy1", "PNG/6/stick3.png");
    openScreen();
    EXPECT_EQ(FoodData::getSaveFileName(), "candy0.png") << "a new lollipop starts";
    EXPECT_EQ(FoodData::getStickPath("candy1"), FoodData::kDefaultStick);

    Node* bowl = node("bowl");
    Node* hand = node("hand");
    // Home positions come from the untouched copy, because the running bowl and mitt have already
    // been moved to their starting points.
    const Vec2 bowlHome = editorPosition("bowl"), handHome = editorPosition("hand");
    EXPECT_TRUE(driver().isShown("bowl"));
    EXPECT_TRUE(driver().isShown("bowlUp"));
    EXPECT_LT(bowl->getPosition().x, bowlHome.x - 100) << "flying in from the left";
    EXPECT_NEAR(hand->getPosition().y, handHome.y - 70, 1.0) << "the mitt starts 70 low";
    EXPECT_FALSE(driver().isShown("water"));
    EXPECT_FALSE(driver().isShown("sugar"));

    // The water comes at 0.3 s and the sugar at 0.6 s. Looking one frame before as well as at the
    // moment itself pins the start to a single frame.
    runMakeTo(0.3 - kFrame);
    EXPECT_FALSE(driver().isShown("water"));
    runMakeTo(0.3);
    EXPECT_TRUE(driver().isShown("water"));
    runMakeTo(0.6);
    EXPECT_TRUE(driver().isShown("sugar"));
    runMakeTo(0.7);
    EXPECT_NEAR(hand->getPosition().y, handHome.y, 0.5) << "risen in 0.7 s";
    // The bowl flies for 1.25 s and so do the ingredients: the water lands at 0.3 + 1.25 = 1.55 s
    // and the sugar at 0.6 + 1.25 = 1.85 s.
    runMakeTo(1.25);
    EXPECT_TRUE(nearlyEqual(bowl->getPosition(), bowlHome, 0.01f));
    EXPECT_TRUE(nearlyEqual(node("bowlUp")->getPosition(), bowl->getPosition(), 0.01f)) << "the rim flies with the bowl";
    runMakeTo(1.55);
    EXPECT_TRUE(nearlyEqual(node("water")->getPosition(), editorPosition("water"), 0.01f));

    // The sugar lands at 1.85 s: the eyes pop in from the right, 0.1 s apart, and the finger starts pointing.
    Node* eye0 = node("eye0");
    Node* eye1 = node("eye1");
    runMakeTo(1.85 - kFrame);
    EXPECT_FLOAT_EQ(eye0->getScaleX(), 0.0f) << "as the scene has it, until the sugar is there";
    EXPECT_FALSE(driver().isShown("finger"));
    runMakeTo(1.85);
    EXPECT_TRUE(nearlyEqual(node("sugar")->getPosition(), editorPosition("sugar"), 0.01f));
    // The tolerance is wider than elsewhere because the eye may already have begun to grow from
    // 0.3 towards its full size in this frame.
    EXPECT_NEAR(eye0->getScaleX(), 0.3f, 0.02f);
    EXPECT_GT(eye0->getParent()->convertToWorldSpace(eye0->getPosition()).x, 600) << "from the right edge";
    EXPECT_TRUE(driver().isShown("finger"));
    EXPECT_TRUE(driver().isShown("down"));
    EXPECT_FLOAT_EQ(eye1->getScaleX(), 0.0f);
    runMakeTo(1.95);
    EXPECT_NEAR(eye1->getScaleX(), 0.3f, 0.02f);
    // An eye takes 0.6 s to its place, so the first arrives at 2.45 s and the second, started 0.1
    // s later, at 2.55 s. The component that follows the finger must not come before that.
    runMakeTo(2.45 - kFrame);
    EXPECT_EQ(eye0->getComponent("EyesComponent"), nullptr);
    runMakeTo(2.45);
    EXPECT_TRUE(nearlyEqual(eye0->getPosition(), editorPosition("eye0"), 0.01f));
    EXPECT_NEAR(eye0->getScaleX(), 1.0f, 1e-3f);
    EXPECT_NE(eye0->getComponent("EyesComponent"), nullptr) << "the eyes follow the finger once in place";
    runMakeTo(2.55);
    EXPECT_NE(eye1->getComponent("EyesComponent"), nullptr);

    std::vector<TimedSound> played = sounds(AudioOp::PlayEffect, entered_);
    // A fatal check, since the lines below read the first two entries and need them to exist.
    ASSERT_EQ(effectNames(played), (std::vector<std::string>{kFlyIn, kFlyIn}));
    EXPECT_NEAR(played[0].at - entered_, 0.3, kFrame + 1e-6);
    EXPECT_NEAR(played[1].at - entered_, 0.6, kFrame + 1e-6);
}

TEST_F(AddIngredientsTest, IngredientsCannotBeDraggedBeforeTheyHaveLanded) {
    openScreen();
    // At 0.9 s the water is still flying; it lands at 1.55 s, and the 0.3 s drag is over before
    // that.
    runMakeTo(0.9);
    dragOntoTheBowl("water", 0.3);
    // Two seconds are enough for both landings, so an ingredient knocked off its path by the drag
    // would be found in the wrong place.
    driver().advance(2.0);
    EXPECT_EQ(screen()->getFallCount(), 0);
    EXPECT_TRUE(nearlyEqual(node("water")->getPosition(), editorPosition("water"), 0.01f)) << "it flew on to its place";
}

struct OrderCase {
    const char* name;
    const char* first;
    const char* second;
};
void PrintTo(const OrderCase& c, std::ostream* out) { *out << c.name; }

// Runs the same test with the water and with the sugar first; the strip has to depend on the
// number of pours and not on which one came last.
class PourOrder : public AddIngredientsTest, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(PourOrder, EachPourFillsTheBowlAndTheStripComesOnlyAfterTheSecond) {
    openScreen();
    runMakeTo(2.0);
    const std::string first = GetParam().first, second = GetParam().second;
    // In-bowl steps: the water's two pictures appear over 2.0 s, the sugar's over 1.2 s.
    auto pourLength = [](const std::string& name) { return name == "water" ? 2.0 : 1.2; };

    const double before = driver().now();
    // The returned start and end are points on the driver's clock, and a negative value means the
    // moment did not come.
    Pour one = pourIn(first);
    ASSERT_GE(one.start, 0) << "the " << first << " never poured";
    ASSERT_GE(one.end, 0);
    EXPECT_NEAR(one.end - one.start, pourLength(first), kFrame + 1e-6);
    EXPECT_EQ(screen()->getFallCount(), 1);
    EXPECT_EQ(node(first + "Inbowl")->getOpacity(), 255);
    // Read at the very end of the pour; the dispatcher is switched on again within the following
    // 0.6 s, and a drag tried earlier would not reach the screen.
    EXPECT_FALSE(Director::getInstance()->getEventDispatcher()->isEnabled()) << "no touches during the pour";
    runUntil(one.end + 0.6);
    EXPECT_TRUE(Director::getInstance()->getEventDispatcher()->isEnabled()) << "touches back 0.6 s after";
    runUntil(one.end + 1.5);
    EXPECT_EQ(node(first), nullptr) << "the " << first << " has left and is gone";
    // The strip comes 1.2 s after the second pour, so 4.0 s without one rules out that the first
    // pour has merely started it late.
    runUntil(one.end + 4.0);
    EXPECT_EQ(screen()->getFlavorStrip(), nullptr) << "no strip after the first pour";

    Pour two = pourIn(second);
    ASSERT_GE(two.start, 0) << "the " << second << " never poured";
    EXPECT_NEAR(two.end - two.start, pourLength(second), kFrame + 1e-6);
    EXPECT_EQ(screen()->getFallCount(), 2);
    runUntil(two.end + 1.2 - kFrame);
    EXPECT_EQ(screen()->getFlavorStrip(), nullptr);
    runUntil(two.end + 1.2);
    Ubo::MyScollView* strip = screen()->getFlavorStrip();
    ASSERT_NE(strip, nullptr) << "the strip comes 1.2 s after the second pour";
    // The eight baskets match the eight flavours that the EachFlavour suite pours one by one.
    EXPECT_EQ(strip->getItems().size(), 8u);
    EXPECT_FLOAT_EQ(strip->getScale(), 0.8f);
    // The baskets start 400 units to the left inside the strip and are checked again 1.6 s later,
    // when they must have come to rest at 0.
    EXPECT_NEAR(strip->getContainer()->getPosition().x, -400, 0.01);
    runUntil(two.end + 1.2 + 1.1 + 0.5);
    EXPECT_NEAR(strip->getContainer()->getPosition().x, 0, 0.01) << "the baskets slid in";
    const Rect view = strip->getViewRect();
    const Size visible = Director::getInstance()->getVisibleSize();
    EXPECT_NEAR(view.getMidX(), visible.width / 2, 0.5);
    // The strip is 244 high and hangs 15 below the top edge, so its middle lies 15 + 122 = 137
    // below the top.
    EXPECT_NEAR(view.getMidY(), visible.height - 15 - 244 / 2.0, 0.5);
    EXPECT_NEAR(view.size.width, visible.width, 0.5) << "across the whole screen";

    // Each pour: its own sound, the bowl's, then 0.3 s later the done chime.
    std::vector<TimedSound> played = sounds(AudioOp::PlayEffect, before);
    const char* firstSound = first == "water" ? kPourWater : kPourSugar;
    const char* secondSound = second == "water" ? kPourWater : kPourSugar;
    EXPECT_EQ(effectNames(played),
              (std::vector<std::string>{firstSound, kBowlSound, kPourDone, secondSound, kBowlSound, kPourDone}));
    // Entries 1 and 2 are the first pour's bowl sound and done chime; the list comparison above
    // has fixed which sounds stand there, though it does not stop the test.
    EXPECT_NEAR(played[2].at - played[1].at, 0.3, kFrame + 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Orders, PourOrder,
                         ::testing::Values(OrderCase{"WaterFirst", "water", "sugar"},
                                           OrderCase{"SugarFirst", "sugar", "water"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AddIngredientsTest, ADragLetGoOffTheBowlPoursNothingAndTheIngredientSpringsBack) {
    openScreen();
    runMakeTo(2.0);
    // The finger lets go far from the bowl, which must leave the ingredient out of the pour and
    // send it back.
    driver().drag({driver().worldPosition("water"), {320, 900}}, 0.5);
    driver().advance(1.0);
    EXPECT_TRUE(nearlyEqual(node("water")->getPosition(), editorPosition("water"), 0.01f));
    // The tilt that would pour an ingredient held over the bowl is given here with the water back
    // in its place, so nothing may fall.
    tiltTowards("water");
    driver().advance(3.0);
    EXPECT_EQ(screen()->getFallCount(), 0);
    const std::vector<std::string> played = effectsPlayed();
    for (const char* sound : {kPourWater, kBowlSound, kPourDone})
        EXPECT_EQ(std::count(played.begin(), played.end(), sound), 0) << sound;
    // The picture of water in the bowl is present from the start and shown by its opacity, 0
    // before a pour and 255 after it.
    EXPECT_EQ(node("waterInbowl")->getOpacity(), 0);

    // It can still be poured.
    Pour pour = pourIn("water");
    EXPECT_GE(pour.end, 0);
    EXPECT_EQ(screen()->getFallCount(), 1);
}

TEST_F(AddIngredientsTest, OverTheBowlTheFingerStopsTheTiltPromptRunsAndTheBowlOpens) {
    driver().setMotionSensor(true); // a phone: the prompt shows the tilt
    openScreen();
    runMakeTo(2.5);
    ASSERT_TRUE(driver().isShown("finger"));
    dragOntoTheBowl("sugar");
    EXPECT_FALSE(driver().isShown("finger"));
    EXPECT_FALSE(driver().isShown("down"));
    Node* prompt = node("gravityPrompt");
    // The prompt's animation runs under a fixed tag, so finding an action by that tag shows that
    // it is playing; after the pour the same lookup must come back empty.
    ASSERT_NE(prompt->getActionByTag(BaseMakeLayer::kGravityPromptTag), nullptr);
    EXPECT_FLOAT_EQ(prompt->getScaleX(), 1.0f) << "the sugar pours to the left: not mirrored";
    driver().advance(0.3);
    EXPECT_NEAR(node("bowl")->getScaleX(), 1.05f, 1e-3f) << "the bowl's pouring pose";
    // The tilt follows only after the prompt and the bowl's pose have been checked, since the pour
    // ends the prompt.
    tiltTowards("sugar");
    driver().advance(0.7);
    EXPECT_EQ(prompt->getActionByTag(BaseMakeLayer::kGravityPromptTag), nullptr) << "the pour stops the prompt";
    EXPECT_FALSE(prompt->isVisible());
}

TEST_F(AddIngredientsTest, TheStripTellsATapFromADragAndAFlavourIsChosenOnce) {
    openScreen();
    pourWaterAndSugarAndWaitForTheStrip();
    ASSERT_NE(screen()->getFlavorStrip(), nullptr);
    ASSERT_NE(basket("banana"), nullptr);
    // The flavour is remembered before the first touch, because a drag has to leave it at whatever
    // it was.
    const std::string before = FoodData::getFlavor();

    // More than 10 units along the strip: a drag, no choice.
    Vec2 start = worldCentre(basket("banana"));
    driver().touchDown(start);
    driver().step();
    // 14 units lie beyond the limit of 10, so the release must count as the end of a scroll even
    // though it happens over a basket.
    driver().touchMove(start - Vec2{14, 0});
    driver().step();
    driver().touchUp(start - Vec2{14, 0});
    driver().advance(1.0);
    EXPECT_EQ(FoodData::getFlavor(), before);
    EXPECT_TRUE(basket("banana")->isVisible());
    EXPECT_FALSE(driver().isShown("flavor"));

    // Ten units or less: a tap.
    start = worldCentre(basket("banana"));
    driver().touchDown(start);
    driver().step();
    driver().touchMove(start - Vec2{8, 0});
    driver().step();
    driver().touchUp(start - Vec2{8, 0});
    driver().step();
    EXPECT_EQ(FoodData::getFlavor(), "banana");
    EXPECT_FALSE(basket("banana")->isVisible());
    EXPECT_TRUE(driver().isShown("flavor"));

    // Another basket afterwards changes nothing.
    driver().advance(0.75);
    // The lookup may come back null once a choice has been made, and then there is nothing to tap;
    // the flavour must stay the same either way.
    if (Ubo::EventSprite* other = basket("grapes")) driver().tap(worldCentre(other));
    driver().step(2);
    EXPECT_EQ(FoodData::getFlavor(), "banana");
}

class EachFlavour : public AddIngredientsTest, public ::testing::WithParamInterface<std::string> {};

// Follows one basket from the tap to the end of the third pour. The picture paths are built from
// the flavour's name, so a flavour with a missing or swapped picture fails under its own name.
TEST_P(EachFlavour, TheTappedBasketBecomesTheFlavourJumpsOverTheBowlAndIsPoured) {
    const std::string flavor = GetParam();
    driver().setMotionSensor(true); // a phone: the prompt shows the tilt
    openScreen();
    pourWaterAndSugarAndWaitForTheStrip();
    ASSERT_NE(basket(flavor), nullptr);
    // Some baskets may lie outside the visible part of the strip, so the strip is scrolled first
    // and the tap position is measured afterwards.
    bringIntoView(flavor);
    const Vec2 tapped = worldCentre(basket(flavor));
    driver().tap(tapped);
    EXPECT_EQ(FoodData::getFlavor(), flavor);

    Node* basketNode = node("flavor");
    Node* contents = node("flavorInner");
    ASSERT_NE(contents, nullptr);
    EXPECT_EQ(contents->getParent(), node("flavorUp"));
    // A child with a negative order is drawn before its parent, so the fruit appears behind the
    // front of the basket, which is its parent.
    EXPECT_EQ(contents->getLocalZOrder(), -1) << "between the back and the front of the basket";
    EXPECT_NE(dynamic_cast<Sprite*>(contents)->getTexture()->getPath().find("PNG/2/basket_" + flavor + ".png"),
              std::string::npos);
    driver().advance(0.7);
    EXPECT_TRUE(nearlyEqual(basketNode->getPosition(), editorPosition("flavor"), 0.01f)) << "jumped to its pouring place";
    EXPECT_NEAR(basketNode->getScaleX(), 1.0f, 1e-3f);
    // Together with the 0.7 s of the jump this makes 1.2 s, after which the basket stands upright
    // and waits for the player.
    driver().advance(0.5);
    EXPECT_NEAR(basketNode->getRotation(), 0, 0.01) << "waiting for the tilt";
    auto* stream = basketNode->getChildByName<ParticleSystem>("particle");
    ASSERT_NE(stream, nullptr);
    ASSERT_NE(stream->getTexture(), nullptr);
    EXPECT_NE(stream->getTexture()->getPath().find("PNG/2/bowl_" + flavor + "4.png"), std::string::npos);
    EXPECT_FLOAT_EQ(node("gravityPrompt")->getScaleX(), -1.0f) << "the basket pours to the right: mirrored";

    const double tilted = driver().now();
    tiltTowards("flavor");
    const double start = waitForSound(kPourFruit, tilted, 2.0);
    ASSERT_GE(start, 0);
    // The pour does not begin with the tilt itself: the basket first turns to its pouring pose for
    // 0.6 s, and the sound marks the start.
    EXPECT_NEAR(start - tilted, 0.6, 2 * kFrame) << "the last turn to the pose, then the pour";
    // The mixture's three pictures at 1.0, 1.4 and 1.8 s; the basket is empty with the second.
    Sprite* mixture = nullptr;
    // The loop keeps the result for the last child, so the mixture has to be the last thing added
    // to the sugar's picture.
    for (Node* child : node("sugarInbowl")->getChildren()) mixture = dynamic_cast<Sprite*>(child);
    ASSERT_NE(mixture, nullptr);
    const std::vector<std::string> paths = FoodData::getInbowlPath();
    // A picture of -1 means that no mixture is visible yet; the check of the path is skipped then,
    // since -1 is no index into the list.
    struct Moment { double at; int picture; bool basketFull; };
    // The samples lie 0.05 s beside the changes at 1.0, 1.4 and 1.8 s. At 1.45 s, for example, the
    // second picture is up and the basket has just become empty.
    for (Moment m : {Moment{0.95, -1, true}, Moment{1.05, 0, true}, Moment{1.45, 1, false}, Moment{1.85, 2, false}}) {
        runUntil(start + m.at);
        SCOPED_TRACE(m.at);
        EXPECT_EQ(mixture->isVisible(), m.picture >= 0);
        if (m.picture >= 0) {
            EXPECT_NE(mixture->getTexture()->getPath().find(paths[m.picture]), std::string::npos);
        }
        EXPECT_EQ(contents->isVisible(), m.basketFull);
    }
    // The clock already stands at 1.85 s here, past the expected 1.8 s, so the search is given the
    // start of the pour and not the present moment.
    const double end = waitForSound(kBowlSound, start, 1.0);
    EXPECT_NEAR(end - start, 1.8, kFrame + 1e-6);
    EXPECT_EQ(screen()->getFallCount(), 3);
}

INSTANTIATE_TEST_SUITE_P(Baskets, EachFlavour,
                         ::testing::Values("strawberry", "banana", "grapes", "oranges", "cherry", "raspberry",
                                           "chocolate", "watermelon"));

TEST_F(AddIngredientsTest, TheThirdPourRaisesTheBowlCelebratesAndTurnsThePageToMixing) {
    openScreen();
    pourWaterAndSugarAndWaitForTheStrip();
    ASSERT_NE(basket("cherry"), nullptr);
    bringIntoView("cherry");
    driver().tap(worldCentre(basket("cherry")));
    ASSERT_EQ(FoodData::getFlavor(), "cherry");
    // The basket has to finish its jump and settle before it can be poured, which takes the same
    // 1.2 s as in the flavour test.
    driver().advance(1.2);
    Pour third = pourIn("flavor");
    ASSERT_GE(third.start, 0) << "the basket never poured";
    ASSERT_GE(third.end, 0);
    Node* bowl = node("bowl");
    Node* rim = node("bowlUp");

    runUntil(third.end + 1.7 - kFrame);
    // One frame before the bowl has risen the next screen must not exist; making it early would
    // show in the counter.
    EXPECT_EQ(StandInMixScreen::created, 0);
    runUntil(third.end + 1.7);
    EXPECT_NEAR(bowl->getScaleX(), 1.1f, 1e-3f);
    EXPECT_NEAR(rim->getScaleX(), 1.1f, 1e-3f);
    EXPECT_NEAR(rim->getPosition().y, bowl->getPosition().y, 0.01) << "the rim rises with the bowl";
    EXPECT_NEAR(rim->getPosition().x, bowl->getPosition().x, 0.01);
    bool celebrating = false;
    // The cast gives a null pointer for children of other types, so one particle layer among them
    // is enough.
    for (Node* child : screen()->getChildren()) celebrating = celebrating || dynamic_cast<particleLayer*>(child);
    EXPECT_TRUE(celebrating) << "the celebration is laid over the screen";

    ASSERT_TRUE(stepUntil([this] { return transition() != nullptr; }, 1.0));
    // The page turns 2.4 s after the pour, which leaves 0.7 s for the celebration once the bowl is
    // up at 1.7 s.
    EXPECT_NEAR(driver().now() - third.end, 2.4, kFrame + 1e-6);
    auto* turn = dynamic_cast<TransitionPageTurn*>(transition());
    ASSERT_NE(turn, nullptr) << "a page turn";
    EXPECT_FLOAT_EQ(turn->getDuration(), 1.2f);
    EXPECT_FALSE(turn->isBackwards());
    EXPECT_EQ(StandInMixScreen::created, 1);
    // The turn lasts 1.2 s, so a limit of 2.0 s lets it finish with some room.
    ASSERT_TRUE(stepUntil([this] { return !transition(); }, 2.0));
    EXPECT_NE(dynamic_cast<StandInMixScreen*>(driver().runningScreen()), nullptr);
    EXPECT_EQ(Director::getInstance()->getSceneCount(), 1u);

    std::vector<TimedSound> played = sounds(AudioOp::PlayEffect, third.start);
    EXPECT_EQ(effectNames(played), (std::vector<std::string>{kPourFruit, kBowlSound, kPourDone, kCelebrate}));
}

TEST_F(AddIngredientsTest, TheHomeButtonAsksToStartOverAndNoGoesOnWithTheScreen) {
    playToScreen();
    runMakeTo(2.6); // the home button has flown in
    ASSERT_TRUE(driver().isShown("btn_home"));
    // "No" has to come first, since it leaves the screen running for the second round, while "yes"
    // leaves it for good.
    for (const char* reply : {"btn_no", "btn_yes"}) {
        SCOPED_TRACE(reply);
        const double pressed = driver().now();
        driver().tap(driver().worldPosition("btn_home"));
        ASSERT_NE(dialog(), nullptr);
        EXPECT_EQ(dialog()->getText(), "Do you want to start over with a new game?");
        EXPECT_EQ(sounds(AudioOp::PlayEffect, pressed).front().name, StudioLayer::generalBtnSound);
        answer(reply);
        ASSERT_TRUE(stepUntil([this] { return dialog() == nullptr; }, 1.0));
        if (std::string(reply) == "btn_no") {
            EXPECT_TRUE(onScreen());
            Pour pour = pourIn("water");
            EXPECT_GE(pour.end, 0) << "the screen goes on";
            // Touches are off until 0.6 s after a pour; without this wait the next round's tap on
            // the home button would have no effect.
            runUntil(pour.end + 1.0); // touches are back
        }
    }
    // Two entries are expected because playToScreen has already been through the home screen once;
    // the second comes from "yes".
    ASSERT_TRUE(stepUntil([this] { return homeEntries_.size() == 2; }, 6.0)) << "yes leads home";
    EXPECT_EQ(Director::getInstance()->getSceneCount(), 1u);
}

} // namespace
