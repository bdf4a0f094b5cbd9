#pragma once
#include "engine/base/Math.h"
#include "engine/base/RefPtr.h"
#include "engine/events/EventListener.h"
#include "engine/scene/Node.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {
class Event;
class Touch;
} // namespace engine

// Fills a box part with candies: every tap in the column above the landing rect drops five random candy pictures
// from the height of the tap onto a pile that rises by 30 units a tap. Sits at its parent's origin, untransformed,
// so its own coordinates are the parent's; the candies are its children.
class AddSprinkle : public engine::Node {
public:
    static AddSprinkle* create();
    bool init() override;

    void setEnable(bool enable);
    bool isEnable() const { return enabled; }
    void setSwallowTouches(bool swallow);
    // The landing area in the parent's coordinates; starts a new pile at its bottom.
    void setInParentRect(const engine::Rect& rect);
    const engine::Rect& getInParentRect() const { return inParentRect; }
    // Sprite-frame names or picture files to pick from.
    void setSprinklePath(const std::vector<std::string>& paths) { sprinklePaths = paths; }
    const std::vector<std::string>& getSprinklePath() const { return sprinklePaths; }
    // The level, in the parent's coordinates, near which the next tap's candies land.
    float getPileHeight() const { return pileHeight; }

    // Drops one tap's candies when the point (world) hits the column above the landing rect.
    void paint(engine::Vec2 worldPoint);

    // Claims a touch that begins in the column above the landing rect.
    virtual bool touchBegan(engine::Touch* touch, engine::Event* event);
    void touchEnded(engine::Touch* touch, engine::Event* event);

    // Called at the start of every accepted paint, with no touch.
    std::function<void(engine::Touch*)> paintCallback;

    void onEnter() override;

protected:
    AddSprinkle() = default;

private:
    engine::Vec2 toParent(engine::Vec2 worldPoint) const;
    bool hits(engine::Vec2 parentPoint) const;
    // Whole units across the rect that a candy may start at (x0 + 0 .. x0 + count - 1).
    int startColumns() const;

    bool enabled = true;
    bool swallowTouches = false;
    engine::RefPtr<engine::EventListenerTouchOneByOne> touchListener;
    std::vector<std::string> sprinklePaths;
    float pileHeight = 0;
    engine::Rect inParentRect;
};
