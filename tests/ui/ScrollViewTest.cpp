/*
 * Drives scrolling containers with simulated touches and counted frames, then reads back where
 * their content lies. The fixtures put a view of known size on a running scene, and the tests
 * either call its jump and scroll methods or send touches through the driver, stepping frames so
 * that animations and glides move on. Offsets are negative: content larger than its view is
 * shifted left or down by up to the difference in size. Times turn into frames at 60 a second, so
 * the number of steps after a scroll matters as much as the expected position.
 */
#include "GameFixture.h"

#include "engine/director/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/ContainerScrollView.h"
#include "engine/ui/ListView.h"
#include "engine/ui/ScrollView.h"

#include <cmath>
#include <vector>

using namespace engine;
using namespace engine::ui;

namespace {

// The view is 300 high and its inner container 1300, which leaves 1000 to scroll. The tests'
// positions follow from these sizes.
class ScrollViewTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        scene_ = Scene::create();
        driver().director().runWithScene(scene_);
        driver().step();
        view_ = ScrollView::create();
        view_->setContentSize({200, 300});
        view_->setPosition({100, 100}); // covers 100..300 × 100..400
        view_->setInnerContainerSize({200, 1300});
        scene_->addChild(view_);
    }
    // Runs from 300 - 1300 = -1000, with the top of the content showing, to 0, with its bottom
    // showing. Scrolling down the content makes it larger.
    float innerY() const { return view_->getInnerContainerPosition().y; }

    Scene* scene_ = nullptr;
    ScrollView* view_ = nullptr;
};

// Percentages count from the top, so the position is -1000 + 10 × percent: 25 gives -750 and 100
// gives 0.
TEST_F(ScrollViewTest, StartsAtTheTopAndJumpsToPercentages) {
    EXPECT_FLOAT_EQ(innerY(), -1000); // the top of the inner container at the top of the view
    EXPECT_FLOAT_EQ(view_->getScrolledPercentVertical(), 0);
    view_->jumpToPercentVertical(100);
    EXPECT_FLOAT_EQ(innerY(), 0);
    view_->jumpToPercentVertical(25);
    EXPECT_FLOAT_EQ(innerY(), -750);
    EXPECT_FLOAT_EQ(view_->getScrolledPercentVertical(), 25);
    view_->jumpToPercentVertical(180); // limited to 100
    EXPECT_FLOAT_EQ(innerY(), 0);
}

// One second is 60 frames. After 15 of them the linear scroll has done a quarter of the way and is
// at -750; the eased one has done 1 - 0.75² = 0.4375 of it and is at -562.5.
TEST_F(ScrollViewTest, ScrollingToAPercentageTakesItsTimeLinearOrEasedOut) {
    struct Case {
        bool attenuated;
        float atQuarter; // position after a quarter of the time, on the way from -1000 to 0
    };
    std::vector<ScrollView::EventType> events; // outlives the listener, which stays on the view
    view_->addEventListener([&](Ref*, ScrollView::EventType e) { events.push_back(e); });
    for (Case c : {Case{false, -750}, Case{true, -1000 + 1000 * (1 - 0.75f * 0.75f)}}) {
        SCOPED_TRACE(c.attenuated ? "attenuated" : "linear");
        view_->jumpToTop();
        // Drops whatever the jump or the case before reported, so the last event checked below
        // belongs to this scroll.
        events.clear();
        view_->scrollToPercentVertical(100, 1.0f, c.attenuated);
        EXPECT_TRUE(view_->isAutoScrolling());
        driver().step(15);
        EXPECT_NEAR(innerY(), c.atQuarter, 0.05f);
        // Frame 59 of 60: still short of the end. The single step after it must land exactly on 0
        // and finish the scroll.
        driver().step(44);
        EXPECT_LT(innerY(), 0);
        driver().step(1);
        EXPECT_FLOAT_EQ(innerY(), 0);
        EXPECT_FALSE(view_->isAutoScrolling());
        EXPECT_EQ(events.back(), ScrollView::EventType::AutoscrollEnded);
        // A finished scroll must leave the content alone in the frames that follow.
        driver().step(5);
        EXPECT_FLOAT_EQ(innerY(), 0);
    }
}

// The content is 1000 wide in a view of 200, so x runs from 0 at the left to -800 at the right and
// 50 percent is -400. Half a second is 30 frames, and even an eased scroll has to be exactly there
// by then.
TEST_F(ScrollViewTest, HorizontalPercentagesRunFromLeftToRight) {
    view_->setDirection(ScrollView::Direction::Horizontal);
    view_->setInnerContainerSize({1000, 300});
    view_->scrollToPercentHorizontal(50, 0.5f, true);
    driver().step(30);
    EXPECT_FLOAT_EQ(view_->getInnerContainerPosition().x, -400);
    EXPECT_FLOAT_EQ(view_->getScrolledPercentHorizontal(), 50);
}

