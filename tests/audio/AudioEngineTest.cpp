// The audio engine over the recording backend: what reaches the backend, and the state a device would be in.
#include "SoundFiles.h"
#include "TestTools.h"

#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingBackend.h"
#include "engine/platform/FileUtils.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>

using namespace engine;

namespace {

// Drives the shared AudioEngine through its public calls and checks two things: the calls the
// recording backend logged, and the state it reports for effects and music. The fixture builds a
// temporary resource tree, points FileUtils at it and installs a recording backend with both
// volumes at 1. The engine and FileUtils are shared instances that outlive a test, so whatever is
// changed here is put back or replaced in TearDown. Tests that count log entries first clear the
// log or rely on the fresh one from SetUp.
class AudioEngineTest : public ::testing::Test {
protected:
    // The search path must be in place before a test names a sound: "sounds/pop.wav" is found as
    // root + "studio/" + name. The old root and search paths are saved first, since the setters
    // overwrite them.
    void SetUp() override {
        auto& files = FileUtils::getInstance();
        savedRoot_ = files.getResourceRoot();
        savedSearchPaths_ = files.getSearchPaths();
        files.setResourceRoot(folder_.root());
        files.setSearchPaths({"studio/"});
        // Real sounds: the recording backend reads each one as the mixer would.
        const std::string mp3 = soundfiles::gameMp3();
        // An unreadable MP3 comes back as an empty string. Stopping here keeps the tests from
        // failing later over empty sound files.
        ASSERT_FALSE(mp3.empty());
        folder_.write("studio/sounds/pop.wav", soundfiles::sineWave(400));
        folder_.write("studio/sounds/bell.mp3", mp3);
        folder_.write("studio/music/theme.mp3", mp3);
        folder_.write("studio/music/night.mp3", mp3);
        // Installed before the volumes are set, so those two calls go to a backend that the second
        // installation replaces. Tests then begin with an empty log and both volumes at 1.
        audio_.useRecordingBackend();
        audio_.setEffectsVolume(1.0f);
        audio_.setBackgroundMusicVolume(1.0f);
        recording_ = &audio_.useRecordingBackend();
    }
    // Installing another recording backend leaves the next test no effects, music or log entries
    // from this one.
    void TearDown() override {
        auto& files = FileUtils::getInstance();
        files.setResourceRoot(savedRoot_);
        files.setSearchPaths(savedSearchPaths_);
        audio_.useRecordingBackend();
    }

    // The path the engine should resolve a relative name to, given the one search path set in
    // SetUp.
    std::string fullPath(const std::string& name) const { return folder_.root() + "studio/" + name; }

