// The candy pile of a box part, tapped as a player does: where a tap counts, how the pile rises, how the candies
// fall and land, the touch claiming, the paint callback, and missing pictures.
#include "EffectsGameSupport.h"

#include "AddSprinkle.h"

#include "engine/base/RefPtr.h"
#include "engine/events/EventDispatcher.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Sprite.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

using namespace engine;
using namespace effects_game_test;

namespace {

// The landing area of the fixture's box part: x 200..440, y 200..320.
const Rect kLanding{200, 200, 240, 120};
// The upper edge of kLanding, 200 + 120; the two must be changed together.
constexpr float kTop = 320;

std::vector<std::string> candyPictures() {
    std::vector<std::string> paths;
    for (int i = 0; i < 8; ++i) paths.push_back("PNG/8/candy1/candy" + std::to_string(i) + ".png");
    return paths;
}

class AddSprinkleTest : public EffectsGameFixture {
protected:
    // Box and stage are not moved, so the rect given in the box's space and the taps on the screen
    // use the same numbers. The last frame runs with the pile already in the scene, before a test
    // taps.
    void SetUp() override {
        EffectsGameFixture::SetUp();
        Layer* stage = showStage();
        box = Node::create();
        stage->addChild(box);
        pile = AddSprinkle::create();
        pile->setInParentRect(kLanding);
        pile->setSprinklePath(candyPictures());
        box->addChild(pile);
        driver().step();
    }

    // Taps at `point` and lets the candies of that tap land; the candies it added.
    std::vector<RefPtr<Node>> tapAndLand(Vec2 point) {
        // The candies of this tap are told from older ones by comparing the children before and
        // after it, so earlier candies may stay in the pile.
        std::vector<Node*> before = pile->getChildren();
        driver().tap(point);
        // One second outlasts a fall: the fifth candy starts about 0.15 s late, and from a tap at
        // 900 the whole group is down after 0.8 s.
        driver().advance(1.0);
        std::vector<RefPtr<Node>> added;
        for (Node* child : pile->getChildren())
            if (std::find(before.begin(), before.end(), child) == before.end()) added.emplace_back(child);
        return added;
    }

    // Plain pointers, not owners: the stage holds the box and the box holds the pile.
    Node* box = nullptr;
    AddSprinkle* pile = nullptr;
};

TEST_F(AddSprinkleTest, PileRisesByThirtyWithEveryTapAndCandiesLandOnIt) {
    // Four taps keep the whole range of levels under the top: the last starts at 200 + 3 * 30 =
    // 290 and lands candies at 290 to 319. A fifth would start at 320, where the rule for a full
    // pile takes over.
    for (int tap = 0; tap < 4; ++tap) {
        const float pileBefore = kLanding.origin.y + 30.0f * tap;
        ASSERT_EQ(pile->getPileHeight(), pileBefore);
        std::vector<RefPtr<Node>> added = tapAndLand({320, 800});
        EXPECT_EQ(pile->getPileHeight(), pileBefore + 30) << "tap " << tap;
        ASSERT_GE(added.size(), 1u) << "tap " << tap;
        EXPECT_LE(added.size(), 5u);
        for (const RefPtr<Node>& candy : added) {
            EXPECT_TRUE(candy->isVisible());
            float y = candy->getPositionY();
            // A candy lands on a whole level 0 to 29 above the height the pile had before its tap,
            // not above the raised one.
            EXPECT_GE(y, pileBefore) << "tap " << tap;
            EXPECT_LE(y, pileBefore + 29) << "tap " << tap;
            EXPECT_EQ(y, std::floor(y));
            float x = candy->getPositionX();
            EXPECT_GE(x, kLanding.getMinX());
            EXPECT_LE(x, kLanding.getMaxX() - 2) << "the last whole unit inside the rect is left out";
            float scale = candy->getScale();
            // Scales are tenths from 0.6 to 0.9. For 0.7 the product is 7 and the distance to the
            // nearest whole number about 0; 0.65 would give 6.5 and fail. The margins absorb float
            // rounding.
            EXPECT_TRUE(scale > 0.59f && scale < 0.91f && std::fabs(scale * 10 - std::round(scale * 10)) < 1e-3f)
                << scale;
        }
    }
}

struct MissCase {
    const char* name;
    Vec2 point;
};
// GoogleTest finds this overload by the argument's type and prints the case name instead of the
// raw bytes of the struct.
void PrintTo(const MissCase& c, std::ostream* out) { *out << c.name; }

class AddSprinkleMiss : public AddSprinkleTest, public ::testing::WithParamInterface<MissCase> {};

TEST_P(AddSprinkleMiss, TapOutsideTheColumnDropsNothingAndLeavesThePile) {
    // Counts callback runs, so a miss is shown to be rejected before painting and not merely to
    // end without candies.
    int painted = 0;
    pile->paintCallback = [&](Touch*) { ++painted; };
    std::vector<RefPtr<Node>> added = tapAndLand(GetParam().point);
    EXPECT_TRUE(added.empty());
    EXPECT_EQ(pile->getPileHeight(), kLanding.origin.y);
    EXPECT_EQ(painted, 0);
}

// The first three points lie one unit outside the column, 199 against 200 and 441 against 440,
// which pins the edges from outside. The lambda makes the case name part of the test name, so
// names must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Places, AddSprinkleMiss,
                         ::testing::Values(MissCase{"BelowTheBottom", {320, 199}}, MissCase{"LeftOfIt", {199, 600}},
                                           MissCase{"RightOfIt", {441, 600}}, MissCase{"FarBelow", {320, 20}}),
                         [](const auto& info) { return std::string(info.param.name); });

