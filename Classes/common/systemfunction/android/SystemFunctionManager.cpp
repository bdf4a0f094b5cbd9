/*
 * Forwards the game's platform calls to one registered Java object. init records the VM and class
 * loader, resolves the method IDs and takes a global reference to the object; destroy drops the
 * object and the IDs. A forwarding call first gets its environment from envFor, which fails while
 * no object is held, then calls Java, frees its local references and clears any exception. openUrl
 * has no Java method behind it and only logs.
 */
#include "systemfunction/android/SystemFunctionManager.h"

#include "systemfunction/android/JniHelper.h"

#include "engine/base/Log.h"

namespace {
// One row for each Java method. `id` points to the member that receives the method ID, so init can
// fill or clear them all in a loop; `failure` is the line logged when the look-up finds nothing.
struct MethodEntry {
    jmethodID SystemFunctionManager::*id;
    const char* name;
    const char* signature;
    const char* failure;
};
} // namespace

SystemFunctionManager* SystemFunctionManager::getInstance() {
    static SystemFunctionManager instance;
    return &instance;
}

bool SystemFunctionManager::init(JNIEnv* env, jobject thiz) {
    if (!env || !thiz) {
        engine::log::error(JniHelper::kLogTag, "SystemFunctionManager::init() failed!");
        return false;
    }
    // A repeated init releases the earlier object first. If the look-ups then fail, no object is
    // held; null arguments return before this and leave the earlier one in place.
    destroy(env);
    JavaVM* vm = nullptr;
    if (env->GetJavaVM(&vm) == JNI_OK) JniHelper::setJavaVM(vm);
    JniHelper::useClassLoaderOf(env, thiz);

    static const MethodEntry kMethods[] = {
        {&SystemFunctionManager::cacheMoreGame_, "cacheMoreGame", "()V", "get Method CacheMoreGame id Failed!"},
        {&SystemFunctionManager::showMoreGame_, "showMoreGame", "()V", "get Method ShowMoreGame id Failed!"},
        {&SystemFunctionManager::listAssetFiles_, "listAssetFiles", "(Ljava/lang/String;)I",
         "get Method ListAssetFiles id Failed!"},
        {&SystemFunctionManager::getSdCardPath_, "getSdCardPath", "()Ljava/lang/String;",
         "get Method GetSdCardPath id Failed!"},
        {&SystemFunctionManager::refreshDCIM_, "refreshDCIM", "(Ljava/lang/String;)V",
         "get Method RefreshDCIM id Failed!"},
        {&SystemFunctionManager::sendEmailAndFilePic_, "sendEmailAndFilePic",
         "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V", "get Method SendEmailAndFilePic id Failed!"},
    };
    jclass objectClass = env->GetObjectClass(thiz);
    bool found = true;
    for (const MethodEntry& method : kMethods) {
        jmethodID id = env->GetMethodID(objectClass, method.name, method.signature);
        // A missing method leaves a NoSuchMethodError pending, which must go before the next JNI
        // call.
        if (env->ExceptionCheck()) env->ExceptionClear();
        if (!id) {
            engine::log::error(JniHelper::kLogTag, method.failure);
            found = false;
            break;
        }
        this->*method.id = id;
    }
    env->DeleteLocalRef(objectClass);
    if (!found) {
        // All or nothing: IDs found before the failing row are cleared too.
        for (const MethodEntry& method : kMethods) this->*method.id = nullptr;
        return false;
    }
    // `thiz` is valid only during this native call. It is stored last, so a held object means
    // every method ID is set.
    object_ = env->NewGlobalRef(thiz);
    return object_ != nullptr;
}

// The VM and class loader stay registered in JniHelper; only this object's own state goes.
void SystemFunctionManager::destroy(JNIEnv* env) {
    if (object_ && env) env->DeleteGlobalRef(object_);
    object_ = nullptr;
    cacheMoreGame_ = showMoreGame_ = listAssetFiles_ = getSdCardPath_ = refreshDCIM_ = sendEmailAndFilePic_ = nullptr;
}

