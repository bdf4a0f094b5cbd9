#pragma once
#include "ads/AdsType.h"

#include <string>

class AdsProvider;

// The one listener of advertising events. A listener that is destroyed stops listening by itself.
class AdsManagerDelegate {
public:
    virtual ~AdsManagerDelegate();
    virtual void onAdsLoaded(ADS_TYPE /*kind*/) {}
    virtual void onAdsLoadFailed(const std::string& /*error*/, ADS_TYPE /*kind*/) {}
    // The ad is on screen.
    virtual void onAdsExpanded(ADS_TYPE /*kind*/) {}
    // The ad has left the screen.
    virtual void onAdsCollapsed(ADS_TYPE /*kind*/) {}
    virtual void onAdsClicked(ADS_TYPE /*kind*/) {}
};

// The process-wide advertising bridge. Requests go to the current provider:
//   - on Android, and on the desktop once a Java VM is registered with the platform bridge, the Android side
//     through AdsManagerJni (android/);
//   - otherwise no ads at all: full-screen show requests answer false and no event ever comes;
//   - a provider put in place with `setProvider` (ScriptedAdsProvider in tests).
// Events reach the one delegate. Everything runs on the engine's main thread.
class AdsManager {
public:
    static AdsManager* getInstance();

    // The banner (automatic showing off), the interstitial and the cross-promotion.
    void preloadAllAds();
    void preloadAds(ADS_TYPE kind);
    // True when the ad is shown now; banner and rectangle always answer true.
    bool showAds(ADS_TYPE kind);
    void removeAds(ADS_TYPE kind);
    void setVisible(ADS_TYPE kind, bool visible);
    void setLayout(ADS_TYPE kind, int layout);
    void setAutoShow(ADS_TYPE kind, bool autoShow);
    bool isAutoShow(ADS_TYPE kind);
    bool isPreloaded(ADS_TYPE kind);
    // A full-screen ad (cross-promotion or interstitial) is on screen.
    bool isFullScreenShowing();
    // Drops the Android-side references (the player quits).
    void destroy();

    void setDelegate(AdsManagerDelegate* delegate) { delegate_ = delegate; }
    AdsManagerDelegate* getDelegate() const { return delegate_; }

    // The provider from now on (not owned); null returns to the automatic choice above.
    void setProvider(AdsProvider* provider) { provider_ = provider; }
    AdsProvider* getProvider() const { return provider_; }

    // Reports from the provider, passed on to the delegate at once. Unknown kinds are dropped with a log line.
    void notifyLoaded(int kind);
    void notifyLoadFailed(int kind, const std::string& error);
    void notifyOpened(int kind);
    void notifyClosed(int kind);
    void notifyClicked(int kind);

private:
    AdsManager() = default;
    AdsProvider& provider();
    AdsManagerDelegate* listenerFor(int kind, const char* event) const;

    AdsManagerDelegate* delegate_ = nullptr;
    AdsProvider* provider_ = nullptr;
};
