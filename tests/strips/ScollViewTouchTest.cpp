// Taps and drags on a strip of pictures, through the headless driver's touches.
#include "StripTestSupport.h"

#include "TestTools.h"

using namespace engine;
using namespace striptest;
using Direction = ContainerScrollView::Direction;

namespace {

// A row (400 × 140 at (120, 400)) and a column (140 × 400 at (120, 300)) of the six buttons, spaced 10: both longer
// than their view, so they can scroll.
const Size kRow{400, 140}, kColumn{140, 400};

// Plays touches on Ubo::MyScollView strips and checks which of them become clicks and which become
// scrolling. A press lands on an item; on release the strip weighs the distance moved along its
// own direction and whether the finger is still on the picture, and a tap goes to the adapter's
// click with the item, its index and the strip. The recording adapters store these in clicks_.
// Item centres in the world move with every scroll, so tests read itemCentre() again after a drag
// or refill. Later tests change the adapter or remove the strip during a touch.
class StripTouchTest : public StripFixture {
protected:
    Ubo::MyScollView* row() { return makeStrip(kRow, {120, 400}, Direction::Horizontal, kButtons, 10); }
    Ubo::MyScollView* column() { return makeStrip(kColumn, {120, 300}, Direction::Vertical, kButtons, 10); }

