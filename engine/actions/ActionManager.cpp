#include "engine/actions/ActionManager.h"
#include "engine/actions/Action.h"
#include "engine/scene/Node.h"

#include <algorithm>
#include <utility>

namespace engine {

ActionManager::~ActionManager() { removeAllActions(); }

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) return;
    auto [it, inserted] = entries_.try_emplace(target);
    if (inserted) {
        it->second.paused = paused;
        order_.push_back(target);
        target->retain(); // a node with running actions stays alive until they end or are stopped
    }
    action->retain();
    it->second.actions.push_back(action);
    action->startWithTarget(target);
}

void ActionManager::retire(Action* action) {
    action->stop();
    if (updating_) retired_.push_back(action);
    else action->release();
}

void ActionManager::removeAllActions() {
    std::vector<Node*> targets = order_;
    for (Node* t : targets) removeAllActionsFromTarget(t);
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    auto it = entries_.find(target);
    if (it == entries_.end()) return;
    for (Action*& a : it->second.actions)
        if (a) retire(std::exchange(a, nullptr));
    sweepTarget(target);
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    Node* target = action->getOriginalTarget();
    auto it = entries_.find(target);
    if (it == entries_.end()) return;
    for (Action*& a : it->second.actions)
        if (a == action) {
            retire(std::exchange(a, nullptr));
            break;
        }
    sweepTarget(target);
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    auto it = entries_.find(target);
    if (it == entries_.end()) return;
    for (Action*& a : it->second.actions)
        if (a && a->getTag() == tag) {
            retire(std::exchange(a, nullptr));
            break;
        }
    sweepTarget(target);
}

void ActionManager::removeAllActionsByTag(int tag, Node* target) {
    auto it = entries_.find(target);
    if (it == entries_.end()) return;
    for (Action*& a : it->second.actions)
        if (a && a->getTag() == tag) retire(std::exchange(a, nullptr));
    sweepTarget(target);
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    auto it = entries_.find(target);
    if (it == entries_.end()) return nullptr;
    for (Action* a : it->second.actions)
        if (a && a->getTag() == tag) return a;
    return nullptr;
}

std::size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    auto it = entries_.find(target);
    if (it == entries_.end()) return 0;
    return std::count_if(it->second.actions.begin(), it->second.actions.end(), [](Action* a) { return a != nullptr; });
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
        std::erase(order_, target);
        target->release();
    }
}

void ActionManager::update(float dt) {
    updating_ = true;
    // Targets added during this update are not stepped until the next one.
    std::size_t targetCount = order_.size();
    for (std::size_t ti = 0; ti < targetCount && ti < order_.size(); ++ti) {
        Node* target = order_[ti];
        auto it = entries_.find(target);
        if (it == entries_.end() || it->second.paused) continue;
        std::size_t actionCount = it->second.actions.size();
        for (std::size_t ai = 0; ai < actionCount; ++ai) {
            // Re-find each time: a callback may add actions and grow the vector.
            auto& actions = entries_[target].actions;
            if (ai >= actions.size()) break;
            Action* action = actions[ai];
            if (!action) continue;
            action->retain();
            action->step(dt);
            auto& after = entries_[target].actions;
            if (ai < after.size() && after[ai] == action && action->isDone()) {
                after[ai] = nullptr;
                retire(action);
            }
            action->release();
            if (entries_[target].paused) break;
        }
    }
    updating_ = false;
    std::vector<Action*> retired;
    retired.swap(retired_);
    for (Action* a : retired) a->release();
    std::vector<Node*> targets = order_;
    for (Node* t : targets) sweepTarget(t);
}

} // namespace engine
