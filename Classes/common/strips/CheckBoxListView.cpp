/*
 * Gives the check boxes below a container one shared touch handler and keeps the selected one in
 * current. A release reaches touchBtn, which changes the selection and then calls the matching
 * callback; chooseIndex and resetState change it silently. setContainer has to come first, since
 * the boxes, their indexes and the paging step are taken from the container. The handlers point
 * back at this object, so they are removed when it is destroyed or changes container.
 */
#include "strips/CheckBoxListView.h"

#include "engine/actions/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/ui/ListView.h"

#include <algorithm>

using namespace engine;
using engine::ui::CheckBox;

namespace {

constexpr Color3B kGrey{166, 166, 166};

// The squash a touched box plays: it flattens, narrows and settles back to its size.
ActionInterval* squashBounce() {
    return Sequence::create({ScaleTo::create(0.13f, 1.0f, 0.8f), ScaleTo::create(0.11f, 0.82f, 1.0f),
                             ScaleTo::create(0.1f, 1.0f, 0.86f), ScaleTo::create(0.09f, 0.88f, 1.0f),
                             ScaleTo::create(0.08f, 1.0f, 0.89f), ScaleTo::create(0.07f, 1.0f, 1.0f)});
}

} // namespace

CheckBoxListView::~CheckBoxListView() {
    // The boxes may outlive the bar; they must not call back into it.
    if (container) forEachCheckBox(container.get(), [](CheckBox* box) { box->addTouchEventListener(nullptr); });
}

void CheckBoxListView::forEachCheckBox(Node* node, const std::function<void(CheckBox*)>& fn) {
    // The node itself is not visited. The child list is copied, so fn may change it during the
    // loop.
    for (Node* child : std::vector<Node*>(node->getChildren())) {
        if (auto* box = dynamic_cast<CheckBox*>(child)) fn(box);
        forEachCheckBox(child, fn);
    }
}

void CheckBoxListView::setContainer(Node* node) {
    if (!node) {
        log::warn("strips", "a category bar without a node does nothing");
        return;
    }
    if (container && container != node)
        forEachCheckBox(container.get(), [](CheckBox* box) { box->addTouchEventListener(nullptr); });
    container = node;
    forEachCheckBox(node, [this](CheckBox* box) {
        box->addTouchEventListener([this](Ref* sender, ui::TouchEventType type) {
            touchBtn(static_cast<CheckBox*>(sender), type);
        });
    });
    std::vector<Node*> all = boxes();
    // Boxes at x 60 and 180 give a step of 120. With fewer than two boxes it stays -1, which turns
    // paging off.
    if (step == -1 && all.size() >= 2) step = static_cast<int>(all[1]->getPositionX() - all[0]->getPositionX());
}

ui::ListView* CheckBoxListView::getListView() const { return dynamic_cast<ui::ListView*>(container.get()); }

std::vector<Node*> CheckBoxListView::boxes() const {
    if (!container) return {};
    if (ui::ListView* list = getListView()) return list->getItems();
    return container->getChildren();
}

long CheckBoxListView::indexOf(const Node* box) const {
    std::vector<Node*> all = boxes();
    auto it = std::find(all.begin(), all.end(), box);
    // -1 means the node is not itself in boxes(), as with a check box nested deeper in an item.
    return it == all.end() ? -1 : static_cast<long>(it - all.begin());
}

void CheckBoxListView::select(CheckBox* box) {
    box->setSelected(true);
    if (useGrey) box->setColor(kGrey);
    current = box;
}

// Leaves current alone; the callers replace or clear it.
void CheckBoxListView::deselect(CheckBox* box) {
    box->setSelected(false);
    box->setColor(Color3B::white());
}

// --- touches -------------------------------------------------------------------------------------------------

void CheckBoxListView::touchBtn(CheckBox* box, ui::TouchEventType type) {
    if (type != ui::TouchEventType::Ended) return;
    if (!enabled) {
        box->setSelected(!box->isSelected()); // undo the box's own toggle
        return;
    }
    RefPtr<CheckBox> keep(box);
    box->setColor(Color3B::white());
    box->runAction(squashBounce());
    auto index = static_cast<unsigned long>(indexOf(box));
    if (box == current.get()) {
        // The touch has already toggled the box off, so without an unselect callback it is ticked
        // again.
        if (!unselectCallback) {
            box->setSelected(true);
            if (useGrey) box->setColor(kGrey);
            return;
        }
        // Cleared before the call, so the callback finds nothing selected and may choose another
        // box.
        current = nullptr;
        Callback callback = unselectCallback; // the callback may replace itself
        callback(box, index);
        box->setColor(Color3B::white());
        return;
    }
    if (current) deselect(current.get());
    select(box);
    Callback callback = selectCallback;
    if (callback) callback(box, index);
}

// --- selection by code ---------------------------------------------------------------------------------------

void CheckBoxListView::chooseIndex(unsigned long index) {
    std::vector<Node*> all = boxes();
    if (index >= all.size() || all[index] == current.get()) return;
    if (current) deselect(current.get());
    current = nullptr;
    // The old box is already deselected, so an item that is not a check box leaves the bar with
    // none selected.
    if (auto* box = dynamic_cast<CheckBox*>(all[index])) select(box);
}

void CheckBoxListView::resetState() {
    if (current) deselect(current.get());
    current = nullptr;
}

// --- paging --------------------------------------------------------------------------------------------------

void CheckBoxListView::preScolll() { scrollByBoxes(-1); }
void CheckBoxListView::nextScoll() { scrollByBoxes(+1); }

void CheckBoxListView::scrollByBoxes(int pages) {
    ui::ListView* list = getListView();
    if (!list || !enabled) return;
    float inner = list->getInnerContainerSize().width;
    float view = list->getContentSize().width;
    // Nothing to page through: the boxes fit, or the step was never measured.
    if (inner <= view || step < 0) return;
    float x = list->getInnerContainerPosition().x;
    // Adding half a step before dividing finds the nearest page. With step 120, inner 960, view
    // 480 and x -250, (250 + 60) / 120 gives page 2; one page forward is 360 of the 480 scrollable
    // units, or 75 percent. One page back from page 0 gives -25, which the clamp turns into 0. A
    // step of 0 cannot be divided by, so it counts as page 0.
    int page = step == 0 ? 0 : static_cast<int>(-x + step / 2) / step;
    float percent = static_cast<float>(step * (page + pages)) / (inner - view) * 100;
    list->scrollToPercentHorizontal(std::clamp(percent, 0.0f, 100.0f), kPageTime, true);
}
