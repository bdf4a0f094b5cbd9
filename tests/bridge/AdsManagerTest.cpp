/*
 * Checks that ad requests travel through AdsManager to a provider and that the provider's events
 * travel back to a delegate. A ScriptedAdsProvider acts as the provider for as long as it lives;
 * it records the requests as text, and its emit methods start events. Without one, the manager
 * gives the desktop's answers. The manager is a single shared object, so each test must leave it
 * without a delegate or provider of its own. In the expected texts the kinds appear as numbers: 2
 * is cross-promotion, 4 interstitial, 8 banner and 16 rectangle.
 */
#include "TestTools.h"

#include "ads/AdsManager.h"
#include "ads/ScriptedAdsProvider.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Writes down every event it hears, as "event kind".
class RecordingDelegate : public AdsManagerDelegate {
public:
    // The kind is written as its number, so a loaded interstitial is recorded as "loaded 4".
    void onAdsLoaded(ADS_TYPE kind) override { events.push_back("loaded " + std::to_string(kind)); }
    void onAdsLoadFailed(const std::string& error, ADS_TYPE kind) override {
        events.push_back("failed " + std::to_string(kind) + " " + error);
    }
    void onAdsExpanded(ADS_TYPE kind) override { events.push_back("expanded " + std::to_string(kind)); }
    void onAdsCollapsed(ADS_TYPE kind) override { events.push_back("collapsed " + std::to_string(kind)); }
    void onAdsClicked(ADS_TYPE kind) override { events.push_back("clicked " + std::to_string(kind)); }
    std::vector<std::string> events;
};

// GoogleTest builds a new fixture for each test, so the event list starts empty. The delegate dies
// with the fixture while the manager lives on, which is why TearDown takes it away again.
class AdsManagerTest : public ::testing::Test {
protected:
    void SetUp() override { ads->setDelegate(&delegate); }
    void TearDown() override { ads->setDelegate(nullptr); }
    AdsManager* ads = AdsManager::getInstance();
    RecordingDelegate delegate;
};

} // namespace

// With no provider a banner or rectangle request still answers true, while the full-screen kinds
// answer false. Preloading and destroying must also work without a provider and cause no events.
TEST_F(AdsManagerTest, DesktopHasNoAds) {
    ASSERT_EQ(ads->getProvider(), nullptr);
    EXPECT_FALSE(ads->showAds(kTypeInterstitialAds));
    EXPECT_FALSE(ads->showAds(kTypeCrosspromoAds));
    EXPECT_TRUE(ads->showAds(kTypeBannerAds));
    EXPECT_TRUE(ads->showAds(kTypeRectAds));
    EXPECT_FALSE(ads->isFullScreenShowing());
    EXPECT_FALSE(ads->isPreloaded(kTypeInterstitialAds));
    ads->preloadAllAds();
    ads->destroy();
    EXPECT_TRUE(delegate.events.empty());
}

// The order matters: auto-show is turned off before the banner is loaded, so that loading can't
// put it on the screen. Rectangles are not preloaded.
TEST_F(AdsManagerTest, PreloadAllAdsLoadsBannerWithoutAutoShowThenTheFullScreenKinds) {
    ScriptedAdsProvider script;
    ads->preloadAllAds();
    EXPECT_EQ(script.calls(),
              (std::vector<std::string>{"setAutoShow(8,0)", "preLoadAds(8)", "preLoadAds(4)", "preLoadAds(2)"}));
}

// For banners and rectangles the provider's false is overruled, yet the request must still reach
// it.
TEST_F(AdsManagerTest, ShowAnswersTheProviderForFullScreenAndTrueForBannerAndRectangle) {
    struct Case {
        ADS_TYPE kind;
        bool providerAnswer;
        bool expected;
    };
    const std::vector<Case> cases = {
        {kTypeInterstitialAds, true, true}, {kTypeInterstitialAds, false, false},
        {kTypeCrosspromoAds, true, true},   {kTypeCrosspromoAds, false, false},
        {kTypeBannerAds, false, true},      {kTypeRectAds, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + (c.providerAnswer ? " ready" : " not ready"));
        // A new script for each case starts with an empty call list, so the count of 1 belongs to
        // this case alone.
        ScriptedAdsProvider script;
        script.setShowAnswer(c.kind, c.providerAnswer);
        EXPECT_EQ(ads->showAds(c.kind), c.expected);
        EXPECT_EQ(script.count("showAds(" + std::to_string(c.kind) + ")"), 1) << "the request reaches the provider";
    }
}

