// Sounds without a sound card: the recording backend reads every file with the mixer's own reader, so a damaged
// sound is refused, with a log line naming it, exactly where the window's mixer refuses it.
#include "SoundFiles.h"
#include "TestTools.h"

#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingBackend.h"
#include "engine/platform/FileUtils.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace engine;

namespace {

// Feeds whole and damaged sound files to the recording backend and to the real mixer, and checks
// that both accept and refuse the same ones. A table gives each file's bytes and whether it should
// play as an effect and as music. The fixture's play() tries one file both ways on whichever
// backend is installed and returns the result with the errors logged.
struct Damage {
    const char* name;
    const char* file;
    std::string bytes;
    // Effects and music have separate expectations because they can differ: the MP3 without its
    // first mark and the WAV with the huge size play as music but are refused as effects.
    bool playsAsEffect;
    bool playsAsMusic;
};

std::vector<Damage> damages() {
    const std::string mp3 = soundfiles::gameMp3();
    std::string noFrameMark = mp3;
    noFrameMark.replace(0, 3, "XXX");
    std::string noise;
    // A fixed formula, so the bytes are the same on every run. They stay within 0 to 250, so 0xff,
    // the byte an MPEG frame header starts with, never occurs.
    for (int i = 0; i < 4000; ++i) noise += char((i * 7919 + 13) % 251);
    std::string hugeData = soundfiles::sineWave(400);
    // Bytes 40 to 43 of this WAV hold the size of the data chunk. The true 800 becomes 4294967295
    // while the file stays 844 bytes long.
    hugeData.replace(40, 4, "\xff\xff\xff\xff");
    return {
        {"a whole WAV", "whole.wav", soundfiles::sineWave(400), true, true},
        {"a whole MP3", "whole.mp3", mp3, true, true},
        {"an MP3 cut after 200 bytes", "cut.mp3", mp3.substr(0, 200), false, false},
        {"an MP3 whose first frame mark is overwritten", "no-mark.mp3", noFrameMark, false, true},
        {"noise", "noise.mp3", noise, false, false},
        {"a WAV cut inside its header", "cut.wav", soundfiles::sineWave(400).substr(0, 30), false, false},
        {"an empty file", "empty.mp3", "", false, false},
        {"a WAV whose data chunk claims 4 GB", "huge.wav", hugeData, false, true},
    };
}

class SoundReadingTest : public ::testing::Test {
protected:
    // Without the MP3 its cases would be built from an empty string, so the test stops before
    // using it.
    void SetUp() override { ASSERT_FALSE(soundfiles::gameMp3().empty()); }
    void TearDown() override { audio_.useRecordingBackend(); }

    struct Outcome {
        bool effectPlayed;
        bool musicPlayed;
        std::vector<std::string> errors;
    };
    Outcome play(const std::string& path) {
        LogCapture log;
        Outcome outcome;
        outcome.effectPlayed = audio_.playEffect(path) > 0;
        // A refused track may leave an earlier one running, so music is stopped first. Otherwise
        // isBackgroundMusicPlaying could answer for another file.
        audio_.stopBackgroundMusic();
        audio_.playBackgroundMusic(path);
        outcome.musicPlayed = audio_.isBackgroundMusicPlaying();
        audio_.stopAllEffects();
        audio_.stopBackgroundMusic();
        outcome.errors = log.errors();
        return outcome;
    }

    AudioEngine& audio_ = AudioEngine::getInstance();
    TemporaryFolder folder_;
};

TEST_F(SoundReadingTest, TheRecordingBackendRefusesWhatTheWindowsMixerRefusesAndSaysSo) {
    for (const Damage& d : damages()) {
        SCOPED_TRACE(d.name);
        const std::string path = folder_.write(d.file, d.bytes);
        // Needed on every pass, since the previous one ended with the real mixer installed.
        audio_.useRecordingBackend();
        const Outcome headless = play(path);
        EXPECT_EQ(headless.effectPlayed, d.playsAsEffect);
        EXPECT_EQ(headless.musicPlayed, d.playsAsMusic);
        // One error for each refused use: 0 for a whole file, 1 for the MP3 without its first
        // mark, 2 for noise.
        const std::size_t refusals = std::size_t(!d.playsAsEffect) + std::size_t(!d.playsAsMusic);
        ASSERT_EQ(headless.errors.size(), refusals);
        for (const std::string& line : headless.errors)
            EXPECT_NE(line.find("cannot decode"), std::string::npos) << line;
        if (!d.playsAsEffect) {
            // play() tries the effect before the music, so the first error is the effect's. The
            // size check above guarantees there is one.
            EXPECT_NE(headless.errors.front().find(path), std::string::npos) << "names the file";
        }

        // The window's mixer, on the silent driver, with the same file.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        audio_.useDefaultBackend();
        ASSERT_EQ(audio_.backendName(), "sdl-mixer");
        const Outcome window = play(path);
        EXPECT_EQ(window.effectPlayed, headless.effectPlayed);
        EXPECT_EQ(window.musicPlayed, headless.musicPlayed);
        EXPECT_EQ(window.errors.size(), headless.errors.size());
    }
}

TEST_F(SoundReadingTest, ADamagedFileIsReadOnceAndRefusedEveryTime) {
    // Without the silent driver the tests choose: the reader picks its own.
    const std::string driver = std::getenv("SDL_AUDIODRIVER") ? std::getenv("SDL_AUDIODRIVER") : "";
    unsetenv("SDL_AUDIODRIVER");
    const std::string path = folder_.write("cut.mp3", soundfiles::gameMp3().substr(0, 200));
    RecordingBackend& recording = audio_.useRecordingBackend();
    LogCapture log;
    // The preload reads the file and logs the one error. Both plays are then refused without
    // another line.
    audio_.preloadEffect(path);
    EXPECT_EQ(audio_.playEffect(path), -1);
    EXPECT_EQ(audio_.playEffect(path), -1);
    EXPECT_EQ(log.errors().size(), 1u) << "one line for the file, not one a play";
    EXPECT_TRUE(recording.activeEffectIds().empty());
    // Unlike a missing file, a damaged one is found, so the request reaches the backend and is
    // logged before it is refused.
    EXPECT_EQ(recording.effectsPlayed().size(), 2u) << "what the game asked for is still recorded";
    if (!driver.empty()) setenv("SDL_AUDIODRIVER", driver.c_str(), 1);
}

} // namespace
