/*
 * Carries ad requests from C++ to static Java methods and brings the Java side's reports back to
 * AdsManager. Each request goes through envFor, which gets the JNI environment, attaches the class
 * if needed and checks that the wanted method was found. The class reference and the method ids
 * are shared by all requests; they are filled together by attach and dropped together by detach.
 * Reports arrive in the exported functions at the end, which pass the ad kind straight on and do
 * not touch this state.
 */
#include "ads/android/AdsManagerJni.h"

#include "ads/AdsManager.h"
#include "systemfunction/android/JniHelper.h"

#include "engine/base/Log.h"

#include <string>

namespace {
constexpr const char* kClassName = "com/common/ads/AdsManager";
} // namespace

// Ties one Java method to the member that keeps its id, so attach and detach can walk the same
// table. A new request needs a row here as well as its member.
struct AdsManagerJni::MethodEntry {
    jmethodID AdsManagerJni::*id;
    const char* name;
    // JNI form: "(IZ)V" takes an int and a boolean and returns nothing. It must match the Java
    // declaration exactly, or the lookup fails.
    const char* signature;
    const char* failure; // logged when the method is missing
};

std::span<const AdsManagerJni::MethodEntry> AdsManagerJni::methodTable() {
    static const MethodEntry kMethods[] = {
        {&AdsManagerJni::preLoadAds_, "preLoadAds", "(I)V", "get MethodPreLoadAds class Failed!"},
        {&AdsManagerJni::showAds_, "showAds", "(I)Z", "get MethodShowAds class Failed!"},
        {&AdsManagerJni::setVisible_, "setVisible", "(IZ)V", "get MethodSetVisible class Failed!"},
        {&AdsManagerJni::isFullScreenShowing_, "isFullScreenShowing", "()Z",
         "get MethodIsFullScreenShowing class Failed!"},
        {&AdsManagerJni::isPreloaded_, "isPreloaded", "(I)Z", "get MethodIsPreloaded class Failed!"},
        {&AdsManagerJni::setLayout_, "setLayout", "(II)V", "get MethodSetLayout class Failed!"},
        {&AdsManagerJni::destroy_, "destroy", "()V", "get MethodDestroy class Failed!"},
        {&AdsManagerJni::setAutoShow_, "setAutoShow", "(IZ)V", "get MethodSetAutoShow class Failed!"},
        {&AdsManagerJni::isAutoShow_, "isAutoShow", "(I)Z", "get MethodIsAutoShow class Failed!"},
        {&AdsManagerJni::remove_, "remove", "(I)V", "get MethodRemove class Failed!"},
    };
    return kMethods;
}

AdsManagerJni& AdsManagerJni::getInstance() {
    static AdsManagerJni instance;
    return instance;
}

// Finds the class and looks up every method in the table. Once the class is held it returns at
// once, so a method that was missing is not looked up again until detach has run.
bool AdsManagerJni::attach(JNIEnv* env) {
    if (class_) return true;
    jclass found = JniHelper::findClass(env, kClassName);
    if (!found) {
        engine::log::error(JniHelper::kLogTag, std::string("get AdsManager class Failed! (") + kClassName + ")");
        return false;
    }
    // A local reference ends with the native call that made it; the global one keeps the class,
    // and with it the method ids, valid between requests.
    class_ = static_cast<jclass>(env->NewGlobalRef(found));
    env->DeleteLocalRef(found);
    for (const MethodEntry& method : methodTable()) {
        jmethodID id = env->GetStaticMethodID(class_, method.name, method.signature);
        // A failed lookup leaves a Java exception pending, and further lookups must not be made
        // until it is cleared.
        if (env->ExceptionCheck()) env->ExceptionClear();
        if (!id) engine::log::error(JniHelper::kLogTag, method.failure);
        this->*method.id = id;
    }
    // True even when some methods are missing: envFor checks the id of each request, so one
    // missing method does not disable the others.
    return true;
}

void AdsManagerJni::detach(JNIEnv* env) {
    if (class_ && env) env->DeleteGlobalRef(class_);
    class_ = nullptr;
    for (const MethodEntry& method : methodTable()) this->*method.id = nullptr;
}

// Takes a pointer to the id member instead of the id itself, because on the first request the id
// is still null until attach, called in here, has filled it.
JNIEnv* AdsManagerJni::envFor(jmethodID AdsManagerJni::*method, const char* call) {
    JNIEnv* env = JniHelper::getEnv();
    // The order matters: attach needs the environment, and the id can only be judged after attach.
    if (!env || !attach(env) || !(this->*method)) {
        engine::log::error(JniHelper::kLogTag, std::string("AdsManagerJni::") + call + "() failed!");
        return nullptr;
    }
    return env;
}

void AdsManagerJni::preLoadAds(ADS_TYPE kind) {
    if (JNIEnv* env = envFor(&AdsManagerJni::preLoadAds_, "preLoadAds")) {
        env->CallStaticVoidMethod(class_, preLoadAds_, static_cast<jint>(kind));
        // A Java exception left pending would upset the next JNI call, so each request ends by
        // clearing it.
        JniHelper::clearException(env, "preLoadAds");
    }
}

