/*
 * Turns an adapter's items into a scrolling row or column and tells a tap from a drag. Setting an
 * adapter drops the old items, asks for new ones, points their touch-down and touch-end callbacks
 * at the strip, places them and then adds them to the container. During a touch the strip's own
 * handlers keep the `moved` flag, which the item's touch-end callback reads to choose between a
 * click and a cancel. Those callbacks hold a plain pointer to the strip, so they must be cleared
 * before it goes.
 */
#include "strips/MyScollView.h"

#include "strips/EventSprite.h"
#include "strips/MyBaseAdapter.h"

#include "engine/base/Log.h"
#include "engine/events/Touch.h"

#include <algorithm>
#include <cmath>
#include <new>

using namespace engine;

namespace Ubo {

MyScollView* MyScollView::create(float width, float height) {
    return createInitialised(new (std::nothrow) MyScollView(),
                             [&](MyScollView& strip) { return strip.initWithViewSize({width, height}, nullptr); });
}

MyScollView::~MyScollView() {
    // Items kept elsewhere must not call back into a strip that is gone.
    dropItems();
    // The adapter may have been given to another strip since; only a link that still points here
    // is cut.
    if (adapter && adapter->getMyScollView() == this) adapter->setMyScollView(nullptr);
}

// --- adapter -------------------------------------------------------------------------------------------------

void MyScollView::changeAdapter(MyBaseAdapter* newAdapter) {
    RefPtr<MyBaseAdapter> keep(newAdapter); // it may be the current one, held only by this strip
    unscheduleAllCallbacks();
    stopScrolling();
    moved = false;
    if (Node* container = getContainer()) {
        container->removeAllChildren();
        container->stopAllActions();
        // Set after scrolling and the container's own actions have stopped, as either could move
        // it again.
        container->setPosition({0, 0});
    }
    setAdapter(newAdapter);
}

void MyScollView::dropItems() {
    // A plain pointer into `items`, so it must be cleared before the items are released.
    pressedItem = nullptr;
    for (const RefPtr<EventSprite>& item : items) {
        item->touchDownCallback = nullptr;
        item->touchEndCallback = nullptr;
        // An item that has since been put under another parent stays there.
        if (item->getParent() == getContainer()) item->removeFromParent();
    }
    items.clear();
}

void MyScollView::setAdapter(MyBaseAdapter* newAdapter) {
    if (!newAdapter) {
        if (adapter && adapter->getMyScollView() == this) adapter->setMyScollView(nullptr);
        adapter = nullptr;
        return;
    }
    if (adapter && adapter != newAdapter && adapter->getMyScollView() == this) adapter->setMyScollView(nullptr);
    adapter = newAdapter;
    // Linked before any item is asked for, so a getItem override can already reach its strip.
    adapter->setMyScollView(this);
    dropItems();

    float widest = 0, highest = 0;
    unsigned long count = adapter->getCount();
    for (unsigned long i = 0; i < count; ++i) {
        RefPtr<EventSprite> item = adapter->getItem(i);
        if (!item) {
            // An empty item keeps every later item at the position of its own picture path.
            log::error("strips", "item " + std::to_string(i) + " has no picture; left empty");
            item = EventSprite::create();
            if (!item) continue;
        }
        // A name scripts and bug reports can point at ("item0" is the first), unless the adapter gave one.
        if (item->getName().empty()) item->setName("item" + std::to_string(i));
        item->touchDownCallback = [this](EventSprite* e, int tag, Touch* t) { return touchDown(e, tag, t); };
        item->touchEndCallback = [this](EventSprite* e, int tag, Touch* t) { touchEnd(e, tag, t); };
        widest = std::max(widest, item->getContentSize().width);
        highest = std::max(highest, item->getContentSize().height);
        items.push_back(item);
    }
    if (getDirection() == Direction::Vertical) layOutVertically(widest, highest);
    else layOutHorizontally(widest, highest);
    for (const RefPtr<EventSprite>& item : items) {
        addChild(item.get()); // into the container
        item->savePosition();
    }
}

void MyScollView::layOutVertically(float widest, float) {
    Size view = getViewSize();
    float x = marginLeft + std::max(view.width, widest) / 2;
    // From the last item up, so the first one ends up at the top.
    float y = marginBottom;
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        float h = (*it)->getContentSize().height;
        // y is the lower edge of the item before this line and its centre after it, since items
        // are placed by their middle.
        y += h / 2;
        (*it)->setPosition({x, y});
        y += h / 2 + space;
    }
    // The loop adds a space above the top item too, which is taken off here: heights 100 and 60,
    // space 10 and margins of 5 leave y at 185 and a height of 180. The clamp matters for an empty
    // strip, where no space was added.
    Size content{std::max(0.0f, x + widest / 2 + marginRight), std::max(0.0f, y + marginTop - space)};
    setContentSize(content);
    // Lines up the content's top edge with the view's: content 180 high in a view of 120 gets the
    // offset -60.
    setContentOffset({0, view.height - content.height});
}