    AudioEngine& audio_ = AudioEngine::getInstance();
    // Not owned: it points at the backend SetUp installed in the engine. A test that installs
    // another backend has to use the reference that call returns, because this pointer does not
    // follow.
    RecordingBackend* recording_ = nullptr;
    TemporaryFolder folder_;

private:
    std::string savedRoot_;
    std::vector<std::string> savedSearchPaths_;
};

TEST_F(AudioEngineTest, PlayEffectRecordsGivenAndResolvedNamesWithItsSettings) {
    audio_.setEffectsVolume(0.8f);
    // Setting the volume is itself a logged call. Without this the two plays would sit at indexes
    // 1 and 2 and the size check below would see 3.
    recording_->clearCalls();

    // Every setting differs from its default, so a dropped or swapped argument shows. The effects
    // volume 0.8 times the gain 0.5 gives the 0.4 expected below.
    int id = audio_.playEffect("sounds/pop.wav", true, 1.5f, -0.5f, 0.5f);
    std::string absolute = fullPath("sounds/bell.mp3");
    // An absolute path skips the search path, so the given name and the resolved path come out the
    // same.
    int absoluteId = audio_.playEffect(absolute);

    ASSERT_GT(id, 0);
    ASSERT_GT(absoluteId, 0);
    EXPECT_NE(id, absoluteId);
    ASSERT_EQ(recording_->calls().size(), 2u);
    const AudioCall& first = recording_->calls()[0];
    EXPECT_EQ(first.op, AudioOp::PlayEffect);
    EXPECT_EQ(first.name, "sounds/pop.wav");
    EXPECT_EQ(first.fullPath, fullPath("sounds/pop.wav"));
    EXPECT_TRUE(first.loop);
    EXPECT_EQ(first.id, id);
    EXPECT_FLOAT_EQ(first.volume, 0.4f);  // effects volume times the effect's gain
    EXPECT_FLOAT_EQ(first.pitch, 1.5f);
    EXPECT_FLOAT_EQ(first.pan, -0.5f);
    const AudioCall& second = recording_->calls()[1];
    EXPECT_EQ(second.name, absolute);
    EXPECT_EQ(second.fullPath, absolute);
    EXPECT_FALSE(second.loop);
    EXPECT_EQ(second.id, absoluteId);
}

TEST_F(AudioEngineTest, MissingFilesPlayNothingAndNameTheFile) {
    audio_.playBackgroundMusic("music/theme.mp3");
    recording_->clearCalls();
    // A relative and an absolute path to no file, an empty name, and "sounds", which exists but is
    // a folder.
    const std::array<std::string, 4> missing = {"sounds/none.wav", fullPath("sounds/none.wav"), "", "sounds"};

    for (const auto& name : missing) {
        SCOPED_TRACE("name: \"" + name + "\"");
        // A new capture for each name, so a line logged for an earlier one cannot satisfy the
        // check. The quotes in the expected text make even the empty name visible.
        LogCapture log;
        EXPECT_EQ(audio_.playEffect(name), -1);
        audio_.preloadEffect(name);
        audio_.playBackgroundMusic(name);
        EXPECT_TRUE(log.contains("sound file not found: \"" + name + "\""));
    }

    // The name is resolved before the backend is called, so a missing file leaves no entry at all.
    // A file that exists but cannot be decoded is different: its play is still recorded.
    EXPECT_TRUE(recording_->calls().empty());
    EXPECT_EQ(recording_->currentMusic(), "music/theme.mp3");  // the running track carries on
    EXPECT_TRUE(audio_.isBackgroundMusicPlaying());
}

TEST_F(AudioEngineTest, EffectsMoveBetweenPlayingPausedAndStopped) {
    using S = EffectState;
    // The middle effect does not loop, yet it stays Playing through the steps: on the recording
    // backend a sound ends when a test finishes or stops it, not with time.
    const std::array<int, 3> ids = {audio_.playEffect("sounds/pop.wav", true), audio_.playEffect("sounds/bell.mp3"),
                                    audio_.playEffect("sounds/pop.wav", true)};
    struct Step {
        const char* what;
        std::function<void()> act;
        std::array<S, 3> expected;
    };
    // The steps build on each other, so their order matters. After "pause all", resuming the
    // second gives Paused, Playing, Paused; from the starting state the same call would change
    // nothing. Stopped is final: neither resuming that id nor resuming all brings the first effect
    // back. The id -1, which a refused play returns, is accepted and changes nothing.
    const std::vector<Step> steps = {
        {"started", [] {}, {S::Playing, S::Playing, S::Playing}},
        {"pause the first", [&] { audio_.pauseEffect(ids[0]); }, {S::Paused, S::Playing, S::Playing}},
        {"pause all", [&] { audio_.pauseAllEffects(); }, {S::Paused, S::Paused, S::Paused}},
        {"resume the second", [&] { audio_.resumeEffect(ids[1]); }, {S::Paused, S::Playing, S::Paused}},
        {"resume all", [&] { audio_.resumeAllEffects(); }, {S::Playing, S::Playing, S::Playing}},
        {"stop the first", [&] { audio_.stopEffect(ids[0]); }, {S::Stopped, S::Playing, S::Playing}},
        {"resume a stopped one", [&] { audio_.resumeEffect(ids[0]); }, {S::Stopped, S::Playing, S::Playing}},
        {"pause all, then resume all", [&] { audio_.pauseAllEffects(); audio_.resumeAllEffects(); },
         {S::Stopped, S::Playing, S::Playing}},
        {"unknown ids", [&] { audio_.stopEffect(-1); audio_.pauseEffect(9999); }, {S::Stopped, S::Playing, S::Playing}},
        {"stop all", [&] { audio_.stopAllEffects(); }, {S::Stopped, S::Stopped, S::Stopped}},
    };

    for (const auto& step : steps) {
        step.act();
        // All three effects are checked after every step, so a call that also changes a neighbour
        // is caught.
        for (std::size_t i = 0; i < ids.size(); ++i)
            EXPECT_EQ(audio_.getEffectState(ids[i]), step.expected[i]) << step.what << ", effect " << i;
    }
    // Stopped effects must leave the active list as well as report Stopped.
    EXPECT_TRUE(recording_->activeEffectIds().empty());
}

TEST_F(AudioEngineTest, NonLoopingEffectsPlayUntilTheyFinishAndLoopingOnesUntilStopped) {
    int once = audio_.playEffect("sounds/pop.wav");
    int looping = audio_.playEffect("sounds/bell.mp3", true);
    // Paused before it ends, to show further down that finishing all effects also covers paused
    // ones.
    int pausedOnce = audio_.playEffect("sounds/pop.wav");
    audio_.pauseEffect(pausedOnce);

    // finishEffect stands in for a sound reaching its end. It returns false for a looping effect,
    // which has no end, and for an id that has already finished.
    EXPECT_FALSE(recording_->finishEffect(looping));
    EXPECT_TRUE(recording_->finishEffect(once));
    EXPECT_FALSE(recording_->finishEffect(once));  // already released
    EXPECT_EQ(audio_.getEffectState(once), EffectState::Stopped);
    EXPECT_EQ(audio_.getEffectState(looping), EffectState::Playing);

    int later = audio_.playEffect("sounds/pop.wav");
    EXPECT_NE(later, once);  // a released id is not handed out again
    // Ends "later" and the paused effect, both non-looping. The looping one is left as the single
    // active id.
    recording_->finishAllEffects();
    EXPECT_EQ(recording_->activeEffectIds(), std::vector<int>{looping});
    EXPECT_EQ(audio_.getEffectState(pausedOnce), EffectState::Stopped);
}

TEST_F(AudioEngineTest, VolumesAreClampedAndNotANumberKeepsTheLastValue) {
    struct Case {
        float input;
        float expected;
    };
    // The order counts, because the last case has no value of its own: not-a-number keeps the 0.3
    // set just before it. Neighbouring results differ up to there, so a setter that ignored its
    // input would be noticed. Below and above the range, -0.5 becomes 0 and 1.7 becomes 1.
    const std::vector<Case> cases = {{0.25f, 0.25f}, {-0.5f, 0.0f}, {0.6f, 0.6f},
                                     {1.7f, 1.0f},   {0.3f, 0.3f},  {std::nanf(""), 0.3f}};
    // Binds one volume's setter, getter and logged operation, so effects and music go through the
    // same cases.
    struct Volume {
        const char* what;
        std::function<void(float)> set;
        std::function<float()> get;
        AudioOp op;
    };
    const std::vector<Volume> volumes = {
        {"effects", [&](float v) { audio_.setEffectsVolume(v); }, [&] { return audio_.getEffectsVolume(); },
         AudioOp::SetEffectsVolume},
        {"music", [&](float v) { audio_.setBackgroundMusicVolume(v); },
         [&] { return audio_.getBackgroundMusicVolume(); }, AudioOp::SetMusicVolume},
    };

    for (const auto& volume : volumes) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(volume.what) + " volume set to " + std::to_string(c.input));
            recording_->clearCalls();
            volume.set(c.input);
            EXPECT_FLOAT_EQ(volume.get(), c.expected);
            // One call reaches the backend for every input, not-a-number included, and it carries
            // the corrected value: 1.7 is logged as 1.0 and not-a-number as 0.3.
            ASSERT_EQ(recording_->calls().size(), 1u);
            EXPECT_EQ(recording_->calls()[0].op, volume.op);
            EXPECT_FLOAT_EQ(recording_->calls()[0].volume, c.expected);
        }
    }

    // Sounds start at the volume in force.
    recording_->clearCalls();
    // Both volumes were left at 0.3 by the last case. The effect is played first, so it is entry 0
    // and the music entry 1.
    audio_.playEffect("sounds/pop.wav");
    audio_.playBackgroundMusic("music/theme.mp3");
    EXPECT_FLOAT_EQ(recording_->calls()[0].volume, 0.3f);
    EXPECT_FLOAT_EQ(recording_->calls()[1].volume, 0.3f);
}

