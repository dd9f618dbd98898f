// The keys of a keyboard, each on each screen it acts on, pressed through the engine's key events as
// the desktop front end sends them: a key presses the button it stands for, through that button's own
// handler, so it leads exactly where the button does (and a key of no button on a screen does nothing).

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/UserDefault.h"
#include "engine/event/Event.h"
#include "engine/event/EventDispatcher.h"
#include "engine/render/Label.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "frame/CommonConstant.h"
#include "game/PlayTestSupport.h"
#include "game/ScreenTestSupport.h"
#include "play/PlayScene.h"
#include "screens/CreditScene.h"
#include "screens/InfoScene.h"
#include "screens/LevelPassedScene.h"
#include "screens/LoadingScene.h"
#include "screens/MenuScene.h"
#include "screens/PauseScene.h"
#include "screens/QDMessageBoxLayer.h"
#include "screens/SceneFlow.h"
#include "screens/SettingScene.h"

namespace fs = std::filesystem;
using engine::Director;
using engine::KeyCode;
using screentest::runningLayer;
using screentest::runSeconds;
using screentest::sceneCount;

namespace {

// Where a key is pressed.
enum class Screen { PLAY, PLAY_QUESTION, PAUSE, SETTINGS, INFO, CREDITS, PASSED, MENU };

const char* nameOf(Screen screen) {
    switch (screen) {
        case Screen::PLAY:
            return "play";
        case Screen::PLAY_QUESTION:
            return "the restart question";
        case Screen::PAUSE:
            return "pause";
        case Screen::SETTINGS:
            return "settings";
        case Screen::INFO:
            return "info";
        case Screen::CREDITS:
            return "credits";
        case Screen::PASSED:
            return "passed";
        case Screen::MENU:
            return "menu";
    }
    return "?";
}

// What the key leads to, seen a second after it.
enum class Outcome {
    PAUSED,         // the pause screen over play
    ASKED_RESTART,  // the restart question over play, the engine waiting
    PLAYING,        // play alone, running, no question
    RESTARTING,     // play leaves for the same level
    COVERED_PLAY,   // the covering screen is gone: play again
    NOTHING,        // the screen is still up, nothing changed
    LOADING_NEXT,   // the passed screen leaves for the next level
    MENU_SWAPS,     // the menu's rooms swap: the game starts
};

struct KeyCase {
    Screen screen;
    KeyCode key;
    Outcome outcome;
};

class KeysTest : public playtest::PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        std::string pattern = (fs::temp_directory_path() / "quorridor-keys-XXXXXX").string();
        ASSERT_NE(nullptr, ::mkdtemp(pattern.data()));
        _dataDir = pattern;
        engine::UserDefault::destroyInstance();
        engine::FileUtils::getInstance()->setWritablePath(_dataDir);
        _currentLevel = CommonConstant::currentLevel;
        CommonConstant::currentLevel = 1;
        SceneFlow::setPlaySceneFactory([](int level) { return PlayScene::createScene(level); });
        PlayScene::setEndGameHook(&PlayScene::closeLevel);
    }
    void TearDown() override {
        Director::getInstance()->reset();
        runFrames(1);
        MenuScene::resetRunState();
        PlayScene::setEndGameHook(nullptr);
        SceneFlow::setPlaySceneFactory(nullptr);
        CommonConstant::currentLevel = _currentLevel;
        CommonConstant::currentSceneLayer = nullptr;
        engine::UserDefault::destroyInstance();
        engine::FileUtils::getInstance()->setWritablePath("");
        PlayTest::TearDown();
        fs::remove_all(_dataDir);
    }
    static bool press(KeyCode key) {
        return Director::getInstance()->getEventDispatcher()->handleKeyPressed(key);
    }
    // Level 38 in play (no tutorial stops it in its first seconds).
    static PlayScene* play() {
        engine::Scene* scene = PlayScene::createScene(38);
        EXPECT_NE(scene, nullptr);
        if (!scene) return nullptr;
        Director::getInstance()->runWithScene(scene);
        runFrames(2);
        return PlayScene::getRunningPlayScene();
    }
    static QDMessageBoxLayer* question(engine::Node* on) {
        return on ? dynamic_cast<QDMessageBoxLayer*>(on->getChildByTag(PlayScene::TAG_DIALOG)) : nullptr;
    }
    // Brings `screen` up the way a player reaches it; the play scene under it, where there is one.
    PlayScene* reach(Screen screen) {
        if (screen == Screen::MENU) {
            Director::getInstance()->runWithScene(MenuScene::createScene());
            runSeconds(0.5f);
            return nullptr;
        }
        if (screen == Screen::PASSED) {
            EXPECT_TRUE(SceneFlow::showPassed(1, SceneFlow::NO_TRANSITION));
            runSeconds(0.5f);
            EXPECT_NE(runningLayer<LevelPassedScene>(), nullptr);
            return nullptr;
        }
        PlayScene* scene = play();
        if (!scene) return nullptr;
        switch (screen) {
            case Screen::PLAY_QUESTION:
                scene->buttonRestartClicked();
                EXPECT_NE(question(scene), nullptr);
                break;
            case Screen::PAUSE:
                scene->buttonPauseClicked();
                break;
            case Screen::SETTINGS:
                SceneFlow::push(SettingScene::createScene(SETTING_OPENER::PAUSE), 0.2f);
                break;
            case Screen::INFO:
                scene->buttonInfoClicked();
                break;
            case Screen::CREDITS:
                SceneFlow::push(CreditScene::createScene(), 0.2f);
                break;
            default:
                break;
        }
        runSeconds(0.5f);
        return scene;
    }
    void expectOutcome(const KeyCase& row, PlayScene* scene, const engine::LogCapture& log) {
        switch (row.outcome) {
            case Outcome::PAUSED:
                EXPECT_EQ(sceneCount(), 2u);
                EXPECT_NE(runningLayer<PauseScene>(), nullptr);
                break;
            case Outcome::ASKED_RESTART:
                ASSERT_NE(question(scene), nullptr);
                EXPECT_EQ(question(scene)->getMessage(), CommonConstant::STR_RESTART_THIS_LEVEL);
                EXPECT_TRUE(Director::getInstance()->isPaused());
                break;
            case Outcome::PLAYING:
                EXPECT_EQ(question(scene), nullptr);
                EXPECT_FALSE(Director::getInstance()->isPaused());
                EXPECT_FALSE(scene->isLeavingScene());
                EXPECT_EQ(PlayScene::getRunningPlayScene(), scene);
                break;
            case Outcome::RESTARTING:
                EXPECT_EQ(question(scene), nullptr);
                EXPECT_TRUE(log.contains("PlayScene: leaving level 38 for level 38")) << log.text();
                break;
            case Outcome::COVERED_PLAY:
                EXPECT_EQ(sceneCount(), 1u);
                EXPECT_EQ(PlayScene::getRunningPlayScene(), scene);
                EXPECT_FALSE(scene->isLeavingScene());
                break;
            case Outcome::NOTHING:
                EXPECT_EQ(sceneCount(), _countBefore);
                EXPECT_EQ(Director::getInstance()->getRunningScene(), _sceneBefore);
                if (scene) {
                    EXPECT_EQ(question(scene), nullptr);
                }
                break;
            case Outcome::LOADING_NEXT:
                EXPECT_TRUE(log.contains("LoadingScene") || runningLayer<LoadingScene>() != nullptr ||
                            runningLayer<PlayScene>() != nullptr)
                    << log.text();
                EXPECT_EQ(runningLayer<LevelPassedScene>(), nullptr);
                break;
            case Outcome::MENU_SWAPS: {
                MenuScene* menu = runningLayer<MenuScene>();
                if (menu) {
                    EXPECT_TRUE(menu->isLeaving());
                } else {
                    EXPECT_NE(PlayScene::getRunningPlayScene(), nullptr);
                }
                EXPECT_TRUE(log.contains("MenuScene: the enter key swaps the outer rooms")) << log.text();
                break;
            }
        }
    }

    size_t _countBefore = 0;
    engine::Scene* _sceneBefore = nullptr;

