/*
 * Turns the release of the back key into a custom event and offers it to handlers tied to nodes
 * until one accepts it. The single instance registers one keyboard listener, which clears the
 * shared flag and dispatches the event; each handler's listener reads that flag before calling its
 * function and stores the answer in it. Listeners are also kept by node, so that removeEvent can
 * unregister them.
 */
#include "helpers/KeyBackEvent.h"

#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/scene/Node.h"

#include <iterator>

using namespace engine;

bool KeyBackEvent::onBackFalag = false;

namespace {
KeyBackEvent* instance = nullptr;
const char* kBackEventName = "onBack";
} // namespace

KeyBackEvent* KeyBackEvent::getInstance() {
    if (!instance) instance = new KeyBackEvent();
    return instance;
}

void KeyBackEvent::reset() {
    delete instance;
    instance = nullptr;
    onBackFalag = false;
}

KeyBackEvent::KeyBackEvent() {
    auto* keys = EventListenerKeyboard::create();
    keys->onKeyReleased = [](KeyCode key, Event*) {
        if (key != KeyCode::Back) return;
        // Cleared before the dispatch; otherwise a press accepted earlier would keep the handlers
        // from being asked again.
        onBackFalag = false;
        Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(kBackEventName);
    };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(keys, 1);
}

KeyBackEvent::~KeyBackEvent() = default;

// Listeners whose node has gone were unregistered by the dispatcher; let them go.
void KeyBackEvent::forgetEndedListeners() {
    for (auto it = listeners_.begin(); it != listeners_.end();) {
        auto& list = it->second;
        std::erase_if(list, [](const RefPtr<EventListener>& l) { return !l->isRegistered(); });
        it = list.empty() ? listeners_.erase(it) : std::next(it);
    }
}

void KeyBackEvent::addBackEvent(std::function<bool()> fn, Node* node) {
    if (!fn || !node) return;
    // The map is keyed by node address, so ended entries go before a new node at a reused address
    // could share their list.
    forgetEndedListeners();
    auto* listener = EventListenerCustom::create(kBackEventName, [fn](EventCustom*) {
        // After one handler has returned true, later listeners skip their function for this press.
        if (!onBackFalag) onBackFalag = fn();
    });
    node->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, node);
    listeners_[node].push_back(listener);
}

void KeyBackEvent::removeEvent(Node* node) {
    auto it = listeners_.find(node);
    if (it == listeners_.end()) return;
    for (const RefPtr<EventListener>& l : it->second) Director::getInstance()->getEventDispatcher()->removeEventListener(l);
    listeners_.erase(it);
}
