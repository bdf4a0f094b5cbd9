#include "engine/director/TransitionScene.h"

#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/director/Director.h"
#include "engine/base/Scheduler.h"
#include "engine/events/EventDispatcher.h"

#include <new>

namespace engine {

TransitionScene* TransitionScene::create(float duration, Scene* inScene) {
    return createInitialised(new (std::nothrow) TransitionScene(),
                             [&](TransitionScene& made) { return made.initWithDuration(duration, inScene); });
}

bool TransitionScene::initWithDuration(float duration, Scene* inScene) {
    if (!inScene || !Scene::init()) return false;
    duration_ = duration;
    inScene_ = inScene;
    outScene_ = Director::getInstance()->getRunningScene();
    // Made while another transition runs: that one is cut short when this one starts, and its incoming scene is the
    // one this one leaves.
    if (auto* running = dynamic_cast<TransitionScene*>(outScene_.get())) outScene_ = running->getInScene();
    if (!outScene_) outScene_ = Scene::create();
    return inScene_ != outScene_;
}

void TransitionScene::onEnter() {
    Scene::onEnter();
    getEventDispatcher()->setEnabled(false);
    outScene_->onExitTransitionDidStart();
    inScene_->onEnter();
    startEffect();
}

void TransitionScene::startEffect() {
    runAction(Sequence::create({DelayTime::create(duration_), CallFunc::create([this] { finish(); })}));
}

void TransitionScene::finish() {
    if (finished_) return;
    finished_ = true;
    inScene_->setVisible(true);
    outScene_->setVisible(false);
    // Swap scenes on the next tick, outside whatever action called us.
    sendCleanupToOutScene_ = Director::getInstance()->isSendCleanupToScene();
    // The queued call holds the transition; if the engine ends first, dropping the call lets it go. The outgoing
    // scene is shown again once it is off the screen: a pushed-over scene is popped back into view later. A move
    // asked for meanwhile (this transition cut short, or a new scene waiting to run) is not undone by the swap.
    RefPtr<TransitionScene> self(this);
    getScheduler()->performInNextTick([self] {
        Director* director = Director::getInstance();
        if (director->getRunningScene() == self.get() && !director->hasNextScene())
            director->replaceScene(self->inScene_.get());
        self->outScene_->setVisible(true);
    });
}

void TransitionScene::cutShort() {
    stopAllActions();
    finish();
}

void TransitionScene::onExit() {
    Scene::onExit();
    getEventDispatcher()->setEnabled(true);
    outScene_->onExit();
    inScene_->onEnterTransitionDidFinish();
}

void TransitionScene::cleanup() {
    Scene::cleanup();
    if (sendCleanupToOutScene_) outScene_->cleanup();
}

void TransitionScene::visit(Renderer* renderer, const AffineTransform& parentTransform, std::uint32_t parentFlags) {
    Scene* first = incomingOnTop() ? outScene_.get() : inScene_.get();
    Scene* second = incomingOnTop() ? inScene_.get() : outScene_.get();
    first->visit(renderer, parentTransform, parentFlags);
    second->visit(renderer, parentTransform, parentFlags);
    Scene::visit(renderer, parentTransform, parentFlags);
}

} // namespace engine
