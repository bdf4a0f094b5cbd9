/*
 * Carries a cooking step from pouring ingredients into a bowl to stirring them with a spoon.
 * createDraOperate wires a node for pouring and counts it; when as many falls have ended as were
 * wired, the spoon comes in, and its first move inside the limit switches it to stirring. From
 * then on moves run stir, and letting go or standing still runs pauseStirring, until the mix timer
 * reports its end to mixEnd. The methods share the two counters, the prompts, the spoon's mover,
 * the timer and the grid. Scene nodes are found by name, and many are optional.
 */
#include "screens/BaseMakeLayer.h"

#include "components/DragFall.h"
#include "components/FrameStatus.h"
#include "components/MoveHideShade.h"
#include "components/OrvRect.h"
#include "components/TimerChangeComponent.h"
#include "components/TouchAccleRoteComponent.h"
#include "helpers/ActionHelper.h"
#include "core/SoundPlayer.h"
#include "core/StudioLayer.h"

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/GridActions.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/platform/GLView.h"
#include "engine/scene/NodeGrid.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/ui/Widget.h"

#include <algorithm>

using namespace engine;

namespace {
const char* const kFlyInSound = "sound/general/ingredients_fly_in.mp3";
constexpr float kBowlBounce = 0.17f;
// The spoon's order doubles as the stirring state: 0 means in the mixture and anything else means
// lifted. stir and liftSpoonOut read it to switch the pictures only on a change, so other code
// must not give the spoon a different order while stirring.
constexpr int kSpoonZInBowl = 0;
constexpr int kSpoonZLifted = 502;
// Between the spoon's two orders, so among siblings the rim covers a stirring spoon (0) and a
// lifted one (502) passes in front.
constexpr int kBowlUpZWhileStirring = 501;

// Visits a node before its children and leaves out the root itself. The child list is walked in
// place, so `visit` must not add or remove children.
void forEachDescendant(Node* root, const std::function<void(Node*)>& visit) {
    if (!root) return;
    for (Node* child : root->getChildren()) {
        visit(child);
        forEachDescendant(child, visit);
    }
}

// Scale 1.05 and back, as the bowl takes an ingredient.
void bounce(Node* node) {
    if (!node) return;
    node->runAction(Sequence::create({ScaleTo::create(kBowlBounce, 1.05f), ScaleTo::create(kBowlBounce, 1.0f)}));
}
} // namespace

// --- helpers -----------------------------------------------------------------------------------------------------

Node* BaseMakeLayer::findNode(const std::string& name) const {
    return studioLayer ? studioLayer->getNodeByName(name) : nullptr;
}

// Returns false without ever calling `done` when the node, the scene's action or the named
// animation is missing, so a caller that depends on `done` must check the result.
bool BaseMakeLayer::playNodeAnimation(const std::string& nodeName, const std::string& animation, float duration,
                                      std::function<void()> done) {
    Node* node = findNode(nodeName);
    if (!node || !studioLayer->getAction()) return false;
    RefPtr<FrameStatus> status = FrameStatus::create(nodeName);
    status->setSearchAction(studioLayer->getAction());
    FiniteTimeAction* pose = status->createAction(duration, animation);
    if (!pose) return false;
    if (done) node->runAction(Sequence::create({pose, CallFunc::create(std::move(done))}));
    else node->runAction(pose);
    return true;
}

// Gives the upright box around the four converted corners, because a turned parent changes which
// corner lies outermost. Under a parent turned by 90 degrees a box of 100 by 40 becomes 40 by 100.
// A null node gives an empty rectangle.
Rect BaseMakeLayer::worldRect(Node* node) {
    if (!node) return {};
    Rect box = node->getBoundingBox();
    Node* parent = node->getParent();
    if (!parent) return box;
    Vec2 corners[] = {{box.getMinX(), box.getMinY()}, {box.getMaxX(), box.getMinY()},
                      {box.getMinX(), box.getMaxY()}, {box.getMaxX(), box.getMaxY()}};
    // Both extremes start from a real corner and not from zero, which would stretch a box far from
    // the origin back to it.
    Vec2 low = parent->convertToWorldSpace(corners[0]), high = low;
    for (Vec2 corner : corners) {
        Vec2 w = parent->convertToWorldSpace(corner);
        low = {std::min(low.x, w.x), std::min(low.y, w.y)};
        high = {std::max(high.x, w.x), std::max(high.y, w.y)};
    }
    return {low.x, low.y, high.x - low.x, high.y - low.y};
}

