package com.common.android.jni;

// Stand-in for the Android side of the platform bridge: records every call, one line each, for the test to read.
public class BelSystemFunction {
    private static final StringBuilder calls = new StringBuilder();
    public static String sdCardPath = "/storage/emulated/0/Pictures/";

    private static void record(String call) { calls.append(call).append('\n'); }

    public static String takeCalls() {
        String taken = calls.toString();
        calls.setLength(0);
        return taken;
    }

    public void cacheMoreGame() { record("cacheMoreGame"); }
    public void showMoreGame() { record("showMoreGame"); }

    // Like the packaged folder of an app: everything lives below "studio/".
    public int listAssetFiles(String dir) {
        record("listAssetFiles " + dir);
        return dir.startsWith("studio/") ? 5 : 0;
    }

    public String getSdCardPath() {
        record("getSdCardPath");
        return sdCardPath;
    }

    public void refreshDCIM(String path) { record("refreshDCIM " + path); }

    public void sendEmailAndFilePic(String subject, String body, String file) {
        // The code point count shows the text arrived as the characters it was, not as bytes.
        record("sendEmailAndFilePic " + subject + "|" + body + "|" + file + " (" + body.codePointCount(0, body.length())
               + " code points)");
    }

    public native void nativeInit();
    public native void nativeDestroy();
}
