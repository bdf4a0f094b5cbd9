#pragma once
#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"
#include "engine/ui/CheckBox.h"

#include <functional>
#include <vector>

namespace engine::ui {
class ListView;
}

// Turns the check boxes of a node into a one-of-many category bar. A box touched becomes the selected one (the
// select callback hears it) and the one before is deselected silently; the selected box touched again is deselected
// (the unselect callback hears it) or, without an unselect callback, stays selected. When the node is a list view,
// the bar scrolls back and forward by one box.
//
// A box's index is its position among the bar's boxes: the node's children, or the items of a list view.
// Kept by value in its owner; not copyable, since the boxes call back into it.
class CheckBoxListView {
public:
    using Callback = std::function<void(engine::ui::CheckBox* box, unsigned long index)>;
    static constexpr float kPageTime = 0.2f;

    CheckBoxListView() = default;
    ~CheckBoxListView();
    CheckBoxListView(const CheckBoxListView&) = delete;
    CheckBoxListView& operator=(const CheckBoxListView&) = delete;

    // A new box was selected.
    Callback selectCallback;
    // The selected box was touched again.
    Callback unselectCallback;

    // Gives every check box below `node` (at any depth) the bar's touch handler; measures the step between boxes
    // the first time.
    void setContainer(engine::Node* node);
    engine::Node* getContainer() const { return container.get(); }
    // The container when it is a list view, else null.
    engine::ui::ListView* getListView() const;
    // Scroll the list one box back or forward (only for a list view, while the bar is enabled).
    void preScolll();
    void nextScoll();
    // Selects box `index` without callbacks (nothing when it is out of range or already selected).
    void chooseIndex(unsigned long index);
    // Deselects the selected box; none is selected afterwards.
    void resetState();
    // A disabled bar undoes the touches on its boxes.
    void setEnable(bool enable) { enabled = enable; }
    bool isEnable() const { return enabled; }
    // The selected box is tinted grey.
    void setUserGary(bool useGrey) { this->useGrey = useGrey; }
    engine::ui::CheckBox* getCurrent() const { return current.get(); }
    // Distance between neighbouring boxes; -1 until measured.
    int getStep() const { return step; }

private:
    void touchBtn(engine::ui::CheckBox* box, engine::ui::TouchEventType type);
    // The bar's boxes in index order: the container's children, or its items when it is a list view.
    std::vector<engine::Node*> boxes() const;
    long indexOf(const engine::Node* box) const;
    void select(engine::ui::CheckBox* box);
    void deselect(engine::ui::CheckBox* box);
    void scrollByBoxes(int pages);
    void forEachCheckBox(engine::Node* node, const std::function<void(engine::ui::CheckBox*)>& fn);

    engine::RefPtr<engine::Node> container;
    engine::RefPtr<engine::ui::CheckBox> current;
    bool enabled = true;
    int step = -1;
    bool useGrey = false;
};