// --- entering ----------------------------------------------------------------------------------------------------

void BaseMakeLayer::onEnter() {
    BaseStepLayer::onEnter();
    // Either prompt may be null, as a scene need not have them; the code that shows or stops them
    // checks first.
    gravityPrompt = findNode("gravityPrompt");
    tapPrompt = findNode("tapPrompt");
    // No scene particles play until a step starts them; particles once out stay where they were thrown.
    if (studioLayer)
        forEachDescendant(studioLayer->getRoot(), [](Node* node) {
            if (auto* particles = dynamic_cast<ParticleSystem*>(node)) {
                particles->setPositionType(ParticlePositionType::Free);
                particles->stopSystem();
            }
        });
}

void BaseMakeLayer::showBowl() {
    Node* bowl = findNode("bowl");
    if (!bowl) return;
    const bool hasNoshade = bowl->getChildByName("noshade") != nullptr;
    if (hasNoshade) {
        // The bowl's own picture waits; its children ("noshade" among them) fly in with it.
        bowl->setCascadeOpacityEnabled(false);
        bowl->setOpacity(0);
    }
    auto landed = [bowl, hasNoshade] {
        if (hasNoshade) bowl->setOpacity(255);
    };
    if (Node* bowlUp = findNode("bowlUp")) {
        bowlUp->setLocalZOrder(3);
        // Both halves fly from the same side in the same 1.25 seconds, so they look like one bowl.
        ActionHelper::showBezier(bowl, bowl->getPosition(), ActionHelper::kLeft, landed, 1.25f);
        ActionHelper::showBezier(bowlUp, bowlUp->getPosition(), ActionHelper::kLeft, nullptr, 1.25f);
        bowlUp->setVisible(true);
    } else {
        ActionHelper::showBackInOut(bowl, bowl->getPosition(), ActionHelper::kLeft, landed, 1.1f);
        // From 200 the bowl turns 160 degrees to 360, which is upright again, in the same 1.1
        // seconds as its flight.
        bowl->setRotation(200);
        bowl->runAction(easeBackInOut(RotateTo::create(1.1f, 360)));
    }
    bowl->setVisible(true);
}

// --- pourable ingredients ----------------------------------------------------------------------------------------

DragFall* BaseMakeLayer::createDraOperate(Node* node) {
    // Null means nothing was wired or counted. A pour that is counted has to fall in the end,
    // because fallEnd waits for the two counts to meet.
    if (!node) return nullptr;
    DragFall* pour = DragFall::create();
    if (!pour) return nullptr;
    if (findNode("bowlUp")) {
        // Once: from the start of its pour the ingredient is drawn inside the bowl, behind the rim.
        pour->addListners(FallThingstartFall, [this, node](OrvComponent*, OperateListner* listener) {
            listener->setEnable(false);
            // The rim's order is read when the pour starts: with the 3 given in showBowl the
            // ingredient goes to 2.
            if (Node* bowlUp = findNode("bowlUp")) node->setLocalZOrder(bowlUp->getLocalZOrder() - 1);
        });
    }
    pour->addListners(FallThingfallEnd, [this](OrvComponent* c, OperateListner* l) { fallEnd(c, l); });
    pour->addListners(FallThingstartFall, [this](OrvComponent* c, OperateListner* l) { startFall(c, l); });
    // The area is fixed in world coordinates at this moment, so "limit" must already be in its
    // place; without that node it is an empty rectangle.
    pour->setTargetRect(worldRect(findNode("limit")));
    // Drag moves are reported by the pour's mover and not by the pour, so the pour is captured and
    // passed along.
    if (MoveHideShade* mover = pour->getMover())
        mover->addListners(ComponentTouchMove,
                           [this, pour](OrvComponent* c, OperateListner* l) { overTheBowl(pour, c, l); });
    // Wire all ingredients before the first fall ends: with one wired and one fallen the counts
    // already meet, and the spoon comes in.
    ++dragCount;
    node->addComponent(pour);
    if (FrameStatus* status = pour->getFrameStatus()) status->setSearchAction(studioLayer ? studioLayer->getAction() : nullptr);
    return pour;
}

