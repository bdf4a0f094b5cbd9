/*
 * Plays the title screen's entrance as a chain: the candy's flight, then logoStep, playButtonStep
 * and idleStep, each started when the animation before it is over. Nodes hidden in init are shown
 * as their turn comes, and a missing one is passed over by calling the next step at once. The
 * steps use studioLayer unchecked, relying on the test in onEnterTransitionDidFinish. Clicks go
 * straight to BaseHomeLayer.
 */
#include "HomeLayer.h"

#include "helpers/ActionHelper.h"
#include "helpers/BezierCreator.h"
#include "FoodData.h"
#include "core/SoundPlayer.h"
#include "core/StudioLayer.h"
#include "ads/AdsManager.h"

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/render/SpriteFrameCache.h"

using namespace engine;

namespace {
const char* kSceneFile = "HomeLayer.csb";
const char* kMusic = "sound/Happy Guitars.mp3";
const char* kFlyInSound = "sound/general/ingredients_fly_in.mp3";
const char* kAwardSound = "sound/award stick_in.mp3";
constexpr ADS_TYPE kBannerAd = kTypeBannerAds;
} // namespace

IMPLEMENT_DYNCLASS(HomeLayer)

HomeLayer* HomeLayer::create() {
    return engine::createInitialised(new (std::nothrow) HomeLayer());
}

bool HomeLayer::init() {
    if (!BaseStepLayer::init()) return false;
    nextLayerName = "AddIngredients";
    // The decorations are static and outlive the screens, each holding a reference to its node, so
    // those of the last lollipop are let go here.
    FoodData::clearDecoration();
    attachStudioLayer(kSceneFile);
    offerPlainPlayIfNoPlayButton(kSceneFile);
    // Hidden before the screen is first seen, so nothing stands in its final place before flying
    // in. No step of this class shows "btn_more" again.
    if (studioLayer)
        for (const char* name : {"logo", "btn_play", "btn_more", "candy"})
            if (Node* node = studioLayer->getNodeByName(name)) node->setVisible(false);
    return true;
}

void HomeLayer::touchEnd(ui::Widget* widget) { BaseHomeLayer::touchEnd(widget); }
void HomeLayer::showAdsCallBack() { BaseHomeLayer::showAdsCallBack(); }
void HomeLayer::playClick() { BaseHomeLayer::playClick(); }

void HomeLayer::onEnter() {
    BaseHomeLayer::onEnter();
    AdsManager::getInstance()->showAds(kBannerAd);
}

void HomeLayer::onExitTransitionDidStart() { BaseHomeLayer::onExitTransitionDidStart(); }

void HomeLayer::onEnterTransitionDidFinish() {
    BaseHomeLayer::onEnterTransitionDidFinish();
    SpriteFrameCache::getInstance().removeUnusedSpriteFrames();
    SoundPlayer::getInstance()->playBackGroundMusic(kMusic);
    SoundPlayer::getInstance()->playEffect(kFlyInSound);
    if (!studioLayer || !studioLayer->getRoot()) return; // a damaged file: nothing flies in
    Node* candy = studioLayer->getNodeByName("candy");
    if (!candy) {
        logoStep();
        return;
    }
    // Read before the candy is moved, because the scene file's position is where the curve has to
    // end.
    Vec2 home = candy->getPosition();
    const Vec2 start{-4.7785f, 182.3639f};
    candy->setPosition(start); // the frame drawn now already shows it at the start of its curve
    candy->setVisible(true);
    candy->setScale(0.5f);
    candy->setLocalZOrder(-1); // behind its siblings until t = 0.7
    ActionInterval* flight =
        BezierCreator::createAction({start, {50.4426f, 679.3574f}, {288.1765f, 732.7073f}, home}, 1.0f);
    // Runs beside the flight: the candy grows from half to full size over the same second and
    // comes in front of its siblings for the last 0.3 s.
    candy->runAction(Spawn::create({ScaleTo::create(1.0f, 1.0f),
                                    Sequence::create({DelayTime::create(0.7f), CallFunc::create([candy] { candy->setLocalZOrder(0); })})}));
    candy->runAction(Sequence::create({flight, CallFunc::create([this, candy] {
                                           candy->runAction(ActionHelper::getScaleBtnAction());
                                           logoStep();
                                       })}));
}

void HomeLayer::logoStep() {
    SoundPlayer::getInstance()->playEffect(kAwardSound);
    Node* logo = studioLayer->getNodeByName("logo");
    if (!logo) {
        playButtonStep();
        return;
    }
    // The logo starts 400 to the right and 150 above its place and makes two full turns on the
    // way. The next step hangs on a separate 1 s delay, so a change of the flight time must be
    // made there too.
    Vec2 home = logo->getPosition();
    logo->setPosition(home + Vec2{400, 150});
    logo->setScale(0.4f);
    logo->setVisible(true);
    logo->runAction(Spawn::create({ScaleTo::create(1.0f, 1.0f), easeExponentialOut(MoveTo::create(1.0f, home)),
                                   easeExponentialOut(RotateBy::create(1.0f, 720))}));
    logo->runAction(Sequence::create({DelayTime::create(1.0f), CallFunc::create([this] { playButtonStep(); })}));
}

void HomeLayer::playButtonStep() {
    SoundPlayer::getInstance()->playEffect(kFlyInSound);
    Node* play = studioLayer->getNodeByName("btn_play");
    if (!play) {
        idleStep();
        return;
    }
    // Turning by 500 from -500 ends at 0, so the button lands upright.
    play->setRotation(-500);
    play->setScale(0);
    play->setVisible(true);
    play->runAction(Sequence::create({Spawn::create({ScaleTo::create(0.5f, 1.0f), RotateBy::create(0.5f, 500)}),
                                      CallFunc::create([this] { idleStep(); })}));
}

void HomeLayer::idleStep() {
    if (Node* logo = studioLayer->getNodeByName("logo"))
        logo->runAction(ActionHelper::createFloatForever(10, 0.9f));
    // A jump over no distance is a hop on the spot: two hops of height 20 in 0.8 s after each 4 s
    // of rest.
    if (Node* play = studioLayer->getNodeByName("btn_play"))
        play->runAction(RepeatForever::create(Sequence::create({DelayTime::create(4.0f), JumpBy::create(0.8f, {0, 0}, 20, 2)})));
}
