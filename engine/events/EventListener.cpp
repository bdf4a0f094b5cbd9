/*
 * Builds touches and listeners on the heap and passes each one through autoreleased before handing
 * it out. The touch, one-by-one and keyboard factories only allocate, while the acceleration and
 * custom ones also take a callback and refuse an empty one before allocating.
 */
#include "engine/events/EventListener.h"
#include "engine/events/Touch.h"
#include "engine/base/Precondition.h"

#include <new>

namespace engine {

Touch* Touch::create(int id, Vec2 location) { return autoreleased(new (std::nothrow) Touch(id, location)); }

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() {
    return autoreleased(new (std::nothrow) EventListenerTouchOneByOne());
}

EventListenerKeyboard* EventListenerKeyboard::create() {
    return autoreleased(new (std::nothrow) EventListenerKeyboard());
}

EventListenerAcceleration*
EventListenerAcceleration::create(std::function<void(const Acceleration&, Event*)> callback) {
    if (!ENGINE_EXPECTS(callback != nullptr)) return nullptr;
    auto* l = autoreleased(new (std::nothrow) EventListenerAcceleration());
    // A nothrow new gives null instead of throwing when memory runs out, hence the test before the
    // store.
    if (l) l->onAcceleration = std::move(callback);
    return l;
}

EventListenerCustom* EventListenerCustom::create(std::string eventName, std::function<void(EventCustom*)> callback) {
    // An empty std::function equals nullptr, and calling one would throw.
    if (!ENGINE_EXPECTS(callback != nullptr)) return nullptr;
    auto* l = autoreleased(new (std::nothrow) EventListenerCustom());
    if (l) {
        l->eventName_ = std::move(eventName);
        l->onEvent = std::move(callback);
    }
    return l;
}

} // namespace engine
