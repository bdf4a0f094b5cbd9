/*
 * Turns a draggable node into one that pours once it is dragged over its target. A mover component
 * reports each move; when it is within the limit, dragging stops and the node either glides to the
 * falling pose and pours, or, with needGravity, glides there and waits for the player to tilt it.
 * Both routes meet in pouring, which swaps pictures, starts sound and particles and fires
 * FallThingstartFall. FallThingfallEnd, when fired on this component, stops the stream and the
 * sound again.
 */
#include "components/DragFall.h"

#include "components/FrameStatus.h"
#include "components/MoveHideShade.h"
#include "components/OrvRect.h"
#include "components/TouchAccleRoteComponent.h"

#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/scene/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <vector>

using namespace engine;
using engine::studio::FrameProperty;

IMPLEMENT_DYNCLASS(DragFall)

namespace {
constexpr float kInnerShrink = 1.0f; // seconds for the contents to go down
const Vec2 kInnerScale{0.7f, 0.5f};
constexpr float kFinalTurn = 0.6f;   // from the tilt to the pouring pose

// The whole-degree part of an angle, brought into -180..180.
float normalisedAngle(float degrees) {
    // The cast drops the fraction and % keeps the sign, so the value lies within -359..359 and a
    // single correction is enough: 270.8 becomes 270, then -90; -200 becomes 160.
    int whole = static_cast<int>(degrees) % 360;
    if (whole > 180) whole -= 360;
    if (whole < -180) whole += 360;
    return static_cast<float>(whole);
}
} // namespace

DragFall* DragFall::create() { return createInitialised(new (std::nothrow) DragFall()); }

DragFall::~DragFall() = default;

bool DragFall::init() {
    if (!OrvComponent::init()) return false;
    auto* mover = dynamic_cast<MoveHideShade*>(MoveHideShade::createObject());
    if (!mover) return false;
    mover->setMoveType(kMoveBackOutsideTarget);
    addComponent(mover);
    // Made before any screen can subscribe, so these run first.
    addListners(FallThingfallEnd, [this](OrvComponent*, OperateListner*) { fallEnd(); });
    mover->addListners(ComponentTouchMove, [this](OrvComponent* c, OperateListner* l) { arrived(c, l); });
    return true;
}

void DragFall::onAdd() {
    OrvComponent::onAdd();
    Node* owner = getOwner();
    if (!owner) return;
    // A status set beforehand is kept, as is the one from an earlier add. Otherwise the timeline
    // is picked by the node's name, so the node must be named before this component is added.
    if (!frameStatus) frameStatus = FrameStatus::create(owner->getName());
    // The node leaving the stage lets go of the timeline: the timeline holds the node, the node this component,
    // this component the timeline.
    owner->setOnExitCallback([this] {
        if (autoRemoveFrameStatus && frameStatus) frameStatus->remove();
    });
}

void DragFall::onRemove() {
    // The callback points at this component, which may go with the detach.
    if (Node* owner = getOwner()) owner->setOnExitCallback(nullptr);
    OrvComponent::onRemove();
}

FrameStatus* DragFall::getFrameStatus() const { return frameStatus.get(); }

void DragFall::setFrameStatus(FrameStatus* status) { frameStatus = status; }

MoveHideShade* DragFall::getMover() const {
    // Looked up by class name on every call instead of being stored, so callers must be ready for
    // null.
    return dynamic_cast<MoveHideShade*>(getComponent(MoveHideShade::m_classInfo.name));
}

TouchAccleRoteComponent* DragFall::getTilt() const {
    return dynamic_cast<TouchAccleRoteComponent*>(getComponent(TouchAccleRoteComponent::m_classInfo.name));
}

bool DragFall::isWaitingForTilt() const {
    // The tilt is switched on when the glide to the pouring place ends, and off again when it pours.
    TouchAccleRoteComponent* tilt = getTilt();
    return tilt && tilt->isEnabled();
}

