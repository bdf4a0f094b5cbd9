#pragma once
#include "engine/base/RefPtr.h"

#include <cstddef>
#include <memory>
#include <unordered_map>
#include <vector>

namespace engine {

class Action;
class Node;

// Steps the running actions of every target once per frame. Actions added or removed during the step are safe:
// removals are marked and swept afterwards; additions run from the next frame on.
class ActionManager {
public:
    ActionManager(); // out of line, with the destructor: the held actions and nodes are complete there
    ~ActionManager();

    void addAction(Action* action, Node* target, bool paused);
    void removeAllActions();
    void removeAllActionsFromTarget(Node* target);
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsByTag(int tag, Node* target);
    Action* getActionByTag(int tag, const Node* target) const;
    std::size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    std::size_t getNumberOfRunningActions() const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);

    void update(float dt);

private:
    struct Entry {
        RefPtr<Node> target; // null once the target has no actions left; the slot goes at the next compaction
        std::vector<RefPtr<Action>> actions; // a slot is null from its removal until the sweep
        bool paused = false;
        // Actions from this index on were added during the current update and wait for the next one.
        std::size_t firstAddedDuringUpdate = static_cast<std::size_t>(-1);
    };
    Entry* find(const Node* target) const;
    void retire(RefPtr<Action> action); // stop it, and let go of it once the update is over
    void sweepTarget(Node* target);
    void sweepAll(); // after an update: drop finished actions and targets left without any
    void compact();  // drops the slots of targets that have left

    // Targets in the order they got their first action, so updates run in a stable order; the update walks this
    // list directly. Entries never move (each is allocated once), so the lookup for the calls that name a target
    // can point at them. A node with running actions stays alive until they end or are stopped.
    std::vector<std::unique_ptr<Entry>> order_;
    std::unordered_map<const Node*, Entry*> entries_;
    std::size_t leftSlots_ = 0; // entries in order_ whose target has left
    bool updating_ = false;
    std::vector<RefPtr<Action>> retired_;
};

} // namespace engine
