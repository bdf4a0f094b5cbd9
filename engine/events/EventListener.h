/*
 * Defines the listeners that callers fill with callbacks and hand to EventDispatcher. The base
 * class holds the state by which the dispatcher, a friend, filters and sorts them. Each derived
 * class fixes its Kind in a private constructor and is made through create; the tag must match the
 * real class, because the dispatcher relies on it for its static_casts.
 */
#pragma once
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/events/Event.h"
#include "engine/events/Touch.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {

class Node;

class EventListener : public Ref {
public:
    enum class Kind { TouchOneByOne, Keyboard, Acceleration, Custom };
    Kind getKind() const { return kind_; }

    // A disabled listener is skipped; a paused one belongs to a node that is off stage or paused.
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    bool isPaused() const { return paused_; }
    bool isRegistered() const { return registered_; }
    Node* getSceneGraphNode() const { return node_; }
    int getFixedPriority() const { return fixedPriority_; }

protected:
    explicit EventListener(Kind kind) : kind_(kind) {}

private:
    friend class EventDispatcher;
    Kind kind_;
    bool enabled_ = true;
    // Independent of enabled_: a listener needs to be enabled and not paused to be offered an
    // event.
    bool paused_ = false;
    // Cleared at removal, while the dispatcher may still list the object until its sweep.
    bool registered_ = false;
    Node* node_ = nullptr;  // scene-graph priority when set
    int fixedPriority_ = 0; // otherwise
    // Grows with each registration and breaks ties between listeners of equal priority or the same
    // node.
    std::uint64_t order_ = 0;
};

class EventListenerTouchOneByOne : public EventListener {
public:
    static EventListenerTouchOneByOne* create();
    // Returning true claims the touch. Left empty, the listener gets no touches at all, since the
    // other three callbacks are called only for claimed ones.
    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;
    // A swallowing listener that claims a touch keeps it from the listeners behind it.
    void setSwallowTouches(bool swallow) { swallow_ = swallow; }
    bool isSwallowTouches() const { return swallow_; }
    const std::vector<RefPtr<Touch>>& getClaimedTouches() const { return claimed_; }

private:
    friend class EventDispatcher;
    EventListenerTouchOneByOne() : EventListener(Kind::TouchOneByOne) {}
    bool swallow_ = false;
    // Touches accepted in Began and not yet finished; the references keep them alive until then.
    std::vector<RefPtr<Touch>> claimed_;
};

class EventListenerKeyboard : public EventListener {
public:
    static EventListenerKeyboard* create();
    std::function<void(KeyCode, Event*)> onKeyPressed;
    std::function<void(KeyCode, Event*)> onKeyReleased;

private:
    EventListenerKeyboard() : EventListener(Kind::Keyboard) {}
};

class EventListenerAcceleration : public EventListener {
public:
    static EventListenerAcceleration* create(std::function<void(const Acceleration&, Event*)> callback);
    std::function<void(const Acceleration&, Event*)> onAcceleration;

private:
    EventListenerAcceleration() : EventListener(Kind::Acceleration) {}
};

class EventListenerCustom : public EventListener {
public:
    static EventListenerCustom* create(std::string eventName, std::function<void(EventCustom*)> callback);
    const std::string& getEventName() const { return eventName_; }
    std::function<void(EventCustom*)> onEvent;

private:
    EventListenerCustom() : EventListener(Kind::Custom) {}
    std::string eventName_;
};

} // namespace engine
