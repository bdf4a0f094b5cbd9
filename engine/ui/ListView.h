#pragma once
#include "engine/ui/ScrollView.h"

#include <vector>

namespace engine::ui {

// A scroll view whose children are items in one column (vertical) or one row (horizontal), in order, `itemsMargin`
// apart: from the top down or from the left on. Items are centred across the list unless a gravity says otherwise.
// The inner container grows to hold them all. Every child added to the list is an item.
class ListView : public ScrollView {
public:
    enum class Gravity { Left, Right, CenterHorizontal, Top, Bottom, CenterVertical };

    static ListView* create();
    bool init() override;

    void pushBackCustomItem(Node* item);
    void insertCustomItem(Node* item, std::size_t index);
    void removeItem(std::size_t index);
    void removeLastItem();
    void removeAllItems();
    const std::vector<Node*>& getItems() const { return items_; }
    // Null when the index is out of range.
    Node* getItem(std::size_t index) const { return index < items_.size() ? items_[index] : nullptr; }
    // -1 when the node is not an item.
    long getIndex(const Node* item) const;

    void setItemsMargin(float margin);
    float getItemsMargin() const { return margin_; }
    void setGravity(Gravity gravity);
    // Places the items again (after an item changed its size).
    void refreshView();

    void addChild(Node* child) override { insertCustomItem(child, items_.size()); }
    void addChild(Node* child, int localZOrder) override;
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;

protected:
    ListView() = default;
    void onContentSizeChanged() override;

private:
    std::vector<Node*> items_; // children of the inner container, in list order
    float margin_ = 0;
    Gravity gravity_ = Gravity::CenterVertical;
    bool placing_ = false;
};

} // namespace engine::ui
