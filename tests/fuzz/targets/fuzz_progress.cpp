// A stored progress document, as the host hands it back: whatever the text, reading it must not
// crash and gives either nothing or exactly two strings.

#include <cstdlib>

#include "FuzzSupport.h"
#include "services/DeviceInfo.h"
#include "services/GameProgress.h"
#include "services/ServiceHost.h"

namespace {

class FuzzHost : public ServiceHost {
public:
    FuzzHost() {
        Json::Value root(Json::objectValue);
        root["UID"] = "fuzz-device";
        _device.Deserialize(root);
    }
    const DeviceInfo* getDeviceInfo() const override { return &_device; }
    void saveEncryptGameData(const std::string&, const std::string&) override {}
    void keepUnreadableGameData(const std::string&) override {}
    void saveRemoteToken() override {}

private:
    DeviceInfo _device;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::setUpOnce();
    static FuzzHost host;
    ServiceHost::install(&host);
    const std::vector<std::string> saved = GameProgress::getDecryptedJsonValue(fuzzsupport::text(data, size));
    if (!saved.empty() && (saved.size() != 2 || saved[0].empty())) std::abort();
    return 0;
}
