/*
 * Estimates eaten food by drawing the remaining nodes off screen at intervals and comparing pixel
 * counts. Entering the stage, enabling and changing the interval all lead to one start method,
 * which does nothing if the timer already runs. The scheduler pointer is kept between calls, so it
 * is compared with the current one before it is used.
 */
#include "eating/CheckEatPercent.h"

#include "engine/base/FrameServices.h"
#include "engine/base/Log.h"
#include "engine/base/Scheduler.h"
#include "engine/scene/Node.h"

#include <new>
#include <string>

using namespace engine;

namespace {
constexpr const char* kTag = "eating";
const std::string kScheduleKey = "checkSchedle";
} // namespace

CheckEatPercent* CheckEatPercent::create() { return createInitialised(new (std::nothrow) CheckEatPercent()); }

bool CheckEatPercent::init() {
    setName("CheckEatPercent");
    renderSize = frameServices().metrics().visibleSize;
    return true;
}

CheckEatPercent::~CheckEatPercent() {
    // Only while the engine it was scheduled on still runs.
    if (scheduler && scheduler == frameServices().scheduler) scheduler->unscheduleAllForTarget(this);
}

void CheckEatPercent::setEnabled(bool enabled) {
    Component::setEnabled(enabled);
    if (enabled) startMeasuring();
    else stopMeasuring();
}

void CheckEatPercent::onEnter() {
    if (isEnabled()) startMeasuring();
}

void CheckEatPercent::onExit() { stopMeasuring(); }

void CheckEatPercent::setCheckPercent(float seconds) {
    checkInterval = seconds;
    if (isMeasuring()) { // the new beat starts now
        stopMeasuring();
        startMeasuring();
    }
}

bool CheckEatPercent::isMeasuring() const {
    // The comparison comes before the call, so a pointer left from an earlier engine is never
    // dereferenced.
    return scheduler && scheduler == frameServices().scheduler && scheduler->isScheduled(kScheduleKey, this);
}

void CheckEatPercent::startMeasuring() {
    // Starting needs an owner on stage. The last test makes repeated calls harmless, as when
    // enabling and entering both ask for a start.
    if (!getOwner() || !getOwner()->isRunning() || isMeasuring()) return;
    scheduler = frameServices().scheduler;
    if (!scheduler) return;
    scheduler->schedule([this](float dt) { checkSchedle(dt); }, this, checkInterval, false, kScheduleKey);
}

void CheckEatPercent::stopMeasuring() {
    if (scheduler && scheduler == frameServices().scheduler) scheduler->unschedule(kScheduleKey, this);
}

void CheckEatPercent::addCheckNode(Node* node) {
    if (!node) {
        log::warn(kTag, "addCheckNode without a node ignored");
        return;
    }
    checkNodes.emplace_back(node);
}

void CheckEatPercent::deletNode(int index) {
    if (index < 0 || index >= static_cast<int>(checkNodes.size())) return;
    checkNodes.erase(checkNodes.begin() + index);
}

void CheckEatPercent::checkSchedle(float) {
    if (checkNodes.empty()) return;
    // Each node where it is seen: its parents' placement applied, the visible area filling the picture.
    std::vector<FoodPicture::Drawing> drawings;
    drawings.reserve(checkNodes.size());
    for (const RefPtr<Node>& node : checkNodes) {
        Node* parent = node->getParent();
        drawings.push_back({node.get(), parent ? parent->getNodeToWorldTransform() : AffineTransform::identity()});
    }
    Image* shot = picture.draw(drawings, Rect{frameServices().metrics().visibleOrigin, renderSize});
    // A failed drawing changes no counts and reports nothing; the next beat tries again.
    if (!shot) return;
    const std::uint64_t count = calcute(shot);
    // Zero means that no baseline exists, which works because calcute returns at least 1.
    if (totalCount == 0) {
        totalCount = remainingCount = count; // the baseline: nothing eaten yet
        return;
    }
    remainingCount = count;
    // With a baseline of 1001 and 251 remaining, the result is 1 - 251 / 1001, about 0.75. An
    // empty picture still counts 1, giving about 0.999, so a finish test must not wait for exactly
    // 1. More visible pixels than at the baseline give a negative value.
    if (checkCallback) checkCallback(static_cast<float>(1.0 - static_cast<double>(remainingCount) / totalCount));
}