    // Down at `from`, one move by `by`, up there.
    void pressMoveRelease(Vec2 from, Vec2 by) {
        // Each event gets its own frame, and the release is at the same point as the move, so it
        // adds no distance of its own.
        driver().touchDown(from);
        driver().step();
        driver().touchMove(from + by);
        driver().step();
        driver().touchUp(from + by);
        driver().step();
    }
};

struct MoveCase {
    const char* name;
    bool vertical;
    // Negative x pulls a row towards its later items; positive y does the same for a column, which
    // is shown from its top.
    Vec2 move;
    bool clicks;
};
void PrintTo(const MoveCase& c, std::ostream* out) { *out << c.name; }

class TapOrDragTest : public StripTouchTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(TapOrDragTest, UpToTenUnitsAlongTheStripIsATapBeyondItADrag) {
    const MoveCase& c = GetParam();
    Ubo::MyScollView* strip = c.vertical ? column() : row();
    // Taken before the press, because the offset at rest is not zero for a column.
    Vec2 offsetBefore = strip->getContentOffset();
    pressMoveRelease(itemCentre(strip, 1), c.move);
    if (c.clicks) {
        // An assertion that stops the test, since the lines below read the first click.
        ASSERT_EQ(clicks_.size(), 1u);
        EXPECT_EQ(clicks_[0].index, 1u);
        EXPECT_EQ(clicks_[0].item, strip->getItems()[1].get());
        EXPECT_EQ(clicks_[0].strip, strip);
    } else {
        EXPECT_TRUE(clicks_.empty());
        // The drag scrolled the strip along with the finger (the item stayed under it).
        Vec2 scrolled = strip->getContentOffset() - offsetBefore;
        EXPECT_NE(c.vertical ? scrolled.y : scrolled.x, 0.0f);
    }
    // Holds after a tap and after a drag alike: neither leaves an item marked as pressed.
    EXPECT_EQ(strip->getPressedItem(), nullptr);
}

// The limit includes 10 itself: 10 still clicks, 10.5 does not. In the two cases across the strip
// the finger moves 30 from the centre of a 120-unit button, so it is still on the picture when
// lifted.
INSTANTIATE_TEST_SUITE_P(
    Strips, TapOrDragTest,
    ::testing::Values(MoveCase{"row_still", false, {0, 0}, true}, MoveCase{"row_6", false, {-6, 0}, true},
                      MoveCase{"row_10", false, {-10, 0}, true}, MoveCase{"row_10_5", false, {-10.5f, 0}, false},
                      MoveCase{"row_40", false, {-40, 0}, false},
                      // Across the strip a move is not a drag.
                      MoveCase{"row_across_30", false, {0, 30}, true},
                      MoveCase{"column_10", true, {0, 10}, true}, MoveCase{"column_11", true, {0, 11}, false},
                      MoveCase{"column_50", true, {0, 50}, false},
                      MoveCase{"column_across_30", true, {30, 0}, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StripTouchTest, EachItemReportsItsOwnPosition) {
    Ubo::MyScollView* strip = row();
    for (std::size_t i = 0; i < 3; ++i) driver().tap(itemCentre(strip, i)); // the ones in view
    ASSERT_EQ(clicks_.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(clicks_[i].index, i);
        EXPECT_EQ(clicks_[i].item, strip->getItems()[i].get());
    }
}

TEST_F(StripTouchTest, AnItemOutsideTheViewIsNotClaimedUntilScrolledIn) {
    Ubo::MyScollView* strip = row();
    Vec2 hidden = itemCentre(strip, 4); // right of the view
    // Confirms that the item's centre lies beyond the view's right edge at 120 + 400 = 520;
    // otherwise the silent tap below would prove nothing.
    ASSERT_GT(hidden.x, 120 + kRow.width);
    driver().tap(hidden);
    EXPECT_TRUE(clicks_.empty());

    // Drag the strip left by its whole overhang and let it come to rest.
    driver().drag({{500, 470}, {200, 470}, {80, 470}}, 0.6);
    // Lets the glide after the release run out, so the centre read below is the item's resting
    // place.
    driver().advance(3);
    EXPECT_TRUE(clicks_.empty());
    EXPECT_FALSE(strip->isDecelerating());
    Vec2 shown = itemCentre(strip, 4);
    // With its centre left of 520 - 60 = 460, the whole 120-unit button is inside the right edge
    // of the view.
    ASSERT_LT(shown.x, 120 + kRow.width - 60) << "the drag should have brought item 4 into view";
    driver().tap(shown);
    ASSERT_EQ(clicks_.size(), 1u);
    EXPECT_EQ(clicks_[0].index, 4u);
}

TEST_F(StripTouchTest, AReleaseOffTheItemClicksNothing) {
    Ubo::MyScollView* strip = row();
    std::vector<std::string> cancels;
    strip->getItems()[1]->touchCancelCallback = [&](Ubo::EventSprite*, int, Touch*) { cancels.push_back("cancel"); };
    // 100 is more than the 60 from the button's centre to its edge. The movement along the row is
    // zero, so the click is withheld for leaving the picture and not for dragging.
    pressMoveRelease(itemCentre(strip, 1), {0, 100}); // across the row, off the picture
    EXPECT_TRUE(clicks_.empty());
    EXPECT_EQ(cancels.size(), 1u);
}

TEST_F(StripTouchTest, AFingerThatJumpsOnReleaseHasDragged) {
    Ubo::MyScollView* strip = row();
    Vec2 p = itemCentre(strip, 1);
    driver().touchDown(p);
    driver().step();
    // 30 is still within the button's half width of 60, so the distance between press and release
    // alone makes this a drag.
    driver().touchUp(p + Vec2{-30, 0}); // no move reported in between
    driver().step();
    EXPECT_TRUE(clicks_.empty());
}

TEST_F(StripTouchTest, AHiddenStripOrAHiddenParentTakesNoTap) {
    Node* parent = Node::create();
    scene_->addChild(parent);
    // Built by hand instead of with row(), because the strip has to hang under a parent that can
    // be hidden separately.
    Ubo::MyScollView* strip = Ubo::MyScollView::create(kRow.width, kRow.height);
    strip->setDirection(Direction::Horizontal);
    strip->setPosition({120, 400});
    parent->addChild(strip);
    strip->changeAdapter(recordingAdapter(kButtons));
    Vec2 p = itemCentre(strip, 0);

    strip->setVisible(false);
    driver().tap(p);
    strip->setVisible(true);
    parent->setVisible(false);
    driver().tap(p);
    EXPECT_TRUE(clicks_.empty());
    parent->setVisible(true);
    driver().tap(p);
    // The same point clicks once everything is visible, which shows that the earlier taps were
    // ignored because of the hiding and not because they missed.
    EXPECT_EQ(clicks_.size(), 1u);
}

TEST_F(StripTouchTest, ChangingTheAdapterMidDragEndsTheDragAndShowsTheNewItemsFromTheTop) {
    Ubo::MyScollView* strip = column();
    Vec2 top = strip->getContentOffset();
    Vec2 p = itemCentre(strip, 1);
    driver().touchDown(p);
    driver().step();
    // 60 along the column is past the limit of 10, so the strip is being dragged when the adapter
    // changes.
    driver().touchMove(p + Vec2{0, 60});
    driver().step();
    ASSERT_TRUE(strip->isTouchMoved());
    ASSERT_NE(strip->getContentOffset(), top);
    // Used only to compare addresses; the refill may free this item, so it must not be
    // dereferenced afterwards.
    Ubo::EventSprite* oldItem = strip->getItems()[1].get();

    Ubo::MyBaseAdapter* other = recordingAdapter({kButtons[3], kButtons[4], kButtons[5]});
    strip->changeAdapter(other);
    EXPECT_FALSE(strip->isDragging());
    EXPECT_EQ(strip->getAdapter(), other);
    EXPECT_EQ(other->getMyScollView(), strip);
    ASSERT_EQ(strip->getItems().size(), 3u);
    // The container holds just the new items, so the old ones were taken out and not merely
    // forgotten by the list.
    EXPECT_EQ(strip->getContainer()->getChildrenCount(), 3u);
    EXPECT_NE(strip->getItems()[1].get(), oldItem);
    const Vec2 newTop = strip->getContentOffset();
    // A column is at its top when the content's upper edge meets the view's: content 260 high in a
    // view of 400 gives an offset of 140, and content taller than the view gives a negative one.
    EXPECT_FLOAT_EQ(newTop.y, kColumn.height - strip->getContentSize().height);

    // The rest of the old finger neither scrolls the new items nor clicks one.
    driver().touchMove(p + Vec2{0, 120});
    driver().step();
    driver().touchUp(p + Vec2{0, 120});
    // Thirty frames give a late spring or glide time to show before the offset is compared.
    driver().step(30);
    EXPECT_EQ(strip->getContentOffset(), newTop);
    EXPECT_TRUE(clicks_.empty());

    driver().tap(itemCentre(strip, 2));
    ASSERT_EQ(clicks_.size(), 1u);
    EXPECT_EQ(clicks_[0].index, 2u);
    EXPECT_EQ(clicks_[0].item, strip->getItems()[2].get());
}

TEST_F(StripTouchTest, ChangingTheAdapterStopsTheGlide) {
    Ubo::MyScollView* strip = row();
    driver().drag({{480, 470}, {180, 470}}, 0.15); // a flick: it goes on after the release
    // The glide must really be running here, or the check after the change would pass without
    // testing anything.
    ASSERT_TRUE(strip->isDecelerating());
    strip->changeAdapter(recordingAdapter({kButtons[0], kButtons[1]}));
    EXPECT_FALSE(strip->isDecelerating());
    driver().step(30);
    EXPECT_EQ(strip->getContentOffset(), Vec2(0, 0));
}

TEST_F(StripTouchTest, AClickMayRefillOrRemoveTheStrip) {
    Ubo::MyScollView* strip = row();
    // Held by the test because no strip refers to this adapter until the first click installs it.
    RefPtr<Ubo::MyBaseAdapter> second = recordingAdapter({kButtons[5], kButtons[4]});
    // The refill happens inside the click of an item that is itself being replaced, so the strip
    // must finish handling the touch without relying on its old items.
    strip->getAdapter()->setItemClick([&](Ubo::EventSprite*, unsigned long, Ubo::MyScollView* s) { s->changeAdapter(second.get()); });
    driver().tap(itemCentre(strip, 0));
    ASSERT_EQ(strip->getAdapter(), second);
    ASSERT_EQ(strip->getItems().size(), 2u);

    second->setItemClick([&](Ubo::EventSprite*, unsigned long index, Ubo::MyScollView* s) {
        clicks_.push_back({nullptr, index, s});
        // Goes further than the refill: the strip leaves the scene while its own click is still
        // running.
        s->removeFromParent();
    });
    driver().tap(itemCentre(strip, 1));
    ASSERT_EQ(clicks_.size(), 1u);
    EXPECT_EQ(clicks_[0].index, 1u);
    // The test's own reference is released first, so that it does not keep the adapter alive
    // during the check.
    second.reset();
    EXPECT_TRUE(nothingLeftAfterRemoving());
}

TEST_F(StripTouchTest, UpdateButtonBuildsFreshItemsOfTheSameAdapter) {
    Ubo::MyScollView* strip = column();
    Ubo::MyBaseAdapter* adapter = strip->getAdapter();
    Ubo::EventSprite* before = strip->getItems()[0].get();
    // Builds the items anew without changing the adapter, so the adapter's click has to reach the
    // new sprites as well.
    strip->updateButton();
    EXPECT_EQ(strip->getAdapter(), adapter);
    ASSERT_EQ(strip->getItems().size(), kButtons.size());
    EXPECT_NE(strip->getItems()[0].get(), before);
    driver().tap(itemCentre(strip, 0));
    ASSERT_EQ(clicks_.size(), 1u);
    EXPECT_EQ(clicks_[0].item, strip->getItems()[0].get());
}

TEST_F(StripTouchTest, WithoutAnAdapterOrItsClickATapDoesNothing) {
    Ubo::MyScollView* strip = row();
    Vec2 p = itemCentre(strip, 0);
    strip->setAdapter(nullptr); // drops the adapter, keeps the items
    EXPECT_EQ(strip->getAdapter(), nullptr);
    EXPECT_EQ(strip->getItems().size(), kButtons.size());
    driver().tap(p);
    strip->changeAdapter(Ubo::MyBaseAdapter::create(kButtons)); // no click set
    driver().tap(p);
    // Covers both taps: the one on items left without an adapter and the one on items whose
    // adapter has no click.
    EXPECT_TRUE(clicks_.empty());
}

TEST_F(StripTouchTest, AMissingPictureLeavesAnEmptyItemAndKeepsTheOthersInPlace) {
    // Started before the strip is built, because the missing picture is reported while the items
    // are being made.
    LogCapture log;
    Ubo::MyScollView* strip =
        makeStrip(kRow, {120, 400}, Direction::Horizontal, {kButtons[0], "ui/no_such_picture.png", kButtons[1]}, 10);
    EXPECT_TRUE(log.contains("no_such_picture.png")) << log.text();
    ASSERT_EQ(strip->getItems().size(), 3u);
    // The failed picture still takes up a place in the list with a size of zero, so the button
    // after it keeps index 2, matching its path.
    EXPECT_EQ(strip->getItems()[1]->getContentSize(), Size(0, 0));
    driver().tap(itemCentre(strip, 2));
    ASSERT_EQ(clicks_.size(), 1u);
    EXPECT_EQ(clicks_[0].index, 2u);
}

TEST_F(StripTouchTest, AnEmptyAdapterShowsNothingAndTakesTaps) {
    Ubo::MyScollView* strip = makeStrip(kRow, {120, 400}, Direction::Horizontal, {}, 10);
    EXPECT_TRUE(strip->getItems().empty());
    driver().tap({300, 470});
    driver().drag({{480, 470}, {180, 470}}, 0.2);
    driver().step(60);
    EXPECT_TRUE(clicks_.empty());
    // With no content there is nothing to scroll to, so a drag of 300 units has to end back at the
    // start.
    EXPECT_EQ(strip->getContentOffset().x, 0.0f);
}

TEST_F(StripTouchTest, AnAdapterGivesNoItemPastItsEnd) {
    LogCapture log;
    Ubo::MyBaseAdapter* adapter = Ubo::MyBaseAdapter::create({kButtons[0]});
    EXPECT_EQ(adapter->getCount(), 1u);
    // With a count of 1 only index 0 is valid; the first index past the end gives null and one
    // logged error.
    EXPECT_EQ(adapter->getItem(1), nullptr);
    EXPECT_EQ(log.count(LogLevel::Error), 1u);
    EXPECT_NE(adapter->getItem(0), nullptr);
    EXPECT_EQ(adapter->getFilePath(), std::vector<std::string>{kButtons[0]});
}

TEST_F(StripTouchTest, NothingIsLeftAfterTapsDragsAndRefills) {
    Ubo::MyScollView* strip = column();
    driver().tap(itemCentre(strip, 0));
    driver().drag({{190, 400}, {190, 600}}, 0.3);
    strip->changeAdapter(recordingAdapter({kButtons[1], kCandy}));
    // The second picture is 340 high and begins 120 + 10 = 130 below the top, so its centre, 300
    // down, lies inside the 400-high view.
    driver().tap(itemCentre(strip, 1));
    strip->updateButton();
    driver().advance(1);
    // One click for each of the two taps; the 200-unit drag between them adds none.
    EXPECT_EQ(clicks_.size(), 2u);
    clicks_.clear();
    EXPECT_TRUE(nothingLeftAfterRemoving());
}

} // namespace
