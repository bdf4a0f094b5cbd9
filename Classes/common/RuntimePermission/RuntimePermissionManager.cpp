#include "RuntimePermissionManager.h"

#include "DesktopPermissionRequester.h"
#include "android/PermissionJni.h"

RuntimePermissionManager* RuntimePermissionManager::getInstance() {
    static RuntimePermissionManager instance;
    return &instance;
}

PermissionRequester& RuntimePermissionManager::requester() {
#ifdef __ANDROID__
    return PermissionJni::getInstance();
#else
    if (PermissionJni::getInstance().isReady()) return PermissionJni::getInstance();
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
