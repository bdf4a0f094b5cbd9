#include "engine/actions/ActionManager.h"
#include "engine/actions/Action.h"
#include "engine/scene/Node.h"

#include <algorithm>
#include <utility>

namespace engine {

ActionManager::ActionManager() = default;
ActionManager::~ActionManager() { removeAllActions(); }

ActionManager::Entry* ActionManager::find(const Node* target) const {
    auto it = entries_.find(target);
    return it == entries_.end() ? nullptr : it->second;
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) return;
    auto [it, inserted] = entries_.try_emplace(target, nullptr);
    if (inserted) {
        auto& made = order_.emplace_back(std::make_unique<Entry>());
        made->target = target;
        made->paused = paused;
        it->second = made.get();
    }
    Entry& entry = *it->second;
    if (updating_) entry.firstAddedDuringUpdate = std::min(entry.firstAddedDuringUpdate, entry.actions.size());
    entry.actions.emplace_back(action);
    action->startWithTarget(target);
}

void ActionManager::retire(RefPtr<Action> action) {
    action->stop();
    if (updating_) retired_.push_back(std::move(action));
}

void ActionManager::removeAllActions() {
    std::vector<Node*> targets;
    for (const auto& entry : order_)
        if (entry->target) targets.push_back(entry->target.get());
    for (Node* t : targets) removeAllActionsFromTarget(t);
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    Entry* entry = find(target);
    if (!entry) return;
    for (RefPtr<Action>& a : entry->actions)
        if (a) retire(std::exchange(a, nullptr));
    sweepTarget(target);
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    Node* target = action->getOriginalTarget();
    Entry* entry = find(target);
    if (!entry) return;
    for (RefPtr<Action>& a : entry->actions)
        if (a == action) {
            retire(std::exchange(a, nullptr));
            break;
        }
    sweepTarget(target);
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    Entry* entry = find(target);
    if (!entry) return;
    for (RefPtr<Action>& a : entry->actions)
        if (a && a->getTag() == tag) {
            retire(std::exchange(a, nullptr));
            break;
        }
    sweepTarget(target);
}

void ActionManager::removeAllActionsByTag(int tag, Node* target) {
    Entry* entry = find(target);
    if (!entry) return;
    for (RefPtr<Action>& a : entry->actions)
        if (a && a->getTag() == tag) retire(std::exchange(a, nullptr));
    sweepTarget(target);
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    Entry* entry = find(target);
    if (!entry) return nullptr;
    for (const RefPtr<Action>& a : entry->actions)
        if (a && a->getTag() == tag) return a.get();
    return nullptr;
}

std::size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    Entry* entry = find(target);
    if (!entry) return 0;
    return std::count_if(entry->actions.begin(), entry->actions.end(),
                         [](const RefPtr<Action>& a) { return a != nullptr; });
}

std::size_t ActionManager::getNumberOfRunningActions() const {
    std::size_t n = 0;
    for (const auto& entry : order_)
        if (entry->target) n += getNumberOfRunningActionsInTarget(entry->target.get());
    return n;
}

void ActionManager::pauseTarget(Node* target) {
    if (Entry* entry = find(target)) entry->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (Entry* entry = find(target)) entry->paused = false;
}

void ActionManager::sweepTarget(Node* target) {
    if (updating_) return; // swept after the update
    Entry* entry = find(target);
    if (!entry) return;
    std::erase(entry->actions, nullptr);
    if (!entry->actions.empty()) return;
    entries_.erase(target);
    // The slot stays in the order until a compaction, so stopping one target costs no search of the order.
    RefPtr<Node> finished = std::move(entry->target);
    ++leftSlots_;
    if (leftSlots_ > order_.size() / 2) compact();
    // Let go of the node once the lists are consistent: it may destroy it, and its cleanup may call back here.
}

void ActionManager::compact() {
    std::erase_if(order_, [](const std::unique_ptr<Entry>& entry) { return !entry->target; });
    leftSlots_ = 0;
}

void ActionManager::update(float dt) {
    updating_ = true;
    // Targets added during this update are not stepped until the next one. Entries are neither dropped nor moved
    // while updating, so the reference below survives the callbacks of the actions it steps.
    std::size_t targetCount = order_.size();
    for (std::size_t ti = 0; ti < targetCount; ++ti) {
        Entry& entry = *order_[ti];
        if (!entry.target || entry.paused) continue;
        // Actions added during this update (by a callback of an earlier target) wait for the next one too.
        std::size_t actionCount = std::min(entry.actions.size(), entry.firstAddedDuringUpdate);
        for (std::size_t ai = 0; ai < actionCount && ai < entry.actions.size(); ++ai) {
            // Alive through its step, whose callbacks may remove it.
            RefPtr<Action> action = entry.actions[ai];
            if (!action) continue;
            action->step(dt);
            // Index again: a callback may have added actions (growing the list) or removed this one.
            if (ai < entry.actions.size() && entry.actions[ai] == action && action->isDone())
                retire(std::exchange(entry.actions[ai], nullptr));
            if (entry.paused) break;
        }
    }
    updating_ = false;
    std::vector<RefPtr<Action>> retired;
    retired.swap(retired_);
    retired.clear();
    sweepAll();
}

void ActionManager::sweepAll() {
    std::vector<RefPtr<Node>> finished;
    for (auto& entry : order_) {
        if (!entry->target) continue;
        entry->firstAddedDuringUpdate = static_cast<std::size_t>(-1);
        std::erase(entry->actions, nullptr);
        if (entry->actions.empty()) {
            entries_.erase(entry->target.get());
            finished.push_back(std::move(entry->target));
            ++leftSlots_;
        }
    }
    if (leftSlots_ > 0) compact();
    // Letting go of a target may destroy it; do that once the lists are consistent.
    finished.clear();
}

} // namespace engine