// The counterpart of the misses: the edges themselves count, and y 959, far above the rect's top
// of 320, shows that the column has no upper bound at the rect. Only the height is compared,
// because the tap at y 200 is level with the pile and may drop few candies or none.
TEST_F(AddSprinkleTest, EdgesOfTheColumnCountUpToTheTopOfTheScreen) {
    for (Vec2 point : {Vec2{200, 200}, Vec2{440, 959}, Vec2{320, 959}}) {
        float before = pile->getPileHeight();
        tapAndLand(point);
        EXPECT_EQ(pile->getPileHeight(), before + 30) << point.x << "," << point.y;
    }
}

TEST_F(AddSprinkleTest, FirstFourFallAtOnceAndTheFifthAFewFramesLater) {
    // A tap high above: every candy of the tap falls unless two drew the same level.
    std::vector<Node*> before = pile->getChildren();
    driver().tap({320, 900});
    std::vector<Node*> candies;
    for (Node* child : pile->getChildren())
        if (std::find(before.begin(), before.end(), child) == before.end()) candies.push_back(child);
    // Depends on the random sequence up to this tap. An extra draw earlier in the fixture or in
    // the pile can change the number and break this line without any fault in the timing.
    ASSERT_EQ(candies.size(), 5u) << "seeded: this tap draws five different levels";
    // The tap's two frames have passed; the first four are out and falling from the tap's height.
    auto shown = [&] {
        return std::count_if(candies.begin(), candies.end(), [](Node* c) { return c->isVisible(); });
    };
    // The waiting candy is already a child of the pile but invisible, so visibility has to be
    // counted here, not children.
    EXPECT_EQ(shown(), 4);
    driver().advance(0.1);
    EXPECT_EQ(shown(), 4);
    driver().advance(0.1);
    EXPECT_EQ(shown(), 5) << "0.15 s later";
    for (Node* candy : candies) EXPECT_GT(candy->getPositionY(), kTop) << "still falling";
    // Adds up to 0.8 s after the tap's own frames; by then the candies must lie below 230, within
    // the first layer of 30.
    driver().advance(0.6);
    for (Node* candy : candies) EXPECT_LT(candy->getPositionY(), kLanding.origin.y + 30) << "landed";
}

TEST_F(AddSprinkleTest, TapJustAboveThePileDropsOnlyWhatLandsBelowItAndStillRaisesIt) {
    // Gives 212. Of the levels 200 to 229 only 200 to 212 are at or below the tap; a candy drawn
    // for 213 or more is not dropped, yet the pile still rises by the full 30.
    const float tapY = kLanding.origin.y + 12;
    std::vector<RefPtr<Node>> added = tapAndLand({320, tapY});
    EXPECT_LT(added.size(), 5u) << "levels up to 29 above the pile: some lie above a tap 12 above it";
    for (const RefPtr<Node>& candy : added) EXPECT_LE(candy->getPositionY(), tapY);
    EXPECT_EQ(pile->getPileHeight(), kLanding.origin.y + 30);
}

