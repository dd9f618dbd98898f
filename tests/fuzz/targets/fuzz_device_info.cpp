// The device description of the host.

#include "FuzzSupport.h"
#include "services/CJsonSerializer.h"
#include "services/DeviceInfo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::setUpOnce();
    DeviceInfo info;
    // The result is not checked, so both questions are also asked of an info whose text could not
    // be parsed.
    CJsonSerializer::Deserialize(&info, fuzzsupport::text(data, size));
    (void)info.isVietNamese();
    (void)info.liveInVietNam();
    return 0;
}
