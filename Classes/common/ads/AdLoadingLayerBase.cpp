/*
 * Runs the ad interlude as a small state machine driven by a repeated check and by the ad events.
 * loadAd resets the flags, becomes the AdsManager delegate and asks for the ad after a short
 * delay; the events then record whether the ad opened, failed or closed. checkLoading weighs those
 * flags against the time window, and endNow queues the stored move followed by the layer's
 * removal. Static fields hold the current layer, the move and a pending foreground action, and
 * onExit clears them all.
 */
#include "ads/AdLoadingLayerBase.h"

#include "helpers/KeyBackEvent.h"
#include "ads/Orv_adLoadingLayer.h"

#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"

using namespace engine;

std::function<void()> AdLoadingLayerBase::loadingDoneCallback;
AdLoadingLayerBase* AdLoadingLayerBase::current = nullptr;
RefPtr<Action> AdLoadingLayerBase::foregroundAction;
Node* AdLoadingLayerBase::foregroundTarget = nullptr;

namespace {
const std::string kCheckKey = "adLoadingCheck";
const std::string kStartKey = "adLoadingStart";
} // namespace

AdLoadingLayerBase::AdLoadingLayerBase() = default;

AdLoadingLayerBase::~AdLoadingLayerBase() {
    // Repeats part of onExit for a layer destroyed without ever entering a scene; the comparisons
    // keep a newer layer or delegate in place.
    if (current == this) current = nullptr;
    if (AdsManager::getInstance()->getDelegate() == this) AdsManager::getInstance()->setDelegate(nullptr);
}

bool AdLoadingLayerBase::init() {
    if (!Layer::init()) return false;
    startSeconds = Director::getInstance()->getClock().wallSeconds();
    // Nothing below can be touched while the interlude is up.
    auto* swallow = EventListenerTouchOneByOne::create();
    swallow->setSwallowTouches(true);
    // Returning true claims the touch, which is what makes swallowing take effect for the
    // listeners behind this layer.
    swallow->onTouchBegan = [](Touch*, Event*) { return true; };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(swallow, this);
    return true;
}

void AdLoadingLayerBase::installCurrent(AdLoadingLayerBase* layer, Node* parent, int zOrder) {
    Node* host = parent ? parent : Director::getInstance()->getRunningScene();
    // With no host, current stays null, and showLoading then skips loadAd.
    if (!host) return;
    current = layer;
    host->addChild(layer, zOrder);
}

void AdLoadingLayerBase::showInterlude() {
    if (AdsManager::getInstance()->isFullScreenShowing()) return;
    showLoading<Orv_adLoadingLayer>(false, nullptr, kInterludeZOrder);
}

void AdLoadingLayerBase::scheduleInterludeOnRunningScene() {
    Scene* running = Director::getInstance()->getRunningScene();
    if (!running) return;
    // A request still waiting is stopped first, so repeated calls leave one pending action rather
    // than several.
    if (foregroundAction && foregroundTarget) foregroundTarget->stopAction(foregroundAction.get());
    foregroundTarget = running;
    foregroundAction = running->runAction(CallFunc::create([] {
        foregroundAction.reset();
        foregroundTarget = nullptr;
        showLoading<Orv_adLoadingLayer>(false, nullptr, kInterludeZOrder);
    }));
}

void AdLoadingLayerBase::loadAd(bool crossPromotion) {
    showWhenLoaded = adShowing = endOnClose = loadSettled = false;
    // The time window restarts here, so reusing the current layer for a second request gives that
    // request the full minimum and maximum.
    startSeconds = Director::getInstance()->getClock().wallSeconds();
    AdsManager::getInstance()->setDelegate(this);
    if (!isRunning()) return;
    adKind = crossPromotion ? kCrossPromotion : kInterstitial;
    scheduleOnce(
        [this](float) {
            adOpened = false;
            schedule([this](float dt) { checkLoading(dt); }, kCheckKey);
            // A refusal means no ad is ready yet; the flag lets onAdsLoaded show it as soon as it
            // arrives.
            if (!AdsManager::getInstance()->showAds(adKind)) showWhenLoaded = true;
        },
        1.5f, kStartKey);
}

