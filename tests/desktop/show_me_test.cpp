// "Show me" as a player meets it: the game launched in a level on the desktop host with its real
// files, the pause screen pushed as the pause button pushes it, and its "Show me" tapped. The
// level's shipped solution then plays through the game's own touch path with the guide hand, wins,
// and the level starts again for the player with the progress and the tutorial keys as they were;
// a touch in the middle stops it and starts the level again at once. In each screen class.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/EngineTestSupport.h"
#include "engine/base/Application.h"
#include "engine/base/FileUtils.h"
#include "engine/base/UserDefault.h"
#include "engine/event/EventDispatcher.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "frame/AppDelegate.h"
#include "frame/CommonConstant.h"
#include "frame/GameUtils.h"
#include "game/ScreenTestSupport.h"
#include "level/LevelData.h"
#include "level/LevelInfo.h"
#include "platform/desktop/DesktopHost.h"
#include "platform/desktop/DesktopRunner.h"
#include "platform/desktop/Options.h"
#include "play/LevelDemonstration.h"
#include "play/PlayScene.h"
#include "play/TouchScript.h"
#include "screens/LevelFailedScene.h"
#include "screens/PauseScene.h"
#include "screens/SceneFlow.h"

namespace fs = std::filesystem;

namespace {

struct ScreenClass {
    const char* name;
    int width;
    int height;
};
const ScreenClass kClasses[] = {{"tablet", 1024, 768}, {"phone", 960, 640}};

class ShowMeTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        std::string pattern = (fs::temp_directory_path() / "quorridor-showme-XXXXXX").string();
        ASSERT_NE(nullptr, ::mkdtemp(pattern.data()));
        dataDir = pattern;
    }
    void TearDown() override {
        stop();
        EngineTest::TearDown();
        fs::remove_all(dataDir);
    }

    // The game launched into `level` in a frame of the screen class, on a fresh data dir whose
    // progress has level `open` as the highest open level.
    void launch(const ScreenClass& screen, int level, int open, uint64_t seed = 5, int warmFrames = 30) {
        stop();
        fs::remove_all(dataDir);
        fs::create_directories(dataDir);
        desktop::Options files;
        files.resourcesDir = QUORRIDOR_RESOURCES_DIR;
        files.dataDir = dataDir;
        std::string error;
        ASSERT_TRUE(desktop::DesktopRunner::setUpFiles(files, error)) << error;
        engine::Application::launchOptions() = engine::LaunchOptions();
        engine::Application::launchOptions().hasSeed = true;
        engine::Application::launchOptions().seed = seed;
        engine::Application::runReport() = engine::RunReport();
        host = std::make_unique<desktop::DesktopHost>(engine::FileUtils::getInstance()->getWritablePath());
        host->install();
        engine::Director::getInstance()->setFrameSize(
            engine::Size(float(screen.width), float(screen.height)));
        app = std::make_unique<AppDelegate>(
            [level]() -> engine::Scene* { return PlayScene::createScene(level); });
        app->initGLContextAttrs();
        ASSERT_TRUE(app->applicationDidFinishLaunching());
        CommonConstant::currentLevel = open;
        runFrames(warmFrames);
    }
    void stop() {
        if (!app) return;
        engine::Director::getInstance()->reset();
        engine::AutoreleasePool::getInstance()->drain();
        app.reset();
        engine::UserDefault::destroyInstance();
        host->uninstall();
        host.reset();
    }

    static PlayScene* play() { return PlayScene::getRunningPlayScene(); }

    // Pause, as the pause button does, then "Show me" once its blink is over.
    void showMeFromPause(int level) {
        SceneFlow::push(PauseScene::createScene(), 0.2f);
        screentest::runSeconds(0.5f);
        auto* pause = screentest::runningLayer<PauseScene>();
        ASSERT_NE(pause, nullptr);
        ASSERT_NE(pause->getShowMeButton(), nullptr) << "level " << level << " has a solution";
        screentest::tapButton(pause->getShowMeButton());
        screentest::runBlink();
        runFrames(2);
        ASSERT_NE(LevelDemonstration::getRunning(), nullptr) << "the demonstration runs";
        ASSERT_NE(play(), nullptr);
        EXPECT_TRUE(play()->isDemonstration());
        EXPECT_EQ(play()->getLevelInfo()->getLevel(), level);
        EXPECT_FALSE(play()->isTutorialPlaying()) << "no tutorial in a demonstration";
        EXPECT_EQ(SceneFlow::getPlayedLevel(), level);
    }

    // The play state after each frame of the level played by its solution as the desktop replays
    // it (--level N --seed 1 --replay, the tutorials seen): the run the solution was proven with.
    std::vector<uint64_t> replayedStates(const ScreenClass& screen, int level, int frames) {
        std::vector<uint64_t> states;
        launch(screen, level, level, LevelDemonstration::SEED, 0);
        engine::UserDefault::getInstance()->setBoolForKey(
            GameUtils::format(CommonConstant::STR_TUTORIAL_TEMPLATE, level).c_str(), true);
        // The level again, now with its tutorial seen and the generator seeded afresh.
        stop();
        engine::UserDefault::destroyInstance();
        launchSeen(screen, level);
        TouchScript script;
        std::string error;
        EXPECT_TRUE(script.load(
            std::string(QUORRIDOR_RESOURCES_DIR) + "/" + LevelDemonstration::solutionFile(level), error))
            << error;
        script.setOwnExpander([](const TouchScriptStep& step, std::multimap<long, TouchEvent>& out) {
            return TouchScript::expandRoomVerb(step, TouchScript::runningRooms(), out);
        });
        for (long frame = 0; frame < frames; ++frame) {
            for (const TouchEvent& touch : script.eventsForFrame(frame))
                TouchScript::deliver(touch);
            engine::Director::getInstance()->mainLoop(enginetest::kFrame);
            uint64_t hash = 0;
            PlayScene::getPlayStateHash(hash);
            states.push_back(hash);
        }
        return states;
    }
    void launchSeen(const ScreenClass& screen, int level) {
        desktop::Options files;
        files.resourcesDir = QUORRIDOR_RESOURCES_DIR;
        files.dataDir = dataDir;
        std::string error;
        ASSERT_TRUE(desktop::DesktopRunner::setUpFiles(files, error)) << error;
        engine::Application::launchOptions() = engine::LaunchOptions();
        engine::Application::launchOptions().hasSeed = true;
        engine::Application::launchOptions().seed = LevelDemonstration::SEED;
        host = std::make_unique<desktop::DesktopHost>(engine::FileUtils::getInstance()->getWritablePath());
        host->install();
        engine::Director::getInstance()->setFrameSize(
            engine::Size(float(screen.width), float(screen.height)));
        app = std::make_unique<AppDelegate>(
            [level]() -> engine::Scene* { return PlayScene::createScene(level); });
        app->initGLContextAttrs();
        ASSERT_TRUE(app->applicationDidFinishLaunching());
    }

    bool tutorialSeen(int level) {
        return engine::UserDefault::getInstance()->getBoolForKey(
            GameUtils::format(CommonConstant::STR_TUTORIAL_TEMPLATE, level).c_str(), false);
    }

    std::string dataDir;
    std::unique_ptr<desktop::DesktopHost> host;
    std::unique_ptr<AppDelegate> app;
};

