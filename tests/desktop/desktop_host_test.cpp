// The desktop host in place of the phone's services: answers on the next frame through the same game
// events, the device identifier kept across restarts in real files, the progress document and the
// unreadable one kept aside, the local remote configuration, and links opened without a shell.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/EngineTestSupport.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/event/EventDispatcher.h"
#include "frame/CommonConstant.h"
#include "frame/CommonFunction.h"
#include "frame/GameEventData.h"
#include "frame/NativeHelper.h"
#include "platform/desktop/DesktopHost.h"
#include "services/BuildSettings.h"
#include "support/UnopenableFile.h"

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

namespace {

// Gives each test an empty data directory of its own and records the game events it hears as
// "id:text" lines. The tests call the host, run frames, and compare the recorded lines, or look
// straight at the files in the directory.
class DesktopHostTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        CommonFunction::reset();
        CommonFunction::SetEventReceiveState(false);
        // mkdtemp replaces the six X characters in this very string, so afterwards it holds the
        // name of the directory created.
        std::string pattern = (fs::temp_directory_path() / "quorridor-host-XXXXXX").string();
        ASSERT_NE(nullptr, ::mkdtemp(pattern.data()));
        dataDir = pattern;
        engine::Director::getInstance()->getEventDispatcher()->addCustomEventListener(
            CommonConstant::GLOBAL_GAME_EVENT, [this](engine::EventCustom* event) {
                const auto* data = static_cast<const GameEventData*>(event->getUserData());
                // A null text is written as "<null>" to keep it apart from an empty one:
                // "9:<null>" carries no text at all, "1:" carries an empty one.
                heard.push_back(std::to_string(static_cast<int>(data->id)) + ":" +
                                (data->text ? data->text : "<null>"));
            });
    }
    // The backend is unset first so that no host stays installed for the next test; the directory
    // goes last, when nothing should need its files.
    void TearDown() override {
        NativeHelper::setBackend(nullptr);
        CommonFunction::reset();
        EngineTest::TearDown();
        fs::remove_all(dataDir);
    }
    // A failed read is not reported here; it shows up as a mismatch in the caller's comparison.
    static std::string read(const std::string& path) {
        std::string content;
        engine::FileUtils::readFile(path, content);
        return content;
    }
    // A failed ASSERT returns only from this helper. The test is marked as failed but carries on.
    static void write(const std::string& path, const std::string& content) {
        ASSERT_TRUE(engine::FileUtils::writeFileAtomically(path, content));
    }

    std::string dataDir;
    Lines heard;
};

// Runs each request on one shared host and checks it three times: nothing is heard inside the
// call, the expected lines are there after one frame, and two further frames add none. The last
// step catches an answer sent twice, and for the request that expects no lines it also catches a
// late one.
TEST_F(DesktopHostTest, EachAnswerComesOnTheNextFrameNeverInsideTheCall) {
    struct Case {
        const char* name;
        std::function<void(desktop::DesktopHost&)> call;
        Lines expected;
    };
    const std::vector<Case> cases = {
        {"nothing stored", [](auto& h) { h.requestGetGameData("currentLevel"); }, {"1:"}},
        {"interstitial status", [](auto& h) { h.checkForInterstitialShowStatus(true); }, {"9:<null>"}},
        {"rewarded skip granted", [](auto& h) { h.showRewardedVideo(); }, {"16:<null>", "13:1", "14:<null>"}},
        {"no picture downloads",
         [](auto& h) { h.loadImageFromUrl("https://example.org/a.png"); },
         {"7:https://example.org/a.png"}},
        {"default remote config",
         [](auto& h) { h.requestRemoteConfig(); },
         {"4:{\"baseUrl\":\"\",\"listApps\":[]}", "5:{}"}},
        {"no advertisement", [](auto& h) { h.showInterstitialAds(); }, {}},
    };
    desktop::DesktopHost host(dataDir);
    for (const Case& c : cases) {
        // The host and its listener live through all cases, so lines of the previous case must go
        // first.
        heard.clear();
        c.call(host);
        EXPECT_TRUE(heard.empty()) << c.name << ": answered inside the call";
        runFrames(1);
        EXPECT_EQ(c.expected, heard) << c.name;
        runFrames(2);
        EXPECT_EQ(c.expected.size(), heard.size()) << c.name << ": answered more than once";
    }
}

