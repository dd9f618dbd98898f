package games.core;

import java.util.ArrayList;
import java.util.List;

/** The static methods the game calls, each recording its call and arguments. */
public final class CoreActivity {
    private CoreActivity() {}

    static final List<String> calls = new ArrayList<>();

    private static void record(String name, Object... args) {
        StringBuilder b = new StringBuilder(name).append('(');
        for (int i = 0; i < args.length; ++i) {
            if (i > 0) b.append(',');
            b.append(args[i]);
        }
        calls.add(b.append(')').toString());
    }

    public static void openURL(String url) { record("openURL", url); }
    public static void showRateApp(String text) { record("showRateApp", text); }
    public static void shareAppLinkOnFaceBook() { record("shareAppLinkOnFaceBook"); }
    public static void requestGetGameData(String key) { record("requestGetGameData", key); }
    public static void saveEncryptGameData(String key, String data) { record("saveEncryptGameData", key, data); }
    public static void keepUnreadableGameData(String key) { record("keepUnreadableGameData", key); }
    public static void saveRemoteToken() { record("saveRemoteToken"); }
    public static void requestRemoteConfig() { record("requestRemoteConfig"); }
    public static void showInterstitialAds() { record("showInterstitialAds"); }
    public static void checkForInterstitialShowStatus(boolean flag) { record("checkForInterstitialShowStatus", flag); }
    public static void showRewardedVideo() { record("showRewardedVideo"); }
    public static void submitScore(int board, float score) { record("submitScore", board, score); }
    public static void showLeaderBoard(int board) { record("showLeaderBoard", board); }
    public static void loadImageFromUrl(String url) { record("loadImageFromUrl", url); }
    public static void sendGoogleAnalyticsEvent(String category, String action, String label, long value) {
        record("sendGoogleAnalyticsEvent", category, action, label, value);
    }
}
