// How much is eaten, drawn for real: eaters bitten by touches, measured by themselves and by the group checker
// through off-screen pictures. The food is a plain 200 x 200 square (40000 pixels); a bite mask is a 60 px disc, so
// a bite over the food with a darker copy under it eats the inner 85 % (pi * 25.5^2 = 2043 px) and leaves the ring
// around it dark; without a darker copy it eats the whole disc (pi * 30^2 = 2827 px).
#include "EatingFixture.h"

using namespace engine;
using namespace eating_test;

namespace {

constexpr Size kFoodSize{200, 200};
constexpr Vec2 kFoodAt{100, 200}; // eater space
constexpr double kFoodPixels = 200.0 * 200.0;
const double kRimmedBite = kPi * 25.5 * 25.5;
const double kPlainBite = kPi * 30 * 30;

class EatingMeasure : public EatingFixture {
protected:
    EatingMeasure() : EatingFixture(true) {}

    void SetUp() override {
        EatingFixture::SetUp();
        ASSERT_TRUE(driver().canDraw()) << "no headless GL context";
        Director::getInstance()->setDrawingEnabled(false); // the measurements draw for themselves
    }
    void TearDown() override {
        owner_.reset();
        EatingFixture::TearDown();
    }

    // A group checker on a node of the plate, disabled, recording what it reports.
    CheckEatPercent* checker(const std::vector<Node*>& eaters) {
        owner_ = Node::create();
        plate()->addChild(owner_.get());
        CheckEatPercent* checker = CheckEatPercent::create();
        owner_->addComponent(checker);
        checker->setEnabled(false);
        for (Node* eater : eaters) checker->addCheckNode(eater);
        checker->checkCallback = [this](float eaten) { reports.push_back(eaten); };
        return checker;
    }

    Vec2 foodCentre() const { return onPlate(kFoodAt + Vec2{100, 100}); }

    std::vector<float> reports;

private:
    RefPtr<Node> owner_;
};

struct BiteCase {
    const char* name;
    bool darkerCopy;
    double eatenPixels;
};

TEST_F(EatingMeasure, TheGroupBaselineReportsNothingEatenAndEachBiteEatsItsHole) {
    const BiteCase cases[] = {
        {"withTheDarkerCopy", true, kRimmedBite},
        {"foodAlone", false, kPlainBite},
    };
    for (const BiteCase& c : cases) {
        SCOPED_TRACE(c.name);
        reports.clear();
        EatSprite* eater = this->eater(kFoodSize, kFoodAt);
        if (c.darkerCopy) eater->CloneSprite();
        CheckEatPercent* checker = this->checker({eater});
        driver().step();
        checker->setEnabled(true);
        driver().advance(2.0);
        EXPECT_NEAR(static_cast<double>(checker->getTotalCount()), kFoodPixels + 1, 0.5);
        EXPECT_TRUE(reports.empty());
        driver().advance(2.0);
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_EQ(reports[0], 0.0f) << "nothing bitten yet";

        press(foodCentre(), foodCentre());
        driver().advance(2.0);
        ASSERT_EQ(reports.size(), 2u);
        EXPECT_NEAR(reports[1], c.eatenPixels / kFoodPixels, 0.04 * c.eatenPixels / kFoodPixels);

        // A bite that starts beside the food takes nothing even when lifted over it; one lifted beside the food
        // cuts its hole there, where there is nothing to eat.
        press(foodCentre() + Vec2{-150, 0}, foodCentre());
        press(foodCentre(), foodCentre() + Vec2{250, 0});
        driver().advance(2.0);
        ASSERT_EQ(reports.size(), 3u);
        EXPECT_EQ(reports[2], reports[1]);
        plate()->removeAllChildren();
    }
}

TEST_F(EatingMeasure, BitesBeforeTheBaselineArePartOfIt) {
    EatSprite* eater = this->eater(kFoodSize, kFoodAt);
    eater->CloneSprite();
    CheckEatPercent* checker = this->checker({eater});
    driver().step();
    press(foodCentre(), foodCentre());
    checker->setEnabled(true);
    driver().advance(4.0);
    EXPECT_NEAR(static_cast<double>(checker->getTotalCount()), kFoodPixels - kRimmedBite, 0.04 * kRimmedBite);
    EXPECT_EQ(reports, std::vector<float>{0.0f});
}

TEST_F(EatingMeasure, AfterResetTheFoodIsWholeAndMeasuredAfresh) {
    EatSprite* eater = this->eater(kFoodSize, kFoodAt);
    eater->CloneSprite();
    CheckEatPercent* checker = this->checker({eater});
    driver().step();
    checker->setEnabled(true);
    driver().advance(2.0);
    const std::uint64_t whole = checker->getTotalCount();
    for (float dx : {-50.0f, 0.0f, 50.0f}) press(foodCentre() + Vec2{dx, 0}, foodCentre() + Vec2{dx, 0});
    driver().advance(2.0);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_GT(reports[0], 0.1f);

    eater->reset();
    checker->reset();
    driver().advance(2.0);
    EXPECT_EQ(checker->getTotalCount(), whole) << "every bite is gone";
    ASSERT_EQ(reports.size(), 1u) << "the new baseline is not reported";
    driver().advance(2.0);
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[1], 0.0f);
}

