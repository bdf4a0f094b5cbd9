#pragma once
#include "engine/audio/AudioBackend.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct Mix_Chunk;
struct _Mix_Music;

namespace engine {

// Plays through SDL2_mixer (WAV and MP3). Decoded effects are cached by full path until unloaded.
// Effect ids map to mixer channels; channels are added when all are busy. The mixer's "channel finished" callback
// runs on the audio thread and only queues the channel number; the queue is read on the game's thread, which then
// releases the id. A channel is reused only after its finish has been read, so a late finish never ends a newer sound.
// Only one instance can exist at a time (the mixer is process-wide).
class SdlMixerBackend : public AudioBackend {
public:
    // Opens the audio device; null (with a log line) when there is none or the mixer is already open.
    static std::unique_ptr<SdlMixerBackend> open();
    ~SdlMixerBackend() override;
    SdlMixerBackend(const SdlMixerBackend&) = delete;
    SdlMixerBackend& operator=(const SdlMixerBackend&) = delete;

    std::string_view name() const override { return "sdl-mixer"; }

    bool playEffect(const EffectRequest& request) override;
    void pauseEffect(int id) override;
    void resumeEffect(int id) override;
    void stopEffect(int id) override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void stopAllEffects() override;
    EffectState effectState(int id) override;
    void setEffectsVolume(float volume) override;
    bool preloadEffect(const SoundFile& file) override;
    void unloadEffect(const SoundFile& file) override;

    bool playMusic(const SoundFile& file, bool loop, float volume) override;
    void pauseMusic() override;
    void resumeMusic() override;
    void stopMusic() override;
    bool isMusicPlaying() override;
    void setMusicVolume(float volume) override;

    int channelCount() const { return static_cast<int>(channelOwner_.size()); }

private:
    SdlMixerBackend();
    struct Effect {
        int channel = -1;
        float gain = 1.0f;
    };

    Mix_Chunk* chunkFor(const SoundFile& file);  // cached; null (with a log line) when it cannot be decoded
    int freeChannel();                            // -1 when no channel can be added
    void collectFinishedChannels();
    int channelOf(int id);  // -1 when the effect is not playing

    std::unordered_map<std::string, Mix_Chunk*> chunks_;  // by full path
    std::unordered_map<int, Effect> effects_;            // by id; only effects holding a channel
    std::vector<int> channelOwner_;                      // effect id per channel, -1 when free
    _Mix_Music* music_ = nullptr;
};

} // namespace engine
