package games.core;

/** The game's native entry points, as the app's Java side declares them. */
public final class NativeCall {
    private NativeCall() {}

    public static native void SendBroadCastGameEvent(int id);

    public static native void SendBroadCastGameEvent(int id, String text);

    public static native void CompleteDownloadImage(byte[] data, String name);

    public static native void UpdateDeviceInfo(String json);
}
