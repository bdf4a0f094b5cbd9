/*
 * Plays the stirring step, in which the player drags the spoon or the blender into the bowl and
 * stirs until the mixture is done. stirStep turns the tool's movement into a speed for the
 * InertiaComponent, whose events return to inertiaInvoking; that adds to mixProgress and drives
 * the PercentChangeComponent, whose end calls finish. Stirring hard for too long leads to
 * caculateShakeBad and a fresh start. tool and toolMover are set once a tool is chosen, and the
 * stirring methods depend on them.
 */
#include "MixLayer.h"

#include "FoodData.h"
#include "MixPoint.h"
#include "particleLayer.h"

#include "components/EyesComponent.h"
#include "components/FrameStatus.h"
#include "components/InertiaComponent.h"
#include "components/MoveHideShade.h"
#include "components/OrvEllipse.h"
#include "components/PercentChangeComponent.h"
#include "helpers/ActionHelper.h"
#include "core/SoundPlayer.h"
#include "core/StudioLayer.h"
#include "systemfunction/DeviceInfo.h"

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/Animate.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/director/Transitions.h"
#include "engine/scene/Sprite.h"

#include <algorithm>
#include <cmath>

using namespace engine;

namespace {
const char* const kSceneFile = "MixLayer.csb";
const char* const kFlyInSound = "sound/general/ingredients_fly_in.mp3";
const char* const kWatchOutVoice = "sound/Voice Over/watch out.mp3";
const char* const kTryAgainVoice = "sound/Voice Over/let's try again.mp3";
const char* const kSplashSound = "sound/general/splash.mp3";
const char* const kBlenderFrames[] = {"PNG/3/blender1.png", "PNG/3/blender2.png", "PNG/3/blender3.png"};
// The nodes the step uses without testing for null. A node that newly written code relies on in
// that way belongs in this list; "mixPrompt" is left out because init tests for it.
const char* const kRequiredNodes[] = {"bowl", "sugarInbowl", "mixLayer", "spoon",     "blender",
                                      "hand", "eye0",        "eye1",     "splatter0", "splatter1"};

// The one-shot timers of the shaking stages.
const char* const kShakeTimer = "caculateShake";
const char* const kFastShakeTimer = "caculateFastShake";
const char* const kShakeBadTimer = "caculateShakeBad";

constexpr float kMinDiagonal = 5.0f, kMaxDiagonal = 7.9f;
const Vec2 kFinishedBowlPosition{320, 480};

// `point` turned about `centre` by `radians`, counter-clockwise.
Vec2 turnedAbout(Vec2 point, Vec2 centre, float radians) {
    const Vec2 d = point - centre;
    const float c = std::cos(radians), s = std::sin(radians);
    return centre + Vec2{d.x * c - d.y * s, d.x * s + d.y * c};
}

} // namespace

IMPLEMENT_DYNCLASS(MixLayer)

MixLayer* MixLayer::create() {
    return engine::createInitialised(new (std::nothrow) MixLayer());
}

// A movement of 80 on a 6 inch screen gives 1.0. The diagonal is held between 5 and 7.9, so the
// same movement gives about 0.83 on a 4 inch screen and about 1.32 on a 10 inch one.
float MixLayer::stirSpeed(float moveLength, float diagonalInches) {
    const float g = std::clamp(diagonalInches, kMinDiagonal, kMaxDiagonal);
    return moveLength / 80.0f * g / 6.0f;
}

Node* MixLayer::findNode(const std::string& name) const {
    return studioLayer ? studioLayer->getNodeByName(name) : nullptr;
}

// Goes through the whole list instead of stopping at the first gap, so one run logs all the
// missing nodes.
bool MixLayer::checkScene() const {
    bool complete = studioLayer != nullptr;
    for (const char* name : kRequiredNodes)
        if (!findNode(name)) {
            log::error("MixLayer", std::string("the scene file has no node \"") + name + "\": the step cannot be played");
            complete = false;
        }
    return complete;
}

