// The celebration burst a making step lays over itself: its sound at creation, its particle scene, the step-screen
// back key, and what happens without its node "particle" or its scene file.
#include "EffectsGameSupport.h"

#include "particleLayer.h"

#include "engine/platform/FileUtils.h"
#include "engine/scene/ParticleSystem.h"

#include <algorithm>

using namespace engine;
using namespace effects_game_test;

namespace {

const std::string kCelebrationSound = "sound/general/celebrate.mp3";

// Tests make the layer with particleLayer::create and read the recorded audio calls, the loaded
// studio layer and the log. Search paths decide which scene file the layer finds, so a test that
// changes them must do so before create.
class ParticleLayerTest : public EffectsGameFixture {
protected:
    // Counts since the last clearCalls, so tests clear the record after showing a screen and
    // before making the layer.
    int celebrations() { return count(effectsPlayed(), kCelebrationSound); }

    // Puts a scene file of the test's own under the name "particleLayer.csb" in front of the packaged one.
    void shadowSceneFile(const json& source) {
        writeScene("particleLayer.csb", source);
        // Sets the whole list: the temporary folder comes first so that its file wins, and
        // "studio/" stays behind it for what the test's scene refers to, such as the particle
        // files.
        FileUtils::getInstance().setSearchPaths({temporaryFolder(), "studio/"});
    }
};

TEST_F(ParticleLayerTest, SoundPlaysOnceAtCreationEvenBeforeTheLayerIsOnStage) {
    RecordingScreen* screen = showScreen("HomeLayer.csb");
    // Drops whatever the screen itself played, so that only the layer's own sound is counted.
    audio().clearCalls();

    particleLayer* burst = particleLayer::create();
    ASSERT_NE(burst, nullptr);
    EXPECT_EQ(celebrations(), 1) << "played in the creation, before any frame";

    screen->addChild(burst);
    driver().advance(2.0);
    EXPECT_EQ(celebrations(), 1) << "going on stage does not play it again";
}

TEST_F(ParticleLayerTest, BurstsTheParticleSystemsOfItsSceneFileOverTheScreen) {
    RecordingScreen* screen = showScreen("HomeLayer.csb");
    particleLayer* burst = particleLayer::create();
    ASSERT_NE(burst, nullptr);
    screen->addChild(burst);
    // Particles are emitted over time, so the counts below need some frames to have run.
    driver().advance(0.5);

    StudioLayer* studio = burst->getStudioLayer();
    ASSERT_NE(studio, nullptr);
    int systems = 0;
    for (const char* name : {"confetti", "sparkle", "stars"}) {
        auto* system = studio->getNodeByName<ParticleSystem>(name);
        ASSERT_NE(system, nullptr) << name;
        EXPECT_GT(system->getParticleCount(), 0u) << name << " has particles half a second in";
        ++systems;
    }
    EXPECT_EQ(systems, 3);
    EXPECT_EQ(burst->getParent(), screen) << "a child of the making screen, not a screen of its own";
}

TEST_F(ParticleLayerTest, BackKeyReachesTheLayerAsOnEveryStepScreen) {
    int gameWideBackPresses = 0;
    // Replaces the game-wide back handler with one that counts. The screen keeps its own count in
    // backPresses, so the test can tell which of the two got the key.
    BaseStepLayer::keyBack = [&] {
        ++gameWideBackPresses;
        return true;
    };
    RecordingScreen* screen = showScreen("HomeLayer.csb");
    screen->addChild(particleLayer::create());
    // Gives the new layer its first frames on stage before the key is sent.
    driver().step(2);

    driver().backKey();
    driver().step(2);
    EXPECT_EQ(gameWideBackPresses, 1) << "the layer's onBack offers the start-over question";
    EXPECT_EQ(screen->backPresses, 0) << "the layer is in front of the screen and took the press";
}

TEST_F(ParticleLayerTest, WithoutANodeNamedParticleTheBurstIsSilent) {
    // The confetti node carries the very sound the celebration uses but has another name. Silence
    // therefore shows that the node's name decides, not the presence of a sound.
    shadowSceneFile(sceneSource({{{"kind", "particle"}, {"name", "confetti"},
                                  {"file", "particles/celebrateConfetti.plist"}, {"position", {320, 900}},
                                  {"children", {ownSound(kCelebrationSound)}}}}));
    audio().clearCalls();

    // This layer is never added to a parent, so keep has to hold it for the checks that follow.
    particleLayer* burst = keep(particleLayer::create());
    ASSERT_NE(burst, nullptr);
    ASSERT_NE(burst->getStudioLayer(), nullptr);
    EXPECT_NE(burst->getStudioLayer()->getNodeByName("confetti"), nullptr) << "the fixture's own file was loaded";
    EXPECT_EQ(celebrations(), 0) << "only the node \"particle\" carries the celebration's sound";
}

TEST_F(ParticleLayerTest, MissingSceneFileGivesAnEmptySilentLayerAndALogLine) {
    // With only the temporary folder to search, and no scene file written there, the packaged one
    // cannot be found.
    FileUtils::getInstance().setSearchPaths({temporaryFolder()});
    audio().clearCalls();
    LogCapture log;

    particleLayer* burst = keep(particleLayer::create());
    ASSERT_NE(burst, nullptr) << "the making step adds it and moves on";
    ASSERT_NE(burst->getStudioLayer(), nullptr);
    EXPECT_EQ(burst->getStudioLayer()->getRoot(), nullptr) << "nothing was loaded";
    EXPECT_TRUE(effectsPlayed().empty());
    EXPECT_TRUE(log.contains("particleLayer.csb")) << log.text();

    // An empty layer must also go on stage and live through frames, because the step that adds it
    // does not look at whether loading worked.
    RecordingScreen* screen = showScreen("HomeLayer.csb");
    screen->addChild(burst);
    driver().advance(0.5);
    EXPECT_EQ(burst->getParent(), screen);
}

TEST_F(ParticleLayerTest, NothingIsLeftWhenTheScreenHoldingTheBurstGoes) {
    RecordingScreen* first = showScreen("HomeLayer.csb");
    (void)first;
    driver().advance(0.2);
    // The baseline is taken with one HomeLayer screen showing, after a few frames to let it
    // settle.
    const std::int64_t steady = Ref::liveObjectCount();

    // Each round replaces the screen of the round before, burst included. Two rounds make anything
    // left behind by each burst add up.
    for (int round = 0; round < 2; ++round) {
        RecordingScreen* screen = showScreen("HomeLayer.csb");
        screen->addChild(particleLayer::create());
        driver().advance(1.0);
    }
    // Pushes out the last screen with a burst and leaves a plain one, the same state in which the
    // baseline was counted.
    showScreen("HomeLayer.csb");
    driver().advance(0.2);
    EXPECT_EQ(Ref::liveObjectCount(), steady);
}

} // namespace
