#pragma once
#include "engine/base/RefPtr.h"
#include "engine/events/EventListener.h"
#include "engine/scene/Sprite.h"

#include <functional>
#include <string>

namespace engine {
class Event;
class Touch;
} // namespace engine

namespace Ubo {

// A picture that reports the touches on it to its owner through four callbacks (the tag passed is the node's tag).
//
// Its one-by-one listener is made when the enter transition has first finished and registered in drawing order; it
// is registered again on later entries and taken off when the exit transition starts. It claims a touch that begins
// inside its own rectangle while it is on screen, if the touch-down callback (when set) agrees. Moves are reported
// while the finger is inside and moves are not locked; a release inside ends the touch, a release outside or a
// cancel cancels it.
class EventSprite : public engine::Sprite {
public:
    using TouchDownCallback = std::function<bool(EventSprite*, int tag, engine::Touch*)>;
    using TouchCallback = std::function<void(EventSprite*, int tag, engine::Touch*)>;

    // A picture by resource name (through the texture cache); null and a log line when it is missing.
    static EventSprite* create(const std::string& path);
    // No picture: an empty, zero-sized item.
    static EventSprite* create();
    static EventSprite* createWithSpriteFrame(engine::SpriteFrame* frame);
    static EventSprite* createWithTex(engine::Texture2D* texture);
    // Decodes the file into a texture of its own, so a picture the game has just rewritten is shown as it is now.
    static EventSprite* createWithNoCache(const std::string& path);

    TouchDownCallback touchDownCallback;
    TouchCallback touchMoveCallback;
    TouchCallback touchEndCallback;
    TouchCallback touchCancelCallback;

    virtual void setEnable(bool enabled);
    // Items never leave their strip.
    virtual bool isRequsetMove() { return false; }
    virtual void savePosition() {}
    // The touch inside the sprite's own rectangle (origin (0, 0), its content size).
    virtual bool isContain(engine::Touch* touch);
    virtual bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    virtual void onTouchMoved(engine::Touch* touch, engine::Event* event);
    virtual void onTouchEnded(engine::Touch* touch, engine::Event* event);
    virtual void onTouchCancle(engine::Touch* touch, engine::Event* event);
    virtual void createListner();

    // The listener's enabled state; false before the listener exists.
    bool isEnable() const;
    void setSwallowTouches(bool swallow);
    void setLockMove(bool locked) { moveLocked = locked; }
    bool isLockMove() const { return moveLocked; }
    // Registers the listener again with a fixed priority (0: in drawing order), now and on later entries.
    void setTouchProtity(int priority);
    void removeListener();
    // Registers the listener again in drawing order.
    void reAddListner();
    engine::EventListenerTouchOneByOne* getListener() const { return listener.get(); }

    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;

protected:
    EventSprite() = default;
    ~EventSprite() override;

private:
    // Runs `init` on a new sprite: autoreleased on success, destroyed (null) on failure.
    template <class Init>
    static EventSprite* make(Init&& init);
    void registerListener();
    bool isOnScreen() const;

    engine::RefPtr<engine::EventListenerTouchOneByOne> listener;
    bool swallowTouches = false;
    bool enabled = true;
    bool moveLocked = false;
    int fixedPriority = 0; // 0: drawing order
};

} // namespace Ubo
