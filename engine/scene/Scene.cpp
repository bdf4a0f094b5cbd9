/*
 * Makes scene roots and full-screen layers that take their size from the frame metrics once, in
 * init, so one made before the metrics change keeps its old size until somebody sets it again.
 */
#include "engine/scene/Scene.h"
#include "engine/base/FrameServices.h"

#include <new>

namespace engine {

Scene* Scene::create() {
    return createInitialised(new (std::nothrow) Scene());
}

bool Scene::init() {
    setAnchorPoint({0.5f, 0.5f});
    setIgnoreAnchorPointForPosition(true);
    setContentSize(frameServices().metrics().visibleSize);
    return true;
}

Layer* Layer::create() {
    return createInitialised(new (std::nothrow) Layer());
}

bool Layer::init() {
    setAnchorPoint({0.5f, 0.5f});
    setIgnoreAnchorPointForPosition(true);
    setContentSize(frameServices().metrics().visibleSize);
    return true;
}

} // namespace engine
