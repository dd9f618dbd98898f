// The frame around a level in play: the heads-up display, the screens that follow a won or lost level
// and when, a first pass's bookkeeping, the rewarded skip, and the ways out of a level (restart, next,
// previous, pause, info), each through the one scene-change function.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "engine/base/Application.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/UserDefault.h"
#include "engine/render/Label.h"
#include "engine/scene/Director.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Scene.h"
#include "frame/CommonConstant.h"
#include "frame/GameUtils.h"
#include "game/PlayTestSupport.h"
#include "game/ScreenTestSupport.h"
#include "level/LevelData.h"
#include "level/LevelInfo.h"
#include "play/PlayScene.h"
#include "rooms/RoomSprite.h"
#include "screens/InfoScene.h"
#include "screens/LevelFailedScene.h"
#include "screens/LevelPassedScene.h"
#include "screens/PauseScene.h"
#include "screens/QDMessageBoxLayer.h"
#include "screens/SceneFlow.h"

namespace fs = std::filesystem;
using engine::Director;
using screentest::runningLayer;
using screentest::sceneCount;

namespace {

// Runs real play scenes under the Director a frame at a time and judges them by the captured log,
// the static game state and the layer then running. SetUp gives each test its own temporary data
// directory, so progress and tutorial marks start empty, and installs the play-scene factory and
// the end-of-level step that the following screens depend on. A test opens a level with play(),
// acts on the scene as a button or the platform would, then advances frames with runFrames or
// framesUntil. TearDown puts the shared state back, since the level counter, the hooks and the
// store outlive a test.
class PlayNavigationTest : public playtest::PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        std::string pattern = (fs::temp_directory_path() / "quorridor-play-nav-XXXXXX").string();
        // mkdtemp overwrites the six X's in place, so the path kept in _dataDir must be read after
        // this call.
        ASSERT_NE(nullptr, ::mkdtemp(pattern.data()));
        _dataDir = pattern;
        // The store is dropped before the path changes, so the one made on the next access is
        // created with the test's directory already set.
        engine::UserDefault::destroyInstance();
        engine::FileUtils::getInstance()->setWritablePath(_dataDir);
        _currentLevel = CommonConstant::currentLevel;
        SceneFlow::setPlaySceneFactory([](int level) { return PlayScene::createScene(level); });
        PlayScene::setEndGameHook(&PlayScene::closeLevel);
    }
    void TearDown() override {
        // The scenes go first, while the hook, the factory and the base fixture they were run with
        // are still in place.
        Director::getInstance()->reset();
        PlayScene::setEndGameHook(nullptr);
        SceneFlow::setPlaySceneFactory(nullptr);
        CommonConstant::currentLevel = _currentLevel;
        engine::UserDefault::destroyInstance();
        engine::FileUtils::getInstance()->setWritablePath("");
        PlayTest::TearDown();
        // Removed last, after the store has been destroyed and the writable path pointed
        // elsewhere.
        fs::remove_all(_dataDir);
    }
    // Makes the level the Director's scene and runs one frame so that it is entered. The result
    // comes from getRunningPlayScene because createScene hands back a plain engine::Scene. It is
    // null for a level without a record, so callers assert on it before use.
    static PlayScene* play(int level) {
        engine::Scene* scene = PlayScene::createScene(level);
        EXPECT_NE(scene, nullptr);
        if (!scene) return nullptr;
        Director::getInstance()->runWithScene(scene);
        runFrames(1);
        return PlayScene::getRunningPlayScene();
    }
    // Runs frames until the log holds `needle`; the number of frames run, or -1 within `limit`.
    static int framesUntil(const engine::LogCapture& log, const std::string& needle, int limit) {
        // A frame runs before each look at the log, so the smallest answer is 1, even for a needle
        // logged before the call. The capture keeps earlier lines, hence callers wait for a text
        // that has not appeared yet.
        for (int frame = 1; frame <= limit; ++frame) {
            runFrames(1);
            if (log.contains(needle)) return frame;
        }
        return -1;
    }
    static engine::UserDefault* store() { return engine::UserDefault::getInstance(); }

private:
    std::string _dataDir;
    int _currentLevel = 0;
};

