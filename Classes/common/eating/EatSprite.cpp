/*
 * Turns touches into holes in food pictures and measures how much food is left. A touch is tested
 * against the food sprites, and its end adds one mask sprite to each of two stencil layers, whose
 * inverted clips then leave those shapes out. Automatic bites go through the same cutting step, so
 * emptying the two layers undoes both kinds. Measuring draws the whole node off screen and
 * compares its visible pixels with the first count taken. One flag gates new touches and measuring
 * alike, and fading away clears it until a reset.
 */
#include "eating/EatSprite.h"

#include "engine/actions/ActionInstant.h"
#include "engine/actions/CompositionActions.h"
#include "engine/actions/PropertyActions.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/FrameServices.h"
#include "engine/base/Log.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/Touch.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

#include <algorithm>
#include <new>

using namespace engine;

namespace {
constexpr const char* kTag = "eating";
// A fixed key lets the self-check be dropped or looked up alone, without touching the automatic
// bites, which are scheduled under keys of their own.
const std::string kSelfCheckKey = "checkEatStatus";
constexpr int kTopClipZOrder = 3;
constexpr int kDownClipZOrder = 2;

// Inverted, the clip draws its children where the stencil is empty, so with no masks the food is
// whole. The threshold keeps the nearly transparent edge of a mask picture from cutting. A null
// result makes init() fail.
ClippingNode* invertedClip(Node* stencil) {
    ClippingNode* clip = ClippingNode::create(stencil);
    if (!clip) return nullptr;
    clip->setInverted(true);
    clip->setAlphaThreshold(EatSprite::kMaskAlphaThreshold);
    return clip;
}

// The cast drops the fraction: 99 becomes 79.2 and then 79.
std::uint8_t darker(std::uint8_t channel) { return static_cast<std::uint8_t>(channel * EatSprite::kDarkerShade); }
} // namespace

EatSprite::~EatSprite() = default;

EatSprite* EatSprite::create() { return createInitialised(new (std::nothrow) EatSprite()); }

// The mask layers come first because each clip takes one as its stencil. The size set here is also
// the rectangle that self-measurement draws, so food placed outside it is not counted.
bool EatSprite::init() {
    if (!Node::init()) return false;
    setContentSize(frameServices().metrics().designSize);
    setAnchorPoint({0, 0});
    setPosition(0, 0);
    maskLayer = Layer::create();
    downMaskLayer = Layer::create();
    if (!maskLayer || !downMaskLayer) return false;
    topClip = invertedClip(maskLayer.get());
    downClip = invertedClip(downMaskLayer.get());
    if (!topClip || !downClip) return false;
    addChild(topClip.get(), kTopClipZOrder);
    addChild(downClip.get(), kDownClipZOrder);
    return true;
}

// --- the food ------------------------------------------------------------------------------------------------------

void EatSprite::addSprite(Sprite* sprite) {
    if (!sprite) {
        log::warn(kTag, "addSprite without a sprite ignored");
        return;
    }
    // The list is what touch tests, CloneSprite and autoEatSelf go through; the clip only draws
    // the sprite.
    foodSprites.emplace_back(sprite);
    topClip->addChild(sprite);
}

void EatSprite::addDownSprite(Sprite* sprite) {
    if (!sprite) {
        log::warn(kTag, "addDownSprite without a sprite ignored");
        return;
    }
    // The sprite passed in is itself recoloured, so its former colour is lost to the caller.
    const Color3B colour = sprite->getColor();
    sprite->setColor({darker(colour.r), darker(colour.g), darker(colour.b)});
    downClip->addChild(sprite);
}

// Placement is copied once, so food moved afterwards leaves its darker copy behind. Each call adds
// a further set of copies.
void EatSprite::CloneSprite() {
    for (const RefPtr<Sprite>& food : foodSprites) {
        Sprite* copy = Sprite::createWithSpriteFrame(food->getSpriteFrame());
        if (!copy) continue; // logged
        copy->setPosition(food->getPosition());
        copy->setRotationSkewX(food->getRotationSkewX());
        copy->setRotationSkewY(food->getRotationSkewY());
        copy->setScale(food->getScaleX(), food->getScaleY());
        copy->setAnchorPoint(food->getAnchorPoint());
        copy->setLocalZOrder(food->getLocalZOrder());
        copy->setFlippedX(food->isFlippedX());
        copy->setFlippedY(food->isFlippedY());
        addDownSprite(copy);
    }
}

// Compares unscaled content sizes, so a sprite's scale does not count. Starting at -1 lets even a
// sprite of zero area be chosen; null means there is no food at all.
Sprite* EatSprite::largestFoodSprite() const {
    Sprite* largest = nullptr;
    float largestArea = -1;
    for (const RefPtr<Sprite>& food : foodSprites) {
        const Size size = food->getContentSize();
        if (size.width * size.height > largestArea) { // the first one wins a tie
            largest = food.get();
            largestArea = size.width * size.height;
        }
    }
    return largest;
}

