#pragma once
#include "components/OrvComponent.h"

#include "engine/scene/Sprite.h"

#include <string>
#include <vector>

// Cross-fades through a series of pictures laid over its node as a percentage grows (the mixture changing while it
// is stirred). At 100 % a sprite node keeps the last picture and the series is cleared.
class PercentChangeComponent : public OrvComponent {
    DECLARE_DYNCLASS(PercentChangeComponent)
public:
    void onAdd() override;

    void setFrameFile(const std::vector<std::string>& paths);
    // The new percentage, 0..1 (limited to it).
    void invoking(float percent);
    // Pauses its sound.
    void stop();
    float getCurrentPercent() const { return currentPercent; }
    int getCurrentIndex() const { return currentIndex; }
    const std::vector<engine::RefPtr<engine::Sprite>>& getFrames() const { return frames; }

protected:
    PercentChangeComponent() = default;
    void buildFrames();

    std::vector<engine::RefPtr<engine::Sprite>> frames;
    std::vector<std::string> frameFiles;
    int currentIndex = -1;
    float currentPercent = 0;
};