TEST_F(PlayNavigationTest, TheHeadsUpDisplayShowsTheLevelAndFiveButtons) {
    for (int level : {1, 38}) {
        SCOPED_TRACE(level);
        PlayScene* scene = play(level);
        ASSERT_NE(scene, nullptr);
        ASSERT_NE(scene->getLevelLabel(), nullptr);
        EXPECT_EQ(scene->getLevelLabel()->getString(), GameUtils::format("Level %i", level));
        ASSERT_NE(scene->getLevelTipLabel(), nullptr);
        EXPECT_EQ(scene->getLevelTipLabel()->getString(), scene->getLevelInfo()->getLevelTip());
        ASSERT_NE(scene->getHudMenu(), nullptr);
        // An assertion, not an expectation: the lookups at indices 3 and 0 below need these
        // children.
        ASSERT_EQ(scene->getHudMenu()->getChildrenCount(), 5u);
        // The previous button does nothing on level 1.
        auto* previous = dynamic_cast<engine::MenuItem*>(scene->getHudMenu()->getChildren().at(3));
        ASSERT_NE(previous, nullptr);
        EXPECT_EQ(previous->isEnabled(), level != 1);
        // The column stays on screen, right of the board.
        const engine::Rect column = screentest::worldBox(scene->getHudMenu()->getChildren().at(0));
        EXPECT_LE(column.getMaxY(), 768.0f);
        EXPECT_LE(column.getMaxX(), 1024.0f);
    }
}

TEST_F(PlayNavigationTest, APassedScreenIsAskedForSixtyFramesAfterTheKey) {
    // Level 1 must be the highest open level here, so that this win counts as a first pass.
    CommonConstant::currentLevel = 1;
    PlayScene* scene = play(1);
    ASSERT_NE(scene, nullptr);
    engine::LogCapture log;
    runFrames(60);
    // The swap opens the way to the key. The first room's right door in column 4 faced plain
    // floor; the third room brings a left door to column 5. Its upper right door in column 7 then
    // meets the second room's upper left door in column 8, and that room's lower door in column 10
    // stands beside the key in column 11.
    scene->swapRoom(PlayScene::_listRooms.at(1), PlayScene::_listRooms.at(2));
    // framesUntil gives -1 on a timeout, so zero or more means the win came within 1500 frames.
    ASSERT_GE(framesUntil(log, "level 1 won after", 1500), 0) << log.text();
    const int wait = framesUntil(log, "PlayScene::passLevel: level 1", 120);
    // Two frames of slack either side of sixty.
    EXPECT_GE(wait, 58);
    EXPECT_LE(wait, 62);
    // The passed screen is on after its half-second fade.
    runFrames(32);
    LevelPassedScene* passed = runningLayer<LevelPassedScene>();
    ASSERT_NE(passed, nullptr);
    EXPECT_EQ(passed->getLevel(), 1);
    // One scene means the passed screen replaced play; pause and info, by contrast, lie on top of
    // it and make two.
    EXPECT_EQ(sceneCount(), 1u);
}

TEST_F(PlayNavigationTest, AFailedScreenIsAskedForThirtyFramesAfterTheDeath) {
    PlayScene* scene = play(1);
    ASSERT_NE(scene, nullptr);
    runFrames(60);
    engine::LogCapture log;
    // What the running man's death sets once its animation has ended.
    CommonConstant::isEndGame = true;
    // The loss has to be noticed in the very next frame, which makes that frame the start of the
    // thirty-frame wait below.
    EXPECT_EQ(framesUntil(log, "level 1 lost after", 5), 1);
    const int wait = framesUntil(log, "PlayScene::gameOver: level 1 lost", 60);
    EXPECT_GE(wait, 28);
    EXPECT_LE(wait, 32);
    runFrames(14);
    LevelFailedScene* failed = runningLayer<LevelFailedScene>();
    ASSERT_NE(failed, nullptr);
    EXPECT_EQ(failed->getLevel(), 1);
}

// Unlike the test above, nothing is set by hand and the wait is counted from the death's own log
// line, so the accepted window sits one frame later, 29 to 33.
TEST_F(PlayNavigationTest, AFailedScreenFollowsARealDeathThirtyFramesOn) {
    // Level 1 with no move: the monster catches the running man.
    ASSERT_NE(play(1), nullptr);
    engine::LogCapture log;
    ASSERT_GE(framesUntil(log, "the running man is dead", 1200), 0) << log.text();
    const int wait = framesUntil(log, "PlayScene::gameOver: level 1 lost", 60);
    EXPECT_GE(wait, 29);
    EXPECT_LE(wait, 33);
}