// Checking `object_` covers the method IDs as well, since init stores it after them. `call` only
// names the caller in the log.
JNIEnv* SystemFunctionManager::envFor(const char* call) const {
    JNIEnv* env = object_ ? JniHelper::getEnv() : nullptr;
    if (!env) engine::log::error(JniHelper::kLogTag, std::string("SystemFunctionManager::") + call + "() failed!");
    return env;
}

void SystemFunctionManager::cacheMoreGame() {
    if (JNIEnv* env = envFor("cacheMoreGame")) {
        env->CallVoidMethod(object_, cacheMoreGame_);
        JniHelper::clearException(env, "cacheMoreGame");
    }
}

void SystemFunctionManager::showMoreGame() {
    if (JNIEnv* env = envFor("showMoreGame")) {
        env->CallVoidMethod(object_, showMoreGame_);
        JniHelper::clearException(env, "showMoreGame");
    }
}

int SystemFunctionManager::listAssetFiles(const std::string& dir) {
    JNIEnv* env = envFor("listAssetFiles");
    if (!env) return 0;
    jstring folder = JniHelper::newString(env, dir);
    jint count = env->CallIntMethod(object_, listAssetFiles_, folder);
    // Freed at once, since a native thread that stays attached may not return to Java, which would
    // free it. DeleteLocalRef is allowed with an exception pending.
    if (folder) env->DeleteLocalRef(folder);
    // After an exception the count means nothing, so this gives 0, as a negative count does.
    if (JniHelper::clearException(env, "listAssetFiles") || count < 0) return 0;
    return count;
}

// Trailing slashes are trimmed but one character is always kept: "/sdcard//" gives "/sdcard", and
// "/" stays. A null path gives an empty string.
std::string SystemFunctionManager::getSDCardPath() {
    JNIEnv* env = envFor("getSDCardPath");
    if (!env) return {};
    auto path = static_cast<jstring>(env->CallObjectMethod(object_, getSdCardPath_));
    if (JniHelper::clearException(env, "getSdCardPath")) return {};
    std::string text = JniHelper::toStdString(env, path);
    if (path) env->DeleteLocalRef(path);
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    return text;
}

void SystemFunctionManager::refreshDCIM(const std::string& path) {
    JNIEnv* env = envFor("refreshDCIM");
    if (!env) return;
    jstring file = JniHelper::newString(env, path);
    env->CallVoidMethod(object_, refreshDCIM_, file);
    if (file) env->DeleteLocalRef(file);
    JniHelper::clearException(env, "refreshDCIM");
}

void SystemFunctionManager::sendEmailAndFilePic(const std::string& subject, const std::string& body,
                                                const std::string& file) {
    JNIEnv* env = envFor("sendEmailAndFilePic");
    if (!env) return;
    // A text that cannot be made is null, and the Java method is still called with that null.
    jstring subjectText = JniHelper::newString(env, subject);
    jstring bodyText = JniHelper::newString(env, body);
    jstring fileText = JniHelper::newString(env, file);
    env->CallVoidMethod(object_, sendEmailAndFilePic_, subjectText, bodyText, fileText);
    for (jstring text : {subjectText, bodyText, fileText})
        if (text) env->DeleteLocalRef(text);
    JniHelper::clearException(env, "sendEmailAndFilePic");
}

void SystemFunctionManager::openUrl(const std::string& url) {
    engine::log::error(JniHelper::kLogTag, "SystemFunctionManager::openUrl() failed! not opened: " + url);
}

extern "C" {
// The VM finds this by its exported name, which spells the Java package, class and method, so a
// rename on either side breaks the link. init's result is not passed to Java; a failure shows only
// in the log.
JNIEXPORT void JNICALL Java_com_common_android_jni_BelSystemFunction_nativeInit(JNIEnv* env, jobject thiz) {
    SystemFunctionManager::getInstance()->init(env, thiz);
}

JNIEXPORT void JNICALL Java_com_common_android_jni_BelSystemFunction_nativeDestroy(JNIEnv* env, jobject) {
    SystemFunctionManager::getInstance()->destroy(env);
}
}
