#pragma once
// What the saved progress and the server request need from outside the services: the device
// description the platform sent, and the few calls that go to the platform (the Java side on a
// phone, the desktop host on a computer). Unless another is installed (tests do), the one in force
// is NativeServiceHost, which reads the description through CommonFunction and calls NativeHelper.

#include <string>

class DeviceInfo;

class ServiceHost {
public:
    virtual ~ServiceHost() = default;

    // The device description received from the host, or null before it has arrived.
    virtual const DeviceInfo* getDeviceInfo() const = 0;
    // Stores `data` under `key`, replacing what was stored (NativeHelper::saveEncryptGameData).
    virtual void saveEncryptGameData(const std::string& key, const std::string& data) = 0;
    // The document stored under `key` could not be read: the platform keeps it, apart from the
    // progress and from earlier kept ones, before the next save replaces it
    // (NativeHelper::keepUnreadableGameData).
    virtual void keepUnreadableGameData(const std::string& key) = 0;
    // The server accepted the push token (NativeHelper::saveRemoteToken).
    virtual void saveRemoteToken() = 0;

    // Not owned; null puts NativeServiceHost back.
    static void install(ServiceHost* host);
    static ServiceHost* get();
};