// Level 1 (a swap, and a tutorial the demonstration leaves out) and level 114 (three swaps, the
// first on the level's second frame: the finger's timing must be the solution's to the frame).
TEST_F(ShowMeTest, FromThePauseScreenTheSolutionWinsAndTheLevelStartsAgainForThePlayer) {
    for (const ScreenClass& screen : kClasses) {
        for (int level : {1, 114}) {
            SCOPED_TRACE(std::string(screen.name) + ", level " + std::to_string(level));
            launch(screen, level, level);
            // The demonstration's play state frame by frame, numbered as the solution's frames.
            std::map<long, uint64_t> shown;
            engine::Director::getInstance()->setAfterFrameHook([&shown] {
                LevelDemonstration* running = LevelDemonstration::getRunning();
                uint64_t hash = 0;
                if (running && running->getFrame() >= 2 && play() && play()->isDemonstration() &&
                    PlayScene::getPlayStateHash(hash))
                    shown[running->getFrame() - 2] = hash;
            });
            showMeFromPause(level);
            LevelDemonstration* demonstration = LevelDemonstration::getRunning();
            ASSERT_NE(demonstration, nullptr);
            ASSERT_NE(demonstration->getLabel(), nullptr) << "a label says it is a demonstration";
            EXPECT_NE(std::string(demonstration->getLabel()->getString()).find("Demonstration"),
                      std::string::npos);
            bool handPressed = false;
            bool won = false;
            for (int frame = 0; frame < 60 * 60 && !won; ++frame) {
                runFrames(1);
                if (LevelDemonstration::getRunning() &&
                    LevelDemonstration::getRunning()->getHand()->isVisible())
                    handPressed = true;
                won = play() && play()->isDemonstration() && play()->isLevelWon();
            }
            EXPECT_TRUE(handPressed) << "the hand shows the finger";
            ASSERT_TRUE(won) << "the solution wins the demonstration";
            runFrames(120);
            engine::Director::getInstance()->setAfterFrameHook(nullptr);
            ASSERT_NE(play(), nullptr);
            EXPECT_FALSE(play()->isDemonstration()) << "the level starts again for the player";
            EXPECT_EQ(play()->getLevelInfo()->getLevel(), level);
            EXPECT_EQ(LevelDemonstration::getRunning(), nullptr);
            EXPECT_EQ(CommonConstant::currentLevel, level) << "the demonstration passes nothing";
            EXPECT_FALSE(tutorialSeen(level)) << "the tutorial key is unchanged";
            EXPECT_EQ(engine::Application::runReport().outcome, "none");

            // Frame for frame the run the solution was proven with.
            ASSERT_FALSE(shown.empty());
            const long last = shown.rbegin()->first;
            const std::vector<uint64_t> replayed = replayedStates(screen, level, int(last) + 1);
            ASSERT_EQ(shown.begin()->first, 0) << "the demonstration is seen from the level's first frame";
            long parted = -1;
            for (const auto& [frame, hash] : shown) {
                if (replayed[size_t(frame)] != hash) {
                    parted = frame;
                    break;
                }
            }
            EXPECT_EQ(parted, -1) << "the demonstration parts from the replayed solution at that frame (of "
                                  << last + 1 << ")";
        }
    }
}

