#pragma once
#include <functional>

class PermissionRequester;

// Run-time permission requests. The request goes to the platform:
//   - on Android, and on the desktop once a Java VM has registered the permission object (PermissionJNI's
//     nativeInit), to the native-interface bridge (android/PermissionJni);
//   - otherwise to `DesktopPermissionRequester`, which answers on the next frame.
// The answer calls `onPermissionGrantedResult` when one is set. Main thread only.
class RuntimePermissionManager {
public:
    static RuntimePermissionManager* getInstance();

    void requestRuntimePermissions(int requestCode, long permissions);
    // The platform's answer to a request.
    void notifyGranted(int requestCode, bool granted);

    // The callback of (request code, granted); empty: answers are dropped.
    std::function<void(int requestCode, bool granted)> onPermissionGrantedResult;

private:
    RuntimePermissionManager() = default;
    static PermissionRequester& requester();
};
