// The ways between the screens, as a player goes them: the game launched on the desktop host with its
// real files in a data dir of its own, scenes changed only through SceneFlow and the screens' own
// buttons, checked by the class of the running screen and the number of scenes on the stack. A level
// stands in for the play scene: a scene layer that knows its level.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/EngineTestSupport.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/base/Application.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/UserDefault.h"
#include "engine/event/EventListener.h"
#include "engine/render/Label.h"
#include "engine/scene/Director.h"
#include "frame/AppDelegate.h"
#include "frame/CommonConstant.h"
#include "frame/CommonFunction.h"
#include "frame/GameBaseLayer.h"
#include "frame/GameUtils.h"
#include "frame/GlobalConstant.h"
#include "frame/NativeHelper.h"
#include "game/ScreenTestSupport.h"
#include "level/LevelData.h"
#include "level/LevelInfo1.h"
#include "platform/desktop/DesktopHost.h"
#include "rooms/RoomSprite.h"
#include "screens/LevelFailedScene.h"
#include "screens/LevelPassedScene.h"
#include "screens/LoadingScene.h"
#include "screens/MenuScene.h"
#include "screens/PauseScene.h"
#include "screens/QDMessageBoxLayer.h"
#include "screens/SceneFlow.h"
#include "screens/ScreenButtons.h"
#include "screens/ScreenWidgets.h"
#include "screens/SettingScene.h"
#include "services/GameProgress.h"

namespace fs = std::filesystem;
using screentest::runBlink;
using screentest::runningLayer;
using screentest::runSeconds;
using screentest::sceneCount;
using screentest::tapButton;