private:
    std::string _dataDir;
    int _currentLevel = 0;
};

TEST_F(KeysTest, EachKeyPressesTheButtonItStandsForOnEachScreen) {
    const std::vector<KeyCase> table = {
        // In play: Escape, P and Space are the pause button, R the restart button (which asks).
        {Screen::PLAY, KeyCode::ESCAPE, Outcome::PAUSED},
        {Screen::PLAY, KeyCode::P, Outcome::PAUSED},
        {Screen::PLAY, KeyCode::SPACE, Outcome::PAUSED},
        {Screen::PLAY, KeyCode::R, Outcome::ASKED_RESTART},
        {Screen::PLAY, KeyCode::ENTER, Outcome::NOTHING},
        // A question: Escape is "No", Enter is "Yes"; no other key gets past it.
        {Screen::PLAY_QUESTION, KeyCode::ESCAPE, Outcome::PLAYING},
        {Screen::PLAY_QUESTION, KeyCode::ENTER, Outcome::RESTARTING},
        {Screen::PLAY_QUESTION, KeyCode::P, Outcome::ASKED_RESTART},
        {Screen::PLAY_QUESTION, KeyCode::R, Outcome::ASKED_RESTART},
        // The pause screen: Escape backs out, P and Space resume.
        {Screen::PAUSE, KeyCode::ESCAPE, Outcome::COVERED_PLAY},
        {Screen::PAUSE, KeyCode::P, Outcome::COVERED_PLAY},
        {Screen::PAUSE, KeyCode::SPACE, Outcome::COVERED_PLAY},
        {Screen::PAUSE, KeyCode::R, Outcome::NOTHING},
        // Settings, info and credits: Escape is the way back.
        {Screen::SETTINGS, KeyCode::ESCAPE, Outcome::COVERED_PLAY},
        {Screen::SETTINGS, KeyCode::P, Outcome::NOTHING},
        {Screen::INFO, KeyCode::ESCAPE, Outcome::COVERED_PLAY},
        {Screen::INFO, KeyCode::SPACE, Outcome::NOTHING},
        {Screen::CREDITS, KeyCode::ESCAPE, Outcome::COVERED_PLAY},
        {Screen::CREDITS, KeyCode::ENTER, Outcome::NOTHING},
        // The passed screen: Enter is "Next Level".
        {Screen::PASSED, KeyCode::ENTER, Outcome::LOADING_NEXT},
        {Screen::PASSED, KeyCode::ESCAPE, Outcome::NOTHING},
        // The menu: Enter swaps the rooms as the player's drag does.
        {Screen::MENU, KeyCode::ENTER, Outcome::MENU_SWAPS},
        {Screen::MENU, KeyCode::ESCAPE, Outcome::NOTHING},
    };
    for (const KeyCase& row : table) {
        SCOPED_TRACE(std::string(nameOf(row.screen)) + ", the " + engine::keyName(row.key) + " key");
        PlayScene* scene = reach(row.screen);
        if (row.screen != Screen::MENU && row.screen != Screen::PASSED) {
            ASSERT_NE(scene, nullptr);
        }
        _countBefore = sceneCount();
        _sceneBefore = Director::getInstance()->getRunningScene();
        engine::LogCapture log;
        press(row.key);
        runSeconds(1.0f);
        expectOutcome(row, scene, log);
        Director::getInstance()->reset();
        runFrames(1);
        MenuScene::resetRunState();
    }
}

