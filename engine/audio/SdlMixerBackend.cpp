/*
 * Plays effects and music on the process-wide SDL2_mixer, keeping its own record of which effect
 * id holds which channel. A play finds or decodes the chunk, takes a free channel, sets its level
 * and balance, starts it and then notes the owner. Finished channels arrive through a locked
 * queue, and the methods that depend on channel ownership drain it first, so the id and channel
 * tables are touched on the game's thread alone. Music bypasses the channels and uses the mixer's
 * single music stream.
 */
#include "engine/audio/SdlMixerBackend.h"

#include "engine/audio/SoundReader.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <utility>

namespace engine {

namespace {
constexpr const char* kTag = "audio";
constexpr int kInitialChannels = 8;
constexpr int kMaxChannels = 128;

// Set by the constructor and cleared as the destructor's last step, so open() refuses a second
// instance until the first has shut down completely.
bool mixerOpen = false;

// Filled by the mixer's callback on the audio thread, emptied on the game's thread.
std::mutex finishedMutex;
std::vector<int> finishedChannels;

// May run on the audio thread, so it does no more than append under the lock; calling the mixer or
// touching the effect tables from here could deadlock or race.
void SDLCALL onChannelFinished(int channel) {
    std::lock_guard lock(finishedMutex);
    finishedChannels.push_back(channel);
}

// Swaps the list out under the lock, so the caller works through it without holding up the audio
// thread.
std::vector<int> takeFinishedChannels() {
    std::lock_guard lock(finishedMutex);
    return std::exchange(finishedChannels, {});
}

// Clamps first, then scales to the mixer's 0 to 128 range: 0.3 gives 38.4, rounded to 38.
int mixerVolume(float volume) { return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }

// Linear balance: the far side fades out, the near side stays at full level.
void setPan(int channel, float pan) {
    // Pan 0.5 gives left 0.5, which rounds to 128, and right 1.5, clamped to 255. Pan 0 gives 255
    // on both sides.
    auto level = [](float v) { return static_cast<Uint8>(std::lround(255.0f * std::clamp(v, 0.0f, 1.0f))); };
    if (Mix_SetPanning(channel, level(1.0f - pan), level(1.0f + pan)) == 0)
        log::debug(kTag, std::string("panning unavailable: ") + Mix_GetError());
}
} // namespace

std::unique_ptr<SdlMixerBackend> SdlMixerBackend::open() {
    if (mixerOpen) {
        log::error(kTag, "the mixer is already open; close the current backend first");
        return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log::info(kTag, std::string("audio unavailable: ") + SDL_GetError());
        return nullptr;
    }
    // The mixer marks a paused channel with the tick count of the pause, so a pause during SDL's first millisecond
    // would be lost (tick 0 reads as "not paused").
    while (SDL_GetTicks64() == 0) SDL_Delay(1);
    // Missing MP3 support is only a warning, because WAV files can still be played.
    if ((Mix_Init(MIX_INIT_MP3) & MIX_INIT_MP3) == 0)
        log::warn(kTag, std::string("MP3 decoding unavailable: ") + Mix_GetError());
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        log::info(kTag, std::string("cannot open the audio device: ") + Mix_GetError());
        // Undoes the earlier steps in reverse, so a failed open leaves neither the decoders nor
        // the audio subsystem held.
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    // The constructor is private, so std::make_unique could not reach it.
    return std::unique_ptr<SdlMixerBackend>(new SdlMixerBackend());
}

SdlMixerBackend::SdlMixerBackend() {
    mixerOpen = true;
    takeFinishedChannels();  // nothing from an earlier device may release our ids
    // Sized from the count the mixer reports rather than the count requested, so each index is a
    // real channel.
    channelOwner_.assign(static_cast<std::size_t>(Mix_AllocateChannels(kInitialChannels)), -1);
    Mix_ChannelFinished(onChannelFinished);
}

// The order matters: the callback is removed first so that halting queues nothing, channels are
// halted before their chunks are freed, and chunks and music are freed while the mixer is still
// open.
SdlMixerBackend::~SdlMixerBackend() {
    Mix_ChannelFinished(nullptr);
    Mix_HaltChannel(-1);
    stopMusic();
    for (auto& [path, chunk] : chunks_) Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    takeFinishedChannels();
    mixerOpen = false;
}

// Releases both sides of the mapping, the id in effects_ and the owner of the channel. Numbers
// outside the table or without an owner are skipped, so a repeated report is harmless.
void SdlMixerBackend::collectFinishedChannels() {
    for (int channel : takeFinishedChannels()) {
        if (channel < 0 || channel >= channelCount()) continue;
        int& owner = channelOwner_[static_cast<std::size_t>(channel)];
        if (owner < 0) continue;
        effects_.erase(owner);
        owner = -1;
    }
}

// Drains the queue before looking up, so an effect that has just ended gives -1 instead of a
// channel that no longer plays it.
int SdlMixerBackend::channelOf(int id) {
    collectFinishedChannels();
    auto it = effects_.find(id);
    return it == effects_.end() ? -1 : it->second.channel;
}

Mix_Chunk* SdlMixerBackend::chunkFor(const SoundFile& file) {
    if (auto it = chunks_.find(file.fullPath); it != chunks_.end()) return it->second;
    // The size check comes before the mixer sees the data. If the file cannot be read here, the
    // load below is still tried and logs its own error. Failures are not cached, so the next play
    // tries again.
    if (auto bytes = FileUtils::readFile(file.fullPath)) {
        if (std::string oversized = SoundReader::oversizedWavChunk(bytes->data(), bytes->size()); !oversized.empty()) {
            log::error(kTag, "cannot decode sound \"" + file.name + "\": " + oversized);
            return nullptr;
        }
    }
    Mix_Chunk* chunk = Mix_LoadWAV(file.fullPath.c_str());
    if (!chunk) {
        log::error(kTag, "cannot decode sound \"" + file.name + "\": " + Mix_GetError());
        return nullptr;
    }
    chunks_.emplace(file.fullPath, chunk);
    return chunk;
}

// Takes the lowest free channel, otherwise doubles the pool: 8, 16, 32, 64, 128. Growing from 8 to
// 16 returns 8, the first of the new channels. At 128 with all busy it returns -1.
int SdlMixerBackend::freeChannel() {
    auto it = std::find(channelOwner_.begin(), channelOwner_.end(), -1);
    if (it != channelOwner_.end()) return static_cast<int>(it - channelOwner_.begin());
    int current = channelCount();
    if (current >= kMaxChannels) return -1;
    int allocated = Mix_AllocateChannels(std::min(current * 2, kMaxChannels));
    if (allocated <= current) return -1;
    channelOwner_.resize(static_cast<std::size_t>(allocated), -1);
    return current;
}

bool SdlMixerBackend::playEffect(const EffectRequest& request) {
    collectFinishedChannels();
    Mix_Chunk* chunk = chunkFor(request.file);
    if (!chunk) return false;
    int channel = freeChannel();
    if (channel < 0) {
        log::warn(kTag, "too many sounds at once; \"" + request.file.name + "\" not played");
        return false;
    }
    // Set before the start so that the first samples already have the right level; a reused
    // channel would otherwise keep the volume of its previous sound.
    Mix_Volume(channel, mixerVolume(request.volume * request.gain));
    setPan(channel, request.pan);
    // SDL2_mixer has no playback-rate control, so request.pitch is not applied.
    if (Mix_PlayChannel(channel, chunk, request.loop ? -1 : 0) < 0) {
        log::error(kTag, "cannot play \"" + request.file.name + "\": " + Mix_GetError());
        return false;
    }
    // A very short sound may finish before this line, but its report waits in the queue until the
    // next collection on this thread, when the owner is known.
    channelOwner_[static_cast<std::size_t>(channel)] = request.id;
    // The gain is stored without the effects volume so that setEffectsVolume can recompute the
    // level: volume 0.5 with gain 0.4 is 0.2, mixer level 26.
    effects_[request.id] = Effect{channel, request.gain};
    return true;
}

void SdlMixerBackend::pauseEffect(int id) {
    if (int channel = channelOf(id); channel >= 0) Mix_Pause(channel);
}

void SdlMixerBackend::resumeEffect(int id) {
    if (int channel = channelOf(id); channel >= 0) Mix_Resume(channel);
}

// Halting reports the finish through the callback at once; collecting it releases the id and the channel.
void SdlMixerBackend::stopEffect(int id) {
    if (int channel = channelOf(id); channel >= 0) Mix_HaltChannel(channel);
    collectFinishedChannels();
}

// Walks the tracked effects after a collection, so channels that have already finished are left
// alone.
void SdlMixerBackend::pauseAllEffects() {
    collectFinishedChannels();
    for (const auto& [id, effect] : effects_) Mix_Pause(effect.channel);
}

void SdlMixerBackend::resumeAllEffects() {
    collectFinishedChannels();
    for (const auto& [id, effect] : effects_) Mix_Resume(effect.channel);
}

void SdlMixerBackend::stopAllEffects() {
    Mix_HaltChannel(-1);
    collectFinishedChannels();
}

EffectState SdlMixerBackend::effectState(int id) {
    int channel = channelOf(id);
    if (channel < 0) return EffectState::Stopped;
    return Mix_Paused(channel) ? EffectState::Paused : EffectState::Playing;
}

void SdlMixerBackend::setEffectsVolume(float volume) {
    collectFinishedChannels();
    for (const auto& [id, effect] : effects_) Mix_Volume(effect.channel, mixerVolume(volume * effect.gain));
}

bool SdlMixerBackend::preloadEffect(const SoundFile& file) { return chunkFor(file) != nullptr; }

void SdlMixerBackend::unloadEffect(const SoundFile& file) {
    auto it = chunks_.find(file.fullPath);
    if (it == chunks_.end()) return;
    Mix_FreeChunk(it->second);  // halts the channels still playing it
    chunks_.erase(it);
    collectFinishedChannels();
}

bool SdlMixerBackend::playMusic(const SoundFile& file, bool loop, float volume) {
    // Loaded before the old track is released, so a file that cannot be decoded leaves the current
    // music playing.
    Mix_Music* next = Mix_LoadMUS(file.fullPath.c_str());
    if (!next) {
        log::error(kTag, "cannot decode music \"" + file.name + "\": " + Mix_GetError());
        return false;
    }
    stopMusic();
    music_ = next;
    Mix_VolumeMusic(mixerVolume(volume));
    if (Mix_PlayMusic(music_, loop ? -1 : 0) != 0) {
        log::error(kTag, "cannot play music \"" + file.name + "\": " + Mix_GetError());
        stopMusic();
        return false;
    }
    return true;
}

void SdlMixerBackend::pauseMusic() {
    if (music_) Mix_PauseMusic();
}

void SdlMixerBackend::resumeMusic() {
    if (music_) Mix_ResumeMusic();
}

// Does nothing without a track, so playMusic and the destructor can call it unconditionally.
// Clearing the pointer prevents a second free and makes pause, resume and isMusicPlaying treat the
// music as absent.
void SdlMixerBackend::stopMusic() {
    if (!music_) return;
    Mix_HaltMusic();
    Mix_FreeMusic(music_);
    music_ = nullptr;
}

// The mixer counts paused music as playing, hence the separate pause test.
bool SdlMixerBackend::isMusicPlaying() { return music_ && Mix_PlayingMusic() && !Mix_PausedMusic(); }

void SdlMixerBackend::setMusicVolume(float volume) { Mix_VolumeMusic(mixerVolume(volume)); }

} // namespace engine