// Runs again for further moves inside the limit, so what it starts must bear repeating: the
// prompts are guarded by their action tags and the bowl's pose by pouringShown.
void BaseMakeLayer::overTheBowl(DragFall* pour, OrvComponent* mover, OperateListner* listener) {
    auto* drag = dynamic_cast<MoveHideShade*>(mover);
    if (!drag || !drag->checkInlimit()) return;
    stopPrompt();
    if (pour->getNeedGravity()) showPourPrompt(pour);
    moveToTarget(pour, listener);
}

// A device with a motion sensor is shown the tilt; one without (a computer's mouse, a touch screen without a
// sensor) is shown the tap, which pours everywhere. Asked as each ingredient starts to wait: a sensor whose first
// reading comes later shows the tilt from the next ingredient on, and a prompt never changes under the child's eyes.
void BaseMakeLayer::showPourPrompt(DragFall* pour) {
    GLView* view = Director::getInstance()->getOpenGLView();
    const bool tilts = view && view->hasMotionSensor();
    // A scene without a "tapPrompt" falls through to the tilt prompt, even on a device without a
    // sensor.
    if (!tilts && tapPrompt) {
        if (!tapPrompt->getActionByTag(kTapPromptTag)) runTapPrompt(pour);
        return;
    }
    if (gravityPrompt && !gravityPrompt->getActionByTag(kGravityPromptTag)) runGravityPrompt(pour);
}

void BaseMakeLayer::runGravityPrompt(DragFall* pour) {
    TouchAccleRoteComponent* tilt = pour->getTilt();
    // A positive end rotation mirrors the picture and swings it to 30 degrees; anything else, a
    // pour without a tilt included, swings it unmirrored to -30.
    const bool mirrored = tilt && tilt->getEndRote() > 0;
    const float angle = mirrored ? 30.0f : -30.0f;
    gravityPrompt->setScaleX(mirrored ? -1.0f : 1.0f);
    // One round is two swings from upright and a hidden rest: 0.5 + 0.2 + 0.5 + 2.5 makes 3.7
    // seconds.
    auto* prompt = RepeatForever::create(Sequence::create(
        {Show::create(), RotateTo::create(0, 0), RotateTo::create(0.5f, angle), DelayTime::create(0.2f),
         RotateTo::create(0, 0), RotateTo::create(0.5f, angle), Hide::create(), DelayTime::create(2.5f)}));
    prompt->setTag(kGravityPromptTag);
    gravityPrompt->runAction(prompt);
}

void BaseMakeLayer::runTapPrompt(DragFall* pour) {
    // The callback outlives this call, so it holds a counted reference that keeps the pour alive
    // as long as the action does.
    RefPtr<DragFall> waiting = pour;
    Node* prompt = tapPrompt;
    // The finger's tip (its anchor) taps the middle of the ingredient once it has glided to its pouring place.
    auto* tapping = ActionHelper::createTapPrompt([prompt, waiting] {
        Node* ingredient = waiting->getOwner();
        // The finger hides itself as soon as the pour no longer waits or has lost its node, even
        // if nobody stops the action.
        const bool shown = ingredient && prompt->getParent() && waiting->isWaitingForTilt();
        prompt->setVisible(shown);
        if (!shown) return;
        const Size size = ingredient->getContentSize();
        // Goes through world coordinates because ingredient and prompt may have different parents.
        // An ingredient of 200 by 120 is tapped at its own (100, 60).
        const Vec2 middle = ingredient->convertToWorldSpace({size.width / 2, size.height / 2});
        prompt->setPosition(prompt->getParent()->convertToNodeSpace(middle));
    });
    tapping->setTag(kTapPromptTag);
    // Hidden until the callback has placed it, so it does not appear at its old spot.
    tapPrompt->setVisible(false);
    tapPrompt->runAction(tapping);
}

