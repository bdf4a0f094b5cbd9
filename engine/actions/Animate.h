#pragma once
#include "engine/actions/Action.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/render/SpriteFrame.h"

#include <string>
#include <vector>

namespace engine {

// A picture of an animation and how long it shows, in delay units.
struct AnimationFrame {
    RefPtr<SpriteFrame> frame;
    float delayUnits = 1;
};

// Sprite frames shown in turn: each for delayUnits × delayPerUnit seconds, the whole run `loops` times.
class Animation : public Ref {
public:
    static Animation* create();
    static Animation* createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delayPerUnit,
                                             unsigned loops = 1);
    Animation* clone() const;

    void addSpriteFrame(SpriteFrame* frame, float delayUnits = 1);
    // The whole picture of a file (resource name); false and a log line when missing.
    bool addSpriteFrameWithFile(const std::string& fileName);
    // A frame of the sprite frame cache; false and a log line when unknown.
    bool addSpriteFrameWithName(const std::string& frameName);
    const std::vector<AnimationFrame>& getFrames() const { return frames_; }

    void setDelayPerUnit(float seconds) { delayPerUnit_ = seconds; }
    float getDelayPerUnit() const { return delayPerUnit_; }
    void setLoops(unsigned loops) { loops_ = loops; }
    unsigned getLoops() const { return loops_; }
    // Whether the sprite gets back the picture it had before the animation when the animation stops.
    void setRestoreOriginalFrame(bool restore) { restoreOriginalFrame_ = restore; }
    bool getRestoreOriginalFrame() const { return restoreOriginalFrame_; }
    float getTotalDelayUnits() const;
    // One loop, in seconds.
    float getDuration() const { return getTotalDelayUnits() * delayPerUnit_; }

protected:
    Animation() = default;

private:
    std::vector<AnimationFrame> frames_;
    float delayPerUnit_ = 0.1f;
    unsigned loops_ = 1;
    bool restoreOriginalFrame_ = false;
};

// Plays an Animation on a Sprite over loops × duration seconds. A target that is not a sprite is left alone (a log
// line says so).
class Animate : public ActionInterval {
public:
    static Animate* create(Animation* animation);
    Animate* clone() const override;
    Animate* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    Animation* getAnimation() const { return animation_.get(); }
    // The frame index shown last (-1 before the first).
    int getCurrentFrameIndex() const { return shownIndex_; }

protected:
    Animate() = default;

private:
    RefPtr<Animation> animation_;
    RefPtr<SpriteFrame> originalFrame_;
    std::vector<float> splitTimes_; // start of each frame within one loop, 0..1
    int shownIndex_ = -1;
    long shownLoop_ = -1;
};

} // namespace engine
