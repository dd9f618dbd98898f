// A push message of the host.

#include "FuzzSupport.h"
#include "services/CJsonSerializer.h"
#include "services/PushInfo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::setUpOnce();
    Json::Value root;
    if (!CJsonSerializer::parse(fuzzsupport::text(data, size), root)) return 0;
    PushInfo push;
    // Only text that parsed gets here, but nothing above makes sure that the root is an object.
    push.Deserialize(root);
    return 0;
}