namespace {

// Where a level is played until the play scene exists: it counts how many of it live.
class LevelStandIn : public GameBaseLayer {
public:
    // The layer is created with a count of one hold on `alive`. If `init` fails it is deleted
    // here, which takes the count back; after `autorelease` it must not be deleted by hand, and
    // the scene it was added to keeps it.
    static engine::Scene* createScene(int level) {
        auto* layer = new LevelStandIn(level);
        if (!layer->init()) {
            delete layer;
            return nullptr;
        }
        layer->autorelease();
        engine::Scene* scene = engine::Scene::create();
        scene->addChild(layer);
        return scene;
    }
    // The count falls only when the object is destroyed, so a test can tell a level that has ended
    // from one that is merely covered by another scene.
    ~LevelStandIn() override { --alive; }
    int level() const { return _level; }
    static int alive;

private:
    explicit LevelStandIn(int level) : _level(level) { ++alive; }
    int _level;
};
int LevelStandIn::alive = 0;

// Runs whole lives of the program in one process: `launch()` begins one, `quit()` ends it, and
// `restart()` does both on the same data dir. The launch options and the play scene factory stay
// across a restart and are put back in `TearDown`.
class ScreenFlowTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::FileUtils::getInstance()->setResourceRoot(QUORRIDOR_RESOURCES_DIR);
        std::string pattern = (fs::temp_directory_path() / "quorridor-flow-XXXXXX").string();
        ASSERT_NE(nullptr, ::mkdtemp(pattern.data()));
        dataDir = pattern;
        engine::FileUtils::getInstance()->setWritablePath(dataDir);
        // A launch with a level map option changes this static, so the value is remembered here
        // and restored in `TearDown` for the tests that follow.
        mapFile = LevelInfo1::getMapFile();
        auto audio = std::make_unique<engine::SilentAudioBackend>();
        // The plain pointer is taken before the backend is moved into the audio engine, which owns
        // it from then on. It may be used until `TearDown` sets another backend.
        silent = audio.get();
        engine::AudioEngine::getInstance()->setBackend(std::move(audio));
        // The play field's factory, as it will be: a level the game can build is played.
        SceneFlow::setPlaySceneFactory([](int level) -> engine::Scene* {
            // The developer build asks the map for the level, the normal build asks the built-in
            // table. Only the presence of a record counts; a null scene tells SceneFlow that the
            // level cannot be played.
            if (CommonConstant::isTestVersion)
                return LevelInfo1::create(level) ? LevelStandIn::createScene(level) : nullptr;
            LevelData table;
            return table.getLevelInfo(level) ? LevelStandIn::createScene(level) : nullptr;
        });
    }
    void TearDown() override {
        quit();
        SceneFlow::setPlaySceneFactory(nullptr);
        engine::AudioEngine::getInstance()->setBackend(nullptr);
        engine::Application::launchOptions() = engine::LaunchOptions();
        CommonConstant::isTestVersion = false;
        LevelInfo1::setMapFile(mapFile);
        engine::FileUtils::getInstance()->setWritablePath("");
        EngineTest::TearDown();
        fs::remove_all(dataDir);
        EXPECT_EQ(LevelStandIn::alive, 0);
    }

    // A start of the game on a tablet: the host on the data dir, the launch handler, the menu in,
    // the stored progress answered.
    void launch() {
        // The assertions in this helper and the ones below return from the helper only, not from
        // the test that called it, so a test goes on after a failed launch.
        engine::Director::getInstance()->setFrameSize(engine::Size(1024, 768));
        host = std::make_unique<desktop::DesktopHost>(dataDir);
        host->install();
        // The delegate lives only for the length of this function. It is given the menu as the
        // first scene, and the frames after it bring the menu in and let the stored progress be
        // answered.
        AppDelegate app([] { return MenuScene::createScene(); });
        ASSERT_TRUE(app.applicationDidFinishLaunching());
        runFrames(3);
        ASSERT_NE(runningLayer<MenuScene>(), nullptr);
    }
    // The end of the process: nothing of it stays but the data dir.
    void quit() {
        // The scenes go first and get a frame to end while the host is still installed; then the
        // host, then the statics. `TearDown` calls this again, also for a test that has already
        // quit, so a missing host must be allowed.
        engine::Director::getInstance()->reset();
        runFrames(1);
        if (host) host->uninstall();
        host.reset();
        NativeHelper::setBackend(nullptr);
        CommonFunction::reset();
        GameBaseLayer::resetSharedState();
        MenuScene::resetRunState();
        // The store is destroyed with the rest, so the next start has to read its values back from
        // the data dir instead of finding them in memory.
        engine::UserDefault::destroyInstance();
        GlobalConstant::curGameLayer = nullptr;
        // Cleared so that the level a test sees after a restart was read from the file and not
        // left over from the run before.
        CommonConstant::currentLevel = 0;
        CommonConstant::currentSceneLayer = nullptr;
    }
    void restart() {
        quit();
        launch();
    }

    // `level` played: its stand-in alone on the stack.
    void play(int level) {
        // Two frames pass before the check, since the change of scene shows only once frames have
        // run.
        ASSERT_TRUE(SceneFlow::toPlay(level));
        runFrames(2);
        ASSERT_NE(runningLayer<LevelStandIn>(), nullptr);
        ASSERT_EQ(runningLayer<LevelStandIn>()->level(), level);
    }
    // The pause screen pushed as the play field pushes it.
    PauseScene* pause() {
        // The frames run for as long as the transition lasts, so the pause screen is the running
        // one on return. The result is null if it is not, and it belongs to its scene, so it must
        // not be used after the screen has left.
        SceneFlow::push(PauseScene::createScene(), 0.2f);
        runSeconds(0.2f);
        return runningLayer<PauseScene>();
    }
    // Taps the dialog's "YES" and lets its answer run.
    static void agree(engine::Node* screen) {
        // The cast gives null both when no question is open and when the tag belongs to something
        // else, so the assertion covers either.
        auto* question = dynamic_cast<QDMessageBoxLayer*>(screen->getChildByTag(ScreenWidgets::TAG_QUESTION));
        ASSERT_NE(question, nullptr);
        tapButton(question->getOkLabel());
        runBlink();
    }
    // The player's swap on the menu: the left room dragged onto the right one, then the frames until
    // the menu has gone (the hero's stand-up, his run and the curtain).
    void swapOnTheMenu() {
        MenuScene* menu = runningLayer<MenuScene>();
        ASSERT_NE(menu, nullptr);
        // Both rectangles are copied before the finger goes down, so dragging the room cannot
        // shift the start or the target.
        const engine::Rect from = menu->getMenuRooms().at(0)->getBoundingBox();
        const engine::Rect to = menu->getMenuRooms().at(1)->getBoundingBox();
        const engine::Vec2 a(from.getMidX(), from.getMidY()), b(to.getMidX(), to.getMidY());
        screentest::touchDown(a);
        // Ten even steps, from a tenth of the way to the whole of it, so the last move stands
        // exactly on the target before the release.
        for (int i = 1; i <= 10; ++i)
            screentest::touchMove(a.lerp(b, float(i) / 10.0f));
        screentest::touchUp(b);
        ASSERT_TRUE(menu->isLeaving());
        // Waits for the menu to go instead of counting on a fixed time, with 300 frames as the
        // limit. The old pointer is only compared, never followed, since the menu may be gone by
        // then.
        for (int frames = 0; runningLayer<MenuScene>() == menu && frames < 300; ++frames)
            runFrames(1);
        ASSERT_EQ(runningLayer<MenuScene>(), nullptr) << "the menu has gone";
        // One more frame for the screen after the menu to take its place; the tests look for it
        // right after this call.
        runFrames(1);
    }
    // What the play field does when its running man reaches the key: a first pass opens the next level
    // and saves it; every win shows the level-passed screen.
    void winLevel() {
        LevelStandIn* level = runningLayer<LevelStandIn>();
        ASSERT_NE(level, nullptr);
        // Only the highest open level opens another: winning level 1 while 1 is the highest stores
        // 2, winning it again later changes nothing. Winning the last level stores one more than
        // the maximum, which stands for every level passed.
        if (level->level() == CommonConstant::currentLevel && level->level() <= LevelData::getMaxLevel()) {
            CommonConstant::currentLevel += 1;
            GameUtils::saveData();
        }
        // The level's number is read before the call, and the pointer is not used afterwards, as
        // the passed screen takes the level's place.
        ASSERT_TRUE(SceneFlow::showPassed(level->level(), 0.5f));
        runSeconds(0.5f);
        ASSERT_NE(runningLayer<LevelPassedScene>(), nullptr);
    }
    // Reads the file itself and not the game's static, so it shows what has really been written.
    // The decrypted document is a pair with the level second; 0 means that there is no file or no
    // such pair, and no level has that number.
    int storedLevel() const {
        std::string text;
        if (!engine::FileUtils::readFile(host->gameDataPath(CommonConstant::STR_KEY_CURRENT_LEVEL), text))
            return 0;
        const std::vector<std::string> saved = GameProgress::getDecryptedJsonValue(text);
        return saved.size() == 2 ? int(GameUtils::convertStringToUInt(saved[1])) : 0;
    }

    std::string dataDir;
    std::string mapFile;
    std::unique_ptr<desktop::DesktopHost> host;
    // Borrowed from the audio engine, not owned.
    engine::SilentAudioBackend* silent = nullptr;
};