void MyScollView::layOutHorizontally(float, float highest) {
    Size view = getViewSize();
    float y = marginBottom + std::max(view.height, highest) / 2;
    float x = marginLeft;
    for (const RefPtr<EventSprite>& item : items) {
        float w = item->getContentSize().width;
        x += w / 2;
        item->setPosition({x, y});
        // Widths 100 and 60 with space 10 and a left margin of 5 give centres at 55 and 155.
        x += w / 2 + space + space;
    }
    Size content{std::max(0.0f, x + marginRight - space), std::max(0.0f, y + highest / 2 + marginTop)};
    setContentSize(content);
    setContentOffset({0, 0});
}

// --- tap versus drag -----------------------------------------------------------------------------------------

long MyScollView::indexOf(const EventSprite* item) const {
    auto it = std::find_if(items.begin(), items.end(), [item](const RefPtr<EventSprite>& e) { return e == item; });
    return it == items.end() ? -1 : static_cast<long>(it - items.begin());
}

void MyScollView::noteMovement(const Touch* touch) {
    Vec2 d = touch->getLocation() - touch->getStartLocation();
    // Movement across the strip is ignored: in a vertical strip, 30 sideways and 4 down is still a
    // tap.
    float along = getDirection() == Direction::Vertical ? d.y : d.x;
    // Set but not cleared here, so a finger that drags away and comes back to its start still
    // counts as dragging.
    if (std::fabs(along) > kTapSlop) moved = true;
}

bool MyScollView::touchDown(EventSprite* item, int, Touch* touch) {
    if (!isVisible()) return false;
    // An item scrolled out of a clipped view keeps its own touch rectangle, so without this test a
    // touch outside the view could press an item nobody sees.
    if (isClippingToBounds()) {
        Vec2 p = convertToNodeSpace(touch->getLocation());
        Size view = getViewSize();
        if (!Rect(0, 0, view.width, view.height).containsPoint(p)) return false;
    }
    pressedItem = item;
    return true;
}

void MyScollView::touchEnd(EventSprite* item, int, Touch* touch) {
    RefPtr<MyScollView> keepStrip(this); // the click may refill or remove the strip
    RefPtr<EventSprite> keepItem(item);
    // A finger that jumped on release has still moved.
    noteMovement(touch);
    if (!moved) {
        long index = indexOf(item);
        // A copy, so the function survives a click that replaces the adapter or its handler.
        MyBaseAdapter::ItemClick click = adapter ? adapter->getItemClick() : nullptr;
        if (click) click(item, static_cast<unsigned long>(index), this);
    } else {
        item->onTouchCancle(touch, nullptr);
    }
    // A click that rebuilds the strip has already cleared this through dropItems, hence the test.
    if (pressedItem) pressedItem->setLockMove(false);
    pressedItem = nullptr;
}

bool MyScollView::onTouchBegan(Touch* touch, Event* event) {
    // Cleared before the base class can decline the touch, so a drag does not spoil the next tap.
    moved = false;
    // The scroll view takes only touches inside its view while it and its ancestors are shown.
    return ContainerScrollView::onTouchBegan(touch, event);
}

void MyScollView::onTouchMoved(Touch* touch, Event* event) {
    ContainerScrollView::onTouchMoved(touch, event);
    noteMovement(touch);
}

} // namespace Ubo
