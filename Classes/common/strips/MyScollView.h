#pragma once
#include "engine/base/RefPtr.h"
#include "engine/ui/ContainerScrollView.h"

#include <vector>

namespace Ubo {

class EventSprite;
class MyBaseAdapter;

// A scrolling strip of tappable pictures, one row (horizontal) or one column (vertical), built from an adapter.
//
// A tap on an item calls the adapter's item click with the item and its position; a drag of the strip scrolls it
// and clicks nothing. The finger counts as dragging once it is more than kTapSlop from where it went down along the
// strip's direction. Items do not swallow touches, so the strip sees every touch on them and can scroll.
//
// Items are named "item0", "item1", ... by position unless the adapter names them.
//
// Layout: a vertical strip stacks the items from the top, `space` apart, centred in a column at least as wide as the
// view, and shows the first at the top; a horizontal one lines them up from the left, two spaces apart, centred in a
// row at least as high as the view, and shows the first at the left. Margins are empty borders inside the content.
class MyScollView : public engine::ContainerScrollView {
public:
    static constexpr float kTapSlop = 10.0f; // design units

    // A strip with a view of that size and an empty layer as its content container.
    static MyScollView* create(float width, float height);

    void setSpace(float value) { space = value; }
    float getSpace() const { return space; }
    void setMarginLeft(float value) { marginLeft = value; }
    void setMarginRight(float value) { marginRight = value; }
    void setMarginTop(float value) { marginTop = value; }
    void setMarginBottom(float value) { marginBottom = value; }

    // Clears the strip (schedules, a drag in progress, every child of the container, its actions and position),
    // then shows `adapter`.
    void changeAdapter(MyBaseAdapter* adapter);
    // Builds the items of `adapter` in place of the old ones; null only drops the current adapter.
    virtual void setAdapter(MyBaseAdapter* adapter);
    MyBaseAdapter* getAdapter() const { return adapter.get(); }
    // Rebuilds the items of the current adapter.
    void updateButton() { changeAdapter(adapter.get()); }

    // The items' touch-end and touch-down callbacks.
    virtual void touchEnd(EventSprite* item, int tag, engine::Touch* touch);
    virtual bool touchDown(EventSprite* item, int tag, engine::Touch* touch);

    const std::vector<engine::RefPtr<EventSprite>>& getItems() const { return items; }
    bool isMoved() const { return moved; }
    EventSprite* getPressedItem() const { return pressedItem; }

    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;

protected:
    MyScollView() = default;
    ~MyScollView() override;

private:
    void dropItems();
    void layOutVertically(float widest, float highest);
    void layOutHorizontally(float widest, float highest);
    // Sets `moved` once the touch is more than kTapSlop from its start along the strip.
    void noteMovement(const engine::Touch* touch);
    long indexOf(const EventSprite* item) const;

    std::vector<engine::RefPtr<EventSprite>> items;
    bool moved = false;
    float space = 0;
    float marginLeft = 0, marginRight = 0, marginTop = 0, marginBottom = 0;
    engine::RefPtr<MyBaseAdapter> adapter;
    EventSprite* pressedItem = nullptr; // one of `items`
};

} // namespace Ubo