bool MixLayer::init() {
    if (!BaseStepLayer::init()) return false;
    attachStudioLayer(kSceneFile);
    sceneComplete = checkScene();
    if (!sceneComplete) return true; // shown as it is, without the step

    Node* sugar = findNode("sugarInbowl");
    // This is the last of the pictures listed by FoodData::getInbowlPath. The path is put together
    // here by hand, so a change of naming there must be repeated here.
    if (Sprite* batter = Sprite::create("PNG/2/bowl_" + FoodData::getFlavor() + "3.png")) {
        Size size = sugar->getContentSize();
        batter->setPosition({size.width / 2, size.height / 2});
        sugar->addChild(batter);
    }
    Node* bowl = findNode("bowl");
    // The homes are read before anything moves. bowlHome is needed later too, as the rest position
    // of each shake and as the centre the tool circles about.
    bowlHome = bowl->getPosition();
    spoonHome = findNode("spoon")->getPosition();
    blenderHome = findNode("blender")->getPosition();
    for (int i = 0; i < 2; ++i) eyeHome[i] = findNode("eye" + std::to_string(i))->getPosition();
    for (const char* name : {"spoon", "bowl", "blender"}) findNode(name)->setVisible(false);

    // The screen's prompt is the spinning "mixPrompt" of the scene, not the base's hand.
    if (Node* prompt = findNode("mixPrompt")) {
        // The base's hand is taken off the screen before finger is pointed elsewhere; afterwards
        // this class would have no pointer to it.
        if (finger) finger->removeFromParent();
        finger = prompt;
        finger->setVisible(false);
    }
    return true;
}

void MixLayer::onEnterTransitionDidFinish() {
    BaseStepLayer::onEnterTransitionDidFinish();
    // arrived keeps the entrance from playing a second time if the same layer is entered again.
    if (!sceneComplete || arrived) return;
    arrived = true;
    startHand();

    Node* bowl = findNode("bowl");
    SoundPlayer::getInstance()->playEffect(kFlyInSound);
    ActionHelper::showBezier(bowl, bowlHome, ActionHelper::kLeft, nullptr, 1.25f);
    bowl->setVisible(true);

    ActionHelper::delayFunc(0.4f, this, [this] {
        Node* blender = findNode("blender");
        ActionHelper::showBackInOut(blender, blenderHome, ActionHelper::kLeft, nullptr, 1.1f);
        blender->setVisible(true);
    });
    // The spoon sets off last, and its arrival calls initData, which makes the tools draggable;
    // until then neither can be picked up.
    ActionHelper::delayFunc(0.6f, this, [this] {
        SoundPlayer::getInstance()->playEffect(kFlyInSound);
        Node* spoon = findNode("spoon");
        ActionHelper::showBackInOut(spoon, spoonHome, ActionHelper::kRight, [this] { initData(); }, 1.1f);
        spoon->setVisible(true);
    });
}

void MixLayer::startHand() {
    ActionHelper::raiseAndWiggleHand(findNode("hand"));
}

void MixLayer::initData() {
    popInEye(0);
    ActionHelper::delayFunc(0.1f, this, [this] { popInEye(1); });

    if (finger) {
        finger->runAction(RepeatForever::create(RotateBy::create(1.0f, 90)));
        finger->setVisible(true);
    }

    Node* mix = findNode("mixLayer");
    // The stirring area is a circle in world coordinates. A mixture 400 wide at scale 1 gives a
    // radius of 400 / 2 - 45 = 155, which keeps the tool off the rim.
    Vec2 centre = mix->getParent()->convertToWorldSpace(mix->getPosition()) + Vec2{30, 30};
    float radius = mix->getContentSize().width * mix->getScaleX() / 2 - 45;
    stirArea = OrvEllipse::create(centre, radius, radius);

    // stirArea has to exist by now, as armTool gives it to both tools as their target.
    armTool("spoon", "blender");
    armTool("blender", "spoon");
}

void MixLayer::popInEye(int index) {
    Node* eye = findNode("eye" + std::to_string(index));
    const Vec2 home = eyeHome[index];
    eye->setScale(0.3f);
    // World x 0 in the parent's coordinates, so the eye comes from the screen's left edge wherever
    // its parent stands.
    float leftEdge = eye->getParent()->convertToNodeSpace({0, 0}).x;
    eye->setPosition({leftEdge, home.y + 60});
    eye->runAction(easeElasticOut(ScaleTo::create(0.6f, 1.0f), 0.3f));
    // The component is added only after the landing, so it cannot act on the eye during the
    // flight, and only if the eye does not have one yet.
    eye->runAction(Sequence::create({easeElasticOut(MoveTo::create(0.6f, home), 0.3f), CallFunc::create([eye] {
                                         if (!eye->getComponent("EyesComponent")) eye->addComponent(EyesComponent::create());
                                     })}));
}

