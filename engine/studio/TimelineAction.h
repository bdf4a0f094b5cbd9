#pragma once
#include "engine/actions/Action.h"
#include "engine/base/RefPtr.h"
#include "engine/studio/Timeline.h"

#include <functional>
#include <string>
#include <vector>

namespace engine::studio {

struct AnimationInfo {
    std::string name;
    int startIndex = 0;
    int endIndex = 0;
};

// A scene file's timeline: named animations over frame ranges, played at 60 frames a second on the root it runs
// on (`root->runAction(timeline)`). It steps with the scheduler, so pausing the root pauses it; it is never done,
// so it stays on the root to be played again.
//
// Stepping: starting an animation shows its first frame at once; every 1/60 s (divided by the speed) the next
// frame is shown. The frame that reaches the end of the range calls the last-frame callback; a looping play shows
// the first frame again one step later, so one pass of frames a..b lasts (b - a + 1) / 60 s and the callback
// comes (b - a) / 60 s after the start.
class TimelineAction : public Action {
public:
    static constexpr float kFramesPerSecond = 60.0f;
    using LastFrameCallback = std::function<void()>;
    using FrameEventCallback = std::function<void(KeyFrame*)>;

    static TimelineAction* create(const TimelineDesc& desc);
    TimelineAction* clone() const override;

    // --- playing ---------------------------------------------------------------------------------------------
    // Plays the named animation; false (and a log line) when there is none.
    bool play(const std::string& animationName, bool loop);
    void gotoFrameAndPlay(int startFrame, int endFrame, bool loop);
    void gotoFrameAndPlay(int startFrame, bool loop) { gotoFrameAndPlay(startFrame, duration_, loop); }
    void gotoFrameAndPause(int frame);
    void pause() { playing_ = false; }
    void resume() { playing_ = true; }
    bool isPlaying() const { return playing_; }
    bool isLooping() const { return loop_; }
    int getCurrentFrame() const { return currentFrame_; }
    int getStartFrame() const { return startFrame_; }
    int getEndFrame() const { return endFrame_; }
    int getDuration() const { return duration_; } // the last frame index of the whole timeline
    void setTimeSpeed(float speed) { speed_ = speed > 0 ? speed : speed_; }
    float getTimeSpeed() const { return speed_; }

    // Called each time the played range reaches its last frame. The callback may play, pause or clear itself.
    void setLastFrameCallFunc(LastFrameCallback callback) { lastFrameCallback_ = std::move(callback); }
    void clearLastFrameCallFunc() { lastFrameCallback_ = nullptr; }
    // Called with an event key frame whenever playing shows its frame.
    void setFrameEventCallFunc(FrameEventCallback callback) { frameEventCallback_ = std::move(callback); }
    void clearFrameEventCallFunc() { frameEventCallback_ = nullptr; }

    // --- animations and key frames ---------------------------------------------------------------------------
    const std::vector<AnimationInfo>& getAnimations() const { return animations_; }
    const AnimationInfo* getAnimationInfo(const std::string& name) const;
    bool hasAnimation(const std::string& name) const { return getAnimationInfo(name) != nullptr; }
    const std::vector<RefPtr<Timeline>>& getTimelines() const { return timelines_; }
    // The timelines that drive the node of that name.
    std::vector<Timeline*> getTimelinesOf(const std::string& nodeName) const;
    // Stops the timeline from moving the node of that name (its key frames stay readable).
    void detachNode(const std::string& nodeName);
    void removeTimeline(Timeline* timeline);

    // --- action ----------------------------------------------------------------------------------------------
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    // Progress over the whole timeline: shows frame t × duration, paused.
    void update(float t) override;
    bool isDone() const override { return false; }

private:
    TimelineAction() = default;
    void bind(Node* root);
    void showFrame(bool force);
    void advance();

    std::vector<AnimationInfo> animations_;
    std::vector<RefPtr<Timeline>> timelines_;
    TimelineDesc desc_; // kept for clone()
    int duration_ = 0;
    int startFrame_ = 0, endFrame_ = 0, currentFrame_ = 0;
    bool playing_ = false, loop_ = false;
    float speed_ = 1;
    double pendingFrames_ = 0;
    LastFrameCallback lastFrameCallback_;
    FrameEventCallback frameEventCallback_;
};

// The node a timeline drives in a tree: the root itself or the first node of that name in depth-first order,
// not looking inside nested scene files (they have timelines of their own).
Node* findTimelineNode(Node* root, const std::string& name);

} // namespace engine::studio
