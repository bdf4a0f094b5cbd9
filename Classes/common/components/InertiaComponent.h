#pragma once
#include "components/OrvComponent.h"

#include "engine/actions/Action.h"

#include <array>

// Turns the player's input into a movement of its node that keeps going and slows down after the finger stops
// (stirring). Each Invoke applies the invoke action's progress at the measured speed; after stopInvoke the node
// coasts, 2 % slower each frame, until a frame's step is no more than 0.01.
class InertiaComponent : public OrvComponent {
    DECLARE_DYNCLASS(InertiaComponent)
public:
    static constexpr int kSampleCount = 16;
    static constexpr int kSamplesAveraged = 6;
    static constexpr float kDecayPerFrame = 0.98f;
    static constexpr float kStopStep = 0.01f;

    void onAdd() override;
    void onRemove() override;

    virtual engine::ActionInterval* getInvokeAction() const { return invokeAction.get(); }
    virtual void setInvokeAction(engine::ActionInterval* action) { invokeAction = action; }

    // One report of the player's input (for example one stirring movement).
    void Invoke(float amount);
    // The player let go: the node coasts.
    void stopInvoke();
    float getSpeed() const { return speed; }
    bool isInvoking() const { return invoking; }

protected:
    enum class Tick { None, Counting, Coasting };

    InertiaComponent() = default;
    void frame(float dt);
    void coast(float dt);
    // Restarts the invoke action on the node from where the node is now and puts it at that progress.
    void apply(float progress);

    engine::RefPtr<engine::ActionInterval> invokeAction;
    bool invoking = false;
    float elapsed = 0;
    float speed = 0;
    std::array<float, kSampleCount> samples{};
    int sampleIndex = 0;
    Tick tick = Tick::None;
};
