// A server answer's body, with every question the base layer can ask of it.

#include "FuzzSupport.h"
#include "services/CJsonSerializer.h"
#include "services/ResponseData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::setUpOnce();
    ResponseData response;
    if (!CJsonSerializer::Deserialize(&response, fuzzsupport::text(data, size))) return 0;
    (void)response.isMaintainance();
    (void)response.getMaintainanceMessage();
    (void)response.getForceUpdateAppLink();
    (void)response.isNeedForceUpdate();
    return 0;
}
