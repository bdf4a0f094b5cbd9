/*
 * Creates a component whose per-frame update does nothing unless overridden.
 */
#include "engine/scene/Component.h"

#include <new>

namespace engine {

Component* Component::create() {
    return createInitialised(new (std::nothrow) Component());
}

void Component::update(float) {}

} // namespace engine
