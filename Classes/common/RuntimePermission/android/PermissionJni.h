#pragma once
#include "RuntimePermission/PermissionRequester.h"

#include <jni.h>

// The native-interface side of run-time permissions: the Android-side object registered by
// com.common.android.permission.PermissionJNI's nativeInit, and its method "requestRuntimePermissions" (IJ)V.
// Answers arrive through nativeNotifyGranted. Main thread only.
class PermissionJni final : public PermissionRequester {
public:
    static PermissionJni& getInstance();

    // Registers the Java VM and `thiz` and looks the method up; false (logged) when it is missing.
    bool init(JNIEnv* env, jobject thiz);
    void destroy(JNIEnv* env);
    bool isReady() const { return object_ != nullptr; }

    // Before a successful init the request is logged as failed and answered "not granted" on the next frame, so
    // the asker is never left waiting.
    void requestRuntimePermissions(int requestCode, long permissions) override;

private:
    PermissionJni() = default;
    jobject object_ = nullptr; // global reference
    jmethodID requestRuntimePermissions_ = nullptr;
};

extern "C" {
JNIEXPORT void JNICALL Java_com_common_android_permission_PermissionJNI_nativeInit(JNIEnv* env, jobject thiz);
JNIEXPORT void JNICALL Java_com_common_android_permission_PermissionJNI_nativeNotifyGranted(JNIEnv* env, jobject thiz,
                                                                                        jint requestCode,
                                                                                        jboolean granted);
}
