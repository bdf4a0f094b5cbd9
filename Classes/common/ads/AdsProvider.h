#pragma once
#include "ads/AdsType.h"

// Where advertisements come from: the Android side (android/AdsManagerJni), nothing (NoAdsProvider, the desktop)
// or a script (ScriptedAdsProvider, tests). Providers report through AdsManager's notify calls.
class AdsProvider {
public:
    virtual ~AdsProvider() = default;

    virtual void preLoadAds(ADS_TYPE kind) = 0;
    // True when the ad is shown now.
    virtual bool showAds(ADS_TYPE kind) = 0;
    virtual void setVisible(ADS_TYPE kind, bool visible) = 0;
    virtual bool isFullScreenShowing() = 0;
    // An ad of the kind is loaded and can be shown at once.
    virtual bool isPreloaded(ADS_TYPE kind) = 0;
    virtual void setLayout(ADS_TYPE kind, int layout) = 0;
    virtual void setAutoShow(ADS_TYPE kind, bool autoShow) = 0;
    virtual bool isAutoShow(ADS_TYPE kind) = 0;
    virtual void remove(ADS_TYPE kind) = 0;
    // Drops everything held for the ads.
    virtual void destroy() = 0;
};
