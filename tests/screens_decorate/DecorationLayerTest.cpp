// The lollipop decoration screen played with taps: the entrance (input off until the bar has come down), the
// category bar and its strip, each category's effect on the candy head (coating and stick flying over, candies and
// sprinkles stamped while their category lasts, "none" taking only that category's decoration away), the voice
// lines, the saved picture and stick, the move to the candy box or back to it, and the reset.
#include "DecorateScreenSupport.h"

#include "components/TouchNodeComponent.h"

#include "engine/director/Transitions.h"
#include "engine/render/Image.h"
#include "engine/scene/ParticleSystem.h"

#include <cmath>
#include <set>

using namespace engine;
using namespace decoratetest;

namespace {

// Where the scene's "showIcon" leaves the strip's backdrop (its frame 0 has it out of sight on the left).
constexpr float kBackdropShownX = 95;

// What the candy box is to this screen: a step screen to move to or to come back to.
class StandInCandyBox : public BaseStepLayer {
public:
    // Has the shape of a screen factory, so the leaving tests can pass it to ScopedScreenClass
    // under the name "CandyBoxDecoration". It gives back the general DynObject type, and create()
    // below casts that for a test that needs the object itself.
    static DynObject* createObject() { return engine::createInitialised(new (std::nothrow) StandInCandyBox()); }
    static StandInCandyBox* create() { return dynamic_cast<StandInCandyBox*>(createObject()); }
};

// Besides the screen under test, the fixture keeps a second, separately loaded copy of the same
// scene file. The running screen moves its nodes about during the entrance, while the copy still
// tells where the file puts them, so the tests compare against it and not against written-down
// coordinates.
class DecorationLayerTest : public DecorateFixture {
protected:
    // The base fixture goes first because the scene can only be loaded once its setup is done. The
    // fatal assertion keeps a test body from running with a null editor_.
    void SetUp() override {
        DecorateFixture::SetUp();
        editor_ = StudioLayer::create(DecorationLayer::kSceneFile);
        ASSERT_NE(editor_.get(), nullptr);
    }
    // The reverse order of SetUp: the scene copy is let go while what the base fixture set up is
    // still there.
    void TearDown() override {
        editor_.reset();
        DecorateFixture::TearDown();
    }
    // Where the scene file puts a node, in world space.
    Vec2 editorWorld(const std::string& name) { return editor_->getPosinWord(name); }
    ui::CheckBox* box(const std::string& name) { return dynamic_cast<ui::CheckBox*>(node(name)); }
    // Searches the direct children of the screen only. The strip's icon or the head may show the
    // same picture deeper in the tree, and those must not be mistaken for the piece in flight.
    // Gives null when nothing with that picture is flying.
    Node* flyingSprite(DecorationLayer* s, const std::string& picture) {
        for (Node* child : s->getChildren())
            if (auto* sprite = dynamic_cast<Sprite*>(child); sprite && pictureOf(sprite) == packaged(picture)) return sprite;
        return nullptr;
    }
    // The writable folder is asked for on every call, so the path follows a test that moves the
    // folder half-way through.
    std::string savedPath(const std::string& name = "candy0.png") {
        return FileUtils::getInstance().getWritablePath() + name;
    }