// The button gets the press first, but once the finger has moved far enough the scroll view takes
// the touch over and the button hears Canceled instead of Ended. A plain tap still reaches the
// button as a click.
TEST_F(ScrollViewTest, ADragOnAChildButtonScrollsAndCancelsTheClick) {
    Button* item = Button::create();
    item->setContentSize({150, 80});
    // Given in the inner container's space: 100 + 1050 - 1000 = 150 is its height on the screen.
    item->setPosition({100, 1050}); // on screen at (200, 150)
    view_->addChild(item);
    std::vector<TouchEventType> events;
    item->addTouchEventListener([&](Ref*, TouchEventType t) { events.push_back(t); });

    driver().tap({200, 150});
    EXPECT_EQ(events, (std::vector<TouchEventType>{TouchEventType::Began, TouchEventType::Ended}));
    EXPECT_FLOAT_EQ(innerY(), -1000); // a tap does not scroll

    events.clear();
    driver().drag({{200, 150}, {200, 300}}, 0.25); // the finger moves up 150: the content follows it
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front(), TouchEventType::Began);
    EXPECT_EQ(events.back(), TouchEventType::Canceled);
    // It followed the whole drag and, released while moving, goes on and slows down.
    float afterRelease = innerY();
    // The drag alone takes the content from -1000 to -850. It must already be a little past that,
    // as the glide starts on release, but less than 50 past.
    EXPECT_GT(afterRelease, -850.0f);
    EXPECT_LT(afterRelease, -800.0f);
    EXPECT_TRUE(view_->isAutoScrolling());
    driver().step(60);
    EXPECT_FALSE(view_->isAutoScrolling());
    EXPECT_GT(innerY(), afterRelease + 50);
    EXPECT_LE(innerY(), 0.0f);
}

// Without bounce the content stops dead at -1000. With it the pull goes beyond, and 30 frames are
// enough to bring it back to exactly -1000. The finger ends at 100.5, just above the view's lower
// edge at 100, so the whole drag stays inside the view.
TEST_F(ScrollViewTest, PastTheEndItBouncesBackOnlyWithBounce) {
    for (bool bounce : {true, false}) {
        SCOPED_TRACE(bounce ? "bounce" : "no bounce");
        view_->jumpToTop();
        view_->setBounceEnabled(bounce);
        driver().drag({{200, 200}, {200, 100.5f}}, 0.5); // pulls the content down past its top
        if (bounce) {
            EXPECT_LT(innerY(), -1000);
            driver().step(30);
        }
        EXPECT_FLOAT_EQ(innerY(), -1000);
    }
}

// Three items of 40, 60 and 30 with two gaps of 5 make 140, and the first item lies at the top.
// Anchors are in the middle, so positions are centres: 140 - 20 = 120, 140 - 45 - 30 = 65 and 15.
TEST(ListViewLayout, ItemsStackWithTheirMargin) {
    HeadlessDriver driver;
    ListView* list = ListView::create();
    list->setContentSize({100, 100});
    list->setItemsMargin(5);
    std::vector<Node*> items;
    for (float h : {40.0f, 60.0f, 30.0f}) {
        Node* n = Node::create();
        n->setContentSize({50, h});
        n->setAnchorPoint({0.5f, 0.5f});
        list->pushBackCustomItem(n);
        items.push_back(n);
    }
    EXPECT_EQ(list->getInnerContainerSize(), Size(100, 40 + 60 + 30 + 10));
    EXPECT_FLOAT_EQ(items[0]->getPositionY(), 140 - 20);
    EXPECT_FLOAT_EQ(items[1]->getPositionY(), 140 - 45 - 30);
    EXPECT_FLOAT_EQ(items[2]->getPositionY(), 15);
    EXPECT_FLOAT_EQ(items[0]->getPositionX(), 50);
    // The last item moves up to index 1. What is left needs 40 + 5 + 30 = 75, less than the view's
    // 100, so stacking starts from 100 and its centre is at 40. Nothing in the test keeps the
    // removed node alive, so items[1] must not be used from here on.
    list->removeItem(1);
    EXPECT_EQ(list->getIndex(items[2]), 1);
    EXPECT_EQ(list->getInnerContainerSize(), Size(100, 100)); // never smaller than the view
    EXPECT_FLOAT_EQ(items[2]->getPositionY(), 100 - 40 - 5 - 15);
}

// The older scroll view: a tap leaves it in place, a drag moves it and it slows down after the release.
class ContainerScrollViewTest : public GameFixture, public ContainerScrollViewDelegate {
protected:
    // The content is 2000 wide in a view of 400, so the offset runs from 0 down to -1600. The
    // fixture is its own delegate and counts the scroll callbacks.
    void SetUp() override {
        GameFixture::SetUp();
        Scene* scene = Scene::create();
        driver().director().runWithScene(scene);
        driver().step();
        view_ = ContainerScrollView::create({400, 200});
        view_->setPosition({100, 100}); // the view covers 100..500 × 100..300
        view_->setDirection(ContainerScrollView::Direction::Horizontal);
        view_->setContentSize({2000, 200});
        view_->setDelegate(this);
        scene->addChild(view_);
    }
    void scrollViewDidScroll(ContainerScrollView*) override { ++scrolls_; }
    float offsetX() const { return view_->getContentOffset().x; }

