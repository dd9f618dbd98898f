// The promoted apps of the remote configuration: each element of "listApps" with the list's base URL.

#include "FuzzSupport.h"
#include "services/AppInfo.h"
#include "services/CJsonSerializer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::setUpOnce();
    Json::Value root;
    if (!CJsonSerializer::parse(fuzzsupport::text(data, size), root)) return 0;
    const std::string baseUrl = CJsonSerializer::readString(root, "baseUrl", "");
    const Json::Value apps = root.isObject() ? root.get("listApps", Json::Value()) : Json::Value();
    if (!apps.isArray()) return 0;
    for (Json::Value::ArrayIndex i = 0; i < apps.size(); ++i) {
        Json::Value element = apps[i];
        AppInfo app(baseUrl);
        app.Deserialize(element);
        (void)app.getImageLink();
        (void)app.isVietNameseApp();
    }
    return 0;
}
