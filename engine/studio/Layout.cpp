/*
 * Lays a node tree out to a size by applying the rules stored in each node's layout component.
 * layoutTo sizes the root, then layoutChildren walks down and placeInParent resizes and moves each
 * child that has rules. A child is settled before its own children, as they measure against its
 * new content size.
 */
#include "engine/studio/Layout.h"

#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace engine::studio {

LayoutComponent* LayoutComponent::create(const LayoutRules& rules) {
    return createInitialised(new (std::nothrow) LayoutComponent(), [&](LayoutComponent& made) {
        made.setName(kComponentName);
        made.rules_ = rules;
        return true;
    });
}

LayoutComponent* LayoutComponent::of(const Node* node) {
    return node ? dynamic_cast<LayoutComponent*>(node->getComponent(kComponentName)) : nullptr;
}

namespace {

void placeInParent(Node* node, const LayoutRules& r, Size parent) {
    Size size = node->getContentSize();
    if (r.percentWidth) size.width = *r.percentWidth * parent.width;
    if (r.percentHeight) size.height = *r.percentHeight * parent.height;
    // Stretching reads both margins unchecked, so they must be set: a parent 400 wide with margins
    // 20 and 30 gives 350.
    if (r.stretchWidth) size.width = std::max(0.0f, parent.width - *r.left - *r.right);
    if (r.stretchHeight) size.height = std::max(0.0f, parent.height - *r.top - *r.bottom);
    node->setContentSize(size);

    // Margins measure the node's box as drawn (scaled), from its anchor.
    Vec2 anchor = node->isIgnoreAnchorPointForPosition() ? Vec2{} : node->getAnchorPoint();
    float boxW = size.width * std::fabs(node->getScaleX());
    float boxH = size.height * std::fabs(node->getScaleY());
    Vec2 p = node->getPosition();
    // The first rule present wins; a stretched node needs only its left margin here, since its
    // width already came from both.
    if (r.left) p.x = *r.left + anchor.x * boxW;
    else if (r.right) p.x = parent.width - *r.right - (1 - anchor.x) * boxW;
    else if (r.percentX) p.x = *r.percentX * parent.width;
    if (r.bottom) p.y = *r.bottom + anchor.y * boxH;
    else if (r.top) p.y = parent.height - *r.top - (1 - anchor.y) * boxH;
    else if (r.percentY) p.y = *r.percentY * parent.height;
    node->setPosition(p);
}

} // namespace

void layoutChildren(Node* node) {
    if (!node) return;
    Size size = node->getContentSize();
    // A copy is walked, so changes to the child list cannot upset the loop.
    for (Node* child : std::vector<Node*>(node->getChildren())) {
        if (LayoutComponent* layout = LayoutComponent::of(child)) placeInParent(child, layout->getRules(), size);
        layoutChildren(child);
    }
}

void layoutTo(Node* root, Size size) {
    if (!root) return;
    root->setContentSize(size);
    layoutChildren(root);
}

} // namespace engine::studio
