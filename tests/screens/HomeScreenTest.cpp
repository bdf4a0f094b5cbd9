// The home screen frame by frame: the candy's curve, the logo's spin, the play button, the idle loops and the sounds,
// then what play, the back key and the start-over question do (this binary makes no make screen by name).
#include "ScopedScreenClass.h"
#include "ScreenTestSupport.h"

#include "core/StudioLayer.h"
#include "ads/ScriptedAdsProvider.h"

#include "engine/events/EventDispatcher.h"
#include "engine/ui/Button.h"

using namespace engine;
using namespace screentest;

namespace {

// Each name is compared as text with what the recorded audio calls hold, so a sound file renamed
// in the game has to be renamed here too.
const char* kMusic = "sound/Happy Guitars.mp3";
const char* kFlyIn = "sound/general/ingredients_fly_in.mp3";
const char* kAward = "sound/award stick_in.mp3";
const char* kStart = "sound/start.mp3";
const char* kButton = "sound/general/button_general.mp3";

// The first three points of the candy's curve. The fourth is not a constant: it is the candy's
// place in the layout file, so moving the candy in the layout moves the end of the expected curve
// with it.
const Vec2 kCandyFrom{-4.7785f, 182.3639f};
const Vec2 kCandyControl1{50.4426f, 679.3574f};
const Vec2 kCandyControl2{288.1765f, 732.7073f};

// The point at `t` on a cubic Bezier curve, with the four weights written out. They add up to 1,
// so t = 0 gives p0 and t = 1 gives p3; at t = 0.5 they are 0.125, 0.375, 0.375 and 0.125. A `t`
// past 1 would run on beyond p3, so callers clamp it.
Vec2 cubic(Vec2 p0, Vec2 p1, Vec2 p2, Vec2 p3, double t) {
    double a = (1 - t) * (1 - t) * (1 - t), b = 3 * (1 - t) * (1 - t) * t, c = 3 * (1 - t) * t * t, d = t * t * t;
    return {float(a * p0.x + b * p1.x + c * p2.x + d * p3.x), float(a * p0.y + b * p1.y + c * p2.y + d * p3.y)};
}

// Brings an angle into 0 up to but not including 360. std::fmod keeps the sign of its input, hence
// the added turn and the second fmod: -90 stays -90, becomes 270 and remains 270, while 720
// becomes 0.
double degreesMod360(double a) { return std::fmod(std::fmod(a, 360) + 360, 360); }

// The make screen's name, registered first in this binary with no way to make it: play finds no screen to move to.

class HomeScreenTest : public ScreenFixture {
protected:
    // The order matters: the ads provider has to be in place before the launch, or the calls made
    // on entering the home screen would not be counted. The layout is loaded a second time because
    // the intro moves the nodes of the running screen, and the tests need the places they should
    // end at.
    void SetUp() override {
        ScreenFixture::SetUp();
        ads_.emplace(); // after the fixture has put the automatic provider back
        launchToHome();
        editor_ = StudioLayer::create("HomeLayer.csb");
        ASSERT_NE(editor_.get(), nullptr);
    }
    // The spare layout is let go before the base fixture takes the engine down. The ads provider
    // is a member, so it outlives that step and goes with the fixture object.
    void TearDown() override {
        editor_.reset();
        ScreenFixture::TearDown();
    }
    // Where the layout file puts a node, whatever the running intro has done to its own copy. The
    // name has to exist in the layout: the result is used without a null check.
    Vec2 editorPosition(const std::string& name) const { return editor_->getNodeByName(name)->getPosition(); }
    // The layout inside the running screen, not the spare copy in `editor_`: its getIsChange() is
    // the lock that the play tests read. Null when the running screen is no BaseStepLayer.
    StudioLayer* homeFile() {
        auto* home = dynamic_cast<BaseStepLayer*>(driver().runningScreen());
        return home ? home->getStudioLayer() : nullptr;
    }

