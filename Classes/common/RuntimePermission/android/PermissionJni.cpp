/*
 * Carries permission requests from C++ to a registered Java object and brings the answers back.
 * nativeInit must have stored the object and its method id before a request can reach Java; the
 * reply then enters through nativeNotifyGranted and goes on to RuntimePermissionManager. A request
 * that cannot be delivered, or whose Java call throws, is answered with a refusal instead.
 */
#include "RuntimePermission/android/PermissionJni.h"

#include "RuntimePermission/RuntimePermissionManager.h"
#include "systemfunction/android/JniHelper.h"

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/base/Scheduler.h"

PermissionJni& PermissionJni::getInstance() {
    static PermissionJni instance;
    return instance;
}

bool PermissionJni::init(JNIEnv* env, jobject thiz) {
    if (!env || !thiz) {
        engine::log::error(JniHelper::kLogTag, "RuntimePermissionManager::init() failed!");
        return false;
    }
    // Drops an earlier registration first, so a repeated init does not leak its global reference
    // and a failure below leaves isReady() false.
    destroy(env);
    JavaVM* vm = nullptr;
    if (env->GetJavaVM(&vm) == JNI_OK) JniHelper::setJavaVM(vm);
    if (!JniHelper::getJavaVM()) return false;
    jclass objectClass = env->GetObjectClass(thiz);
    jmethodID id = env->GetMethodID(objectClass, "requestRuntimePermissions", "(IJ)V");
    // A failed GetMethodID leaves a Java exception pending, which has to be cleared before further
    // JNI calls are made.
    if (env->ExceptionCheck()) env->ExceptionClear();
    env->DeleteLocalRef(objectClass);
    if (!id) {
        engine::log::error(JniHelper::kLogTag, "get Method RequestRuntimePermissions id Failed!");
        return false;
    }
    requestRuntimePermissions_ = id;
    // The thiz passed in is a local reference, valid only during the native call; the global one
    // lets later requests use the object.
    object_ = env->NewGlobalRef(thiz);
    return object_ != nullptr;
}

void PermissionJni::destroy(JNIEnv* env) {
    if (object_ && env) env->DeleteGlobalRef(object_);
    object_ = nullptr;
    requestRuntimePermissions_ = nullptr;
}

void PermissionJni::requestRuntimePermissions(int requestCode, long permissions) {
    JNIEnv* env = object_ ? JniHelper::getEnv() : nullptr;
    if (env) {
        // CallVoidMethod is variadic, so the arguments need the exact widths of (IJ)V: long can be
        // 32 bits where jlong is 64.
        env->CallVoidMethod(object_, requestRuntimePermissions_, static_cast<jint>(requestCode),
                            static_cast<jlong>(permissions));
        // Without an exception Java now owes the answer; otherwise control falls through to the
        // refusal.
        if (!JniHelper::clearException(env, "requestRuntimePermissions")) return;
    } else {
        engine::log::error(JniHelper::kLogTag, "RuntimePermissionManager::requestRuntimePermissions() failed!");
    }
    auto refuse = [requestCode] { RuntimePermissionManager::getInstance()->notifyGranted(requestCode, false); };
    if (engine::Director* director = engine::Director::getInstanceIfExists())
        director->getScheduler()->performInNextTick(refuse);
    else
        refuse();
}

extern "C" {
JNIEXPORT void JNICALL Java_com_common_android_permission_PermissionJNI_nativeInit(JNIEnv* env, jobject thiz) {
    PermissionJni::getInstance().init(env, thiz);
}

JNIEXPORT void JNICALL Java_com_common_android_permission_PermissionJNI_nativeNotifyGranted(JNIEnv*, jobject,
                                                                                        jint requestCode,
                                                                                        jboolean granted) {
    RuntimePermissionManager::getInstance()->notifyGranted(requestCode, granted != JNI_FALSE);
}
}
