/*
 * Plays the step in which batter is spooned from the bowl into the moulds, then turns the page.
 * Set-up checks the scene once, and the result decides whether anything beyond leaving the screen
 * works. After the entrance the spoon's mover drives a loop: a scoop swaps the move listener from
 * get to put, a pour over an unfilled mould disables the mover, and the end of the pour either
 * re-arms the scoop or ends the step. The shared state is that one mover, its current listener,
 * and mouldTargets, where an entry turns to OrvPolygon::ZERO once its mould is used.
 */
#include "SpoonedLayer.h"

#include "FoodData.h"
#include "particleLayer.h"

#include "components/ComponentEvents.h"
#include "components/EyesComponent.h"
#include "components/OrvRect.h"
#include "components/TouchMoveComponent.h"
#include "helpers/ActionHelper.h"
#include "helpers/NodeHelper.h"
#include "core/SoundPlayer.h"
#include "core/StudioLayer.h"

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/director/Transitions.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Sprite.h"

using namespace engine;

// MixLayer reaches this screen through the text in its kNextScreen, not through the type, so
// renaming the class means changing that string too; the compiler does not connect them.
IMPLEMENT_DYNCLASS(SpoonedLayer)

namespace {
const char* const kLogTag = "SpoonedLayer";
const char* const kSceneFile = "lollipopSpoonedLayer.csb";
const char* const kNextScreen = "FrozenLayer";
const char* const kFlyInSound = "sound/general/ingredients_fly_in.mp3";
const char* const kStickSound = "sound/general/award stick_in.mp3";
const char* const kScoopSound = "sound/general/scoop batter.mp3";
const char* const kAddBatterSound = "sound/general/add batter.mp3";

// The nodes without which the spoon cannot be played (the sticks are optional).
const char* const kRequiredNodes[] = {"bowl", "inner", "spoon", "inSpoon", "mould", "finger", "hand", "eye0", "eye1"};

const Vec2 kSpoonCheckPoint{0.2f, 0.73f}; // the spoon's tip, as fractions of its picture
constexpr float kScoopDepth = 0.15f;       // of the batter's scale, per scoop
constexpr float kPourTilt = -54.63f;
const Vec2 kPourOffset{90, 140}; // from the mould's batter to the spoon's middle while it pours
constexpr float kEmptyBatterScale = 0.4f;
// Points in the design space of the scene file (the node that holds the moulds).
const Vec2 kStickStart{530, 800};
const Vec2 kMouldsFinalPlace{320, 480};
constexpr float kMouldsFinalScale = 1.25f;
constexpr float kTurnDelay = 1.75f;

// A node's position is given in its parent's space, so the parent does the conversion. A node
// without a parent has its position taken as world coordinates already.
Vec2 worldPosition(const Node* node) {
    return node->getParent() ? node->getParent()->convertToWorldSpace(node->getPosition()) : node->getPosition();
}

// The inverse of worldPosition: gives the value to pass to setPosition or MoveTo so that the node
// ends up at that world point.
Vec2 intoParentOf(const Node* node, Vec2 world) {
    return node->getParent() ? node->getParent()->convertToNodeSpace(world) : world;
}

} // namespace

SpoonedLayer* SpoonedLayer::create() {
    return engine::createInitialised(new (std::nothrow) SpoonedLayer());
}

// Without a loaded scene this returns null for each name, so checkScene reports the nodes as
// missing and init stops before it uses studioLayer.
Node* SpoonedLayer::find(const std::string& name) const {
    return studioLayer ? studioLayer->getNodeByName(name) : nullptr;
}

// Parts carry the same name in each mould, so they are looked up below their own cup and not in
// the whole scene. Null means that either the cup or the part is absent.
Node* SpoonedLayer::mouldPart(int mould, const std::string& part) const {
    Node* cup = find("mould" + std::to_string(mould));
    return cup ? cup->getChildByName(part) : nullptr;
}

// --- set-up ------------------------------------------------------------------------------------------------------

bool SpoonedLayer::init() {
    if (!BaseStepLayer::init()) return false;
    attachStudioLayer(kSceneFile);
    // Must follow attachStudioLayer, because the check looks the names up in the attached scene.
    // The code after the early return below, and the entrance, use the results of find without
    // null tests on the strength of this flag.
    sceneComplete = checkScene();
    if (Node* sceneFinger = find("finger")) {
        // The scene's own finger replaces the base's stand-in.
        if (finger && finger->getParent() == this) finger->removeFromParent();
        finger = sceneFinger;
        finger->setVisible(false);
    }
    if (!sceneComplete) return true; // only the home button and the back key work: the player can still leave

    const std::vector<std::string> mixPictures = FoodData::getMixPath();
    if (mixPictures.empty()) log::error(kLogTag, "no mixing pictures: the bowl keeps its batter picture");
    else studioLayer->changeNode("inner", mixPictures.back());
    studioLayer->changeNode("inSpoon", "PNG/4/spoon0_" + FoodData::getFlavor() + ".png");
    for (const char* name : {"bowl", "spoon", "inSpoon"}) find(name)->setVisible(false);
    prepareMoulds();
    armSpoon();
    return true;
}