bool AdsManagerJni::showAds(ADS_TYPE kind) {
    JNIEnv* env = envFor(&AdsManagerJni::showAds_, "showAds");
    if (!env) return false;
    jboolean shown = env->CallStaticBooleanMethod(class_, showAds_, static_cast<jint>(kind));
    // The clearing stands on the left so that it runs whatever the call returned; after an
    // exception the returned value means nothing and the answer is false. The other boolean
    // requests follow the same pattern.
    return !JniHelper::clearException(env, "showAds") && shown != JNI_FALSE;
}

void AdsManagerJni::setVisible(ADS_TYPE kind, bool visible) {
    if (JNIEnv* env = envFor(&AdsManagerJni::setVisible_, "setVisible")) {
        env->CallStaticVoidMethod(class_, setVisible_, static_cast<jint>(kind), visible ? JNI_TRUE : JNI_FALSE);
        JniHelper::clearException(env, "setVisible");
    }
}

bool AdsManagerJni::isFullScreenShowing() {
    JNIEnv* env = envFor(&AdsManagerJni::isFullScreenShowing_, "isFullScreenShowing");
    if (!env) return false;
    // The Java method takes no arguments, in line with its "()Z" signature.
    jboolean showing = env->CallStaticBooleanMethod(class_, isFullScreenShowing_);
    return !JniHelper::clearException(env, "isFullScreenShowing") && showing != JNI_FALSE;
}

bool AdsManagerJni::isPreloaded(ADS_TYPE kind) {
    JNIEnv* env = envFor(&AdsManagerJni::isPreloaded_, "isPreloaded");
    if (!env) return false;
    jboolean loaded = env->CallStaticBooleanMethod(class_, isPreloaded_, static_cast<jint>(kind));
    return !JniHelper::clearException(env, "isPreloaded") && loaded != JNI_FALSE;
}

void AdsManagerJni::setLayout(ADS_TYPE kind, int layout) {
    if (JNIEnv* env = envFor(&AdsManagerJni::setLayout_, "setLayout")) {
        env->CallStaticVoidMethod(class_, setLayout_, static_cast<jint>(kind), static_cast<jint>(layout));
        JniHelper::clearException(env, "setLayout");
    }
}

void AdsManagerJni::setAutoShow(ADS_TYPE kind, bool autoShow) {
    if (JNIEnv* env = envFor(&AdsManagerJni::setAutoShow_, "setAutoShow")) {
        env->CallStaticVoidMethod(class_, setAutoShow_, static_cast<jint>(kind), autoShow ? JNI_TRUE : JNI_FALSE);
        JniHelper::clearException(env, "setAutoShow");
    }
}

bool AdsManagerJni::isAutoShow(ADS_TYPE kind) {
    JNIEnv* env = envFor(&AdsManagerJni::isAutoShow_, "isAutoShow");
    if (!env) return false;
    jboolean autoShow = env->CallStaticBooleanMethod(class_, isAutoShow_, static_cast<jint>(kind));
    return !JniHelper::clearException(env, "isAutoShow") && autoShow != JNI_FALSE;
}

void AdsManagerJni::remove(ADS_TYPE kind) {
    if (JNIEnv* env = envFor(&AdsManagerJni::remove_, "remove")) {
        env->CallStaticVoidMethod(class_, remove_, static_cast<jint>(kind));
        JniHelper::clearException(env, "remove");
    }
}

void AdsManagerJni::destroy() {
    if (JNIEnv* env = envFor(&AdsManagerJni::destroy_, "destroy")) {
        env->CallStaticVoidMethod(class_, destroy_);
        JniHelper::clearException(env, "destroy");
        // Comes after the call, which still needs the class and the id. Any later request attaches
        // afresh.
        detach(env);
    }
}

extern "C" {
// The Java VM finds these functions by name, built from package, class and method, so renaming
// either side alone breaks the link.
JNIEXPORT void JNICALL Java_com_common_ads_AdsManager_onLoadedSuccess(JNIEnv*, jclass, jint adsType) {
    AdsManager::getInstance()->notifyLoaded(adsType);
}

JNIEXPORT void JNICALL Java_com_common_ads_AdsManager_onLoadedFail(JNIEnv*, jclass, jint adsType) {
    // Java reports only the kind, so the error text is fixed here.
    AdsManager::getInstance()->notifyLoadFailed(adsType, "the ad could not be loaded");
}

JNIEXPORT void JNICALL Java_com_common_ads_AdsManager_onAdsOpened(JNIEnv*, jclass, jint adsType) {
    AdsManager::getInstance()->notifyOpened(adsType);
}

JNIEXPORT void JNICALL Java_com_common_ads_AdsManager_onAdsClosed(JNIEnv*, jclass, jint adsType) {
    AdsManager::getInstance()->notifyClosed(adsType);
}

JNIEXPORT void JNICALL Java_com_common_ads_AdsManager_onAdsClicked(JNIEnv*, jclass, jint adsType) {
    AdsManager::getInstance()->notifyClicked(adsType);
}
}
