/*
 * Turns the game's sound calls into checked requests for the current backend. A file name is first
 * resolved to an existing file and numbers are brought into range, so a backend only sees usable
 * values. Backend access for sound calls goes through backend(), which opens the default one when
 * none is installed. The volumes live here and travel with each play call, which is how they
 * outlast a change of backend.
 */
#include "engine/audio/AudioEngine.h"

#include "engine/audio/RecordingBackend.h"
#include "engine/audio/SdlMixerBackend.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

namespace {
constexpr const char* kTag = "audio";

// Clamps to [low, high]; a value that is not a number gives the fallback, with a log line.
float checked(float value, float low, float high, float fallback, std::string_view what) {
    // Must come before the clamp: comparisons with NaN are false, so std::clamp would hand the NaN
    // back. Infinities need no such care and clamp to the nearer limit.
    if (std::isnan(value)) {
        log::warn(kTag, std::string(what) + " is not a number; using " + std::to_string(fallback));
        return fallback;
    }
    return std::clamp(value, low, high);
}

// Pitch is a rate factor: zero, negative or infinite would mean silence or nonsense, so it falls back to 1.
float checkedPitch(float pitch) {
    if (std::isfinite(pitch) && pitch > 0.0f) return pitch;
    log::warn(kTag, "effect pitch " + std::to_string(pitch) + " is not a positive rate; using 1");
    return 1.0f;
}
} // namespace

AudioEngine& AudioEngine::getInstance() {
    // Built on the first call and destroyed at program exit, which is too late for closing the
    // device before SDL_Quit; that takes an explicit end().
    static AudioEngine instance;
    return instance;
}

AudioEngine::~AudioEngine() { end(); }

AudioBackend& AudioEngine::backend() {
    // Even a query or a volume change can open the audio device here, both on first use and after
    // end().
    if (!backend_) useDefaultBackend();
    return *backend_;
}

std::optional<SoundFile> AudioEngine::resolve(const std::string& name) const {
    std::string fullPath = FileUtils::getInstance().fullPathForFilename(name);
    // A non-empty path is not taken as proof that the file is there.
    if (fullPath.empty() || !FileUtils::fileExistsAt(fullPath)) {
        log::warn(kTag, "sound file not found: \"" + name + "\"");
        return std::nullopt;
    }
    return SoundFile{name, std::move(fullPath)};
}

int AudioEngine::nextEffectId() {
    // Goes back to 1 after the largest int, which avoids signed overflow and keeps ids clear of 0
    // and of the -1 that means failure.
    lastEffectId_ = lastEffectId_ == std::numeric_limits<int>::max() ? 1 : lastEffectId_ + 1;
    return lastEffectId_;
}

int AudioEngine::playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) {
    auto sound = resolve(file);
    if (!sound) return -1;
    EffectRequest request;
    // The id is used up even if the backend then refuses the sound, so ids may have gaps. A
    // missing file returns earlier and uses none.
    request.id = nextEffectId();
    request.file = std::move(*sound);
    request.loop = loop;
    request.pitch = checkedPitch(pitch);
    request.pan = checked(pan, -1.0f, 1.0f, 0.0f, "effect pan");
    request.gain = checked(gain, 0.0f, 1.0f, 1.0f, "effect gain");
    // Kept apart from the gain so that a backend can apply a later volume change without losing
    // the effect's own gain.
    request.volume = effectsVolume_;
    if (!backend().playEffect(request)) return -1;
    return request.id;
}

void AudioEngine::pauseEffect(int id) { backend().pauseEffect(id); }
void AudioEngine::resumeEffect(int id) { backend().resumeEffect(id); }
void AudioEngine::stopEffect(int id) { backend().stopEffect(id); }
void AudioEngine::pauseAllEffects() { backend().pauseAllEffects(); }
void AudioEngine::resumeAllEffects() { backend().resumeAllEffects(); }
void AudioEngine::stopAllEffects() { backend().stopAllEffects(); }
EffectState AudioEngine::getEffectState(int id) { return backend().effectState(id); }

void AudioEngine::setEffectsVolume(float volume) {
    // The current volume is the fallback, so NaN changes nothing, while 2.5 becomes 1. The stored
    // value is the one sent on.
    effectsVolume_ = checked(volume, 0.0f, 1.0f, effectsVolume_, "effects volume");
    backend().setEffectsVolume(effectsVolume_);
}

void AudioEngine::preloadEffect(const std::string& file) {
    if (auto sound = resolve(file)) backend().preloadEffect(*sound);
}

void AudioEngine::unloadEffect(const std::string& file) {
    if (auto sound = resolve(file)) backend().unloadEffect(*sound);
}

void AudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
    // A missing track leaves the current one playing: better than silence for a child mid-game.
    if (auto sound = resolve(file)) backend().playMusic(*sound, loop, musicVolume_);
}

void AudioEngine::pauseBackgroundMusic() { backend().pauseMusic(); }
void AudioEngine::resumeBackgroundMusic() { backend().resumeMusic(); }
void AudioEngine::stopBackgroundMusic() { backend().stopMusic(); }
bool AudioEngine::isBackgroundMusicPlaying() { return backend().isMusicPlaying(); }

void AudioEngine::setBackgroundMusicVolume(float volume) {
    musicVolume_ = checked(volume, 0.0f, 1.0f, musicVolume_, "music volume");
    backend().setMusicVolume(musicVolume_);
}

void AudioEngine::useDefaultBackend() {
    backend_.reset();  // the mixer opens once per process: close the old device before opening a new one
    // An empty result means the mixer could not be opened; falling through to the recording
    // backend ensures that backend() has something to dereference.
    if (auto mixer = SdlMixerBackend::open()) {
        backend_ = std::move(mixer);
        return;
    }
    log::info(kTag, "no audio device; sounds are recorded, not played");
    backend_ = std::make_unique<RecordingBackend>();
}

RecordingBackend& AudioEngine::useRecordingBackend() {
    auto recording = std::make_unique<RecordingBackend>();
    // Taken before the move; the object itself stays put. The engine owns it, so the reference is
    // valid only until the backend is replaced or end() is called.
    RecordingBackend& result = *recording;
    setBackend(std::move(recording));
    return result;
}

void AudioEngine::setBackend(std::unique_ptr<AudioBackend> backend) {
    // A null pointer is allowed and acts like end(): the next sound call opens the default
    // backend.
    backend_ = std::move(backend);
}

std::string_view AudioEngine::backendName() { return backend().name(); }

// Looks at the pointer directly rather than through backend(), so asking never opens a device;
// with no backend installed the answer is null.
RecordingBackend* AudioEngine::recordingBackend() { return dynamic_cast<RecordingBackend*>(backend_.get()); }

void AudioEngine::end() { backend_.reset(); }

} // namespace engine
