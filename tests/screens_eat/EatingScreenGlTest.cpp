// How much is eaten, measured for real (the screen's checker draws every eater into an off-screen picture every
// 2 s): bites before the first measurement are part of it, more than 70 % eaten brings "eat_again" and next once,
// eating again starts whole, next starts a new lollipop; and the keepsake picture leaves the buttons out.
#include "EatScreenSupport.h"

#include "AddIngredients.h"

#include "helpers/NodeHelper.h"

#include "engine/director/Transitions.h"
#include "engine/scene/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <functional>

using namespace engine;
using namespace eattest;

namespace {

// Plays the eating screen with real pixel counts behind it, so each test works in a fixed rhythm:
// reach the baseline, tap in batches, then step past the next measurement and read the share
// eaten. untilBaseline must come before untilMeasured, biteUntil, biteAllOver and eatUp, because
// they work out measurement times from the moment it stores. The tests use this rhythm to check
// when the end buttons appear, how leftovers fade, and where eating again and next lead. The last
// test compares the keepsake picture with a captured frame pixel by pixel.
class EatingMeasured : public EatFixture {
protected:
    EatingMeasured() : EatFixture({640, 960}, true) {}

    void SetUp() override {
        EatFixture::SetUp();
        // A fatal failure in SetUp keeps the test body from running, so without a GL context no
        // test goes on to wait for counts.
        ASSERT_TRUE(driver().canDraw()) << "no headless GL context";
        Director::getInstance()->setDrawingEnabled(false); // the checker draws for itself
    }

    CheckEatPercent* checker() { return eating_->getEatChecker(); }
    // The share is one minus remaining over baseline: 2000 pixels at the baseline and 500 left
    // give 0.75. Before the baseline the total is 0, and the guard returns 0.0 instead of dividing
    // by it.
    double eaten() {
        const auto total = checker()->getTotalCount();
        return total ? 1.0 - double(checker()->getRemainingCount()) / double(total) : 0.0;
    }
    // Steps to the first measurement, the baseline, and notes when it came.
    void untilBaseline() {
        runEatingTo(kBaseline - 0.1);
        ASSERT_EQ(checker()->getTotalCount(), 0u) << "no measurement before 2 s after the box is in";
        // Starting 0.1 s early and stepping until the count turns positive finds the baseline to
        // within a frame. A fatal assertion leaves just this helper, not the test that called it.
        ASSERT_TRUE(stepUntil([this] { return checker()->getTotalCount() > 0; }, 0.3));
        baselineAt_ = driver().now();
    }
    // Steps to just after the next measurement (they come every 2 s after the baseline).
    void untilMeasured() {
        const double interval = CheckEatPercent::kDefaultInterval;
        // Rounds up to the next multiple of the interval after the baseline. With a baseline at 10
        // s and an interval of 2 s, 13 s gives floor(1.5) + 1 = 2, so 14 s. The 1e-6 keeps a time
        // that should sit exactly on a measurement, but comes out as 0.9999999 intervals, from
        // choosing that same measurement again.
        const double next = baselineAt_ + interval * (std::floor((driver().now() - baselineAt_) / interval + 1e-6) + 1);
        const std::uint64_t baseline = checker()->getTotalCount();
        // Two frames beyond the due time let the measurement happen before anything is read.
        runUntil(next + 2 * kFrame);
        ASSERT_EQ(checker()->getTotalCount(), baseline) << "the baseline stays";
    }
    // Written by untilBaseline and read by untilMeasured; a new eating screen needs a new
    // untilBaseline, or the times would follow the old screen's rhythm.
    double baselineAt_ = 0;

