// The category bar: one-of-many selection by touch, its callbacks, a disabled bar, and paging a list of boxes.
#include "StripTestSupport.h"

#include "strips/CheckBoxListView.h"

#include "engine/ui/CheckBox.h"
#include "engine/ui/ListView.h"

#include <optional>

using namespace engine;
using namespace striptest;
using engine::ui::CheckBox;

namespace {

// Exercises a CheckBoxListView through simulated taps and paging calls, in two settings: four
// boxes under a plain node and eight boxes in a horizontal ListView. The bar's callbacks append to
// a list held by the fixture, and each test compares that list, the current box or the scroll
// offset with what the preceding steps should have left. Selection carries over from tap to tap,
// so the order of the steps within a test matters. Both fixtures hold the bar in a std::optional,
// which lets them destroy it at a chosen moment, ahead of the base fixture's teardown.
struct Call {
    std::string kind; // "select" or "unselect"
    unsigned long index;
    bool operator==(const Call&) const = default;
};
// Found by GoogleTest through the argument's type, so a failed comparison prints "select 2"
// instead of raw bytes.
void PrintTo(const Call& c, std::ostream* out) { *out << c.kind << " " << c.index; }
using Calls = std::vector<Call>;

class CategoryBarTest : public StripFixture {
protected:
    // Four 120 × 120 boxes in a row at x = 100, 250, 400, 550 (y 800) inside a plain node.
    void SetUp() override {
        StripFixture::SetUp();
        row_ = Node::create();
        scene_->addChild(row_);
        for (int i = 0; i < 4; ++i) {
            CheckBox* box = CheckBox::create(kButtons[i], "ui/btn_ok.png");
            // The boxes are 120 wide and 150 apart, which leaves a 30-unit gap: box 2 stands at
            // 100 + 2 × 150 = 400.
            box->setPosition({100.0f + 150 * i, 800});
            row_->addChild(box);
            boxes_.push_back(box);
        }
    }
    void TearDown() override {
        // Without this reset the bar would live until the fixture object itself is destroyed,
        // which is after the base TearDown has run.
        bar_.reset();
        StripFixture::TearDown();
    }
    void record() {
        bar_->selectCallback = [this](CheckBox* box, unsigned long index) {
            // The index can be the unsigned form of -1 for a box that is not a direct child of the
            // container, so it is checked before it is used to look up a box.
            if (index < boxes_.size()) {
                EXPECT_EQ(box, boxes_[index]);
            }
            calls_.push_back({"select", index});
        };
        // Setting this callback also changes behaviour: without it, a second tap on the selected
        // box leaves it selected.
        bar_->unselectCallback = [this](CheckBox*, unsigned long index) { calls_.push_back({"unselect", index}); };
    }
    // {60, 60} is the middle of a 120-unit box in its own coordinates; converting it keeps the tap
    // on the box wherever its parents stand.
    void tapBox(int i) { driver().tap(boxes_[i]->convertToWorldSpace({60, 60})); }
    std::vector<bool> selected() const {
        std::vector<bool> states;
        for (CheckBox* b : boxes_) states.push_back(b->isSelected());
        return states;
    }