TEST_F(AudioEngineTest, EffectSettingsOutOfRangeFallBackSafely) {
    struct Case {
        float pitch, pan, gain;
        float expectedPitch, expectedPan, expectedVolume;
    };
    // The effects volume is 1 from SetUp, so the logged volume is the gain after correction. Pan
    // is held to -1 to 1 and gain to 0 to 1: pan 5 and gain 3 both become 1. A pitch that is zero,
    // negative, infinite or not a number becomes 1. A pan that is not a number becomes 0 and such
    // a gain becomes 1.
    const std::vector<Case> cases = {
        {1.0f, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f},           {2.0f, 5.0f, 3.0f, 2.0f, 1.0f, 1.0f},
        {0.0f, -2.0f, -1.0f, 1.0f, -1.0f, 0.0f},        {-1.0f, std::nanf(""), std::nanf(""), 1.0f, 0.0f, 1.0f},
        {std::nanf(""), 0.5f, 0.5f, 1.0f, 0.5f, 0.5f},  {INFINITY, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("pitch " + std::to_string(c.pitch) + ", pan " + std::to_string(c.pan) + ", gain " +
                     std::to_string(c.gain));
        recording_->clearCalls();
        // Bad settings are corrected, not refused, so the play still returns a real id.
        EXPECT_GT(audio_.playEffect("sounds/pop.wav", false, c.pitch, c.pan, c.gain), 0);
        ASSERT_EQ(recording_->calls().size(), 1u);
        EXPECT_FLOAT_EQ(recording_->calls()[0].pitch, c.expectedPitch);
        EXPECT_FLOAT_EQ(recording_->calls()[0].pan, c.expectedPan);
        EXPECT_FLOAT_EQ(recording_->calls()[0].volume, c.expectedVolume);
    }
}

TEST_F(AudioEngineTest, MusicPausesResumesStopsAndIsReplaced) {
    struct Step {
        const char* what;
        std::function<void()> act;
        MusicState expected;
        // Empty when stopped: the backend forgets the track on stop, which is why a later resume
        // has nothing to start.
        const char* track;
    };
    // Each step starts from the state the one before it left. "replace" plays over a running track
    // without a stop in between, and its false turns looping off, which the loop check at the end
    // relies on.
    const std::vector<Step> steps = {
        {"nothing yet", [] {}, MusicState::Stopped, ""},
        {"pause with nothing playing", [&] { audio_.pauseBackgroundMusic(); }, MusicState::Stopped, ""},
        {"play", [&] { audio_.playBackgroundMusic("music/theme.mp3"); }, MusicState::Playing, "music/theme.mp3"},
        {"pause", [&] { audio_.pauseBackgroundMusic(); }, MusicState::Paused, "music/theme.mp3"},
        {"pause again", [&] { audio_.pauseBackgroundMusic(); }, MusicState::Paused, "music/theme.mp3"},
        {"resume", [&] { audio_.resumeBackgroundMusic(); }, MusicState::Playing, "music/theme.mp3"},
        {"replace", [&] { audio_.playBackgroundMusic("music/night.mp3", false); }, MusicState::Playing,
         "music/night.mp3"},
        {"stop", [&] { audio_.stopBackgroundMusic(); }, MusicState::Stopped, ""},
        {"resume after stop", [&] { audio_.resumeBackgroundMusic(); }, MusicState::Stopped, ""},
    };
    for (const auto& step : steps) {
        step.act();
        EXPECT_EQ(recording_->musicState(), step.expected) << step.what;
        EXPECT_EQ(recording_->currentMusic(), step.track) << step.what;
        EXPECT_EQ(audio_.isBackgroundMusicPlaying(), step.expected == MusicState::Playing) << step.what;
    }
    // Pausing and resuming add nothing here: the two plays are the two entries.
    EXPECT_EQ(recording_->musicPlayed(), (std::vector<std::string>{"music/theme.mp3", "music/night.mp3"}));
    std::vector<bool> loops;
    for (const auto& call : recording_->calls())
        if (call.op == AudioOp::PlayMusic) loops.push_back(call.loop);
    EXPECT_EQ(loops, (std::vector<bool>{true, false}));  // music loops unless told otherwise
}

TEST_F(AudioEngineTest, UnloadingAFileStopsTheEffectsPlayingIt) {
    audio_.preloadEffect("sounds/pop.wav");
    int popA = audio_.playEffect("sounds/pop.wav", true);
    // Effects are matched by resolved path, not by the name given, so unloading the relative name
    // must stop this one too.
    int popB = audio_.playEffect(fullPath("sounds/pop.wav"));  // same file by its absolute path
    int bell = audio_.playEffect("sounds/bell.mp3", true);

    audio_.unloadEffect("sounds/pop.wav");

    EXPECT_EQ(audio_.getEffectState(popA), EffectState::Stopped);
    EXPECT_EQ(audio_.getEffectState(popB), EffectState::Stopped);
    EXPECT_EQ(audio_.getEffectState(bell), EffectState::Playing);
    const auto& calls = recording_->calls();
    // One preload, three plays and one unload. The two effects the unload stops do not add
    // StopEffect entries of their own.
    ASSERT_EQ(calls.size(), 5u);
    EXPECT_EQ(calls.front().op, AudioOp::PreloadEffect);
    EXPECT_EQ(calls.back().op, AudioOp::UnloadEffect);
    EXPECT_EQ(calls.back().fullPath, fullPath("sounds/pop.wav"));
}

// Mixes effect, music and volume calls to show that they share one log in the order made. A call
// for all effects is a single entry however many are playing.
TEST_F(AudioEngineTest, CallLogKeepsTheOrderOfEveryCall) {
    int id = audio_.playEffect("sounds/pop.wav");
    audio_.pauseEffect(id);
    audio_.playBackgroundMusic("music/theme.mp3");
    audio_.resumeEffect(id);
    audio_.setEffectsVolume(0.5f);
    audio_.pauseBackgroundMusic();
    audio_.playEffect("sounds/bell.mp3");
    // Plays a name already used, so effectsPlayed must list plays, not distinct files.
    audio_.playEffect("sounds/pop.wav");
    audio_.stopEffect(id);
    audio_.pauseAllEffects();
    audio_.resumeAllEffects();
    audio_.stopAllEffects();
    audio_.resumeBackgroundMusic();
    audio_.setBackgroundMusicVolume(0.5f);
    audio_.stopBackgroundMusic();

    using O = AudioOp;
    EXPECT_EQ(recording_->operations(),
              (std::vector<AudioOp>{O::PlayEffect, O::PauseEffect, O::PlayMusic, O::ResumeEffect, O::SetEffectsVolume,
                                    O::PauseMusic, O::PlayEffect, O::PlayEffect, O::StopEffect, O::PauseAllEffects,
                                    O::ResumeAllEffects, O::StopAllEffects, O::ResumeMusic, O::SetMusicVolume,
                                    O::StopMusic}));
    EXPECT_EQ(recording_->effectsPlayed(),
              (std::vector<std::string>{"sounds/pop.wav", "sounds/bell.mp3", "sounds/pop.wav"}));
    // Index 8 is the StopEffect, the ninth call made above. It must carry the id of the first
    // sound, not of the two started later.
    EXPECT_EQ(recording_->calls()[8].id, id);
}

TEST_F(AudioEngineTest, InstallingABackendStartsAFreshLogAndKeepsVolumes) {
    audio_.setEffectsVolume(0.3f);
    audio_.setBackgroundMusicVolume(0.6f);
    audio_.playEffect("sounds/pop.wav");

    // From here on the test reads through "fresh", since recording_ still refers to the backend
    // SetUp installed.
    RecordingBackend& fresh = audio_.useRecordingBackend();

    EXPECT_EQ(audio_.recordingBackend(), &fresh);
    EXPECT_EQ(audio_.backendName(), "recording");
    // The volumes carried over are not replayed as set calls, so the new log starts out empty. The
    // play further down shows that they still apply.
    EXPECT_TRUE(fresh.calls().empty());
    EXPECT_FLOAT_EQ(audio_.getEffectsVolume(), 0.3f);
    EXPECT_FLOAT_EQ(audio_.getBackgroundMusicVolume(), 0.6f);
    audio_.playEffect("sounds/pop.wav");
    ASSERT_EQ(fresh.calls().size(), 1u);
    EXPECT_FLOAT_EQ(fresh.calls()[0].volume, 0.3f);
}

} // namespace