TEST_F(ScreenFlowTest, AFirstStartSavesLevelOneAndTheMenusSwapOpensTheHighestOpenLevelAcrossRestarts) {
    launch();
    EXPECT_EQ(CommonConstant::currentLevel, 1);
    EXPECT_EQ(storedLevel(), 1) << "a first start saves level 1";
    // The default asked for is true, so false can only come from a value that was stored.
    EXPECT_FALSE(engine::UserDefault::getInstance()->getBoolForKey(CommonConstant::STR_IS_FIRST_TIME, true));

    swapOnTheMenu();
    ASSERT_NE(runningLayer<LevelStandIn>(), nullptr);
    EXPECT_EQ(runningLayer<LevelStandIn>()->level(), 1);
    // The level took the menu's place; pushed over it, the count would be 2.
    EXPECT_EQ(sceneCount(), 1u);
    winLevel();
    EXPECT_EQ(storedLevel(), 2);
    // Home from the passed screen: the menu alone on the stack.
    tapButton(runningLayer<LevelPassedScene>()->getHomeButton());
    runBlink();
    runFrames(2);
    ASSERT_NE(runningLayer<MenuScene>(), nullptr);
    EXPECT_EQ(sceneCount(), 1u);
    // Going home has to destroy the level that was won, not just hide it.
    EXPECT_EQ(LevelStandIn::alive, 0);

    // The highest open level outlives the program.
    restart();
    EXPECT_EQ(CommonConstant::currentLevel, 2);
    EXPECT_EQ(storedLevel(), 2) << "a readable progress is not written again";
    // (The built-in table has no level 2 yet: the swap is tried on a level it has.)
    CommonConstant::currentLevel = 38;
    GameUtils::saveData();
    restart();
    EXPECT_EQ(CommonConstant::currentLevel, 38);
    swapOnTheMenu();
    ASSERT_NE(runningLayer<LevelStandIn>(), nullptr);
    EXPECT_EQ(runningLayer<LevelStandIn>()->level(), 38);

    // Every level passed: the swap shows the last level's passed screen.
    CommonConstant::currentLevel = LevelData::getMaxLevel() + 1;
    // One past the maximum is what a win of the last level leaves behind, here saved directly
    // instead of playing through.
    GameUtils::saveData();
    restart();
    EXPECT_EQ(CommonConstant::currentLevel, LevelData::getMaxLevel() + 1);
    swapOnTheMenu();
    ASSERT_NE(runningLayer<LevelPassedScene>(), nullptr);
    // The stored number is one too high for a level, so the screen has to name the last level
    // itself.
    EXPECT_EQ(runningLayer<LevelPassedScene>()->getLevel(), LevelData::getMaxLevel());
    EXPECT_EQ(sceneCount(), 1u);
}

