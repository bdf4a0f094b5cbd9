/*
 * Measures how fast input arrives, moves the node at that speed, and lets the movement die away
 * once input stops. Invoke switches the per-frame callback to counting time between reports, and
 * stopInvoke switches it to coasting with the last speed. Both paths move the node through apply.
 */
#include "components/InertiaComponent.h"

#include <algorithm>
#include <cmath>
#include <numeric>

using namespace engine;

IMPLEMENT_DYNCLASS(InertiaComponent)

void InertiaComponent::onAdd() {
    OrvComponent::onAdd();
    if (!isSchedule(&InertiaComponent::frame)) schedule(&InertiaComponent::frame, 0);
}

void InertiaComponent::onRemove() {
    unSchedule(&InertiaComponent::frame);
    OrvComponent::onRemove();
}

void InertiaComponent::frame(float dt) {
    if (!isEnabled()) return;
    switch (tick) {
    case Tick::None: break;
    case Tick::Counting: elapsed += dt; break;
    case Tick::Coasting: coast(dt); break;
    }
}

void InertiaComponent::Invoke(float amount) {
    if (!isEnabled() || !invokeAction) return;
    invoking = true;
    tick = Tick::Counting;
    // The first report after a stop has no time span to divide by, so it only starts the clock and
    // applies progress 0.
    if (elapsed != 0) {
        sampleIndex = (sampleIndex + 1) % kSampleCount;
        samples[sampleIndex] = amount / elapsed;
        // Unfilled slots count as zero, so speed builds up over several reports: one sample of 16
        // gives a mean of 1, and the six nearest are zeros.
        const float mean = std::accumulate(samples.begin(), samples.end(), 0.0f) / kSampleCount;
        // The six samples nearest the mean: one odd movement does not jerk the speed.
        std::array<float, kSampleCount> nearest = samples;
        std::stable_sort(nearest.begin(), nearest.end(),
                         [mean](float a, float b) { return std::fabs(a - mean) < std::fabs(b - mean); });
        speed = std::accumulate(nearest.begin(), nearest.begin() + kSamplesAveraged, 0.0f) / kSamplesAveraged;
        dispatcherEventWithData(InertiaInvoking, DynAny(speed * elapsed));
    }
    apply(speed * elapsed);
    elapsed = 0;
}

void InertiaComponent::stopInvoke() {
    invoking = false;
    sampleIndex = 0;
    elapsed = 0;
    samples.fill(0);
    tick = Tick::Coasting;
}

void InertiaComponent::coast(float dt) {
    if (invoking) return;
    // At speed 1 and dt 0.02 the step is 0.02, so speed drops to 0.98 and 0.0196 is applied;
    // coasting ends once speed is 0.5 or less.
    if (std::fabs(speed * dt) > kStopStep) {
        speed *= kDecayPerFrame; // per frame, not per second
        apply(speed * dt);
        dispatcherEventWithData(Inertiaing, DynAny(speed * dt));
    } else {
        tick = Tick::None;
        dispatcherEvent(InertiaStop);
    }
}

void InertiaComponent::apply(float progress) {
    Node* owner = getOwner();
    if (!owner || !invokeAction) return;
    RefPtr<ActionInterval> action = invokeAction; // a subscriber may replace it
    action->startWithTarget(owner);
    action->update(progress);
    action->stop();
}
