#pragma once
#include <string>
#include <string_view>

namespace engine {

// A sound file as the game named it and as the file search resolved it (an existing file).
struct SoundFile {
    std::string name;
    std::string fullPath;
};

// Everything a backend needs to start one effect. The id is chosen by the AudioEngine; values are already checked.
struct EffectRequest {
    int id = -1;
    SoundFile file;
    bool loop = false;
    float pitch = 1.0f;   // > 0
    float pan = 0.0f;     // -1 (left) .. 1 (right)
    float gain = 1.0f;    // 0..1, this effect only
    float volume = 1.0f;  // 0..1, the effects volume at the time of the call
};

enum class EffectState { Playing, Paused, Stopped };  // Stopped also covers finished and unknown ids

// Where sound actually goes. Called from the game's thread only. Unknown ids are ignored.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    virtual std::string_view name() const = 0;

    // False when the sound could not be started (the engine then returns -1).
    virtual bool playEffect(const EffectRequest& request) = 0;
    virtual void pauseEffect(int id) = 0;
    virtual void resumeEffect(int id) = 0;
    virtual void stopEffect(int id) = 0;
    virtual void pauseAllEffects() = 0;
    virtual void resumeAllEffects() = 0;
    virtual void stopAllEffects() = 0;
    virtual EffectState effectState(int id) = 0;
    // Applies the new effects volume to the effects that are playing (each keeps its own gain).
    virtual void setEffectsVolume(float volume) = 0;
    virtual bool preloadEffect(const SoundFile& file) = 0;
    // Effects still playing this file stop.
    virtual void unloadEffect(const SoundFile& file) = 0;

    // Replaces the current track. On failure the current track is left as it was.
    virtual bool playMusic(const SoundFile& file, bool loop, float volume) = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    virtual void stopMusic() = 0;
    // True while a track is sounding: started, not paused, not stopped, not at its end.
    virtual bool isMusicPlaying() = 0;
    virtual void setMusicVolume(float volume) = 0;
};

} // namespace engine
