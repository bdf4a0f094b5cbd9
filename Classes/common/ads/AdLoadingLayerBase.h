#pragma once
#include "ads/AdsManager.h"

#include "engine/base/RefPtr.h"
#include "engine/scene/Scene.h"

#include <cstdint>
#include <functional>

namespace engine {
class Action;
}

// The ad interlude: a full-screen layer shown in front of some screen changes. It asks for a full-screen ad,
// waits between a minimum and a maximum time for it to settle, then calls the stored move and goes away.
// While shown it swallows every touch and takes the back key.
class AdLoadingLayerBase : public engine::Layer, public AdsManagerDelegate {
public:
    static constexpr ADS_TYPE kCrossPromotion = kTypeCrosspromoAds;
    static constexpr ADS_TYPE kInterstitial = kTypeInterstitialAds;
    static constexpr int kInterludeZOrder = 9999;

    // The move to make when the interlude ends; replaced by each new move, cleared when it runs.
    static std::function<void()> loadingDoneCallback;

    // Shows the interlude of class T (one at a time: a second request reuses it) on `parent` (null: the running
    // scene) and asks it to load and show an ad.
    template <class T>
    static void showLoading(bool crossPromotion, engine::Node* parent, int zOrder);
    // The game's form: the interstitial interlude on the running scene, unless a full-screen ad is on screen.
    static void showInterlude();
    // Coming back to the foreground: shows the interlude at the next frame, through an action on the running
    // scene that the interlude drops again when it leaves.
    static void scheduleInterludeOnRunningScene();
    static AdLoadingLayerBase* getCurrent() { return current; }
    bool init() override;

    void setLoadingMinTime(float seconds) { minTime = seconds; }
    void setLoadingMaxTime(float seconds) { maxTime = seconds; }
    // Clears the flags, records the start and asks for an ad of the kind (cross-promotion when true).
    virtual void loadAd(bool crossPromotion);

    void onAdsLoaded(ADS_TYPE kind) override;
    void onAdsLoadFailed(const std::string& error, ADS_TYPE kind) override;
    void onAdsExpanded(ADS_TYPE kind) override;
    void onAdsCollapsed(ADS_TYPE kind) override;

    void onEnter() override;
    void onExit() override;
    bool isEnding() const { return ending; }

protected:
    AdLoadingLayerBase();
    ~AdLoadingLayerBase() override;
    static void installCurrent(AdLoadingLayerBase* layer, engine::Node* parent, int zOrder);

    // The per-frame check of the timing window.
    void checkLoading(float dt);
    void endNow();

    float minTime = 2.0f;
    float maxTime = 5.0f;
    ADS_TYPE adKind = kInterstitial;
    std::int64_t startSeconds = 0;
    bool showWhenLoaded = false;
    bool adShowing = false;
    bool endOnClose = false;
    bool loadSettled = false;
    bool adOpened = false;
    bool ending = false;

private:
    static AdLoadingLayerBase* current;
    static engine::RefPtr<engine::Action> foregroundAction;
    static engine::Node* foregroundTarget;
};

template <class T>
void AdLoadingLayerBase::showLoading(bool crossPromotion, engine::Node* parent, int zOrder) {
    if (!current) {
        T* layer = T::create();
        if (!layer) return;
        installCurrent(layer, parent, zOrder);
    }
    if (current) current->loadAd(crossPromotion);
}
