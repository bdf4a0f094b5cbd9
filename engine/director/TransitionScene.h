#pragma once
#include "engine/base/RefPtr.h"
#include "engine/scene/Scene.h"

namespace engine {

// A scene that shows the change from the running scene to a new one over a duration. While it runs, input is off;
// the outgoing scene gets "exit transition started" at the start and "exited" at the end, the incoming one
// "entered" at the start and "enter transition finished" at the end. Subclasses draw the effect and call finish().
class TransitionScene : public Scene {
public:
    static TransitionScene* create(float duration, Scene* inScene);
    bool initWithDuration(float duration, Scene* inScene);

    Scene* getInScene() const { return inScene_.get(); }
    Scene* getOutScene() const { return outScene_.get(); }
    float getDuration() const { return duration_; }
    // Called by subclasses when the effect is over; the director then runs the incoming scene.
    void finish();
    // Ends the effect at once, as finish() does but without the queued swap: the director cuts a transition short
    // this way when a new move comes while it runs, then swaps it for the incoming scene itself.
    void cutShort();

    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    void visit(Renderer* renderer, const AffineTransform& parentTransform, std::uint32_t parentFlags) override;

protected:
    TransitionScene() = default;
    // Starts the effect; the base one just waits out the duration.
    virtual void startEffect();
    // Whether the incoming scene is drawn on top of the outgoing one.
    virtual bool incomingOnTop() const { return true; }

    RefPtr<Scene> inScene_;
    RefPtr<Scene> outScene_;
    float duration_ = 0;
    bool sendCleanupToOutScene_ = true;
    bool finished_ = false;
};

} // namespace engine