// Follows the identifier through a first run, a restart, a second data directory and a damaged
// file. The inner scope matters: leaving it destroys the first host, which must uninstall itself
// and leave the identifier on disk for the next one.
TEST_F(DesktopHostTest, TheDeviceDescriptionComesFirstAndItsIdentifierSurvivesARestart) {
    // Empty values count as unset, so the language comes from LANG whatever the machine running
    // the tests has set in the two variables that take precedence over it.
    setenv("LC_ALL", "", 1);
    setenv("LC_MESSAGES", "", 1);
    setenv("LANG", "vi_VN.UTF-8", 1);
    std::string firstId;
    {
        desktop::DesktopHost host(dataDir);
        host.install();
        Lines order;
        CommonFunction::setDeviceInfoReceiver([&](const std::string&) { order.push_back("device"); });
        NativeHelper::requestGetGameData("currentLevel");
        EXPECT_TRUE(CommonFunction::getDeviceInfoJson().empty()) << "described inside install()";
        runFrames(1);
        ASSERT_EQ(1u, heard.size());
        EXPECT_EQ(Lines{"device"}, order);
        const std::string json = CommonFunction::getDeviceInfoJson();
        firstId = host.getDeviceId();
        EXPECT_EQ(32u, firstId.size());
        EXPECT_NE(std::string::npos, json.find("\"UID\":\"" + firstId + "\""));
        EXPECT_NE(std::string::npos, json.find("\"language\":\"vi\""));
        EXPECT_NE(std::string::npos, json.find("\"country\":\"VN\""));
        EXPECT_NE(std::string::npos, json.find("\"platform\":\"desktop\""));
        // The file holds the 32 characters and a newline; the next host must read back the same
        // identifier without the newline.
        EXPECT_EQ(firstId + "\n", read(dataDir + "/device_id"));
    }
    EXPECT_EQ(nullptr, NativeHelper::getBackend()) << "a gone host stays installed";
    desktop::DesktopHost restarted(dataDir);
    EXPECT_EQ(firstId, restarted.getDeviceId());

    // Another machine (data dir) has its own; a damaged identifier file is kept and replaced.
    std::string other = dataDir + "/other";
    ASSERT_TRUE(engine::FileUtils::createDirectories(other));
    EXPECT_NE(firstId, desktop::DesktopHost(other).getDeviceId());
    // Overwrites the file in the second directory with text that can be read but is no identifier.
    // That is the case where replacing is right, provided the old content is moved aside first.
    write(other + "/device_id", "not an id!\n");
    desktop::DesktopHost repaired(other);
    EXPECT_EQ(32u, repaired.getDeviceId().size());
    EXPECT_EQ("not an id!\n", read(other + "/device_id.unreadable-1"));
    unsetenv("LANG");
}

// Unlike a damaged file, one that cannot be opened may still hold a good identifier. The host must
// therefore make do with a temporary one and write nothing, so that the stored one returns once
// the file opens again. The test repeats this for each way of making a file unopenable.
TEST_F(DesktopHostTest, AnIdentifierFileThatCannotBeOpenedIsNeverReplaced) {
    const std::string path = dataDir + "/device_id";
    const std::string stored = std::string(32, 'a');
    for (const testsupport::UnopenableFile& way : testsupport::unopenableFiles()) {
        SCOPED_TRACE(way.name);
        write(path, stored + "\n");
        way.make(path);
        {
            // Capture starts before the host is constructed, because the message is logged during
            // construction.
            engine::LogCapture log;
            desktop::DesktopHost host(dataDir);
            EXPECT_EQ(1, log.count("is there but cannot be opened")) << log.text();
            EXPECT_EQ(32u, host.getDeviceId().size()) << "an identifier for this run";
            EXPECT_NE(stored, host.getDeviceId());
        }
        // Neither a half-finished write nor a copy set aside may appear, since either would mean
        // the host had tried to replace the file.
        EXPECT_FALSE(fs::exists(path + ".tmp"));
        EXPECT_FALSE(fs::exists(path + ".unreadable-1"));
        way.mend(path);
        EXPECT_EQ(stored, desktop::DesktopHost(dataDir).getDeviceId()) << "the kept identifier is back";
    }
}

// The encoding after a dot and the modifier after an at sign are dropped, so "de_AT@euro" gives
// "de" and "AT". Names without a usable language give "en" and no country: this holds for "C" with
// or without an encoding, for empty text, and for "_US", whose country is discarded too.
TEST_F(DesktopHostTest, LocaleNamesGiveLanguageAndCountry) {
    const struct {
        const char* locale;
        const char* language;
        const char* country;
    } cases[] = {
        {"vi_VN.UTF-8", "vi", "VN"},
        {"en_GB", "en", "GB"},
        {"de_AT@euro", "de", "AT"},
        {"fr", "fr", ""},
        {"C", "en", ""},
        {"POSIX", "en", ""},
        {"", "en", ""},
        {"C.UTF-8", "en", ""},
        {"_US", "en", ""},
    };
    for (const auto& c : cases) {
        std::string language, country;
        desktop::DesktopHost::parseLocale(c.locale, language, country);
        EXPECT_EQ(c.language, language) << c.locale;
        EXPECT_EQ(c.country, country) << c.locale;
    }
}

