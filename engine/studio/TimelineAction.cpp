/*
 * Plays a scene's timelines as one action on a root node. Elapsed time is collected as a fraction
 * of frames, and each whole frame moves the play position by one, poses the nodes and then reports
 * events and the end of the range. Callbacks may restart, pause or remove the action while it
 * runs, so state is settled before they are called and the action keeps itself alive around them.
 * Nodes are looked up by name when the action starts on a target and released when it stops.
 */
#include "engine/studio/TimelineAction.h"

#include "engine/base/Log.h"
#include "engine/scene/Node.h"
#include "engine/studio/SceneInfo.h"

#include <algorithm>
#include <new>

namespace engine::studio {

namespace {
// Frame steps that come out of float time within this much of a whole frame count as whole.
constexpr double kFrameEpsilon = 1e-4;

// The name is tested before the nested-scene check: the root of a nested scene can itself be
// driven from outside, but nothing below it is searched.
Node* findOutsideNestedScenes(Node* node, const std::string& name) {
    for (Node* child : node->getChildren()) {
        if (child->getName() == name) return child;
        if (SceneInfo::of(child)) continue;
        if (Node* found = findOutsideNestedScenes(child, name)) return found;
    }
    return nullptr;
}
} // namespace

Node* findTimelineNode(Node* root, const std::string& name) {
    if (!root) return nullptr;
    if (root->getName() == name) return root;
    return findOutsideNestedScenes(root, name);
}

TimelineAction* TimelineAction::create(const TimelineDesc& desc) {
    return createInitialised(new (std::nothrow) TimelineAction(), [&](TimelineAction& made) {
        made.desc_ = desc;
        made.duration_ = desc.duration;
        // Setting a speed of zero or less has no meaning for stepping, which only moves forwards,
        // so the normal speed is used.
        made.speed_ = desc.speed > 0 ? desc.speed : 1.0f;
        made.endFrame_ = desc.duration;
        for (const AnimationDesc& a : desc.animations) made.animations_.push_back({a.name, a.start, a.end});
        for (const TrackDesc& t : desc.tracks)
            if (Timeline* timeline = Timeline::create(t)) made.timelines_.emplace_back(timeline);
        return true;
    });
}

// Built afresh from the description, so only the speed is carried over. Play position, callbacks,
// detached nodes and removed timelines are not.
TimelineAction* TimelineAction::clone() const {
    TimelineAction* copy = create(desc_);
    if (copy) copy->speed_ = speed_;
    return copy;
}

const AnimationInfo* TimelineAction::getAnimationInfo(const std::string& name) const {
    for (const AnimationInfo& a : animations_)
        if (a.name == name) return &a;
    return nullptr;
}

std::vector<Timeline*> TimelineAction::getTimelinesOf(const std::string& nodeName) const {
    std::vector<Timeline*> found;
    for (const auto& t : timelines_)
        if (t->getNodeName() == nodeName) found.push_back(t.get());
    return found;
}

void TimelineAction::detachNode(const std::string& nodeName) {
    for (Timeline* t : getTimelinesOf(nodeName)) t->detach();
}

void TimelineAction::removeTimeline(Timeline* timeline) {
    auto it = std::find_if(timelines_.begin(), timelines_.end(), [&](const auto& t) { return t.get() == timeline; });
    if (it != timelines_.end()) timelines_.erase(it);
}

bool TimelineAction::play(const std::string& animationName, bool loop) {
    const AnimationInfo* info = getAnimationInfo(animationName);
    if (!info) {
        log::warn("timeline", "no animation named \"" + animationName + "\"");
        return false;
    }
    gotoFrameAndPlay(info->startIndex, info->endIndex, loop);
    return true;
}

void TimelineAction::gotoFrameAndPlay(int startFrame, int endFrame, bool loop) {
    // Both ends are forced into the timeline and into order. With a duration of 100, a request for
    // 90 to 200 plays 90 to 100, and 50 to 20 plays frame 50 alone.
    startFrame_ = std::clamp(startFrame, 0, duration_);
    endFrame_ = std::clamp(endFrame, startFrame_, duration_);
    currentFrame_ = startFrame_;
    loop_ = loop;
    playing_ = true;
    pendingFrames_ = 0;
    // Comes last because an event callback may start another play, whose state must not be
    // overwritten.
    showFrame(true);
}

void TimelineAction::gotoFrameAndPause(int frame) {
    playing_ = false;
    pendingFrames_ = 0;
    currentFrame_ = std::clamp(frame, 0, duration_);
    showFrame(true);
}

void TimelineAction::bind(Node* root) {
    // A name that is not in the tree leaves its timeline without a node, and apply() then does
    // nothing.
    for (const auto& t : timelines_) t->setNode(t->isDetached() ? nullptr : findTimelineNode(root, t->getNodeName()));
}

void TimelineAction::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    bind(target);
    // A play requested before the action had a target could not pose any node, so its current
    // frame is shown now.
    if (playing_) showFrame(true);
}