TEST_F(AddSprinkleTest, CandiesDrawnForTheSameLevelFallAsOne) {
    // Five levels out of thirty: some taps draw a level twice. No two candies of one tap share a level, and the
    // repeated draws show as taps with fewer than five candies although every candy would fall.
    pile->setInParentRect({200, 100, 240, 800}); // room for ten taps below the top
    int shortTaps = 0;
    // Ten taps lift this pile from 100 to 400, well under its top of 900, and 950 is above every
    // level. Neither the full-pile rule nor the tap's height can remove a candy, so a short tap
    // can only come from a repeated level.
    for (int tap = 0; tap < 10; ++tap) {
        std::vector<RefPtr<Node>> added = tapAndLand({320, 950});
        // Comparing floats exactly works here because landing levels are whole numbers.
        std::set<float> levels;
        for (const RefPtr<Node>& candy : added) levels.insert(candy->getPositionY());
        EXPECT_EQ(levels.size(), added.size()) << "tap " << tap;
        if (added.size() < 5) ++shortTaps;
    }
    EXPECT_GE(shortTaps, 1) << "seeded: one of these taps drew a level twice";
}

TEST_F(AddSprinkleTest, FullPileLandsNewCandiesWithin120BelowTheTop) {
    for (int tap = 0; tap < 5; ++tap) tapAndLand({320, 900}); // the pile reaches 350, above the top (320)
    ASSERT_GT(pile->getPileHeight(), kTop);
    for (int tap = 0; tap < 6; ++tap) {
        std::vector<RefPtr<Node>> added = tapAndLand({320, 900});
        EXPECT_FALSE(added.empty());
        for (const RefPtr<Node>& candy : added) {
            EXPECT_LE(candy->getPositionY(), kTop);
            // With the top at 320 the lowest level is 201, so candies on a full pile still land
            // inside the rect, which starts at 200.
            EXPECT_GE(candy->getPositionY(), kTop - 119);
        }
    }
}

TEST_F(AddSprinkleTest, PaintCallbackRunsFirstOnEveryAcceptedTapWithoutATouch) {
    std::vector<std::size_t> childrenAtCall;
    bool touchGiven = false;
    pile->paintCallback = [&](Touch* touch) {
        // Accumulates over the calls, so a touch passed in any one of them is still seen at the
        // end.
        touchGiven = touchGiven || touch != nullptr;
        childrenAtCall.push_back(pile->getChildrenCount());
    };
    tapAndLand({320, 800});
    tapAndLand({100, 800}); // beside the box part
    tapAndLand({320, 800});
    // Three taps but two calls: x 100 lies left of the column, which starts at 200.
    ASSERT_EQ(childrenAtCall.size(), 2u);
    EXPECT_EQ(childrenAtCall[0], 0u) << "before the candies of its tap";
    EXPECT_FALSE(touchGiven);
}

TEST_F(AddSprinkleTest, SwallowingPileClaimsItsColumnOnlyWhenItHasPictures) {
    // A catcher behind the pile, as the box's own touch handling would be.
    int behind = 0;
    auto* catcher = EventListenerTouchOneByOne::create();
    catcher->onTouchBegan = [&](Touch*, Event*) {
        ++behind;
        return true;
    };
    Node* back = Node::create();
    // The lower z-order puts the catcher behind the pile, so scene-graph priority offers a touch
    // to the pile first. The catcher hears of it only when the pile does not swallow it.
    box->addChild(back, -1);
    director().getEventDispatcher()->addEventListenerWithSceneGraphPriority(catcher, back);
    pile->setSwallowTouches(true);

    driver().tap({320, 800});
    EXPECT_EQ(behind, 0) << "claimed and swallowed";
    driver().tap({100, 800});
    EXPECT_EQ(behind, 1) << "outside its column the pile does not claim";

    pile->setSprinklePath({});
    float pileBefore = pile->getPileHeight();
    std::size_t childrenBefore = pile->getChildrenCount();
    driver().tap({320, 800});
    driver().advance(1.0);
    EXPECT_EQ(behind, 2) << "no pictures: not claimed";
    EXPECT_EQ(pile->getPileHeight(), pileBefore);
    EXPECT_EQ(pile->getChildrenCount(), childrenBefore);
    // Calls past the touch listener, so the empty list must be handled in paint itself and not
    // only when a touch is claimed.
    pile->paint({320, 800});
    EXPECT_EQ(pile->getPileHeight(), pileBefore) << "painting directly does nothing either";
}

