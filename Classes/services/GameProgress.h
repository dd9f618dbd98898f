#pragma once
// The saved progress: the highest open level, stored by the host as an encrypted JSON document
// bound to this device. The document names the writing device, carries the game's marker, and
// holds the level under "savedData"; it is encrypted with Blowfish (ECB, PKCS #7 padding, the
// halves of each block read little-endian) under the build's progress key and written as Base64.
//
// The GameUtils members of the same names forward here.

#include <json/json.h>

#include <string>
#include <vector>

class GameProgress {
public:
    // Saves CommonConstant::currentLevel as {"currentLevel": "<level>"}.
    static void saveData();
    // Sends the document with `value` as its "savedData" to the host under `key`; a null value
    // stores "" (nothing). Without a usable key or device nothing is sent (logged): the progress
    // is never handed over unencrypted.
    static void saveEncryptedJsonValue(const std::string& key, const Json::Value& value);
    // [member name, member value] of "savedData", or empty when the text is rejected.
    static std::vector<std::string> getDecryptedJsonValue(const std::string& text);

    // Base64 of the padded, encrypted bytes of `plain`; "" for "" (and, logged, for an empty key).
    static std::string blowFishEncrypt(const std::string& plain, const std::string& key);
    // The plain text of a Base64 text; "" for "", for text that is not Base64 and for an empty key.
    static std::string blowFishDecrypt(const std::string& text, const std::string& key);

    // The answer to the request for the stored progress (the menu's onReceivedGameData): sets
    // currentLevel from a readable document; otherwise starts at level 1 and saves that at once,
    // after handing a non-empty unreadable document to the host to keep, so it is never lost.
    static void onReceivedGameData(const std::string& text);
};