    ContainerScrollView* view_ = nullptr;
    int scrolls_ = 0;
};

// Five units of movement still count as a tap: no offset, no callback to the delegate and no moved
// flag.
TEST_F(ContainerScrollViewTest, ATapInsideDoesNotMoveIt) {
    driver().tap({300, 200});
    driver().drag({{300, 200}, {305, 200}}, 0.1); // within the move threshold
    driver().step(30);
    EXPECT_FLOAT_EQ(offsetX(), 0);
    EXPECT_EQ(scrolls_, 0);
    EXPECT_FALSE(view_->isTouchMoved());
}

// Ten moves of 20, one a frame, take the offset to -200.
TEST_F(ContainerScrollViewTest, ADragMovesItAndItDeceleratesAfterTheRelease) {
    driver().touchDown({450, 200});
    driver().step();
    bool movedDuringDrag = false;
    for (int i = 1; i <= 10; ++i) {
        driver().touchMove({450.0f - 20 * i, 200});
        driver().step();
        // Read after each frame and kept once true, so the test does not depend on which move
        // crosses the threshold.
        movedDuringDrag = movedDuringDrag || view_->isTouchMoved();
    }
    EXPECT_TRUE(movedDuringDrag);
    EXPECT_TRUE(view_->isDragging());
    float atRelease = offsetX();
    EXPECT_NEAR(atRelease, -200, 0.01f);
    // The same place as the last move, 450 - 200 = 250, so the release itself adds no distance.
    driver().touchUp({250, 200});
    driver().step();
    EXPECT_TRUE(view_->isDecelerating());
    // Each frame it goes on by 5 % less than the frame before.
    std::vector<float> steps;
    float last = offsetX();
    for (int i = 0; i < 5; ++i) {
        driver().step();
        // The offset falls as the content glides left, so this difference is positive.
        steps.push_back(last - offsetX());
        last = offsetX();
    }
    for (std::size_t i = 1; i < steps.size(); ++i) EXPECT_NEAR(steps[i], steps[i - 1] * 0.95f, 1e-3f);
    driver().step(200);
    EXPECT_FALSE(view_->isDecelerating());
    float rest = offsetX();
    EXPECT_LT(rest, atRelease - 100);
    EXPECT_GE(rest, -1600.0f); // within the content
    driver().step(10);
    EXPECT_FLOAT_EQ(offsetX(), rest);
    EXPECT_GT(scrolls_, 10);
}

// The drag starts right of the view's edge at 500 and ends inside it: where the touch began
// decides.
TEST_F(ContainerScrollViewTest, ATouchOutsideTheViewIsNotTaken) {
    driver().drag({{600, 200}, {400, 200}}, 0.2);
    EXPECT_FLOAT_EQ(offsetX(), 0);
    EXPECT_FALSE(view_->isDragging());
}

TEST_F(ContainerScrollViewTest, AnAxisItDoesNotScrollKeepsItsOffset) {
    // Content lower than the view, placed at the bottom: a horizontal view leaves it there through drags and glides.
    view_->setContentSize({2000, 100});
    view_->setContentOffset({0, 0});
    driver().drag({{450, 200}, {250, 200}}, 0.2);
    EXPECT_FLOAT_EQ(view_->getContentOffset().y, 0);
    driver().advance(3);
    EXPECT_LT(offsetX(), -200);
    EXPECT_FLOAT_EQ(view_->getContentOffset().y, 0);
    driver().tap({300, 200});
    driver().step(30);
    EXPECT_FLOAT_EQ(view_->getContentOffset().y, 0);
}

// A child's position is in the container's space, so on the screen it is view plus offset plus
// position: 100 - 300 + 50 = -150 across and 100 + 50 = 150 up.
TEST_F(ContainerScrollViewTest, ChildrenGoIntoTheContainerAndMoveWithIt) {
    Node* item = Node::create();
    item->setPosition({50, 50});
    view_->addChild(item);
    EXPECT_EQ(item->getParent(), view_->getContainer());
    view_->setContentOffset({-300, 0});
    EXPECT_EQ(item->convertToWorldSpace({0, 0}), Vec2(100 - 300 + 50, 100 + 50));
    // An animated move; nine frames, 0.15 seconds, must be enough to finish it.
    view_->setContentOffset({0, 0}, true);
    driver().step(9);
    EXPECT_FLOAT_EQ(offsetX(), 0);
}

} // namespace
