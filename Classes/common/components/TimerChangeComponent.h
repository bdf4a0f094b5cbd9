#pragma once
#include "components/OrvComponent.h"

#include "engine/scene/Sprite.h"

#include <string>
#include <vector>

// Steps through a series of pictures laid over its node on a fixed beat (stirring frames, freezing): every
// `delayPerUnit` seconds the next picture fades in over the last. At the last one a sprite node keeps it and the
// series is cleared.
class TimerChangeComponent : public OrvComponent {
    DECLARE_DYNCLASS(TimerChangeComponent)
public:
    static constexpr float kFadeTime = 0.2f;

    void onAdd() override;

    virtual float getDelayPerUnit() const { return delayPerUnit; }
    virtual void setDelayPerUnit(float seconds) { delayPerUnit = seconds; }

    void setFrameFile(const std::vector<std::string>& paths);
    void start();
    // Pauses the beat, the node's actions and the sound; start() continues where it stopped.
    void stop();
    int getCurrentIndex() const { return currentIndex; }
    const std::vector<engine::RefPtr<engine::Sprite>>& getFrames() const { return frames; }

protected:
    TimerChangeComponent() = default;
    void step(float elapsed);
    void checkEnd();

    float delayPerUnit = 2.3f;
    std::vector<engine::RefPtr<engine::Sprite>> frames;
    int currentIndex = -1;
};