// The recorded list shows that each request is passed on once, in order and with its arguments;
// booleans appear as 0 or 1. The last three checks cover state that is read back through the
// manager.
TEST_F(AdsManagerTest, RequestsReachTheProviderWithTheirArguments) {
    ScriptedAdsProvider script;
    script.setReady(kTypeInterstitialAds, true);
    ads->setVisible(kTypeBannerAds, false);
    ads->setLayout(kTypeBannerAds, 3);
    ads->setAutoShow(kTypeRectAds, true);
    ads->removeAds(kTypeBannerAds);
    ads->preloadAds(kTypeCrosspromoAds);
    ads->destroy();
    EXPECT_EQ(script.calls(), (std::vector<std::string>{"setVisible(8,0)", "setLayout(8,3)", "setAutoShow(16,1)",
                                                        "remove(8)", "preLoadAds(2)", "destroy()"}));
    EXPECT_TRUE(ads->isPreloaded(kTypeInterstitialAds));
    EXPECT_FALSE(ads->isPreloaded(kTypeCrosspromoAds));
    EXPECT_TRUE(ads->isAutoShow(kTypeRectAds));
}

// Only the time between opened and closed counts as full-screen showing; loading does not. A
// banner that opens still reaches the delegate but leaves the full-screen state alone.
TEST_F(AdsManagerTest, EventsReachTheDelegateWithTheirKind) {
    ScriptedAdsProvider script;
    script.emitLoaded(kTypeInterstitialAds);
    script.emitLoadFailed(kTypeCrosspromoAds, "no fill");
    EXPECT_FALSE(ads->isFullScreenShowing());
    script.emitOpened(kTypeInterstitialAds);
    EXPECT_TRUE(ads->isFullScreenShowing());
    script.emitClicked(kTypeInterstitialAds);
    script.emitClosed(kTypeInterstitialAds);
    EXPECT_FALSE(ads->isFullScreenShowing());
    script.emitOpened(kTypeBannerAds);
    EXPECT_FALSE(ads->isFullScreenShowing()) << "a banner is not full-screen";
    EXPECT_EQ(delegate.events, (std::vector<std::string>{"loaded 4", "failed 2 no fill", "expanded 4", "clicked 4",
                                                         "collapsed 4", "expanded 8"}));
}

TEST_F(AdsManagerTest, ReportOfAnUnknownKindIsDropped) {
    LogCapture log;
    // None of these equals a kind: 3 lies between 2 and 4, 32 is the next power of two after 16,
    // and -4 is a valid kind with its sign turned.
    for (int kind : {0, 3, 32, -4}) {
        ads->notifyLoaded(kind);
        ads->notifyOpened(kind);
    }
    EXPECT_TRUE(delegate.events.empty());
    EXPECT_TRUE(log.contains("unknown ad kind 3"));
}

TEST_F(AdsManagerTest, DestroyedDelegateStopsListening) {
    ScriptedAdsProvider script;
    auto other = std::make_unique<RecordingDelegate>();
    ads->setDelegate(other.get());
    // Destroying the delegate must clear the manager's pointer to it, or the next event would call
    // a dead object. The fixture's own delegate was replaced earlier and must stay silent too.
    other.reset();
    EXPECT_EQ(ads->getDelegate(), nullptr);
    script.emitLoaded(kTypeInterstitialAds); // nobody listens; nothing is touched
    EXPECT_TRUE(delegate.events.empty());
}

TEST_F(AdsManagerTest, ScriptEndsWithItsLifeAndTheDesktopAnswersAgain) {
    {
        ScriptedAdsProvider script;
        script.setShowAnswer(kTypeInterstitialAds, true);
        EXPECT_TRUE(ads->showAds(kTypeInterstitialAds));
    }
    EXPECT_EQ(ads->getProvider(), nullptr);
    EXPECT_FALSE(ads->showAds(kTypeInterstitialAds));
}
