/*
 * Sits between the game and whichever ad provider is current. Requests go down through provider(),
 * which picks the provider anew on each call; reports come back through the notify methods, which
 * check the kind in listenerFor and call the single delegate directly. Kinds arrive as plain
 * integers and become ADS_TYPE only after that check.
 */
#include "ads/AdsManager.h"

#include "ads/AdsProvider.h"
#include "ads/NoAdsProvider.h"
#if LOLLIPOP_JNI_BRIDGE
#include "ads/android/AdsManagerJni.h"
#include "systemfunction/android/JniHelper.h"
#endif

#include "engine/base/Log.h"

namespace {
constexpr const char* kTag = "ads";
}

AdsManagerDelegate::~AdsManagerDelegate() {
    AdsManager* ads = AdsManager::getInstance();
    // Clears the slot only if it still holds this object, so destroying an old delegate does not
    // disconnect its replacement.
    if (ads->getDelegate() == this) ads->setDelegate(nullptr);
}

AdsManager* AdsManager::getInstance() {
    static AdsManager* instance = new AdsManager(); // never destroyed: delegates may outlive static objects
    return instance;
}

// A provider set by setProvider wins over the automatic choice. On the desktop the Java VM is
// looked for on each call, so ads move to the Android side once a VM is registered.
AdsProvider& AdsManager::provider() {
    if (provider_) return *provider_;
#ifdef __ANDROID__
    return AdsManagerJni::getInstance();
#else
#if LOLLIPOP_JNI_BRIDGE
    if (JniHelper::getJavaVM()) return AdsManagerJni::getInstance();
#endif
    return NoAdsProvider::getInstance();
#endif
}

void AdsManager::preloadAllAds() {
    AdsProvider& ads = provider();
    ads.setAutoShow(kTypeBannerAds, false);
    ads.preLoadAds(kTypeBannerAds);
    ads.preLoadAds(kTypeInterstitialAds);
    ads.preLoadAds(kTypeCrosspromoAds);
}

void AdsManager::preloadAds(ADS_TYPE kind) { provider().preLoadAds(kind); }

bool AdsManager::showAds(ADS_TYPE kind) {
    const bool shown = provider().showAds(kind);
    // The provider's answer counts only for full-screen kinds: a refused interstitial (4) gives
    // false, while a refused banner (8) still gives true.
    return isFullScreenAds(kind) ? shown : true;
}

void AdsManager::removeAds(ADS_TYPE kind) { provider().remove(kind); }
void AdsManager::setVisible(ADS_TYPE kind, bool visible) { provider().setVisible(kind, visible); }
void AdsManager::setLayout(ADS_TYPE kind, int layout) { provider().setLayout(kind, layout); }
void AdsManager::setAutoShow(ADS_TYPE kind, bool autoShow) { provider().setAutoShow(kind, autoShow); }
bool AdsManager::isAutoShow(ADS_TYPE kind) { return provider().isAutoShow(kind); }
bool AdsManager::isPreloaded(ADS_TYPE kind) { return provider().isPreloaded(kind); }
bool AdsManager::isFullScreenShowing() { return provider().isFullScreenShowing(); }
void AdsManager::destroy() { provider().destroy(); }

// Returns the delegate for a known kind, or null when the event must be dropped. A kind such as 6
// matches none of 2, 4, 8 and 16, so it is logged; a known kind with no delegate set is dropped
// silently.
AdsManagerDelegate* AdsManager::listenerFor(int kind, const char* event) const {
    if (!isKnownAdsType(kind)) {
        engine::log::warn(kTag, std::string(event) + " of an unknown ad kind " + std::to_string(kind) + " dropped");
        return nullptr;
    }
    return delegate_;
}

void AdsManager::notifyLoaded(int kind) {
    if (AdsManagerDelegate* listener = listenerFor(kind, "loaded")) listener->onAdsLoaded(ADS_TYPE(kind));
}

void AdsManager::notifyLoadFailed(int kind, const std::string& error) {
    if (AdsManagerDelegate* listener = listenerFor(kind, "load failed"))
        listener->onAdsLoadFailed(error, ADS_TYPE(kind));
}

void AdsManager::notifyOpened(int kind) {
    if (AdsManagerDelegate* listener = listenerFor(kind, "opened")) listener->onAdsExpanded(ADS_TYPE(kind));
}

void AdsManager::notifyClosed(int kind) {
    if (AdsManagerDelegate* listener = listenerFor(kind, "closed")) listener->onAdsCollapsed(ADS_TYPE(kind));
}

void AdsManager::notifyClicked(int kind) {
    if (AdsManagerDelegate* listener = listenerFor(kind, "clicked")) listener->onAdsClicked(ADS_TYPE(kind));
}