void BaseMakeLayer::moveToTarget(OrvComponent*, OperateListner*) {
    // Only the first of the repeated moves starts the pose; fallEnd clears the flag for the next
    // ingredient.
    if (pouringShown) return;
    pouringShown = true;
    playNodeAnimation("bowl", DragFall::fallingAnimation, 0.3f);
    playNodeAnimation("bowlUp", DragFall::fallingAnimation, 0.3f);
}

void BaseMakeLayer::startFall(OrvComponent* component, OperateListner*) {
    auto* pour = dynamic_cast<DragFall*>(component);
    if (!pour || !pour->getNeedGravity()) return;
    for (Node* prompt : {gravityPrompt, tapPrompt}) {
        if (!prompt) continue;
        // This also removes the tagged action, which lets showPourPrompt start the prompt afresh
        // for the next ingredient.
        prompt->stopAllActions();
        prompt->setVisible(false);
    }
}

void BaseMakeLayer::fallEnd(OrvComponent*, OperateListner*) {
    pouringShown = false;
    stopPrompt();
    ++fallCount;
    if (studioLayer) studioLayer->playNodeSound("bowl");
    bounce(findNode("bowl"));
    bounce(findNode("bowlUp"));
    // With three ingredients wired, the first two falls return here and the third goes on.
    if (fallCount != dragCount) return;
    // The wait outlasts the bounce, whose two scalings of 0.17 take 0.34 seconds.
    ActionHelper::delayFunc(0.4f, this, [this] {
        playNodeAnimation("bowl", "mixPos", 0.8f);
        playNodeAnimation("bowlUp", "mixPos", 0.8f);
        showSpoon();
    });
}

void BaseMakeLayer::stopPrompt() {
    BaseStepLayer::stopPrompt();
    if (Node* down = findNode("down")) down->setVisible(false);
}

void BaseMakeLayer::touchEnd(ui::Widget* widget) {
    // The name only has to contain "rote", so several widgets can share this reaction.
    if (!widget || widget->getName().find("rote") == std::string::npos) return;
    // Stopped and set upright first, so a tap in mid swing starts again from 0 and leftover angles
    // do not add up.
    widget->stopAllActions();
    widget->setRotation(0);
    widget->runAction(ActionHelper::createRoteAction(10.0f, 0.22f));
}

// --- stirring with the spoon -------------------------------------------------------------------------------------

void BaseMakeLayer::showSpoon() {
    Node* spoon = findNode("spoon");
    Node* mixLayer = findNode("mixLayer");
    // A scene without a spoon has no stirring and ends here silently.
    if (!spoon) return;
    if (!mixLayer || !mixLayer->getParent()) {
        engine::log::warn("make", "the scene has a \"spoon\" but no \"mixLayer\": no stirring");
        return;
    }
    // A timer that exists is kept as it is; frames, pace and the mixEnd listener are given only to
    // one made here.
    if (!mixTimer) {
        mixTimer = dynamic_cast<TimerChangeComponent*>(TimerChangeComponent::createObject());
        if (mixTimer) {
            mixTimer->setFrameFile(mixFrameFiles);
            mixTimer->setDelayPerUnit(2.4f);
            mixLayer->addComponent(mixTimer);
            mixTimer->addListners(FrameChangeeEnd, [this](OrvComponent* c, OperateListner* l) { mixEnd(c, l); });
        }
    }
    SoundPlayer::getInstance()->playEffect(kFlyInSound);

    // The mixture is drawn through a grid so that it can ripple while stirred.
    liquidGrid = NodeGrid::create();
    Node* holder = mixLayer->getParent();
    // Holds the layer while it changes parents, as removeFromParent could otherwise release the
    // last reference.
    RefPtr<Node> keep(mixLayer);
    // The grid takes over the layer's place and order, and the layer goes to the grid's origin, so
    // the picture does not jump: a layer at (300, 200) becomes a grid at (300, 200) with the layer
    // at (0, 0).
    liquidGrid->setPosition(mixLayer->getPosition());
    liquidGrid->setLocalZOrder(mixLayer->getLocalZOrder());
    holder->addChild(liquidGrid);
    mixLayer->removeFromParent();
    mixLayer->setPosition({0, 0});
    liquidGrid->addChild(mixLayer);

    spoonMover = dynamic_cast<MoveHideShade*>(MoveHideShade::createObject());
    if (!spoonMover) return;
    spoonMover->setTarget(OrvRect::create(worldRect(findNode("spoonLImit"))));
    spoonMover->setCheckPoint(spoonCheckPoint);
    spoonMover->setMoveType(kMoveBackOutsideTarget);
    // Added without a callback first, because the callback needs the listener's own pointer, with
    // which setUpStirring later switches it off.
    OperateListner* entry = spoonMover->addListners(ComponentTouchMove, nullptr);
    entry->setCallBack([this, entry](OrvComponent*, OperateListner*) { spoonEntered(entry); });
    spoon->addComponent(spoonMover);
    // Off until the flight has ended, so a drag cannot fight with the flying spoon.
    spoonMover->setEnabled(false);

    MoveHideShade* mover = spoonMover;
    ActionHelper::showBackInOut(spoon, spoon->getPosition(), ActionHelper::kRight, [this, mover] {
        if (Node* prompt = findNode("mixPrompt")) {
            prompt->stopAllActions();
            prompt->setVisible(true);
            prompt->runAction(RepeatForever::create(RotateBy::create(1.0f, 90)));
        }
        mover->setEnabled(true);
    }, 1.1f);
    spoon->setVisible(true);
}

