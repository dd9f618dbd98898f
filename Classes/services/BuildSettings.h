#pragma once
// The settings of a build that must not live in the code: the two halves of the progress key, the
// progress document's marker, the server's base URL and the checksum salt. They are read once, at
// start, from a small JSON file among the resources, so a build can carry its own values without a
// code change; every version that must read old progress keeps the same key parts and marker.
//
// The file (JSON, comments allowed) holds the strings "blowFishPassKey1" (20 printable ASCII
// characters), "blowFishPassKey2" (19), "verifyKey" (16), "checksumSalt" (12), "serverBaseUrl" (an
// https:// address without a trailing "/"; plain http only when the host itself is 127.0.0.1, ::1
// or localhost, with no user before it) and "fanPageId".
//
// The file is still part of the shipped resources: these values keep casual edits of the progress
// and of requests out, they are not secrets from someone who unpacks the game.

#include <string>

class BuildSettings {
public:
    static constexpr const char* FILE_NAME = "config/build_settings.json";

    // Expected lengths, which the stored progress and the server depend on.
    static constexpr size_t PASS_KEY_1_LENGTH = 20;
    static constexpr size_t PASS_KEY_2_LENGTH = 19;
    static constexpr size_t VERIFY_KEY_LENGTH = 16;
    static constexpr size_t CHECKSUM_SALT_LENGTH = 12;

    // Reads the file through the engine's search paths. A missing, malformed or incomplete file is
    // logged and leaves the settings as they were; returns whether the new values were taken.
    static bool load(const std::string& fileName = FILE_NAME);
    // Tries FILE_NAME once if nothing was loaded yet; true when settings are in force.
    static bool ensureLoaded();
    static bool isLoaded() { return instance().loaded; }
    // Forgets the settings (tests, and a host that switches resource roots).
    static void reset();

    // The Blowfish key of the progress document: the first key part followed by the second (39 characters).
    static std::string getProgressKey();
    static const std::string& getVerifyKey();
    static const std::string& getServerBaseUrl();
    static const std::string& getChecksumSalt();
    static const std::string& getFanPageId();
    // The link the game shares and the desktop copies to the clipboard ("shareLink").
    static const std::string& getShareLink();

private:
    struct Values {
        bool loaded = false;
        bool tried = false;  // ensureLoaded() tries the file once, so a missing one is logged once
        std::string passKey1;
        std::string passKey2;
        std::string verifyKey;
        std::string serverBaseUrl;
        std::string checksumSalt;
        std::string fanPageId;
        std::string shareLink;
    };
    static Values& instance();
};
