/*
 * Answers the services' requests by parsing and caching the platform's device description and by
 * forwarding the other calls to NativeHelper.
 */
#include "services/NativeServiceHost.h"

#include "frame/CommonFunction.h"
#include "frame/NativeHelper.h"
#include "services/CJsonSerializer.h"

const DeviceInfo* NativeServiceHost::getDeviceInfo() const {
    const std::string& json = CommonFunction::getDeviceInfoJson();
    if (json.empty()) return nullptr;
    if (json != _readJson) {
        // CommonFunction only keeps descriptions that are JSON objects, so this always reads.
        DeviceInfo device;
        // Reading into a local first leaves the cached device and its text untouched if the read
        // fails.
        if (!CJsonSerializer::Deserialize(&device, json)) return nullptr;
        _device = device;
        _readJson = json;
    }
    // The member is updated in place, so pointers handed out earlier see the new description too.
    return &_device;
}

void NativeServiceHost::saveEncryptGameData(const std::string& key, const std::string& data) {
    NativeHelper::saveEncryptGameData(key, data);
}

void NativeServiceHost::keepUnreadableGameData(const std::string& key) {
    NativeHelper::keepUnreadableGameData(key);
}

void NativeServiceHost::saveRemoteToken() {
    NativeHelper::saveRemoteToken();
}
