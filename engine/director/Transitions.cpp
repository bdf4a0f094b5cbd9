#include "engine/director/Transitions.h"

#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/actions/GridActions.h"
#include "engine/director/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/NodeGrid.h"

#include <new>

namespace engine {

// --- page turn -----------------------------------------------------------------------------------------------

namespace {

// Stops the node and everything under it (actions, schedules, particle emission): a paused screen draws the same
// picture every frame.
void pauseTree(Node* node) {
    node->pause();
    for (Node* child : node->getChildren()) pauseTree(child);
}

} // namespace

TransitionPageTurn* TransitionPageTurn::create(float duration, Scene* inScene, bool backwards) {
    return createInitialised(new (std::nothrow) TransitionPageTurn(), [&](TransitionPageTurn& made) {
        return made.initWithDuration(duration, inScene, backwards);
    });
}

bool TransitionPageTurn::initWithDuration(float duration, Scene* inScene, bool backwards) {
    if (!TransitionScene::initWithDuration(duration, inScene)) return false;
    backwards_ = backwards;
    page_ = NodeGrid::create();
    if (!page_) return false;
    page_->setTarget(backwards_ ? inScene_.get() : outScene_.get());
    addChild(page_.get());
    return true;
}

void TransitionPageTurn::startEffect() {
    Size visible = Director::getInstance()->getVisibleSize();
    // Cells of about the same shape whatever the screen's orientation.
    GridSize cells = visible.width < visible.height ? GridSize{12, 16} : GridSize{16, 12};
    ActionInterval* turn = PageTurn3D::create(duration_, cells);
    if (backwards_) turn = ReverseTime::create(turn);
    page_->runAction(turn);
    // Shape the page for the first frame already (backwards starts fully turned away).
    turn->update(0);
    if (!backwards_) {
        // The outgoing screen is a printed page from now on: it stands still, so its picture is drawn once and
        // that picture turned, instead of drawing the whole screen again every frame. It exits at the end anyway.
        pauseTree(outScene_.get());
        page_->setContentStill(true);
    }
    TransitionScene::startEffect();
}

void TransitionPageTurn::visit(Renderer* renderer, const AffineTransform& parentTransform, std::uint32_t parentFlags) {
    if (!visible_) return;
    Scene* below = backwards_ ? outScene_.get() : inScene_.get();
    below->visit(renderer, parentTransform, parentFlags);
    page_->visit(renderer, parentTransform * getNodeToParentTransform(), parentFlags);
}

// --- fade through a colour -----------------------------------------------------------------------------------

TransitionFade* TransitionFade::create(float duration, Scene* inScene, const Color3B& color) {
    return createInitialised(new (std::nothrow) TransitionFade(),
                             [&](TransitionFade& made) { return made.initWithDuration(duration, inScene, color); });
}

bool TransitionFade::initWithDuration(float duration, Scene* inScene, const Color3B& color) {
    if (!TransitionScene::initWithDuration(duration, inScene)) return false;
    color_ = color;
    veil_ = LayerColor::create(Color4B{color, 0});
    if (!veil_) return false;
    Director* director = Director::getInstance();
    veil_->setPosition(director->getVisibleOrigin());
    veil_->setContentSize(director->getVisibleSize());
    addChild(veil_.get());
    return true;
}

void TransitionFade::startEffect() {
    inScene_->setVisible(false);
    float half = duration_ * 0.5f;
    veil_->runAction(Sequence::create({FadeIn::create(half), CallFunc::create([this] {
                                           outScene_->setVisible(false);
                                           inScene_->setVisible(true);
                                       }),
                                       FadeOut::create(half), CallFunc::create([this] { finish(); })}));
}

} // namespace engine
