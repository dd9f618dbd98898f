// Saved progress: the cipher against vectors made with OpenSSL's own Blowfish (its key length set to
// our 39 bytes, each block's words byte-swapped to our little-endian halves), the document and its
// checks, and what the game does with a stored document it cannot read.

#include <gtest/gtest.h>

#include <json/json.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ServicesTestSupport.h"
#include "engine/base/Base64.h"
#include "engine/base/Log.h"
#include "frame/CommonFunction.h"
#include "frame/GameUtils.h"
#include "frame/NativeBackend.h"
#include "frame/NativeHelper.h"
#include "services/Blowfish.h"
#include "services/GameProgress.h"

namespace {

using servicestest::kProgressKey;
using servicestest::kVerifyKey;

// A text that is not Base64 marks the test as failed but does not stop it, since a helper that
// returns a value cannot use ASSERT. The caller then goes on with whatever bytes were filled in,
// so callers that index into the result check its size first.
std::vector<unsigned char> decodeBase64(const std::string& text) {
    std::vector<unsigned char> bytes;
    EXPECT_TRUE(engine::base64Decode(text, bytes)) << text;
    return bytes;
}

// The cipher class takes a block as two 32-bit numbers, so no byte order enters here. How the
// bytes of a text become those two halves is covered by the known answers of the next test.
TEST(BlowfishTest, PublishedBlockVectors) {
    // Big-endian blocks of the cipher's published test set.
    struct Case {
        std::vector<unsigned char> key;
        uint32_t left, right, cipherLeft, cipherRight;
    };
    const Case cases[] = {
        {{0, 0, 0, 0, 0, 0, 0, 0}, 0x00000000, 0x00000000, 0x4EF99745, 0x6198DD78},
        {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, 0xFFFFFFFF, 0xFFFFFFFF, 0x51866FD5, 0xB85ECB8A},
        {{0x30, 0, 0, 0, 0, 0, 0, 0}, 0x10000000, 0x00000001, 0x7D856F9A, 0x613063F2},
        {{0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF}, 0x11111111, 0x11111111, 0x61F9C380, 0x2281B096},
    };
    for (const Case& c : cases) {
        // Printed in hex, so a failure can be matched by eye with the cipherLeft column of the
        // table.
        SCOPED_TRACE(testing::Message() << std::hex << c.cipherLeft);
        Blowfish cipher(c.key.data(), c.key.size());
        // Both calls change their arguments in place. Working on copies keeps the case's own
        // halves for the comparison after decrypting.
        uint32_t left = c.left, right = c.right;
        cipher.encrypt(left, right);
        EXPECT_EQ(left, c.cipherLeft);
        EXPECT_EQ(right, c.cipherRight);
        // This decrypts what encrypt has just left in the two halves, so the same pair must return
        // to the plain values.
        cipher.decrypt(left, right);
        EXPECT_EQ(left, c.left);
        EXPECT_EQ(right, c.right);
    }
}

// These go through the GameUtils entry points, while the tests below call those of GameProgress.
// The lengths follow from the padding: "a" fills one block of 8 bytes, which is 12 Base64
// characters, and the 29-byte JSON text is padded to 32 bytes, which is 44 characters.
TEST(GameProgressCipherTest, KnownAnswersWithTheFullLengthKey) {
    struct Case {
        std::string plain;
        const char* key;
        const char* stored;
    };
    const Case cases[] = {
        {"a", kProgressKey, "R/1k24owDSI="},
        {"12345678", kProgressKey, "2GDw4lyTfR9oqwKd8DriCA=="},
        {"Quorridor", kProgressKey, "9HwDSEXIaN77W2TStILDEQ=="},
        {"{\n   \"currentLevel\" : \"12\"\n}\n", kProgressKey,
         "m9yq76Y4IvghMLr/etEgNJVgE8gW13yMOYwxt9rF0tc="},
        {"abcdefghijklmnop", kProgressKey, "NK8vQ+lEYDeFgg1c/S4UKWirAp3wOuII"},
        // A key shorter than a word is repeated.
        {"12345678", "k", "FNzmdA4zw4OqKje43hw8MQ=="},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.plain);
        EXPECT_EQ(GameUtils::blowFishEncrypt(c.plain, c.key), c.stored);
        // Decrypting starts from the fixed text in the table and not from the line above's result,
        // so an error made alike in both directions cannot cancel itself out.
        EXPECT_EQ(GameUtils::blowFishDecrypt(c.stored, c.key), c.plain);
    }
}