TEST_F(ScreenFlowTest, AnUnreadableProgressIsKeptAsideAndTheMenuStartsAtLevelOne) {
    // The file has to be there before the first launch. No host exists yet to be asked for the
    // path, so its name is spelled out.
    ASSERT_TRUE(engine::FileUtils::writeFileAtomically(dataDir + "/currentLevel.gamedata",
                                                       "not the game's document"));
    launch();
    EXPECT_EQ(CommonConstant::currentLevel, 1);
    EXPECT_EQ(storedLevel(), 1) << "level 1 saved over the unreadable text";
    int kept = 0;
    for (const auto& entry : fs::directory_iterator(dataDir)) {
        // A search backwards from position 0 can match only at the start of the name, so this
        // skips every file that does not begin with the prefix. What follows the dash is left
        // open.
        if (entry.path().filename().string().rfind("currentLevel.gamedata.unreadable-", 0) != 0) continue;
        std::string text;
        ASSERT_TRUE(engine::FileUtils::readFile(entry.path().string(), text));
        EXPECT_EQ(text, "not the game's document");
        ++kept;
    }
    // Exactly one copy: a second would mean that the same text was set aside twice.
    EXPECT_EQ(kept, 1) << "the unreadable text is kept aside";
    swapOnTheMenu();
    ASSERT_NE(runningLayer<LevelStandIn>(), nullptr);
    EXPECT_EQ(runningLayer<LevelStandIn>()->level(), 1);
}

TEST_F(ScreenFlowTest, FromTheMenuOfTheDeveloperBuildTheMapsFirstLevelIsPlayedAndNextOpensItsSecond) {
    // The options must be set before `launch()`, because the launch handler is what turns them
    // into the game's own settings.
    engine::Application::launchOptions().testVersion = true;
    engine::Application::launchOptions().levelMapFile = enginetest::fixture("levels/two_levels.tmx");
    launch();
    swapOnTheMenu();
    ASSERT_NE(runningLayer<LevelStandIn>(), nullptr);
    EXPECT_EQ(runningLayer<LevelStandIn>()->level(), 1);
    winLevel();
    tapButton(runningLayer<LevelPassedScene>()->getNextButton());
    runBlink();
    // After the blink the loading effect runs for its full time, and two more frames take the game
    // through the loading screen into the level.
    runSeconds(ScreenWidgets::LOADING_EFFECT_SECONDS);
    runFrames(2);
    ASSERT_NE(runningLayer<LevelStandIn>(), nullptr);
    EXPECT_EQ(runningLayer<LevelStandIn>()->level(), 2);
    EXPECT_EQ(sceneCount(), 1u);
    EXPECT_EQ(storedLevel(), 2);
}

