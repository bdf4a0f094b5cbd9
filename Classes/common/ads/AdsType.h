#pragma once

// Advertisement kinds, as the Android side numbers them. Cross-promotion and interstitial are full-screen.
enum ADS_TYPE : int {
    kTypeCrosspromoAds = 2,
    kTypeInterstitialAds = 4,
    kTypeBannerAds = 8,
    kTypeRectAds = 16,
};

inline bool isFullScreenAds(int kind) { return kind == kTypeCrosspromoAds || kind == kTypeInterstitialAds; }
inline bool isKnownAdsType(int kind) {
    return kind == kTypeCrosspromoAds || kind == kTypeInterstitialAds || kind == kTypeBannerAds || kind == kTypeRectAds;
}