    RefPtr<StudioLayer> editor_;
};

// --- the entrance --------------------------------------------------------------------------------------------------

TEST_F(DecorationLayerTest, TheLollipopFliesInAndTheBarComesDownWhileInputIsOff) {
    openScreen("cherry");
    DecorationLayer* s = screen();
    EXPECT_FALSE(inputOn()) << "the entrance is not to be disturbed";
    const std::vector<std::string> entrance{kStickIn, kFlyIn};
    // The whole list is compared, so a missing, additional or swapped sound fails here.
    EXPECT_EQ(effectsSince(entered_), entrance);

    // The candy head on the stick: invisible itself, showing the plain candy and, above it, the clip.
    Sprite* candy = head();
    ASSERT_NE(candy, nullptr);
    EXPECT_EQ(candy->getParent(), stick());
    const Size stickSize = stick()->getContentSize();
    // The head is placed in the stick's own space: the middle of its width and 40 above its top
    // edge. A stick 20 wide and 300 high would have it at (10, 340).
    EXPECT_EQ(candy->getPosition(), Vec2(stickSize.width / 2, stickSize.height + 40));
    EXPECT_EQ(candy->getOpacity(), 0);
    ASSERT_NE(shownCandy(), nullptr);
    EXPECT_EQ(pictureOf(shownCandy()), packaged("PNG/6/cherry.png"));
    ASSERT_NE(clip(), nullptr);
    EXPECT_EQ(clip()->getParent(), candy);
    EXPECT_EQ(clip()->getLocalZOrder(), 1) << "above the candy";
    // Stencil pixels count as inside only above this alpha, which makes the clip follow the drawn
    // outline of the candy instead of its rectangle.
    EXPECT_FLOAT_EQ(clip()->getAlphaThreshold(), 0.01f);
    EXPECT_EQ(pictureOf(stencil()), packaged("PNG/6/cherry.png"));
    EXPECT_EQ(FoodData::getDecoration("stick"), stick()) << "the record knows the stick";

    // The stick spins in from the upper right, small; the face's eyes come from the right edge.
    EXPECT_TRUE(stick()->isVisible());
    EXPECT_NEAR(stick()->getScaleX(), 0.3, 0.05);
    // These are lower bounds for "clearly up and to the right of the resting place", not the exact
    // start of the flight.
    EXPECT_GT(world(stick()).x, editorWorld("stickdec").x + 100);
    EXPECT_GT(world(stick()).y, editorWorld("stickdec").y + 200);
    for (const char* eye : {"eye0", "eye1"}) {
        EXPECT_NEAR(node(eye)->getScaleX(), 0.3, 0.05) << eye;
        EXPECT_GT(world(node(eye)).x, 600) << eye;
    }
    for (const char* hidden : {"btn_next", "btn_reset", "bg_1", "icon_bg"}) EXPECT_FALSE(node(hidden)->isVisible()) << hidden;
    // The category boxes are kept out of sight by a scale of zero, not by the visible flag as the
    // nodes above, so the scale has to be checked.
    for (const char* category : {"coating", "sprinkle", "candy", "stick"}) EXPECT_EQ(node(category)->getScaleX(), 0) << category;

    // One look just before 0.4 s and one just after it pin down the moment the bar and buttons
    // appear, give or take a couple of frames.
    runScreenTo(0.4 - kFrame);
    EXPECT_FALSE(node("bg_1")->isVisible());
    runScreenTo(0.4 + 2 * kFrame);
    for (const char* shown : {"btn_next", "btn_reset", "bg_1"}) EXPECT_TRUE(node(shown)->isVisible()) << shown;
    EXPECT_GT(world(node("btn_next")).x, 640) << "from the right";
    EXPECT_GT(world(node("bg_1")).y, 960) << "from the top";

    runScreenTo(1.0 + kFrame);
    EXPECT_NEAR(world(stick()).x, editorWorld("stickdec").x, 0.5);
    EXPECT_NEAR(world(stick()).y, editorWorld("stickdec").y, 0.5);
    EXPECT_FLOAT_EQ(stick()->getScaleX(), 1.0f);
    // The remainder by 360 is compared because an end rotation of 360 looks the same as 0:
    // fmod(360, 360) is 0.
    EXPECT_NEAR(std::fmod(stick()->getRotation(), 360.0f), 0, 1e-3) << "one whole turn";
    for (const char* eye : {"eye0", "eye1"}) EXPECT_NE(node(eye)->getComponent("EyesComponent"), nullptr) << eye;

    // The stick has landed by now, but the bar is still on its way. The steps after the tap give a
    // dialog time to open if the tap had got through.
    driver().tap(driver().worldPosition("btn_home"));
    driver().step(3);
    EXPECT_EQ(dialog(), nullptr) << "input is still off";
    // Checked on both sides of the arrival: input must neither come back early nor stay off once
    // the bar is in place.
    runScreenTo(kBarArrives - 2 * kFrame);
    EXPECT_FALSE(inputOn());
    runScreenTo(kBarArrives + kFrame);
    EXPECT_TRUE(inputOn()) << "back on as the bar arrives";
    EXPECT_NEAR(world(node("bg_1")).y, editorWorld("bg_1").y, 0.5);
    EXPECT_NEAR(world(node("btn_next")).x, editorWorld("btn_next").x, 0.5);

    // The boxes pop up one after another.
    runScreenTo(kBarArrives + 0.3 + kFrame);
    // At 0.3 s after the arrival the first box is nearly full size, while the fourth is still
    // inside its 0.45 s wait and has not begun to grow.
    EXPECT_GT(node("coating")->getScaleX(), 0.8f);
    EXPECT_EQ(node("stick")->getScaleX(), 0) << "the fourth waits 0.45 s";
    runScreenTo(kBoxesReady);
    for (const char* category : {"coating", "sprinkle", "candy", "stick"})
        EXPECT_NEAR(node(category)->getScaleX(), 1.0f, 0.011) << category; // the squash ends at 0.99 wide
    EXPECT_FALSE(node("icon_bg")->isVisible()) << "no category yet";
    // Stays true through the whole entrance; the test of the next button sees it turn false on
    // leaving.
    EXPECT_TRUE(s->isFirstEntry());
}

// --- categories ----------------------------------------------------------------------------------------------------

TEST_F(DecorationLayerTest, ACategoryShowsItsItemsTouchedAgainItHidesThemAnotherSwitchesStraightAway) {
    openReady();
    const double tapped = driver().now();
    chooseCategory("coating");
    const std::vector<std::string> played = effectsSince(tapped);
    ASSERT_FALSE(played.empty());
    EXPECT_EQ(played.front(), kSelect);
    EXPECT_TRUE(box("coating")->isSelected());
    EXPECT_TRUE(node("icon_bg")->isVisible());
    Ubo::MyScollView* items = strip();
    ASSERT_NE(items, nullptr);
    EXPECT_EQ(items->getParent(), node("icon_bg"));
    EXPECT_EQ(items->getDirection(), ContainerScrollView::Direction::Vertical);
    const std::vector<std::string> icons = FoodData::getIconPath("coating");
    ASSERT_EQ(items->getItems().size(), icons.size());
    // The checks below read items 0 and 1, so "none" and at least one real coating must be there.
    ASSERT_GE(icons.size(), 2u);
    EXPECT_EQ(pictureOf(item(0)), packaged("ui/decorate/no.png")) << "item 0 is \"none\"";
    EXPECT_EQ(pictureOf(item(1)), packaged(icons[1]));
    // The strip's view is centred on its backdrop, the first item at its top.
    const Rect view = items->getViewRect();
    EXPECT_NEAR(view.getMidX(), centreOf(node("icon_bg")).x, 0.5);
    EXPECT_NEAR(view.getMidY(), centreOf(node("icon_bg")).y, 0.5);
    EXPECT_GT(centreOf(item(0)).y, centreOf(item(1)).y);
    EXPECT_NEAR(world(node("icon_bg")).x, kBackdropShownX, 0.5);

    driver().tap(driver().worldPosition("coating"));
    wait(0.4);
    EXPECT_LT(world(node("icon_bg")).x, 0) << "\"hideIcon\" took the strip out";
    EXPECT_FALSE(box("coating")->isSelected());

    chooseCategory("sprinkle");
    EXPECT_NEAR(world(node("icon_bg")).x, kBackdropShownX, 0.5);
    // The pointer was taken while the coatings were shown. It is still used here and after the
    // next switch, so the strip must be refilled in place and not replaced by a new object.
    EXPECT_EQ(items->getItems().size(), FoodData::getIconPath("sprinkle").size());

    // Another category while one is chosen: "showIcon" again, never "hideIcon" (frames 30 to 45).
    studio::TimelineAction* timeline = screen()->getStudioLayer()->getAction();
    driver().tap(driver().worldPosition("candy"));
    // The highest frame the timeline reaches is kept over single steps, so that a short visit to
    // "hideIcon" could not slip by between two looks. That animation starts at frame 30, so a
    // maximum of 18 shows it was not played.
    int latest = 0;
    for (int frame = 0; frame < 40; ++frame) {
        driver().step();
        latest = std::max(latest, timeline->getCurrentFrame());
    }
    EXPECT_LE(latest, 18);
    EXPECT_TRUE(box("candy")->isSelected());
    EXPECT_FALSE(box("sprinkle")->isSelected());
    EXPECT_EQ(screen()->getCurrentCategory(), "candy");
    EXPECT_EQ(items->getItems().size(), FoodData::getIconPath("candy").size());
}

// --- coating and stick -------------------------------------------------------------------------------------------

TEST_F(DecorationLayerTest, ACoatingFliesOverWithInputOffThenRecoloursTheHeadAndItsOutlineNoneBringsThePlainCandyBack) {
    openReady();
    DecorationLayer* s = screen();
    chooseCategory("coating");
    // Item 0 of the strip is "none", so the decorations are shifted by one: item 1 is decoration
    // 0, item 2 is decoration 1.
    const std::string coating = FoodData::getDecorationPath("coating", 0).front();
    // Both ends of the flight are noted before the tap, in world space, as the arc expected below
    // is worked out from them.
    const Vec2 start = centreOf(item(1));
    const Vec2 target = centreOf(head());
    const double tapped = driver().now();
    tapItem(1);
    const std::vector<std::string> click{kCategoryClick, kChoose};
    std::vector<std::string> played = effectsSince(tapped);
    ASSERT_GE(played.size(), 3u);
    // The first two sounds are fixed and compared in order. The third is a voice line that may be
    // either of two, so it is checked separately.
    EXPECT_EQ(std::vector<std::string>(played.begin(), played.begin() + 2), click);
    EXPECT_TRUE(played[2] == kTasty || played[2] == kYummy) << "the first decoration speaks: " << played[2];
    EXPECT_FALSE(inputOn());
    Node* flying = flyingSprite(s, coating);
    ASSERT_NE(flying, nullptr) << "the coating flies from the strip";
    // The screen removes the sprite when it lands. This reference keeps the object alive so that
    // its missing parent can still be checked afterwards.
    RefPtr<Node> keep(flying);

    // Half-way along its arc: both control points at the same height above the start.
    runUntil(tapped + kFrame + DecorationLayer::kFlightTime / 2);
    // A cubic Bezier curve at its middle weighs its four points 1/8, 3/8, 3/8, 1/8. Both control
    // points are the same here, hence start + 6 * control + target, over 8. From (100, 400) to
    // (320, 600) the control point is (210, 850), since 700 is below the floor of 850, and the
    // middle is (210, 762.5).
    const Vec2 control{(start.x + target.x) / 2, std::max(start.y + 300, 850.0f)};
    const Vec2 middle = (start + control * 6 + target) * (1.0f / 8);
    EXPECT_NEAR(world(flying).x, middle.x, 3);
    EXPECT_NEAR(world(flying).y, middle.y, 3);
    EXPECT_NEAR(flying->getScaleX(), 0.6, 0.05);
    EXPECT_FALSE(inputOn());
    EXPECT_EQ(pictureOf(shownCandy()), packaged("PNG/6/cherry.png")) << "not yet";

    // The flight is counted from the frame after the tap. One more frame is run before looking, so
    // that the landing has been dealt with.
    const double flown = tapped + kFrame + DecorationLayer::kFlightTime;
    runUntil(flown + kFrame);
    EXPECT_TRUE(inputOn());
    EXPECT_EQ(flying->getParent(), nullptr) << "gone once landed";
    EXPECT_EQ(pictureOf(shownCandy()), packaged(coating));
    EXPECT_EQ(pictureOf(stencil()), packaged(coating)) << "stamped pieces are cut to the coating";
    const std::vector<std::string> landing{kLand, kSparkle};
    // The window opens one frame before the landing, late enough to leave out the sounds of the
    // tap and early enough to catch both landing sounds.
    EXPECT_EQ(effectsSince(flown - kFrame), landing);
    ParticleSystem* sparkle = nullptr;
    for (Node* child : s->getChildren())
        if (auto* p = dynamic_cast<ParticleSystem*>(child)) sparkle = p;
    ASSERT_NE(sparkle, nullptr);
    EXPECT_EQ(sparkle->getLocalZOrder(), 30);
    // The target is a world position, while the sparkle is a child of the screen, so the point is
    // converted to the screen's space first.
    EXPECT_NEAR(sparkle->getPositionX(), s->convertToNodeSpace(target).x, 1);
    EXPECT_NEAR(sparkle->getPositionY(), s->convertToNodeSpace(target).y, 1);
    EXPECT_EQ(sparkle->getBlendFunc(), (BlendFunc{GL_ONE, GL_ONE_MINUS_SRC_ALPHA})) << "the file's own, bright blend";

    // "None" takes effect at once: the picture is back right after the tap, without landing sound,
    // sparkle or voice.
    const double none = driver().now();
    tapItem(0);
    EXPECT_TRUE(inputOn()) << "nothing flies";
    EXPECT_EQ(pictureOf(shownCandy()), packaged("PNG/6/cherry.png"));
    EXPECT_EQ(pictureOf(stencil()), packaged("PNG/6/cherry.png"));
    EXPECT_EQ(effectsSince(none), std::vector<std::string>{kCategoryClick});
}

TEST_F(DecorationLayerTest, AStickFliesOverSpinningAndReplacesTheStickNoneBringsThePaperStickBackTheHeadNeverMoves) {
    openReady();
    DecorationLayer* s = screen();
    // The head is a child of the stick and sits relative to the stick's top. A stick picture of
    // another size could therefore carry it along, so its place is remembered in world space and
    // compared after each change of stick.
    const Vec2 headOnScreen = centreOf(head());
    chooseCategory("stick");
    const std::string newStick = FoodData::getDecorationPath("stick", 0).front();
    const double tapped = driver().now();
    tapItem(1);
    RefPtr<Node> flying = flyingSprite(s, newStick);
    ASSERT_NE(flying.get(), nullptr);
    runUntil(tapped + kFrame + DecorationLayer::kFlightTime / 2);
    // Two turns are 720 degrees, so half the flight time gives 360.
    EXPECT_NEAR(flying->getRotation(), 360, 2) << "two turns in the whole flight";
    runUntil(tapped + 2 * kFrame + DecorationLayer::kFlightTime);
    EXPECT_EQ(flying->getParent(), nullptr);
    // Once removed, the sprite has no parent to work out a world position with. Its last position
    // is still in the screen's space, so the screen converts it.
    const Vec2 landed = flying->getParent() ? world(flying.get()) : s->convertToWorldSpace(flying->getPosition());
    EXPECT_NEAR(landed.x, world(stick()).x, 0.5) << "onto the stick";
    EXPECT_NEAR(landed.y, world(stick()).y, 0.5);
    EXPECT_EQ(pictureOf(stick()), packaged(newStick));
    EXPECT_NEAR(centreOf(head()).x, headOnScreen.x, 0.5);
    EXPECT_NEAR(centreOf(head()).y, headOnScreen.y, 0.5);

    tapItem(0);
    EXPECT_EQ(pictureOf(stick()), packaged("PNG/6/stick.png"));
    EXPECT_NEAR(centreOf(head()).x, headOnScreen.x, 0.5);
    EXPECT_NEAR(centreOf(head()).y, headOnScreen.y, 0.5) << "the head does not move on screen";
}

// --- stamping ------------------------------------------------------------------------------------------------------

TEST_F(DecorationLayerTest, CandiesAreStampedWhereTheHeadIsTappedUntilAnotherCategoryIsChosen) {
    openReady();
    chooseCategory("candy");
    // Unlike a coating or a stick, a candy does not fly. Choosing it makes the head touchable and
    // shows the hint; the pieces come from the taps that follow.
    tapItem(1);
    EXPECT_TRUE(driver().isShown("finger")) << "tap the lollipop";
    EXPECT_TRUE(driver().isShown("down"));
    EXPECT_NEAR(world(node("finger")).x, world(node("down")).x, 0.5);
    EXPECT_NE(head()->getComponent("TouchNodeComponent"), nullptr);
    wait(0.6);
    EXPECT_GT(node("down")->getScaleX(), 0.5f) << "the mark pulses";

    const std::string candy = FoodData::getDecorationPath("candy", 0).front();
    const double tapped = driver().now();
    const Vec2 at = centreOf(head()) + Vec2{30, -20};
    driver().tap(at);
    std::vector<Node*> stamped = pieces("candydec");
    ASSERT_EQ(stamped.size(), 1u);
    Node* piece = stamped.front();
    EXPECT_EQ(pictureOf(dynamic_cast<Sprite*>(piece)), packaged(candy));
    // The tapped world point, converted to the head's space, is where the piece has to sit.
    EXPECT_NEAR(piece->getPositionX(), head()->convertToNodeSpace(at).x, 0.5);
    EXPECT_NEAR(piece->getPositionY(), head()->convertToNodeSpace(at).y, 0.5);
    const float turn = piece->getRotation();
    // The turn is random, so only its rule is checked: whole degrees from 0 to 359.
    EXPECT_EQ(turn, std::floor(turn));
    EXPECT_GE(turn, 0);
    EXPECT_LT(turn, 360);
    EXPECT_LT(piece->getScaleX(), 0.3f) << "it grows";
    wait(0.25);
    // The final size is one of three values. The set looks for an exact match, so the growth has
    // to be over after the wait and end precisely on its target.
    const std::set<float> sizes{0.5f, 0.6f, 0.7f};
    EXPECT_TRUE(sizes.count(piece->getScaleX())) << piece->getScaleX();
    EXPECT_FALSE(driver().isShown("finger"));
    EXPECT_FALSE(driver().isShown("down"));
    const std::vector<std::string> played = effectsSince(tapped);
    // Searched for instead of compared as a list, because the first decoration also plays a voice
    // line.
    EXPECT_NE(std::find(played.begin(), played.end(), kStamp), played.end());

    tapHead({-40, 30});
    tapHead({0, 50});
    EXPECT_EQ(pieces("candydec").size(), 3u) << "as many as the player likes";
    // A full width from the centre is half a width past the edge: with a head 300 wide the edge is
    // at 150 and the tap at 300.
    driver().tap(centreOf(head()) + Vec2{head()->getContentSize().width, 0});
    EXPECT_EQ(pieces("candydec").size(), 3u) << "a tap beside the head stamps nothing";

    chooseCategory("coating");
    // Switching the category alone must take the touch component away, before any coating is
    // picked.
    EXPECT_TRUE(head()->getComponents().empty()) << "stamping ends with its category";
    tapHead();
    EXPECT_EQ(pieces("candydec").size(), 3u);
}

TEST_F(DecorationLayerTest, NoneTakesAwayOnlyItsOwnCategorysPieces) {
    openReady();
    chooseCategory("sprinkle");
    tapItem(1);
    tapHead({-30, 0});
    tapHead({30, 0});
    chooseCategory("candy");
    // No candy has been picked yet, and the sprinkle chosen before must no longer count, so this
    // tap may not add a piece of either kind.
    tapHead({0, 40});
    EXPECT_EQ(pieces("candydec").size(), 0u) << "choosing candy ended the sprinkles";
    tapItem(2);
    tapHead({0, -40});
    ASSERT_EQ(pieces("sprinkledec").size(), 2u);
    ASSERT_EQ(pieces("candydec").size(), 1u);
    EXPECT_EQ(pictureOf(dynamic_cast<Sprite*>(pieces("candydec").front())),
              packaged(FoodData::getDecorationPath("candy", 1).front()));

    tapItem(0);
    EXPECT_EQ(pieces("candydec").size(), 0u);
    EXPECT_EQ(pieces("sprinkledec").size(), 2u) << "the sprinkles stay";
    chooseCategory("sprinkle");
    tapItem(0);
    EXPECT_EQ(pieces("sprinkledec").size(), 0u);
}

TEST_F(DecorationLayerTest, TheFirstDecorationSpeaksThenEveryEighth) {
    openReady();
    chooseCategory("coating");
    // A coating counts as a decoration just as a stamped piece does, so the count of calls runs on
    // across categories.
    applyItem(1); // call 1
    EXPECT_EQ(voicesPlayed(), 1);
    chooseCategory("sprinkle");
    tapItem(1);
    std::vector<long> voices;
    for (int call = 2; call <= 10; ++call) {
        // Spreads the taps while keeping them near the middle of the head: each offset lies
        // between -30 and 29. Call 5 gives 35 % 60 - 30 = 5 and 65 % 60 - 30 = -25.
        tapHead({float(call * 7 % 60 - 30), float(call * 13 % 60 - 30)});
        // The running total is recorded after each tap, so the list shows at which call a voice
        // was added. Speaking at calls 1 and 9 makes it step from 1 to 2 at the eighth entry.
        voices.push_back(voicesPlayed());
    }
    const std::vector<long> expected{1, 1, 1, 1, 1, 1, 1, 2, 2}; // calls 2 .. 10: the ninth speaks
    EXPECT_EQ(voices, expected);
}

// --- leaving -------------------------------------------------------------------------------------------------------

TEST_F(DecorationLayerTest, NextSavesTheHeadWithItsMarginRecordsTheStickAndFadesToTheCandyBox) {
    ScopedScreenClass box("CandyBoxDecoration", &StandInCandyBox::createObject);
    openReady();
    RefPtr<DecorationLayer> s = screen();
    chooseCategory("stick");
    applyItem(1);
    chooseCategory("candy");
    tapItem(1);
    tapHead();
    wait(0.3);
    // The references let the test go on reading both nodes after the tap on next, whatever becomes
    // of the screen.
    RefPtr<Sprite> candy = head(), lollipopStick = stick();
    const Vec2 headPlace = candy->getPosition();
    const Size headSize = candy->getContentSize();

    driver().tap(driver().worldPosition("btn_next"));
    // Checked before any further step of the test: the picture is written while the tap is
    // handled, not during the fade.
    ASSERT_TRUE(FileUtils::fileExistsAt(savedPath()));
    Image* saved = Image::createWithFile(savedPath());
    ASSERT_NE(saved, nullptr);
    // The margin goes all round, so it counts twice: 45 on the left and 45 on the right make 90,
    // and the same for the height.
    EXPECT_EQ(saved->getWidth(), int(headSize.width) + 90);
    EXPECT_EQ(saved->getHeight(), int(headSize.height) + 90);
    EXPECT_TRUE(saved->hasAlpha()) << "RGBA";
    // The record is keyed by the name of the saved picture without its extension and holds the
    // path of the stick's picture.
    EXPECT_EQ(FoodData::getStickPath("candy0"), pictureOf(lollipopStick.get()));
    EXPECT_EQ(pictureOf(lollipopStick.get()), packaged(FoodData::getDecorationPath("stick", 0).front()));
    EXPECT_EQ(candy->getPosition(), headPlace) << "the head is put back";
    EXPECT_EQ(candy->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_FALSE(s->isFirstEntry());

    driver().step();
    // While a transition runs, it is itself the running scene, which is how its length and colour
    // can be read.
    auto* fade = dynamic_cast<TransitionFade*>(runningScene());
    ASSERT_NE(fade, nullptr);
    EXPECT_FLOAT_EQ(fade->getDuration(), 0.8f);
    EXPECT_EQ(fade->getColor(), (Color3B{47, 150, 180}));
    ASSERT_TRUE(stepUntil([this] { return transition() == nullptr; }, 1.5));
    EXPECT_NE(dynamic_cast<StandInCandyBox*>(driver().runningScreen()), nullptr);
    // A count of one shows that the decoration scene was replaced and not left waiting underneath.
    EXPECT_EQ(Director::getInstance()->getSceneCount(), 1u) << "replaced";
}

TEST_F(DecorationLayerTest, WithoutACandyBoxScreenTheScreenStaysAndSaysWhyThePictureIsSavedAnyway) {
    // A null factory stands for a game in which no screen answers to this name.
    ScopedScreenClass none("CandyBoxDecoration", nullptr);
    openReady();
    // Capturing starts after the entrance, so only what the tap on next logs is judged.
    LogCapture log;
    driver().tap(driver().worldPosition("btn_next"));
    // Longer than the 0.8 s fade, so a move that was merely late would be noticed.
    wait(1.5);
    EXPECT_NE(screen(), nullptr);
    EXPECT_EQ(transition(), nullptr);
    EXPECT_TRUE(log.contains("DecorationLayer: no screen is registered as \"CandyBoxDecoration\"")) << log.text();
    EXPECT_EQ(log.count(LogLevel::Error), 0u) << log.text();
    EXPECT_TRUE(FileUtils::fileExistsAt(savedPath()));
}

// The parameter is the file name the picture is saved under. It is set before the screen opens, as
// the box would do for its further lollipops.
class ReturnToTheBoxTest : public DecorationLayerTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(ReturnToTheBoxTest, TheBoxsFurtherLollipopsGoBackToTheBoxBelow) {
    ScopedScreenClass box("CandyBoxDecoration", &StandInCandyBox::createObject);
    ensureLaunched();
    StandInCandyBox* below = StandInCandyBox::create();
    show(below);
    FoodData::setSaveFileName(GetParam());
    openScreen("cherry", true);
    // The screen was put on top of the box, which waits below. Leaving must uncover that same
    // object, hence the comparison with its pointer further down.
    ASSERT_EQ(Director::getInstance()->getSceneCount(), 2u);
    runScreenTo(kBoxesReady);
    driver().tap(driver().worldPosition("btn_next"));
    ASSERT_TRUE(stepUntil([this, below] { return driver().runningScreen() == below; }, 0.5));
    EXPECT_EQ(transition(), nullptr) << "popped without a transition";
    EXPECT_EQ(Director::getInstance()->getSceneCount(), 1u);
    EXPECT_TRUE(FileUtils::fileExistsAt(savedPath(GetParam())));
    EXPECT_FALSE(FileUtils::fileExistsAt(savedPath("candy0.png")));
    // Cuts "candy1.png" to "candy1", the key of the stick record. No stick was chosen in this
    // test, so the plain paper stick is expected there.
    const std::string key = std::string(GetParam()).substr(0, 6);
    EXPECT_EQ(FoodData::getStickPath(key), packaged("PNG/6/stick.png"));
}

// The test name is cut in the same way, because GoogleTest allows only letters, digits and
// underscores in it and the dot would not do.
INSTANTIATE_TEST_SUITE_P(Lollipops, ReturnToTheBoxTest, ::testing::Values("candy1.png", "candy2.png"),
                         [](const auto& info) { return std::string(info.param).substr(0, 6); });

TEST_F(DecorationLayerTest, AWritableFolderThatCannotBeWrittenLeavesNoPictureSaysSoOnceAndTheGameGoesOn) {
    ScopedScreenClass box("CandyBoxDecoration", &StandInCandyBox::createObject);
    openReady();
    // A plain file where the folder should be: nothing can be written below it, whoever runs the test.
    const std::string blocked = temporaryFolder() + "blocked";
    ASSERT_TRUE(FileUtils::writeFile(blocked, "x", 1));
    // Moved only after the screen is ready, so that the failure meets the saving alone. With
    // "blocked" being a file, a path such as "blocked/candy0.png" cannot be created.
    FileUtils::getInstance().setWritablePath(blocked + "/");
    LogCapture log(LogLevel::Warning);
    driver().tap(driver().worldPosition("btn_next"));
    EXPECT_FALSE(FileUtils::fileExistsAt(savedPath()));
    // Everything from warnings upwards is captured, so a second complaint about the same failure
    // would show here.
    EXPECT_EQ(log.lines().size(), 1u) << log.text();
    EXPECT_TRUE(log.contains("candy0.png")) << log.text();
    ASSERT_TRUE(stepUntil(
        [this] { return !transition() && dynamic_cast<StandInCandyBox*>(driver().runningScreen()) != nullptr; }, 1.5))
        << "on to the candy box all the same";
}

TEST_F(DecorationLayerTest, ResetAfterYesStartsAFreshScreenWithoutATransitionNoKeepsEverything) {
    openReady();
    // Holding the old screen also keeps its address in use, so the later comparison cannot take a
    // new screen at the same address for the old one.
    RefPtr<DecorationLayer> first = screen();
    chooseCategory("candy");
    tapItem(1);
    tapHead();
    ASSERT_EQ(pieces("candydec").size(), 1u);

    driver().tap(driver().worldPosition("btn_reset"));
    driver().step();
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(dialog()->getText(), "Are you sure you want to reset?");
    answer("btn_no");
    // The dialog takes a while to close; only when it is gone is it certain that "no" left the
    // screen and its pieces alone.
    ASSERT_TRUE(stepUntil([this] { return dialog() == nullptr; }, 2.0));
    EXPECT_EQ(screen(), first.get());
    EXPECT_EQ(pieces("candydec").size(), 1u);
    EXPECT_EQ(timesPlayed(kReset), 0);

    driver().tap(driver().worldPosition("btn_reset"));
    driver().step();
    answer("btn_yes");
    // Remembered over all steps: a short transition would be over by the time the new screen is
    // checked, and the end state alone would not show it.
    bool transitioned = false;
    ASSERT_TRUE(stepUntil(
        [&] {
            transitioned = transitioned || transition() != nullptr;
            // There may be a moment without a decoration screen between the two, so null is ruled
            // out before comparing.
            return screen() && screen() != first.get();
        },
        2.0));
    EXPECT_FALSE(transitioned) << "no transition";
    EXPECT_EQ(timesPlayed(kReset), 1);
    EXPECT_EQ(first->getParent(), nullptr);
    EXPECT_FALSE(inputOn()) << "the entrance runs again";
    EXPECT_EQ(pieces("candydec").size(), 0u);
    EXPECT_EQ(pictureOf(shownCandy()), packaged("PNG/6/cherry.png"));
    // The record must have moved on with the reset, or later changes of the stick would reach the
    // node of the old screen.
    EXPECT_EQ(FoodData::getDecoration("stick"), stick()) << "the record holds the new screen's stick";
    EXPECT_EQ(Director::getInstance()->getSceneCount(), 1u);
}

TEST_F(DecorationLayerTest, EverySoundTheScreenPlaysIsPackaged) {
    // packaged() gives an empty path for a name it cannot find, so each sound name used by these
    // tests is checked against the packaged files.
    for (const char* name : {kCategoryClick, kStickIn, kFlyIn, kSelect, kChoose, kStamp, kLand, kSparkle, kReset, kTasty,
                             kYummy})
        EXPECT_FALSE(packaged(name).empty()) << name;
    EXPECT_FALSE(packaged("particles/decorateParticle.plist").empty());
}

} // namespace