TEST_F(ScreenFlowTest, NextLevelFromThePassedScreenLoadsTheMapsNextLevelAndItsLastIsTheGamesLast) {
    engine::Application::launchOptions().testVersion = true;
    engine::Application::launchOptions().levelMapFile = enginetest::fixture("levels/two_levels.tmx");
    launch();
    ASSERT_TRUE(CommonConstant::isTestVersion);
    ASSERT_TRUE(SceneFlow::showPassed(1, 0.5f));
    runSeconds(0.5f);
    auto* passed = runningLayer<LevelPassedScene>();
    ASSERT_NE(passed, nullptr);
    EXPECT_EQ(passed->getNextButton()->getString(), "Next Level");
    engine::AudioEngine::getInstance()->playEffect("btn_click.mp3", true);
    tapButton(passed->getNextButton());
    EXPECT_FALSE(passed->getButtons().getListener()->isEnabled()) << "the screen is being left";
    // The blink, the curtain's fade, and on the next frame the loading screen, for one frame.
    int frames = 0;
    while (runningLayer<LevelPassedScene>() == passed && frames < 60) {
        runFrames(1);
        ++frames;
    }
    EXPECT_NEAR(frames, (0.4f + ScreenWidgets::LOADING_EFFECT_SECONDS) * 60.0f, 3.0f);
    auto* loading = runningLayer<LoadingScene>();
    ASSERT_NE(loading, nullptr);
    EXPECT_EQ(loading->getLevel(), 2);
    EXPECT_EQ(sceneCount(), 1u);
    EXPECT_TRUE(silent->getLiveEffects().empty()) << "a level starts without the sounds of the screen before";
    EXPECT_FALSE(silent->isMusicPlaying());
    runFrames(1);
    ASSERT_NE(runningLayer<LevelStandIn>(), nullptr);
    EXPECT_EQ(runningLayer<LevelStandIn>()->level(), 2);
    EXPECT_EQ(sceneCount(), 1u);

    // Level 2 is the map's last: its passed screen is the game's last, with no next level on it.
    ASSERT_TRUE(SceneFlow::showPassed(2, 0.5f));
    runSeconds(0.5f);
    ASSERT_NE(runningLayer<LevelPassedScene>(), nullptr);
    EXPECT_EQ(runningLayer<LevelPassedScene>()->getNextButton()->getString(), "Rate Game");
}

// The levels the built-in table holds, asked of the table itself (it grows level by level).
std::vector<int> heldLevels() {
    engine::LogCapture quiet;
    std::vector<int> held;
    LevelData table;
    for (int level = 1; level <= LevelData::getMaxLevel(); ++level)
        if (table.getLevelInfo(level)) held.push_back(level);
    return held;
}

// A text shown as a toast on `layer`.
bool showsToast(engine::Node* layer, const std::string& text) {
    if (!layer) return false;
    for (engine::Node* child : layer->getChildren()) {
        auto* label = dynamic_cast<engine::Label*>(child);
        if (label && label->getString() == text) return true;
    }
    return false;
}

// The menu's swap with a saved level the table lacks opens the next level it holds, and past the last
// one the last level's passed screen, as with every level passed; never a silent way back to the menu.
TEST_F(ScreenFlowTest, TheMenusSwapGoesOnToALevelTheTableHoldsOrPastTheLastToTheLastPassedScreen) {
    const std::vector<int> held = heldLevels();
    ASSERT_FALSE(held.empty());
    struct Case {
        int saved;
        int opens;  // 0: the last level's passed screen
    };
    std::vector<Case> cases;
    for (int level = 2; level < held.back(); ++level) {
        if (std::find(held.begin(), held.end(), level) != held.end()) continue;
        cases.push_back({level, *std::upper_bound(held.begin(), held.end(), level)});  // the first gap
        break;
    }
    if (held.back() < LevelData::getMaxLevel()) cases.push_back({held.back() + 1, 0});
    cases.push_back({LevelData::getMaxLevel() + 1, 0});
    launch();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.saved);
        CommonConstant::currentLevel = c.saved;
        GameUtils::saveData();
        restart();
        engine::LogCapture logs;
        swapOnTheMenu();
        EXPECT_FALSE(logs.contains("back to the menu")) << logs.text();
        if (c.opens == 0) {
            ASSERT_NE(runningLayer<LevelPassedScene>(), nullptr);
            EXPECT_EQ(runningLayer<LevelPassedScene>()->getLevel(), LevelData::getMaxLevel());
        } else {
            ASSERT_NE(runningLayer<LevelStandIn>(), nullptr);
            EXPECT_EQ(runningLayer<LevelStandIn>()->level(), c.opens);
        }
        EXPECT_EQ(sceneCount(), 1u);
        EXPECT_EQ(storedLevel(), c.saved) << "the saved progress stays as it was";
    }
}

