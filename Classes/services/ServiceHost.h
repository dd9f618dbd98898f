#pragma once
// What the saved progress and the server request need from outside the services: the device
// description the frame keeps, and the few calls that go to the host side of the app (the Java side
// on a phone, the desktop host here). The frame installs one at start; it forwards to the base
// layer's device description and to NativeHelper. Without one, the calls are logged and dropped.

#include <string>

class DeviceInfo;

class ServiceHost {
public:
    virtual ~ServiceHost() = default;

    // The device description received from the host, or null before it has arrived.
    virtual const DeviceInfo* getDeviceInfo() const = 0;
    // Stores `data` under `key`, replacing what was stored (NativeHelper::saveEncryptGameData).
    virtual void saveEncryptGameData(const std::string& key, const std::string& data) = 0;
    // Keeps a stored document that could not be read, so that replacing it loses nothing; the host
    // files it apart from the stored progress and never overwrites an earlier one.
    virtual void keepUnreadableGameData(const std::string& key, const std::string& data) = 0;
    // The server accepted the push token (NativeHelper::saveRemoteToken).
    virtual void saveRemoteToken() = 0;

    // Not owned; null uninstalls.
    static void install(ServiceHost* host);
    static ServiceHost* get();
};
