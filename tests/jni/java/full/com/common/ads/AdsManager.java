package com.common.ads;

// Stand-in for the Android side of the advertisements: records every request and answers as the test says.
public class AdsManager {
    private static final StringBuilder calls = new StringBuilder();
    public static boolean showAnswer = false;
    public static boolean fullScreenShowing = false;
    public static boolean preloaded = false;
    public static boolean autoShow = false;

    private static void record(String call) { calls.append(call).append('\n'); }

    public static String takeCalls() {
        String taken = calls.toString();
        calls.setLength(0);
        return taken;
    }

    public static void preLoadAds(int adsType) { record("preLoadAds " + adsType); }

    public static boolean showAds(int adsType) {
        record("showAds " + adsType);
        return showAnswer;
    }

    public static void setVisible(int adsType, boolean visible) { record("setVisible " + adsType + " " + visible); }

    public static boolean isFullScreenShowing() {
        record("isFullScreenShowing");
        return fullScreenShowing;
    }

    public static boolean isPreloaded(int adsType) {
        record("isPreloaded " + adsType);
        return preloaded;
    }

    public static void setLayout(int adsType, int layout) { record("setLayout " + adsType + " " + layout); }
    public static void destroy() { record("destroy"); }
    public static void setAutoShow(int adsType, boolean show) { record("setAutoShow " + adsType + " " + show); }

    public static boolean isAutoShow(int adsType) {
        record("isAutoShow " + adsType);
        return autoShow;
    }

    public static void remove(int adsType) { record("remove " + adsType); }

    // What the ad networks' listeners do.
    public static void report(String event, int adsType) {
        switch (event) {
            case "loaded": onLoadedSuccess(adsType); break;
            case "failed": onLoadedFail(adsType); break;
            case "opened": onAdsOpened(adsType); break;
            case "closed": onAdsClosed(adsType); break;
            case "clicked": onAdsClicked(adsType); break;
            default: throw new IllegalArgumentException(event);
        }
    }

    public static native void onLoadedSuccess(int adsType);
    public static native void onLoadedFail(int adsType);
    public static native void onAdsOpened(int adsType);
    public static native void onAdsClosed(int adsType);
    public static native void onAdsClicked(int adsType);
}
