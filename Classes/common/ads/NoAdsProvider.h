/*
 * Answers the whole ads interface with empty bodies and false, so callers can make the same
 * requests with or without ads. Nothing is stored: after setAutoShow(kind, true), isAutoShow(kind)
 * still answers false.
 */
#pragma once
#include "ads/AdsProvider.h"

// A build without advertisements: nothing loads, nothing shows, no event is ever sent.
class NoAdsProvider final : public AdsProvider {
public:
    static NoAdsProvider& getInstance();

    void preLoadAds(ADS_TYPE) override {}
    bool showAds(ADS_TYPE) override { return false; }
    void setVisible(ADS_TYPE, bool) override {}
    bool isFullScreenShowing() override { return false; }
    bool isPreloaded(ADS_TYPE) override { return false; }
    void setLayout(ADS_TYPE, int) override {}
    void setAutoShow(ADS_TYPE, bool) override {}
    bool isAutoShow(ADS_TYPE) override { return false; }
    void remove(ADS_TYPE) override {}
    void destroy() override {}

private:
    NoAdsProvider() = default;
};