// Both tools are armed alike, and the first whose check point gets into the stirring area becomes
// the tool for the rest of the step.
void MixLayer::armTool(const std::string& toolName, const std::string& otherName) {
    Node* node = findNode(toolName);
    auto* mover = dynamic_cast<MoveHideShade*>(MoveHideShade::createObject());
    if (!mover) return;
    mover->setTarget(stirArea.get());
    mover->setMoveType(kMoveBackOutsideTarget);
    if (toolName == "blender") mover->setCheckPoint({0.2f, 0.16f});
    node->addComponent(mover);
    mover->addListners(ComponentTouchMove, [this, toolName, otherName](OrvComponent* sender, OperateListner* listener) {
        auto* chosen = static_cast<MoveHideShade*>(sender);
        // toolMover is set once a tool has won, so it also tells that the choice has been made.
        if (toolMover || !chosen->checkInlimit()) return;
        if (Node* other = findNode(otherName)) {
            // The losing tool is disabled before it slides away, so it cannot be caught on its way
            // out.
            if (auto* otherMover = dynamic_cast<MoveHideShade*>(other->getComponent("MoveHideShade")))
                otherMover->setEnabled(false);
            ActionHelper::hide(other, ActionHelper::kRight, nullptr, true, 0.8f);
        }
        toolMover = chosen;
        tool = chosen->getOwner();
        if (toolName == "spoon") chosen->setCheckPoint({0.2f, 0.8f});
        // The choosing listener takes itself off before moveInTarget adds the stirring listeners.
        // toolMover and tool are already set above, because moveInTarget uses both.
        chosen->removeListner(listener);
        moveInTarget();
    });
}

void MixLayer::moveInTarget() {
    stopPrompt();
    toolMover->setMoveType(kMoveInsideTarget);

    Node* mix = findNode("mixLayer");
    auto* frames = dynamic_cast<PercentChangeComponent*>(PercentChangeComponent::createObject());
    auto* inertiaValue = dynamic_cast<InertiaComponent*>(InertiaComponent::createObject());
    if (frames) {
        frames->setFrameFile(FoodData::getMixPath());
        mix->addComponent(frames);
        // The step is completed from here: when the mixture's pictures have run to their end, the
        // component calls finish.
        frames->addListners(FrameChangeeEnd, [this](OrvComponent* c, OperateListner* l) { finish(c, l); });
    }
    if (inertiaValue) {
        inertiaValue->setInvokeAction(RotateBy::create(0, 60));
        mix->addComponent(inertiaValue);
        inertiaValue->addListners(InertiaInvoking, [this](OrvComponent* c, OperateListner* l) { inertiaInvoking(c, l); });
        inertiaValue->addListners(Inertiaing, [this](OrvComponent* c, OperateListner* l) { inertiaing(c, l); });
        inertiaValue->addListners(InertiaStop, [this](OrvComponent*, OperateListner*) {
            if (auto* stepper = dynamic_cast<PercentChangeComponent*>(findNode("mixLayer")->getComponent("PercentChangeComponent")))
                stepper->stop();
        });
    }

    toolMover->setSwallowTouches(false);
    // Touches are off while the tool glides to its stirring pose, or the finger and the action
    // would both be moving it. The callback below turns them on again.
    toolMover->setEnabled(false);
    RefPtr<FrameStatus> pose = FrameStatus::create(tool->getName());
    pose->setSearchAction(studioLayer->getAction());
    // The callback holds its own reference, so the mover is still there when the pose is reached.
    RefPtr<MoveHideShade> mover = toolMover;
    auto enable = CallFunc::create([mover] { mover->setEnabled(true); });
    if (FiniteTimeAction* toPose = pose->createAction(0.2f, "mixing")) {
        tool->runAction(Sequence::create({toPose, enable}));
    } else {
        log::warn("MixLayer", "the scene file has no \"mixing\" pose for " + tool->getName() + ": it stirs where it is");
        // Without a pose the tool must still be enabled, or it could not be stirred at all.
        tool->runAction(enable);
    }

    toolMover->addListners(ComponentTouchMoveALL, [this](OrvComponent*, OperateListner* l) { stirStep(l); });
    toolMover->addListners(ComponentTouchEnd, [this](OrvComponent*, OperateListner*) { stirReleased(); });
    // A cancelled touch is treated like a lifted finger; otherwise the drops and the sound would
    // go on with nobody stirring.
    toolMover->addListners(ComponentTouchCancle, [this](OrvComponent*, OperateListner*) { stirReleased(); });
}