TEST(GameProgressCipherTest, PaddingAlwaysAddsOneToEightBytes) {
    // The range crosses the block boundaries at 8 and 16. It starts at 1 because an empty text
    // gets no padding block at all, as the next test shows.
    for (size_t length = 1; length <= 17; ++length) {
        SCOPED_TRACE(length);
        const std::string plain(length, 'x');
        const std::string stored = GameProgress::blowFishEncrypt(plain, kProgressKey);
        // The integer division counts the full blocks and one more holds the padding: 7 bytes give
        // (0 + 1) * 8 = 8, 8 bytes give 16, and 17 bytes give 24.
        EXPECT_EQ(decodeBase64(stored).size(), (length / 8 + 1) * 8);
        EXPECT_EQ(GameProgress::blowFishDecrypt(stored, kProgressKey), plain);
    }
    // A multiple of 8 gets a whole block of eights: the same block that eight eights encrypt to.
    const std::vector<unsigned char> eight =
        decodeBase64(GameProgress::blowFishEncrypt("12345678", kProgressKey));
    const std::vector<unsigned char> eights =
        decodeBase64(GameProgress::blowFishEncrypt(std::string(8, '\x08'), kProgressKey));
    // The iterators below step 8 bytes into these vectors, so a shorter result has to end the test
    // here.
    ASSERT_EQ(eight.size(), 16u);
    ASSERT_EQ(eights.size(), 16u);
    // The second block of one text equals the first block of the other only because each block is
    // encrypted on its own. Chaining the blocks would change the stored format and break this
    // comparison.
    EXPECT_EQ(std::vector<unsigned char>(eight.begin() + 8, eight.end()),
              std::vector<unsigned char>(eights.begin(), eights.begin() + 8));
}

TEST(GameProgressCipherTest, EmptyTextsAndBrokenInput) {
    // Empty stays empty in both directions, without even the block of padding that other texts of
    // whole blocks get.
    EXPECT_EQ(GameProgress::blowFishEncrypt("", kProgressKey), "");
    EXPECT_EQ(GameProgress::blowFishDecrypt("", kProgressKey), "");
    {
        engine::LogCapture capture;
        EXPECT_EQ(GameProgress::blowFishDecrypt("not base64 at all!", kProgressKey), "");
        EXPECT_TRUE(capture.contains("not Base64"));
    }
    // Broken padding keeps every byte; a trailing partial block is left as it was.
    const std::vector<unsigned char> block =
        decodeBase64(GameProgress::blowFishEncrypt("1234567", kProgressKey));
    // "1234567" is padded with a single 0x01 to 8 bytes. The added 'Z' makes 9: one whole block to
    // decrypt and one byte left over.
    std::vector<unsigned char> longer = block;
    longer.push_back('Z');
    const std::string decrypted =
        GameProgress::blowFishDecrypt(engine::base64Encode(longer.data(), longer.size()), kProgressKey);
    // The last byte is now 'Z', which is 90 and no padding count from 1 to 8, so nothing is
    // stripped and the old 0x01 stays visible. In the literal, the hex escape ends before the Z
    // because Z is not a hex digit.
    EXPECT_EQ(decrypted, std::string("1234567\x01Z", 9));
}

// ---- the document ------------------------------------------------------------------------------

