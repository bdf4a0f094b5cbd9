/*
 * Runs the freezing step as a chain of callbacks, in which the end of one animation starts the
 * next stage: openByItself, trayIn, trayInside, doorClosed. The player then taps the timer,
 * touchEnd freezes the batter and timeEnd hands over the door. Swipe and tilt both reach moveDoor,
 * which keeps the door's place in doorFrame and goes on to finale and moveOn. The stages share
 * fridgeTimeline, so its last-frame callback is cleared and set anew from stage to stage.
 * onEnterTransitionDidFinish checks studioLayer once for the stages that follow from it.
 */
#include "FrozenLayer.h"

#include "EyesEntrance.h"
#include "FoodData.h"
#include "particleLayer.h"

#include "components/ComponentEvents.h"
#include "components/FrameStatus.h"
#include "components/OperateListner.h"
#include "components/TimerChangeComponent.h"
#include "components/TouchLineComonent.h"
#include "helpers/ActionHelper.h"
#include "helpers/NodeHelper.h"
#include "core/SoundPlayer.h"
#include "core/StudioLayer.h"

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/Animate.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/director/Transitions.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/studio/SceneReader.h"
#include "engine/ui/Widget.h"

#include <algorithm>
#include <cstdio>

using namespace engine;

namespace {
const char* const kLogTag = "FrozenLayer";
const char* const kSceneFile = "FrozenLayer.csb";
const char* const kFridgeFile = "refrigerator.csb";
const char* const kNextScreen = "DecorationLayer";

const char* const kFlyInSound = "sound/general/ingredients_fly_in.mp3";
const char* const kFridgeOnSound = "sound/general/fridge on.mp3";
const char* const kFridgeOffSound = "sound/general/fridge  off.mp3"; // two blanks: the packaged file's name
const char* const kFrozenSound = "sound/general/refridgrate ok.mp3";
const char* const kWellDoneVoice = "sound/Voice Over/well done.mp3";

const char* const kTimerButton = "time";
// The top of the wooden floor of the background (PNG/5/bg.jpg), in design units: the refrigerator stands on it.
constexpr float kFloorTop = 68;

SoundPlayer& sounds() { return *SoundPlayer::getInstance(); }
} // namespace

IMPLEMENT_DYNCLASS(FrozenLayer)

FrozenLayer* FrozenLayer::create() { return engine::createInitialised(new (std::nothrow) FrozenLayer()); }

bool FrozenLayer::init() {
    if (!BaseStepLayer::init()) return false;
    fridgeTimeline = nullptr;
    doorFrame = 0;
    backgroundGround = kFloorTop;
    if (!attachStudioLayer(kSceneFile)) return true; // the studio layer logged it; an empty screen
    if (Node* prompt = studioLayer->getNodeByName("finger_0")) finger = prompt;
    // The timer stays off until doorClosed; a tap before that would start the freezing with the
    // tray still outside.
    if (auto* timer = studioLayer->getNodeByName<ui::Widget>(kTimerButton)) timer->setEnabled(false);
    if (Node* mould = studioLayer->getNodeByName("mould")) mould->setVisible(false);
    // The first path is the picture before freezing; touchEnd later gives the whole list to the
    // component that changes it.
    std::vector<std::string> frozen = FoodData::getFrozenPaths();
    if (frozen.empty()) log::error(kLogTag, "no frozen pictures for the flavour \"" + FoodData::getFlavor() + "\"");
    else studioLayer->changeNode("inMould", frozen.front());
    return true;
}

void FrozenLayer::onEnterTransitionDidFinish() {
    BaseStepLayer::onEnterTransitionDidFinish();
    if (!studioLayer) return;
    EyesEntrance::popInFromRight(studioLayer, EyesEntrance::kFromBelow);
    sounds().playEffect(kFlyInSound);
    openByItself();
}

// Null until openByItself has loaded a usable timeline, which is why moveDoor tests the result.
const studio::AnimationInfo* FrozenLayer::openAnimation() const {
    return fridgeTimeline ? fridgeTimeline->getAnimationInfo("open") : nullptr;
}

void FrozenLayer::openByItself() {
    Node* fridge = studioLayer->getNodeByName("refrigerator");
    if (!fridge) {
        log::error(kLogTag, "the scene has no \"refrigerator\"");
        return;
    }
    fridgeTimeline = studio::readTimeline(kFridgeFile);
    // Both animations are checked before anything plays, so trayInside can use the timeline
    // without a test. On failure the pointer is reset and the chain ends here, with the timer
    // still disabled.
    if (!fridgeTimeline || !openAnimation() || !fridgeTimeline->hasAnimation("close")) {
        log::error(kLogTag, std::string(kFridgeFile) + " needs the animations \"open\" and \"close\"");
        fridgeTimeline = nullptr;
        return;
    }
    fridge->runAction(fridgeTimeline.get());
    fridgeTimeline->gotoFrameAndPause(0);
    // Playing "open" and "close" does not touch doorFrame, so the first swipe after the freezing
    // counts from the first frame of "open", the closed door.
    doorFrame = openAnimation()->startIndex;
    // The callback clears itself first, so a later run of the same timeline cannot send the tray
    // in again.
    fridgeTimeline->setLastFrameCallFunc([this] {
        fridgeTimeline->clearLastFrameCallFunc();
        trayIn();
    });
    fridgeTimeline->play("open", false);
    sounds().playEffect(kFridgeOnSound);
}

