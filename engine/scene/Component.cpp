#include "engine/scene/Component.h"

#include <new>

namespace engine {

Component* Component::create() {
    auto* c = new (std::nothrow) Component();
    if (c && c->init()) {
        c->autorelease();
        return c;
    }
    delete c;
    return nullptr;
}

void Component::update(float) {}

} // namespace engine
