// When the group checker measures and what it reports, on the simulated clock. Without drawing every picture is
// empty (its count is the 1 the checker starts from), which is enough for the beat, the baseline and the list; the
// counts of drawn food are in EatingMeasureGlTest.
#include "EatingFixture.h"

#include "engine/base/Ref.h"

using namespace engine;
using namespace eating_test;

namespace {

// Checks the timing and bookkeeping of CheckEatPercent by moving the simulated clock and reading
// its counts. measuring() puts a checker on a node that is already on the plate, gives it one
// eater and collects what its callback passes into reports. With the default interval of two
// seconds, the first measurement fills getTotalCount() and later ones arrive in reports. The times
// used stop slightly before or after a beat, so rounding of the clock cannot move a measurement
// across a check.
class CheckEatPercentTest : public EatingFixture {
protected:
    // A checker on a node of its own on the plate, measuring one eater, recording its reports.
    CheckEatPercent* measuring() {
        owner_ = Node::create();
        plate()->addChild(owner_.get());
        CheckEatPercent* checker = CheckEatPercent::create();
        owner_->addComponent(checker);
        checker->addCheckNode(eater({100, 100}, {50, 50}));
        checker->checkCallback = [this](float eaten) { reports.push_back(eaten); };
        return checker;
    }
    void TearDown() override {
        owner_.reset(); // before the engine goes
        EatingFixture::TearDown();
    }

