#include "helpers/NodeHelper.h"

#include "engine/base/RefPtr.h"
#include "engine/director/Director.h"
#include "engine/scene/Node.h"

using namespace engine;

void NodeHelper::coverVisibleArea(Node* bg) {
    if (!bg) return;
    Size visible = Director::getInstance()->getVisibleSize();
    Size size = bg->getContentSize();
    if (size.height > 0 && size.height * bg->getScaleY() < visible.height) bg->setScale(visible.height / size.height);
    if (size.width > 0 && size.width * bg->getScaleX() < visible.width) bg->setScale(visible.width / size.width);
}

void NodeHelper::reAddNode(Node* node, Node* newParent) {
    if (!node || !newParent || node->getParent() == newParent) return;
    Vec2 world = node->getParent() ? node->getParent()->convertToWorldSpace(node->getPosition()) : node->getPosition();
    RefPtr<Node> kept = node; // between the two parents nothing else holds it
    node->removeFromParentAndCleanup(false);
    node->setPosition(newParent->convertToNodeSpace(world));
    newParent->addChild(node);
}