void DragFall::setTargetRect(const Rect& rect) {
    if (MoveHideShade* mover = getMover()) mover->setTarget(OrvRect::create(rect));
}

void DragFall::setCheckPoint(Vec2 fraction) {
    if (MoveHideShade* mover = getMover()) mover->setCheckPoint(fraction);
}

// --- arriving over the target ------------------------------------------------------------------------------------

void DragFall::arrived(OrvComponent* sender, OperateListner* subscription) {
    auto* mover = dynamic_cast<MoveHideShade*>(sender);
    Node* owner = getOwner();
    // A move that has not yet brought the node within the limit changes nothing, and the next move
    // is tested again.
    if (!mover || !owner || !mover->checkInlimit()) return;
    // Once: the drag ends here, and the rest of this event still reaches the screen's subscriptions.
    mover->setEnabled(false);
    subscription->setEnable(false);
    // Motions still running on the node would compete with the glide started below for its
    // position and scale.
    owner->stopAllActions();
    if (needGravity) {
        glideToPourAndWaitForTilt(owner);
        return;
    }
    std::vector<FiniteTimeAction*> steps;
    if (frameStatus)
        if (FiniteTimeAction* pose = frameStatus->createAction(moveToTargetTime, fallingAnimation)) steps.push_back(pose);
    // The action holds a counted reference, so this component outlives a detach during the glide.
    // With no timeline or no pose this is the only step, and pouring starts without a glide.
    steps.push_back(CallFunc::create([self = RefPtr<DragFall>(this)] { self->pouring(); }));
    owner->runAction(Sequence::create(steps));
}

void DragFall::glideToPourAndWaitForTilt(Node* owner) {
    // The pose's place, size and shear are glided to one after another; its turn is left to the player's tilt.
    std::vector<FiniteTimeAction*> steps;
    // The present rotation serves as the pouring angle when the pose has no plain rotation frame.
    float angle = owner->getRotation();
    if (frameStatus) {
        for (const auto& frame : frameStatus->searchFrame(fallingAnimation)) {
            const Vec2 value = frame->getVec2();
            switch (frame->getProperty()) {
            case FrameProperty::Position: steps.push_back(MoveTo::create(moveToTargetTime, value)); break;
            case FrameProperty::Scale: steps.push_back(ScaleTo::create(moveToTargetTime, value.x, value.y)); break;
            case FrameProperty::RotationSkew:
                // A plain rotation is only remembered, for the tilt to reach; one with separate x
                // and y angles cannot be expressed as a tilt and is glided to like the rest. As
                // the steps run in sequence, a pose with position, scale and skew frames takes
                // three times moveToTargetTime.
                if (frame->isPlainRotation()) angle = value.x;
                else steps.push_back(RotateTo::create(moveToTargetTime, value.x, value.y));
                break;
            case FrameProperty::Skew: steps.push_back(SkewTo::create(moveToTargetTime, value.x, value.y)); break;
            default: break;
            }
        }
    }
    pourAngle = normalisedAngle(angle);

    TouchAccleRoteComponent* tilt = TouchAccleRoteComponent::create();
    // Only the tilt's goal is limited to kSteepestTilt. pourAngle keeps its full value, and the
    // final turn in tiltDone covers what is left.
    tilt->setEndRote(std::clamp(pourAngle, -kSteepestTilt, kSteepestTilt));
    addComponent(tilt);
    // Off during the glide, so that the device's tilt does not turn the node yet and
    // isWaitingForTilt stays false until it has arrived.
    tilt->setEnabled(false);
    steps.push_back(CallFunc::create([self = RefPtr<DragFall>(this)] {
        TouchAccleRoteComponent* waiting = self->getTilt();
        if (!waiting) return;
        waiting->setEnabled(true);
        // A plain pointer here, unlike the action's counted one: the subscription stays with the
        // tilt component, which is added to this one, so a counted pointer could keep this
        // component alive through itself.
        DragFall* pour = self.get();
        waiting->addListners(ACCLE_ROTE_END, [pour](OrvComponent*, OperateListner* l) { pour->tiltDone(l); });
    }));
    owner->runAction(Sequence::create(steps));
}