// Gathers all missing names before logging, so one line tells everything, for instance "spoon,
// mould1/inMould". A missing mould is named alone, without its inMould.
bool SpoonedLayer::checkScene() {
    std::string missing;
    auto note = [&missing](const std::string& name) { missing += (missing.empty() ? "" : ", ") + name; };
    for (const char* name : kRequiredNodes)
        if (!find(name)) note(name);
    for (int i = 0; i < kMouldCount; ++i) {
        const std::string mould = "mould" + std::to_string(i);
        if (!find(mould)) note(mould);
        else if (!dynamic_cast<Sprite*>(mouldPart(i, "inMould"))) note(mould + "/inMould");
    }
    if (missing.empty()) return true;
    log::error(kLogTag, std::string(kSceneFile) + " lacks " + missing + ": the batter cannot be spooned");
    return false;
}

// Needs a passed checkScene: the static_cast relies on the dynamic_cast made there. One target is
// added per pass, so mouldTargets[i] belongs to mould i, which put and pourInto depend on.
void SpoonedLayer::prepareMoulds() {
    const std::string batter = "PNG/4/mould3_" + FoodData::getFlavor() + ".png";
    mouldTargets.clear();
    for (int i = 0; i < kMouldCount; ++i) {
        auto* inMould = static_cast<Sprite*>(mouldPart(i, "inMould"));
        inMould->setTexture(batter);
        if (Node* stick = mouldPart(i, "stick")) {
            stick->setVisible(false);
            if (auto* sparkle = dynamic_cast<ParticleSystem*>(stick->getChildByName("particle"))) sparkle->stopSystem();
        }
        // The target is where the full batter will be, so it is taken before the batter shrinks.
        mouldTargets.emplace_back(OrvRect::create(NodeHelper::worldRect(inMould)));
        // Small and fully transparent is the empty state; pourInto brings the batter to scale 1
        // and opacity 255.
        inMould->setScale(kEmptyBatterScale);
        inMould->setOpacity(0);
    }
}

// The handlers get and put use scoopMover without a null test because they are only ever
// registered on it. The touch-end listener stays for the whole step; only the touch-move one is
// swapped.
void SpoonedLayer::armSpoon() {
    scoopMover = dynamic_cast<TouchMoveComponent*>(TouchMoveComponent::createObject());
    if (!scoopMover) return;
    scoopMover->setCheckPoint(kSpoonCheckPoint);
    scoopMover->setMoveType(kMoveBackOutsideTarget);
    find("spoon")->addComponent(scoopMover.get());
    scoopMover->setTarget(OrvRect::create(NodeHelper::worldRect(find("bowl"))));
    scoopMover->setSwallowTouches(false);
    // Stays off until spoonEnters switches it on in its landing callback, so the spoon cannot be
    // dragged during the entrance.
    scoopMover->setEnabled(false);
    scoopMover->addListners(ComponentTouchMove, [this](OrvComponent* c, OperateListner* l) { get(c, l); });
    scoopMover->addListners(ComponentTouchEnd, [this](OrvComponent*, OperateListner*) { scoopMover->backToStart(); });
}

// --- entrance ----------------------------------------------------------------------------------------------------

void SpoonedLayer::onEnterTransitionDidFinish() {
    BaseStepLayer::onEnterTransitionDidFinish();
    if (!sceneComplete) return;
    handRises();
    eyesPopIn();
    SoundPlayer::getInstance()->playEffect(kFlyInSound);
    sticksFlyIn();
    ActionHelper::delayFunc(1.3f, this, [this] { bowlEnters(); });
    ActionHelper::delayFunc(1.7f, this, [this] { spoonEnters(); });
}

void SpoonedLayer::handRises() {
    ActionHelper::raiseAndWiggleHand(find("hand"));
}

void SpoonedLayer::eyesPopIn() {
    for (int k = 0; k < 2; ++k) {
        Node* eye = find("eye" + std::to_string(k));
        ActionHelper::delayFunc(0.1f * k, eye, [eye] {
            const Vec2 home = eye->getPosition();
            // World x = 0 is converted into the eye's parent space, so the flight starts at the
            // left edge wherever that parent lies: with an unscaled parent at world x = 200 it
            // starts at -200.
            const Vec2 leftEdge = intoParentOf(eye, {0, worldPosition(eye).y});
            eye->setScale(0.3f);
            eye->setPosition({leftEdge.x, home.y + 60});
            eye->runAction(easeElasticOut(ScaleTo::create(0.6f, 1.0f), 0.3f));
            eye->runAction(Sequence::create({easeElasticOut(MoveTo::create(0.6f, home), 0.3f), CallFunc::create([eye] {
                                                 eye->addComponent(EyesComponent::create());
                                             })}));
        });
    }
}

