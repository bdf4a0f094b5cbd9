/*
 * Stands in for a sound device by writing down the calls it receives and updating a small model of
 * what would be sounding. A play or preload is logged first, then the file is tried with the
 * mixer's reader, and a file that fails never enters the model. Effects live in a map from id to
 * path, loop and pause flags, while music is a state with a name. Nothing ends by itself: the
 * finish methods remove effects on request and leave no trace in the call log.
 */
#include "engine/audio/RecordingBackend.h"

#include "engine/base/Log.h"

#include <algorithm>
#include <iterator>

namespace engine {

namespace {
constexpr const char* kTag = "audio";
}

RecordingBackend::~RecordingBackend() = default;

// The verdict is kept per path and use, so a file played both as effect and as music is tried once
// for each. Failures are kept too, which means a bad file logs its error the first time and then
// fails quietly.
bool RecordingBackend::readable(const SoundFile& file, SoundReader::Use use) {
    const auto key = std::make_pair(file.fullPath, use);
    if (auto known = readable_.find(key); known != readable_.end()) return known->second;
    // The flag is separate from reader_ because a failed open leaves reader_ null; without it each
    // new file would try to open the reader again and repeat the warning.
    if (!readerTried_) {
        readerTried_ = true;
        std::string problem;
        reader_ = SoundReader::open(problem);
        if (!reader_) log::warn(kTag, "sounds are not checked: " + problem);
    }
    // With no reader the problem text stays empty, so the file counts as readable and headless
    // runs still play it.
    std::string problem = reader_ ? reader_->problemWithFile(file.fullPath, use) : std::string();
    if (!problem.empty())
        log::error(kTag, std::string("cannot decode ") + (use == SoundReader::Use::Music ? "music" : "sound") + " \"" +
                             file.name + "\": " + problem);
    return readable_[key] = problem.empty();
}

bool RecordingBackend::playEffect(const EffectRequest& request) {
    // Logged before the file is checked, so effectsPlayed() also names effects that failed to
    // start. The volume is the product the listener would get: effects volume 0.5 with gain 0.5 is
    // logged as 0.25.
    record({.op = AudioOp::PlayEffect,
            .name = request.file.name,
            .fullPath = request.file.fullPath,
            .loop = request.loop,
            .id = request.id,
            .volume = request.volume * request.gain,
            .pitch = request.pitch,
            .pan = request.pan});
    if (!readable(request.file, SoundReader::Use::Effect)) return false;
    effects_[request.id] = Effect{request.file.fullPath, request.loop, false};
    return true;
}

// An unknown or ended id is still logged but changes nothing.
void RecordingBackend::pauseEffect(int id) {
    record({.op = AudioOp::PauseEffect, .id = id});
    if (auto it = effects_.find(id); it != effects_.end()) it->second.paused = true;
}

void RecordingBackend::resumeEffect(int id) {
    record({.op = AudioOp::ResumeEffect, .id = id});
    if (auto it = effects_.find(id); it != effects_.end()) it->second.paused = false;
}

void RecordingBackend::stopEffect(int id) {
    record({.op = AudioOp::StopEffect, .id = id});
    effects_.erase(id);
}

// Touches just the effects present now; one started afterwards begins unpaused.
void RecordingBackend::pauseAllEffects() {
    record({.op = AudioOp::PauseAllEffects});
    for (auto& [id, effect] : effects_) effect.paused = true;
}

void RecordingBackend::resumeAllEffects() {
    record({.op = AudioOp::ResumeAllEffects});
    for (auto& [id, effect] : effects_) effect.paused = false;
}

void RecordingBackend::stopAllEffects() {
    record({.op = AudioOp::StopAllEffects});
    effects_.clear();
}

EffectState RecordingBackend::effectState(int id) {
    auto it = effects_.find(id);
    if (it == effects_.end()) return EffectState::Stopped;
    return it->second.paused ? EffectState::Paused : EffectState::Playing;
}

// Logged only: the model keeps no volume per effect, so there is nothing to rescale.
void RecordingBackend::setEffectsVolume(float volume) { record({.op = AudioOp::SetEffectsVolume, .volume = volume}); }

bool RecordingBackend::preloadEffect(const SoundFile& file) {
    record({.op = AudioOp::PreloadEffect, .name = file.name, .fullPath = file.fullPath});
    return readable(file, SoundReader::Use::Effect);
}

// Matches by resolved path, so effects started under different names for the same file all end.
// The verdict in readable_ stays, and a later play does not read the file again.
void RecordingBackend::unloadEffect(const SoundFile& file) {
    record({.op = AudioOp::UnloadEffect, .name = file.name, .fullPath = file.fullPath});
    // A real mixer cannot keep playing samples it has freed.
    std::erase_if(effects_, [&](const auto& entry) { return entry.second.fullPath == file.fullPath; });
}

bool RecordingBackend::playMusic(const SoundFile& file, bool loop, float volume) {
    record({.op = AudioOp::PlayMusic, .name = file.name, .fullPath = file.fullPath, .loop = loop, .volume = volume});
    if (!readable(file, SoundReader::Use::Music)) return false;  // the current track goes on
    musicState_ = MusicState::Playing;
    musicName_ = file.name;
    return true;
}

void RecordingBackend::pauseMusic() {
    record({.op = AudioOp::PauseMusic});
    // Pausing counts only from Playing, so a stopped track cannot become Paused and then be
    // brought back by a resume.
    if (musicState_ == MusicState::Playing) musicState_ = MusicState::Paused;
}

void RecordingBackend::resumeMusic() {
    record({.op = AudioOp::ResumeMusic});
    if (musicState_ == MusicState::Paused) musicState_ = MusicState::Playing;
}

void RecordingBackend::stopMusic() {
    record({.op = AudioOp::StopMusic});
    musicState_ = MusicState::Stopped;
    musicName_.clear();
}

void RecordingBackend::setMusicVolume(float volume) { record({.op = AudioOp::SetMusicVolume, .volume = volume}); }

std::vector<AudioOp> RecordingBackend::operations() const {
    std::vector<AudioOp> ops;
    std::transform(calls_.begin(), calls_.end(), std::back_inserter(ops), [](const AudioCall& c) { return c.op; });
    return ops;
}

namespace {
std::vector<std::string> namesOf(const std::vector<AudioCall>& calls, AudioOp op) {
    std::vector<std::string> names;
    for (const auto& call : calls)
        if (call.op == op) names.push_back(call.name);
    return names;
}
} // namespace

std::vector<std::string> RecordingBackend::effectsPlayed() const { return namesOf(calls_, AudioOp::PlayEffect); }

std::vector<std::string> RecordingBackend::musicPlayed() const { return namesOf(calls_, AudioOp::PlayMusic); }

// A paused effect can be finished as well; a looping one has no end to reach and stays.
bool RecordingBackend::finishEffect(int id) {
    auto it = effects_.find(id);
    if (it == effects_.end() || it->second.loop) return false;
    effects_.erase(it);
    return true;
}

void RecordingBackend::finishAllEffects() {
    std::erase_if(effects_, [](const auto& entry) { return !entry.second.loop; });
}

std::vector<int> RecordingBackend::activeEffectIds() const {
    std::vector<int> ids;
    // The map is ordered by key, which gives the ascending ids.
    for (const auto& [id, effect] : effects_) ids.push_back(id);
    return ids;
}

} // namespace engine