    // Points over every food picture on a grid `step` apart.
    std::vector<Vec2> allOver(float step) {
        std::vector<Vec2> points;
        for (const RefPtr<EatSprite>& eater : eating_->getEaters()) {
            // World coordinates are taken once, when the list is built, so the points are right
            // just as long as the food stays where it is. Points start half a step in: a picture
            // 100 wide with step 30 gets x offsets 15, 45 and 75.
            const Rect food = NodeHelper::worldRect(eater->getFoodSprites().front().get());
            for (float y = food.getMinY() + step / 2; y < food.getMaxY(); y += step)
                for (float x = food.getMinX() + step / 2; x < food.getMaxX(); x += step) points.push_back({x, y});
        }
        return points;
    }
    // Bites at the points (the finger lifted where it went down), a handful right after each measurement, until
    // `enough` holds just after one.
    void biteUntil(const std::vector<Vec2>& points, const std::function<bool()>& enough) {
        constexpr std::size_t kBetweenMeasurements = 40; // two frames a tap: well inside 2 s
        // The header has no increment because the inner loop advances i: 100 points go in batches
        // of 40, 40 and 20. Since enough() is asked only between batches, its answer reflects a
        // finished measurement. The loop also ends when the points run out, so callers check the
        // outcome themselves.
        for (std::size_t i = 0; i < points.size() && !enough();) {
            for (std::size_t end = std::min(points.size(), i + kBetweenMeasurements); i < end; ++i)
                driver().tap(points[i]);
            untilMeasured();
        }
    }
    void biteAllOver(float step) {
        // A condition that never holds makes every point get its tap, and the last batch is
        // followed by a measurement too.
        biteUntil(allOver(step), [] { return false; });
    }
    // A row of bites across the middle of each lollipop.
    void biteTheLollipops(float step) {
        for (int i = 0; i < 3; ++i) {
            EatSprite* lollipop = lollipopEater(i);
            if (!lollipop) continue;
            const Rect food = NodeHelper::worldRect(lollipop->getFoodSprites().front().get());
            for (float x = food.getMinX() + step / 2; x < food.getMaxX(); x += step) driver().tap({x, food.getMidY()});
        }
    }
    // The whole box eaten, up to the moment "eat_again" is asked for.
    void eatUp() {
        untilBaseline();
        biteAllOver(30);
        // One more interval without bites, so the share is read with no tap after the measurement
        // before it.
        untilMeasured();
        ASSERT_GT(eaten(), EatLayer::kFinishedShare) << "all over the food";
    }
};

TEST_F(EatingMeasured, MoreThanSeventyPercentEatenBringsEatAgainAndNextOnce) {
    ScopedScreenClass lollipop("DecorationLayer", &boxtest::StandInLollipopScreen::createObject);
    playBoxToEating();
    untilBaseline();
    ASSERT_GT(checker()->getTotalCount(), 1000u) << "the baseline: the whole box";
    Node* again = eatNode("eat_again");
    // Copied before the button is sent in from the top, since its position changes during that
    // move; the landing is compared with this copy.
    const Vec2 place = again->getPosition(); // where the scene file puts it

    // One row on each lollipop is enough to register as eaten yet far from the finishing share,
    // which tests the side of the threshold where nothing may appear.
    biteTheLollipops(30);
    untilMeasured();
    EXPECT_GT(eaten(), 0.02);
    EXPECT_LT(eaten(), EatLayer::kFinishedShare);
    EXPECT_FALSE(driver().isShown("eat_again")) << "not yet";
    EXPECT_FALSE(driver().isShown("btn_next"));

    biteUntil(allOver(30), [this] { return driver().isShown("eat_again"); });
    ASSERT_GT(eaten(), EatLayer::kFinishedShare) << "shown just after the measurement that found it";
    EXPECT_TRUE(driver().isShown("eat_again"));
    EXPECT_TRUE(driver().isShown("btn_next"));
    EXPECT_EQ(timesPlayed(kYummy), 1) << "eat_again's own sound";
    EXPECT_GT(world(again).y, Director::getInstance()->getVisibleSize().height - 80) << "coming in from the top";

    // Two more intervals give a repeated trigger the chance to play the sound again, and the extra
    // 1.2 s lets the buttons land.
    runUntil(driver().now() + 2 * CheckEatPercent::kDefaultInterval + 1.2);
    EXPECT_EQ(timesPlayed(kYummy), 1) << "once";
    EXPECT_NEAR(again->getPosition().distance(place), 0, 0.01) << "landed in its place";
    EXPECT_TRUE(dynamic_cast<ui::Widget*>(again)->isEnabled());
    EXPECT_LT(world(eatNode("btn_next")).x, Director::getInstance()->getVisibleSize().width) << "in its place";
}

// The crumb bursts anywhere on the eating screen.
std::size_t crumbsOn(Node* node) {
    // Searches depth first below the given node; the node itself is not tested, just its
    // descendants.
    std::size_t found = 0;
    for (Node* child : node->getChildren()) {
        if (auto* crumbs = dynamic_cast<ParticleSystem*>(child);
            crumbs && crumbs->getSourceFile().ends_with("biting.plist"))
            ++found;
        found += crumbsOn(child);
    }
    return found;
}

TEST_F(EatingMeasured, OnceEverythingIsEatenWhatIsLeftFadesAwayAndTheTableIsClean) {
    prepare();
    writePiles();
    openEatingAlone();
    untilBaseline();
    const std::vector<Vec2> points = allOver(30);
    biteUntil(points, [this] { return driver().isShown("eat_again"); });
    ASSERT_TRUE(driver().isShown("eat_again"));
    for (const Vec2& at : {points[0], points[points.size() / 2]}) driver().tap(at); // crumbs still flying
    // With the screen's own checker stopped, the test has to count the leftovers with one of its
    // own.
    EXPECT_FALSE(checker()->isMeasuring()) << "nothing is left to measure";

    // Measures what the eaters still draw, as the screen's checker would.
    RefPtr<CheckEatPercent> leftovers = CheckEatPercent::create();
    eating_->addComponent(leftovers.get());
    // Switched off and called by hand, so that counts are taken at the moments the test picks.
    leftovers->setEnabled(false);
    for (const RefPtr<EatSprite>& eater : eating_->getEaters()) leftovers->addCheckNode(eater.get());
    auto visiblePixels = [&] {
        // The total is a baseline that stays once taken, so it must be cleared for each fresh
        // count.
        leftovers->reset();
        leftovers->checkSchedle(0);
        // The final check relies on an empty picture giving a total of 1, which becomes 0 here.
        return leftovers->getTotalCount() - 1;
    };
    const std::uint64_t atTheEnd = visiblePixels();
    ASSERT_GT(atTheEnd, 0u) << "bits of food are left between the bites";

    runUntil(driver().now() + EatLayer::kLeftoversFadeTime / 2);
    const std::uint64_t halfWay = visiblePixels();
    EXPECT_GT(halfWay, 0u) << "fading, not gone at once";
    for (const RefPtr<EatSprite>& eater : eating_->getEaters()) {
        // Half-way through an even fade from 255 the opacity is near 127; the wide band of 50 to
        // 200 leaves room for frame timing.
        EXPECT_LT(eater->getDisplayedOpacity(), 200);
        EXPECT_GT(eater->getDisplayedOpacity(), 50);
    }

    // The second half of the fade, plus a second for the last crumbs to finish.
    runUntil(driver().now() + EatLayer::kLeftoversFadeTime / 2 + 1.0);
    EXPECT_EQ(visiblePixels(), 0u) << "no bits of food are left";
    for (const RefPtr<EatSprite>& eater : eating_->getEaters()) EXPECT_FALSE(eater->isVisible());
    EXPECT_EQ(crumbsOn(eating_.get()), 0u) << "no crumbs on the table";

    const std::size_t bitten = bites(lollipopEater(0));
    driver().tap(foodCentre(lollipopEater(0)));
    EXPECT_EQ(bites(lollipopEater(0)), bitten) << "an empty table takes no bites";
    EXPECT_EQ(crumbsOn(eating_.get()), 0u) << "and makes no crumbs";
}

TEST_F(EatingMeasured, BitesBeforeTheFirstMeasurementArePartOfItAndEatingAgainStartsWhole) {
    prepare();
    writePiles();
    openEatingAlone();
    runEatingTo(kBoxSettled + kFrame);
    biteTheLollipops(30); // before the baseline
    untilBaseline();
    const std::uint64_t bittenBaseline = checker()->getTotalCount();
    ASSERT_GT(bittenBaseline, 0u);
    untilMeasured();
    // No bite falls between the baseline and this measurement, so any share above zero would mean
    // the earlier bites had been counted.
    EXPECT_NEAR(eaten(), 0.0, 1e-6) << "those bites were never counted as eaten";

    biteAllOver(30);
    untilMeasured();
    ASSERT_TRUE(driver().isShown("eat_again"));
    runUntil(driver().now() + 1.2); // in its place
    const std::size_t scenes = Director::getInstance()->getSceneCount();
    // Holding a reference keeps the old screen alive after it is replaced, so its address cannot
    // be reused by the new one and its eater list can still be read.
    RefPtr<EatLayer> first = eating_;
    driver().tap(driver().worldPosition("eat_again"));
    driver().step(2);
    ASSERT_NE(eating(), nullptr);
    ASSERT_NE(eating(), first.get()) << "a fresh eating screen";
    EXPECT_EQ(transition(), nullptr) << "without a transition";
    EXPECT_EQ(Director::getInstance()->getSceneCount(), scenes) << "in place of the old one";
    waitForEating();
    EXPECT_TRUE(first->getEaters().empty()) << "the old screen let its food go";
    untilBaseline();
    ASSERT_EQ(eating_->getEaters().size(), 3u);
    for (const RefPtr<EatSprite>& eater : eating_->getEaters()) EXPECT_EQ(bites(eater.get()), 0u) << "whole again";
    // The earlier baseline already lacked the bitten rows, so whole food must give a larger count.
    EXPECT_GT(checker()->getTotalCount(), bittenBaseline) << "a new baseline, of the whole food";
    EXPECT_FALSE(driver().isShown("eat_again"));
}

TEST_F(EatingMeasured, NextStartsANewLollipopOnTheAddIngredientsScreen) {
    ScopedScreenClass lollipop("DecorationLayer", &boxtest::StandInLollipopScreen::createObject);
    playBoxToEating();
    // Shows that a lollipop picture exists beforehand, so its absence at the end proves that it
    // was removed.
    ASSERT_TRUE(written("candy2.png"));
    eatUp();
    runUntil(driver().now() + 1.2);
    driver().tap(driver().worldPosition("btn_next"));
    driver().step();
    ASSERT_NE(interlude(), nullptr) << "through the ad interlude";
    EXPECT_EQ(transition(), nullptr);
    ASSERT_TRUE(stepUntil([this] { return transition() != nullptr; }, 4.0));
    auto* turn = dynamic_cast<TransitionPageTurn*>(transition());
    ASSERT_NE(turn, nullptr) << "a page turn";
    EXPECT_FLOAT_EQ(turn->getDuration(), 1.2f);
    EXPECT_EQ(Director::getInstance()->getSceneCount(), 1u) << "the box is gone: back to the root, then replaced";
    ASSERT_TRUE(
        stepUntil([] { return !dynamic_cast<TransitionScene*>(Director::getInstance()->getRunningScene()); }, 2.0));
    EXPECT_NE(dynamic_cast<AddIngredients*>(driver().runningScreen()), nullptr);
    EXPECT_EQ(Director::getInstance()->getSceneCount(), 1u);
    for (int i = 0; i < 3; ++i) {
        const std::string name = "candy" + std::to_string(i);
        EXPECT_FALSE(written(name + ".png")) << "the last game's lollipops are gone";
        EXPECT_EQ(FoodData::getStickPath(name), FoodData::kDefaultStick);
    }
    EXPECT_EQ(FoodData::getSaveFileName(), "candy0.png");
    EXPECT_FALSE(AdLoadingLayerBase::loadingDoneCallback) << "the move cleared itself";
}

TEST_F(EatingMeasured, WithoutAnAddIngredientsScreenNextStaysAndSaysWhy) {
    ScopedScreenClass none("AddIngredients", nullptr);
    prepare();
    writePiles();
    openEatingAlone();
    eatUp();
    runUntil(driver().now() + 1.2);
    // Started after the eating, so the message found must come from pressing next.
    LogCapture log;
    driver().tap(driver().worldPosition("btn_next"));
    driver().step();
    ASSERT_TRUE(stepUntil([this] { return interlude() == nullptr; }, 4.0));
    driver().step(10);
    EXPECT_EQ(eating(), eating_.get());
    EXPECT_TRUE(log.contains("EatLayer: no screen is registered as \"AddIngredients\"")) << log.text();
}

// The keepsake picture is the screen 30 units lower, without the buttons and the title.
TEST_F(EatingMeasured, TheKeepsakePictureLeavesTheButtonsOut) {
    prepare();
    writePiles();
    openEatingAlone();
    runEatingTo(kBoxSettled + 0.5);
    Director::getInstance()->setDrawingEnabled(true);
    Node* buttons = eatNode("uiLayer");
    buttons->setVisible(false);
    driver().step();
    RefPtr<Image> withoutButtons = driver().captureFrame();
    // The buttons are shown again before the picture is taken, so their absence from it is the
    // screen's own doing and not left over from the reference frame.
    buttons->setVisible(true);
    const Rect camera = NodeHelper::worldRect(eatNode("btn_camer"));
    ASSERT_NE(takePicture(), nullptr);
    Image* picture = album()->getPicture();
    ASSERT_NE(picture, nullptr);
    ASSERT_EQ(picture->getHeight(), withoutButtons->getHeight());

    const int high = picture->getHeight();
    long differing = 0, pixels = 0;
    for (int y = int(camera.getMinY()) + 2; y < int(camera.getMaxY()) - 2; ++y)
        for (int x = int(camera.getMinX()) + 2; x < int(camera.getMaxX()) - 2; ++x, ++pixels) {
            // World y grows upwards while image rows count from the top. With a height of 960, y =
            // 100 is row 859 here; in the keepsake, with a drop of 30, the same spot is at y = 70,
            // row 889.
            const Color4B seen = withoutButtons->getPixel(x, high - 1 - y);
            const Color4B kept = picture->getPixel(x, high - 1 - (y - int(EatLayer::kPictureDrop)));
            // Adds the three channel differences, so 8 in each makes 24 and still counts as equal;
            // this absorbs small rounding in drawing.
            if (std::abs(seen.r - kept.r) + std::abs(seen.g - kept.g) + std::abs(seen.b - kept.b) > 24) ++differing;
        }
    // Up to about 2 % may differ: for 6400 pixels the limit is 128. An empty area fails as well,
    // because 0 is not less than 0.
    EXPECT_LT(differing, pixels / 50) << "where the camera button is, the picture shows what lies under it, 30 lower";
}

} // namespace
