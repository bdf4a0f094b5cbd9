#pragma once
#include "systemfunction/SystemPlatform.h"

#include <jni.h>

#include <string>

// The native-interface side of the platform bridge: holds the Android-side object (a
// com.common.android.jni.BelSystemFunction, registered by its nativeInit) and the ids of its methods:
//   "cacheMoreGame" ()V, "showMoreGame" ()V, "listAssetFiles" (Ljava/lang/String;)I,
//   "getSdCardPath" ()Ljava/lang/String;, "refreshDCIM" (Ljava/lang/String;)V,
//   "sendEmailAndFilePic" (Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V.
// A call before a successful `init` writes "SystemFunctionManager::<call>() failed!" (tag "from jni") and answers
// 0, an empty text or nothing. Main thread only.
class SystemFunctionManager final : public SystemPlatform {
public:
    static SystemFunctionManager* getInstance();

    // Registers the Java VM and `thiz`, then looks the method ids up in turn; the first one missing is logged
    // ("get Method CacheMoreGame id Failed!") and nothing is kept.
    bool init(JNIEnv* env, jobject thiz);
    // Drops the Android-side references.
    void destroy(JNIEnv* env);
    bool isReady() const { return object_ != nullptr; }

    void cacheMoreGame() override;
    void showMoreGame() override;
    int listAssetFiles(const std::string& dir) override;
    std::string getSDCardPath() override;
    void refreshDCIM(const std::string& path) override;
    void sendEmailAndFilePic(const std::string& subject, const std::string& body, const std::string& file) override;
    // The Android side of this bridge has no browser call; the engine's own Android glue opens addresses.
    void openUrl(const std::string& url) override;
    // The Android side's mail composer is always there.
    bool canSendEmail() override { return true; }
    std::string savedToAlbumText() override { return kCameraRollText; }

    static constexpr const char* kCameraRollText = "Image was saved to your Camera Roll!";

private:
    SystemFunctionManager() = default;
    // The environment when ready, else null after logging "SystemFunctionManager::<call>() failed!".
    JNIEnv* envFor(const char* call) const;

    jobject object_ = nullptr; // global reference
    jmethodID cacheMoreGame_ = nullptr;
    jmethodID showMoreGame_ = nullptr;
    jmethodID listAssetFiles_ = nullptr;
    jmethodID getSdCardPath_ = nullptr;
    jmethodID refreshDCIM_ = nullptr;
    jmethodID sendEmailAndFilePic_ = nullptr;
};

extern "C" {
JNIEXPORT void JNICALL Java_com_common_android_jni_BelSystemFunction_nativeInit(JNIEnv* env, jobject thiz);
JNIEXPORT void JNICALL Java_com_common_android_jni_BelSystemFunction_nativeDestroy(JNIEnv* env, jobject thiz);
}
