package com.common.ads;

// An Android side whose "showAds" answers nothing (signature (I)V instead of (I)Z).
public class AdsManager {
    private static final StringBuilder calls = new StringBuilder();

    public static String takeCalls() {
        String taken = calls.toString();
        calls.setLength(0);
        return taken;
    }

    public static void preLoadAds(int adsType) { calls.append("preLoadAds ").append(adsType).append('\n'); }
    public static void showAds(int adsType) { calls.append("showAds ").append(adsType).append('\n'); }
    public static void setVisible(int adsType, boolean visible) {}
    public static boolean isFullScreenShowing() { return false; }
    public static boolean isPreloaded(int adsType) { return false; }
    public static void setLayout(int adsType, int layout) {}
    public static void destroy() {}
    public static void setAutoShow(int adsType, boolean show) {}
    public static boolean isAutoShow(int adsType) { return false; }
    public static void remove(int adsType) {}
}
