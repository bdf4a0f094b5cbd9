package com.common.android.jni;

// An Android side that lacks "listAssetFiles" and "refreshDCIM".
public class BelSystemFunction {
    public void cacheMoreGame() {}
    public void showMoreGame() {}
    public String getSdCardPath() { return "/sdcard"; }
    public void sendEmailAndFilePic(String subject, String body, String file) {}
    public native void nativeInit();
    public native void nativeDestroy();
}
