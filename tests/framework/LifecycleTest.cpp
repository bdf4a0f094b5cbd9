// Going to the background and coming back: the frame loop and the music stop and start again, and the ad interlude
// is shown at the next frame unless a full-screen ad is on screen.
#include "FrameworkFixture.h"

#include "ads/AdLoadingLayerBase.h"
#include "AppDelegate.h"
#include "ads/Orv_adLoadingLayer.h"
#include "core/SoundPlayer.h"
#include "ads/ScriptedAdsProvider.h"

using namespace engine;
using namespace framework_test;

namespace {

const std::string kMusic = "sound/Happy Guitars.mp3";

class Lifecycle : public FrameworkFixture {
protected:
    void SetUp() override {
        FrameworkFixture::SetUp();
        app = std::make_unique<AppDelegate>();
        ASSERT_TRUE(app->applicationDidFinishLaunching());
        driver().step();
        ASSERT_EQ(driver().runningScreenName(), "LoadingLayer");
        SoundPlayer::getInstance()->playBackGroundMusic(kMusic);
        driver().step();
    }
    void TearDown() override {
        FrameworkFixture::TearDown();
        app.reset();
    }

    int interludesShown() {
        int n = 0;
        for (Node* child : director().getRunningScene()->getChildren())
            if (dynamic_cast<Orv_adLoadingLayer*>(child)) ++n;
        return n;
    }

    std::unique_ptr<AppDelegate> app;
};

TEST_F(Lifecycle, BackgroundStopsTheFrameLoopAndTheMusicAndForegroundStartsBothWithTheInterlude) {
    Node* girl = driver().findNode("girl");
    ASSERT_NE(girl, nullptr);
    audio().clearCalls();

    driver().enterBackground();
    driver().step();
    std::uint64_t frames = director().getTotalFrames();
    Vec2 girlAt = girl->getPosition();
    driver().advance(2.0);
    EXPECT_FALSE(director().isAnimating());
    EXPECT_EQ(director().getTotalFrames(), frames);
    EXPECT_EQ(girl->getPosition(), girlAt);
    EXPECT_EQ(audio().musicState(), MusicState::Paused);
    EXPECT_EQ(audio().operations(), std::vector<AudioOp>{AudioOp::PauseMusic}); // effects are left alone

    driver().enterForeground();
    driver().step();
    EXPECT_TRUE(director().isAnimating());
    EXPECT_EQ(audio().musicState(), MusicState::Playing);
    EXPECT_EQ(audio().currentMusic(), kMusic);
    EXPECT_EQ(interludesShown(), 1);
    ASSERT_NE(AdLoadingLayerBase::getCurrent(), nullptr);
    EXPECT_EQ(AdLoadingLayerBase::getCurrent()->getLocalZOrder(), 9999);
    EXPECT_GT(director().getTotalFrames(), frames);

    // It has no move to make and goes away by itself; the screen goes on where it stopped.
    driver().advance(3.1);
    EXPECT_EQ(interludesShown(), 0);
    EXPECT_EQ(driver().runningScreenName(), "LoadingLayer");
}

// The window still on screen lost the focus (another window clicked): paused as in the background, and back at once.
TEST_F(Lifecycle, FocusLostPausesTheLoopAndTheMusicAndFocusGainedGoesOnWithoutTheInterlude) {
    Node* girl = driver().findNode("girl");
    ASSERT_NE(girl, nullptr);
    audio().clearCalls();

    driver().loseFocus();
    driver().step();
    const std::uint64_t frames = director().getTotalFrames();
    const Vec2 girlAt = girl->getPosition();
    driver().advance(2.0);
    EXPECT_FALSE(director().isAnimating());
    EXPECT_EQ(director().getTotalFrames(), frames);
    EXPECT_EQ(girl->getPosition(), girlAt);
    EXPECT_EQ(audio().musicState(), MusicState::Paused);

    driver().gainFocus();
    driver().advance(0.5);
    EXPECT_TRUE(director().isAnimating());
    EXPECT_EQ(director().getTotalFrames(), frames + 30);
    EXPECT_EQ(audio().musicState(), MusicState::Playing);
    const std::vector<AudioOp> ops = audio().operations(); // then the screen's own sounds as it goes on
    ASSERT_GE(ops.size(), 2u);
    EXPECT_EQ((std::vector<AudioOp>(ops.begin(), ops.begin() + 2)),
              (std::vector<AudioOp>{AudioOp::PauseMusic, AudioOp::ResumeMusic}));
    EXPECT_EQ(interludesShown(), 0);
    EXPECT_EQ(AdLoadingLayerBase::getCurrent(), nullptr);
}

// Focus lost first, then minimised (the usual order on some desktops): the return is one from the background.
TEST_F(Lifecycle, MinimisedAfterTheFocusWentComesBackWithOneInterlude) {
    driver().loseFocus();
    driver().step();
    driver().enterBackground();
    driver().advance(1.0);
    EXPECT_FALSE(director().isAnimating());
    driver().enterForeground();
    driver().step(2);
    EXPECT_TRUE(director().isAnimating());
    EXPECT_EQ(interludesShown(), 1);
    EXPECT_EQ(audio().musicState(), MusicState::Playing);
}

TEST_F(Lifecycle, InterludeComesAtTheNextFrameNotDuringTheForegroundCall) {
    app->applicationDidEnterBackground();
    app->applicationWillEnterForeground();
    EXPECT_EQ(AdLoadingLayerBase::getCurrent(), nullptr);
    EXPECT_EQ(interludesShown(), 0);
    driver().step();
    EXPECT_EQ(interludesShown(), 1);
}

TEST_F(Lifecycle, NoInterludeWhileAFullScreenAdIsOnScreenButTheMusicResumes) {
    ScriptedAdsProvider ads;
    ads.emitOpened(kTypeInterstitialAds);
    driver().enterBackground();
    driver().step();
    driver().enterForeground();
    driver().advance(0.5);

    EXPECT_TRUE(director().isAnimating());
    EXPECT_EQ(interludesShown(), 0);
    EXPECT_EQ(AdLoadingLayerBase::getCurrent(), nullptr);
    EXPECT_EQ(audio().musicState(), MusicState::Playing);
}

TEST_F(Lifecycle, ComingBackTwiceShowsOneInterlude) {
    for (int i = 0; i < 2; ++i) {
        driver().enterBackground();
        driver().enterForeground();
        driver().step();
    }
    driver().step();
    EXPECT_EQ(interludesShown(), 1);
}

TEST_F(Lifecycle, ComingBackWhileTheSceneChangesLeavesNothingBehind) {
    // The call is queued on the running scene; a scene change in the same frame drops it with that scene.
    driver().enterBackground();
    driver().step();
    app->applicationWillEnterForeground();
    Scene* next = Scene::create();
    director().replaceScene(next);
    driver().advance(0.5);
    // Whatever happened to the queued call, a later foreground still shows exactly one interlude on the new scene.
    app->applicationDidEnterBackground();
    app->applicationWillEnterForeground();
    driver().advance(0.2);
    EXPECT_EQ(director().getRunningScene(), next);
    EXPECT_EQ(interludesShown(), 1);
}

} // namespace
