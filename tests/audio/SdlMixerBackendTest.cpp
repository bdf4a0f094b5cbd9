// The SDL2_mixer backend on SDL's dummy audio driver, which mixes in real time without a sound card.
#include "SoundFiles.h"
#include "TestTools.h"

#include "engine/audio/AudioEngine.h"
#include "engine/audio/SdlMixerBackend.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <numbers>
#include <set>

using namespace engine;

namespace {

using soundfiles::sineWave;

// Runs the engine on the real SDL2_mixer backend, where sounds end by themselves as time passes.
// The fixture selects SDL's dummy driver, installs the default backend and writes one short WAV,
// which tests play by its full path. Log lines are collected throughout, and TearDown fails a test
// that leaves an error behind.
class SdlMixerBackendTest : public ::testing::Test {
protected:
    // The driver variable has to be set before the backend is installed, because SDL reads it when
    // audio is opened. The name check stops the test if another backend was installed instead.
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        wave_ = folder_.write("beep.wav", sineWave(400));
        audio_.useDefaultBackend();
        ASSERT_EQ(audio_.backendName(), "sdl-mixer");
        audio_.setEffectsVolume(1.0f);
    }
    void TearDown() override {
        // A test that causes errors on purpose must clear the log before it ends.
        EXPECT_EQ(log_.errors(), std::vector<std::string>{});
        audio_.useRecordingBackend();  // closes the device
    }

    // The dummy device plays in real time; a 400-sample sound ends within milliseconds.
    bool endsSoon(int id) {
        // At 22050 samples a second, 400 samples last about 18 ms. The 3 seconds are a limit for
        // slow machines, not a wait: the loop returns as soon as the effect reports Stopped. A
        // looping or paused effect would run into the limit.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        while (audio_.getEffectState(id) != EffectState::Stopped) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            SDL_Delay(5);
        }
        return true;
    }

    AudioEngine& audio_ = AudioEngine::getInstance();
    TemporaryFolder folder_;
    LogCapture log_;
    std::string wave_;
};

TEST_F(SdlMixerBackendTest, LoopingEffectPausesResumesAndStops) {
    audio_.preloadEffect(wave_);
    // Looped because a single pass of about 18 ms could end between two calls and turn an expected
    // Paused into Stopped.
    int id = audio_.playEffect(wave_, true, 1.0f, -0.5f, 0.5f);
    ASSERT_GT(id, 0);
    EXPECT_EQ(audio_.getEffectState(id), EffectState::Playing);
    audio_.pauseEffect(id);
    EXPECT_EQ(audio_.getEffectState(id), EffectState::Paused);
    audio_.resumeEffect(id);
    audio_.setEffectsVolume(0.5f);
    EXPECT_EQ(audio_.getEffectState(id), EffectState::Playing);
    audio_.stopEffect(id);
    EXPECT_EQ(audio_.getEffectState(id), EffectState::Stopped);
}

TEST_F(SdlMixerBackendTest, FinishedEffectReleasesItsIdWithoutTouchingLaterSounds) {
    int once = audio_.playEffect(wave_);
    ASSERT_GT(once, 0);
    ASSERT_TRUE(endsSoon(once));

    int looping = audio_.playEffect(wave_, true);  // likely on the channel the first one left
    ASSERT_GT(looping, 0);
    EXPECT_NE(looping, once);
    // The old id must be dead even if its channel now plays the new sound: stopping or pausing it
    // may not reach the looping effect.
    audio_.stopEffect(once);
    audio_.pauseEffect(once);
    EXPECT_EQ(audio_.getEffectState(looping), EffectState::Playing);
    audio_.stopEffect(looping);
}

TEST_F(SdlMixerBackendTest, ManyEffectsAtOnceGetChannelsAndStopTogether) {
    std::set<int> ids;
    // SDL_mixer starts with 8 channels, so 20 looping sounds need more than the default. Refused
    // plays all return -1 and would collapse into one set entry.
    for (int i = 0; i < 20; ++i) ids.insert(audio_.playEffect(wave_, true));
    ASSERT_EQ(ids.size(), 20u);
    // A single refusal would still leave 20 distinct values, so it is checked separately.
    EXPECT_FALSE(ids.contains(-1));
    for (int id : ids) EXPECT_EQ(audio_.getEffectState(id), EffectState::Playing);

    audio_.pauseAllEffects();
    for (int id : ids) EXPECT_EQ(audio_.getEffectState(id), EffectState::Paused);
    audio_.resumeAllEffects();
    for (int id : ids) EXPECT_EQ(audio_.getEffectState(id), EffectState::Playing);
    audio_.stopAllEffects();
    for (int id : ids) EXPECT_EQ(audio_.getEffectState(id), EffectState::Stopped);
}

TEST_F(SdlMixerBackendTest, UnloadingStopsTheEffectsOfThatFile) {
    int id = audio_.playEffect(wave_, true);
    ASSERT_GT(id, 0);
    audio_.unloadEffect(wave_);
    EXPECT_EQ(audio_.getEffectState(id), EffectState::Stopped);
    EXPECT_GT(audio_.playEffect(wave_), 0);  // loads again on demand
}

TEST_F(SdlMixerBackendTest, MusicPlaysPausesResumesAndStops) {
    audio_.playBackgroundMusic(wave_);
    EXPECT_TRUE(audio_.isBackgroundMusicPlaying());
    audio_.pauseBackgroundMusic();
    EXPECT_FALSE(audio_.isBackgroundMusicPlaying());
    audio_.resumeBackgroundMusic();
    // Changing the volume mid-track must not interrupt it.
    audio_.setBackgroundMusicVolume(0.4f);
    EXPECT_TRUE(audio_.isBackgroundMusicPlaying());
    audio_.stopBackgroundMusic();
    EXPECT_FALSE(audio_.isBackgroundMusicPlaying());
}

TEST_F(SdlMixerBackendTest, UndecodableFileIsRefusedWithALogLine) {
    // Effects and music are decoded separately, so both are tried, and each has its own message.
    std::string garbage = folder_.write("broken.wav", "this is not a sound");
    EXPECT_EQ(audio_.playEffect(garbage), -1);
    EXPECT_TRUE(log_.contains("cannot decode sound"));
    audio_.playBackgroundMusic(garbage);
    EXPECT_FALSE(audio_.isBackgroundMusicPlaying());
    EXPECT_TRUE(log_.contains("cannot decode music"));
    log_.clear();  // these errors were the point of the test
}

} // namespace