// --- bites ---------------------------------------------------------------------------------------------------------

bool EatSprite::onTouchBegin(Touch* touch, Event*) {
    if (!enabled) return false;
    const Vec2 location = touch->getLocation();
    // Converting the point into each sprite's own space takes its rotation and scale into account.
    // The test is on the rectangle, not on pixels, so a touch on a hole already bitten still
    // counts.
    const bool onFood = std::any_of(foodSprites.begin(), foodSprites.end(), [location](const RefPtr<Sprite>& food) {
        return Rect{{0, 0}, food->getContentSize()}.containsPoint(food->convertToNodeSpace(location));
    });
    if (!onFood) return false;
    showCrumbs(location, nullptr);
    if (biteStartCallback) biteStartCallback(location);
    return true;
}

void EatSprite::onTouchEnded(Touch* touch, Event*) {
    // Where the finger lifts is bitten, on the food or not: the bite began on it.
    if (!soundPath.empty()) AudioEngine::getInstance().playEffect(soundPath, false, 1.0f, 0.0f, 1.0f);
    // The default masks are centred on the finger at scales 1 and 0.85: a mask 100 wide cuts 100
    // from the food but 85 from the darker copy, leaving a rim of 7.5 on either side.
    cutBite(touch->getLocation(), BiteMasks{});
}

// Crumbs go into the parent, not this node, so they are neither cut by the clips nor counted as
// food when the node is measured.
void EatSprite::showCrumbs(Vec2 worldPoint, const Vec2* anchor) {
    Node* parent = getParent();
    if (!parent || particlePath.empty()) return;
    ParticleSystem* crumbs = ParticleSystem::create(particlePath);
    if (!crumbs) return;                 // logged
    crumbs->setAutoRemoveOnFinish(true); // a finished burst leaves nothing behind in the parent
    if (anchor) crumbs->setAnchorPoint(*anchor);
    crumbs->setPosition(parent->convertToNodeSpace(worldPoint));
    parent->addChild(crumbs, kCrumbsZOrder);
}

void EatSprite::cutBite(Vec2 worldPoint, const BiteMasks& masks) {
    const Vec2 point = convertToNodeSpace(worldPoint);
    const std::pair<Node*, float> layers[] = {{maskLayer.get(), masks.topScale},
                                              {downMaskLayer.get(), masks.downScale}};
    for (const auto& [layer, scale] : layers) {
        // Each layer needs a mask sprite of its own, since a node can have only one parent.
        Sprite* mask = Sprite::create(maskPath);
        if (!mask) return; // logged; no hole rather than half of one
        mask->setAnchorPoint(masks.anchor);
        mask->setPosition(point);
        mask->setScale(scale);
        layer->addChild(mask);
    }
}

void EatSprite::autoEatSelf() {
    Sprite* food = largestFoodSprite();
    if (!food) {
        log::warn(kTag, "autoEatSelf needs a food sprite");
        return;
    }
    // The probe is never added to a node; it only tells the mask's size, which the divisions below
    // need to be above zero.
    Sprite* probe = Sprite::create(maskPath);
    if (!probe) return; // logged
    const Size mask = probe->getContentSize();
    const Size size = food->getContentSize();
    if (mask.width <= 0 || mask.height <= 0) {
        log::warn(kTag, "the bite mask " + maskPath + " has no size; nothing eaten");
        return;
    }
    // The smaller ratio makes the mask fit inside the food: food of 300 by 200 and a mask of 100
    // by 100 give 2, so the scales are 2.2 and 2.3. Here the darker copy gets the larger hole, the
    // reverse of a finger's bite.
    const float fit = std::min(size.width / mask.width, size.height / mask.height);
    const BiteMasks big{{0, 0}, fit + 0.2f, fit + 0.3f};
    for (int i = 0; i < kAutoBites; ++i) {
        // Three columns in two rows: on food 350 wide the bites start at x 0, 100 and 200, first
        // at 65 % of the height, then at 25 %. The masks are anchored at their lower left corner,
        // so they spread right and up from there.
        const int column = i % 3;
        const float row = i < 3 ? 0.65f : 0.25f;
        const Vec2 world = food->convertToWorldSpace({column * size.width / 3.5f, row * size.height});
        auto bite = [this, world, big](float) {
            static const Vec2 kLowerLeft{0, 0};
            showCrumbs(world, &kLowerLeft);
            cutBite(world, big);
        };
        // The first bite falls at once, the others after 0.5 to 2.5 seconds, each under its own
        // key.
        if (i == 0) bite(0);
        else scheduleOnce(bite, i * kAutoBiteGap, "autoBite" + std::to_string(i));
    }
}

