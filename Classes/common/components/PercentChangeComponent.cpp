/*
 * Turns a percentage into picture opacities; nothing is timed here, the caller drives each change
 * through invoking. Paths are only stored until pictures are needed, then buildFrames makes them
 * and lays them on the owner. Reaching 100 % finishes the series, stops the sound and sends the
 * end event.
 */
#include "components/PercentChangeComponent.h"

#include "components/ChangingPictures.h"

#include <algorithm>
#include <cmath>

using namespace engine;

IMPLEMENT_DYNCLASS(PercentChangeComponent)

namespace {
std::uint8_t byte(float value) { return static_cast<std::uint8_t>(std::clamp(value, 0.0f, 255.0f)); }
} // namespace

void PercentChangeComponent::onAdd() {
    OrvComponent::onAdd();
    changing_pictures::placeOn(getOwner(), frames);
}

void PercentChangeComponent::setFrameFile(const std::vector<std::string>& paths) {
    frameFiles = paths;
    if (running_) buildFrames();
}

void PercentChangeComponent::buildFrames() {
    // An existing series is kept, so invoking can call this on each change without making the
    // pictures again.
    if (!frames.empty()) return;
    currentIndex = -1;
    frames = changing_pictures::make(frameFiles);
    changing_pictures::placeOn(getOwner(), frames);
}

void PercentChangeComponent::invoking(float percent) {
    Node* owner = getOwner();
    if (!isEnabled() || !owner) return;
    buildFrames();
    // At least 1, so an empty series still has one step, in which the owner's own picture fades,
    // and the division by n below holds.
    const int n = std::max<int>(1, static_cast<int>(frames.size()));
    const int count = static_cast<int>(frames.size());

    const float p = std::clamp(percent, 0.0f, 1.0f);
    currentPercent = p;
    // With 4 pictures and 0.6, n * p is 2.4: step i = 2 with f = 0.4. Picture 1 drops to about 153
    // while picture 2 rises to about 135. At 1.0, i equals n, one past the last picture, hence the
    // i < count checks.
    const int i = std::min(n, static_cast<int>(std::floor(n * p)));
    currentIndex = i;
    playSound();
    // Without cascading, the owner's fade does not pull down the pictures laid over it.
    owner->setCascadeOpacityEnabled(false);

    const float f = (p - static_cast<float>(i) / n) * n; // progress within the current step
    if (i == 0) {
        for (Node* base : changing_pictures::baseChildren(owner)) {
            base->setCascadeOpacityEnabled(true);
            base->setOpacity(byte((1 - f) * 255));
        }
        owner->setOpacity(byte((1 - f) * 255));
    } else if (i - 1 < count) {
        frames[i - 1]->setOpacity(byte((1 - f) * 255));
    }
    if (i < count) frames[i]->setOpacity(byte(f * 200 + 55));

    // Close to the end of a step the opacities snap to their final values. With 4 pictures, 0.249
    // gives i = 0 and f = 0.996, so picture 0 becomes opaque and is reported.
    if (std::fabs(1 - f) < 0.01f) {
        for (Node* base : changing_pictures::baseChildren(owner)) base->setOpacity(0);
        for (int k = 0; k < i && k < count; ++k) frames[k]->setOpacity(0);
        if (i < count) frames[i]->setOpacity(255);
        dispatcherEventWithData(FrameChange, DynAny(i));
    }

    if (currentPercent >= 1) {
        owner->stopAllActions();
        changing_pictures::finish(owner, frames);
        stopSound();
        dispatcherEvent(FrameChangeeEnd);
    }
}

void PercentChangeComponent::stop() { pauseSound(); }