// Decides when the interlude may end, in wall-clock seconds since loadAd. With the default window
// of 2 to 5, a load failure before 2 ends it once 2 is reached, an ad opened at 3 sets endOnClose
// so that its closing ends it, and if nothing has settled it ends at 5.
void AdLoadingLayerBase::checkLoading(float) {
    if (ending) return;
    std::int64_t elapsed = Director::getInstance()->getClock().wallSeconds() - startSeconds;
    if (elapsed >= minTime && loadSettled) {
        if (adShowing) endOnClose = true;
        else endNow();
    } else if (elapsed >= maxTime) {
        // At the maximum, a cross-promotion that never opened gives way to a preloaded
        // interstitial. adKind changes with it, so this branch is not taken twice: the next check
        // either finds the interstitial showing or ends.
        if (adKind == kCrossPromotion && !adOpened && AdsManager::getInstance()->isPreloaded(kInterstitial)) {
            adKind = kInterstitial;
            showWhenLoaded = false;
            AdsManager::getInstance()->showAds(kInterstitial);
        } else if (adShowing) {
            endOnClose = true;
        } else {
            endNow();
        }
    }
}

void AdLoadingLayerBase::endNow() {
    if (ending) return;
    ending = true;
    unschedule(kCheckKey);
    unschedule(kStartKey);
    // The move is made on the next step of the action queue: the done callback first, then the removal.
    runAction(CallFunc::create([this] {
        // The callback may take this layer out of the scene, so the reference keeps it alive until
        // the lambda is done.
        RefPtr<AdLoadingLayerBase> keepAlive(this);
        if (loadingDoneCallback) {
            // onExit clears the static callback, so a copy is run, and it runs before the removal
            // that would erase it.
            auto done = loadingDoneCallback;
            done();
        }
        removeFromParent();
    }));
}

void AdLoadingLayerBase::onAdsLoaded(ADS_TYPE kind) {
    if (kind == adKind && showWhenLoaded) AdsManager::getInstance()->showAds(kind);
}

void AdLoadingLayerBase::onAdsLoadFailed(const std::string&, ADS_TYPE kind) {
    // A failure counts as settled, so the wait ends at the minimum time instead of lasting to the
    // maximum.
    if (kind == adKind) loadSettled = true;
}

void AdLoadingLayerBase::onAdsExpanded(ADS_TYPE kind) {
    if (kind != adKind) return;
    adOpened = loadSettled = adShowing = true;
}

void AdLoadingLayerBase::onAdsCollapsed(ADS_TYPE kind) {
    if (kind == adKind && endOnClose) {
        endNow();
        return;
    }
    // The ad closed before any check had set endOnClose; checking at once ends the interlude if
    // the minimum has passed, otherwise the scheduled check carries on.
    if (kind == adKind) adShowing = false;
    checkLoading(0);
}

void AdLoadingLayerBase::onEnter() {
    Layer::onEnter();
    KeyBackEvent::getInstance()->addBackEvent([] { return true; }, this);
    schedule([this](float dt) { checkLoading(dt); }, kCheckKey);
    getEventDispatcher()->dispatchCustomEvent("ADS_SHOW");
}

void AdLoadingLayerBase::onExit() {
    Layer::onExit();
    loadingDoneCallback = nullptr;
    if (foregroundAction && foregroundTarget) foregroundTarget->stopAction(foregroundAction.get());
    foregroundAction.reset();
    foregroundTarget = nullptr;
    if (current == this) current = nullptr;
    if (AdsManager::getInstance()->getDelegate() == this) AdsManager::getInstance()->setDelegate(nullptr);
    getEventDispatcher()->dispatchCustomEvent("ADS_CLOSE");
}
