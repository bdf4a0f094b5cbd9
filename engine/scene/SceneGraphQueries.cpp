/*
 * Gives the event dispatcher its view of the node tree as three functions, which read the tree
 * afresh at each call.
 */
#include "engine/scene/SceneGraphQueries.h"

#include "engine/scene/Node.h"

namespace engine {

namespace {
void collectDrawingOrder(Node* node, std::vector<const Node*>& order) {
    // Sorted first, because the loop below stops at the first z of 0 or more: z of -1, 0 and 2
    // give the -1 child, the node, then the other two.
    node->sortAllChildren();
    const auto& children = node->getChildren();
    std::size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) collectDrawingOrder(children[i], order);
    order.push_back(node);
    for (; i < children.size(); ++i) collectDrawingOrder(children[i], order);
}
} // namespace

SceneGraphQueries sceneGraphQueries(std::function<Node*()> root) {
    SceneGraphQueries queries;
    queries.isRunning = [](const Node* node) { return node->isRunning(); };
    queries.parentOf = [](const Node* node) -> const Node* { return node->getParent(); };
    queries.drawingOrder = [root = std::move(root)] {
        std::vector<const Node*> order;
        // Without a root function or a scene the order is empty.
        if (Node* scene = root ? root() : nullptr) collectDrawingOrder(scene, order);
        return order;
    };
    return queries;
}

} // namespace engine
