/*
 * Lists what the player could touch in the current frame. Candidates come from the dispatcher's
 * touch listeners and from a walk of the shown scene for nodes with components; they are then
 * filtered, boxed, sorted into kinds and put in a repeatable order. The targets hold plain node
 * pointers, so they are for use at once, before the game runs on and may remove a node.
 */
#include "SoakTargets.h"

#include "strips/EventSprite.h"

#include "engine/director/Director.h"
#include "engine/director/TransitionScene.h"
#include "engine/events/EventDispatcher.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Widget.h"

#include <algorithm>

using namespace engine;

namespace {

// A node without a size of its own (a component's host, a plain group) is aimed at around its position.
constexpr float kSizelessReach = 40;
// A listener whose picture covers this much of the visible area is taken as the whole screen.
constexpr float kAreaShare = 0.8f;

// A hidden ancestor hides the node too, so the whole chain up to the root is checked. `node` must
// not be null.
bool shownOnScreen(const Node* node) {
    for (const Node* n = node; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return node->isRunning();
}

Rect worldBox(const Node& node) {
    const Size size = node.getContentSize();
    if (size.width <= 0 || size.height <= 0) {
        // The box is 80 by 80 units, centred on the anchor point.
        Vec2 at = node.convertToWorldSpace(node.getAnchorPointInPoints());
        return {at.x - kSizelessReach, at.y - kSizelessReach, 2 * kSizelessReach, 2 * kSizelessReach};
    }
    // All four corners are needed because a node or its parents may be turned or flipped: a 100 x
    // 50 picture turned by 90 degrees gets a box 50 wide and 100 high.
    Vec2 corners[] = {node.convertToWorldSpace({0, 0}), node.convertToWorldSpace({size.width, 0}),
                      node.convertToWorldSpace({0, size.height}), node.convertToWorldSpace({size.width, size.height})};
    float minX = corners[0].x, maxX = minX, minY = corners[0].y, maxY = minY;
    for (Vec2 c : corners) {
        minX = std::min(minX, c.x);
        maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y);
        maxY = std::max(maxY, c.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

// The part of `box` inside `area`; empty (zero size) when they do not meet.
Rect clipped(const Rect& box, const Rect& area) {
    float minX = std::max(box.getMinX(), area.getMinX()), maxX = std::min(box.getMaxX(), area.getMaxX());
    float minY = std::max(box.getMinY(), area.getMinY()), maxY = std::min(box.getMaxY(), area.getMaxY());
    // Boxes that only touch at an edge count as not meeting.
    if (maxX <= minX || maxY <= minY) return {};
    return {minX, minY, maxX - minX, maxY - minY};
}

Scene* shownScene() {
    Scene* running = Director::getInstance()->getRunningScene();
    // During a transition the running scene is the transition itself, so the scene coming in is
    // searched instead.
    if (auto* transition = dynamic_cast<TransitionScene*>(running)) running = transition->getInScene();
    return running;
}

void collectWithComponents(Node* node, std::vector<Node*>& found) {
    // An invisible node ends the walk for its whole subtree.
    if (!node->isVisible()) return;
    if (!node->getComponents().empty()) found.push_back(node);
    for (Node* child : node->getChildren())
        if (child) collectWithComponents(child, found);
}

} // namespace

std::vector<SoakTarget> findSoakTargets() {
    Director* director = Director::getInstance();
    const Rect visible{director->getVisibleOrigin(), director->getVisibleSize()};
    std::vector<Node*> nodes = director->getEventDispatcher()->touchListenerNodes();
    if (Scene* scene = shownScene()) collectWithComponents(scene, nodes);

    std::vector<SoakTarget> targets;
    for (Node* node : nodes) {
        if (!shownOnScreen(node)) continue;
        // A node with both a listener and components was gathered twice; the first entry stays.
        if (std::any_of(targets.begin(), targets.end(), [node](const SoakTarget& t) { return t.node == node; }))
            continue;
        Rect box = clipped(worldBox(*node), visible);
        // Testing the width is enough, as clipped returns either a box with both sides above zero
        // or an empty one.
        if (box.size.width <= 0) continue;
        SoakTarget target{node, node->getName(), SoakTarget::Kind::Thing, box};
        // Size is tested before type, so a widget or strip item that fills the screen is an Area
        // too. On 640 x 1136 the limit is 581,632 square units: 640 x 910 passes, 640 x 900 does
        // not.
        if (box.size.width * box.size.height >= kAreaShare * visible.size.width * visible.size.height)
            target.kind = SoakTarget::Kind::Area;
        else if (dynamic_cast<Ubo::EventSprite*>(node))
            target.kind = SoakTarget::Kind::StripItem;
        else if (dynamic_cast<ui::Widget*>(node))
            target.kind = SoakTarget::Kind::Button;
        targets.push_back(target);
    }
    // The dispatcher's list has no set order: sorted so that the same seed picks the same target.
    std::stable_sort(targets.begin(), targets.end(), [](const SoakTarget& a, const SoakTarget& b) {
        // Left edge first, then lower edge, then name. Node addresses are left out because they
        // can differ between runs; full ties keep the order they were gathered in.
        if (a.box.origin.x != b.box.origin.x) return a.box.origin.x < b.box.origin.x;
        if (a.box.origin.y != b.box.origin.y) return a.box.origin.y < b.box.origin.y;
        return a.name < b.name;
    });
    return targets;
}
