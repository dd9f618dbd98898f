/*
 * Holds the one host that the services share, with NativeServiceHost as the fallback.
 */
#include "services/ServiceHost.h"

#include "services/NativeServiceHost.h"

namespace {
ServiceHost* installed = nullptr;
}

void ServiceHost::install(ServiceHost* host) {
    installed = host;
}

ServiceHost* ServiceHost::get() {
    // Built on the first call, even while another host is installed.
    static NativeServiceHost native;
    return installed != nullptr ? installed : &native;
}
