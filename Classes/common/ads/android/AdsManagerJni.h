#pragma once
#include "ads/AdsProvider.h"

#include <jni.h>

#include <span>

// The advertising requests through the native interface, to the static methods of com.common.ads.AdsManager:
//   "preLoadAds" (I)V, "showAds" (I)Z, "setVisible" (IZ)V, "isFullScreenShowing" ()Z, "isPreloaded" (I)Z,
//   "setLayout" (II)V, "destroy" ()V, "setAutoShow" (IZ)V, "isAutoShow" (I)Z, "remove" (I)V.
// The class is found (through the application's class loader) at the first request after a Java VM has been
// registered. A request made before that, or whose method was not found, logs
// "AdsManagerJni::<method>() failed!" under the tag "from jni" and answers false; a method that cannot be found
// logs "get Method<Name> class Failed!" once, when the class is attached.
// The Android side reports through the entry points below, on the engine's main thread.
class AdsManagerJni final : public AdsProvider {
public:
    static AdsManagerJni& getInstance();

    void preLoadAds(ADS_TYPE kind) override;
    bool showAds(ADS_TYPE kind) override;
    void setVisible(ADS_TYPE kind, bool visible) override;
    bool isFullScreenShowing() override;
    bool isPreloaded(ADS_TYPE kind) override;
    void setLayout(ADS_TYPE kind, int layout) override;
    void setAutoShow(ADS_TYPE kind, bool autoShow) override;
    bool isAutoShow(ADS_TYPE kind) override;
    void remove(ADS_TYPE kind) override;
    // Calls the Android side's "destroy", then drops the class and the method ids.
    void destroy() override;

    bool isAttached() const { return class_ != nullptr; }
    // Drops the class and the method ids without calling the Android side (the next request attaches again).
    void detach(JNIEnv* env);

private:
    struct MethodEntry;
    static std::span<const MethodEntry> methodTable();
    AdsManagerJni() = default;
    // The environment, with the class attached; null after logging "AdsManagerJni::<call>() failed!".
    JNIEnv* envFor(jmethodID AdsManagerJni::*method, const char* call);
    bool attach(JNIEnv* env);

    jclass class_ = nullptr; // global reference
    jmethodID preLoadAds_ = nullptr;
    jmethodID showAds_ = nullptr;
    jmethodID setVisible_ = nullptr;
    jmethodID isFullScreenShowing_ = nullptr;
    jmethodID isPreloaded_ = nullptr;
    jmethodID setLayout_ = nullptr;
    jmethodID destroy_ = nullptr;
    jmethodID setAutoShow_ = nullptr;
    jmethodID isAutoShow_ = nullptr;
    jmethodID remove_ = nullptr;
};

extern "C" {
JNIEXPORT void JNICALL Java_com_common_ads_AdsManager_onLoadedSuccess(JNIEnv* env, jclass clazz, jint adsType);
JNIEXPORT void JNICALL Java_com_common_ads_AdsManager_onLoadedFail(JNIEnv* env, jclass clazz, jint adsType);
JNIEXPORT void JNICALL Java_com_common_ads_AdsManager_onAdsOpened(JNIEnv* env, jclass clazz, jint adsType);
JNIEXPORT void JNICALL Java_com_common_ads_AdsManager_onAdsClosed(JNIEnv* env, jclass clazz, jint adsType);
JNIEXPORT void JNICALL Java_com_common_ads_AdsManager_onAdsClicked(JNIEnv* env, jclass clazz, jint adsType);
}
