/*
 * Shifts a pupil inside its eye while a finger moves and lets it swing back afterwards. Attaching
 * measures the eye and records where the eyeball rests; touch moves then add a fraction of the
 * finger's delta, and end and cancel both start one tagged action back to the rest position. A new
 * movement finds a running return by that tag and breaks it off.
 */
#include "components/EyesComponent.h"

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Random.h"
#include "engine/events/Touch.h"

#include <cmath>

using namespace engine;

IMPLEMENT_DYNCLASS(EyesComponent)

namespace {
constexpr float kFollow = 0.1f;       // of the finger's movement
constexpr float kSpringBack = 0.1f;   // seconds
constexpr float kSpringPeriod = 0.3f;
constexpr int kMostWaitSteps = 7;     // a wait of 0..7 hundredths, so two eyes do not spring back in step
} // namespace

EyesComponent* EyesComponent::create() { return createInitialised(new (std::nothrow) EyesComponent()); }

EyesComponent::EyesComponent() { swallowTouches_ = false; }

void EyesComponent::onAdd() {
    TouchComponent::onAdd();
    Node* owner = getOwner();
    if (!owner) return;
    const Size& size = owner->getContentSize();
    const Vec2& anchor = owner->getAnchorPoint();
    eyeReach = size.height * (1 - anchor.y);
    // The centre is the anchor point in the owner's own coordinates, the same space the eyeball's
    // position is in, so the two can be compared directly.
    eyeCenter = {size.width * anchor.x, size.height * anchor.y};
    eyeball = owner->getChildByName("eyeball");
    if (eyeball) restPosition = eyeball->getPosition();
}

void EyesComponent::onRemove() {
    eyeball = nullptr;
    TouchComponent::onRemove();
}

Node* EyesComponent::getEyeball() const {
    // Only while it is still in its socket.
    return eyeball && getOwner() && eyeball->getParent() == getOwner() ? eyeball.get() : nullptr;
}

// For an eye 60 high with its anchor at 0.5, eyeReach is 30 and the eyeball may go 30 - 9 = 21
// from the centre.
float EyesComponent::getEyeRange() const { return std::fabs(eyeMargin - eyeReach); }

bool EyesComponent::touchBeganLis(Touch*, Event*) { return getEyeball() != nullptr; }

void EyesComponent::touchMoveLis(Touch* touch, Event*) {
    Node* ball = getEyeball();
    if (!ball) return;
    // The return would keep pulling against the finger, so it is stopped and the eyeball put at
    // rest before the new movement is added.
    if (ball->getActionByTag(kSpringBackTag)) {
        ball->stopActionByTag(kSpringBackTag);
        ball->setPosition(restPosition);
    }
    Vec2 candidate = ball->getPosition() + touch->getDelta() * kFollow;
    // Outside the socket the eyeball stays where it is (no sliding along the edge).
    if (candidate.distance(eyeCenter) <= getEyeRange()) ball->setPosition(candidate);
}

void EyesComponent::touchEndLis(Touch*, Event*) { springBack(); }

void EyesComponent::touchCanceLis(Touch*, Event*) { springBack(); }

void EyesComponent::springBack() {
    Node* ball = getEyeball();
    // A return already under way is left to finish rather than started again with a new wait.
    if (!ball || ball->getActionByTag(kSpringBackTag)) return;
    float wait = 0.01f * static_cast<float>(Random::shared().intRange(0, kMostWaitSteps));
    Sequence* back = Sequence::create(
        {DelayTime::create(wait), easeElasticOut(MoveTo::create(kSpringBack, restPosition), kSpringPeriod)});
    back->setTag(kSpringBackTag);
    ball->runAction(back);
}
