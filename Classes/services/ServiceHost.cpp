#include "services/ServiceHost.h"

namespace {
ServiceHost* installed = nullptr;
}

void ServiceHost::install(ServiceHost* host) {
    installed = host;
}

ServiceHost* ServiceHost::get() {
    return installed;
}
