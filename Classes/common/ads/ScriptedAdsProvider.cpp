/*
 * Stands in for a real ads provider by installing itself in AdsManager for as long as it lives.
 * Requests coming from AdsManager are written to a call list and answered from maps filled
 * beforehand, while the emit methods send events the other way, into AdsManager's notify methods.
 * The full-screen state follows the emitted events, not the show requests.
 */
#include "ads/ScriptedAdsProvider.h"

#include "ads/AdsManager.h"

#include <algorithm>

ScriptedAdsProvider::ScriptedAdsProvider() {
    // Must be read before setProvider, or this object would remember itself as the previous one.
    previous_ = AdsManager::getInstance()->getProvider();
    AdsManager::getInstance()->setProvider(this);
}

ScriptedAdsProvider::~ScriptedAdsProvider() {
    // If a later provider has taken over, it stays in place.
    if (AdsManager::getInstance()->getProvider() == this) AdsManager::getInstance()->setProvider(previous_);
}

void ScriptedAdsProvider::record(const std::string& name, std::initializer_list<int> arguments) {
    std::string call = name + "(";
    bool first = true;
    // The comma goes before each value but the first, so an empty list gives "destroy()".
    for (int value : arguments) {
        if (!first) call += ",";
        call += std::to_string(value);
        first = false;
    }
    calls_.push_back(call + ")");
}

int ScriptedAdsProvider::count(const std::string& call) const {
    return static_cast<int>(std::count(calls_.begin(), calls_.end(), call));
}

void ScriptedAdsProvider::emitLoaded(ADS_TYPE kind) { AdsManager::getInstance()->notifyLoaded(kind); }

void ScriptedAdsProvider::emitLoadFailed(ADS_TYPE kind, const std::string& error) {
    AdsManager::getInstance()->notifyLoadFailed(kind, error);
}

void ScriptedAdsProvider::emitOpened(ADS_TYPE kind) {
    // Set before the notification, so a listener that asks isFullScreenShowing already gets the
    // new state.
    if (isFullScreenAds(kind)) fullScreenOnScreen_ = kind;
    AdsManager::getInstance()->notifyOpened(kind);
}

void ScriptedAdsProvider::emitClosed(ADS_TYPE kind) {
    // Closing a different kind leaves the full-screen state as it is.
    if (fullScreenOnScreen_ == kind) fullScreenOnScreen_ = 0;
    AdsManager::getInstance()->notifyClosed(kind);
}

void ScriptedAdsProvider::emitClicked(ADS_TYPE kind) { AdsManager::getInstance()->notifyClicked(kind); }

void ScriptedAdsProvider::preLoadAds(ADS_TYPE kind) { record("preLoadAds", {kind}); }

bool ScriptedAdsProvider::showAds(ADS_TYPE kind) {
    record("showAds", {kind});
    auto it = showAnswer_.find(kind);
    // A kind with no scripted answer is refused.
    return it != showAnswer_.end() && it->second;
}

void ScriptedAdsProvider::setVisible(ADS_TYPE kind, bool visible) { record("setVisible", {kind, visible ? 1 : 0}); }

bool ScriptedAdsProvider::isFullScreenShowing() { return fullScreenOnScreen_ != 0; }

bool ScriptedAdsProvider::isPreloaded(ADS_TYPE kind) {
    auto it = ready_.find(kind);
    return it != ready_.end() && it->second;
}

void ScriptedAdsProvider::setLayout(ADS_TYPE kind, int layout) { record("setLayout", {kind, layout}); }

void ScriptedAdsProvider::setAutoShow(ADS_TYPE kind, bool autoShow) {
    record("setAutoShow", {kind, autoShow ? 1 : 0});
    autoShow_[kind] = autoShow;
}

bool ScriptedAdsProvider::isAutoShow(ADS_TYPE kind) {
    auto it = autoShow_.find(kind);
    return it != autoShow_.end() && it->second;
}

void ScriptedAdsProvider::remove(ADS_TYPE kind) { record("remove", {kind}); }

void ScriptedAdsProvider::destroy() {
    record("destroy", {});
    fullScreenOnScreen_ = 0;
}