// Looked up afresh at each call; callers test for null, as the component is absent until a tool
// has been chosen.
InertiaComponent* MixLayer::inertia() const {
    Node* mix = findNode("mixLayer");
    return mix ? dynamic_cast<InertiaComponent*>(mix->getComponent("InertiaComponent")) : nullptr;
}

void MixLayer::stirStep(OperateListner* listener) {
    toolMover->playSound();
    const float speed = stirSpeed(listener->getData().as<Vec2>().length(), DeviceInfo::getDiagonal());

    // The drops are made on the first stroke and found by name after that, so removeMixPoint has
    // only to remove the node.
    auto* drops = dynamic_cast<MixPoint*>(findNode(kMixPointName));
    if (!drops) {
        drops = MixPoint::create();
        Node* bowl = findNode("bowl");
        drops->setName(kMixPointName);
        drops->setPointPath("PNG/mix/" + FoodData::getFlavor() + "_drop.png");
        Size size = bowl->getContentSize();
        drops->setPosition({size.width / 2, size.height / 2});
        bowl->addChild(drops, 10);
    }
    // Faster stirring gives a smaller value: a speed of 0.4 gives 1.0, a speed of 1 gives 0.4,
    // raised to 0.7, and a speed of 0.2 gives 2, lowered to 1.4. A speed of 0 takes 1.4 directly
    // and so avoids the division.
    drops->run(speed > 0 ? std::clamp(0.4f / speed, 0.7f, 1.4f) : 1.4f);

    RefPtr<MixLayer> keep(this); // the invoke may finish the step
    if (InertiaComponent* value = inertia()) value->Invoke(speed);
    // If that call finished the step, the tool is already on its way out and must not start
    // working again.
    if (finished || !tool) return;
    startOperating(tool.get());
}

void MixLayer::startOperating(Node* toolNode) {
    Node* operating = toolNode->getChildByName("operating");
    if (!operating) return;
    if (toolNode->getName() == "blender") {
        // The tag marks the running loop, so only the first stroke after a release builds it. One
        // turn is three pictures of 0.07 s, 0.21 s in all.
        if (!operating->getActionByTag(kOperatingActionTag)) {
            Animation* turning = Animation::create();
            for (const char* frame : kBlenderFrames) turning->addSpriteFrameWithFile(frame);
            turning->setDelayPerUnit(0.07f);
            Action* spin = RepeatForever::create(Animate::create(turning));
            spin->setTag(kOperatingActionTag);
            if (Node* resting = toolNode->getChildByName("noshade")) resting->setVisible(false);
            operating->setVisible(true);
            operating->runAction(spin);
        } else {
            operating->resume();
        }
    }
    // The blender has its tagged loop by now and takes this branch. The spoon takes the other on
    // the first stroke of a touch, fading in over 2 s, and this one while the finger stays down.
    if (operating->getActionByTag(kOperatingActionTag)) {
        operating->resume();
    } else {
        // A release hid it: the next stroke shows it again (so the spoon's working look comes back every stroke).
        operating->setVisible(true);
        Action* fade = FadeTo::create(2.0f, 255);
        fade->setTag(kOperatingActionTag);
        operating->runAction(fade);
    }
}

void MixLayer::stirReleased() {
    if (auto* drops = dynamic_cast<MixPoint*>(findNode(kMixPointName))) drops->stop();
    if (InertiaComponent* value = inertia()) value->stopInvoke();
    // Letting go calls off a pending spill. shaking and shakingFast stay set until inertiaInvoking
    // sees a value below 0.2.
    unschedule(kShakeBadTimer);
    if (tool) {
        if (Node* resting = tool->getChildByName("noshade")) {
            resting->stopAllActions();
            resting->setVisible(true);
        }
        if (Node* operating = tool->getChildByName("operating")) {
            operating->pause();
            operating->setVisible(false);
            // This also removes the tagged action, which is how startOperating knows to begin
            // again on the next stroke.
            operating->stopAllActions();
        }
    }
    if (toolMover) toolMover->stopSound();
}