// A key held against a screen that is leaving, or pressed twice quickly, acts once: the same rules
// as a second tap on the button.
TEST_F(KeysTest, ASecondKeyWhileTheFirstActsDoesNothingMore) {
    PlayScene* scene = play();
    ASSERT_NE(scene, nullptr);
    engine::LogCapture log;
    press(KeyCode::P);
    press(KeyCode::ESCAPE);
    runSeconds(0.5f);
    EXPECT_EQ(sceneCount(), 2u);
    ASSERT_NE(runningLayer<PauseScene>(), nullptr);
    // Resume blinks for 0.4 s: a second key meanwhile is not a second pop.
    press(KeyCode::ESCAPE);
    press(KeyCode::SPACE);
    runSeconds(1.0f);
    EXPECT_EQ(sceneCount(), 1u);
    EXPECT_EQ(PlayScene::getRunningPlayScene(), scene);
    EXPECT_EQ(log.count("presses a button"), 1) << log.text();
}

// Keys during a scene change are not delivered, as touches are not.
TEST_F(KeysTest, NoKeyIsHeardDuringASceneChange) {
    PlayScene* scene = play();
    ASSERT_NE(scene, nullptr);
    scene->buttonPauseClicked();
    runFrames(1);
    ASSERT_FALSE(Director::getInstance()->getEventDispatcher()->isEnabled());
    EXPECT_FALSE(press(KeyCode::ESCAPE));
    runSeconds(0.5f);
    EXPECT_NE(runningLayer<PauseScene>(), nullptr);
}

}  // namespace
