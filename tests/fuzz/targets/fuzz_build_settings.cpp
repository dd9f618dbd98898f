// build_settings.json, the build's key parts and server address: a file that is taken has every part
// at its length; one that is refused leaves the settings in force as they were.

#include <cstdlib>

#include "FuzzSupport.h"
#include "services/BuildSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::setUpOnce();
    const std::string path = fuzzsupport::writeInput("build_settings.json", data, size);
    const std::string key = BuildSettings::getProgressKey();
    const std::string verify = BuildSettings::getVerifyKey();
    const std::string url = BuildSettings::getServerBaseUrl();
    if (BuildSettings::load(path)) {
        if (BuildSettings::getProgressKey().size() !=
                BuildSettings::PASS_KEY_1_LENGTH + BuildSettings::PASS_KEY_2_LENGTH ||
            BuildSettings::getVerifyKey().size() != BuildSettings::VERIFY_KEY_LENGTH ||
            BuildSettings::getChecksumSalt().size() != BuildSettings::CHECKSUM_SALT_LENGTH ||
            BuildSettings::getServerBaseUrl().empty() || BuildSettings::getServerBaseUrl().back() == '/')
            std::abort();
    } else if (BuildSettings::getProgressKey() != key || BuildSettings::getVerifyKey() != verify ||
               BuildSettings::getServerBaseUrl() != url) {
        std::abort();
    }
    return 0;
}