void MixLayer::inertiaInvoking(OrvComponent*, OperateListner* listener) {
    const float v = std::min(listener->getData().as<float>(), 1.7f);
    const float perUnit = tool && tool->getName() == "blender" ? 0.4f : 0.3f;
    // mixProgress counts in percent. At a steady value of 1 the spoon adds 0.3 per event and needs
    // about 333 events to reach 100; the blender adds 0.4 and needs about 250. The cap of 1.7
    // limits what wild stirring can gain.
    mixProgress += perUnit * v;
    if (auto* stepper = dynamic_cast<PercentChangeComponent*>(findNode("mixLayer")->getComponent("PercentChangeComponent")))
        stepper->invoking(mixProgress * 0.01f);
    // The call above can reach the last picture and so run finish; no new shaking may start on a
    // bowl that is leaving.
    if (finished) return;

    // Only a value below 0.2 calms the bowl. Between that and the limits below, flags and running
    // timers stay as they are. fastWarned is not reset, so the warning is spoken once per layer.
    if (v < 0.2f) {
        for (const char* timer : {kShakeBadTimer, kShakeTimer, kFastShakeTimer}) unschedule(timer);
        shaking = false;
        shakingFast = false;
        return;
    }
    // The stages need less and less force: above 0.6 for the timer that sets shaking, 0.5 for
    // shakingFast, 0.4 for the spill. Their delays of 1, 1 and 2 s mean at least 4 s from the
    // first hard stroke to the spill.
    if (shakingFast) {
        if (!fastWarned) {
            fastWarned = true;
            SoundPlayer::getInstance()->playEffect(kWatchOutVoice);
        }
        shake(15.0f, 0.04f);
        if (v > 0.4f && !isScheduled(kShakeBadTimer))
            scheduleOnce([this](float dt) { caculateShakeBad(dt); }, 2.0f, kShakeBadTimer);
    } else if (shaking) {
        shake(11.0f, 0.07f);
        if (v > 0.5f && !shakingFast && !isScheduled(kFastShakeTimer))
            scheduleOnce([this](float dt) { caculateFastShake(dt); }, 1.0f, kFastShakeTimer);
    }
    // Events keep coming while the player stirs; without the isScheduled test each would ask for
    // the timer anew.
    if (v > 0.6f && !shaking && !isScheduled(kShakeTimer))
        scheduleOnce([this](float dt) { caculateShake(dt); }, 1.0f, kShakeTimer);
}

void MixLayer::inertiaing(OrvComponent*, OperateListner* listener) {
    if (!toolMover || !tool || !tool->getParent()) return;
    const float v = std::min(listener->getData().as<float>(), 1.6f);
    Node* bowl = findNode("bowl");
    // The centre comes from the bowl's rest position, so the tool's circle does not tremble along
    // with a shaking bowl.
    const Vec2 centre = bowl->getParent()->convertToWorldSpace(bowlHome);
    const Vec2 check = toolMover->getCheckPointInPoints(tool->getPosition());
    // The negative angle turns clockwise. A value of 1 moves the tool by 0.1 radian, about 5.7
    // degrees, per event, and the cap of 1.6 allows about 9.2.
    const Vec2 turned = turnedAbout(check, centre, -0.1f * v);
    Node* parent = tool->getParent();
    // The tool is shifted by the way its check point travelled, measured in the parent's
    // coordinates. It is carried round the bowl without being rotated itself.
    tool->setPosition(tool->getPosition() + parent->convertToNodeSpace(turned) - parent->convertToNodeSpace(check));
}

void MixLayer::shake(float amplitude, float stepTime) {
    Node* bowl = findNode("bowl");
    // One shake at a time: a request during a running shake is dropped, so a stronger amplitude
    // takes effect from the next one.
    if (bowl->getActionByTag(kShakeActionTag) || finished) return;
    // Each shake starts from rest, so small leftovers cannot add up and let the bowl wander.
    bowl->setPosition(bowlHome);
    Action* shaking = Repeat::create(ActionHelper::createShakeAction(amplitude, stepTime), 6);
    shaking->setTag(kShakeActionTag);
    bowl->runAction(shaking);
}

// The timers only set flags; the bowl reacts at the next inertiaInvoking.
void MixLayer::caculateShake(float) { shaking = true; }
void MixLayer::caculateFastShake(float) { shakingFast = true; }

void MixLayer::removeMixPoint() {
    if (Node* drops = findNode(kMixPointName)) drops->removeFromParent();
}