class GameProgressTest : public servicestest::ServicesTest {
protected:
    // A document as another writer could have made it, encrypted under `key`.
    static std::string storedDocument(const Json::Value& document, const std::string& key = kProgressKey) {
        return GameProgress::blowFishEncrypt(CJsonSerializer::styled(document), key);
    }
    // The saved value goes in as it is given, so a case can pass null, a plain string or an object
    // with the wrong members. The "key" member says currentLevel whatever the saved object holds.
    static Json::Value document(const std::string& deviceId, const std::string& verify,
                                const Json::Value& saved) {
        Json::Value root(Json::objectValue);
        root["deviceId"] = deviceId;
        root["verify"] = verify;
        root["key"] = "currentLevel";
        root["savedData"] = saved;
        return root;
    }
    // The level is stored as text, "12" and not 12. Json::Value compares types too, so a number
    // would not equal this.
    static Json::Value level(const std::string& text) {
        Json::Value saved(Json::objectValue);
        saved["currentLevel"] = text;
        return saved;
    }
};

TEST_F(GameProgressTest, SaveDataWritesTheDocumentThatReadsBackOnTheSameDevice) {
    host.setDeviceId("device-A");
    CommonConstant::currentLevel = 12;
    GameProgress::saveData();
    ASSERT_EQ(host.saved.size(), 1u);
    EXPECT_EQ(host.saved[0].first, "currentLevel");
    const std::string stored = host.saved[0].second;

    Json::Value root;
    // The text is decrypted and parsed by hand here, so the members can be looked at without the
    // checks that getDecryptedJsonValue makes.
    ASSERT_TRUE(CJsonSerializer::parse(GameProgress::blowFishDecrypt(stored, kProgressKey), root));
    EXPECT_EQ(root["deviceId"].asString(), "device-A");
    EXPECT_EQ(root["verify"].asString(), kVerifyKey);
    EXPECT_EQ(root["key"].asString(), "currentLevel");
    EXPECT_EQ(root["savedData"], level("12"));
    // The four members above were each found with a value, so a size of 4 means that the document
    // holds nothing else.
    EXPECT_EQ(root.size(), 4u);

    // The result is a flat pair: the name of the saved member, then its value. An empty vector
    // stands for a refused document.
    EXPECT_EQ(GameProgress::getDecryptedJsonValue(stored), (std::vector<std::string>{"currentLevel", "12"}));

    // The same document on another device is refused, and the menu then starts over at level 1
    // while keeping the refused document.
    host.setDeviceId("device-B");
    engine::LogCapture capture;
    EXPECT_TRUE(GameProgress::getDecryptedJsonValue(stored).empty());
    EXPECT_TRUE(capture.contains("another device"));
    // This drops the call recorded by the first save, so the list below holds just what the
    // received document causes. The saved documents are not cleared, which is why the new one is
    // at index 1.
    host.calls.clear();
    GameProgress::onReceivedGameData(stored);
    EXPECT_EQ(CommonConstant::currentLevel, 1);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"keep currentLevel", "save currentLevel"}));
    ASSERT_EQ(host.saved.size(), 2u);
    // The replacement was written under device-B, so it reads back on the device that refused the
    // first one.
    EXPECT_EQ(GameProgress::getDecryptedJsonValue(host.saved[1].second),
              (std::vector<std::string>{"currentLevel", "1"}));
}

