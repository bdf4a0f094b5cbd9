#pragma once

// Asks the platform for run-time permissions; the answer comes later through
// RuntimePermissionManager::notifyGranted. Implemented by the desktop answerer and the native-interface bridge.
class PermissionRequester {
public:
    virtual ~PermissionRequester() = default;
    virtual void requestRuntimePermissions(int requestCode, long permissions) = 0;
};
