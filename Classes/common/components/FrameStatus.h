#pragma once
#include "engine/actions/Action.h"
#include "engine/base/RefPtr.h"
#include "engine/studio/TimelineAction.h"

#include <string>
#include <vector>

// Reads one node's poses from a scene file's timeline: the key frames at the first frame of a named animation,
// an action that takes the node to that pose, or the pose at once.
class FrameStatus : public engine::Ref {
public:
    static FrameStatus* create(const std::string& nodeName);

    virtual engine::studio::TimelineAction* getSearchAction() const { return searchAction.get(); }
    virtual void setSearchAction(engine::studio::TimelineAction* timeline) { searchAction = timeline; }
    const std::string& getName() const { return name; }

    // The key frames, on timelines of this node, at the first frame of the animation; empty without a timeline or
    // without that animation.
    std::vector<engine::RefPtr<engine::studio::KeyFrame>> searchFrame(const std::string& animation) const;
    // The position of the pose, or (0, 0) when it has none.
    engine::Vec2 searchPostion(const std::string& animation) const;
    // Puts the node into the pose at once.
    void applayAnimation(const std::string& animation);
    // Position, rotation, scale and skew of the pose together over `duration`; null when the pose has none of them.
    engine::FiniteTimeAction* createAction(float duration, const std::string& animation) const;
    // The timeline stops moving the node (its key frames stay readable).
    void remove();

protected:
    explicit FrameStatus(std::string nodeName) : name(std::move(nodeName)) {}
    bool init() { return true; }
    template <class T> friend T* engine::createInitialised(T*);

    // The first frame index of the animation, or -1.
    int startOf(const std::string& animation) const;

    engine::RefPtr<engine::studio::TimelineAction> searchAction;
    std::string name;
};
