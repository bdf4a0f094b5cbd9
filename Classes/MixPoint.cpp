/*
 * Turns the frame time into rings of flying drops around a node. While the scheduled callback is
 * active, each frame adds to a shared timer, and a full interval sets off one ring of sprites. The
 * drops then live on their own actions and remove themselves. A drop picture that cannot be loaded
 * stops further rings until a new path is set.
 */
#include "MixPoint.h"

#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/scene/Sprite.h"

#include <algorithm>
#include <cmath>
#include <numbers>

using namespace engine;

namespace {
const char* const kUpdateKey = "MixPoint.updateTime";
constexpr int kDropsPerRing = 10;
constexpr float kFlight = 25;

// `v` turned counter-clockwise by `degrees`.
Vec2 turned(Vec2 v, float degrees) {
    float r = degrees * std::numbers::pi_v<float> / 180;
    float c = std::cos(r), s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}
} // namespace

MixPoint* MixPoint::create() { return createInitialised(new (std::nothrow) MixPoint()); }

bool MixPoint::init() {
    if (!Node::init()) return false;
    setAnchorPoint({0.5f, 0.5f});
    return true;
}

void MixPoint::setPointPath(const std::string& path) {
    pointPath = path;
    // A new path gets a fresh try, even after the former picture failed.
    pointMissing = false;
}

void MixPoint::run(float seconds) {
    interval = seconds;
    if (!isScheduled(kUpdateKey)) schedule([this](float dt) { updateTime(dt); }, kUpdateKey);
}

void MixPoint::stop() {
    // This reaches only actions on this node; the drops run their own and so finish their flight.
    stopAllActions();
    unschedule(kUpdateKey);
}

bool MixPoint::isBursting() const { return isScheduled(kUpdateKey); }

void MixPoint::updateTime(float frameTime) {
    elapsed += frameTime;
    if (elapsed > interval) {
        // The overshoot is dropped, so a long frame gives one ring, not several. With an interval
        // of 0.3 and frames of 0.2 seconds, a ring comes on every second frame.
        elapsed = 0;
        crateFunc();
    }
}

void MixPoint::crateFunc() {
    if (pointMissing) return;
    Random& random = Random::shared();
    const Size size = getContentSize();
    const Vec2 pivot{size.width / 2, size.height / 2};
    // Half the interval, within limits: 0.1 gives 0.2 seconds, 0.6 gives 0.3 and 2 gives 0.5.
    const float life = std::clamp(interval * 0.5f, 0.2f, 0.5f);
    for (int k = 1; k <= kDropsPerRing; ++k) {
        Sprite* drop = Sprite::create(pointPath);
        if (!drop) {
            log::warn("MixPoint", "no drop picture \"" + pointPath + "\": no drops are thrown");
            pointMissing = true;
            return;
        }
        drop->setRotation(static_cast<float>(random.intRange(0, 359)));
        drop->setScale(0.5f + 0.1f * static_cast<float>(random.intRange(0, 4)));
        const float angle = 36.0f * static_cast<float>(k);
        const float r = static_cast<float>(random.intRange(0, 19));
        const Vec2 start{0, ringRadius - 10 + r + size.height / 2};
        drop->setPosition(pivot + turned(start - pivot, angle));
        addChild(drop);
        // The outward move is turned by the same angle as the start point. RemoveSelf follows
        // after the same time as the fade, so spent drops do not pile up as children.
        drop->runAction(Spawn::create({FadeTo::create(life, 0),
                                       Sequence::create({MoveBy::create(life, turned({0, kFlight}, angle)),
                                                         RemoveSelf::create()})}));
    }
}
