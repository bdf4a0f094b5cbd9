/*
 * Passes each permission request to the requester that fits at that moment, and hands the answer
 * to the one stored callback. The request code goes out and comes back unchanged, so the callback
 * can tell which request was answered.
 */
#include "RuntimePermission/RuntimePermissionManager.h"

#include "RuntimePermission/DesktopPermissionRequester.h"
#if LOLLIPOP_JNI_BRIDGE
#include "RuntimePermission/android/PermissionJni.h"
#endif

RuntimePermissionManager* RuntimePermissionManager::getInstance() {
    static RuntimePermissionManager instance;
    return &instance;
}

PermissionRequester& RuntimePermissionManager::requester() {
#ifdef __ANDROID__
    return PermissionJni::getInstance();
#else
#if LOLLIPOP_JNI_BRIDGE
    // Readiness is tested on every request, so registering the permission object later redirects
    // the following requests without a restart.
    if (PermissionJni::getInstance().isReady()) return PermissionJni::getInstance();
#endif
    return DesktopPermissionRequester::getInstance();
#endif
}

void RuntimePermissionManager::requestRuntimePermissions(int requestCode, long permissions) {
    requester().requestRuntimePermissions(requestCode, permissions);
}

void RuntimePermissionManager::notifyGranted(int requestCode, bool granted) {
    // A copy: the callback may replace or clear itself.
    auto callback = onPermissionGrantedResult;
    if (callback) callback(requestCode, granted);
}