// "Next Level" on the passed screen of the last level the table holds: the last level's passed screen.
TEST_F(ScreenFlowTest, NextLevelPastTheLastLevelTheTableHoldsShowsTheLastLevelsPassedScreen) {
    const std::vector<int> held = heldLevels();
    if (held.back() == LevelData::getMaxLevel()) GTEST_SKIP() << "every level is in the table";
    launch();
    ASSERT_TRUE(SceneFlow::showPassed(held.back(), 0.5f));
    runSeconds(0.5f);
    ASSERT_NE(runningLayer<LevelPassedScene>(), nullptr);
    EXPECT_EQ(runningLayer<LevelPassedScene>()->getNextButton()->getString(), "Next Level");
    engine::LogCapture logs;
    tapButton(runningLayer<LevelPassedScene>()->getNextButton());
    runBlink();
    runSeconds(ScreenWidgets::LOADING_EFFECT_SECONDS);
    runFrames(2);
    ASSERT_NE(runningLayer<LevelPassedScene>(), nullptr);
    EXPECT_EQ(runningLayer<LevelPassedScene>()->getLevel(), LevelData::getMaxLevel());
    EXPECT_EQ(sceneCount(), 1u);
    EXPECT_FALSE(logs.contains("back to the menu")) << logs.text();
}

// A level asked for by its number that is not in the game is told to the player on the menu.
TEST_F(ScreenFlowTest, ALevelAskedForThatIsNotInTheGameIsToldOnTheMenu) {
    const std::vector<int> held = heldLevels();
    std::vector<int> missing = {LevelData::getMaxLevel() + 1, 0};
    for (int level = 1; level <= LevelData::getMaxLevel(); ++level) {
        if (std::find(held.begin(), held.end(), level) == held.end()) {
            missing.push_back(level);
            break;
        }
    }
    launch();
    for (int level : missing) {
        SCOPED_TRACE(level);
        SceneFlow::toLoading(level);
        runFrames(3);
        MenuScene* menu = runningLayer<MenuScene>();
        ASSERT_NE(menu, nullptr);
        EXPECT_TRUE(showsToast(menu, GameUtils::format("Level %i is not in the game", level)));
    }
}

