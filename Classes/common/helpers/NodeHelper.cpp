/*
 * Geometry helpers that take positions through world space, so that nodes under different parents,
 * or a node and the visible area, can be compared.
 */
#include "helpers/NodeHelper.h"

#include "core/CMVisibleRect.h"

#include "engine/base/RefPtr.h"
#include "engine/director/Director.h"
#include "engine/scene/Node.h"

#include <algorithm>

using namespace engine;

void NodeHelper::coverVisibleArea(Node* bg, std::optional<float> groundY) {
    if (!bg) return;
    Director* director = Director::getInstance();
    Size visible = director->getVisibleSize();
    Size size = bg->getContentSize();
    const float before = bg->getScaleY();
    if (size.height > 0 && size.height * bg->getScaleY() < visible.height) bg->setScale(visible.height / size.height);
    // The size checks also keep the divisions from a zero. A 640 x 960 background at scale 1 on a
    // 1280 x 960 area passes the height test and gets scale 2 here.
    if (size.width > 0 && size.width * bg->getScaleX() < visible.width) bg->setScale(visible.width / size.width);
    const float after = bg->getScaleY();
    Node* parent = bg->getParent();
    if (!groundY || after == before || !(before > 0) || !parent) return;

    // In the parent's space: the ground line, and the visible area's lower and upper edges.
    const Vec2 origin = director->getVisibleOrigin();
    const float groundWorld = origin.y + CMVisibleRect::getDesignOffset().y + *groundY;
    const float ground = parent->convertToNodeSpace({origin.x, groundWorld}).y;
    const float lower = parent->convertToNodeSpace(origin).y;
    const float upper = parent->convertToNodeSpace({origin.x, origin.y + visible.height}).y;
    // The background's point on the ground line before the scale is put back on it; the anchor stays where it
    // must for the picture to still cover.
    const float height = size.height * after, anchorBelow = bg->getAnchorPoint().y * height;
    // Distances from the ground line grow by the same ratio as the picture. With ground 100,
    // position 480 and scale 1 to 2, y = 100 + 380 * 2 = 860.
    float y = ground - (ground - bg->getPositionY()) * after / before;
    // The limits keep the top edge at or above `upper` and the bottom edge at or below `lower`.
    // std::clamp needs them in order, so the scaled height must be at least `upper` - `lower`.
    y = std::clamp(y, upper - height + anchorBelow, lower + anchorBelow);
    bg->setPositionY(y);
}

void NodeHelper::reAddNode(Node* node, Node* newParent) {
    if (!node || !newParent || node->getParent() == newParent) return;
    // Must be read while the old parent is still there; without a parent the position counts as
    // world already.
    Vec2 world = node->getParent() ? node->getParent()->convertToWorldSpace(node->getPosition()) : node->getPosition();
    RefPtr<Node> kept = node; // between the two parents nothing else holds it
    node->removeFromParentAndCleanup(false);
    node->setPosition(newParent->convertToNodeSpace(world));
    newParent->addChild(node);
}

Rect NodeHelper::worldRect(const Node* node) {
    if (!node) return {};
    const Rect box = node->getBoundingBox();
    const Node* parent = node->getParent();
    if (!parent) return box;
    // All four corners are needed because a turned parent tilts the box: at 45 degrees a 100 x 100
    // box covers about 141 x 141.
    const Vec2 corners[] = {{box.getMinX(), box.getMinY()}, {box.getMaxX(), box.getMinY()},
                            {box.getMinX(), box.getMaxY()}, {box.getMaxX(), box.getMaxY()}};
    Vec2 low = parent->convertToWorldSpace(corners[0]), high = low;
    for (Vec2 corner : corners) {
        const Vec2 world = parent->convertToWorldSpace(corner);
        low = {std::min(low.x, world.x), std::min(low.y, world.y)};
        high = {std::max(high.x, world.x), std::max(high.y, world.y)};
    }
    return {low.x, low.y, high.x - low.x, high.y - low.y};
}