void MixLayer::caculateShakeBad(float) {
    if (finished) return;
    toolMover->stopSound();
    toolMover->setEnabled(false);
    SoundPlayer::getInstance()->playEffect(kTryAgainVoice);
    removeMixPoint();
    ActionHelper::hide(tool.get(), ActionHelper::kRight, nullptr, true, 0.8f);
    // With the inertia off no further progress is made, so a spilled bowl cannot still be
    // finished.
    if (InertiaComponent* value = inertia()) value->setEnabled(false);

    findNode("bowl")->runAction(easeExponentialIn(MoveBy::create(0.5f, {700, 700})));

    ActionHelper::delayFunc(0.4f, this, [this] {
        const std::string splatter = "PNG/mix/" + FoodData::getFlavor() + "_splatter.png";
        for (int i = 0; i < 2; ++i) {
            const std::string name = "splatter" + std::to_string(i);
            studioLayer->changeNode(name, splatter);
            // Looked up after changeNode, so that the animation goes to the node that bears the
            // name now.
            Node* splash = findNode(name);
            splash->runAction(Sequence::create(
                {DelayTime::create(0.4f * i), CallFunc::create([] { SoundPlayer::getInstance()->playEffect(kSplashSound); }),
                 Spawn::create({FadeTo::create(0.8f, 255), ScaleTo::create(0.8f, 0.6f)})}));
        }
        // The screen zooms in on its middle while dropping 90. The layer turns and scales about its own origin
        // (it ignores its anchor), so the zoom's drift away from the middle is taken back by the same move.
        const float zoom = 2.0f;
        const Vec2 middle{getContentSize().width / 2, getContentSize().height / 2};
        // For a layer of 640 x 960 at scale 1 the middle is (320, 480) and doubling pushes it away
        // by the same amount, so the move is (-320, -570): the drift taken back, and the drop of
        // 90.
        const Vec2 drift{middle.x * (zoom - getScaleX()), middle.y * (zoom - getScaleY())};
        runAction(easeBounceOut(ScaleTo::create(0.5f, zoom)));
        runAction(easeBounceOut(MoveBy::create(0.5f, Vec2{0, -90} - drift)));
        ActionHelper::delayFunc(2.2f, this, [this] { restartStep(); });
    });
}

void MixLayer::restartStep() {
    Scene* scene = Scene::create();
    // A new layer takes the place of resetting this one, so progress, flags and tools all begin
    // afresh. The flavour is static in FoodData and stays.
    scene->addChild(MixLayer::create());
    Director::getInstance()->replaceScene(TransitionFade::create(0.7f, scene, Color3B::white()));
}

void MixLayer::finish(OrvComponent*, OperateListner*) {
    if (finished) return;
    toolMover->stopSound();
    // Set before the clean-up below, so that stirring events arriving from now on return early.
    finished = true;
    removeMixPoint();
    toolMover->setEnabled(false);
    if (InertiaComponent* value = inertia()) value->setEnabled(false);
    ActionHelper::hide(tool.get(), ActionHelper::kRight, nullptr, true, 0.8f);

    Node* bowl = findNode("bowl");
    // A shake still running would pull the bowl back while it moves to the middle.
    bowl->stopAllActions();
    // The bowl takes 0.5 s to move and grow, then the burst is added above it, and the page turns
    // 1 s later.
    bowl->runAction(Sequence::create({Spawn::create({MoveTo::create(0.5f, kFinishedBowlPosition), ScaleTo::create(0.5f, 1.2f)}),
                                      CallFunc::create([this] {
                                          if (particleLayer* burst = particleLayer::create()) addChild(burst, 100);
                                      }),
                                      DelayTime::create(1.0f), CallFunc::create([this] { moveToNextScreen(); })}));
}

void MixLayer::moveToNextScreen() {
    // The screen is looked up by its registered name. If nothing usable is found, this scene is
    // kept and the finished bowl stays on show.
    auto* next = dynamic_cast<Node*>(DynObject::createDynObject(kNextScreen));
    if (!next) {
        log::warn("MixLayer", std::string("the mixture is ready but no screen is registered as ") + kNextScreen +
                                  ": the game stays here");
        return;
    }
    Scene* scene = Scene::create();
    scene->addChild(next);
    Director::getInstance()->replaceScene(TransitionPageTurn::create(1.2f, scene, false));
}