    std::vector<float> reports;

private:
    RefPtr<Node> owner_;
};

TEST_F(CheckEatPercentTest, TheFirstMeasurementIsTheBaselineAndLaterOnesReport) {
    CheckEatPercent* checker = measuring();
    driver().advance(1.95);
    EXPECT_EQ(checker->getTotalCount(), 0u) << "no measurement before one interval has passed";
    driver().advance(0.1);
    EXPECT_EQ(checker->getTotalCount(), 1u) << "an empty picture still gives a baseline";
    EXPECT_TRUE(reports.empty()) << "the baseline is not reported";
    // The clock now stands at 4.05 s. The count has not changed from the baseline, so the share
    // eaten is exactly 0. The next four seconds hold the beats at 6 and 8 s, which makes three
    // reports.
    driver().advance(2.0);
    EXPECT_EQ(reports, std::vector<float>{0.0f});
    driver().advance(4.0);
    EXPECT_EQ(reports.size(), 3u);
}

TEST_F(CheckEatPercentTest, ItMeasuresOnlyWhileEnabledAndItsOwnerIsOnStage) {
    // Built by hand, because measuring() puts its node on the plate at once and this test starts
    // off the stage. The reference also keeps the owner and its checker alive while the node is
    // removed from the plate below.
    RefPtr<Node> owner = Node::create();
    CheckEatPercent* checker = CheckEatPercent::create();
    owner->addComponent(checker);
    checker->addCheckNode(eater({100, 100}, {50, 50}));
    EXPECT_TRUE(checker->isEnabled());
    EXPECT_FALSE(checker->isMeasuring()) << "off the stage";
    plate()->addChild(owner.get());
    EXPECT_TRUE(checker->isMeasuring());

    checker->setEnabled(false);
    EXPECT_FALSE(checker->isMeasuring());
    driver().advance(5);
    EXPECT_EQ(checker->getTotalCount(), 0u);
    checker->setEnabled(true);
    checker->setEnabled(true); // once is enough
    EXPECT_TRUE(checker->isMeasuring());
    driver().advance(2.05);
    EXPECT_EQ(checker->getTotalCount(), 1u) << "the first measurement one interval after enabling";

    owner->removeFromParent();
    EXPECT_FALSE(checker->isMeasuring());
    // Clears the count of 1 taken earlier, so a measurement made while the owner is off the stage
    // would show as a count other than 0.
    checker->reset();
    driver().advance(5);
    EXPECT_EQ(checker->getTotalCount(), 0u);
    plate()->addChild(owner.get());
    EXPECT_TRUE(checker->isMeasuring()) << "back on the stage";

    // Disabled first and moved afterwards: coming back on the stage must not start a checker that
    // was switched off.
    checker->setEnabled(false);
    owner->removeFromParent();
    plate()->addChild(owner.get());
    EXPECT_FALSE(checker->isMeasuring()) << "a disabled checker stays quiet when its owner comes back";
}

TEST_F(CheckEatPercentTest, WithoutCheckNodesAMeasurementDoesNothing) {
    CheckEatPercent* checker = measuring();
    checker->clearNodes();
    // Five intervals pass with an empty list and not even a baseline is taken. The eater added
    // afterwards gets its baseline within the next interval.
    driver().advance(10);
    EXPECT_EQ(checker->getTotalCount(), 0u);
    EXPECT_TRUE(reports.empty());
    checker->addCheckNode(eater({100, 100}, {50, 50}));
    driver().advance(2);
    EXPECT_EQ(checker->getTotalCount(), 1u);
}

TEST_F(CheckEatPercentTest, ResetMakesTheNextMeasurementANewBaseline) {
    CheckEatPercent* checker = measuring();
    // Covers the baseline at 2 s and one report at 4 s. The reset clears both counts but leaves
    // the reports already collected, so their number stays at 1 until the measurement after the
    // new baseline.
    driver().advance(4.05);
    ASSERT_EQ(reports.size(), 1u);
    checker->reset();
    EXPECT_EQ(checker->getTotalCount(), 0u);
    EXPECT_EQ(checker->getRemainingCount(), 0u);
    driver().advance(2);
    EXPECT_EQ(checker->getTotalCount(), 1u);
    EXPECT_EQ(reports.size(), 1u) << "the new baseline is not reported";
    driver().advance(2);
    EXPECT_EQ(reports.size(), 2u);
}

TEST_F(CheckEatPercentTest, ANewIntervalTakesEffectAtOnce) {
    CheckEatPercent* checker = measuring();
    driver().advance(1.0);
    // Halfway through the first two-second interval. The baseline must come within 0.55 s of this
    // call instead of at the old 2 s mark, and the following second then holds two beats of 0.5 s,
    // hence two reports.
    checker->setCheckPercent(0.5f);
    EXPECT_EQ(checker->getCheckPercent(), 0.5f);
    driver().advance(0.55);
    EXPECT_EQ(checker->getTotalCount(), 1u);
    driver().advance(1.0);
    EXPECT_EQ(reports.size(), 2u);
}

TEST_F(CheckEatPercentTest, TheCheckListKeepsItsNodesAndDropsOnlyValidIndices) {
    RefPtr<CheckEatPercent> checker = CheckEatPercent::create();
    RefPtr<Node> a = Node::create(), b = Node::create(), c = Node::create();
    LogCapture log(LogLevel::Warning);
    checker->addCheckNode(nullptr);
    EXPECT_TRUE(log.contains("addCheckNode")) << log.text();
    for (Node* node : {a.get(), b.get(), c.get()}) checker->addCheckNode(node);
    // One index below the range, one equal to the size and one far beyond it: each leaves the
    // three nodes as they are.
    for (int index : {-1, 3, 100}) checker->deletNode(index);
    ASSERT_EQ(checker->getCheckNodes().size(), 3u);
    checker->deletNode(1);
    ASSERT_EQ(checker->getCheckNodes().size(), 2u);
    EXPECT_EQ(checker->getCheckNodes()[0].get(), a.get());
    EXPECT_EQ(checker->getCheckNodes()[1].get(), c.get());

    // The list holds its nodes: one dropped everywhere else is still measured.
    const std::int64_t before = Ref::liveObjectCount();
    // A plain pointer, kept to compare identity once the test's own reference is gone.
    Node* held = c.get();
    c.reset();
    EXPECT_EQ(Ref::liveObjectCount(), before);
    EXPECT_EQ(checker->getCheckNodes()[1].get(), held);
    checker->clearNodes();
    EXPECT_TRUE(checker->getCheckNodes().empty());
    driver().step(); // the frame's pool lets go of what was made in it
    // The test still holds a, b and the checker, so c is the one object that goes: nothing refers
    // to it after the list is cleared and the pool has drained.
    EXPECT_EQ(Ref::liveObjectCount(), before - 1);
}

} // namespace