    // Optional so that it can be built in the middle of SetUp rather than together with the
    // fixture.
    std::optional<ScriptedAdsProvider> ads_; // the ads provider from before the launch on
    RefPtr<StudioLayer> editor_;
};

TEST_F(HomeScreenTest, CandyFliesTheCurveFromItsStartPointGrowingAndBehindItsSiblingsUntilSevenTenths) {
    Node* candy = node("candy");
    ASSERT_NE(candy, nullptr);
    const Vec2 home = editorPosition("candy");
    EXPECT_TRUE(driver().isShown("candy"));
    EXPECT_NEAR(candy->getPosition().x, kCandyFrom.x, 0.01) << "shown at the start of its curve";
    EXPECT_NEAR(candy->getPosition().y, kCandyFrom.y, 0.01);
    EXPECT_FLOAT_EQ(candy->getScaleX(), 0.5f);
    EXPECT_EQ(candy->getLocalZOrder(), -1);
    // Time adds up frame by frame, so a frame meant to land on 1.0 may fall a hair short. The
    // small margin counts it as arrived instead of stepping one frame more.
    while (homeTime() < 1.0 - 1e-6) {
        driver().step();
        double t = homeTime();
        // The last step may pass 1.0, where the candy already rests at its end; clamping keeps the
        // expected point there too.
        Vec2 expected = cubic(kCandyFrom, kCandyControl1, kCandyControl2, home, std::min(t, 1.0));
        EXPECT_NEAR(candy->getPosition().x, expected.x, 0.05) << "at " << t;
        EXPECT_NEAR(candy->getPosition().y, expected.y, 0.05) << "at " << t;
        EXPECT_NEAR(candy->getScaleX(), 0.5 + 0.5 * std::min(t, 1.0), 0.002) << "at " << t;
        // The candy is behind its siblings for the first 0.7 s and level with them from then on.
        // The margin lets a frame that lands just under 0.7 through rounding count as 0.7.
        EXPECT_EQ(candy->getLocalZOrder(), t < 0.7 - 1e-6 ? -1 : 0) << "at " << t;
    }
    EXPECT_NEAR(candy->getPosition().x, home.x, 0.01);
    EXPECT_NEAR(candy->getPosition().y, home.y, 0.01);
    // Then the squash.
    while (homeTime() < 1.7) {
        driver().step();
        // The squash starts when the curve ends, so its own clock is the home time less 1.0.
        Vec2 expected = scaleAlong(kButtonSquash, {1, 1}, homeTime() - 1.0);
        EXPECT_NEAR(candy->getScaleX(), expected.x, 0.006) << "at " << homeTime();
        EXPECT_NEAR(candy->getScaleY(), expected.y, 0.006) << "at " << homeTime();
    }
}

TEST_F(HomeScreenTest, LogoSpinsInFromAboveRightWhenTheCurveEndsThenBobs) {
    Node* logo = node("logo");
    ASSERT_NE(logo, nullptr);
    const Vec2 home = editorPosition("logo");
    // One frame short of the start, to pin the logo's appearance to a single frame.
    runHomeTo(1.0 - kFrame);
    EXPECT_FALSE(driver().isShown("logo"));
    runHomeTo(1.0);
    ASSERT_TRUE(driver().isShown("logo"));
    EXPECT_NEAR(logo->getPosition().x, home.x + 400, 0.01);
    EXPECT_NEAR(logo->getPosition().y, home.y + 150, 0.01);
    EXPECT_FLOAT_EQ(logo->getScaleX(), 0.4f);
    while (homeTime() < 2.0 - 1e-6) {
        driver().step();
        double u = std::min(homeTime() - 1.0, 1.0);
        // Only the place and the turn follow the eased value. The scale grows evenly with `u`:
        // halfway through it is 0.4 + 0.6 * 0.5 = 0.7.
        double eased = exponentialOut(u);
        EXPECT_NEAR(logo->getPosition().x, home.x + 400 * (1 - eased), 0.05) << "at " << homeTime();
        EXPECT_NEAR(logo->getPosition().y, home.y + 150 * (1 - eased), 0.05) << "at " << homeTime();
        EXPECT_NEAR(logo->getScaleX(), 0.4 + 0.6 * u, 0.002) << "at " << homeTime();
        // The logo makes two whole turns, 720 degrees. Both sides are reduced to one turn, so the
        // check holds whether the node stores 720 or 0 at the end.
        EXPECT_NEAR(degreesMod360(logo->getRotation()), degreesMod360(720 * eased), 0.05) << "at " << homeTime();
    }
    EXPECT_NEAR(logo->getPosition().y, home.y, 0.01);
    EXPECT_NEAR(degreesMod360(logo->getRotation()), 0, 0.01);
    runHomeTo(2.5);
    EXPECT_NEAR(logo->getPosition().y, home.y, 0.01) << "still until 2.5 s";
    // Up 10 in 0.9 s, down 10 in 0.9 s, forever.
    for (double t : {2.95, 3.4, 3.85, 4.3, 5.2, 6.1}) {
        runHomeTo(t);
        // The bob repeats every 1.8 s from 2.5 s on. At 3.85 the phase is 1.35, in the downward
        // half, so the logo is (1.8 - 1.35) / 0.9 * 10 = 5 up; at 3.4 it is at the top, 10 up. The
        // time really reached is used, as frames need not land on `t`.
        double phase = std::fmod(homeTime() - 2.5, 1.8);
        double up = phase < 0.9 ? phase / 0.9 * 10 : (1.8 - phase) / 0.9 * 10;
        EXPECT_NEAR(logo->getPosition().y, home.y + up, 0.1) << "at " << homeTime();
        EXPECT_NEAR(logo->getPosition().x, home.x, 0.01);
    }
}

TEST_F(HomeScreenTest, PlayGrowsInTurningAtTwoSecondsThenHopsEveryFourSeconds) {
    Node* play = node("btn_play");
    ASSERT_NE(play, nullptr);
    const Vec2 home = editorPosition("btn_play");
    runHomeTo(2.0 - kFrame);
    EXPECT_FALSE(driver().isShown("btn_play"));
    runHomeTo(2.0);
    ASSERT_TRUE(driver().isShown("btn_play"));
    EXPECT_FLOAT_EQ(play->getRotation(), -500.0f);
    EXPECT_FLOAT_EQ(play->getScaleX(), 0.0f);
    while (homeTime() < 2.5 - 1e-6) {
        driver().step();
        // Half a second takes `u` from 0 to 1, and both scale and turn follow it evenly: at 2.25 s
        // the button is at half size and turned by -250.
        double u = std::min((homeTime() - 2.0) / 0.5, 1.0);
        EXPECT_NEAR(play->getScaleX(), u, 0.002) << "at " << homeTime();
        EXPECT_NEAR(play->getRotation(), -500 + 500 * u, 0.05) << "at " << homeTime();
    }
    EXPECT_FLOAT_EQ(play->getScaleX(), 1.0f);
    // Waits 4.0 s, then two hops of 20 in 0.8 s without moving, forever.
    runHomeTo(6.5);
    EXPECT_NEAR(play->getPosition().y, home.y, 0.01);
    float highest = home.y;
    while (homeTime() < 7.3 - 1e-6) {
        driver().step();
        // Where the button is within its current hop, from 0 to 1, each hop taking 0.4 s. The
        // height 4 * frac * (1 - frac) is a parabola: 0.2 s in, frac is 0.5 and the button is the
        // full 20 up; at 0.4 s it is down again and the second hop begins.
        double frac = std::fmod((homeTime() - 6.5) / 0.8 * 2, 1.0);
        EXPECT_NEAR(play->getPosition().y, home.y + 20 * 4 * frac * (1 - frac), 0.1) << "at " << homeTime();
        highest = std::max(highest, play->getPosition().y);
    }
    // Looser than the check at each frame, since no frame need fall exactly on the top of a hop.
    EXPECT_NEAR(highest, home.y + 20, 0.2);
    EXPECT_NEAR(play->getPosition().x, home.x, 0.01);
    EXPECT_NEAR(play->getPosition().y, home.y, 0.01);
    // The second wait ends at 11.3 s, so 0.2 s later the button is at the top of a hop, well clear
    // of the 10 asked for.
    runHomeTo(7.3 + 4.0 + 0.2);
    EXPECT_GT(play->getPosition().y, home.y + 10) << "the next hops start 4 s later";
}

TEST_F(HomeScreenTest, SoundsAndMusicComeAtTheirTimes) {
    // Runs past the first hops at 6.5 to 7.3 s, so a sound added to them would show up in the
    // count below.
    runHomeTo(8.0);
    struct Expected {
        AudioOp op;
        const char* name;
        double at;
    };
    const Expected expected[] = {{AudioOp::PlayMusic, kMusic, 0},
                                 {AudioOp::PlayEffect, kFlyIn, 0},
                                 {AudioOp::PlayEffect, kAward, 1.0},
                                 {AudioOp::PlayEffect, kFlyIn, 2.0}};
    std::vector<TimedSound> played = sounds({AudioOp::PlayMusic, AudioOp::PlayEffect}, homeEntries_.back());
    // Stops the test here on a missing or extra sound, so the loop cannot read past the end of
    // `expected`.
    ASSERT_EQ(played.size(), std::size(expected));
    for (std::size_t k = 0; k < played.size(); ++k) {
        EXPECT_EQ(played[k].op, expected[k].op) << k;
        EXPECT_EQ(played[k].name, expected[k].name) << k;
        EXPECT_NEAR(played[k].at - homeEntries_.back(), expected[k].at, kFrame + 1e-6) << expected[k].name;
    }
    EXPECT_TRUE(sounds(AudioOp::PlayMusic)[0].loop) << "the music loops";
    EXPECT_EQ(audio().musicState(), MusicState::Playing);
}

TEST_F(HomeScreenTest, EnteringRequestsTheBannerAndRemovesTheMoreButton) {
    EXPECT_EQ(ads_->count("showAds(8)"), 1) << "the banner is asked for on entering";
    Node* more = node("btn_more");
    ASSERT_NE(more, nullptr);
    // The button is still found by name: it is hidden and scaled to nothing rather than taken out
    // of the tree.
    EXPECT_FALSE(more->isVisible());
    EXPECT_FLOAT_EQ(more->getScaleX(), 0.0f);
}

TEST_F(HomeScreenTest, TappingWherePlayWillAppearDoesNothingBeforeItIsShown) {
    runHomeTo(1.5);
    // The intro has already played sounds by now, so only the difference counts. The steps after
    // the tap have to stay few: the next intro sound at 2.0 s would change the number as well.
    const std::size_t effectsBefore = effectsPlayed().size();
    driver().tap(driver().worldPosition("btn_play"));
    driver().step(10);
    EXPECT_EQ(effectsPlayed().size(), effectsBefore);
    EXPECT_EQ(interlude(), nullptr);
    EXPECT_FALSE(homeFile()->getIsChange()) << "not locked";
    runHomeTo(3.0);
    EXPECT_TRUE(driver().isShown("btn_play")) << "the intro goes on";
}

TEST_F(HomeScreenTest, PlayWithoutAMakeScreenPlaysTheStartSoundAfterTheInterludeAndStaysLocked) {
    // Registers the name with no way to make the screen, so that play runs its whole course and
    // then finds nowhere to go. The check on the next line proves the setup before the behaviour
    // is tested.
    ScopedScreenClass noMakeScreen("AddIngredients", nullptr);
    ASSERT_EQ(DynObject::createDynObject("AddIngredients"), nullptr);
    runHomeTo(3.0);
    Node* homeScreen = driver().runningScreen();
    // Sounds are read from this moment on, which leaves out those of the intro.
    const double pressed = driver().now();
    driver().tap(driver().worldPosition("btn_play"));
    EXPECT_TRUE(homeFile()->getIsChange()) << "locked at once";
    ASSERT_NE(interlude(), nullptr) << "play leads on through the ad interlude";
    driver().tap(driver().worldPosition("btn_play")); // the interlude swallows it
    ASSERT_TRUE(stepUntil([this] { return interlude() == nullptr; }, 4.0)) << "the interlude ends within 3 s";

    std::vector<std::string> effects;
    for (const TimedSound& s : sounds(AudioOp::PlayEffect, pressed)) effects.push_back(s.name);
    // One button sound for two taps: the second tap, made during the interlude, left no trace. The
    // start sound comes last.
    EXPECT_EQ(effects, (std::vector<std::string>{kButton, kStart}));
    EXPECT_EQ(driver().runningScreen(), homeScreen) << "no move";
    EXPECT_EQ(transition(), nullptr);
    EXPECT_TRUE(homeFile()->getIsChange()) << "still locked";
    // The callback is static and so outlives any one interlude; left set, it could be run by a
    // later one.
    EXPECT_FALSE(AdLoadingLayerBase::loadingDoneCallback) << "the move cleared itself";

    driver().tap(driver().worldPosition("btn_play"));
    driver().step(120);
    EXPECT_EQ(sounds(AudioOp::PlayEffect, pressed).size(), 2u) << "a locked play does nothing";
    EXPECT_EQ(interlude(), nullptr);

    driver().backKey();
    driver().step();
    ASSERT_NE(dialog(), nullptr) << "the back key still offers to quit";
    EXPECT_EQ(dialog()->getText(), "Are you sure you want to exit this game?");
}

TEST_F(HomeScreenTest, BackKeyDuringTheIntroOpensTheQuitDialogInFrontAndYesEndsHalfASecondLater) {
    runHomeTo(0.5);
    driver().backKey();
    // The dialog is looked for one frame after the key.
    driver().step();
    MyDialog* quit = dialog();
    ASSERT_NE(quit, nullptr);
    EXPECT_EQ(quit->getText(), "Are you sure you want to exit this game?");
    EXPECT_GT(quit->getLocalZOrder(), driver().runningScreen()->getLocalZOrder()) << "in front of the screen";
    EXPECT_EQ(quit->getScene(), runningScene());

    answer("btn_yes");
    ASSERT_TRUE(stepUntil([this] { return dialog() == nullptr; }, 1.0)) << "the dialog closes";
    // The half second is counted from the frame on which the dialog is gone, not from the tap on
    // yes.
    const double answered = driver().now();
    EXPECT_FALSE(Director::getInstance()->getEventDispatcher()->isEnabled()) << "all input is off";
    EXPECT_EQ(ads_->count("destroy()"), 1);
    // Checked two frames before and two after the due time, so rounding to whole frames cannot
    // fail the test, while an end that is clearly early or late does.
    runUntil(answered + 0.5 - 2 * kFrame);
    EXPECT_FALSE(Director::getInstance()->hasEnded());
    runUntil(answered + 0.5 + 2 * kFrame);
    EXPECT_TRUE(Director::getInstance()->hasEnded()) << "the engine ends 0.5 s after yes";
}

TEST_F(HomeScreenTest, NoOrTheBackKeyClosesTheQuitDialogAndTheHomeScreenGoesOn) {
    // Both ways run on the same home screen, so the second round also shows that the dialog can be
    // opened again after it was closed.
    for (bool byBackKey : {false, true}) {
        SCOPED_TRACE(byBackKey ? "back key" : "no");
        driver().backKey();
        driver().step();
        MyDialog* quit = dialog();
        ASSERT_NE(quit, nullptr);
        if (byBackKey) {
            // The dialog's own change flag has to clear before the key is pressed again, so that
            // the press meets a dialog ready to take it.
            ASSERT_TRUE(stepUntil([quit] { return !quit->getIsChange(); }, 2.0));
            driver().backKey();
            driver().step();
        } else {
            answer("btn_no");
        }
        ASSERT_TRUE(stepUntil([this] { return dialog() == nullptr; }, 1.0)) << "the dialog closes";
        // Leaves time for a late quit or a second dialog to show itself.
        driver().step(60);
        EXPECT_FALSE(Director::getInstance()->hasEnded());
        EXPECT_TRUE(Director::getInstance()->getEventDispatcher()->isEnabled());
        EXPECT_EQ(driver().runningScreenName(), "HomeLayer");
        EXPECT_EQ(dialog(), nullptr) << "no second dialog from the same press";
    }
    EXPECT_EQ(ads_->count("destroy()"), 0);
}

TEST_F(HomeScreenTest, StartingOverFromHomeBringsANewHomeWithoutRestartingTheMusic) {
    runHomeTo(3.0);
    ASSERT_NE(BaseStepLayer::clickBtns, nullptr);
    ASSERT_EQ(BaseStepLayer::clickBtns->count("btn_home"), 1u);
    // What a "btn_home" of the screen does: the game-wide handler asks.
    RefPtr<ui::Button> homeButton(ui::Button::create());
    homeButton->setName("btn_home");
    // The handler is copied out of the map, so the call does not rest on the map's entry staying
    // in place.
    auto handler = BaseStepLayer::clickBtns->at("btn_home");
    handler(homeButton.get());
    driver().step();
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(dialog()->getText(), "Do you want to start over with a new game?");
    answer("btn_yes");
    // The fixture adds an entry for each home screen entered, so a second entry means the new one
    // has arrived.
    ASSERT_TRUE(stepUntil([this] { return homeEntries_.size() == 2; }, 6.0)) << "a new home screen is entered";
    EXPECT_NE(homeScreens_[1], homeScreens_[0]);
    EXPECT_EQ(Director::getInstance()->getSceneCount(), 1u);

    runHomeTo(3.0);
    EXPECT_EQ(countCalls(AudioOp::PlayMusic), 1) << "the music started once";
    // Half a frame after the first entry: late enough to leave out the music's own start at time
    // 0, early enough to catch a music call on the very next frame.
    const double afterStart = homeEntries_.front() + kFrame / 2;
    for (AudioOp op : {AudioOp::PlayMusic, AudioOp::StopMusic, AudioOp::PauseMusic})
        EXPECT_TRUE(sounds(op, afterStart).empty()) << "the music is left alone after it started";
    EXPECT_EQ(audio().musicState(), MusicState::Playing);
    EXPECT_EQ(audio().currentMusic(), kMusic);
    EXPECT_TRUE(driver().isShown("btn_play")) << "the new home plays its intro";
    std::vector<std::string> effects;
    for (const TimedSound& s : sounds(AudioOp::PlayEffect, homeEntries_.back())) effects.push_back(s.name);
    // The new home plays the same three intro effects as the first, this time with no music call
    // among them.
    EXPECT_EQ(effects, (std::vector<std::string>{kFlyIn, kAward, kFlyIn}));
}

} // namespace
