// The ad interlude in front of some moves: one at a time on the running scene, swallowing touches and the back key,
// ending by its timing window (whole wall-clock seconds) or by the ad's events; the move first, then the removal.
#include "FrameworkFixture.h"

#include "ads/AdLoadingLayerBase.h"
#include "ads/Orv_adLoadingLayer.h"
#include "ads/AdsManager.h"
#include "ads/ScriptedAdsProvider.h"

#include <cmath>

using namespace engine;
using namespace framework_test;

namespace {

// Length of one frame in seconds. The time tolerances below are multiples of it, because the
// interlude can act only when a frame or an ad event comes.
constexpr double kFrame = 1.0 / 60;

// Puts a screen with one button under the interlude and collects both broadcast events and the
// stored move in a single log, so their order can be checked as one list.
class AdInterlude : public FrameworkFixture {
protected:
    void SetUp() override {
        FrameworkFixture::SetUp();
        screen = showScreen(writeScene("below.csb", sceneSource({button("btn_below", 320, 300)})));
        EventDispatcher* events = director().getEventDispatcher();
        events->addCustomEventListener("ADS_SHOW", [this](EventCustom*) { log.push_back("ADS_SHOW"); });
        events->addCustomEventListener("ADS_CLOSE", [this](EventCustom*) { log.push_back("ADS_CLOSE"); });
    }

    // The move to make: records its time and whether the interlude was still on screen.
    void storeMove() {
        // The callback is static and captures the fixture, so it must have run or been dropped
        // before the fixture goes away.
        AdLoadingLayerBase::loadingDoneCallback = [this] {
            AdLoadingLayerBase* current = AdLoadingLayerBase::getCurrent();
            log.push_back(current && current->getParent() ? "done, interlude still shown" : "done, interlude gone");
            doneAt.push_back(driver().now());
        };
    }

    // Looks only at direct children of the running scene, which is where the interlude is
    // attached.
    int interludesShown() {
        int n = 0;
        for (Node* child : director().getRunningScene()->getChildren())
            if (dynamic_cast<Orv_adLoadingLayer*>(child)) ++n;
        return n;
    }

    // Asks for both halves of the ending: the current pointer is cleared and the layer has left
    // the scene.
    bool ended() { return AdLoadingLayerBase::getCurrent() == nullptr && interludesShown() == 0; }