TEST_F(ShowMeTest, ATouchInTheMiddleStopsItAndTheLevelStartsAgainAtOnce) {
    for (const ScreenClass& screen : kClasses) {
        SCOPED_TRACE(screen.name);
        launch(screen, 114, 114);
        showMeFromPause(114);
        runFrames(700);  // past its second swap, before its third
        ASSERT_NE(LevelDemonstration::getRunning(), nullptr);
        ASSERT_FALSE(play()->isLevelWon());
        screentest::touchDown(engine::Vec2(10.0f, 10.0f));
        screentest::touchUp(engine::Vec2(10.0f, 10.0f));
        runFrames(1);
        ASSERT_NE(play(), nullptr);
        EXPECT_FALSE(play()->isDemonstration()) << "the level starts again for the player at once";
        EXPECT_EQ(play()->getLevelInfo()->getLevel(), 114);
        EXPECT_EQ(LevelDemonstration::getRunning(), nullptr);
        EXPECT_EQ(CommonConstant::currentLevel, 114);
    }
}

// H in play and on the pause screen shows the level as "Show me" does; any key the game hears stops
// the demonstration at once (and does nothing else: P does not pause the level started again).
TEST_F(ShowMeTest, TheKeyHShowsItAndAKeyStopsIt) {
    auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    for (const ScreenClass& screen : kClasses) {
        SCOPED_TRACE(screen.name);
        launch(screen, 114, 114);
        EXPECT_TRUE(dispatcher->handleKeyPressed(engine::KeyCode::H));
        runFrames(2);
        ASSERT_NE(LevelDemonstration::getRunning(), nullptr) << "H in play shows the level";
        runFrames(100);
        EXPECT_TRUE(dispatcher->handleKeyPressed(engine::KeyCode::P));
        runFrames(2);
        EXPECT_EQ(LevelDemonstration::getRunning(), nullptr) << "a key stops the demonstration";
        ASSERT_NE(play(), nullptr);
        EXPECT_FALSE(play()->isDemonstration());
        EXPECT_EQ(screentest::runningLayer<PauseScene>(), nullptr) << "the key did nothing more";

        SceneFlow::push(PauseScene::createScene(), 0.2f);
        screentest::runSeconds(0.5f);
        ASSERT_NE(screentest::runningLayer<PauseScene>(), nullptr);
        EXPECT_TRUE(dispatcher->handleKeyPressed(engine::KeyCode::H));
        screentest::runBlink();
        runFrames(2);
        EXPECT_NE(LevelDemonstration::getRunning(), nullptr) << "H on the pause screen presses Show me";
    }
}

