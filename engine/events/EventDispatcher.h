#pragma once
#include "engine/events/Event.h"
#include "engine/events/EventListener.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {

class Node;
class Touch;

// What the dispatcher asks of the scene graph, which sits a floor above it: the scene module answers
// (engine/scene/SceneGraphQueries.h) and the director installs the answers. Nodes are only keys here.
struct SceneGraphQueries {
    std::function<bool(const Node*)> isRunning;
    std::function<const Node*(const Node*)> parentOf;
    // The nodes of the drawn scene, back-most first.
    std::function<std::vector<const Node*>()> drawingOrder;
};

// Delivers touches, keys, acceleration and custom events to listeners. Order: fixed priorities below zero
// (lowest first), then listeners bound to nodes, front-most in drawing order first, then fixed priorities above
// zero. Listeners may be added or removed while an event is being dispatched.
class EventDispatcher {
public:
    ~EventDispatcher();

    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    // Priority 0 is reserved for scene-graph listeners and is refused.
    void addEventListenerWithFixedPriority(EventListener* listener, int fixedPriority);
    EventListenerCustom* addCustomEventListener(const std::string& eventName,
                                                std::function<void(EventCustom*)> callback);
    void removeEventListener(EventListener* listener);
    void removeCustomEventListeners(const std::string& eventName);
    void removeEventListenersForTarget(Node* target, bool recursive = false);
    void removeAllEventListeners();
    void pauseEventListenersForTarget(Node* target, bool recursive = false);
    void resumeEventListenersForTarget(Node* target, bool recursive = false);
    void setPriority(EventListener* listener, int fixedPriority);
    bool hasListener(const EventListener* listener) const;
    // The nodes whose touch listeners a touch could reach now (registered, enabled, not paused), each once, in no
    // set order: what a simulated player aims at.
    std::vector<Node*> touchListenerNodes() const;
    // Those of them whose listener swallows the touches it claims: what keeps a touch from whatever lies behind.
    std::vector<Node*> swallowingTouchNodes() const;

    // The global switch: while off, nothing is delivered.
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }

    void dispatchTouchEvent(EventTouch& event);
    void dispatchEvent(Event& event);
    void dispatchCustomEvent(const std::string& eventName, void* userData = nullptr);

    // How listeners' nodes are placed and found running; set by the director.
    void setSceneGraph(SceneGraphQueries queries) { sceneGraph_ = std::move(queries); }

private:
    // Listeners that may receive `kind` events, in delivery order, held for the length of a dispatch.
    std::vector<RefPtr<EventListener>> orderedListeners(EventListener::Kind kind, const std::string* customName);
    void sweep();
    // Forgets the touches of an ended or cancelled event in every listener that claimed them, calling nothing.
    void dropClaims(const EventTouch& event);
    bool deliverable(const EventListener* l) const { return l->registered_ && l->enabled_ && !l->paused_; }
    void registerListener(EventListener* listener);

    // Retained by hand while registered, not RefPtrs: walked and sorted for every event; registerListener, sweep and
    // the destructor are the only places that retain and release.
    std::vector<EventListener*> listeners_;
    bool isInSubtree(const Node* node, const Node* root) const;

    SceneGraphQueries sceneGraph_;
    bool enabled_ = true;
    int dispatching_ = 0;
    std::uint64_t nextOrder_ = 1;
};

} // namespace engine
