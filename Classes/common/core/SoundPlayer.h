#pragma once
#include "engine/base/Ref.h"

#include <deque>
#include <string>

// The game's sound player: effects at the stored effect volume, one background music track that is never
// restarted when asked for again, and effects played after a delay.
class SoundPlayer : public engine::Ref {
public:
    static SoundPlayer* getInstance();

    void playEffect(const std::string& path);
    int playEffectLoop(const std::string& path);
    void stopEffectLoop(int id);
    void stopAllEffect();
    // Pause or resume one effect (the names are kept as the game calls them).
    void pauseMusic(int id);
    void resumMusic(int id);
    // Plays `path` after `delay` seconds; several delayed effects play in the order they were asked for.
    void playEffect(const std::string& path, float delay);

    void playBackGroundMusic(const std::string& path);
    void pauseBackGroundMusic();
    void resumeBackGroundMusic();
    void stopBackGroundMusic();
    const std::string& getCurrentMusic() const { return currentMusic_; }

    // Volumes, stored under "game_sound" and "game_music" in the settings file of the writable folder.
    void initVolume();
    void flushVolume();
    void setSoundV(float volume) { effectVolume_ = volume; }
    void setMusicV(float volume);
    float getSoundV() const { return effectVolume_; }
    float getMusicV() const { return musicVolume_; }

    // Forgets the current music and pending effects (a new engine in tests).
    void reset();

private:
    SoundPlayer() = default;
    std::string currentMusic_;
    float effectVolume_ = 1.0f;
    float musicVolume_ = 0.8f;
    std::deque<std::string> delayedEffects_;
    unsigned delayedCounter_ = 0;
};
