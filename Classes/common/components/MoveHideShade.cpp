/*
 * Fades a dragged node's own picture out and back by listening to the drag component's move and
 * cancel events. Both handlers look the children up by name each time, so a node with neither
 * "noshade" nor "moving" keeps its picture throughout.
 */
#include "components/MoveHideShade.h"

#include "engine/actions/ActionInterval.h"

using namespace engine;

IMPLEMENT_DYNCLASS(MoveHideShade)

bool MoveHideShade::init() {
    if (!TouchMoveComponent::init()) return false;
    addListners(ComponentTouchMove, [](OrvComponent* self, OperateListner*) { static_cast<MoveHideShade*>(self)->hideShade(); });
    addListners(ComponentTouchCancle, [](OrvComponent* self, OperateListner*) { static_cast<MoveHideShade*>(self)->showShade(); });
    return true;
}

void MoveHideShade::hideShade() {
    Node* node = getOwner();
    if (!node) return;
    Node* noshade = node->getChildByName("noshade");
    Node* movingPicture = node->getChildByName("moving");
    if (!noshade && !movingPicture) return;
    // With cascading on, the node's opacity of 0 would also hide the children that must stay
    // visible.
    node->setCascadeOpacityEnabled(false);
    node->setOpacity(0);
    if (movingPicture) movingPicture->setOpacity(255);
}

void MoveHideShade::showShade() {
    Node* node = getOwner();
    if (!node) return;
    if (node->getChildByName("noshade")) {
        node->setCascadeOpacityEnabled(false);
        node->runAction(FadeTo::create(kShadeFadeIn, 255));
    }
    // With a "moving" child the node's opacity returns at once, in the same call that hides the
    // child.
    if (Node* movingPicture = node->getChildByName("moving")) {
        movingPicture->setOpacity(0);
        node->setOpacity(255);
    }
}
