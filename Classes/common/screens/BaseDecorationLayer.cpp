/*
 * Runs the cycle of a category strip: choosing a category swaps the strip's adapter and shifts its
 * content out of place, and showing it plays a scene animation and then moves the content back by
 * the same distance. The two shifts cancel out only in pairs, so one creatIcon should be followed
 * by one showCatagore. A click on an item moves the shared marker to it and goes on to the derived
 * screen's handler. Resetting goes through a confirming dialog, and pictures of nodes are saved
 * with their editing handles hidden.
 */
#include "screens/BaseDecorationLayer.h"

#include "components/EditingHandles.h"
#include "helpers/ActionHelper.h"
#include "helpers/MyDialog.h"
#include "helpers/NodePicture.h"
#include "core/SoundPlayer.h"
#include "core/StudioLayer.h"
#include "strips/EventSprite.h"
#include "strips/MyBaseAdapter.h"
#include "strips/MyScollView.h"

#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/scene/Component.h"
#include "engine/ui/Widget.h"

using namespace engine;

namespace {
const char* const kTag = "BaseDecorationLayer";

bool isVertical(const Ubo::MyScollView* strip) {
    return strip->getDirection() == ContainerScrollView::Direction::Vertical;
}
} // namespace

void BaseDecorationLayer::touchEnd(ui::Widget* widget) {
    if (widget && widget->getName() == resetButtonName) askToReset();
}

void BaseDecorationLayer::askToReset() {
    MyDialog* dialog = MyDialog::create(resetQuestion, MyDialog::twoBtnPath);
    Scene* running = Director::getInstance()->getRunningScene();
    if (!dialog || !running) return;
    // The dialog lives in the running scene, which outlives this screen only when the screen is replaced
    // meanwhile; the dialog is modal, so its answer comes while the screen is still there.
    dialog->callback = [this](MyDialog*, int result) {
        // A result other than 0 leaves the decoration as it is.
        if (result == 0) reset();
    };
    running->addChild(dialog, MyDialog::kDialogZOrder);
}

void BaseDecorationLayer::stopPrompt() {
    BaseStepLayer::stopPrompt();
    if (!studioLayer) return;
    if (Node* down = studioLayer->getNodeByName("down")) {
        // Stopped before hiding, since an action still running could make the mark visible again.
        down->stopAllActions();
        down->setVisible(false);
    }
}

void BaseDecorationLayer::onEnterTransitionDidFinish() {
    BaseStepLayer::onEnterTransitionDidFinish();
    // The next button stands still until the screen itself brings it in.
    if (studioLayer)
        if (Node* next = studioLayer->getNodeByName("btn_next")) next->stopAllActions();
}

Ubo::MyBaseAdapter* BaseDecorationLayer::createAdapter(const std::string& category) {
    return Ubo::MyBaseAdapter::create(getIconPath(category));
}

std::vector<std::string> BaseDecorationLayer::getIconPath(const std::string&) { return {}; }

void BaseDecorationLayer::creatIcon(unsigned long index) {
    // The marker is a child of the item clicked last, so it is taken off before the items are
    // swapped; the RefPtr keeps it alive without a parent. This happens for a bad index too.
    if (selectionMarker) selectionMarker->removeFromParent();
    if (index >= categories.size()) {
        log::error(kTag, "there is no category number " + std::to_string(index));
        return;
    }
    // Set before the strip is looked at, so getCurrentCategory is right even while there is no
    // strip.
    currentCategory = categories[index];
    if (!strip) return;
    Ubo::MyBaseAdapter* adapter = createAdapter(currentCategory);
    if (!adapter) return;
    strip->changeAdapter(adapter);
    Node* content = strip->getContainer();
    // Read after changeAdapter, so the shift starts from where the new content lies. A vertical
    // strip resting at y 100 waits at 500, and slideStripIn takes the 400 off again.
    Vec2 rest = content->getPosition();
    content->setPosition(isVertical(strip) ? Vec2(rest.x, rest.y + kStripSlide) : Vec2(rest.x - kStripSlide, rest.y));
    adapter->setItemClick([this](Ubo::EventSprite* item, unsigned long i, Ubo::MyScollView* s) { catagoreClick(item, i, s); });
}

void BaseDecorationLayer::playSceneAnimation(const std::string& name, std::function<void()> done) {
    if (studioLayer) studioLayer->playActionOrFinish(name, std::move(done));
}

void BaseDecorationLayer::showCatagore() {
    playSceneAnimation(showAnimationName, [this] { slideStripIn(); });
}

void BaseDecorationLayer::slideStripIn() {
    if (!strip) return;
    Node* content = strip->getContainer();
    Vec2 by = isVertical(strip) ? Vec2(0, -kStripSlide) : Vec2(kStripSlide, 0);
    Ubo::MyScollView* target = strip;
    // The items bounce when the 0.5 seconds of sliding are over, but showEnd below runs at once,
    // so an override must not count on the strip having arrived.
    content->runAction(Sequence::create({MoveBy::create(kStripSlideTime, by), CallFunc::create([target] {
                                             for (const auto& item : target->getItems())
                                                 item->runAction(ActionHelper::getScaleBtnAction());
                                         })}));
    showEnd();
}

void BaseDecorationLayer::hideCatagore() {
    playSceneAnimation(hideAnimationName, [this] { hideEnd(); });
}

void BaseDecorationLayer::catagoreClick(Ubo::EventSprite* item, unsigned long index, Ubo::MyScollView* from) {
    if (selectionMarker && item) {
        // A node has one parent at a time, so the marker leaves its old item first; the RefPtr
        // holds it in between.
        selectionMarker->removeFromParent();
        Size size = item->getContentSize();
        // The centre in the item's own coordinates: an item of 120 by 80 gets the marker at (60,
        // 40).
        selectionMarker->setPosition(Vec2(size.width / 2, size.height / 2));
        item->addChild(selectionMarker.get(), -1);
    }
    SoundPlayer::getInstance()->playEffect(kClickSound);
    freeClick(item, index, from);
}

void BaseDecorationLayer::hideUi(Node* node) {
    if (!node) return;
    if (auto* handles = dynamic_cast<EditingHandles*>(node->getComponent(EditingHandles::kComponentName)))
        handles->hideUI();
    // Walks a copy of the child list, so a change to the list while handles are being hidden does
    // not invalidate the loop.
    for (Node* child : std::vector<Node*>(node->getChildren())) hideUi(child);
}

void BaseDecorationLayer::saveImage(Node* node, Size size, const std::string& name) {
    if (!node) return;
    // Done before drawing to keep the handles out of the picture; they are not shown again here.
    hideUi(node);
    // Both are kept because drawing needs the node's corner at the origin, and both are put back
    // whatever became of the save.
    const Vec2 position = node->getPosition(), anchor = node->getAnchorPoint();
    node->setPosition(Vec2(0, 0));
    node->setAnchorPoint(Vec2(0, 0));
    NodePicture::save(node, size, name);
    node->setAnchorPoint(anchor);
    node->setPosition(position);
}