// The developer map of levels 3, 1 and 20 (its list of levels reads 1, 3, 20): next and previous
// follow the list, a number between its levels opens the next one it has, and 20 is the last.
TEST_F(ScreenFlowTest, TheDevelopersMapLeadsFromLevelToLevelInItsOrder) {
    engine::Application::launchOptions().testVersion = true;
    engine::Application::launchOptions().levelMapFile = enginetest::fixture("levels/levels.tmx");
    launch();
    struct Case {
        int level, next, previous, toOpen;
        bool exists;
    };
    const Case cases[] = {
        {1, 3, 0, 1, true},  {3, 20, 1, 3, true},   {20, SceneFlow::PAST_THE_LAST_LEVEL, 3, 20, true},
        {2, 3, 1, 3, false}, {4, 20, 3, 20, false}, {21, SceneFlow::PAST_THE_LAST_LEVEL, 20, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        EXPECT_EQ(SceneFlow::getNextLevel(c.level), c.next);
        EXPECT_EQ(SceneFlow::getPreviousLevel(c.level), c.previous);
        EXPECT_EQ(SceneFlow::getLevelToOpen(c.level), c.toOpen);
        EXPECT_EQ(SceneFlow::levelExists(c.level), c.exists);
    }
    EXPECT_EQ(SceneFlow::getLastLevel(), 20);
}

TEST_F(ScreenFlowTest, RetryFromTheFailedScreenPlaysTheSameLevelAgain) {
    launch();
    play(1);
    ASSERT_TRUE(SceneFlow::showFailed(1, 0.2f));
    runSeconds(0.2f);
    auto* failed = runningLayer<LevelFailedScene>();
    ASSERT_NE(failed, nullptr);
    EXPECT_EQ(LevelStandIn::alive, 0) << "the level under it has ended";
    tapButton(failed->getRetryButton());
    runBlink();
    ASSERT_NE(failed->getChildByTag(LevelFailedScene::TAG_LOADING_CURTAIN), nullptr) << "the loading curtain";
    runSeconds(ScreenWidgets::LOADING_EFFECT_SECONDS - 0.05f);
    // Under the curtain the screen's words have faded and only "Loading ..." is left to read.
    int loading = 0;
    for (engine::Node* child : failed->getChildren()) {
        auto* label = dynamic_cast<engine::Label*>(child);
        if (!label) continue;
        SCOPED_TRACE(label->getString());
        if (label->getString() == ScreenWidgets::TEXT_LOADING) {
            ++loading;
            EXPECT_GT(label->getOpacity(), 200);
        } else {
            EXPECT_LT(label->getOpacity(), 55);
        }
    }
    EXPECT_EQ(loading, 1);
    runSeconds(0.05f);
    runFrames(1);
    ASSERT_NE(runningLayer<LevelStandIn>(), nullptr);
    EXPECT_EQ(runningLayer<LevelStandIn>()->level(), 1);
    EXPECT_EQ(sceneCount(), 1u);
}

TEST_F(ScreenFlowTest, ResumeGoesBackToTheLevelAndThePauseScreenWorksAgain) {
    launch();
    play(1);
    // Kept to compare with the running level after each resume: the same object must come back,
    // not a new one with the same number.
    LevelStandIn* level = runningLayer<LevelStandIn>();
    // The second round proves that the first left nothing behind, and takes the way through the
    // settings as well.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        PauseScene* paused = pause();
        ASSERT_NE(paused, nullptr);
        EXPECT_EQ(sceneCount(), 2u);
        EXPECT_EQ(GlobalConstant::curGameLayer, nullptr) << "the covered level is not on screen";
        if (round == 1) {
            // The settings over the pause screen, and back.
            tapButton(paused->getSettingButton());
            runBlink();
            runSeconds(0.2f);
            auto* setting = runningLayer<SettingScene>();
            ASSERT_NE(setting, nullptr);
            EXPECT_EQ(setting->getOpener(), SETTING_OPENER::PAUSE);
            // The level, the pause screen over it and the settings on top.
            EXPECT_EQ(sceneCount(), 3u);
            tapButton(setting->getAcceptButton());
            runBlink();
            ASSERT_EQ(runningLayer<PauseScene>(), paused);
        }
        tapButton(paused->getResumeButton());
        runBlink();
        EXPECT_EQ(runningLayer<LevelStandIn>(), level);
        EXPECT_EQ(sceneCount(), 1u);
        // Set again when the level is back on screen, after having been null while it was covered.
        EXPECT_EQ(GlobalConstant::curGameLayer, level);
    }
}

TEST_F(ScreenFlowTest, HomeFromPauseOrFailedAndAResetFromTheirSettingsLeaveOnlyTheMenu) {
    launch();
    play(1);
    PauseScene* paused = pause();
    tapButton(paused->getHomeButton());
    runBlink();
    // The tap on home must not leave yet. Only the answer to the question does, so a slip of the
    // finger costs no level.
    EXPECT_EQ(runningLayer<PauseScene>(), paused) << "first the question";
    agree(paused);
    runSeconds(0.2f);
    EXPECT_NE(runningLayer<MenuScene>(), nullptr);
    EXPECT_EQ(sceneCount(), 1u);
    // The level under the pause screen is counted one frame later, to give the scenes taken off
    // the stack time to be destroyed.
    runFrames(1);
    EXPECT_EQ(LevelStandIn::alive, 0) << "the covered level ended with the pause screen";
    // A late answer of the platform finds no level to pass.
    CommonFunction::SendBroadCastGameEvent(GAME_EVENT_ID::CLOSE_REWARD_WATCH_VIDEO);
    // The event is sent while only the menu is left, and the frames give a wrong reaction the
    // chance to show as another screen or a deeper stack.
    runFrames(2);
    EXPECT_NE(runningLayer<MenuScene>(), nullptr);
    EXPECT_EQ(sceneCount(), 1u);

    ASSERT_TRUE(SceneFlow::showFailed(3, 0.2f));
    runSeconds(0.2f);
    tapButton(runningLayer<LevelFailedScene>()->getHomeButton());
    runBlink();
    // No question is answered here, unlike on the pause screen: the failed level has nothing left
    // to lose, and the tap leads straight home.
    runFrames(2);
    EXPECT_NE(runningLayer<MenuScene>(), nullptr);
    EXPECT_EQ(sceneCount(), 1u);

    ASSERT_TRUE(SceneFlow::showFailed(3, 0.2f));
    runSeconds(0.2f);
    tapButton(runningLayer<LevelFailedScene>()->getSettingButton());
    runBlink();
    runFrames(2);
    auto* setting = runningLayer<SettingScene>();
    ASSERT_NE(setting, nullptr);
    // The opener decides what a reset does: from the failed screen it goes to the menu, while
    // settings opened from the menu stay open.
    EXPECT_EQ(setting->getOpener(), SETTING_OPENER::LEVEL_FAILED);
    EXPECT_EQ(sceneCount(), 2u);
    tapButton(setting->getResetButton());
    runBlink();
    agree(setting);
    runSeconds(0.2f);
    EXPECT_NE(runningLayer<MenuScene>(), nullptr);
    EXPECT_EQ(sceneCount(), 1u) << "the failed screen under the settings ended too";
}