void SpoonedLayer::sticksFlyIn() {
    const Node* designSpace = find("mould")->getParent();
    const Vec2 start = designSpace ? designSpace->convertToWorldSpace(kStickStart) : kStickStart;
    for (int i = 0; i < kMouldCount; ++i) {
        Node* stick = mouldPart(i, "stick");
        if (!stick) continue;
        const Vec2 home = stick->getPosition();
        // The common start point is kept in world coordinates and converted for each stick, since
        // each one hangs below its own mould.
        stick->setPosition(intoParentOf(stick, start));
        // The RefPtr captured by both callbacks keeps the particle node alive until the sequence
        // is done. It is null for a stick without a particle, hence the tests.
        RefPtr<ParticleSystem> sparkle = dynamic_cast<ParticleSystem*>(stick->getChildByName("particle"));
        stick->runAction(Sequence::create(
            {DelayTime::create(0.6f * i), Show::create(), CallFunc::create([sparkle] {
                 SoundPlayer::getInstance()->playEffect(kStickSound);
                 if (!sparkle) return;
                 sparkle->setPositionType(ParticlePositionType::Free); // the sparkles stay behind as a trail
                 sparkle->resetSystem();
             }),
             easeExponentialOut(MoveTo::create(1.0f, home)), DelayTime::create(0.2f), CallFunc::create([sparkle] {
                 if (sparkle) sparkle->stopSystem();
             })}));
        // Runs beside the flight with a shorter stagger. For i = 1 the stick appears and spins
        // from 0.4 s to 1.4 s, flies from 0.6 s to 1.6 s, and its sparkles stop at 1.8 s.
        stick->runAction(Sequence::create(
            {DelayTime::create(0.4f * i), Show::create(), easeExponentialOut(RotateBy::create(1.0f, 360))}));
    }
}

void SpoonedLayer::bowlEnters() {
    Node* bowl = find("bowl");
    // Starting at 200 and turning by -200 leaves the bowl at rotation 0; a change to one number
    // needs the same change to the other.
    bowl->setRotation(200);
    bowl->runAction(easeBackInOut(RotateBy::create(0.75f, -200)));
    bowl->setVisible(true);
    SoundPlayer::getInstance()->playEffect(kFlyInSound);
    ActionHelper::showBackInOut(bowl, bowl->getPosition(), ActionHelper::kRight, [bowl] {
        if (Node* noShade = bowl->getChildByName("noShade")) {
            noShade->setVisible(false);
            bowl->setOpacity(100);
        }
    }, 1.1f);
}

void SpoonedLayer::spoonEnters() {
    Node* spoon = find("spoon");
    ActionHelper::showBackInOut(spoon, spoon->getPosition(), ActionHelper::kRight, [this] {
        if (scoopMover) scoopMover->setEnabled(true);
        if (!finger) return;
        // The hint path runs from the bowl to the first mould. Both ends are converted into the
        // finger's parent space, since the three nodes may have different parents.
        const Vec2 from = intoParentOf(finger, worldPosition(find("bowl")));
        const Vec2 to = intoParentOf(finger, worldPosition(find("mould0")));
        ActionHelper::runBezierMoveHideAction(finger, from, to, 1.3f);
    }, 1.1f);
    spoon->setVisible(true);
}

// --- scoop and pour ----------------------------------------------------------------------------------------------

void SpoonedLayer::get(OrvComponent*, OperateListner* listener) {
    SoundPlayer::getInstance()->playEffect(kScoopSound);
    Node* inner = find("inner");
    // Subtracts from the current scale, so scoops add up: batter at scale 1 goes to 0.85, then to
    // 0.7.
    inner->runAction(ScaleTo::create(0.3f, inner->getScale() - kScoopDepth));
    // The mover's target is now the "mould" node as a whole; which single mould is hit is decided
    // in put from mouldTargets.
    scoopMover->setTarget(OrvRect::create(NodeHelper::worldRect(find("mould"))));
    scoopMover->removeListner(listener);
    scoopMover->addListners(ComponentTouchMove, [this](OrvComponent* c, OperateListner* l) { put(c, l); });
    Node* inSpoon = find("inSpoon");
    inSpoon->setVisible(true);
    // The previous pour shrank this picture to 0, so from the second scoop on it would stay
    // invisible without the reset.
    inSpoon->setScale(1.0f);
}

