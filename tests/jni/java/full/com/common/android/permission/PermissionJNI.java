package com.common.android.permission;

// Stand-in for the Android side of run-time permissions.
public class PermissionJNI {
    private static final StringBuilder calls = new StringBuilder();

    public static String takeCalls() {
        String taken = calls.toString();
        calls.setLength(0);
        return taken;
    }

    public void requestRuntimePermissions(int requestCode, long permissions) {
        calls.append("requestRuntimePermissions ").append(requestCode).append(' ').append(permissions).append('\n');
    }

    // What the permission dialog does when the player answers.
    public void answer(int requestCode, boolean granted) { nativeNotifyGranted(requestCode, granted); }

    public native void nativeInit();
    public native void nativeNotifyGranted(int requestCode, boolean granted);
}
