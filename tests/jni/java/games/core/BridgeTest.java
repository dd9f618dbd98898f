package games.core;

import java.awt.image.BufferedImage;
import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import javax.imageio.ImageIO;

/**
 * The bridge seen from the Java side: events sent through NativeCall reach every listener in order
 * with their texts, wait while a scene changes, and NativeHelper's calls arrive in CoreActivity with
 * their arguments. Arguments: the JNI library, then the harness library. Prints "N passed, N failed".
 */
public final class BridgeTest {
    private static int passed = 0;
    private static int failed = 0;
    private static final List<String> failures = new ArrayList<>();

    private static void check(String name, boolean ok, String detail) {
        if (ok) {
            ++passed;
        } else {
            ++failed;
            failures.add(name + ": " + detail);
        }
    }

    private static void checkEvents(String name, String[] expected) {
        String[] got = BridgeHarness.takeEvents();
        check(name, Arrays.equals(expected, got),
                "expected " + Arrays.toString(expected) + " got " + Arrays.toString(got));
    }

    // A string the JVM builds at run time, so that nothing but the native copy can keep its text.
    private static String fresh(String s) {
        return new String(s.toCharArray());
    }

    private static void earlyEventsWaitForTheFirstScreen() {
        BridgeHarness.boot();
        BridgeHarness.addListeners(2);
        String text = fresh("{\"level\":7}");
        NativeCall.SendBroadCastGameEvent(1, text);
        NativeCall.SendBroadCastGameEvent(23);
        NativeCall.SendBroadCastGameEvent(5, null);
        text = null;
        System.gc();
        checkEvents("nothing before the first screen", new String[] {});
        check("queue on at start", BridgeHarness.isPending(), "queue was off");
        BridgeHarness.runFirstScene();
        checkEvents("early events after the first screen, each listener, in order",
                new String[] {"0:1:{\"level\":7}", "1:1:{\"level\":7}", "0:23:<null>", "1:23:<null>", "0:5:<null>",
                    "1:5:<null>"});
        BridgeHarness.step(10);
        checkEvents("early events only once", new String[] {});
        NativeCall.SendBroadCastGameEvent(201, "80");
        checkEvents("dispatched before the call returns", new String[] {"0:201:80", "1:201:80"});
    }

    private static void eventsWaitDuringATransition() {
        BridgeHarness.replaceWithFade(0.5f);
        BridgeHarness.step(1);
        check("queue on during the transition", BridgeHarness.isPending(), "queue was off");
        String[] texts = {fresh("a"), fresh("Hệ thống"), fresh("")};
        NativeCall.SendBroadCastGameEvent(13, texts[0]);
        NativeCall.SendBroadCastGameEvent(200, texts[1]);
        NativeCall.SendBroadCastGameEvent(999, texts[2]);
        texts = null;
        System.gc();
        BridgeHarness.step(10);
        checkEvents("nothing while the scene changes", new String[] {});
        BridgeHarness.step(40);
        check("queue off after the transition", !BridgeHarness.isPending(), "queue still on");
        checkEvents("queued events after the transition, in order, texts intact",
                new String[] {"0:13:a", "1:13:a", "0:200:Hệ thống", "1:200:Hệ thống", "0:999:", "1:999:"});
    }

    private static byte[] png(int width, int height) throws IOException {
        BufferedImage image = new BufferedImage(width, height, BufferedImage.TYPE_INT_ARGB);
        image.setRGB(0, 0, 0xff336699);
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        ImageIO.write(image, "png", out);
        return out.toByteArray();
    }