// Covers saving and answering across a restart, the numbered copies of documents the game could
// not read, and keys that are not plain names.
TEST_F(DesktopHostTest, TheStoredDocumentIsAnsweredAfterARestartAndAnUnreadableOneIsNeverLost) {
    const std::string stored = dataDir + "/currentLevel.gamedata";
    {
        desktop::DesktopHost host(dataDir);
        host.saveEncryptGameData("currentLevel", "first");
    }
    desktop::DesktopHost host(dataDir);
    host.requestGetGameData("currentLevel");
    runFrames(1);
    EXPECT_EQ(Lines{"1:first"}, heard);

    // The game could not read "first": it survives the save that replaces it, and so does each later one.
    host.keepUnreadableGameData("currentLevel");
    // Each request to keep takes the next free number, so "first" becomes copy 1 and "second" copy
    // 2. "third" is simply overwritten, which is why there must be no copy 3.
    host.saveEncryptGameData("currentLevel", "second");
    host.keepUnreadableGameData("currentLevel");
    host.saveEncryptGameData("currentLevel", "third");
    host.saveEncryptGameData("currentLevel", "fourth");  // not asked to keep "third"
    EXPECT_EQ("fourth", read(stored));
    EXPECT_EQ("first", read(stored + ".unreadable-1"));
    EXPECT_EQ("second", read(stored + ".unreadable-2"));
    EXPECT_FALSE(engine::FileUtils::isRegularFile(stored + ".unreadable-3"));

    // Keys from the game are plain names: nothing can be written or read outside the data dir.
    heard.clear();
    engine::LogCapture log;
    // A step up the tree, a separator, an empty name and a leading dot are each refused. Saving
    // logs the refusal, once per key, while a request is still answered, exactly as if nothing
    // were stored, so the game is not left waiting.
    for (const char* key : {"../escape", "a/b", "", ".hidden"}) {
        host.saveEncryptGameData(key, "x");
        host.requestGetGameData(key);
    }
    runFrames(1);
    EXPECT_EQ((Lines{"1:", "1:", "1:", "1:"}), heard);
    EXPECT_EQ(4, log.count("is not a storage key; nothing saved"));
    EXPECT_FALSE(fs::exists(fs::path(dataDir).parent_path() / "escape.gamedata"));
}

// One file supplies both answers: "promotionApps" is sent as event 4 and "gameSettings" as event
// 5, and a leading comment line is tolerated. The file is read at each request, so the same host
// sees the broken version written later and falls back to the defaults used when there is no file.
TEST_F(DesktopHostTest, ALocalRemoteConfigFileIsSentAndABadOneGivesTheDefaults) {
    desktop::DesktopHost host(dataDir);
    write(dataDir + "/remote_config.json",
          "// for trying the game's remote switches at home\n"
          "{\"promotionApps\":{\"baseUrl\":\"https://a.example/\",\"listApps\":[]},"
          "\"gameSettings\":{\"interstitialAdCounter\":5}}");
    host.requestRemoteConfig();
    runFrames(1);
    EXPECT_EQ(
        (Lines{"4:{\"baseUrl\":\"https://a.example/\",\"listApps\":[]}", "5:{\"interstitialAdCounter\":5}"}),
        heard);
    heard.clear();
    write(dataDir + "/remote_config.json", "{broken");
    engine::LogCapture log;
    host.requestRemoteConfig();
    runFrames(1);
    EXPECT_EQ((Lines{"4:{\"baseUrl\":\"\",\"listApps\":[]}", "5:{}"}), heard);
    EXPECT_TRUE(log.contains("defaults are sent"));
}

// The file's comments stay in the file: written on the answer's one line, a "//" comment would
// swallow the rest of it and the game could not read the answer (what the fuzz target found).
TEST_F(DesktopHostTest, TheRemoteConfigsCommentsAreNotSentToTheGame) {
    desktop::DesktopHost host(dataDir);
    write(dataDir + "/remote_config.json",
          "{\"promotionApps\": /* apps */ {\"baseUrl\": \"https://a.example/\", // the list\n"
          "\"listApps\": []},\n// the switches\n\"gameSettings\": {\"interstitialAdCounter\": 5} // five\n}");
    host.requestRemoteConfig();
    runFrames(1);
    EXPECT_EQ(
        (Lines{"4:{\"baseUrl\":\"https://a.example/\",\"listApps\":[]}", "5:{\"interstitialAdCounter\":5}"}),
        heard);
}