TEST_F(GameProgressTest, UnreadableDocumentsAreRejectedWithALogLine) {
    host.setDeviceId("device-A");
    const std::string good = storedDocument(document("device-A", kVerifyKey, level("7")));
    std::vector<unsigned char> cut = decodeBase64(good);
    // Dividing by 16 halves the number of 8-byte blocks, rounding down: 200 bytes are 25 blocks
    // and leave 12, or 96 bytes.
    cut.resize(cut.size() / 16 * 8);  // whole blocks, so only the text itself is short
    Json::Value two = level("7");
    two["other"] = "1";
    Json::Value nested(Json::objectValue);
    nested["currentLevel"] = level("7");
    struct Case {
        const char* name;
        std::string text;
        const char* log;
    };
    // Each document is broken at a different depth, and the log text tells which check refused it:
    // the Base64, the JSON, the device, the marker, then the saved data. The documents with a bad
    // marker or bad saved data therefore carry the right device. The array has no deviceId, so it
    // is reported as coming from another device.
    const Case cases[] = {
        {"truncated", engine::base64Encode(cut.data(), cut.size()), "does not decrypt to JSON"},
        {"truncated text", good.substr(0, good.size() - 3), "not Base64"},
        {"not Base64", "%%%%" + good, "not Base64"},
        {"another key", storedDocument(document("device-A", kVerifyKey, level("7")), "another key entirely"),
         "does not decrypt to JSON"},
        {"wrong marker", storedDocument(document("device-A", "NotTheGameMarker", level("7"))),
         "wrong marker"},
        {"no marker", storedDocument(document("device-A", "", level("7"))), "wrong marker"},
        {"plain JSON, unencrypted",
         engine::base64Encode(CJsonSerializer::styled(document("device-A", kVerifyKey, level("7")))),
         "does not decrypt to JSON"},
        {"savedData missing", storedDocument(document("device-A", kVerifyKey, Json::Value())), "no single"},
        {"savedData not an object", storedDocument(document("device-A", kVerifyKey, Json::Value("7"))),
         "no single"},
        {"two members", storedDocument(document("device-A", kVerifyKey, two)), "no single"},
        {"empty object", storedDocument(document("device-A", kVerifyKey, Json::Value(Json::objectValue))),
         "no single"},
        {"JSON but not an object", GameProgress::blowFishEncrypt("[1, 2, 3]", kProgressKey),
         "another device"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::LogCapture capture;
        EXPECT_TRUE(GameProgress::getDecryptedJsonValue(c.text).empty());
        EXPECT_TRUE(capture.contains(c.log)) << capture.text();
    }
    EXPECT_TRUE(GameProgress::getDecryptedJsonValue("").empty());
    // A member that is an object comes back as its JSON text.
    const std::vector<std::string> object =
        GameProgress::getDecryptedJsonValue(storedDocument(document("device-A", kVerifyKey, nested)));
    ASSERT_EQ(object.size(), 2u);
    // The text is parsed again before comparing, so its spacing and line breaks do not matter.
    Json::Value inner;
    ASSERT_TRUE(CJsonSerializer::parse(object[1], inner));
    EXPECT_EQ(inner, level("7"));
}

TEST_F(GameProgressTest, ReceivedGameDataSetsTheLevelOrStartsOverKeepingWhatWasStored) {
    host.setDeviceId("device-A");
    Json::Value otherName(Json::objectValue);
    // The document itself is readable, but its one member is not currentLevel. It is treated like
    // a refused one: kept, then replaced.
    otherName["highScore"] = "40";
    struct Case {
        const char* name;
        std::string text;
        int level;
        bool startsOver;
    };
    // A readable document with a bad number gives level 1 without starting over, so nothing is
    // saved. 4294967297 is 2^32 + 1 and leaves 1 in 32 bits, while 3000000000 is above the largest
    // signed 32-bit value, 2147483647. The garbage is valid Base64 that decrypts to "a", which is
    // no JSON document.
    const Case cases[] = {
        {"level 135", storedDocument(document("device-A", kVerifyKey, level("135"))), 135, false},
        {"level 2", storedDocument(document("device-A", kVerifyKey, level("2"))), 2, false},
        {"level 1", storedDocument(document("device-A", kVerifyKey, level("1"))), 1, false},
        {"level 0", storedDocument(document("device-A", kVerifyKey, level("0"))), 1, false},
        {"not digits", storedDocument(document("device-A", kVerifyKey, level("12a"))), 1, false},
        {"wraps to 1", storedDocument(document("device-A", kVerifyKey, level("4294967297"))), 1, false},
        {"above the counter", storedDocument(document("device-A", kVerifyKey, level("3000000000"))), 1,
         false},
        {"another name", storedDocument(document("device-A", kVerifyKey, otherName)), 1, true},
        {"garbage", "R/1k24owDSI=", 1, true},
        {"nothing stored", "", 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.calls.clear();
        // No case expects 0, so a level of 1 afterwards was set by this call and is not left over
        // from the case before.
        CommonConstant::currentLevel = 0;
        GameProgress::onReceivedGameData(c.text);
        EXPECT_EQ(CommonConstant::currentLevel, c.level);
        // Only a start-over saves at once, and whatever was stored and refused is kept first.
        std::vector<std::string> expected;
        // With an empty text there is nothing to keep, so only the save is expected. The vectors
        // are compared in order, so a save made ahead of the keep would fail.
        if (c.startsOver && !c.text.empty()) expected.push_back("keep currentLevel");
        if (c.startsOver) expected.push_back("save currentLevel");
        EXPECT_EQ(host.calls, expected);
    }
}

TEST_F(GameProgressTest, NothingIsSavedWithoutADeviceOrSettings) {
    CommonConstant::currentLevel = 5;
    {
        engine::LogCapture capture;
        GameProgress::saveData();  // no device description yet
        EXPECT_TRUE(capture.contains("no device identifier"));
    }
    host.setDeviceId("device-A");
    // The reset drops the loaded settings, and the resource root set next has none to load in
    // their place.
    BuildSettings::reset();
    engine::FileUtils::getInstance()->setResourceRoot(QUORRIDOR_FIXTURES_DIR);  // no config there
    {
        engine::LogCapture capture;
        GameProgress::saveData();
        EXPECT_TRUE(capture.contains("no build settings"));
        // Reading needs the key from the settings as well, so this stored text gives nothing
        // although it is valid Base64.
        EXPECT_TRUE(GameProgress::getDecryptedJsonValue("R/1k24owDSI=").empty());
    }
    EXPECT_TRUE(host.saved.empty()) << "the progress never leaves unencrypted";
    // A null value is how the game clears a stored document.
    GameProgress::saveEncryptedJsonValue("currentLevel", Json::Value());
    // The settings are still missing here, so clearing works without a key. It hands the host an
    // empty text in place of an encrypted document.
    ASSERT_EQ(host.saved.size(), 1u);
    EXPECT_EQ(host.saved[0].second, "");
}

// What reaches the platform through NativeHelper when no other host is installed.
class ProgressBackend : public NativeBackend {
public:
    // Saves and keeps go into one list, so a test can check their order as well as their number.
    std::vector<std::string> calls;
    // Each save overwrites this, so a test that needs an earlier document has to copy it first.
    std::string lastSaved;
    void openURL(const std::string&) override {}
    void showRateApp(const std::string&) override {}
    void shareAppLinkOnFaceBook() override {}
    void requestGetGameData(const std::string&) override {}
    void saveEncryptGameData(const std::string& key, const std::string& data) override {
        calls.push_back("save " + key);
        lastSaved = data;
    }
    void keepUnreadableGameData(const std::string& key) override { calls.push_back("keep " + key); }
    // Recorded, unlike the empty overrides, so a token save made along with the progress would
    // break the exact comparison of the calls.
    void saveRemoteToken() override { calls.push_back("saveRemoteToken"); }
    void requestRemoteConfig() override {}
    void showInterstitialAds() override {}
    void checkForInterstitialShowStatus(bool) override {}
    void showRewardedVideo() override {}
    void submitScore(int, float) override {}
    void showLeaderBoard(int) override {}
    void loadImageFromUrl(const std::string&) override {}
    void sendGoogleAnalyticsEvent(const std::string&, const std::string&, const std::string&,
                                  int64_t) override {}
};

TEST_F(GameProgressTest, TheRunningGameUsesThePlatformsDescriptionAndNativeHelper) {
    // The fixture's host has to go first; with it in place the saves would not reach NativeHelper
    // and this backend.
    ServiceHost::install(nullptr);
    ProgressBackend backend;
    NativeHelper::setBackend(&backend);
    // Forgets the device description, so the first save below finds no device identifier and must
    // write nothing.
    CommonFunction::reset();

    CommonConstant::currentLevel = 9;
    GameProgress::saveData();
    EXPECT_TRUE(backend.calls.empty()) << "nothing is saved before the platform has described the device";

    CommonFunction::updateDeviceInfo(R"({"UID": "device-N", "language": "en"})");
    GameProgress::saveData();
    ASSERT_EQ(backend.calls, std::vector<std::string>{"save currentLevel"});
    // The start-over further down saves again and replaces lastSaved, so the document of device-N
    // is copied here.
    const std::string stored = backend.lastSaved;
    EXPECT_EQ(GameProgress::getDecryptedJsonValue(stored), (std::vector<std::string>{"currentLevel", "9"}));

    // A new description from the platform is the one checked from then on.
    CommonFunction::updateDeviceInfo(R"({"UID": "device-M"})");
    backend.calls.clear();
    // The document names device-N while the current description says device-M, so it is kept and
    // level 1 is saved over it.
    GameProgress::onReceivedGameData(stored);
    EXPECT_EQ(CommonConstant::currentLevel, 1);
    EXPECT_EQ(backend.calls, (std::vector<std::string>{"keep currentLevel", "save currentLevel"}));

    // The backend is a local object and NativeHelper holds a pointer to it, so the pointer is
    // cleared before the object goes out of scope.
    NativeHelper::setBackend(nullptr);
    CommonFunction::reset();
}

// ---- the build settings -------------------------------------------------------------------------

TEST(BuildSettingsTest, TheShippedSettingsLoadAndBadOnesAreRefused) {
    auto* files = engine::FileUtils::getInstance();
    // The FileUtils instance is shared by the whole test program, so its root is put back at the
    // end.
    const std::string previousRoot = files->getResourceRoot();
    BuildSettings::reset();
    files->setResourceRoot(QUORRIDOR_RESOURCES_DIR);
    ASSERT_TRUE(BuildSettings::load());
    EXPECT_EQ(BuildSettings::getProgressKey().size(), 39u);
    EXPECT_EQ(BuildSettings::getVerifyKey().size(), 16u);
    EXPECT_EQ(BuildSettings::getChecksumSalt().size(), 12u);
    // Searching backwards from position 0 can match only at the start, so the result is 0 for an
    // address with this prefix and npos for others.
    EXPECT_EQ(BuildSettings::getServerBaseUrl().rfind("https://", 0), 0u);

    // Each broken file is refused with a log line and the shipped values stay.
    const std::string shippedKey = BuildSettings::getProgressKey();
    files->setResourceRoot(std::string(QUORRIDOR_FIXTURES_DIR) + "/progress");
    struct Case {
        const char* file;
        const char* log;
    };
    const Case cases[] = {
        {"config/missing.json", "cannot read"},
        {"bad_settings/not_json.json", "not a JSON object"},
        {"bad_settings/short_key.json", "\"blowFishPassKey1\""},
        {"bad_settings/plain_http.json", "\"serverBaseUrl\""},
    };
    // The settings are not reset between the cases, so the shipped key has to survive four failed
    // loads in a row. A load that stored values before checking them would show up in the last
    // comparison.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        engine::LogCapture capture;
        EXPECT_FALSE(BuildSettings::load(c.file));
        EXPECT_TRUE(capture.contains(c.log)) << capture.text();
        EXPECT_EQ(BuildSettings::getProgressKey(), shippedKey);
    }
    // Drops the shipped settings, so that a later test does not find them already loaded.
    BuildSettings::reset();
    files->setResourceRoot(previousRoot);
}

}  // namespace
