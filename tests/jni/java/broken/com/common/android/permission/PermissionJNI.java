package com.common.android.permission;

// An Android side whose request takes the permissions as an int, not a long.
public class PermissionJNI {
    public void requestRuntimePermissions(int requestCode, int permissions) {}
    public native void nativeInit();
    public native void nativeNotifyGranted(int requestCode, boolean granted);
}