TEST_F(ScreenFlowTest, AResetFromTheMenusSettingsBringsTheTutorialsBackAndIsSaved) {
    launch();
    EXPECT_EQ(CommonConstant::currentLevel, 1) << "a first start";
    CommonConstant::currentLevel = 40;
    GameUtils::saveData();
    engine::UserDefault* store = engine::UserDefault::getInstance();
    // Marks these tutorials as seen, so that the reset has something to undo and the check after
    // the restart means something.
    for (int level : {1, 2, 4, 32, 38})
        store->setBoolForKey(GameUtils::format("TUTORIAL_%i", level), true);
    runFrames(1);
    ASSERT_EQ(storedLevel(), 40);

    SceneFlow::push(SettingScene::createScene(SETTING_OPENER::MENU), 0.5f);
    runSeconds(0.5f);
    auto* setting = runningLayer<SettingScene>();
    ASSERT_NE(setting, nullptr);
    tapButton(setting->getResetButton());
    runBlink();
    agree(setting);
    runFrames(2);
    // The pointer comparison shows that this is still the same screen, with the menu waiting under
    // it.
    EXPECT_EQ(runningLayer<SettingScene>(), setting) << "opened from the menu, the settings stay";
    EXPECT_EQ(sceneCount(), 2u);
    // The reset has to reach both the running game and the file; with only one of them changed,
    // the old level 40 would come back now or at the next start.
    EXPECT_EQ(CommonConstant::currentLevel, 1);
    EXPECT_EQ(storedLevel(), 1);
    tapButton(setting->getAcceptButton());
    runBlink();
    EXPECT_NE(runningLayer<MenuScene>(), nullptr);

    restart();
    EXPECT_EQ(CommonConstant::currentLevel, 1);
    // Asked with true as the default, a missing entry would fail as well: the reset has to have
    // stored false for each level, and that must have survived the restart.
    for (int level : {1, 2, 4, 32, 38})
        EXPECT_FALSE(
            engine::UserDefault::getInstance()->getBoolForKey(GameUtils::format("TUTORIAL_%i", level), true))
            << "the tutorial of level " << level << " shows again";
}

TEST_F(ScreenFlowTest, MusicAndSoundSwitchesSurviveARestart) {
    launch();
    EXPECT_TRUE(silent->isMusicPlaying()) << "the menu's music on a first start";
    // The order matters. A first start has both switches on, so the first round turns them off,
    // and the second begins from what the restart brought back and turns them on again.
    for (bool on : {false, true}) {
        SCOPED_TRACE(on ? "switched on again" : "switched off");
        SceneFlow::push(SettingScene::createScene(SETTING_OPENER::MENU), 0.5f);
        runSeconds(0.5f);
        auto* setting = runningLayer<SettingScene>();
        ASSERT_NE(setting, nullptr);
        // Each tap flips its switch, so exactly one tap per round is right; a second would undo
        // the first.
        tapButton(setting->getMusicButton());
        tapButton(setting->getSoundButton());
        runBlink();
        tapButton(setting->getAcceptButton());
        runBlink();
        EXPECT_NE(runningLayer<MenuScene>(), nullptr);

        restart();
        EXPECT_EQ(CommonConstant::isMusicOn, on);
        EXPECT_EQ(CommonConstant::isSoundOn, on);
        // Looks at the backend and not only at the flag, so a menu that ignored the stored switch
        // and started its music anyway would be noticed.
        EXPECT_EQ(silent->isMusicPlaying(), on) << "the menu plays music only when it is on";
    }
}

}  // namespace