void TimelineAction::stop() {
    // The timelines hold the nodes they drive; let go of them with the root.
    for (const auto& t : timelines_) t->setNode(nullptr);
    Action::stop();
}

void TimelineAction::update(float t) { gotoFrameAndPause(static_cast<int>(std::lround(t * duration_))); }

void TimelineAction::showFrame(bool force) {
    RefPtr<TimelineAction> keep(this); // a callback may remove the root and with it this action
    // All nodes are posed before the first event is reported, so a callback sees the complete
    // frame.
    for (const auto& t : std::vector<RefPtr<Timeline>>(timelines_)) t->apply(currentFrame_, force);
    if (!frameEventCallback_) return;
    // Loops over a copy, since a callback may remove timelines and so change the member list.
    for (const auto& t : std::vector<RefPtr<Timeline>>(timelines_))
        if (KeyFrame* event = t->eventAt(currentFrame_)) {
            // A callback that replaces or clears the member would otherwise destroy the function
            // while it is running.
            FrameEventCallback callback = frameEventCallback_;
            callback(event);
        }
}

void TimelineAction::advance() {
    if (currentFrame_ >= endFrame_) {
        if (!loop_) {
            // Only a play that started on its last frame gets here: its last frame has now been shown.
            playing_ = false;
            if (lastFrameCallback_) {
                LastFrameCallback callback = lastFrameCallback_;
                callback();
            }
            return;
        }
        // The jump back to the start takes a step of its own, so the last frame stays up for one
        // full step. It is forced, as a held value may need to be set again.
        currentFrame_ = startFrame_;
        showFrame(true);
    } else {
        ++currentFrame_;
        showFrame(false);
    }
    // An event callback in showFrame may have paused the action, in which case the end is not
    // reported.
    if (currentFrame_ == endFrame_ && playing_) {
        // Cleared before the callback, so that a new play started from inside it is not switched
        // off afterwards.
        if (!loop_) playing_ = false;
        if (lastFrameCallback_) {
            LastFrameCallback callback = lastFrameCallback_; // it may clear or replace itself
            callback();
        }
    }
}

void TimelineAction::step(float dt) {
    if (!playing_) return;
    RefPtr<TimelineAction> keep(this);
    pendingFrames_ += double(dt) * kFramesPerSecond * speed_;
    // The tolerance stops rounding from delaying a frame when a step comes to just under 1. At
    // normal speed, a dt of 0.025 s gives 1.5 frames: one is shown, and the remaining 0.5 makes
    // the next such step show two.
    while (playing_ && pendingFrames_ >= 1.0 - kFrameEpsilon) {
        // Subtracted before advance(), because a callback may start a new play, which resets the
        // count to zero; subtracting later would make that play start a frame behind.
        pendingFrames_ -= 1.0;
        advance();
    }
    // The tolerance can take slightly more than was there; the tiny debt is dropped.
    if (pendingFrames_ < 0) pendingFrames_ = 0;
}

} // namespace engine::studio
