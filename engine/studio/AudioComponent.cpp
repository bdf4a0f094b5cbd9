/*
 * Plays a node's sound through the shared audio engine and keeps the id of the latest start, which
 * is what stop later ends.
 */
#include "engine/studio/AudioComponent.h"

#include "engine/audio/AudioEngine.h"
#include "engine/scene/Node.h"

#include <algorithm>
#include <new>

namespace engine::studio {

AudioComponent* AudioComponent::create() {
    return createInitialised(new (std::nothrow) AudioComponent(), [&](AudioComponent& made) {
        made.setName(kDefaultName);
        return true;
    });
}

// A value of 1.5 is stored as 1. The change reaches the next play, not an effect already running.
void AudioComponent::setVolume(float volume) { volume_ = std::clamp(volume, 0.0f, 1.0f); }

int AudioComponent::play() {
    if (file_.empty()) return -1;
    lastEffectId_ = AudioEngine::getInstance().playEffect(file_, loop_, 1.0f, 0.0f, volume_);
    return lastEffectId_;
}

void AudioComponent::stop() {
    // Ids of zero or below count as nothing to stop, and the reset makes a second stop do nothing.
    if (lastEffectId_ > 0) AudioEngine::getInstance().stopEffect(lastEffectId_);
    lastEffectId_ = -1;
}

AudioComponent* audioComponentOf(const Node* node) {
    if (!node) return nullptr;
    Node* holder = node->getChildByName(AudioComponent::kDefaultName);
    return holder ? dynamic_cast<AudioComponent*>(holder->getComponent(AudioComponent::kDefaultName)) : nullptr;
}

} // namespace engine::studio