// Progress moves only when the level passed equals currentLevel: 38 with 38 gives 39, while 1 with
// 5 stays at 5. The tutorial mark is expected for first passes of levels 1 and 38, but not of 57.
TEST_F(PlayNavigationTest, TheFirstPassOfTheHighestOpenLevelMovesTheProgressOn) {
    struct Case {
        int level, currentLevel;
        bool advances;
        bool marksTutorial;
    };
    const Case cases[] = {
        {1, 1, true, true},       {38, 38, true, true},
        {57, 57, true, false},    {1, 5, false, false},  // played again
        {114, 120, false, false},                        // played again
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        CommonConstant::currentLevel = c.currentLevel;
        const std::string key = GameUtils::format("TUTORIAL_%i", c.level);
        // Level 1 appears twice in the table. Without this reset the replay would find the mark
        // left by the first pass and seem to have set it.
        store()->setBoolForKey(key, false);
        PlayScene* scene = play(c.level);
        ASSERT_NE(scene, nullptr);
        // Called directly, which leaves out both the win on the key and the sixty-frame wait.
        scene->passLevel(0.0f);
        // A second call (a skip racing the closing) changes nothing more.
        scene->passLevel(0.0f);
        EXPECT_EQ(CommonConstant::currentLevel, c.currentLevel + (c.advances ? 1 : 0));
        EXPECT_EQ(store()->getBoolForKey(key, false), c.marksTutorial);
        EXPECT_TRUE(CommonConstant::isEndGame);
        EXPECT_EQ(engine::Application::runReport().outcome, "won");
        runFrames(33);
        ASSERT_NE(runningLayer<LevelPassedScene>(), nullptr);
        EXPECT_EQ(runningLayer<LevelPassedScene>()->getLevel(), c.level);
        // The flag is static and would carry over into the next case.
        CommonConstant::isEndGame = false;
    }
}

// A pass needs a request first and then a reward that reads as a positive int. "2147483648" is one
// more than a 32-bit int holds, and "4294967295" would turn into -1 if it wrapped; neither may
// pass the level.
TEST_F(PlayNavigationTest, ARewardedSkipPassesOnlyWithARewardItAskedFor) {
    struct Case {
        const char* reward;
        bool passes;
    };
    const Case cases[] = {{"1", true},    {"25", true},          {"0", false},         {"", false},
                          {"abc", false}, {"2147483648", false}, {"4294967295", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reward);
        // Equal to the level played, so a pass shows as 39 and a refusal as 38.
        CommonConstant::currentLevel = 38;
        PlayScene* scene = play(38);
        ASSERT_NE(scene, nullptr);
        // Answers nobody asked for change nothing.
        scene->onStartPlayingRewardedVideo();
        scene->onReceivedRewardWatchVideo("1");
        scene->onCloseRewardWatchVideo();
        scene->onNotReadyShowInterstitial();
        runFrames(3);
        EXPECT_FALSE(Director::getInstance()->isPaused());
        EXPECT_FALSE(CommonConstant::isEndGame);
        EXPECT_EQ(CommonConstant::currentLevel, 38);
        // The skip as the platform answers it.
        scene->buttonAgreeSkipThisLevel();
        scene->onStartPlayingRewardedVideo();
        EXPECT_TRUE(Director::getInstance()->isPaused());
        scene->onReceivedRewardWatchVideo(c.reward);
        scene->onCloseRewardWatchVideo();
        // Closing the video resumes play whatever the reward was; a refused skip must not leave
        // the Director paused.
        EXPECT_FALSE(Director::getInstance()->isPaused());
        EXPECT_EQ(CommonConstant::currentLevel, c.passes ? 39 : 38);
        runFrames(33);
        EXPECT_EQ(runningLayer<LevelPassedScene>() != nullptr, c.passes);
        CommonConstant::isEndGame = false;
    }
}

// Two rounds of both screens show that the leaving flag, which blocks further presses while play
// is covered, is cleared on each return. If it stayed set, the second screen would never open.
TEST_F(PlayNavigationTest, PauseAndInfoCoverPlayAndComeBackWorking) {
    PlayScene* scene = play(1);
    ASSERT_NE(scene, nullptr);
    for (int round = 0; round < 2; ++round) {
        for (bool info : {false, true}) {
            SCOPED_TRACE(info ? "info" : "pause");
            info ? scene->buttonInfoClicked() : scene->buttonPauseClicked();
            runFrames(15);
            EXPECT_EQ(sceneCount(), 2u);
            EXPECT_TRUE(scene->isLeavingScene());
            if (info) {
                EXPECT_NE(runningLayer<InfoScene>(), nullptr);
            } else {
                EXPECT_NE(runningLayer<PauseScene>(), nullptr);
            }
            // A second press while covered does nothing.
            scene->buttonPauseClicked();
            scene->buttonInfoClicked();
            runFrames(15);
            EXPECT_EQ(sceneCount(), 2u);
            SceneFlow::pop();
            runFrames(2);
            EXPECT_EQ(sceneCount(), 1u);
            // The same object comes back: play was kept under the other scene, not built again.
            EXPECT_EQ(PlayScene::getRunningPlayScene(), scene);
            EXPECT_FALSE(scene->isLeavingScene());
        }
    }
}

