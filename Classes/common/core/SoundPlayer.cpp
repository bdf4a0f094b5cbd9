/*
 * Plays effects and one music track through AudioEngine, and remembers the volumes and the current
 * track's path. The volumes live in memory: initVolume reads them from the settings file, and they
 * go back to it only through flushVolume. Delayed effects wait in a queue that scheduler timers
 * empty from the front.
 */
#include "core/SoundPlayer.h"

#include "engine/audio/AudioEngine.h"
#include "engine/base/CheckedNumber.h"
#include "engine/base/Log.h"
#include "engine/base/Printable.h"
#include "engine/director/Director.h"
#include "engine/base/Scheduler.h"
#include "engine/platform/FileUtils.h"

#include <nlohmann/json.hpp>

using namespace engine;

namespace {
const char* kSettingsFile = "settings.json";
const NumberRange kVolume{0, 1};

// One volume of the settings file: a number from 0 to 1; anything else (a string, a number out of range) is logged
// and the default kept.
float volumeSetting(const nlohmann::json& settings, const char* key, float fallback) {
    auto it = settings.find(key);
    if (it == settings.end()) return fallback;
    std::string problem;
    if (it->is_number()) {
        if (checkNumber(it->get<double>(), kVolume, problem)) return it->get<float>();
    } else {
        // The replace handler keeps dump from throwing on a string that is not valid UTF-8, so a
        // damaged value still ends in a log line.
        problem = "must be " + kVolume.describe() + ", not " +
                  printable(it->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    }
    log::warn("sound", std::string("settings: ") + key + " " + problem + "; using the default");
    return fallback;
}
} // namespace

SoundPlayer* SoundPlayer::getInstance() {
    static SoundPlayer* instance = new SoundPlayer(); // lives for the whole process
    return instance;
}

void SoundPlayer::playEffect(const std::string& path) {
    AudioEngine& audio = AudioEngine::getInstance();
    audio.setEffectsVolume(effectVolume_);
    audio.playEffect(path, false, 1.0f, 0.0f, 1.0f);
}

int SoundPlayer::playEffectLoop(const std::string& path) {
    AudioEngine& audio = AudioEngine::getInstance();
    audio.setEffectsVolume(effectVolume_);
    return audio.playEffect(path, true, 1.0f, 0.0f, 1.0f);
}

void SoundPlayer::stopEffectLoop(int id) { AudioEngine::getInstance().stopEffect(id); }
void SoundPlayer::stopAllEffect() { AudioEngine::getInstance().stopAllEffects(); }
void SoundPlayer::pauseMusic(int id) { AudioEngine::getInstance().pauseEffect(id); }
void SoundPlayer::resumMusic(int id) { AudioEngine::getInstance().resumeEffect(id); }

// Each timer plays the front of the queue, not the path it was started for: ask for A after 2 s,
// then B after 1 s, and A sounds at 1 s, B at 2 s.
void SoundPlayer::playEffect(const std::string& path, float delay) {
    delayedEffects_.push_back(path);
    // The counter gives each request a key of its own, so that timers on the same target stay
    // apart.
    std::string key = "delayedEffect" + std::to_string(delayedCounter_++);
    Director::getInstance()->getScheduler()->schedule(
        [this](float) {
            // reset() empties the queue but leaves the timers running; a late one ends here.
            if (delayedEffects_.empty()) return;
            std::string next = delayedEffects_.front();
            delayedEffects_.pop_front();
            playEffect(next);
        },
        this, 0, 0, delay, false, key);
}

void SoundPlayer::playBackGroundMusic(const std::string& path) {
    if (path == currentMusic_) return; // the music goes on without restarting
    currentMusic_ = path;
    AudioEngine& audio = AudioEngine::getInstance();
    audio.stopBackgroundMusic();
    audio.setBackgroundMusicVolume(musicVolume_);
    audio.playBackgroundMusic(path, true);
}

void SoundPlayer::pauseBackGroundMusic() { AudioEngine::getInstance().pauseBackgroundMusic(); }
void SoundPlayer::resumeBackGroundMusic() { AudioEngine::getInstance().resumeBackgroundMusic(); }

void SoundPlayer::stopBackGroundMusic() {
    // Without this, asking for the same path again would count as still playing and start nothing.
    currentMusic_.clear();
    AudioEngine::getInstance().stopBackgroundMusic();
}

// The music volume is passed on at once, while a new effect volume waits in effectVolume_ for the
// next playEffect or playEffectLoop.
void SoundPlayer::setMusicV(float volume) {
    musicVolume_ = volume;
    AudioEngine::getInstance().setBackgroundMusicVolume(volume);
}

void SoundPlayer::initVolume() {
    // The defaults go in first, because a missing or damaged file returns early and a bad entry
    // falls back to them.
    effectVolume_ = 1.0f;
    musicVolume_ = 0.8f;
    auto text = FileUtils::readText(FileUtils::getInstance().getWritablePath() + kSettingsFile);
    if (!text) return;
    // With exceptions turned off, bad JSON comes back as a discarded value instead of a throw.
    auto settings = nlohmann::json::parse(*text, nullptr, false);
    if (settings.is_discarded() || !settings.is_object()) {
        log::warn("sound", "settings file is damaged; using the default volumes");
        return;
    }
    effectVolume_ = volumeSetting(settings, "game_sound", effectVolume_);
    musicVolume_ = volumeSetting(settings, "game_music", musicVolume_);
}

void SoundPlayer::flushVolume() {
    nlohmann::json settings = {{"game_sound", effectVolume_}, {"game_music", musicVolume_}};
    FileUtils::writeText(FileUtils::getInstance().getWritablePath() + kSettingsFile, settings.dump());
}

void SoundPlayer::reset() {
    currentMusic_.clear();
    delayedEffects_.clear();
}