    RecordingScreen* screen = nullptr;
    std::vector<std::string> log;
    // One entry for each run of the move, so its size also shows that the move was made exactly
    // once.
    std::vector<double> doneAt;
};

// --- without ads (the desktop) -------------------------------------------------------------------------------------

class AdInterludeWindow : public AdInterlude, public ::testing::WithParamInterface<double> {};

TEST_P(AdInterludeWindow, WithoutAdsItEndsWhenThreeWholeWallClockSecondsHavePassed) {
    // The parameter is a point on the driver's clock, not a duration: it sets how far into the
    // second the interlude starts.
    driver().advance(GetParam() - driver().now());
    double shownAt = driver().now();
    storeMove();
    AdLoadingLayerBase::showInterlude();

    AdLoadingLayerBase* interlude = AdLoadingLayerBase::getCurrent();
    ASSERT_NE(interlude, nullptr);
    EXPECT_EQ(interlude->getParent(), director().getRunningScene());
    EXPECT_EQ(interlude->getLocalZOrder(), 9999);
    EXPECT_EQ(log, std::vector<std::string>{"ADS_SHOW"});

    // The wall clock counts whole seconds: the window closes at the third whole second after the one it began in.
    double closesAt = std::floor(shownAt + 1e-9) + 3.0;
    // Runs to just before the closing time, or stops early if the move comes too soon. A start at
    // 0.05 and one at 0.95 both close at 3.0, after 2.95 s and 2.05 s. The 1e-9 above keeps a
    // clock reading a hair under a whole second from being rounded down to the one before.
    ASSERT_TRUE(runUntil([&] { return !doneAt.empty() || driver().now() >= closesAt - 1.5 * kFrame; }, 4.0));
    // The message is built only when the check fails, so front() is never called on an empty list.
    EXPECT_TRUE(doneAt.empty()) << "ended at " << doneAt.front() << ", before " << closesAt;
    ASSERT_TRUE(runUntil([&] { return ended(); }, 0.2));

    ASSERT_EQ(doneAt.size(), 1u);
    EXPECT_GE(doneAt[0], closesAt - 1e-6);
    EXPECT_LE(doneAt[0], closesAt + 2.5 * kFrame);
    // Counting whole seconds makes the real duration vary with the start: more than two seconds,
    // and at most three plus frame tolerance.
    EXPECT_GT(doneAt[0] - shownAt, 2.0);
    EXPECT_LE(doneAt[0] - shownAt, 3.0 + 2.5 * kFrame);
    // The move runs while the interlude still covers the screen, and ADS_CLOSE follows it.
    EXPECT_EQ(log, (std::vector<std::string>{"ADS_SHOW", "done, interlude still shown", "ADS_CLOSE"}));
    // The move is used up, so the next interlude cannot make it again.
    EXPECT_FALSE(AdLoadingLayerBase::loadingDoneCallback);
    EXPECT_EQ(AdsManager::getInstance()->getDelegate(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(StartWithinTheSecond, AdInterludeWindow, ::testing::Values(0.05, 0.5, 0.95),
                         [](const auto& info) { return "At" + std::to_string(int(info.param * 100)) + "Hundredths"; });

TEST_F(AdInterlude, WhileShownItSwallowsTouchesAndTakesTheBackKey) {
    int keyBackCalls = 0;
    BaseStepLayer::keyBack = [&] {
        ++keyBackCalls;
        return true;
    };
    AdLoadingLayerBase::showInterlude();
    driver().step();

    driver().tap(centreOf("btn_below"));
    driver().backKey();
    driver().step();
    // Nothing gets through to the button, the screen's own back handling or the keyBack hook.
    EXPECT_TRUE(screen->touched.empty());
    EXPECT_EQ(screen->backPresses, 0);
    EXPECT_EQ(keyBackCalls, 0);

    ASSERT_TRUE(runUntil([&] { return ended(); }, 4.0));
    // The same tap and key once more as a control: they do arrive when nothing is in front, so the
    // zeros above were the interlude's doing.
    driver().tap(centreOf("btn_below"));
    driver().backKey();
    driver().step();
    EXPECT_EQ(screen->touched, std::vector<std::string>{"btn_below"});
    EXPECT_EQ(screen->backPresses, 1);
    EXPECT_EQ(keyBackCalls, 1);
}

TEST_F(AdInterlude, SecondRequestReusesTheInterludeAndStartsItsWindowAgain) {
    // A start at 0.5 s would close at 3.0 s. The request at 1.5 s begins again in second 1, so the
    // end moves to 4.0 s.
    driver().advance(0.5 - driver().now());
    storeMove();
    AdLoadingLayerBase::showInterlude();
    AdLoadingLayerBase* first = AdLoadingLayerBase::getCurrent();
    driver().advance(1.0); // now at 1.5 s: the window restarts in second 1
    AdLoadingLayerBase::showInterlude();

    EXPECT_EQ(AdLoadingLayerBase::getCurrent(), first);
    EXPECT_EQ(interludesShown(), 1);
    ASSERT_TRUE(runUntil([&] { return ended(); }, 5.0));
    ASSERT_EQ(doneAt.size(), 1u);
    EXPECT_NEAR(doneAt[0], 4.0, 2.5 * kFrame);
    // The second request announces nothing, since the interlude is already up; show and close stay
    // paired.
    EXPECT_EQ(count(log, "ADS_SHOW"), 1);
    EXPECT_EQ(count(log, "ADS_CLOSE"), 1);
}

TEST_F(AdInterlude, WithoutAStoredMoveItJustGoesAway) {
    AdLoadingLayerBase::showInterlude();
    ASSERT_TRUE(runUntil([&] { return ended(); }, 4.0));
    // Both events are still sent; the stored move is optional.
    EXPECT_EQ(log, (std::vector<std::string>{"ADS_SHOW", "ADS_CLOSE"}));
}

TEST_F(AdInterlude, LeavingWithItsSceneDropsTheStoredMove) {
    storeMove();
    AdLoadingLayerBase::showInterlude();
    driver().step();
    showScreen(writeScene("other.csb", sceneSource({button("btn_other", 320, 300)})));
    // Longer than any window of three whole seconds, so a move that had survived the scene change
    // would have run by now.
    driver().advance(4.0);

    EXPECT_TRUE(doneAt.empty());
    EXPECT_FALSE(AdLoadingLayerBase::loadingDoneCallback);
    EXPECT_EQ(AdLoadingLayerBase::getCurrent(), nullptr);
    // ADS_CLOSE is sent although the interlude was taken away with its scene and made no move.
    EXPECT_EQ(log, (std::vector<std::string>{"ADS_SHOW", "ADS_CLOSE"}));
}

TEST_F(AdInterlude, DressedInTheLoadingSceneWithTheLastTreatOfEachGroupBobbing) {
    AdLoadingLayerBase::showInterlude();
    AdLoadingLayerBase* interlude = AdLoadingLayerBase::getCurrent();
    ASSERT_NE(interlude, nullptr);
    // The resting height is read before the first frame, so later positions can be compared as a
    // rise above it.
    struct Treat {
        std::string name;
        double start;
        Node* node = nullptr;
        float y0 = 0;
    };
    std::vector<Treat> treats{{"donut2", 0.0}, {"BBQ2", 0.4}, {"cupcake2", 0.8}};
    auto findIn = [&](Node* root, const std::string& name) { return root->findDescendantByName(name); };
    for (Treat& t : treats) {
        t.node = findIn(interlude, t.name);
        ASSERT_NE(t.node, nullptr) << t.name;
        t.y0 = t.node->getPositionY();
    }
    Node* bg = findIn(interlude, "bg");
    ASSERT_NE(bg, nullptr);
    Size visible = director().getVisibleSize();
    // The scaled background has to cover the visible area in both directions; the small allowance
    // is for float rounding.
    EXPECT_GE(bg->getContentSize().height * bg->getScaleY() + 1e-3f, visible.height);
    EXPECT_GE(bg->getContentSize().width * bg->getScaleX() + 1e-3f, visible.width);

    double shownAt = driver().now();
    // 150 frames are 2.5 s: more than one full bob of 1.8 s for the first treat, and still inside
    // the window.
    for (int frame = 1; frame <= 150; ++frame) {
        driver().step();
        double t = driver().now() - shownAt;
        for (const Treat& treat : treats) {
            // Up 10 in 0.9 s, down 10 in 0.9 s, from its group's start (a frame either way for the start).
            double u = std::fmod(std::max(0.0, t - treat.start), 1.8);
            // At t = 2.0, donut2 is 0.2 s into its second bob and about 2.2 up, while cupcake2
            // started at 0.8, so u is 1.2 and it is about 6.7 up on its way down. Before its start
            // a treat has u = 0 and rests.
            float rise = static_cast<float>(u < 0.9 ? u / 0.9 * 10 : (1.8 - u) / 0.9 * 10);
            // A treat moves 10 / 0.9 a second, so one and a half frames allow a difference of
            // about 0.28.
            EXPECT_NEAR(treat.node->getPositionY() - treat.y0, rise, 10 * 1.5 * kFrame / 0.9 + 1e-3)
                << treat.name << " at " << t;
        }
    }
}

// --- with scripted ads ---------------------------------------------------------------------------------------------

class ScriptedInterlude : public AdInterlude {
protected:
    void SetUp() override {
        AdInterlude::SetUp();
        // Creating the provider is all the setup there is; the tests then drive it through emit
        // calls and read back what it was asked.
        ads = std::make_unique<ScriptedAdsProvider>();
    }
    void TearDown() override {
        // The provider goes before the base fixture is torn down, the reverse of the order in
        // SetUp.
        ads.reset();
        AdInterlude::TearDown();
    }
    // Stores the move before showing, as a caller would, and notes the start for runTo. Returns
    // null when no interlude was put up.
    AdLoadingLayerBase* start(bool crossPromotion = false) {
        storeMove();
        shownAt = driver().now();
        if (crossPromotion) AdLoadingLayerBase::showLoading<Orv_adLoadingLayer>(true, nullptr, 9999);
        else AdLoadingLayerBase::showInterlude();
        return AdLoadingLayerBase::getCurrent();
    }
    // Runs until `seconds` after the start.
    void runTo(double seconds) { driver().advance(shownAt + seconds - driver().now()); }

    std::unique_ptr<ScriptedAdsProvider> ads;
    double shownAt = 0;
};

TEST_F(ScriptedInterlude, AsksForTheAdOneAndAHalfSecondsAfterShowingAndListensMeanwhile) {
    AdLoadingLayerBase* interlude = start();
    ASSERT_NE(interlude, nullptr);
    EXPECT_EQ(AdsManager::getInstance()->getDelegate(), interlude);
    // Two frames before and two after the 1.5 s mark enclose the moment of asking. The provider
    // logs its calls as text: showAds(4) is the interstitial, showAds(2) the cross promotion.
    runTo(1.5 - 2 * kFrame);
    EXPECT_EQ(ads->count("showAds(4)"), 0);
    ads->emitLoaded(kTypeInterstitialAds); // nobody waits for it yet
    EXPECT_EQ(ads->count("showAds(4)"), 0);
    runTo(1.5 + 2 * kFrame);
    EXPECT_EQ(ads->count("showAds(4)"), 1);
    EXPECT_EQ(ads->count("showAds(2)"), 0);
}

// showsAfterLoaded is the total including the first ask at 1.5 s, so 2 means one more ask and 1
// means none.
struct LoadedCase {
    const char* label;
    bool firstAskAnswers;
    ADS_TYPE loadedKind;
    int showsAfterLoaded;
};

// GoogleTest finds this by argument type and prints the label for a failing case instead of raw
// bytes.
void PrintTo(const LoadedCase& c, std::ostream* os) { *os << c.label; }

class ScriptedInterludeLoaded : public ScriptedInterlude, public ::testing::WithParamInterface<LoadedCase> {};

TEST_P(ScriptedInterludeLoaded, AdLoadedLaterIsShownOnlyWhenTheFirstAskFoundNoneAndOnlyOfItsKind) {
    const LoadedCase& c = GetParam();
    // Has to be set before the 1.5 s mark, when the first ask takes its answer.
    ads->setShowAnswer(kTypeInterstitialAds, c.firstAskAnswers);
    start();
    runTo(1.6);
    ASSERT_EQ(ads->count("showAds(4)"), 1);

    ads->emitLoaded(c.loadedKind);

    // Read with no frame in between, so the second ask must come from the loaded event itself.
    EXPECT_EQ(ads->count("showAds(4)"), c.showsAfterLoaded);
    EXPECT_EQ(ads->count("showAds(2)"), 0);
}

INSTANTIATE_TEST_SUITE_P(Events, ScriptedInterludeLoaded,
                         ::testing::Values(LoadedCase{"NoneReadyThenLoaded", false, kTypeInterstitialAds, 2},
                                           LoadedCase{"NoneReadyThenOtherKindLoaded", false, kTypeCrosspromoAds, 1},
                                           LoadedCase{"ShownAtOnceThenLoadedAgain", true, kTypeInterstitialAds, 1}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(ScriptedInterlude, FailedLoadSettlesItAndItEndsAtOnceItsMinimumOfZeroIsPast) {
    start();
    runTo(1.0);
    // Another kind failing must change nothing, so 0.2 s later the interlude is still up.
    ads->emitLoadFailed(kTypeCrosspromoAds); // not its kind
    driver().advance(0.2);
    EXPECT_FALSE(ended());

    // Comes at 1.2 s, before the first ask at 1.5 s and long before the window closes at a whole
    // second; the end waits for neither.
    ads->emitLoadFailed(kTypeInterstitialAds, "no fill");
    double failedAt = driver().now();
    ASSERT_TRUE(runUntil([&] { return ended(); }, 0.2));
    ASSERT_EQ(doneAt.size(), 1u);
    EXPECT_LE(doneAt[0] - failedAt, 2.5 * kFrame);
    EXPECT_EQ(log, (std::vector<std::string>{"ADS_SHOW", "done, interlude still shown", "ADS_CLOSE"}));
}

TEST_F(ScriptedInterlude, OpenedAdKeepsItUpPastItsMaximumUntilThatAdCloses) {
    ads->setShowAnswer(kTypeInterstitialAds, true);
    AdLoadingLayerBase* interlude = start();
    runTo(1.6);
    ads->emitOpened(kTypeInterstitialAds);
    // Twice the longest possible window, so only the open ad can be holding the interlude.
    runTo(6.0);
    EXPECT_FALSE(interlude->isEnding());
    EXPECT_TRUE(doneAt.empty());

    ads->emitClosed(kTypeCrosspromoAds); // another kind closing is not its ad
    driver().advance(0.2);
    EXPECT_FALSE(interlude->isEnding());

    ads->emitClosed(kTypeInterstitialAds);
    double closedAt = driver().now();
    // True within the closing event, before another frame. The move and the removal follow in the
    // next frames.
    EXPECT_TRUE(interlude->isEnding());
    ASSERT_TRUE(runUntil([&] { return ended(); }, 0.2));
    ASSERT_EQ(doneAt.size(), 1u);
    EXPECT_LE(doneAt[0] - closedAt, 2.5 * kFrame);
}

TEST_F(ScriptedInterlude, AdThatOpensAndClosesBetweenTwoFramesEndsItAtOnce) {
    ads->setShowAnswer(kTypeInterstitialAds, true);
    AdLoadingLayerBase* interlude = start();
    runTo(1.6);
    ads->emitOpened(kTypeInterstitialAds);
    // No frame runs between the two events, so the ending cannot rely on an update having seen the
    // ad open.
    ads->emitClosed(kTypeInterstitialAds);
    EXPECT_TRUE(interlude->isEnding());
    ASSERT_TRUE(runUntil([&] { return ended(); }, 0.1));
    EXPECT_EQ(doneAt.size(), 1u);
}

TEST_F(ScriptedInterlude, OpenedEventOfAnotherKindDoesNotHoldIt) {
    start();
    runTo(1.6);
    ads->emitOpened(kTypeCrosspromoAds);
    ASSERT_TRUE(runUntil([&] { return ended(); }, 2.0));
    // The foreign ad is ignored and the ordinary window decides. at() throws on an empty list,
    // where plain indexing would be undefined.
    EXPECT_NEAR(doneAt.at(0), std::floor(shownAt) + 3.0, 2.5 * kFrame);
}

// interstitialOpens matters only together with interstitialReady, since an ad that is never asked
// for cannot open.
struct CrossCase {
    const char* label;
    bool interstitialReady;
    bool interstitialOpens;
};

void PrintTo(const CrossCase& c, std::ostream* os) { *os << c.label; }

class ScriptedCrossPromotion : public ScriptedInterlude, public ::testing::WithParamInterface<CrossCase> {};

TEST_P(ScriptedCrossPromotion, AtItsMaximumItSwitchesToAReadyInterstitial) {
    const CrossCase& c = GetParam();
    ads->setReady(kTypeInterstitialAds, c.interstitialReady);
    AdLoadingLayerBase* interlude = start(true);
    runTo(1.6);
    // The cross promotion is asked for at the usual 1.5 s; the interstitial is left for the end of
    // the window.
    EXPECT_EQ(ads->count("showAds(2)"), 1);
    EXPECT_EQ(ads->count("showAds(4)"), 0);

    // Frame by frame up to the end of the window.
    bool switched = false;
    ASSERT_TRUE(runUntil([&] {
        // The opened event is sent in the same frame in which the ask is first seen, and the flag
        // makes sure it is sent only once.
        if (!switched && ads->count("showAds(4)") == 1) {
            switched = true;
            if (c.interstitialOpens) ads->emitOpened(kTypeInterstitialAds);
        }
        return switched || interlude->isEnding();
    }, 3.0));
    double closesAt = std::floor(shownAt) + 3.0;
    // Whether it switches or starts to end, the turning point is the same closing time.
    EXPECT_NEAR(driver().now(), closesAt, 1.5 * kFrame);
    EXPECT_EQ(switched, c.interstitialReady);

    // An opened interstitial holds the interlude for two more seconds until it closes. One that
    // was asked for but never opens gets no such hold and must be over within the 0.2 s below.
    if (c.interstitialOpens) {
        driver().advance(2.0);
        EXPECT_FALSE(interlude->isEnding());
        ads->emitClosed(kTypeInterstitialAds);
    }
    ASSERT_TRUE(runUntil([&] { return ended(); }, 0.2));
    EXPECT_EQ(doneAt.size(), 1u);
    EXPECT_EQ(ads->count("showAds(4)"), c.interstitialReady ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Window, ScriptedCrossPromotion,
                         ::testing::Values(CrossCase{"NoInterstitialReady", false, false},
                                           CrossCase{"InterstitialReadyAndOpens", true, true},
                                           CrossCase{"InterstitialReadyButNeverOpens", true, false}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(ScriptedInterlude, NotShownWhileAFullScreenAdIsOnScreen) {
    // Sent before any interlude exists, so the knowledge that an ad is on screen has to be kept
    // outside the interlude.
    ads->emitOpened(kTypeInterstitialAds);
    start();
    driver().advance(0.5);
    EXPECT_EQ(AdLoadingLayerBase::getCurrent(), nullptr);
    EXPECT_EQ(interludesShown(), 0);
    // Neither ADS_SHOW nor the stored move: a refused interlude announces nothing and has not made
    // the move.
    EXPECT_TRUE(log.empty());
}

} // namespace
