#include "services/BuildSettings.h"

#include <json/json.h>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/net/Url.h"
#include "services/CJsonSerializer.h"

namespace {

// The unsigned type makes bytes from 0x80 up compare as large values instead of negative ones, so
// UTF-8 text is refused. Empty text passes here and is left to the length test in checkPart.
bool isPrintableAscii(const std::string& text) {
    for (unsigned char ch : text)
        if (ch < 0x20 || ch > 0x7E) return false;
    return true;
}

// A fixed-length printable setting; logs what is wrong with it.
bool checkPart(const std::string& fileName, const char* key, const std::string& value, size_t length) {
    if (value.size() == length && isPrintableAscii(value)) return true;
    engine::log("BuildSettings::load: \"%s\" in %s must be %zu printable ASCII characters", key,
                fileName.c_str(), length);
    return false;
}

// Requests carry the device identifier and push token, so they go over TLS; plain HTTP is accepted
// only for a server on this machine (the tests' loopback server). The address is read by the same
// parser the transfer uses: "http://127.0.0.1:1@10.0.0.5" names the host 10.0.0.5 (with a user
// "127.0.0.1"), so it is refused.
bool isAcceptedBaseUrl(const std::string& text) {
    engine::Url url;
    if (!engine::Url::parse(text, url)) return false;
    if (url.getScheme() == "https") return true;
    return url.getScheme() == "http" && url.isLoopbackHost() && !url.hasUserInfo();
}

}  // namespace

// Built on first use, so it does not depend on the order in which static objects are initialised.
BuildSettings::Values& BuildSettings::instance() {
    static Values values;
    return values;
}

bool BuildSettings::load(const std::string& fileName) {
    const std::string path = engine::FileUtils::getInstance()->fullPathForFilename(fileName);
    std::string text;
    if (path.empty() || !engine::FileUtils::readFile(path, text)) {
        engine::logWarning("BuildSettings::load: cannot read %s", fileName.c_str());
        return false;
    }
    Json::Value root;
    if (!CJsonSerializer::parse(text, root) || !root.isObject()) {
        engine::logWarning("BuildSettings::load: %s is not a JSON object", fileName.c_str());
        return false;
    }
    Values next;
    next.passKey1 = CJsonSerializer::readString(root, "blowFishPassKey1", "");
    next.passKey2 = CJsonSerializer::readString(root, "blowFishPassKey2", "");
    next.verifyKey = CJsonSerializer::readString(root, "verifyKey", "");
    next.checksumSalt = CJsonSerializer::readString(root, "checksumSalt", "");
    next.serverBaseUrl = CJsonSerializer::readString(root, "serverBaseUrl", "");
    next.fanPageId = CJsonSerializer::readString(root, "fanPageId", "");
    next.shareLink = CJsonSerializer::readString(root, "shareLink", "");
    bool ok = checkPart(fileName, "blowFishPassKey1", next.passKey1, PASS_KEY_1_LENGTH);
    ok = checkPart(fileName, "blowFishPassKey2", next.passKey2, PASS_KEY_2_LENGTH) && ok;
    ok = checkPart(fileName, "verifyKey", next.verifyKey, VERIFY_KEY_LENGTH) && ok;
    ok = checkPart(fileName, "checksumSalt", next.checksumSalt, CHECKSUM_SALT_LENGTH) && ok;
    if (!isAcceptedBaseUrl(next.serverBaseUrl) || next.serverBaseUrl.back() == '/') {
        engine::log(
            "BuildSettings::load: \"serverBaseUrl\" in %s must be an https:// address without a "
            "trailing \"/\"",
            fileName.c_str());
        ok = false;
    }
    if (!ok) return false;
    next.loaded = true;
    next.tried = true;
    instance() = next;
    return true;
}

bool BuildSettings::ensureLoaded() {
    if (!instance().loaded && !instance().tried) {
        // Set before the call because a failing load leaves the shared values alone, and the next
        // getter would try the file again.
        instance().tried = true;
        load();
    }
    return instance().loaded;
}

// Also clears the tried flag, so the next getter reads the default file again. References handed
// out earlier stay valid but now show the emptied strings.
void BuildSettings::reset() {
    instance() = Values();
}

// Joined anew on each call, hence returned by value, unlike the getters below.
std::string BuildSettings::getProgressKey() {
    ensureLoaded();
    return instance().passKey1 + instance().passKey2;
}

const std::string& BuildSettings::getVerifyKey() {
    ensureLoaded();
    return instance().verifyKey;
}

const std::string& BuildSettings::getServerBaseUrl() {
    ensureLoaded();
    return instance().serverBaseUrl;
}

const std::string& BuildSettings::getChecksumSalt() {
    ensureLoaded();
    return instance().checksumSalt;
}

const std::string& BuildSettings::getFanPageId() {
    ensureLoaded();
    return instance().fanPageId;
}

const std::string& BuildSettings::getShareLink() {
    ensureLoaded();
    return instance().shareLink;
}