void DragFall::tiltDone(OperateListner* subscription) {
    // Reaching the end angle counts once; otherwise a later ACCLE_ROTE_END would start a second
    // pour.
    subscription->setEnable(false);
    Node* owner = getOwner();
    TouchAccleRoteComponent* tilt = getTilt();
    if (tilt) {
        tilt->setEnabled(false);
        tilt->setEndRote(0);
    }
    if (!owner) return;
    FiniteTimeAction* pourEnd = frameStatus ? frameStatus->createAction(1, pourEndAnimation) : nullptr;
    if (pourEnd) {
        // With a pour-end animation, pouring starts at once and the animation plays after it. Then
        // the node sways 30 left and 40 right, ending 10 to the right, while turning by -10
        // degrees over the same two seconds.
        owner->runAction(Sequence::create(
            {CallFunc::create([self = RefPtr<DragFall>(this)] { self->pouring(); }), pourEnd,
             Spawn::create({Sequence::create({MoveBy::create(1, {-30, 0}), MoveBy::create(1, {40, 0})}),
                            RotateBy::create(2, -10)})}));
        return;
    }
    // Without that animation the order is reversed: the node first turns from the tilted angle to
    // the full pouring angle, and only then pours.
    owner->runAction(
        Sequence::create({RotateTo::create(kFinalTurn, pourAngle),
                          CallFunc::create([self = RefPtr<DragFall>(this)] { self->pouring(); })}));
}

// --- pouring -----------------------------------------------------------------------------------------------------

void DragFall::pouring() {
    Node* owner = getOwner();
    // Called from delayed actions, so the node may have been detached in the meantime.
    if (!owner) return;
    showPouring();
    if (Node* inner = owner->getChildByName("inner")) inner->runAction(ScaleTo::create(kInnerShrink, kInnerScale.x, kInnerScale.y));
    playSound();
    // A stream that is already running is left alone, since a reset would start it over.
    if (auto* stream = owner->getChildByName<ParticleSystem>("particle"); stream && !stream->isActive())
        stream->resetSystem();
    // Fired last, so subscribers find the pouring picture, the sound and the stream already
    // started.
    dispatcherEvent(FallThingstartFall);
}

Node* DragFall::pictureReplacedWhilePouring() const {
    Node* owner = getOwner();
    if (!owner) return nullptr;
    // The first match wins: "noshade", then "moving", then the node itself. Showing and hiding
    // both ask here, so those children must not be added or removed in between, or a different
    // picture would be restored than was hidden.
    if (Node* noshade = owner->getChildByName("noshade")) return noshade;
    if (Node* moving = owner->getChildByName("moving")) return moving;
    // The node's own picture, without taking its children (the pouring picture among them) along.
    owner->setCascadeOpacityEnabled(false);
    return owner;
}

void DragFall::showPouring() {
    Node* owner = getOwner();
    Node* pouringPicture = owner ? owner->getChildByName("pouring") : nullptr;
    // A node without a "pouring" child keeps its ordinary picture throughout the pour.
    if (!pouringPicture) return;
    pictureReplacedWhilePouring()->setOpacity(0);
    pouringPicture->setOpacity(255);
}

void DragFall::hidePouring() {
    Node* owner = getOwner();
    Node* pouringPicture = owner ? owner->getChildByName("pouring") : nullptr;
    if (!pouringPicture) return;
    pictureReplacedWhilePouring()->setOpacity(255);
    pouringPicture->setOpacity(0);
}

void DragFall::fallEnd() {
    Node* owner = getOwner();
    if (auto* stream = owner ? owner->getChildByName<ParticleSystem>("particle") : nullptr; stream && stream->isActive())
        stream->stopSystem();
    // The sound is stopped even without a node or a stream. The pictures are not switched back
    // here; that takes a call to hidePouring.
    stopSound();
}
