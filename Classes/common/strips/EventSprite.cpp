/*
 * Lets a sprite take touches through its own one-by-one listener and passes them to callbacks
 * together with its tag. The listener is made and registered when the enter transition finishes,
 * and unregistered when the exit transition starts or the sprite is destroyed. Enabled state,
 * swallowing and priority are also kept in fields, so they can be set before the listener exists.
 * A touch claimed in onTouchBegan finishes in either the end or the cancel callback, if that one
 * is set.
 */
#include "strips/EventSprite.h"

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/Touch.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"

#include <new>

using namespace engine;

namespace Ubo {

namespace {
constexpr const char* kTag = "strips";
} // namespace

template <class Init>
EventSprite* EventSprite::make(Init&& init) {
    return createInitialised(new (std::nothrow) EventSprite(), std::forward<Init>(init));
}

EventSprite* EventSprite::create() {
    return make([](EventSprite& s) { return s.init(); });
}

EventSprite* EventSprite::create(const std::string& path) {
    Texture2D* texture = TextureCache::getInstance().addImage(path);
    if (!texture) {
        log::error(kTag, "no item for missing picture " + path);
        return nullptr;
    }
    return createWithTex(texture);
}

EventSprite* EventSprite::createWithSpriteFrame(SpriteFrame* frame) {
    if (!frame) {
        log::error(kTag, "an item needs a sprite frame");
        return nullptr;
    }
    return make([frame](EventSprite& s) { return s.initWithSpriteFrame(frame); });
}

EventSprite* EventSprite::createWithTex(Texture2D* texture) {
    if (!texture) {
        log::error(kTag, "an item needs a texture");
        return nullptr;
    }
    Size size = texture->getContentSize();
    return make([texture, size](EventSprite& s) {
        return s.initWithTexture(texture, {0, 0, size.width, size.height}, false);
    });
}

EventSprite* EventSprite::createWithNoCache(const std::string& path) {
    std::string fullPath = FileUtils::getInstance().fullPathForFilename(path);
    // Goes round the texture cache: each call reads the picture and makes a texture of its own. A
    // failure at one step passes null to the next, so one test covers them all.
    Image* image = fullPath.empty() ? nullptr : Image::createWithFile(fullPath);
    Texture2D* texture = image ? Texture2D::createWithImage(image) : nullptr;
    if (!texture) {
        log::error(kTag, "no item for missing or unreadable picture " + path);
        return nullptr;
    }
    return createWithTex(texture);
}

// The listener's functions hold a plain this, so the dispatcher must let go of them before the
// sprite is gone.
EventSprite::~EventSprite() { removeListener(); }

// --- listener ------------------------------------------------------------------------------------------------

void EventSprite::createListner() {
    if (listener) return;
    listener = EventListenerTouchOneByOne::create();
    if (!listener) return;
    listener->setSwallowTouches(swallowTouches);
    listener->setEnabled(enabled);
    listener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    listener->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
    listener->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    listener->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancle(t, e); };
}

void EventSprite::registerListener() {
    if (!listener) return;
    EventDispatcher* dispatcher = getEventDispatcher();
    // It may already be registered, for example when setTouchProtity was called before the enter
    // transition finished.
    if (dispatcher->hasListener(listener.get())) return;
    // A fixed priority of 0 means none: the touch order then follows the scene graph.
    if (fixedPriority != 0) dispatcher->addEventListenerWithFixedPriority(listener.get(), fixedPriority);
    else dispatcher->addEventListenerWithSceneGraphPriority(listener.get(), this);
}

void EventSprite::onEnterTransitionDidFinish() {
    Sprite::onEnterTransitionDidFinish();
    createListner();
    registerListener();
}

void EventSprite::onExitTransitionDidStart() {
    removeListener();
    Sprite::onExitTransitionDidStart();
}

void EventSprite::removeListener() {
    if (!listener) return;
    // A sprite may be destroyed when there is no Director any more, and then there is nothing to
    // unregister from. The listener object is kept for the next registration.
    if (Director* director = Director::getInstanceIfExists()) director->getEventDispatcher()->removeEventListener(listener.get());
}

void EventSprite::reAddListner() {
    fixedPriority = 0;
    removeListener();
    createListner();
    registerListener();
}

void EventSprite::setTouchProtity(int priority) {
    fixedPriority = priority;
    // registerListener skips a listener already registered, so the old registration goes first and
    // the new priority takes effect.
    removeListener();
    createListner();
    registerListener();
}

void EventSprite::setEnable(bool enable) {
    enabled = enable;
    if (listener) listener->setEnabled(enable);
}

// False until the listener exists, whatever setEnable was given.
bool EventSprite::isEnable() const { return listener && listener->isEnabled(); }

void EventSprite::setSwallowTouches(bool swallow) {
    swallowTouches = swallow;
    if (listener) listener->setSwallowTouches(swallow);
}

// --- touches -------------------------------------------------------------------------------------------------

bool EventSprite::isOnScreen() const {
    // Tests the visible flag of the sprite and its ancestors: a hidden parent blocks touches
    // though the sprite's own flag is set. Positions are not looked at.
    for (const Node* n = this; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

bool EventSprite::isContain(Touch* touch) {
    if (!touch) return false;
    // In the sprite's own space its position, scale and rotation drop out, so a plain rectangle
    // from (0, 0) is enough.
    Vec2 p = convertToNodeSpace(touch->getLocation());
    return Rect(0, 0, contentSize_.width, contentSize_.height).containsPoint(p);
}

bool EventSprite::onTouchBegan(Touch* touch, Event*) {
    if (!isContain(touch) || !isOnScreen()) return false;
    // Without a callback the touch is claimed; with one, its result decides. Returning false means
    // no later events of this touch arrive.
    if (!touchDownCallback) return true;
    RefPtr<EventSprite> keep(this);
    TouchDownCallback callback = touchDownCallback; // the callback may replace itself
    return callback(this, getTag(), touch);
}

void EventSprite::onTouchMoved(Touch* touch, Event*) {
    // Moves outside the sprite are not reported. moveLocked silences the others too, until the end
    // or cancel handler clears it.
    if (moveLocked || !touchMoveCallback || !isContain(touch)) return;
    RefPtr<EventSprite> keep(this);
    TouchCallback callback = touchMoveCallback;
    callback(this, getTag(), touch);
}

void EventSprite::onTouchEnded(Touch* touch, Event*) {
    RefPtr<EventSprite> keep(this); // a callback may take the item off its strip
    moveLocked = false;
    bool inside = isContain(touch);
    // A finger lifted outside the sprite counts as a cancel, not an end.
    TouchCallback callback = inside ? touchEndCallback : touchCancelCallback;
    if (callback) callback(this, getTag(), touch);
}

void EventSprite::onTouchCancle(Touch* touch, Event*) {
    RefPtr<EventSprite> keep(this);
    moveLocked = false;
    TouchCallback callback = touchCancelCallback;
    if (callback) callback(this, getTag(), touch);
}

} // namespace Ubo
