package games.core;

import java.util.ArrayList;
import java.util.List;

/**
 * A Java side that lacks most methods: one is right, one has the wrong signature, one throws. The
 * game must go on as if the missing ones were not asked for, and no exception may reach Java.
 */
public final class SparseActivity {
    private SparseActivity() {}

    static final List<String> calls = new ArrayList<>();

    public static void openURL(String url) { calls.add("openURL(" + url + ")"); }
    public static void submitScore(int board, int score) { calls.add("submitScore(int,int)"); }
    public static void requestRemoteConfig() {
        calls.add("requestRemoteConfig()");
        throw new IllegalStateException("the remote configuration service is down");
    }
}
