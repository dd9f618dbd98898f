package games.core;

import java.awt.image.BufferedImage;
import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.lang.reflect.Method;
import java.lang.reflect.Modifier;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Paths;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.Set;
import java.util.TreeSet;
import java.util.regex.Matcher;
import java.util.regex.Pattern;
import javax.imageio.ImageIO;

/**
 * The bridge seen from the Java side: events sent through NativeCall reach every listener in order
 * with their texts, wait while a scene changes, and NativeHelper's calls arrive in CoreActivity with
 * their arguments, the Java methods the native side calls are the README's list, and no call leaves a
 * local reference behind. Arguments: the JNI library, the harness library and the README. Prints
 * "N passed, N failed".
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

    // The JNI signature of a Java method, as GetStaticMethodID wants it.
    private static String jniType(Class<?> type) {
        if (type == void.class) return "V";
        if (type == boolean.class) return "Z";
        if (type == int.class) return "I";
        if (type == long.class) return "J";
        if (type == float.class) return "F";
        if (type == double.class) return "D";
        if (type.isArray()) return "[" + jniType(type.getComponentType());
        return "L" + type.getName().replace('.', '/') + ";";
    }

    private static String jniSignature(Method method) {
        StringBuilder b = new StringBuilder("(");
        for (Class<?> p : method.getParameterTypes()) b.append(jniType(p));
        return b.append(')').append(jniType(method.getReturnType())).toString();
    }

    // The README's list of the Java methods the native side calls: its table rows "| `name` | `(...)V` |".
    private static List<String> readmeMethods(String readme) throws IOException {
        Pattern row = Pattern.compile("^\\|\\s*`(\\w+)`\\s*\\|\\s*`(\\([^`]*\\)[VZIJFD])`\\s*\\|");
        List<String> methods = new ArrayList<>();
        for (String line : Files.readAllLines(Paths.get(readme), StandardCharsets.UTF_8)) {
            Matcher m = row.matcher(line);
            if (m.find()) methods.add(m.group(1) + " " + m.group(2));
        }
        return methods;
    }

    private static void theJavaSideContractIsTheReadmeList(String readme) throws IOException {
        List<String> listed = readmeMethods(readme);
        List<String> called = Arrays.asList(BridgeHarness.javaMethods());
        check("the README lists each Java method the native side calls, with its signature",
                new TreeSet<>(listed).equals(new TreeSet<>(called)) && listed.size() == called.size(),
                "README " + listed + " native side " + called);

        // Each listed method reaches the Java side when its NativeHelper operation runs.
        CoreActivity.calls.clear();
        BridgeHarness.callEveryHelper();
        Set<String> reached = new TreeSet<>();
        for (String call : CoreActivity.calls) reached.add(call.substring(0, call.indexOf('(')));
        Set<String> names = new TreeSet<>();
        for (String method : called) names.add(method.substring(0, method.indexOf(' ')));
        check("every listed method is called by some NativeHelper operation", reached.equals(names),
                "reached " + reached + " listed " + names);

        // And this Java side offers each with exactly that signature, as a phone's must.
        Set<String> offered = new TreeSet<>();
        for (Method method : CoreActivity.class.getDeclaredMethods())
            if (Modifier.isStatic(method.getModifiers()) && Modifier.isPublic(method.getModifiers()))
                offered.add(method.getName() + " " + jniSignature(method));
        check("the test's CoreActivity offers every listed method", offered.containsAll(called),
                "offered " + offered);
    }

    private static void manyCallsInOneNativeFrameLeaveNoLocalReference() {
        // A reference leaked per call exceeds the frame's capacity long before this ends; the JVM's
        // checks then print "JNI local refs: N, exceeds capacity", which fails the test.
        CoreActivity.calls.clear();
        BridgeHarness.callEveryHelperRepeatedly(40);
        check("every call of many in one native frame arrives", CoreActivity.calls.size() == 40 * 16,
                "got " + CoreActivity.calls.size());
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
            theJavaSideContractIsTheReadmeList(args[2]);
            manyCallsInOneNativeFrameLeaveNoLocalReference();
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