    private static void downloadedImages() throws IOException {
        String name = "https://example.org/apps/icon.png";
        NativeCall.CompleteDownloadImage(png(3, 2), fresh(name));
        check("picture cached under its name", BridgeHarness.textureWidth(name) == 3,
                "width " + BridgeHarness.textureWidth(name));
        NativeCall.CompleteDownloadImage(png(5, 2), name);
        check("a new picture replaces the old", BridgeHarness.textureWidth(name) == 5,
                "width " + BridgeHarness.textureWidth(name));
        NativeCall.CompleteDownloadImage(new byte[] {1, 2, 3, 4}, "broken");
        NativeCall.CompleteDownloadImage(null, "none");
        check("no texture for bytes that do not decode", BridgeHarness.textureWidth("broken") == -1, "a texture");
        checkEvents("each download reported as loaded",
                new String[] {"0:6:" + name, "1:6:" + name, "0:6:" + name, "1:6:" + name, "0:6:broken", "1:6:broken",
                    "0:6:none", "1:6:none"});
    }

    private static void deviceDescription() {
        String json = "{\"UID\":\"device-1\",\"language\":\"vi\"}";
        NativeCall.UpdateDeviceInfo(fresh(json));
        check("device description taken", json.equals(BridgeHarness.deviceInfo()), BridgeHarness.deviceInfo());
        NativeCall.UpdateDeviceInfo("not json");
        NativeCall.UpdateDeviceInfo("[1,2]");
        NativeCall.UpdateDeviceInfo(null);
        check("bad descriptions leave the previous one", json.equals(BridgeHarness.deviceInfo()),
                BridgeHarness.deviceInfo());
        checkEvents("the description is not a game event", new String[] {});
    }

    private static void everyHelperArrives() {
        CoreActivity.calls.clear();
        BridgeHarness.callEveryHelper();
        List<String> expected = Arrays.asList(
                "openURL(https://example.org/x?a=1&b=2)",
                "showRateApp()",
                "shareAppLinkOnFaceBook()",
                "requestGetGameData(currentLevel)",
                "saveEncryptGameData(currentLevel,c2VjcmV0)",
                "keepUnreadableGameData(currentLevel)",
                "saveRemoteToken()",
                "requestRemoteConfig()",
                "showInterstitialAds()",
                "checkForInterstitialShowStatus(true)",
                "showRewardedVideo()",
                "submitScore(0,17.0)",
                "showLeaderBoard(0)",
                "loadImageFromUrl(https://example.org/p.png)",
                "sendGoogleAnalyticsEvent(cat,act,niveau_é,1099511627776)",
                "sendGoogleAnalyticsEvent(RATE_12,RATE_12,RATE_12,1)");
        check("every NativeHelper call arrives with its arguments", expected.equals(CoreActivity.calls),
                "got " + CoreActivity.calls);
    }

    private static void missingMethodsDoNothing() {
        CoreActivity.calls.clear();
        SparseActivity.calls.clear();
        BridgeHarness.useBackendFor("games/core/SparseActivity");
        BridgeHarness.callEveryHelper();
        check("only the methods that exist run",
                Arrays.asList("openURL(https://example.org/x?a=1&b=2)", "requestRemoteConfig()")
                        .equals(SparseActivity.calls),
                "got " + SparseActivity.calls);
        BridgeHarness.useBackendFor("games/core/NoSuchActivity");
        BridgeHarness.callEveryHelper();
        BridgeHarness.useBackendFor("games/core/CoreActivity");
        check("nothing reached the real activity meanwhile", CoreActivity.calls.isEmpty(), "got " + CoreActivity.calls);
        BridgeHarness.callEveryHelper();
        check("the library's own backend is back", CoreActivity.calls.size() == 16, "got " + CoreActivity.calls);
    }

    public static void main(String[] args) throws IOException {
        System.load(args[0]);
        System.load(args[1]);
        try {
            earlyEventsWaitForTheFirstScreen();
            eventsWaitDuringATransition();
            downloadedImages();
            deviceDescription();
            everyHelperArrives();
            missingMethodsDoNothing();
        } catch (Throwable t) {
            // A Java exception left pending by the native side surfaces here.
            ++failed;
            failures.add("unexpected " + t);
        } finally {
            BridgeHarness.shutdown();
        }
        for (String f : failures) System.out.println("FAILED " + f);
        System.out.println(passed + " passed, " + failed + " failed");
        System.exit(failed == 0 ? 0 : 1);
    }
}