// Runs on touch moves while the spoon is full. Moulds already filled are skipped, and over none of
// the others nothing changes, so the listener stays for the next move.
void SpoonedLayer::put(OrvComponent*, OperateListner* listener) {
    const Vec2 tip = scoopMover->getCheckPointInPoints(find("spoon")->getPosition());
    for (int i = 0; i < kMouldCount; ++i) {
        if (mouldTargets[i] == OrvPolygon::ZERO || !mouldTargets[i]->containsPoint(tip)) continue;
        stopPrompt();
        scoopMover->removeListner(listener);
        // Marks the mould as used before the pour begins. afterPour counts on this to tell whether
        // another round is needed.
        mouldTargets[i] = OrvPolygon::ZERO;
        // Keeps the finger from dragging the spoon during the pour. scoopAgain enables it again;
        // after the last mould it stays disabled.
        scoopMover->setEnabled(false);
        pourInto(i);
        return; // the lower-numbered mould when the tip is over two
    }
}

void SpoonedLayer::pourInto(int mould) {
    Node* spoon = find("spoon");
    Node* batter = mouldPart(mould, "inMould");
    // A spoon grabbed again while it sprang back must not be pulled back to its start half-way through the pour.
    spoon->stopActionByTag(TouchMoveComponent::kBackActionTag);
    scoopMover->unSchedule(&TouchMoveComponent::bakeToStartEnd);
    // With the batter at (300, 200) in the spoon's parent space, the spoon moves to (390, 340).
    const Vec2 over = intoParentOf(spoon, worldPosition(batter)) + kPourOffset;
    spoon->runAction(Sequence::create(
        {Spawn::create({MoveTo::create(0.3f, over), RotateTo::create(0.3f, kPourTilt)}), CallFunc::create([this, batter] {
             // Takes the same 0.7 s as the batter's growth below, so the spoon empties while the
             // mould fills. afterPour follows about 1 s after the pour began: 0.3 s of moving plus
             // 0.7 s.
             find("inSpoon")->runAction(ScaleTo::create(0.7f, 0));
             SoundPlayer::getInstance()->playEffect(kAddBatterSound);
             batter->runAction(Sequence::create({Spawn::create({ScaleTo::create(0.7f, 1.0f), FadeTo::create(0.7f, 255)}),
                                                 CallFunc::create([this] { afterPour(); })}));
         })}));
}

// One target other than ZERO is enough for another round; the step ends when none is left.
void SpoonedLayer::afterPour() {
    for (const RefPtr<OrvPolygon>& target : mouldTargets) {
        if (target == OrvPolygon::ZERO) continue;
        scoopAgain();
        return;
    }
    leave();
}

// Undoes what get and put changed: the target is the bowl again, the tilt returns to 0, the mover
// is enabled and get listens in place of put.
void SpoonedLayer::scoopAgain() {
    Node* spoon = find("spoon");
    scoopMover->setTarget(OrvRect::create(NodeHelper::worldRect(find("bowl"))));
    scoopMover->backToStart();
    spoon->runAction(RotateTo::create(0.2f, 0));
    scoopMover->setEnabled(true);
    scoopMover->addListners(ComponentTouchMove, [this](OrvComponent* c, OperateListner* l) { get(c, l); });
    find("inSpoon")->setVisible(false);
}

// --- the end -----------------------------------------------------------------------------------------------------

void SpoonedLayer::leave() {
    ActionHelper::hide(find("bowl"), ActionHelper::kRight, nullptr, true, 0.8f);
    ActionHelper::hide(find("spoon"), ActionHelper::kLeft, nullptr, true, 0.8f);
    find("mould")->runAction(
        Spawn::create({ScaleTo::create(0.5f, kMouldsFinalScale), MoveTo::create(0.5f, kMouldsFinalPlace)}));
    addChild(particleLayer::create());
    // Longer than the 0.5 s move of the moulds and the 0.8 s given to hide, so the filled moulds
    // stand in their final place for a while before the page turns.
    ActionHelper::delayFunc(kTurnDelay, this, [this] { turnToFreezing(); });
}

void SpoonedLayer::turnToFreezing() {
    auto* next = dynamic_cast<BaseStepLayer*>(DynObject::createDynObject(kNextScreen));
    if (!next) {
        // The cast gives null for an unregistered name, a failed creation or a class that is not a
        // BaseStepLayer. This lookup separates the first case from the others for the log text; in
        // each of them the current screen stays.
        const bool known = DynObject::findClassInfo(kNextScreen) != nullptr;
        log::warn(kLogTag, std::string(known ? "the screen \"" : "no screen is registered as \"") + kNextScreen +
                               (known ? "\" could not be made" : "\"") + ": the page does not turn to the freezing step");
        return;
    }
    Scene* scene = Scene::create();
    scene->addChild(next);
    Director::getInstance()->replaceScene(TransitionPageTurn::create(1.2f, scene, false));
}
