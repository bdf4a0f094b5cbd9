#pragma once
#include "engine/events/EventDispatcher.h"

#include <functional>

namespace engine {

class Node;

// The scene graph's answers to the event dispatcher: running state, parents and the drawing order of the scene
// `root` returns (children with negative z first, then the node, then the rest).
SceneGraphQueries sceneGraphQueries(std::function<Node*()> root);

} // namespace engine