// A level without a solution shows no "Show me"; the failed screen of one with a solution does, and
// its "Show me" plays the solution too.
TEST_F(ShowMeTest, TheButtonIsThereOnlyForALevelWithASolution) {
    launch(kClasses[0], 1, 1);
    EXPECT_TRUE(LevelDemonstration::hasSolution(1));
    // The first level no solution ships for (one past the table once every level has one).
    int bare = 1;
    while (bare <= LevelData::getMaxLevel() && LevelDemonstration::hasSolution(bare))
        ++bare;
    EXPECT_FALSE(LevelDemonstration::hasSolution(bare)) << "no solution ships for level " << bare;
    EXPECT_FALSE(LevelDemonstration::start(bare));
    auto* noSolution = LevelFailedScene::create(bare);
    ASSERT_NE(noSolution, nullptr);
    EXPECT_EQ(noSolution->getShowMeButton(), nullptr);

    SceneFlow::showFailed(1, 0.0f);
    screentest::runSeconds(0.5f);
    auto* failed = screentest::runningLayer<LevelFailedScene>();
    ASSERT_NE(failed, nullptr);
    ASSERT_NE(failed->getShowMeButton(), nullptr);
    screentest::tapButton(failed->getShowMeButton());
    screentest::runBlink();
    runFrames(2);
    ASSERT_NE(LevelDemonstration::getRunning(), nullptr) << "Show me on the failed screen plays it";
    EXPECT_EQ(LevelDemonstration::getRunning()->getLevel(), 1);
}

// The phone class plays the phone's own solution where there is one, the tablet the common one.
TEST_F(ShowMeTest, ThePhoneClassPlaysItsOwnSolutionWhereThereIsOne) {
    const fs::path extra = fs::path(dataDir).parent_path() / (fs::path(dataDir).filename().string() + "-res");
    fs::create_directories(extra / "solutions");
    {
        std::FILE* file = std::fopen((extra / "solutions" / "level57.phone.replay").c_str(), "w");
        ASSERT_NE(file, nullptr);
        std::fputs("91 swap 3 5\n", file);
        std::fclose(file);
    }
    for (const ScreenClass& screen : kClasses) {
        SCOPED_TRACE(screen.name);
        launch(screen, 57, 57);
        engine::FileUtils::getInstance()->addSearchPath(extra.string(), true);
        const bool phone = std::string(screen.name) == "phone";
        EXPECT_EQ(LevelDemonstration::solutionFile(57),
                  phone ? "solutions/level57.phone.replay" : "solutions/level57.replay");
        EXPECT_EQ(LevelDemonstration::solutionFile(1), "solutions/level1.replay")
            << "no phone file: the common one";
    }
    fs::remove_all(extra);
}

}  // namespace