// The tray flies in from the left, settles on the shelf and is put inside; the door closes on it.
void FrozenLayer::trayIn() {
    Node* mould = studioLayer->getNodeByName("mould");
    if (!mould) {
        log::error(kLogTag, "the scene has no \"mould\"");
        return;
    }
    ActionHelper::showBackInOut(
        mould, mould->getPosition(), ActionHelper::kLeft,
        [this, mould] {
            // The settling pose is read from the scene file's own timeline and takes 0.7 s. It is
            // a refinement only: without it the tray goes straight to trayInside and the step
            // carries on.
            RefPtr<FrameStatus> pose = FrameStatus::create("mould");
            pose->setSearchAction(studioLayer->getAction());
            FiniteTimeAction* settle = pose->createAction(0.7f, "moveIn");
            if (!settle) {
                log::warn(kLogTag, std::string(kSceneFile) + " has no \"moveIn\" pose for the tray");
                trayInside();
                return;
            }
            mould->runAction(Sequence::create({settle, CallFunc::create([this] { trayInside(); })}));
        },
        1.1f);
    mould->setVisible(true);
}

void FrozenLayer::trayInside() {
    Node* mould = studioLayer->getNodeByName("mould");
    // The tray is handed to a node of the refrigerator before the door starts to close, and finale
    // takes it out again. If either node is missing the tray stays where it is and the door still
    // closes.
    if (Node* shelf = studioLayer->getNodeByName("refrigerator0_1"); mould && shelf)
        NodeHelper::reAddNode(mould, shelf);
    sounds().playEffect(kFridgeOffSound);
    fridgeTimeline->setLastFrameCallFunc([this] {
        fridgeTimeline->clearLastFrameCallFunc();
        doorClosed();
    });
    fridgeTimeline->play("close", false);
}

void FrozenLayer::doorClosed() {
    if (auto* timer = studioLayer->getNodeByName<ui::Widget>(kTimerButton)) timer->setEnabled(true);
    if (finger) {
        finger->runAction(ActionHelper::createUpDownPrompt());
        finger->setVisible(true);
    }
}

void FrozenLayer::touchEnd(ui::Widget* widget) {
    if (!widget || widget->getName() != kTimerButton) return;
    widget->setEnabled(false); // the timer works once
    stopPrompt();
    // The order matters: stopPrompt runs while finger is still the timer's prompt. From here
    // finger is the swipe hand for timeEnd, or null if the scene has none.
    finger = studioLayer->getNodeByName("finger");

    const std::vector<std::string> frozen = FoodData::getFrozenPaths();
    // The test for an empty list also protects the division below. With two pictures each one gets
    // 4.8 / 2 = 2.4 s. Without the batter node only this change is lost, as the frost is what ends
    // the freezing.
    if (Node* batter = studioLayer->getNodeByName("inMould"); batter && !frozen.empty()) {
        auto* change = dynamic_cast<TimerChangeComponent*>(TimerChangeComponent::createObject());
        if (change) {
            change->setFrameFile(frozen);
            change->setDelayPerUnit(kFreezeTime / static_cast<float>(frozen.size()));
            batter->addComponent(change);
            change->start();
        }
    }

    // The frost grows on the refrigerator's door; its last picture ends the freezing.
    Node* door = studioLayer->getNodeByName("refrigerator1_2");
    Animation* frost = Animation::create();
    for (int i = 1; i <= 4; ++i) {
        char path[40];
        std::snprintf(path, sizeof path, "PNG/5/refrigerator%d.png", i);
        frost->addSpriteFrameWithFile(path);
    }
    // Four pictures of 1.6 s last 6.4 s, so timeEnd comes 1.6 s after the batter and the timer
    // hand have used up their 4.8 s.
    frost->setDelayPerUnit(kFrostPictureTime);
    CallFunc* done = CallFunc::create([this] { timeEnd(nullptr, nullptr); });
    // Without a door node the layer itself waits for the same time, so the step still reaches
    // timeEnd.
    if (door) door->runAction(Sequence::create({Animate::create(frost), done}));
    else runAction(Sequence::create({DelayTime::create(frost->getDuration()), done}));

    if (Node* hand = studioLayer->getNodeByName("time1")) hand->runAction(RotateBy::create(kFreezeTime, 360));
}