    Node* row_ = nullptr;
    std::vector<CheckBox*> boxes_;
    std::optional<CheckBoxListView> bar_{std::in_place};
    Calls calls_;
};

TEST_F(CategoryBarTest, OneBoxAtATimeAndTheSelectedOneTouchedAgainIsUnselected) {
    record();
    bar_->setContainer(row_);
    EXPECT_EQ(bar_->getStep(), 150);
    struct Step {
        int tap;
        Calls calls;          // the calls this tap makes
        int current;          // -1: none
        std::vector<bool> selected;
    };
    // The steps are one continuous sequence, not independent cases. The third entry unselects box
    // 2 only because the second one selected it, and the fourth selects it again from an empty
    // state.
    const std::vector<Step> steps = {
        {0, {{"select", 0}}, 0, {true, false, false, false}},
        // Another box: select only, the old one is dropped silently.
        {2, {{"select", 2}}, 2, {false, false, true, false}},
        {2, {{"unselect", 2}}, -1, {false, false, false, false}},
        {2, {{"select", 2}}, 2, {false, false, true, false}},
        {3, {{"select", 3}}, 3, {false, false, false, true}},
    };
    for (std::size_t s = 0; s < steps.size(); ++s) {
        SCOPED_TRACE("tap " + std::to_string(s));
        // Only the record is cleared; the bar keeps its selection for the next step.
        calls_.clear();
        tapBox(steps[s].tap);
        EXPECT_EQ(calls_, steps[s].calls);
        EXPECT_EQ(bar_->getCurrent(), steps[s].current < 0 ? nullptr : boxes_[steps[s].current]);
        EXPECT_EQ(selected(), steps[s].selected);
    }
}

TEST_F(CategoryBarTest, WithoutAnUnselectCallbackTheSelectedBoxStaysSelected) {
    // Set by hand instead of through record(), because the missing unselect callback is the
    // condition under test.
    bar_->selectCallback = [this](CheckBox*, unsigned long index) { calls_.push_back({"select", index}); };
    bar_->setUserGary(true);
    bar_->setContainer(row_);
    tapBox(1);
    tapBox(1);
    // The second tap on box 1 adds no call at all, not even a repeated select.
    EXPECT_EQ(calls_, (Calls{{"select", 1}}));
    EXPECT_TRUE(boxes_[1]->isSelected());
    EXPECT_EQ(bar_->getCurrent(), boxes_[1]);
    EXPECT_EQ(boxes_[1]->getColor(), (Color3B{166, 166, 166}));
    tapBox(0); // the grey goes with the selection
    EXPECT_EQ(boxes_[1]->getColor(), Color3B::white());
    EXPECT_EQ(boxes_[0]->getColor(), (Color3B{166, 166, 166}));
}

TEST_F(CategoryBarTest, ADisabledBarLeavesEveryBoxAsItWas) {
    record();
    bar_->setContainer(row_);
    // Gives the disabled bar one selected and one unselected box to be tapped on.
    tapBox(1);
    calls_.clear();
    bar_->setEnable(false);
    tapBox(1); // the selected one
    tapBox(2); // an unselected one
    EXPECT_TRUE(calls_.empty());
    EXPECT_EQ(selected(), (std::vector<bool>{false, true, false, false}));
    EXPECT_EQ(bar_->getCurrent(), boxes_[1]);
    bar_->setEnable(true);
    tapBox(2);
    EXPECT_EQ(calls_, (Calls{{"select", 2}}));
}

TEST_F(CategoryBarTest, ATouchedBoxSquashesAndSettles) {
    bar_->setContainer(row_);
    tapBox(0); // down, a frame, up, a frame: the squash has run one frame
    // Together with the frame already run this makes 0.13 s, when the box is squashed in height
    // while its width is still about full.
    driver().advance(0.13 - 1.0 / 60);
    EXPECT_NEAR(boxes_[0]->getScaleY(), 0.8f, 0.03f);
    EXPECT_NEAR(boxes_[0]->getScaleX(), 1.0f, 0.03f);
    // At 0.13 + 0.11 = 0.24 s the width is the squashed one.
    driver().advance(0.11);
    EXPECT_NEAR(boxes_[0]->getScaleX(), 0.82f, 0.03f);
    driver().advance(0.5);
    // Compared exactly, so the box must end at a scale of precisely 1, without a rounding
    // remainder.
    EXPECT_EQ(boxes_[0]->getScaleX(), 1.0f);
    EXPECT_EQ(boxes_[0]->getScaleY(), 1.0f);
}

TEST_F(CategoryBarTest, ChoosingAndResettingByCodeCallNothing) {
    record();
    bar_->setContainer(row_);
    bar_->chooseIndex(3);
    EXPECT_EQ(bar_->getCurrent(), boxes_[3]);
    bar_->chooseIndex(9); // no such box: nothing changes
    // Choosing the current box again by code keeps it selected, whereas tapping it again would
    // unselect it.
    bar_->chooseIndex(3);
    EXPECT_EQ(selected(), (std::vector<bool>{false, false, false, true}));
    bar_->chooseIndex(0);
    EXPECT_EQ(selected(), (std::vector<bool>{true, false, false, false}));
    bar_->resetState();
    EXPECT_EQ(bar_->getCurrent(), nullptr);
    EXPECT_EQ(selected(), (std::vector<bool>{false, false, false, false}));
    EXPECT_TRUE(calls_.empty());
    tapBox(0); // after a reset the box is new again
    EXPECT_EQ(calls_, (Calls{{"select", 0}}));
}

TEST_F(CategoryBarTest, BoxesDeeperInTheNodeWorkTooAndABarWithoutNodeDoesNothing) {
    record();
    bar_->setContainer(nullptr);
    bar_->preScolll();
    bar_->nextScoll();
    EXPECT_EQ(bar_->getContainer(), nullptr);
    Node* inner = Node::create();
    row_->addChild(inner);
    CheckBox* deep = CheckBox::create(kButtons[4], "ui/btn_ok.png");
    // Both parent nodes keep their default position, so these coordinates are also the world
    // coordinates tapped below.
    deep->setPosition({320, 600});
    inner->addChild(deep);
    bar_->setContainer(row_);
    driver().tap({320, 600});
    EXPECT_TRUE(deep->isSelected());
    ASSERT_EQ(calls_.size(), 1u);
    EXPECT_EQ(calls_[0].index, static_cast<unsigned long>(-1)); // not a direct child: no position
    EXPECT_EQ(bar_->getListView(), nullptr);
}

TEST_F(CategoryBarTest, NothingIsLeftOnceTheBarAndItsBoxesAreGone) {
    record();
    bar_->setContainer(row_);
    tapBox(0);
    tapBox(1);
    tapBox(1);
    // Gives the squash time to finish, so no running animation is left on the boxes when the check
    // is made.
    driver().advance(1);
    bar_.reset();
    EXPECT_TRUE(nothingLeftAfterRemoving());
}

// --- paging -----------------------------------------------------------------------------------------------------

// Eight 100-wide boxes, 50 apart, in a 300-wide horizontal list: step 150, inner width 1150, 850 to scroll.
class CategoryPagingTest : public StripFixture {
protected:
    void SetUp() override {
        StripFixture::SetUp();
        list_ = ui::ListView::create();
        list_->setDirection(ui::ScrollView::Direction::Horizontal);
        list_->setContentSize({300, 120});
        list_->setItemsMargin(50);
        list_->setPosition({170, 700});
        scene_->addChild(list_);
        for (int i = 0; i < 8; ++i) {
            CheckBox* box = CheckBox::create(kButtons[i % kButtons.size()], "ui/btn_ok.png");
            // Overrides the size taken from the picture. The inner width is then 8 × 100 + 7 × 50
            // = 1150, and 1150 - 300 = 850 can be scrolled.
            box->setContentSize({100, 100});
            list_->pushBackCustomItem(box);
        }
        bar_->selectCallback = [this](CheckBox*, unsigned long index) { selects_.push_back(index); };
        bar_->setContainer(list_);
    }
    void TearDown() override {
        bar_.reset();
        StripFixture::TearDown();
    }
    // Paging forward moves the inner container to the left, so the offset runs from 0 down to
    // -850.
    float innerX() const { return list_->getInnerContainerPosition().x; }
    void page(bool forward) {
        forward ? bar_->nextScoll() : bar_->preScolll();
        // Runs slightly past the page time, so the offset is read after the move has ended and the
        // next page starts from rest.
        driver().advance(CheckBoxListView::kPageTime + 0.05);
    }

