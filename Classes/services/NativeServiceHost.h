#pragma once
// The services' way to the platform in the running game: the device description is the one the
// platform last sent (CommonFunction keeps its text), and the calls go through NativeHelper to the
// backend the front end installed.

#include <string>

#include "services/DeviceInfo.h"
#include "services/ServiceHost.h"

class NativeServiceHost : public ServiceHost {
public:
    // Null until the platform has sent a description; read again whenever a new one has come.
    const DeviceInfo* getDeviceInfo() const override;
    void saveEncryptGameData(const std::string& key, const std::string& data) override;
    void keepUnreadableGameData(const std::string& key) override;
    void saveRemoteToken() override;

private:
    mutable std::string _readJson;  // the description text _device was read from
    mutable DeviceInfo _device;
};