// Checks the command builder and openURL with the same links. An accepted link must arrive
// unchanged as one argument after "xdg-open". A refused one must leave the argument list empty and
// launch nothing. The scheme is compared without regard to case, a host name is required, and
// spaces and line breaks are refused.
TEST_F(DesktopHostTest, OnlyHttpsLinksAreOpenedAndNeverThroughAShell) {
    const struct {
        const char* url;
        bool opened;
    } cases[] = {
        {"https://example.org/game?x=1&y=2", true},
        {"HTTPS://example.org", true},
        {"https://example.org/$(reboot);`id`|cat", true},  // harmless as one argument of its own
        {"http://example.org", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"https://", false},
        {"https:///etc/passwd", false},
        {"https://example.org/a b", false},
        {"https://example.org/\n--help", false},
        {"-https://example.org", false},
        {"", false},
    };
    desktop::DesktopHost host(dataDir);
    std::vector<std::vector<std::string>> launched;
    // Stands in for starting a process: it records the arguments and reports success, so no
    // browser opens during the test.
    host.setLauncher([&](const std::vector<std::string>& argv) {
        launched.push_back(argv);
        return true;
    });
    for (const auto& c : cases) {
        std::vector<std::string> argv;
        EXPECT_EQ(c.opened, desktop::DesktopHost::buildOpenUrlCommand(c.url, argv)) << c.url;
        launched.clear();
        host.openURL(c.url);
        if (c.opened) {
            const std::vector<std::string> expected = {"xdg-open", c.url};
            EXPECT_EQ(expected, argv) << c.url;
            ASSERT_EQ(1u, launched.size()) << c.url;
            EXPECT_EQ(expected, launched[0]) << c.url;
        } else {
            EXPECT_TRUE(argv.empty()) << c.url;
            EXPECT_TRUE(launched.empty()) << c.url;
        }
    }
}

// Runs once with a working clipboard and once with one that reports failure. Either way the link
// is offered to the clipboard at once and the toast, which contains the link, waits for the next
// frame.
TEST_F(DesktopHostTest, SharingCopiesTheGamesLinkAndToastsOnTheNextFrame) {
    engine::FileUtils::getInstance()->setResourceRoot(QUORRIDOR_RESOURCES_DIR);
    ASSERT_TRUE(BuildSettings::load());
    ASSERT_EQ(BuildSettings::getShareLink().rfind("https://", 0), 0u) << "the link is a build setting";
    desktop::DesktopHost host(dataDir);
    std::vector<std::string> clipboard, toasts;
    CommonFunction::setToastPresenter([&](const std::string& text) { toasts.push_back(text); });
    for (bool hasClipboard : {true, false}) {
        clipboard.clear();
        toasts.clear();
        host.setClipboard([&](const std::string& text) {
            clipboard.push_back(text);
            return hasClipboard;
        });
        host.shareAppLinkOnFaceBook();
        EXPECT_EQ(Lines{BuildSettings::getShareLink()}, clipboard);
        EXPECT_TRUE(toasts.empty());
        runFrames(1);
        ASSERT_EQ(1u, toasts.size());
        EXPECT_NE(std::string::npos, toasts[0].find(BuildSettings::getShareLink()));
        // The toast may mention the clipboard only if the copy succeeded, so the player is not
        // told of a copy that does not exist.
        EXPECT_EQ(hasClipboard, toasts[0].find("clipboard") != std::string::npos);
    }
    EXPECT_TRUE(heard.empty()) << "sharing sends no game event";
}

// The leaderboard button gives a sign on the desktop, which has no leaderboards: a toast on the next
// frame says where they are, and no game event is sent.
TEST_F(DesktopHostTest, TheLeaderboardButtonToastsThatLeaderboardsComeWithThePhones) {
    desktop::DesktopHost host(dataDir);
    std::vector<std::string> toasts;
    CommonFunction::setToastPresenter([&](const std::string& text) { toasts.push_back(text); });
    engine::LogCapture log;
    host.showLeaderBoard(0);
    EXPECT_TRUE(log.contains("no leaderboard on the desktop"));
    EXPECT_TRUE(toasts.empty());
    runFrames(1);
    EXPECT_EQ(Lines{"Leaderboards come with the phone version of the game"}, toasts);
    runFrames(1);
    EXPECT_EQ(1u, toasts.size()) << "one press, one toast";
    EXPECT_TRUE(heard.empty());
}

}  // namespace
