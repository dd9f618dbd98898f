package games.core;

/** Test-only natives: the engine booted headless inside this JVM, stepped frame by frame. */
final class BridgeHarness {
    private BridgeHarness() {}

    /** A clean engine with no scene and the bridge's queue on, as at process start. */
    static native void boot();
    /** Adds fixed-priority listeners of the game event, like live base layers. */
    static native void addListeners(int count);
    /** Runs the first scene; it switches the queue off when its entry has finished. */
    static native void runFirstScene();
    static native void replaceWithFade(float seconds);
    static native void step(int frames);
    static native boolean isPending();
    /** What the listeners heard since the last call, as "listener:id:text" ("<null>" for no text). */
    static native String[] takeEvents();
    static native String deviceInfo();
    /** The pixel width of the texture cached under key, or -1. */
    static native int textureWidth(String key);
    /** Points NativeHelper at another Java class (JNI form); CoreActivity gives back the library's own. */
    static native void useBackendFor(String className);
    /** Every NativeHelper operation once, with fixed arguments. */
    static native void callEveryHelper();
    /** callEveryHelper that many times, all inside one native call. */
    static native void callEveryHelperRepeatedly(int times);
    /** The Java methods the native side calls, as "name signature" in JNI form. */
    static native String[] javaMethods();
    static native void shutdown();
}
