#include "screens/BaseHomeLayer.h"

#include "helpers/ActionHelper.h"
#include "ads/AdLoadingLayerBase.h"
#include "helpers/MyDialog.h"
#include "helpers/ParentGate.h"
#include "helpers/PrivacyStatement.h"
#include "core/SoundPlayer.h"
#include "core/StudioLayer.h"
#include "ads/AdsManager.h"
#include "systemfunction/BelSystemFunction.h"

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/director/Transitions.h"
#include "engine/events/EventDispatcher.h"
#include "engine/ui/Button.h"

using namespace engine;

namespace {
constexpr ADS_TYPE kBannerAd = kTypeBannerAds;
}

BaseHomeLayer::BaseHomeLayer() { flyInButtons.clear(); }

// Privacy and more games are for grown-ups: both wait behind the grown-ups' question.
void BaseHomeLayer::touchEnd(ui::Widget* widget) {
    const std::string& name = widget->getName();
    if (name == "btn_play") playClick();
    else if (name == "btn_privacy") ParentGate::open([] { PrivacyStatement::open(); });
    else if (name == "btn_more") ParentGate::open([] { BelSystemFunction().showMoreGame(); });
}

void BaseHomeLayer::offerPlainPlayIfNoPlayButton(const std::string& sceneFile) {
    if (studioLayer && studioLayer->getNodeByName("btn_play")) return;
    log::warn("BaseHomeLayer", "no play button from the scene file " + sceneFile +
                                   " (damaged or without \"btn_play\"); a plain play button stands in");
    plainPlay = ui::Button::create(plainPlayPicture);
    // The width is tested as well as the pointer, because a button without a picture has no area
    // to tap.
    if (!plainPlay || plainPlay->getContentSize().width <= 0) {
        log::error("BaseHomeLayer", "the play button picture " + plainPlayPicture + " could not be loaded either");
        // With the reference dropped, the plainPlay checks in the other methods skip the button.
        plainPlay.reset();
        return;
    }
    plainPlay->setName("btn_play");
    plainPlay->setTouchEnabled(false); // until the screen has come in, as the scene file's buttons
    Director* director = Director::getInstance();
    const Size visible = director->getVisibleSize();
    // The origin is added because the visible area need not start at (0, 0): origin (0, 60) with a
    // size of 960 by 520 gives (480, 320).
    plainPlay->setPosition(director->getVisibleOrigin() + Vec2{visible.width / 2, visible.height / 2});
    plainPlay->addTouchEventListener([this](Ref*, ui::TouchEventType type) {
        if (type != ui::TouchEventType::Ended) return;
        // This button is made here and not by the studio layer, so its listener plays the general
        // button sound itself.
        SoundPlayer::getInstance()->playEffect(StudioLayer::generalBtnSound);
        touchEnd(plainPlay.get());
    });
    addChild(plainPlay.get());
}

void BaseHomeLayer::onEnterTransitionDidFinish() {
    BaseStepLayer::onEnterTransitionDidFinish();
    if (plainPlay) plainPlay->setTouchEnabled(true);
}

void BaseHomeLayer::onExitTransitionDidStart() {
    // The counterpart of onEnterTransitionDidFinish: the button is locked before the base class
    // handles the leaving.
    if (plainPlay) plainPlay->setTouchEnabled(false);
    BaseStepLayer::onExitTransitionDidStart();
}

void BaseHomeLayer::playClick() {
    // Play cannot be pressed twice.
    if (studioLayer) studioLayer->setIsChange(true);
    // The plain button is a child of this layer and not of studioLayer, so it needs a lock of its
    // own.
    if (plainPlay) plainPlay->setTouchEnabled(false);
    // The callback sits in a static member and can run when this layer is gone, so it captures
    // copies and not `this`.
    std::string next = nextLayerName;
    std::string sound = startSound;
    AdLoadingLayerBase::loadingDoneCallback = [next, sound] {
        AdLoadingLayerBase::loadingDoneCallback = nullptr;
        // The cast gives null when the created object is not a BaseStepLayer; the scene is then
        // not replaced, while the sound and the banner come either way.
        auto* screen = dynamic_cast<BaseStepLayer*>(DynObject::createDynObject(next));
        SoundPlayer::getInstance()->playEffect(sound);
        if (screen) {
            Scene* scene = Scene::create();
            scene->addChild(screen);
            Director::getInstance()->replaceScene(TransitionFade::create(0.8f, scene, Color3B::white()));
        }
        AdsManager::getInstance()->showAds(kBannerAd);
    };
    // Comes last, because the callback must be stored before the interlude can end.
    showAdsCallBack();
}

void BaseHomeLayer::showAdsCallBack() {
    AdLoadingLayerBase::showInterlude();
    AdsManager::getInstance()->showAds(kBannerAd);
}

bool BaseHomeLayer::onBack() {
    MyDialog* dialog = MyDialog::create("Are you sure you want to exit this game?", MyDialog::twoBtnPath);
    Scene* scene = getScene();
    if (!dialog || !scene) return true;
    dialog->callback = [this](MyDialog*, int result) {
        if (result != 0) return;
        Director* director = Director::getInstance();
        // The order matters: input goes off first so that nothing can be pressed in the last half
        // second, then the ads are taken down, and the director ends after the delay.
        director->getEventDispatcher()->setEnabled(false);
        AdsManager::getInstance()->destroy();
        ActionHelper::delayFunc(0.5f, this, [director] { director->end(); });
    };
    scene->addChild(dialog, MyDialog::kDialogZOrder);
    return true;
}
