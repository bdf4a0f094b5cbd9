#include "engine/actions/ActionManager.h"
#include "engine/actions/Action.h"
#include "engine/scene/Node.h"

#include <algorithm>
#include <utility>

namespace engine {

ActionManager::ActionManager() = default;
ActionManager::~ActionManager() { removeAllActions(); }

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) return;
    auto [it, inserted] = entries_.try_emplace(target);
    if (inserted) {
        it->second.paused = paused;
        order_.emplace_back(target);
    }
    Entry& entry = it->second;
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
    for (const RefPtr<Node>& t : order_) targets.push_back(t.get());
    for (Node* t : targets) removeAllActionsFromTarget(t);
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    auto it = entries_.find(target);
    if (it == entries_.end()) return;
    for (RefPtr<Action>& a : it->second.actions)
        if (a) retire(std::exchange(a, nullptr));
    sweepTarget(target);
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    Node* target = action->getOriginalTarget();
    auto it = entries_.find(target);
    if (it == entries_.end()) return;
    for (RefPtr<Action>& a : it->second.actions)
        if (a == action) {
            retire(std::exchange(a, nullptr));
            break;
        }
    sweepTarget(target);
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    auto it = entries_.find(target);
    if (it == entries_.end()) return;
    for (RefPtr<Action>& a : it->second.actions)
        if (a && a->getTag() == tag) {
            retire(std::exchange(a, nullptr));
            break;
        }
    sweepTarget(target);
}

void ActionManager::removeAllActionsByTag(int tag, Node* target) {
    auto it = entries_.find(target);
    if (it == entries_.end()) return;
    for (RefPtr<Action>& a : it->second.actions)
        if (a && a->getTag() == tag) retire(std::exchange(a, nullptr));
    sweepTarget(target);
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    auto it = entries_.find(target);
    if (it == entries_.end()) return nullptr;
    for (const RefPtr<Action>& a : it->second.actions)
        if (a && a->getTag() == tag) return a.get();
    return nullptr;
}

std::size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    auto it = entries_.find(target);
    if (it == entries_.end()) return 0;
    return std::count_if(it->second.actions.begin(), it->second.actions.end(),
                         [](const RefPtr<Action>& a) { return a != nullptr; });
}

std::size_t ActionManager::getNumberOfRunningActions() const {
    std::size_t n = 0;
    for (auto& [target, entry] : entries_) n += getNumberOfRunningActionsInTarget(target);
    return n;
}

void ActionManager::pauseTarget(Node* target) {
    if (auto it = entries_.find(target); it != entries_.end()) it->second.paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (auto it = entries_.find(target); it != entries_.end()) it->second.paused = false;
}

void ActionManager::sweepTarget(Node* target) {
    if (updating_) return; // swept after the update
    auto it = entries_.find(target);
    if (it == entries_.end()) return;
    std::erase(it->second.actions, nullptr);
    if (it->second.actions.empty()) {
        entries_.erase(it);
        auto place = std::find(order_.begin(), order_.end(), target);
        RefPtr<Node> finished = std::move(*place); // let go of once the lists are consistent: it may destroy the node
        order_.erase(place);
    }
}

void ActionManager::update(float dt) {
    updating_ = true;
    // Targets added during this update are not stepped until the next one.
    std::size_t targetCount = order_.size();
    for (std::size_t ti = 0; ti < targetCount && ti < order_.size(); ++ti) {
        auto it = entries_.find(order_[ti].get());
        if (it == entries_.end() || it->second.paused) continue;
        // No entry is erased while updating, and references into the map survive insertions.
        Entry& entry = it->second;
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
    std::size_t kept = 0;
    for (RefPtr<Node>& target : order_) {
        auto it = entries_.find(target.get());
        if (it == entries_.end()) continue;
        Entry& entry = it->second;
        entry.firstAddedDuringUpdate = static_cast<std::size_t>(-1);
        std::erase(entry.actions, nullptr);
        if (entry.actions.empty()) {
            entries_.erase(it);
            finished.push_back(std::move(target));
        } else {
            order_[kept++] = std::move(target);
        }
    }
    order_.resize(kept);
    // Letting go of a target may destroy it; do that once the lists are consistent.
    finished.clear();
}

} // namespace engine