void EatSprite::fadeAway(float seconds) {
    // A second call must not start another fade over the running one.
    if (fadingAway) return;
    fadingAway = true;
    enabled = false;
    // The food and its darker copies fade with this node; the bite masks, the clips' stencils, keep their shape.
    for (Node* part : {static_cast<Node*>(this), static_cast<Node*>(topClip.get()), static_cast<Node*>(downClip.get())})
        part->setCascadeOpacityEnabled(true);
    runAction(Sequence::create({FadeOut::create(std::max(seconds, 0.0f)), Hide::create()}));
}

// --- measuring -----------------------------------------------------------------------------------------------------

void EatSprite::checkEatStatus(float) {
    if (!enabled || !checkEnabled) return;
    // Drawn in its own space: the picture is its content rectangle.
    Image* shot = picture.draw({{this, getNodeToParentTransform().inverted()}}, Rect{{0, 0}, getContentSize()});
    if (!shot) return;
    const std::uint64_t count = calcute(shot);
    // A total of zero means "not measured yet", so the baseline is held at 1 or more; an empty
    // first picture would otherwise be taken for no measurement.
    if (totalCount == 0) {
        totalCount = std::max<std::uint64_t>(count, 1);
        remainingCount = totalCount; // nothing eaten yet
        return;
    }
    remainingCount = count;
    if (checkCallback) checkCallback(getEatPercentage());
}

float EatSprite::getEatPercentage() const {
    if (totalCount == 0) return 0; // not measured yet
    // With a baseline of 1000 pixels and 250 left, the result is 0.75.
    return static_cast<float>(1.0 - static_cast<double>(remainingCount) / static_cast<double>(totalCount));
}

void EatSprite::reset() {
    maskLayer->removeAllChildren();
    downMaskLayer->removeAllChildren();
    // This drops the self-check as well, which is why it is scheduled again at the end.
    unscheduleAllCallbacks(); // pending automatic bites too
    if (fadingAway) {         // served again
        // The fade has to stop before the opacity is restored, or it would go on lowering it.
        // Bites are switched on again only after a fade; an owner's own setEnable(false) outlasts
        // a reset.
        stopAllActions();
        fadingAway = false;
        enabled = true;
        setOpacity(255);
        setVisible(true);
    }
    totalCount = remainingCount = 0;
    if (checkEnabled) scheduleSelfCheck();
}

// Switching on off stage only sets the flag, and entering the stage does the scheduling. A check
// already scheduled is left to run on. The baseline is kept either way.
void EatSprite::setCheckEnable(bool enable) {
    checkEnabled = enable;
    if (!enable) unschedule(kSelfCheckKey);
    else if (running_ && !isScheduled(kSelfCheckKey)) scheduleSelfCheck();
}

void EatSprite::scheduleSelfCheck() {
    schedule([this](float dt) { checkEatStatus(dt); }, kSelfCheckKey, kCheckInterval);
}

// --- drawing -------------------------------------------------------------------------------------------------------

void EatSprite::visit(Renderer* renderer, const AffineTransform& parentTransform, std::uint32_t parentFlags) {
    if (!isVisible()) return;
    // Draws the clips directly, as the fallback when there is no renderer or the cached picture
    // reports that it could not be drawn.
    auto live = [&] { Node::visit(renderer, parentTransform, parentFlags); };
    if (!renderer || !clipPicture.draw(*this, *renderer, parentTransform * getNodeToParentTransform(), live)) live();
}

// --- on stage ------------------------------------------------------------------------------------------------------

void EatSprite::onEnterTransitionDidFinish() {
    Node::onEnterTransitionDidFinish();
    // The listener is made once and kept across exits, so coming back on stage only registers it
    // again.
    if (!touchListener) {
        touchListener = EventListenerTouchOneByOne::create();
        if (!touchListener) return;
        touchListener->setSwallowTouches(false); // overlapping eaters each take their own bite
        touchListener->onTouchBegan = [this](Touch* touch, Event* event) { return onTouchBegin(touch, event); };
        touchListener->onTouchEnded = [this](Touch* touch, Event* event) { onTouchEnded(touch, event); };
    }
    // The node's own destructor takes the listener off the dispatcher, so its handlers never outlive it.
    if (EventDispatcher* dispatcher = getEventDispatcher(); dispatcher && !dispatcher->hasListener(touchListener.get()))
        dispatcher->addEventListenerWithSceneGraphPriority(touchListener.get(), this);
    if (checkEnabled) scheduleSelfCheck();
}

void EatSprite::onExitTransitionDidStart() {
    if (EventDispatcher* dispatcher = getEventDispatcher(); dispatcher && touchListener)
        dispatcher->removeEventListener(touchListener.get());
    Node::onExitTransitionDidStart();
}
