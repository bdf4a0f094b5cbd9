#pragma once
#include "eating/FoodPicture.h"

#include "engine/base/Math.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Component.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace engine {
class Image;
class Node;
class Scheduler;
} // namespace engine

// Tells how much of a meal is eaten: every check interval (2 s unless set) it draws its nodes, as they are placed on
// screen, into one off-screen picture of the render size, counts the visible pixels and reports the eaten fraction
// since its first measurement (the baseline) to the check callback. It measures while enabled and its owner is on
// stage; it only reports, and the owner decides what fraction means "finished".
class CheckEatPercent : public engine::Component {
public:
    using CheckCallback = std::function<void(float eatenFraction)>;
    static constexpr float kDefaultInterval = 2.0f;

    static CheckEatPercent* create();
    bool init() override; // always succeeds

    // On: measuring starts (first measurement one interval later) if the owner is on stage. Off: it stops.
    void setEnabled(bool enabled) override;
    void onEnter() override;
    void onExit() override;
    virtual float getCheckPercent() const { return checkInterval; }
    virtual void setCheckPercent(float seconds);
    virtual engine::Size getRenderSize() const { return renderSize; }
    virtual void setRenderSize(engine::Size size) { renderSize = size; }
    // One measurement; nothing without check nodes.
    virtual void checkSchedle(float dt);

    void addCheckNode(engine::Node* node);
    void deletNode(int index);
    void clearNodes() { checkNodes.clear(); }
    // The next measurement is a new baseline.
    void reset() { totalCount = remainingCount = 0; }
    // The visible pixels of a picture plus one, so a baseline is never 0.
    std::uint64_t calcute(const engine::Image* image) const { return 1 + FoodPicture::countVisiblePixels(image); }

    const std::vector<engine::RefPtr<engine::Node>>& getCheckNodes() const { return checkNodes; }
    std::uint64_t getTotalCount() const { return totalCount; }
    std::uint64_t getRemainingCount() const { return remainingCount; }
    bool isMeasuring() const;

    CheckCallback checkCallback;

protected:
    CheckEatPercent() = default;
    ~CheckEatPercent() override;

private:
    void startMeasuring();
    void stopMeasuring();

    float checkInterval = kDefaultInterval;
    engine::Size renderSize;
    std::vector<engine::RefPtr<engine::Node>> checkNodes;
    std::uint64_t totalCount = 0;
    std::uint64_t remainingCount = 0;
    FoodPicture picture;
    engine::Scheduler* scheduler = nullptr; // the one measuring is scheduled on
};
