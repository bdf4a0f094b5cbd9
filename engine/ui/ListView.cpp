/*
 * Keeps the items in a vector of plain pointers beside the inner container, which holds them as
 * children; the two must change together. Adding, removing and changes of margin, gravity or size
 * end in refreshView(), which measures the items, sizes the container and then places them one by
 * one. The vector gives the list order, independent of the z-order.
 */
#include "engine/ui/ListView.h"

#include <algorithm>
#include <new>

namespace engine::ui {

ListView* ListView::create() {
    return createInitialised(new (std::nothrow) ListView());
}

bool ListView::init() { return ScrollView::init(); }

void ListView::pushBackCustomItem(Node* item) { insertCustomItem(item, items_.size()); }

void ListView::insertCustomItem(Node* item, std::size_t index) {
    // A node that already has a parent is ignored, so it can't be listed twice.
    if (!item || item->getParent()) return;
    getInnerContainer()->addChild(item);
    // An index past the end appends.
    items_.insert(items_.begin() + static_cast<long>(std::min(index, items_.size())), item);
    refreshView();
}

void ListView::addChild(Node* child, int z) {
    if (child) child->setLocalZOrder(z);
    pushBackCustomItem(child);
}
void ListView::addChild(Node* child, int z, int tag) {
    if (child) child->setTag(tag);
    addChild(child, z);
}
void ListView::addChild(Node* child, int z, const std::string& name) {
    if (child) child->setName(name);
    addChild(child, z);
}

void ListView::removeItem(std::size_t index) {
    if (index >= items_.size()) return;
    Node* item = items_[index];
    // Taken out of the vector first, because the pointer may no longer be valid once the container
    // lets go of the node.
    items_.erase(items_.begin() + static_cast<long>(index));
    getInnerContainer()->removeChild(item, true);
    refreshView();
}

void ListView::removeLastItem() {
    if (!items_.empty()) removeItem(items_.size() - 1);
}

void ListView::removeAllItems() {
    items_.clear();
    getInnerContainer()->removeAllChildrenWithCleanup(true);
    refreshView();
}

// A node that is not an item is ignored. The cleanup argument has no effect: removeItem() passes
// true to the container.
void ListView::removeChild(Node* child, bool) {
    long index = getIndex(child);
    if (index >= 0) removeItem(static_cast<std::size_t>(index));
}

void ListView::removeAllChildrenWithCleanup(bool) { removeAllItems(); }

long ListView::getIndex(const Node* item) const {
    auto it = std::find(items_.begin(), items_.end(), item);
    return it == items_.end() ? -1 : static_cast<long>(it - items_.begin());
}

void ListView::setItemsMargin(float margin) {
    margin_ = margin;
    refreshView();
}

void ListView::setGravity(Gravity gravity) {
    gravity_ = gravity;
    refreshView();
}

void ListView::onContentSizeChanged() {
    ScrollView::onContentSizeChanged();
    refreshView();
}

void ListView::refreshView() {
    // Returns when called again during placing, or before the inner container exists.
    if (placing_ || !getInnerContainer()) return;
    placing_ = true;
    bool vertical = getDirection() != Direction::Horizontal;
    float total = 0;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const Node* item = items_[i];
        Size s = item->getContentSize();
        total += (vertical ? s.height * std::abs(item->getScaleY()) : s.width * std::abs(item->getScaleX()));
        if (i > 0) total += margin_;
    }
    Size view = getContentSize();
    // Three items 40 high with a margin of 10 need 140. The container is never made smaller than
    // the view, so its real size is read back below; in a view 300 high the first item then starts
    // at 300, the top.
    setInnerContainerSize(vertical ? Size{view.width, total} : Size{total, view.height});
    Size inner = getInnerContainerSize();

    float cursor = vertical ? inner.height : 0; // top edge (vertical) or left edge (horizontal) of the next item
    for (Node* item : items_) {
        // A node that ignores its anchor is positioned by its lower left corner, the same as
        // anchor (0, 0).
        Vec2 anchor = item->isIgnoreAnchorPointForPosition() ? Vec2{} : item->getAnchorPoint();
        float w = item->getContentSize().width * std::abs(item->getScaleX());
        float h = item->getContentSize().height * std::abs(item->getScaleY());
        Vec2 p;
        if (vertical) {
            // With the cursor at 300, a height of 40 and anchor 0.5, y is 280; a margin of 10 then
            // moves the cursor to 250.
            p.y = cursor - (1 - anchor.y) * h;
            cursor -= h + margin_;
            switch (gravity_) {
            case Gravity::Left: p.x = anchor.x * w; break;
            case Gravity::Right: p.x = inner.width - (1 - anchor.x) * w; break;
            // Also takes the gravities meant for a row, so these centre the item in a column.
            default: p.x = inner.width * 0.5f - (0.5f - anchor.x) * w; break;
            }
        } else {
            p.x = cursor + anchor.x * w;
            cursor += w + margin_;
            switch (gravity_) {
            case Gravity::Bottom: p.y = anchor.y * h; break;
            case Gravity::Top: p.y = inner.height - (1 - anchor.y) * h; break;
            default: p.y = inner.height * 0.5f - (0.5f - anchor.y) * h; break;
            }
        }
        item->setPosition(p);
    }
    placing_ = false;
}

} // namespace engine::ui
