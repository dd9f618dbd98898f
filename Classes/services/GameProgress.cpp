/*
 * Turns the current level into an encrypted text for the host, and the host's stored text back
 * into the level. Saving runs from saveData through saveEncryptedJsonValue and blowFishEncrypt to
 * the ServiceHost. Loading starts in onReceivedGameData, passes through getDecryptedJsonValue and
 * blowFishDecrypt, and ends in CommonConstant::currentLevel. Both directions share cryptBlocks,
 * the progress key, the device identifier and the verify key, so a change of format on one side
 * needs the same change on the other.
 */
#include "services/GameProgress.h"

#include <climits>
#include <cstdint>
#include <cstring>

#include "engine/base/Base64.h"
#include "engine/base/Log.h"
#include "frame/CommonConstant.h"
#include "frame/GameUtils.h"
#include "services/Blowfish.h"
#include "services/BuildSettings.h"
#include "services/CJsonSerializer.h"
#include "services/DeviceInfo.h"
#include "services/ServiceHost.h"

namespace {

// Blowfish works on 64-bit blocks, handled below as two 32-bit halves.
constexpr size_t kBlock = 8;

// The first byte is the lowest: 01 02 03 04 reads as 0x04030201. Each byte is widened before its
// shift, because a byte promoted to int and shifted by 24 could reach the sign bit.
uint32_t readLittleEndian(const unsigned char* bytes) {
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

void writeLittleEndian(uint32_t value, unsigned char* bytes) {
    // The cast keeps the low eight bits after each shift, so 0x04030201 is written as 01 02 03 04,
    // the reverse of readLittleEndian.
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<unsigned char>(value >> (8 * i));
}

// The progress document is written by older versions the same way: each block's halves are
// little-endian words, not the big-endian order of the published cipher description.
void cryptBlocks(std::vector<unsigned char>& bytes, const std::string& key, bool encrypt) {
    const Blowfish cipher(reinterpret_cast<const unsigned char*>(key.data()), key.size());
    // Blocks are transformed in place, with nothing carried from one to the next. Bytes after the
    // last full block stay as they are: 20 bytes give blocks at 0 and 8, then 16 + 8 exceeds 20
    // and the loop ends. Encryption pads to a multiple of 8 first, so only decryption can meet
    // such a rest.
    for (size_t at = 0; at + kBlock <= bytes.size(); at += kBlock) {
        uint32_t left = readLittleEndian(&bytes[at]);
        uint32_t right = readLittleEndian(&bytes[at + 4]);
        if (encrypt)
            cipher.encrypt(left, right);
        else
            cipher.decrypt(left, right);
        writeLittleEndian(left, &bytes[at]);
        writeLittleEndian(right, &bytes[at + 4]);
    }
}

const DeviceInfo* currentDevice() {
    return ServiceHost::get()->getDeviceInfo();
}

}  // namespace

std::string GameProgress::blowFishEncrypt(const std::string& plain, const std::string& key) {
    if (plain.empty()) return plain;
    if (key.empty()) {
        engine::log("GameUtils::blowFishEncrypt: no key; nothing is encrypted");
        return "";
    }
    std::vector<unsigned char> bytes(plain.begin(), plain.end());
    // The remainder is 0 to 7, so the padding is 1 to 8 bytes and never none: 13 bytes get three
    // bytes of value 3, and 16 bytes get a whole block of eights. blowFishDecrypt relies on this
    // to read the count from the last byte.
    const size_t padding = kBlock - bytes.size() % kBlock;
    bytes.insert(bytes.end(), padding, static_cast<unsigned char>(padding));
    cryptBlocks(bytes, key, true);
    return engine::base64Encode(bytes.data(), bytes.size());
}

std::string GameProgress::blowFishDecrypt(const std::string& text, const std::string& key) {
    if (text.empty()) return text;
    if (key.empty()) {
        engine::log("GameUtils::blowFishDecrypt: no key; nothing is decrypted");
        return "";
    }
    std::vector<unsigned char> bytes;
    // The test for no bytes also guards bytes.back() below, which is undefined on an empty vector.
    if (!engine::base64Decode(text, bytes) || bytes.empty()) {
        engine::log("GameUtils::blowFishDecrypt: the text is not Base64");
        return "";
    }
    cryptBlocks(bytes, key, false);
    const size_t n = bytes.back();
    // The last byte counts as a padding length only if it is 1 to 8 and the last n bytes all equal
    // n. An ending of 05 03 03 03 loses three bytes; 05 02 03 loses none. Text without valid
    // padding is returned whole, so a wrong key can yield garbage instead of "", and it is left to
    // the caller's JSON parse to refuse it.
    bool padded = n >= 1 && n <= kBlock && n <= bytes.size();
    for (size_t i = 0; padded && i < n; ++i)
        padded = bytes[bytes.size() - 1 - i] == n;
    if (padded) bytes.resize(bytes.size() - n);
    return std::string(bytes.begin(), bytes.end());
}

void GameProgress::saveData() {
    Json::Value value(Json::objectValue);
    // The level is stored as text because getDecryptedJsonValue passes on only string and object
    // members; a number would come back as an empty value.
    value[CommonConstant::STR_KEY_CURRENT_LEVEL] = std::to_string(CommonConstant::currentLevel);
    saveEncryptedJsonValue(CommonConstant::STR_KEY_CURRENT_LEVEL, value);
}

void GameProgress::saveEncryptedJsonValue(const std::string& key, const Json::Value& value) {
    ServiceHost* host = ServiceHost::get();
    // Clearing needs neither key nor device. onReceivedGameData later takes the empty text as no
    // progress and starts at level 1.
    if (value.isNull()) {
        host->saveEncryptGameData(key, "");
        return;
    }
    const std::string passKey = BuildSettings::getProgressKey();
    // With an empty key blowFishEncrypt would return "", and sending that would replace the stored
    // document with nothing.
    if (!BuildSettings::isLoaded() || passKey.empty()) {
        engine::log("GameUtils::saveEncryptedJsonValue: no build settings; \"%s\" is not saved", key.c_str());
        return;
    }
    const DeviceInfo* device = currentDevice();
    if (device == nullptr || device->getDeviceId().empty()) {
        // A document without a device could never be read back, and would replace a good one.
        engine::log("GameUtils::saveEncryptedJsonValue: no device identifier yet; \"%s\" is not saved",
                    key.c_str());
        return;
    }
    Json::Value document(Json::objectValue);
    document["deviceId"] = device->getDeviceId();
    document["verify"] = BuildSettings::getVerifyKey();
    document["key"] = key;
    document["savedData"] = value;
    host->saveEncryptGameData(key, blowFishEncrypt(CJsonSerializer::styled(document), passKey));
}

std::vector<std::string> GameProgress::getDecryptedJsonValue(const std::string& text) {
    if (text.empty()) return {};
    if (!BuildSettings::ensureLoaded()) {
        engine::log("GameUtils::getDecryptedJsonValue: no build settings; the progress cannot be read");
        return {};
    }
    const std::string plain = blowFishDecrypt(text, BuildSettings::getProgressKey());
    Json::Value root;
    // A missing key and text that is not Base64 both arrive here as an empty plain text, so one
    // test covers them along with failed parsing.
    if (plain.empty() || !CJsonSerializer::parse(plain, root)) {
        engine::log("GameUtils::getDecryptedJsonValue: the stored progress does not decrypt to JSON");
        return {};
    }
    const std::string deviceId = CJsonSerializer::readString(root, "deviceId", "");
    const std::string verify = CJsonSerializer::readString(root, "verify", "");
    std::string name;
    std::string value;
    const Json::Value saved = root.isObject() ? root.get("savedData", Json::Value()) : Json::Value();
    // Exactly one member is accepted: {"currentLevel": "7"} gives the name "currentLevel" and the
    // value "7". With none or several, the name stays empty and the document is refused at the
    // end.
    if (saved.isObject() && saved.size() == 1) {
        name = saved.getMemberNames().front();
        const Json::Value& member = saved[name];
        if (member.isString())
            value = member.asString();
        else if (member.isObject())
            value = CJsonSerializer::styled(member);
    }
    const DeviceInfo* device = currentDevice();
    if (device == nullptr || deviceId != device->getDeviceId()) {
        engine::log("GameUtils::getDecryptedJsonValue: the stored progress belongs to another device");
        return {};
    }
    if (verify != BuildSettings::getVerifyKey()) {
        engine::log("GameUtils::getDecryptedJsonValue: the stored progress has a wrong marker");
        return {};
    }
    if (name.empty()) {
        engine::log("GameUtils::getDecryptedJsonValue: the stored progress has no single savedData member");
        return {};
    }
    return {name, value};
}

void GameProgress::onReceivedGameData(const std::string& text) {
    if (!text.empty()) {
        const std::vector<std::string> saved = getDecryptedJsonValue(text);
        if (saved.size() == 2 && saved[0] == CommonConstant::STR_KEY_CURRENT_LEVEL) {
            // The level text converts as every number from the platform does (digits only, 0 for
            // anything else, wrapping in 32 bits); one that does not fit the level counter starts over.
            const uint32_t level = GameUtils::convertStringToUInt(saved[1]);
            // The range is tested while the value is still unsigned, before the cast could make it
            // negative. "7" gives 7, while "0", "abc" and "3000000000" (above INT_MAX) all give 1.
            CommonConstant::currentLevel = level < 2 || level > INT_MAX ? 1 : static_cast<int>(level);
            return;
        }
        engine::log(
            "MenuScene::onReceivedGameData: the stored progress is unreadable; it is kept aside and "
            "the game starts at level 1");
        // This has to precede saveData, which stores a new document under the same key.
        ServiceHost::get()->keepUnreadableGameData(CommonConstant::STR_KEY_CURRENT_LEVEL);
    }
    CommonConstant::currentLevel = 1;
    saveData();
}
