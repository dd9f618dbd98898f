// The player's progress survives quitting the game: saved through the desktop host into the data
// dir, read back by a new process-like start (a fresh host on the same folder), and an unreadable
// document is kept aside while the game starts again from level 1.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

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
#include "services/GameProgress.h"
#include "support/UnopenableFile.h"

namespace fs = std::filesystem;

namespace {

// Each test gets a temporary folder of its own and may call `start()` several times on it. The
// folder outlives each host, so what a later start finds there is what an earlier one wrote.
class ProgressRestartTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::FileUtils::getInstance()->setResourceRoot(QUORRIDOR_RESOURCES_DIR);
        ASSERT_TRUE(BuildSettings::load());
        // `mkdtemp` replaces the six X characters in place, so it needs a writable string; the
        // name is copied to `dataDir` only once the folder exists.
        std::string pattern = (fs::temp_directory_path() / "quorridor-progress-XXXXXX").string();
        ASSERT_NE(nullptr, ::mkdtemp(pattern.data()));
        dataDir = pattern;
    }
    void TearDown() override {
        // The folder is removed last, after the host and the engine that work on its files have
        // been taken down.
        host.reset();
        NativeHelper::setBackend(nullptr);
        CommonFunction::reset();
        EngineTest::TearDown();
        fs::remove_all(dataDir);
    }

    // A start of the game: a new host on the data dir, the device description delivered, and the
    // stored progress asked for and handed to the progress code as the menu does.
    void start() {
        // The old host is dropped explicitly: `make_unique` below builds the new one before the
        // assignment would destroy the old one, and two hosts would share the folder for a moment.
        host.reset();
        CommonFunction::reset();
        CommonFunction::SetEventReceiveState(false);
        engine::Director::getInstance()->reset();
        engine::Director::getInstance()->getEventDispatcher()->addCustomEventListener(
            CommonConstant::GLOBAL_GAME_EVENT, [](engine::EventCustom* event) {
                // The listener hears every global game event, so the id is checked before the text
                // is used. A null text is handed on as an empty string.
                const auto* data = static_cast<const GameEventData*>(event->getUserData());
                if (data->id == GAME_EVENT_ID::RECEIVED_GAME_DATA)
                    GameProgress::onReceivedGameData(data->text ? data->text : "");
            });
        host = std::make_unique<desktop::DesktopHost>(dataDir);
        host->install();
        runFrames(1);
        // The level is a static that keeps its value between two starts. Zeroed here, a 7 seen
        // after a restart can only have come from the stored document.
        CommonConstant::currentLevel = 0;
        NativeHelper::requestGetGameData(CommonConstant::STR_KEY_CURRENT_LEVEL);
        // The answer comes back as an event, not as a return value, so frames have to run before a
        // test looks at the level.
        runFrames(2);
    }

    std::string dataDir;
    std::unique_ptr<desktop::DesktopHost> host;
};

TEST_F(ProgressRestartTest, TheHighestOpenLevelSurvivesARestart) {
    start();
    EXPECT_EQ(CommonConstant::currentLevel, 1) << "a first start opens level 1";
    CommonConstant::currentLevel = 7;
    GameProgress::saveData();
    runFrames(2);
    std::string stored = host->gameDataPath(CommonConstant::STR_KEY_CURRENT_LEVEL);
    std::string text;
    ASSERT_TRUE(engine::FileUtils::readFile(stored, text));
    // Two checks belong together: the key's name must not show in the file, and the same text must
    // still decrypt to something, so an empty or garbled file does not pass.
    EXPECT_EQ(text.find("currentLevel"), std::string::npos) << "the progress is not stored in the clear";
    EXPECT_FALSE(GameProgress::getDecryptedJsonValue(text).empty());

    start();
    EXPECT_EQ(CommonConstant::currentLevel, 7);
}

TEST_F(ProgressRestartTest, AnUnreadableDocumentIsKeptAndTheGameStartsOver) {
    start();
    CommonConstant::currentLevel = 12;
    GameProgress::saveData();
    runFrames(2);
    std::string stored = host->gameDataPath(CommonConstant::STR_KEY_CURRENT_LEVEL);
    // The document is replaced while the first host still lives; the start that follows drops that
    // host and reads the folder anew.
    ASSERT_TRUE(engine::FileUtils::writeFileAtomically(stored, "not a saved game"));

    start();
    EXPECT_EQ(CommonConstant::currentLevel, 1);
    std::string kept;
    bool found = false;
    for (const auto& entry : fs::directory_iterator(dataDir)) {
        // The whole path is searched, so the temporary folder's own name must not contain the word
        // either.
        if (entry.path().string().find("unreadable") == std::string::npos) continue;
        found = engine::FileUtils::readFile(entry.path().string(), kept) && kept == "not a saved game";
    }
    EXPECT_TRUE(found) << "the unreadable document is kept in a file of its own";
    runFrames(2);
    std::string replaced;
    // A successful read alone proves little, since the bad text would be read as well; the content
    // has to differ and to decrypt.
    ASSERT_TRUE(engine::FileUtils::readFile(stored, replaced));
    EXPECT_NE(replaced, "not a saved game") << "the fresh start at level 1 was saved at once";
    EXPECT_FALSE(GameProgress::getDecryptedJsonValue(replaced).empty());
}

// Three levels tell the outcomes apart: 23 is what was saved, 1 is the default, and 2 is what the
// blocked run tries to save. The rounds share one data dir, so each has to leave the file mended
// for the next.
TEST_F(ProgressRestartTest, ADocumentThatCannotBeOpenedIsNeverSavedOver) {
    for (const testsupport::UnopenableFile& way : testsupport::unopenableFiles()) {
        SCOPED_TRACE(way.name);
        start();
        CommonConstant::currentLevel = 23;
        GameProgress::saveData();
        runFrames(2);
        const std::string stored = host->gameDataPath(CommonConstant::STR_KEY_CURRENT_LEVEL);
        std::string saved;
        ASSERT_TRUE(engine::FileUtils::readFile(stored, saved));

        way.make(stored);
        {
            // The capture lives only in this block, so the count of exactly one starts afresh for
            // each way. It is created before `start()` because the first message is logged during
            // the start.
            engine::LogCapture log;
            start();
            EXPECT_EQ(CommonConstant::currentLevel, 1) << "the run starts from the defaults";
            EXPECT_EQ(1, log.count("is there but cannot be opened")) << log.text();
            // Playing on saves as usual, and nothing reaches the file.
            CommonConstant::currentLevel = 2;
            GameProgress::saveData();
            runFrames(2);
            EXPECT_GE(log.count("could not be opened; nothing is saved over it"), 1) << log.text();
        }
        // Unlike a document with bad content, one that cannot be opened is left where it is: no
        // copy set aside and no half-written temporary file.
        for (const auto& entry : fs::directory_iterator(dataDir))
            EXPECT_EQ(entry.path().string().find("unreadable"), std::string::npos) << entry.path();
        EXPECT_FALSE(fs::exists(stored + ".tmp"));

        // The player mends the file and loses nothing.
        way.mend(stored);
        std::string mended;
        ASSERT_TRUE(engine::FileUtils::readFile(stored, mended));
        EXPECT_EQ(mended, saved);
        start();
        EXPECT_EQ(CommonConstant::currentLevel, 23);
    }
}

}  // namespace