    ui::ListView* list_ = nullptr;
    std::optional<CheckBoxListView> bar_{std::in_place};
    std::vector<unsigned long> selects_;
};

TEST_F(CategoryPagingTest, PagesOneBoxAtATimeAndStopsAtBothEnds) {
    ASSERT_EQ(bar_->getListView(), list_);
    ASSERT_EQ(bar_->getStep(), 150);
    ASSERT_FLOAT_EQ(list_->getInnerContainerSize().width, 1150);
    // A sixth full page would reach -900, so it stops at the limit of -850, and a seventh changes
    // nothing.
    const std::vector<float> forward = {-150, -300, -450, -600, -750, -850, -850};
    for (float expected : forward) {
        page(true);
        EXPECT_NEAR(innerX(), expected, 0.01f);
    }
    // Back from the end: the page there is the one nearest the offset (850 + 75) / 150 = 6.
    const std::vector<float> back = {-750, -600, -450, -300, -150, 0, 0};
    // From page 6 one step back is 5 × 150 = 750, so the pages line up with the boxes again
    // instead of landing on 850 - 150 = 700.
    for (float expected : back) {
        page(false);
        EXPECT_NEAR(innerX(), expected, 0.01f);
    }
}

TEST_F(CategoryPagingTest, ThePageMovesInAFifthOfASecondEasedOut) {
    // Called directly, because page() would wait for the move to finish and hide its course.
    bar_->nextScoll();
    driver().step(6); // a tenth of a second: eased out, so more than half way
    EXPECT_LT(innerX(), -75);
    EXPECT_GT(innerX(), -150);
    // 6 + 7 = 13 frames are about 0.217 s, just past the fifth of a second.
    driver().step(7);
    EXPECT_NEAR(innerX(), -150, 0.01f);
}

TEST_F(CategoryPagingTest, ADisabledBarOrBoxesThatFitDoNotPage) {
    bar_->setEnable(false);
    page(true);
    EXPECT_EQ(innerX(), 0);
    bar_->setEnable(true);
    // 1200 is wider than the 1150 of content. The list is resized after the bar received it, so
    // paging has to respect the current size.
    list_->setContentSize({1200, 120}); // now every box fits
    page(true);
    page(false);
    EXPECT_EQ(innerX(), 0);
}

TEST_F(CategoryPagingTest, BoxesInTheListAreCountedInListOrder) {
    page(true);
    page(true); // boxes 2 and 3 are in view now
    // Box 3 starts at 450 in the list, so after 300 of scrolling it covers 150 to 250 of the view.
    // It is the second box visible, yet is reported as 3.
    driver().tap(list_->getItem(3)->convertToWorldSpace({50, 50}));
    EXPECT_EQ(selects_, std::vector<unsigned long>{3});
    EXPECT_EQ(bar_->getCurrent(), list_->getItem(3));
}

} // namespace