// The finger that holds the room gets no end event here, so pausing itself has to drop the
// selection, the drag copy and the touch. Otherwise the touch with id 1 after the return could not
// pick up a room.
TEST_F(PlayNavigationTest, PausingLetsGoOfAHeldRoom) {
    PlayScene* scene = play(1);
    ASSERT_NE(scene, nullptr);
    PlayScene::RoomPoints points;
    ASSERT_TRUE(PlayScene::getRoomPoints(2, points));
    Director::getInstance()->getEventDispatcher()->handleTouchesBegin({0}, {points.centre});
    runFrames(1);
    ASSERT_NE(scene->getSelectedRoom(), nullptr);
    scene->buttonPauseClicked();
    EXPECT_EQ(scene->getSelectedRoom(), nullptr);
    EXPECT_EQ(scene->getDragCopy(), nullptr);
    EXPECT_FALSE(scene->isTouching());
    runFrames(15);
    SceneFlow::pop();
    runFrames(2);
    // The next touch is taken.
    Director::getInstance()->getEventDispatcher()->handleTouchesBegin({1}, {points.centre});
    runFrames(1);
    EXPECT_EQ(scene->getSelectedRoom(), PlayScene::_listRooms.at(2));
}

TEST_F(PlayNavigationTest, RestartNextAndPreviousLeaveForTheirLevel) {
    struct Case {
        const char* what;
        int level;
        void (PlayScene::*agree)();
        int target;
    };
    const Case cases[] = {
        {"restart", 1, &PlayScene::buttonAgreeRestartClicked, 1},
        {"next", 1, &PlayScene::buttonAgreeNextLevelClicked, 2},
        {"previous", 38, &PlayScene::buttonAgreePreviousLevelClicked, 37},
        {"previous into a level not made yet", 114, &PlayScene::buttonAgreePreviousLevelClicked, 113},
        {"previous on level 1", 1, &PlayScene::buttonAgreePreviousLevelClicked, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CommonConstant::currentLevel = 120;  // no skip question
        PlayScene* scene = play(c.level);
        ASSERT_NE(scene, nullptr);
        engine::LogCapture log;
        (scene->*c.agree)();
        // A second answer starts no second leave.
        (scene->*c.agree)();
        if (c.target < 0) {
            runFrames(70);
            EXPECT_EQ(log.count("PlayScene: leaving level"), 0);
            EXPECT_EQ(PlayScene::getRunningPlayScene(), scene);
            continue;
        }
        EXPECT_EQ(log.count(GameUtils::format("leaving level %d for level %d", c.level, c.target)), 1);
        EXPECT_TRUE(scene->isLeavingScene());
        // The curtain falls for a second, then the loading screen opens the level.
        runFrames(70);
        LevelData table;
        if (table.getLevelInfo(c.target)) {
            PlayScene* again = PlayScene::getRunningPlayScene();
            ASSERT_NE(again, nullptr);
            EXPECT_EQ(again->getLevelInfo()->getLevel(), c.target);
            EXPECT_NE(runningLayer<PlayScene>(), nullptr);
            EXPECT_FALSE(log.contains("has no record")) << log.text();
        } else {
            // Levels without a record lead to the menu.
            EXPECT_TRUE(log.contains(GameUtils::format("level %d has no record", c.target))) << log.text();
            EXPECT_EQ(PlayScene::getRunningPlayScene(), nullptr);
        }
    }
}

// Asking pauses the Director, so each way out of the question must resume it: a refusal, and also
// an agreement that comes too late to be acted on.
TEST_F(PlayNavigationTest, AQuestionPausesPlayUntilItsAnswer) {
    PlayScene* scene = play(38);
    ASSERT_NE(scene, nullptr);
    scene->buttonRestartClicked();
    auto* dialog = dynamic_cast<QDMessageBoxLayer*>(scene->getChildByTag(PlayScene::TAG_DIALOG));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getMessage(), "Do you want to restart this level ?");
    EXPECT_TRUE(Director::getInstance()->isPaused());
    scene->buttonNotAgreeClicked();
    EXPECT_FALSE(Director::getInstance()->isPaused());
    EXPECT_FALSE(scene->isLeavingScene());
    // Once the level is closing, an answer only lets play go on.
    scene->playEndGameEffect(true);
    scene->buttonAgreeRestartClicked();
    EXPECT_FALSE(Director::getInstance()->isPaused());
    EXPECT_FALSE(scene->getHudMenu()->isEnabled());
}

}  // namespace
