/*
 * Keeps a flat list of reference-counted listeners and delivers each event synchronously to those
 * that match its kind. Removal only clears a listener's registered flag; the entry leaves the list
 * in a sweep, put off until the outermost dispatch has ended, so callbacks can add and remove
 * freely. A dispatch works on an ordered snapshot taken at its start and checks each listener's
 * state again just before calling it. Touches have their own path, because a listener that accepts
 * a touch's start claims it and then receives the rest of that touch. Tree questions go through
 * the installed scene-graph queries, with a fallback when one is not set.
 */
#include "engine/events/EventDispatcher.h"

#include "engine/base/Log.h"
#include "engine/events/Touch.h"

#include <algorithm>
#include <unordered_map>

namespace engine {

// Listeners that others still hold outlive the dispatcher. Clearing the flag lets them be
// registered again, since the add methods refuse a listener whose flag is set.
EventDispatcher::~EventDispatcher() {
    for (EventListener* l : listeners_) {
        l->registered_ = false;
        l->release();
    }
}

void EventDispatcher::registerListener(EventListener* listener) {
    listener->registered_ = true;
    // A fresh number on every registration, so a listener removed and added again counts as the
    // newest when ties are broken.
    listener->order_ = nextOrder_++;
    // Removed during a dispatch and added again before the sweep: the entry (and its reference) is still there.
    if (std::find(listeners_.begin(), listeners_.end(), listener) != listeners_.end()) return;
    listener->retain();
    listeners_.push_back(listener);
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    if (!listener || !node) {
        log::warn("events", "a listener needs a listener object and a node");
        return;
    }
    if (listener->registered_) {
        log::warn("events", "the listener is already registered");
        return;
    }
    listener->node_ = node;
    listener->fixedPriority_ = 0;
    // A listener on a node that is not running yet starts paused and hears nothing until
    // resumeEventListenersForTarget is called for it. With no isRunning query installed it starts
    // active.
    listener->paused_ = sceneGraph_.isRunning && !sceneGraph_.isRunning(node);
    registerListener(listener);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int fixedPriority) {
    if (!listener) return;
    if (listener->registered_) {
        log::warn("events", "the listener is already registered");
        return;
    }
    if (fixedPriority == 0) {
        log::error("events", "fixed priority 0 is reserved for scene-graph listeners");
        return;
    }
    listener->node_ = nullptr;
    listener->fixedPriority_ = fixedPriority;
    // Clears a pause left from an earlier registration on a node. The pause and resume methods
    // skip listeners without a node, so nothing here would lift it later.
    listener->paused_ = false;
    registerListener(listener);
}

EventListenerCustom* EventDispatcher::addCustomEventListener(const std::string& eventName,
                                                             std::function<void(EventCustom*)> callback) {
    auto* l = EventListenerCustom::create(eventName, std::move(callback));
    // Priority 1 places these after all negative priorities and all node-bound listeners; among
    // themselves they run in the order they were added.
    addEventListenerWithFixedPriority(l, 1);
    return l;
}

// Takes effect at once even in the middle of a dispatch: the cleared flag makes deliverable()
// false, while the list entry and its reference stay until the sweep. Null or an unregistered
// listener is ignored.
void EventDispatcher::removeEventListener(EventListener* listener) {
    if (!listener || !listener->registered_) return;
    listener->registered_ = false;
    listener->node_ = nullptr;
    if (!dispatching_) sweep();
}

void EventDispatcher::removeCustomEventListeners(const std::string& eventName) {
    for (EventListener* l : listeners_)
        if (l->kind_ == EventListener::Kind::Custom &&
            static_cast<EventListenerCustom*>(l)->getEventName() == eventName)
            l->registered_ = false;
    // The loop above only marks entries, so the list does not change while it is walked. Inside a
    // dispatch the marked entries wait for the sweep at its end.
    if (!dispatching_) sweep();
}

// Climbs the parent links from the node, so a node counts as part of its own subtree. Without a
// parentOf query only the node itself matches.
bool EventDispatcher::isInSubtree(const Node* node, const Node* root) const {
    if (!sceneGraph_.parentOf) return node == root;
    for (const Node* n = node; n; n = sceneGraph_.parentOf(n))
        if (n == root) return true;
    return false;
}

// The recursive form relies on the parent links as they are now: listeners of a child already
// detached from the target are not found.
void EventDispatcher::removeEventListenersForTarget(Node* target, bool recursive) {
    for (EventListener* l : listeners_)
        if (l->node_ && (l->node_ == target || (recursive && isInSubtree(l->node_, target)))) {
            l->registered_ = false;
            l->node_ = nullptr;
        }
    if (!dispatching_) sweep();
}

void EventDispatcher::removeAllEventListeners() {
    for (EventListener* l : listeners_) l->registered_ = false;
    if (!dispatching_) sweep();
}

// Pausing is a flag, not a count: one resume undoes any number of pauses. Listeners bound to these
// nodes afterwards are not affected; their state comes from the isRunning query when they are
// added.
void EventDispatcher::pauseEventListenersForTarget(Node* target, bool recursive) {
    for (EventListener* l : listeners_)
        if (l->node_ && (l->node_ == target || (recursive && isInSubtree(l->node_, target)))) l->paused_ = true;
}

void EventDispatcher::resumeEventListenersForTarget(Node* target, bool recursive) {
    for (EventListener* l : listeners_)
        if (l->node_ && (l->node_ == target || (recursive && isInSubtree(l->node_, target)))) l->paused_ = false;
}

// Changes fixed-priority listeners only. The order is worked out anew for each event, so a
// dispatch already under way keeps its old order.
void EventDispatcher::setPriority(EventListener* listener, int fixedPriority) {
    if (!listener || !listener->registered_ || listener->node_ || fixedPriority == 0) return;
    listener->fixedPriority_ = fixedPriority;
}

// False as soon as a listener is removed, even while its entry awaits the sweep. The list is
// searched too, because the flag alone does not tell which dispatcher set it.
bool EventDispatcher::hasListener(const EventListener* listener) const {
    return listener && listener->registered_ &&
           std::find(listeners_.begin(), listeners_.end(), listener) != listeners_.end();
}

std::vector<Node*> EventDispatcher::touchListenerNodes() const {
    std::vector<Node*> nodes;
    for (const EventListener* l : listeners_)
        if (l->kind_ == EventListener::Kind::TouchOneByOne && l->node_ && deliverable(l) &&
            std::find(nodes.begin(), nodes.end(), l->node_) == nodes.end())
            nodes.push_back(l->node_);
    return nodes;
}

std::vector<Node*> EventDispatcher::swallowingTouchNodes() const {
    std::vector<Node*> nodes;
    for (const EventListener* l : listeners_)
        if (l->kind_ == EventListener::Kind::TouchOneByOne && l->node_ && deliverable(l) &&
            static_cast<const EventListenerTouchOneByOne*>(l)->swallow_ &&
            std::find(nodes.begin(), nodes.end(), l->node_) == nodes.end())
            nodes.push_back(l->node_);
    return nodes;
}

// The shortened list is in place before anything is released, since a release may destroy a
// listener along with whatever its callbacks hold. Must not run during a dispatch.
void EventDispatcher::sweep() {
    std::vector<EventListener*> kept;
    kept.reserve(listeners_.size());
    std::vector<EventListener*> dropped;
    for (EventListener* l : listeners_) (l->registered_ ? kept : dropped).push_back(l);
    listeners_.swap(kept);
    for (EventListener* l : dropped) l->release();
}

std::vector<RefPtr<EventListener>> EventDispatcher::orderedListeners(EventListener::Kind kind,
                                                                     const std::string* customName) {
    std::vector<EventListener*> negative, graph, positive;
    for (EventListener* l : listeners_) {
        if (l->kind_ != kind || !l->registered_) continue;
        // A name is passed only together with the custom kind, so the cast is valid once the kind
        // has matched.
        if (customName && static_cast<EventListenerCustom*>(l)->getEventName() != *customName) continue;
        if (l->node_) graph.push_back(l);
        else (l->fixedPriority_ < 0 ? negative : positive).push_back(l);
    }
    // Lowest number first, and the earlier registration first among equals: priorities 3, -1, 1,
    // -5 run as -5, -1, then the node-bound listeners, then 1, 3.
    auto byPriority = [](const EventListener* a, const EventListener* b) {
        if (a->fixedPriority_ != b->fixedPriority_) return a->fixedPriority_ < b->fixedPriority_;
        return a->order_ < b->order_;
    };
    std::stable_sort(negative.begin(), negative.end(), byPriority);
    std::stable_sort(positive.begin(), positive.end(), byPriority);
    if (!graph.empty()) {
        std::unordered_map<const Node*, std::size_t> order;
        if (sceneGraph_.drawingOrder)
            for (const Node* node : sceneGraph_.drawingOrder()) order.emplace(node, order.size());
        // Nodes off the running scene keep their place behind the drawn ones.
        auto rank = [&](const EventListener* l) {
            auto it = order.find(l->node_);
            // With A, B and C drawn in that order the ranks are 1, 2 and 3, and an unlisted node
            // gets 0. Sorting by falling rank calls C, B, A, then the unlisted ones.
            return it == order.end() ? std::size_t{0} : it->second + 1;
        };
        std::stable_sort(graph.begin(), graph.end(), [&](const EventListener* a, const EventListener* b) {
            std::size_t ra = rank(a), rb = rank(b);
            if (ra != rb) return ra > rb; // front-most first
            return a->order_ > b->order_; // the later listener of the same node first
        });
    }
    std::vector<RefPtr<EventListener>> all;
    all.reserve(negative.size() + graph.size() + positive.size());
    all.insert(all.end(), negative.begin(), negative.end());
    all.insert(all.end(), graph.begin(), graph.end());
    all.insert(all.end(), positive.begin(), positive.end());
    return all;
}

void EventDispatcher::dropClaims(const EventTouch& event) {
    for (EventListener* base : listeners_) {
        if (base->kind_ != EventListener::Kind::TouchOneByOne) continue;
        auto* l = static_cast<EventListenerTouchOneByOne*>(base);
        for (Touch* touch : event.getTouches()) std::erase(l->claimed_, touch);
    }
}

// Each touch walks the same snapshot from the front. A listener added by a callback is not in it
// and first hears the next event.
void EventDispatcher::dispatchTouchEvent(EventTouch& event) {
    if (!enabled_) {
        // Nothing is delivered, but a finger lifted meanwhile must not stay claimed for ever.
        if (event.getPhase() == EventTouch::Phase::Ended || event.getPhase() == EventTouch::Phase::Cancelled)
            dropClaims(event);
        return;
    }
    // A counter rather than a flag, because a callback may dispatch another event: the inner one
    // brings it from 2 back to 1 and leaves the sweep to the outer one.
    ++dispatching_;
    std::vector<RefPtr<EventListener>> listeners = orderedListeners(EventListener::Kind::TouchOneByOne, nullptr);
    for (Touch* touch : event.getTouches()) {
        RefPtr<Touch> held = touch; // alive through the callbacks, which may end the finger's record
        for (const RefPtr<EventListener>& base : listeners) {
            auto* l = static_cast<EventListenerTouchOneByOne*>(base.get());
            event.setCurrentTarget(l->node_);
            auto claimed = std::find(l->claimed_.begin(), l->claimed_.end(), touch);
            bool isClaimed = claimed != l->claimed_.end();
            bool consumed = false;
            switch (event.getPhase()) {
            case EventTouch::Phase::Began:
                if (deliverable(l) && l->onTouchBegan && l->onTouchBegan(touch, &event)) {
                    // The callback may have removed its own listener; then no claim is recorded,
                    // though a swallowing listener still consumes the touch.
                    if (l->registered_) l->claimed_.emplace_back(touch);
                    consumed = l->swallow_;
                }
                break;
            case EventTouch::Phase::Moved:
                if (isClaimed) {
                    if (deliverable(l) && l->onTouchMoved) l->onTouchMoved(touch, &event);
                    // Consumed even when the claimer is paused and was not called, so listeners
                    // behind it do not see a touch it has swallowed.
                    consumed = l->swallow_;
                }
                break;
            case EventTouch::Phase::Ended:
            case EventTouch::Phase::Cancelled:
                if (isClaimed) {
                    // Erased before the callbacks run: they may change the claim list, which would
                    // leave this iterator invalid.
                    l->claimed_.erase(claimed);
                    bool ended = event.getPhase() == EventTouch::Phase::Ended;
                    // A claimer is told how its touch finished even if it was paused meanwhile.
                    if (l->registered_ && l->enabled_) {
                        if (ended && l->onTouchEnded) l->onTouchEnded(touch, &event);
                        if (!ended && l->onTouchCancelled) l->onTouchCancelled(touch, &event);
                    }
                    consumed = l->swallow_;
                }
                break;
            }
            // Swallowing ends the walk for this touch only. If the front listener swallows the
            // first of two fingers, the second still starts again from the front;
            // stopPropagation() ends both loops.
            if (consumed || event.isStopped()) break;
        }
        if (event.isStopped()) break;
    }
    listeners.clear();
    if (--dispatching_ == 0) sweep();
}

void EventDispatcher::dispatchEvent(Event& event) {
    // Read once on entry: a callback that turns the switch off does not cut short the event being
    // delivered, but later and nested ones are dropped.
    if (!enabled_) return;
    if (event.getType() == Event::Type::Touch) {
        dispatchTouchEvent(static_cast<EventTouch&>(event));
        return;
    }
    EventListener::Kind kind = EventListener::Kind::Custom;
    const std::string* name = nullptr;
    switch (event.getType()) {
    case Event::Type::Keyboard: kind = EventListener::Kind::Keyboard; break;
    case Event::Type::Acceleration: kind = EventListener::Kind::Acceleration; break;
    case Event::Type::Custom: name = &static_cast<EventCustom&>(event).getEventName(); break;
    case Event::Type::Touch: break;
    }
    ++dispatching_;
    std::vector<RefPtr<EventListener>> listeners = orderedListeners(kind, name);
    for (const RefPtr<EventListener>& held : listeners) {
        EventListener* l = held.get();
        // Checked for each listener in turn, as an earlier callback may have removed, disabled or
        // paused this one since the snapshot was taken.
        if (!deliverable(l)) continue;
        event.setCurrentTarget(l->node_);
        switch (kind) {
        case EventListener::Kind::Keyboard: {
            auto* k = static_cast<EventListenerKeyboard*>(l);
            auto& key = static_cast<EventKeyboard&>(event);
            auto& handler = key.isPressed() ? k->onKeyPressed : k->onKeyReleased;
            if (handler) handler(key.getKeyCode(), &event);
            break;
        }
        case EventListener::Kind::Acceleration: {
            auto* a = static_cast<EventListenerAcceleration*>(l);
            if (a->onAcceleration) a->onAcceleration(static_cast<EventAcceleration&>(event).getAcceleration(), &event);
            break;
        }
        case EventListener::Kind::Custom: {
            auto* c = static_cast<EventListenerCustom*>(l);
            if (c->onEvent) c->onEvent(&static_cast<EventCustom&>(event));
            break;
        }
        case EventListener::Kind::TouchOneByOne: break;
        }
        if (event.isStopped()) break;
    }
    // Drops the snapshot's references first, so that the sweep can let go of the last one to a
    // removed listener.
    listeners.clear();
    if (--dispatching_ == 0) sweep();
}

// The event lives on the stack and delivery is finished on return, so a listener must not keep the
// event pointer. The user data is passed on untouched and stays the caller's to manage.
void EventDispatcher::dispatchCustomEvent(const std::string& eventName, void* userData) {
    EventCustom event(eventName, userData);
    dispatchEvent(event);
}

} // namespace engine
