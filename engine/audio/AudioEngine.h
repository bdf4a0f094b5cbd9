#pragma once
#include "engine/audio/AudioBackend.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class RecordingBackend;

// The game's one door to sound: effects with ids and one background music track.
// File names are resource names resolved through FileUtils (absolute paths are used as given). A missing file logs
// "sound file not found: NAME" and plays nothing. Effect ids are never 0 or negative and are not reused, so a stale
// id can never touch a later sound.
//
// The backend is chosen on first use: SDL2_mixer when an audio device opens, otherwise the silent recording backend.
// Tests and the headless run call useRecordingBackend() first.
class AudioEngine {
public:
    static AudioEngine& getInstance();

    AudioEngine(const AudioEngine&) = delete;
    AudioEngine& operator=(const AudioEngine&) = delete;
    ~AudioEngine();

    // Effects. Pitch is a playback-rate factor (> 0), pan runs from -1 (left) to 1 (right), gain from 0 to 1.
    // Returns the effect's id, or -1 when nothing plays.
    int playEffect(const std::string& file, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                   float gain = 1.0f);
    void pauseEffect(int id);
    void resumeEffect(int id);
    void stopEffect(int id);
    void pauseAllEffects();
    void resumeAllEffects();
    void stopAllEffects();
    // A non-looping effect is Stopped once it has played to its end; a looping one plays until stopped.
    EffectState getEffectState(int id);
    void setEffectsVolume(float volume);  // clamped to 0..1
    float getEffectsVolume() const { return effectsVolume_; }
    void preloadEffect(const std::string& file);
    void unloadEffect(const std::string& file);

    // Background music: one track at a time; playing a new one replaces the current one.
    void playBackgroundMusic(const std::string& file, bool loop = true);
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    void stopBackgroundMusic();
    bool isBackgroundMusicPlaying();  // sounding now: false while paused, after a stop and after the end
    void setBackgroundMusicVolume(float volume);  // clamped to 0..1
    float getBackgroundMusicVolume() const { return musicVolume_; }

    // Backends. Installing a backend drops the previous one (its sounds stop); volumes carry over.
    // useDefaultBackend: SDL2_mixer when the audio device opens, otherwise a recording backend.
    void useDefaultBackend();
    RecordingBackend& useRecordingBackend();  // a fresh, empty call log
    void setBackend(std::unique_ptr<AudioBackend> backend);
    std::string_view backendName();
    RecordingBackend* recordingBackend();  // null unless the current backend records
    // Closes the audio device. Call before SDL_Quit; the next sound call opens a backend again.
    void end();

private:
    AudioEngine() = default;
    AudioBackend& backend();
    // The sound file behind a name, or nothing (with a log line) when no such file exists.
    std::optional<SoundFile> resolve(const std::string& name) const;
    int nextEffectId();

    std::unique_ptr<AudioBackend> backend_;
    float effectsVolume_ = 1.0f;
    float musicVolume_ = 1.0f;
    int lastEffectId_ = 0;
};

} // namespace engine