void BaseMakeLayer::spoonEntered(OperateListner* entryListener) {
    // Moves outside the limit are ignored; the first one inside leads on to stirring.
    if (!spoonMover || !spoonMover->checkInlimit()) return;
    Node* spoon = findNode("spoon");
    if (!spoon) return;
    RefPtr<FrameStatus> status = FrameStatus::create("spoon");
    // A found spoon proves that studioLayer is set, since findNode gives null without it.
    status->setSearchAction(studioLayer->getAction());
    FiniteTimeAction* dip = status->createAction(0.2f, "mixing");
    if (!dip) {
        setUpStirring(entryListener);
        return;
    }
    // Off for the 0.2 seconds of the dip, so another move cannot start the dip again;
    // setUpStirring switches it back on.
    spoonMover->setEnabled(false);
    playNodeAnimation("bowl", "mixing", 0.8f);
    playNodeAnimation("bowlUp", "mixing", 0.8f);
    spoon->runAction(Sequence::create({dip, CallFunc::create([this, entryListener] { setUpStirring(entryListener); })}));
}

void BaseMakeLayer::setUpStirring(OperateListner* entryListener) {
    spoonMover->setEnabled(true);
    if (Node* bowlUp = findNode("bowlUp")) bowlUp->setLocalZOrder(kBowlUpZWhileStirring);
    // Switched off before stir is wired to the same event, so later moves no longer lead to
    // spoonEntered.
    entryListener->setEnable(false);
    spoonMover->setBrintTop(false);
    // Measured afresh, because the node may have moved with the poses played since showSpoon
    // measured it.
    spoonMover->setTarget(OrvRect::create(worldRect(findNode("spoonLImit"))));
    spoonMover->setMoveType(kMoveFree);
    spoonMover->addListners(ComponentTouchMove, [this](OrvComponent*, OperateListner*) { stir(); });
    for (const char* key : {ComponentTouchEnd, ComponentTouchCancle, ComponentTouchMoveStand})
        spoonMover->addListners(key, [this](OrvComponent*, OperateListner*) { pauseStirring(); });
}

void BaseMakeLayer::liftSpoonOut(Node* spoon) {
    // A spoon already lifted is left alone, so stir and pauseStirring can both call this without
    // checking.
    if (spoon->getLocalZOrder() != kSpoonZInBowl) return;
    spoon->setLocalZOrder(kSpoonZLifted);
    if (Node* inMixture = spoon->getChildByName("mixing")) inMixture->setVisible(false);
    // Undoes the opacity of 0 set in stir: the spoon's own picture returns as the pictures of it
    // in the mixture go.
    spoon->setOpacity(255);
    for (const char* name : {"mixing", "mixing0"})
        if (Node* node = findNode(name)) node->setVisible(false);
}