void FrozenLayer::timeEnd(OrvComponent*, OperateListner*) {
    // The hand shows the swipe at once and again every few seconds until the door opens (stopPrompt).
    if (finger) {
        const Vec2 from = finger->getPosition();
        ActionHelper::runMoveHideAction(finger, from, from + Vec2{-kDoorHintDistance, 0}, kDoorHintTime);
    }
    // A scene without "openNode" loses the swipe, but the door can still be opened by tilting.
    if (Node* area = studioLayer->getNodeByName("openNode")) {
        auto* swipe = dynamic_cast<TouchLineComonent*>(TouchLineComonent::createObject());
        if (swipe) {
            swipe->setDirection({-1, 0});
            area->addComponent(swipe);
            swipe->addListners(ComponentTouchMove, [this](OrvComponent* c, OperateListner* l) { open(c, l); });
            doorSwipe = swipe;
        }
    }
    // Without a finger the door opens by tilting, as the pour does: the readings come when the device (or the held
    // arrow keys) change, so the door moves on every frame while the last one leans far enough.
    doorWaiting = true;
    // Level until the first reading arrives, so tiltDoor leaves the door alone at first.
    sidewaysTilt = 0;
    if (auto* listener = EventListenerAcceleration::create([this](const Acceleration& a, Event*) { tilted(a); }))
        getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
    // moveDoor unschedules by this same key, so the two strings must stay equal.
    schedule([this](float dt) { tiltDoor(dt); }, "tiltDoor");
    sounds().playEffect(kFrozenSound);
    sounds().playEffect(kWellDoneVoice, 0.2f);
}

void FrozenLayer::open(OrvComponent*, OperateListner* listener) {
    if (!listener) return;
    // The finger's sideways movement: to the left opens, to the right closes; whole frames, a few at most.
    const float movement = listener->getData().as<Vec2>().x;
    // The cast drops the fraction: a movement of -10.7 gives 6 frames, 4.5 gives -4, and anything
    // shorter than 1 leaves the door where it is.
    moveDoor(static_cast<int>(std::clamp(-movement, float(-kMaxDoorStep), float(kMaxDoorStep))));
}

void FrozenLayer::tilted(const Acceleration& reading) { sidewaysTilt = reading.x; }

void FrozenLayer::tiltDoor(float) {
    if (!doorWaiting) return;
    // Between -0.3 and 0.3 g the door rests. A steady -0.5 opens it by one frame per game frame.
    if (sidewaysTilt <= -kDoorTiltG) moveDoor(kTiltDoorStep);
    else if (sidewaysTilt >= kDoorTiltG) moveDoor(-kTiltDoorStep);
}

void FrozenLayer::moveDoor(int step) {
    const studio::AnimationInfo* range = openAnimation();
    if (!range || !doorWaiting) return;
    doorFrame += step;
    // The door must go beyond the threshold, not just reach it. If "open" starts at frame 0, five
    // full moves of 6 bring it to 30 and it still follows the finger; the sixth lets it go.
    if (doorFrame > range->startIndex + kDoorThreshold) {
        // Cleared first, so further swipes and tilts are turned away at the top of moveDoor while
        // the door swings and finale cannot be started twice.
        doorWaiting = false;
        unschedule("tiltDoor");
        if (doorSwipe) doorSwipe->setEnabled(false);
        stopPrompt();
        sounds().playEffect(kFridgeOnSound);
        fridgeTimeline->setLastFrameCallFunc([this] {
            fridgeTimeline->clearLastFrameCallFunc();
            finale();
        });
        fridgeTimeline->gotoFrameAndPlay(doorFrame, range->endIndex, false);
        return;
    }
    // Pushing a closed door further shut is not stored up: a step of -6 at the first frame leaves
    // doorFrame there, and the next swipe to the left acts at once.
    doorFrame = std::clamp(doorFrame, range->startIndex, range->endIndex);
    fridgeTimeline->gotoFrameAndPause(doorFrame);
}

// The frozen moulds come out to the middle of the screen and grow while the celebration bursts.
void FrozenLayer::finale() {
    Node* mould = studioLayer->getNodeByName("mould");
    Node* front = studioLayer->getNodeByName("optionLayer");
    if (mould && front) NodeHelper::reAddNode(mould, front);
    addChild(particleLayer::create());
    // With no tray to show, the page turns without waiting.
    if (!mould) {
        moveOn();
        return;
    }
    const Size size = getContentSize();
    // MoveTo works in the parent's coordinates and the tray has just changed parents, so the
    // middle goes through world space into those of the present parent.
    const Vec2 middle = convertToWorldSpace({size.width / 2, size.height / 2});
    Node* parent = mould->getParent();
    mould->runAction(MoveTo::create(0.8f, parent ? parent->convertToNodeSpace(middle) : middle));
    // Moving and growing are separate actions running side by side for 0.8 s; the page turns 0.2 s
    // after both have ended.
    mould->runAction(Sequence::create(
        {ScaleTo::create(0.8f, 2.0f), DelayTime::create(0.2f), CallFunc::create([this] { moveOn(); })}));
}

void FrozenLayer::moveOn() {
    // The next screen is made from its registered name, so this file does not include its class.
    // The result is null if the name is unknown or the object is not a Node, and the present scene
    // then stays.
    auto* next = dynamic_cast<Node*>(DynObject::createDynObject(kNextScreen));
    if (!next) {
        log::warn(kLogTag, std::string("no screen is registered as \"") + kNextScreen + "\": staying here");
        return;
    }
    Scene* scene = Scene::create();
    scene->addChild(next);
    Director::getInstance()->replaceScene(TransitionPageTurn::create(1.2f, scene, false));
}
