/*
 * Turns taps into falling candies. A touch is claimed only if it begins in the column above the
 * landing rect, and its release calls paint, which tests the point again. paint draws random
 * pictures, positions and landing levels, sorts the candies by level and starts their falls in
 * groups. pileHeight carries over between taps, so setInParentRect has to come first to place the
 * pile and restart it.
 */
#include "AddSprinkle.h"

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/Touch.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Sprite.h"

#include <map>

using namespace engine;

namespace {
constexpr int kPerTap = 5;
constexpr float kPileStep = 30;
constexpr int kLandingSpread = 30;   // candies land up to 29 units above the pile
constexpr int kFullPileSpread = 120; // once the pile is full: up to 119 units below the top
constexpr int kAtOnce = 4;           // candies that fall together; the next group 0.15 s later
constexpr float kGroupDelay = 0.15f;
constexpr float kFall = 0.6f;
constexpr float kFallEaseRate = 1.2f;

// A loaded sprite-sheet frame wins over a file of the same name; null means that neither could be
// used.
Sprite* sprinkleSprite(const std::string& path) {
    if (SpriteFrame* frame = SpriteFrameCache::getInstance().getSpriteFrameByName(path))
        return Sprite::createWithSpriteFrame(frame);
    return Sprite::create(path);
}
} // namespace

AddSprinkle* AddSprinkle::create() { return createInitialised(new (std::nothrow) AddSprinkle()); }

bool AddSprinkle::init() {
    if (!Node::init()) return false;
    enabled = true;
    swallowTouches = false;
    touchListener = nullptr;
    paintCallback = nullptr;
    return true;
}

void AddSprinkle::setEnable(bool enable) {
    // The flag is kept as well as passed on, so a setting made before onEnter is applied when the
    // listener is created.
    enabled = enable;
    if (touchListener) touchListener->setEnabled(enable);
}

void AddSprinkle::setSwallowTouches(bool swallow) {
    swallowTouches = swallow;
    if (touchListener) touchListener->setSwallowTouches(swallow);
}

void AddSprinkle::setInParentRect(const Rect& rect) {
    inParentRect = rect;
    pileHeight = rect.origin.y;
    if (startColumns() < 1)
        log::warn("AddSprinkle", "landing rect " + std::to_string(rect.size.width) +
                                     " wide is too narrow: candies all start at its left edge");
}

void AddSprinkle::onEnter() {
    Node::onEnter();
    // The listener is created and registered once; entering the scene again must not add a second
    // one, or a tap would paint twice.
    if (touchListener) return;
    touchListener = EventListenerTouchOneByOne::create();
    touchListener->setEnabled(enabled);
    touchListener->setSwallowTouches(swallowTouches);
    touchListener->onTouchBegan = [this](Touch* touch, Event* event) { return touchBegan(touch, event); };
    touchListener->onTouchEnded = [this](Touch* touch, Event* event) { touchEnded(touch, event); };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(touchListener, this);
}

bool AddSprinkle::touchBegan(Touch* touch, Event*) { return hits(toParent(touch->getLocation())); }

// Candies drop where the finger lifts, so dragging out of the column before release drops nothing.
void AddSprinkle::touchEnded(Touch* touch, Event*) { paint(touch->getLocation()); }

Vec2 AddSprinkle::toParent(Vec2 worldPoint) const {
    return getParent() ? getParent()->convertToNodeSpace(worldPoint) : worldPoint;
}

bool AddSprinkle::hits(Vec2 parentPoint) const {
    // Besides refusing touches, this guarantees paint at least one path, so its random index range
    // is never empty.
    if (sprinklePaths.empty()) return false;
    // The whole column above the landing rect, up to the top of the visible screen.
    Director* director = Director::getInstance();
    Vec2 screenTop = director->getVisibleOrigin() + Vec2{0, director->getVisibleSize().height};
    Rect column = inParentRect;
    column.size.height = toParent(screenTop).y;
    return column.containsPoint(parentPoint);
}

int AddSprinkle::startColumns() const {
    int x0 = static_cast<int>(inParentRect.origin.x);
    // With origin 10.5 and width 100, x0 is 10 and the count is 110 - 10 - 1 = 99, giving starts
    // from 10 to 108.
    return static_cast<int>(inParentRect.origin.x + inParentRect.size.width) - x0 - 1;
}

void AddSprinkle::paint(Vec2 worldPoint) {
    const Vec2 tap = toParent(worldPoint);
    if (!hits(tap)) return;
    if (paintCallback) paintCallback(nullptr);

    Random& random = Random::shared();
    const int x0 = static_cast<int>(inParentRect.origin.x);
    const int columns = startColumns();
    const float startY = static_cast<float>(static_cast<int>(tap.y));
    const float top = inParentRect.getMaxY();
    const int lastPath = static_cast<int>(sprinklePaths.size()) - 1;

    // By landing level, lowest first; a second candy drawn for a level already taken is dropped.
    std::map<float, RefPtr<Sprite>> byLevel;
    for (int i = 0; i < kPerTap; ++i) {
        const std::string& path = sprinklePaths[random.intRange(0, lastPath)];
        Sprite* candy = sprinkleSprite(path);
        const float rotation = static_cast<float>(random.intRange(0, 359));
        // Gives one of four sizes: 0.6, 0.7, 0.8 or 0.9.
        const float scale = 0.6f + 0.1f * static_cast<float>(random.intRange(0, 3));
        const int column = columns >= 1 ? random.intRange(0, columns - 1) : 0;
        float level = pileHeight + static_cast<float>(random.intRange(0, kLandingSpread - 1));
        // With the top at 200 and the pile at 190, a draw of 15 gives 205, which is too high, so
        // the candy lands between 81 and 200 instead.
        if (level > top) level = top - static_cast<float>(random.intRange(0, kFullPileSpread - 1));
        if (!candy) continue; // the picture is missing (logged)
        candy->setRotation(rotation);
        candy->setScale(scale);
        candy->setPosition({static_cast<float>(x0 + column), startY});
        candy->setVisible(false);
        byLevel.emplace(level, candy);
    }

    int k = 0;
    for (const auto& [level, candy] : byLevel) {
        // Integer division turns the rank into a group: ranks 0 to 3 start at once, rank 4 after
        // 0.15 s.
        const int order = k++;
        // Levels ascend, so once one is above the tap, the rest are too.
        if (level > startY) continue; // it would fall upwards
        addChild(candy);
        candy->runAction(Sequence::create(
            {DelayTime::create(static_cast<float>(order / kAtOnce) * kGroupDelay), Show::create(),
             easeIn(MoveTo::create(kFall, {candy->getPositionX(), level}), kFallEaseRate)}));
    }
    // The pile rises even if some candies were dropped. It has no cap here; the check against the
    // top keeps later candies inside the rect.
    pileHeight += kPileStep;
}