void BaseMakeLayer::stir() {
    Node* spoon = findNode("spoon");
    if (!spoon || !spoonMover) return;
    // Moves outside the limit bring no progress: the timer stops and the spoon is drawn lifted
    // until a move inside dips it again.
    if (!spoonMover->checkInlimit()) {
        if (mixTimer) mixTimer->stop();
        liftSpoonOut(spoon);
        return;
    }
    // Only on the change from lifted to dipped; otherwise each move would start the fade of
    // "mixing0" over again.
    if (spoon->getLocalZOrder() != kSpoonZInBowl) {
        spoon->setLocalZOrder(kSpoonZInBowl);
        // Without cascading, the spoon's "mixing" child stays visible while the spoon's own
        // picture is at opacity 0.
        spoon->setCascadeOpacityEnabled(false);
        spoon->setOpacity(0);
        if (Node* inMixture = spoon->getChildByName("mixing")) inMixture->setVisible(true);
        if (Node* mixing = findNode("mixing")) mixing->setVisible(true);
        if (Node* mixing0 = findNode("mixing0")) {
            mixing0->setOpacity(0);
            mixing0->setVisible(true);
            mixing0->runAction(Sequence::create({DelayTime::create(0.2f), FadeTo::create(0.2f, 255)}));
        }
    }
    if (liquidGrid) {
        // The tag tells the first stir, which starts the ripple, from later ones, which resume
        // what pauseStirring paused, so waves do not pile up.
        if (!liquidGrid->getActionByTag(kLiquidTag)) {
            auto* wave = RepeatForever::create(Liquid::create(4.0f, {4, 4}, 8, 7.0f));
            wave->setTag(kLiquidTag);
            liquidGrid->runAction(wave);
        } else {
            liquidGrid->resume();
        }
    }
    spoonMover->playSound();
    if (mixTimer) mixTimer->start();
    // mixAction is optional and runs on the node that carries the timer, started once and then
    // resumed in the same way as the ripple.
    if (mixAction && mixTimer && mixTimer->getOwner()) {
        Node* frames = mixTimer->getOwner();
        if (!frames->getActionByTag(kMixActionTag)) {
            mixAction->setTag(kMixActionTag);
            frames->runAction(mixAction.get());
        } else {
            frames->resume();
        }
    }
    // The hint has done its work with the first stir inside the limit.
    if (Node* prompt = findNode("mixPrompt")) {
        prompt->stopAllActions();
        prompt->setVisible(false);
    }
}

void BaseMakeLayer::pauseStirring() {
    if (Node* spoon = findNode("spoon")) liftSpoonOut(spoon);
    if (spoonMover) spoonMover->stopSound();
    if (mixTimer) mixTimer->stop();
    // Paused and not stopped, as is the grid below, so stir can go on from the same point.
    if (mixAction && mixTimer && mixTimer->getOwner()) mixTimer->getOwner()->pause();
    if (liquidGrid) liquidGrid->pause();
}

void BaseMakeLayer::mixEnd(OrvComponent*, OperateListner*) {
    // Off before the ripple is stopped, so a further drag does not reach stir and start it again.
    if (spoonMover) spoonMover->setEnabled(false);
    // The wave repeats forever and would not end by itself.
    if (liquidGrid) liquidGrid->stopAllActions();
    playNodeAnimation("bowl", "addPos", 0.6f);
    playNodeAnimation("bowlUp", "addPos", 0.6f);
    if (auto* burst = dynamic_cast<ParticleSystem*>(findNode("mixEndPraticle"))) {
        // onEnter stopped the scene's particles, so the burst has to be started anew here.
        burst->resetSystem();
        studioLayer->playNodeSound("mixEndPraticle");
    }
    // The spoon leaves to the right, the side it came in from.
    if (Node* spoon = findNode("spoon")) ActionHelper::hide(spoon, ActionHelper::kRight, nullptr, true, 0.8f);
}
