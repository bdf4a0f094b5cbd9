#pragma once
#include "engine/scene/Component.h"

#include <string>

namespace engine {
class Node;
}

namespace engine::studio {

// A sound attached to a node in a scene file. By convention a node's own sound is the component named "Audio" on
// its child named "Audio" (see audioComponentOf).
class AudioComponent : public Component {
public:
    static constexpr const char* kDefaultName = "Audio";
    static AudioComponent* create();

    void setFile(std::string file) { file_ = std::move(file); }
    const std::string& getFile() const { return file_; }
    void setLoop(bool loop) { loop_ = loop; }
    bool isLoop() const { return loop_; }
    void setVolume(float volume);
    float getVolume() const { return volume_; }

    // Plays the sound as an effect and returns its id; -1 when there is no file or nothing plays.
    int play();
    // Stops the effect this component started last.
    void stop();
    int getLastEffectId() const { return lastEffectId_; }

private:
    AudioComponent() = default;
    std::string file_;
    bool loop_ = false;
    float volume_ = 1.0f;
    int lastEffectId_ = -1;
};

// The component named "Audio" of the child named "Audio" of `node`; null when there is none.
AudioComponent* audioComponentOf(const Node* node);

} // namespace engine::studio
