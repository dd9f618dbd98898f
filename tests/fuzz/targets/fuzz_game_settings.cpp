// The remote game settings. Whatever arrives, the counter the level-passed screen divides by stays 1
// or more.

#include <cstdlib>

#include "FuzzSupport.h"
#include "services/CJsonSerializer.h"
#include "services/GameSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::setUpOnce();
    Json::Value root;
    if (!CJsonSerializer::parse(fuzzsupport::text(data, size), root)) return 0;
    GameSettings settings;
    settings.Deserialize(root);
    if (settings.getInterstitialAdCounter() < 1) std::abort();
    return 0;
}