TEST_F(EatingMeasure, AnEaterMeasuresItselfAndStartsOverOnReset) {
    EatSprite* eater = this->eater(kFoodSize, kFoodAt, true);
    eater->CloneSprite();
    std::vector<float> own;
    eater->checkCallback = [&](float eaten) { own.push_back(eaten); };
    driver().advance(2.05);
    EXPECT_EQ(eater->getTotalCount(), static_cast<std::uint64_t>(kFoodPixels));
    EXPECT_TRUE(own.empty());
    driver().advance(2.0);
    EXPECT_EQ(own, std::vector<float>{0.0f});

    press(foodCentre(), foodCentre());
    driver().advance(2.0);
    ASSERT_EQ(own.size(), 2u);
    EXPECT_NEAR(own[1], kRimmedBite / kFoodPixels, 0.04 * kRimmedBite / kFoodPixels);
    EXPECT_EQ(eater->getEatPercentage(), own[1]);

    eater->reset();
    EXPECT_EQ(eater->getEatPercentage(), 0.0f);
    driver().advance(2.0);
    EXPECT_EQ(eater->getTotalCount(), static_cast<std::uint64_t>(kFoodPixels)) << "whole again";
    driver().advance(2.0);
    ASSERT_EQ(own.size(), 3u);
    EXPECT_EQ(own[2], 0.0f);
}

TEST_F(EatingMeasure, WithSelfCheckOffOnlyTheGroupCanTellWhatWasEaten) {
    EatSprite* eater = this->eater(kFoodSize, kFoodAt, false);
    eater->CloneSprite();
    CheckEatPercent* checker = this->checker({eater});
    driver().step();
    checker->setEnabled(true);
    driver().advance(2.0);
    press(foodCentre(), foodCentre());
    driver().advance(2.0);
    EXPECT_EQ(eater->getTotalCount(), 0u);
    EXPECT_EQ(eater->getRemainingCount(), 0u);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_GT(reports[0], 0.0f);
}

TEST_F(EatingMeasure, TheGroupMeasuresEveryEaterWhereItIsSeen) {
    // Two eaters in parents of their own, their food at the same place in each: on screen they lie side by side.
    RefPtr<Node> left = Node::create(), right = Node::create();
    right->setPosition(200, 0);
    plate()->addChild(left.get());
    plate()->addChild(right.get());
    EatSprite* first = eater(kFoodSize, kFoodAt, false, left.get());
    EatSprite* second = eater(kFoodSize, kFoodAt, false, right.get());
    CheckEatPercent* checker = this->checker({first, second});
    driver().step();
    checker->setEnabled(true);
    driver().advance(2.0);
    EXPECT_NEAR(static_cast<double>(checker->getTotalCount()), 2 * kFoodPixels + 1, 0.5);

    press(foodCentre() + Vec2{200, 0}, foodCentre() + Vec2{200, 0}); // only the right one
    driver().advance(2.0);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NEAR(reports[0], kPlainBite / (2 * kFoodPixels), 0.04 * kPlainBite / (2 * kFoodPixels));
    EXPECT_EQ(first->getMaksLayer()->getChildrenCount(), 0u);

    // The picture covers the render size from the visible origin: the right eater's food (world x 400..600) falls
    // outside a picture 400 wide.
    checker->reset();
    checker->setRenderSize({400, 960});
    driver().advance(2.0);
    EXPECT_NEAR(static_cast<double>(checker->getTotalCount()), kFoodPixels + 1, 0.5);
}

TEST_F(EatingMeasure, AutoEatSelfEatsMostOfTheFood) {
    EatSprite* eater = this->eater(kFoodSize, kFoodAt);
    eater->CloneSprite();
    CheckEatPercent* checker = this->checker({eater});
    driver().step();
    checker->setEnabled(true);
    driver().advance(2.25); // the bites fall between measurements
    eater->autoEatSelf();
    driver().advance(1.0);
    ASSERT_EQ(reports.size(), 0u);
    driver().advance(1.0);
    ASSERT_EQ(reports.size(), 1u);
    const float halfWay = reports[0]; // four of the six bites
    driver().advance(2.0);
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_GT(halfWay, 0.3f);
    EXPECT_GT(reports[1], halfWay);
    EXPECT_GT(reports[1], 0.6f) << "what is left is a strip along the bottom and the right";
}

} // namespace