TEST_F(AddSprinkleTest, DisabledPileIgnoresTapsUntilEnabledAgain) {
    pile->setEnable(false);
    // The same point is used before and after enabling, so only the switch can explain the
    // different result.
    EXPECT_TRUE(tapAndLand({320, 800}).empty());
    EXPECT_EQ(pile->getPileHeight(), kLanding.origin.y);
    pile->setEnable(true);
    EXPECT_FALSE(tapAndLand({320, 800}).empty());
}

TEST_F(AddSprinkleTest, NewRectStartsANewPile) {
    tapAndLand({320, 800});
    tapAndLand({320, 800});
    pile->setInParentRect({40, 500, 100, 200});
    // The two taps had raised the old pile to 260; the new one starts at its own bottom, 500, with
    // nothing carried over.
    EXPECT_EQ(pile->getPileHeight(), 500);
    for (const RefPtr<Node>& candy : tapAndLand({90, 900})) {
        EXPECT_GE(candy->getPositionY(), 500);
        EXPECT_GE(candy->getPositionX(), 40);
        // The same right-hand limit as for the wide rect: 40 + 100 - 2 = 138.
        EXPECT_LE(candy->getPositionX(), 138);
    }
}

TEST_F(AddSprinkleTest, PicturesComeFromTheSpriteFrameCacheFirstThenFromFiles) {
    Texture2D* sheet = TextureCache::getInstance().addImage("PNG/8/candy1/candy3.png");
    ASSERT_NE(sheet, nullptr);
    // The 10 x 12 cut and a name that is no file path make the source visible: candies of that
    // size can only have come from the cache.
    SpriteFrameCache::getInstance().addSpriteFrame(SpriteFrame::create(sheet, Rect{0, 0, 10, 12}), "tinyCandy");
    pile->setSprinklePath({"tinyCandy"});
    std::vector<RefPtr<Node>> added = tapAndLand({320, 800});
    ASSERT_FALSE(added.empty());
    for (const RefPtr<Node>& candy : added) EXPECT_EQ(candy->getContentSize(), Size(10, 12));
    // The cache is shared by the whole process, so the frame would otherwise stay for later tests.
    SpriteFrameCache::getInstance().removeSpriteFrameByName("tinyCandy");
}

TEST_F(AddSprinkleTest, MissingPictureDropsTheOthersAndTheTapStillCounts) {
    pile->setSprinklePath({"PNG/8/candy1/none.png"});
    LogCapture log;
    EXPECT_TRUE(tapAndLand({320, 800}).empty());
    EXPECT_EQ(pile->getPileHeight(), kLanding.origin.y + 30);
    EXPECT_TRUE(log.contains("PNG/8/candy1/none.png")) << log.text();

    pile->setSprinklePath({"PNG/8/candy1/none.png", "PNG/8/candy1/candy0.png"});
    // Summed over four taps, so a single tap may come out empty without failing the test.
    int taps = 0, candies = 0;
    for (; taps < 4; ++taps) candies += static_cast<int>(tapAndLand({320, 800}).size());
    EXPECT_GT(candies, 0);
}

TEST_F(AddSprinkleTest, TooNarrowRectIsReportedAndStillUsable) {
    LogCapture log;
    // The rect spans x 300.5 to 301.7. Taking 2 off its right edge gives 299.7, left of its start,
    // so there is no range to draw from and candies are expected at 300, the whole part of the
    // left edge. The tap at 301 is inside the narrow column.
    pile->setInParentRect({300.5f, 200, 1.2f, 100});
    EXPECT_TRUE(log.contains("narrow")) << log.text();
    for (const RefPtr<Node>& candy : tapAndLand({301, 800})) EXPECT_EQ(candy->getPositionX(), 300);
}

TEST_F(AddSprinkleTest, NothingIsLeftWhenTheBoxIsCleared) {
    TextureCache& textures = TextureCache::getInstance();
    // Loads the textures up front: the cache keeps them after the candies are gone, and loading
    // them during the taps would look like a leak.
    for (const std::string& path : candyPictures()) textures.addImage(path);
    driver().step();
    const std::int64_t steady = Ref::liveObjectCount();
    // The returned vectors die with each statement, so the test itself holds no candy when the
    // count is taken.
    for (int tap = 0; tap < 3; ++tap) tapAndLand({320, 800});
    driver().tap({320, 800}); // one still falling
    // Clearing in mid-fall also covers candies whose movement, or delayed start, has not finished.
    pile->removeAllChildren(); // the screen's reset
    driver().step(2);
    EXPECT_EQ(Ref::liveObjectCount(), steady);
}

} // namespace
