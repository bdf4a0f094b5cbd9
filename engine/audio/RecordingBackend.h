#pragma once
#include "engine/audio/AudioBackend.h"
#include "engine/audio/SoundReader.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

enum class AudioOp {
    PlayEffect,
    PauseEffect,
    ResumeEffect,
    StopEffect,
    PauseAllEffects,
    ResumeAllEffects,
    StopAllEffects,
    SetEffectsVolume,
    PreloadEffect,
    UnloadEffect,
    PlayMusic,
    PauseMusic,
    ResumeMusic,
    StopMusic,
    SetMusicVolume,
};

// One call that reached the backend. Fields that do not apply to the operation keep their defaults.
struct AudioCall {
    AudioOp op;
    std::string name{};      // the file as the game named it
    std::string fullPath{};  // the file as resolved
    bool loop = false;
    int id = -1;
    float volume = 0.0f;  // set-volume calls: the new volume; plays: the volume the sound starts at
    float pitch = 1.0f;
    float pan = 0.0f;
};

enum class MusicState { Stopped, Playing, Paused };

// Silent backend for tests and headless runs: records every call in order and keeps the state a real device would
// have. There is no real time here, so a non-looping effect plays until finishEffect() says it reached its end.
// Every sound is read once by the mixer's reader (SoundReader) as the window would read it: one that cannot be read
// logs an error and does not play, as in the window.
class RecordingBackend : public AudioBackend {
public:
    RecordingBackend() = default;
    ~RecordingBackend() override;
    std::string_view name() const override { return "recording"; }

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
    bool isMusicPlaying() override { return musicState_ == MusicState::Playing; }
    void setMusicVolume(float volume) override;

    // What the game asked for, in order.
    const std::vector<AudioCall>& calls() const { return calls_; }
    std::vector<AudioOp> operations() const;
    std::vector<std::string> effectsPlayed() const;  // names as given, in order, repeats kept
    std::vector<std::string> musicPlayed() const;
    void clearCalls() { calls_.clear(); }

    // Ends a non-looping effect as if it had played to its end; false for looping, stopped or unknown ids.
    bool finishEffect(int id);
    void finishAllEffects();  // every non-looping effect that is playing or paused
    std::vector<int> activeEffectIds() const;  // playing or paused, in id order

    MusicState musicState() const { return musicState_; }
    const std::string& currentMusic() const { return musicName_; }  // "" when stopped

private:
    struct Effect {
        std::string fullPath;
        bool loop = false;
        bool paused = false;
    };
    void record(AudioCall call) { calls_.push_back(std::move(call)); }
    // Whether the mixer reads the file for that use; the first answer for a file is kept (the reader opens once).
    bool readable(const SoundFile& file, SoundReader::Use use);

    std::unique_ptr<SoundReader> reader_;
    bool readerTried_ = false;
    std::map<std::pair<std::string, SoundReader::Use>, bool> readable_;  // by full path and use

    std::vector<AudioCall> calls_;
    std::map<int, Effect> effects_;  // only effects that are playing or paused
    MusicState musicState_ = MusicState::Stopped;
    std::string musicName_;
};

} // namespace engine
