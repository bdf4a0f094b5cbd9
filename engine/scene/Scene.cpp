#include "engine/scene/Scene.h"
#include "engine/director/Director.h"

#include <new>

namespace engine {

Scene* Scene::create() {
    return createInitialised(new (std::nothrow) Scene());
}

bool Scene::init() {
    setAnchorPoint({0.5f, 0.5f});
    setIgnoreAnchorPointForPosition(true);
    setContentSize(Director::getInstance()->getVisibleSize());
    return true;
}

Layer* Layer::create() {
    return createInitialised(new (std::nothrow) Layer());
}

bool Layer::init() {
    setAnchorPoint({0.5f, 0.5f});
    setIgnoreAnchorPointForPosition(true);
    setContentSize(Director::getInstance()->getVisibleSize());
    return true;
}

} // namespace engine
