#pragma once
#include "engine/base/RefPtr.h"

#include <functional>
#include <map>
#include <vector>

namespace engine {
class EventListener;
class Node;
} // namespace engine

// The back key, offered to the registered handlers front-most first; the first that returns true takes the press.
class KeyBackEvent {
public:
    static KeyBackEvent* getInstance();
    static bool onBackFalag; // the current press has been handled

    // `fn` is offered each press with the drawing priority of `node`, for as long as the node is in the scene.
    void addBackEvent(std::function<bool()> fn, engine::Node* node);
    void removeEvent(engine::Node* node);

    // Forget the listeners (a new engine in tests); the next getInstance() registers again.
    static void reset();
    // Let go of the listeners whose screen has gone (the dispatcher unregistered them). Done at each new
    // registration; a check that counts live objects asks for it first.
    void forgetEndedListeners();

private:
    KeyBackEvent();
    ~KeyBackEvent();
    std::map<engine::Node*, std::vector<engine::RefPtr<engine::EventListener>>> listeners_;
};
