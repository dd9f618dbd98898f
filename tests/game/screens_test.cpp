// The screens around play, one at a time: the rating question's rule, the failed screen's picture,
// the layout at every screen class, the buttons under the finger, the switches of the settings, each
// screen's music and platform calls, the answers a screen cannot use, and the level checks of the
// scene changes.

#include <gtest/gtest.h>
#include <json/json.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "BaseLayerTestSupport.h"
#include "ScreenTestSupport.h"
#include "engine/base/Log.h"
#include "engine/base/UserDefault.h"
#include "engine/event/EventListener.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"
#include "frame/GameEventData.h"
#include "screens/CreditScene.h"
#include "screens/InfoScene.h"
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
#include "services/GameSettings.h"

namespace {

namespace fs = std::filesystem;
using baselayertest::BaseLayerTest;
using baselayertest::Lines;
using baselayertest::RecordingLayer;
using screentest::layerOf;
using screentest::runBlink;
using screentest::runningLayer;
using screentest::runSeconds;
using screentest::sceneCount;
using screentest::tapButton;

// Gives each test a data directory of its own and puts the process-wide state of the screens back
// to known values before and after it. The screens share static fields in CommonConstant, the play
// scene factory and the UserDefault store, so a value left by one test would change what the next
// one sees.
class ScreensTest : public BaseLayerTest {
protected:
    void SetUp() override {
        BaseLayerTest::SetUp();
        // mkdtemp overwrites the six X characters in the buffer it is given, so the string must be
        // writable, and pattern holds the real directory name only after the call.
        std::string pattern = (fs::temp_directory_path() / "quorridor-screens-XXXXXX").string();
        ASSERT_NE(nullptr, ::mkdtemp(pattern.data()));
        dataDir = pattern;
        // The store is dropped before the writable path moves, so that the next getInstance makes
        // a new one instead of handing back values an earlier test had stored.
        engine::UserDefault::destroyInstance();
        engine::FileUtils::getInstance()->setWritablePath(dataDir);
        resetScreens();
    }
    void TearDown() override {
        // The scenes go first, while the static fields and the data directory still exist: a layer
        // that goes away clears CommonConstant::currentSceneLayer. The directory is deleted last,
        // after the store is gone and the writable path points elsewhere.
        engine::Director::getInstance()->reset();
        resetScreens();
        engine::UserDefault::destroyInstance();
        engine::FileUtils::getInstance()->setWritablePath("");
        BaseLayerTest::TearDown();
        fs::remove_all(dataDir);
    }
    // Runs at both ends of a test. Clearing the factory also drops any lambda a test installed,
    // which may refer to that test's local variables. Tests that need another level, switch or
    // unit size set it after this.
    static void resetScreens() {
        SceneFlow::setPlaySceneFactory(nullptr);
        MenuScene::resetRunState();
        CommonConstant::currentLevel = 1;
        CommonConstant::isDeadBack = false;
        CommonConstant::isMusicOn = true;
        CommonConstant::isSoundOn = true;
        CommonConstant::isIphone5 = false;
        CommonConstant::currentSceneLayer = nullptr;
        CommonConstant::applyUnitSize(CommonConstant::UNIT_SIZE_IPAD);
    }

    // `scene` as the only scene, its entry finished.
    static void show(engine::Scene* scene) {
        // Expects a director with no scene, so tests that show several scenes in turn call reset
        // between them. The two frames let the entry finish, which is when the current layer is
        // set and the questions appear.
        engine::Director::getInstance()->runWithScene(scene);
        runFrames(2);
    }
    static engine::UserDefault* store() { return engine::UserDefault::getInstance(); }
    // The sound files are found under the names the game asks for, with the extension of the
    // file on disk: these compare the names without it.
    static std::string stem(const std::string& path) {
        // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, so the whole text is
        // kept; without a dot substr keeps everything too. Both "music/bg_menu.mp3" and a bare
        // "bg_menu" come out as "bg_menu".
        const std::string name = path.substr(path.find_last_of('/') + 1);
        return name.substr(0, name.find_last_of('.'));
    }
    std::string musicPath() const { return stem(silent->getMusicPath()); }
    // The empty case is answered first because back() on an empty list is undefined.
    std::string lastEffect() const { return startedEffects().empty() ? "" : stem(startedEffects().back()); }

    std::string dataDir;
};

// ---- rules as tables ----------------------------------------------------------------------------

TEST_F(ScreensTest, TheRatingQuestionFollowsTheFirstPassOfEveryFifthLevelFromEight) {
    // level is the one just passed and currentLevel the one the player has reached. In a first
    // pass currentLevel is level + 1, as in 8 and 9; with 8 and 20 the player has come back to an
    // old level.
    struct Case {
        int level, currentLevel;
        bool rated, asks;
        const char* why;
    };
    // The asking rows are 8, 13 and 18, five apart. Level 3 would fit the same step and so tests
    // the lower bound, while 135 is a multiple of five but 127 above 8, which five does not
    // divide. The two remaining refusals of level 8 change one condition each: the level reached,
    // and the stored rating.
    const Case cases[] = {
        {8, 9, false, true, "first pass of 8"},
        {9, 10, false, false, "9 is not in the rhythm"},
        {13, 14, false, true, "first pass of 13"},
        {18, 19, false, true, "first pass of 18"},
        {8, 20, false, false, "8 played again later"},
        {8, 9, true, false, "already rated"},
        {3, 4, false, false, "below 8"},
        {135, 136, false, false, "the last level is not in the rhythm"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(LevelPassedScene::shouldAskForRating(c.level, c.currentLevel, c.rated), c.asks);
        // The screen itself asks exactly then, once its entry has finished.
        store()->setBoolForKey(CommonConstant::STR_IS_RATED, c.rated);
        // Both the stored rating and the reached level are set before the scene is made, since
        // createScene receives just the passed level and the screen has to find the other two by
        // itself.
        CommonConstant::currentLevel = c.currentLevel;
        show(LevelPassedScene::createScene(c.level));
        auto* passed = runningLayer<LevelPassedScene>();
        ASSERT_NE(passed, nullptr);
        // getChildByTag may give null, and dynamic_cast of a null pointer is null again, so one
        // check covers both a missing question and a child of another type under that tag.
        auto* dialog = dynamic_cast<QDMessageBoxLayer*>(passed->getChildByTag(ScreenWidgets::TAG_QUESTION));
        EXPECT_EQ(dialog != nullptr, c.asks);
        if (dialog) {
            EXPECT_EQ(dialog->getMessage(), "Have fun?\nPlease leave a rating!");
            EXPECT_EQ(dialog->getOkLabel()->getString(), "Rate it!");
        }
        engine::Director::getInstance()->reset();
    }
}

// Checks the choice twice: through the two static functions, then through a real screen. The
// second half proves that the screen uses the same rule with the window it finds and the flag it
// is given.
TEST_F(ScreensTest, TheFailedScreensPictureShowsHowTheManDiedOnTabletsOnly) {
    struct Case {
        const char* death;
        bool byTrap;
        bool tablet;
        const char* picture;
    };
    // Of the eight rows one expects the "up" picture: a plain "death", not by a trap, on a tablet.
    // Each other tablet row changes the death name or the trap flag, and the phone rows repeat all
    // four deaths to show that the answer is then the same.
    const char* down = "level_failed_down_background.png";
    const char* up = "level_failed_up_background.png";
    const Case cases[] = {
        {"death", false, true, up},
        {"death_back", false, true, down},
        {"death_back_axe", false, true, down},
        {"death", true, true, down},  // fire or thorns
        {"death", false, false, down},
        {"death_back", false, false, down},
        {"death_back_axe", false, false, down},
        {"death", true, false, down},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.death) + (c.byTrap ? " by a trap" : "") +
                     (c.tablet ? " tablet" : " phone"));
        if (c.tablet)
            screentest::useWindow(1024, 768);
        else
            screentest::useWindow(960, 640);
        // The kind of death reaches the screen through this static flag, because create takes only
        // the level. It must therefore be set before create; set later, the screen would show the
        // picture of the previous row.
        CommonConstant::isDeadBack = LevelFailedScene::isDeathFromBehind(c.death, c.byTrap);
        EXPECT_STREQ(LevelFailedScene::backgroundFor(c.tablet, CommonConstant::isDeadBack), c.picture);
        LevelFailedScene* failed = LevelFailedScene::create(3);
        ASSERT_NE(failed, nullptr);
        EXPECT_EQ(failed->getBackgroundName(), c.picture);
        // A name alone would pass even if the file could not be loaded, so the size of the loaded
        // picture is checked as well.
        EXPECT_GT(failed->getBackground()->getContentSize().width, 0.0f) << "the picture exists";
    }
}

// ---- layout -------------------------------------------------------------------------------------

// Every screen at every window size: titles and buttons lie inside the visible area and no two of
// them overlap.
TEST_F(ScreensTest, TextsAndButtonsFitTheScreenAndNeverOverlapAtEveryScreenClass) {
    // Holds a function and not a finished screen, because positions depend on the window. The
    // screen must be built after useWindow has set the size for the current round.
    struct Screen {
        const char* name;
        std::function<std::vector<engine::Node*>()> make;
    };
    // Puts a layer in a scene and retains that scene, so the nodes handed back by make stay alive
    // while their boxes are measured. Each retain is matched by a release at the end of the test,
    // through the kept list.
    auto keep = [](engine::Node* layer) {
        // Kept by a scene for the rest of the case.
        engine::Scene* scene = engine::Scene::create();
        scene->addChild(layer);
        scene->retain();
        return scene;
    };
    std::vector<engine::Scene*> kept;
    const Screen screens[] = {
        {"passed",
         [&] {
             auto* s = LevelPassedScene::create(7);
             kept.push_back(keep(s));
             return std::vector<engine::Node*>{s->getTitle(), s->getHomeButton(), s->getNextButton(),
                                               s->getShareButton()};
         }},
        {"passed last",
         [&] {
             // Level 135 is listed apart from 7 because the last level adds the thanks text, one
             // more item to fit between the title and the buttons.
             auto* s = LevelPassedScene::create(135);
             kept.push_back(keep(s));
             return std::vector<engine::Node*>{s->getTitle(), s->getThanks(), s->getHomeButton(),
                                               s->getNextButton(), s->getShareButton()};
         }},
        {"failed",
         [&] {
             // The three-digit level is used here so that a title that names the level is measured
             // at its longest.
             auto* s = LevelFailedScene::create(135);
             kept.push_back(keep(s));
             return std::vector<engine::Node*>{s->getTitle(), s->getHomeButton(), s->getRetryButton(),
                                               s->getSettingButton()};
         }},
        {"pause",
         [&] {
             auto* s = PauseScene::create();
             kept.push_back(keep(s));
             return std::vector<engine::Node*>{s->getTitle(), s->getSettingButton(), s->getResumeButton(),
                                               s->getHomeButton()};
         }},
        {"setting",
         [&] {
             auto* s = SettingScene::create(SETTING_OPENER::MENU);
             kept.push_back(keep(s));
             return std::vector<engine::Node*>{s->getTitle(), s->getSoundButton(), s->getMusicButton(),
                                               s->getResetButton(), s->getAcceptButton()};
         }},
        {"info",
         [&] {
             auto* s = InfoScene::create();
             kept.push_back(keep(s));
             return std::vector<engine::Node*>{s->getCloseButton()};
         }},
        {"credit",
         [&] {
             auto* s = CreditScene::create();
             kept.push_back(keep(s));
             return std::vector<engine::Node*>{s->getHomeButton()};
         }},
    };
    // Two 4:3 tablet sizes and two phone sizes, the second phone wider at the same height. With
    // seven entries in the table this gives 28 layouts.
    const engine::Size windows[] = {{1024, 768}, {960, 640}, {1136, 640}, {2048, 1536}};
    for (const engine::Size& window : windows) {
        screentest::useWindow(window.width, window.height);
        // Read again for each window, since the boxes are compared in visible points and not in
        // window pixels: 960x640 gives an area of 480 x 320.
        const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
        const engine::Rect area(0, 0, visible.width, visible.height);
        for (const Screen& screen : screens) {
            SCOPED_TRACE(std::string(screen.name) + " at " + std::to_string(int(window.width)) + "x" +
                         std::to_string(int(window.height)));
            const std::vector<engine::Node*> nodes = screen.make();
            for (size_t i = 0; i < nodes.size(); ++i) {
                ASSERT_NE(nodes[i], nullptr);
                const engine::Rect box = screentest::worldBox(nodes[i]);
                EXPECT_GT(box.size.width, 0.0f) << "item " << i << " shows something";
                // Two opposite corners are enough: the box is upright, so if its origin and its
                // far corner are inside the area, the whole box is.
                EXPECT_TRUE(area.containsPoint(box.origin) &&
                            area.containsPoint(engine::Vec2(box.getMaxX(), box.getMaxY())))
                    << "item " << i << " lies inside the screen";
                // Starting at i + 1 compares each pair once and never a node with itself. Four
                // nodes give six comparisons.
                for (size_t j = i + 1; j < nodes.size(); ++j)
                    EXPECT_FALSE(box.intersectsRect(screentest::worldBox(nodes[j])))
                        << "items " << i << " and " << j << " overlap";
            }
        }
    }
    for (engine::Scene* scene : kept)
        scene->release();
}

// Where each screen puts its texts, on a phone (960x640: 480 x 320 points) and a tablet (1024x768).
TEST_F(ScreensTest, TheButtonsStandWhereEachScreenClassPutsThem) {
    // The order of the points in "at" must match the order in which make returns the nodes,
    // because the two lists are walked with one index.
    struct Case {
        const char* what;
        bool tablet;
        std::function<std::vector<engine::Node*>()> make;
        std::vector<engine::Vec2> at;  // centres, in points
    };
    std::vector<engine::Scene*> kept;
    // Unlike the helper of the test before, this one records the scene in kept itself, so the
    // makers need only call it.
    auto keep = [&](engine::Node* layer) {
        engine::Scene* scene = engine::Scene::create();
        scene->addChild(layer);
        scene->retain();
        kept.push_back(scene);
    };
    // Returns a maker for one level. level is captured by value because it is a parameter that
    // ends with this call, while keep is captured by reference and lives until the test is over.
    auto passed = [&](int level) {
        return [&, level] {
            auto* s = LevelPassedScene::create(level);
            keep(s);
            return std::vector<engine::Node*>{s->getTitle(), s->getHomeButton(), s->getNextButton(),
                                              s->getShareButton()};
        };
    };
    auto failed = [&] {
        auto* s = LevelFailedScene::create(2);
        keep(s);
        return std::vector<engine::Node*>{s->getTitle(), s->getHomeButton(), s->getRetryButton(),
                                          s->getSettingButton()};
    };
    auto pause = [&] {
        auto* s = PauseScene::create();
        keep(s);
        return std::vector<engine::Node*>{s->getTitle(), s->getSettingButton(), s->getResumeButton(),
                                          s->getHomeButton()};
    };
    auto setting = [&] {
        auto* s = SettingScene::create(SETTING_OPENER::MENU);
        keep(s);
        return std::vector<engine::Node*>{s->getTitle(), s->getSoundButton(), s->getMusicButton(),
                                          s->getResetButton(), s->getAcceptButton()};
    };
    auto info = [&] {
        auto* s = InfoScene::create();
        keep(s);
        return std::vector<engine::Node*>{s->getCloseButton()};
    };
    auto credit = [&] {
        auto* s = CreditScene::create();
        keep(s);
        return std::vector<engine::Node*>{s->getHomeButton()};
    };
    // The picture buttons are 1.2 units square: 40 points on phones, 88 on tablets.
    const float phoneMargin = 10.0f * 33.0f / 73.0f;
    // The points are written as a base plus or minus a step, to show the row of buttons. "passed,
    // phone" has its buttons at 210, 140 and 70; for the last level the step shrinks from 70 to
    // 50, giving 190, 140 and 90, which leaves room below the title for the thanks text. The
    // passed screen on a tablet counts up from its lowest button instead: 456, 356, 256.
    const Case cases[] = {
        {"passed, phone",
         false,
         passed(7),
         {{240, 0.87f * 320}, {240, 140 + 70}, {240, 140}, {240, 140 - 70}}},
        {"passed last, phone",
         false,
         passed(135),
         {{240, 0.87f * 320}, {240, 140 + 50}, {240, 140}, {240, 140 - 50}}},
        {"passed, tablet",
         true,
         passed(7),
         {{512, 0.85f * 768}, {512, 256 + 200}, {512, 256 + 100}, {512, 256}}},
        {"failed, phone", false, failed, {{240, 0.87f * 320}, {240, 170 + 55}, {240, 170}, {240, 170 - 55}}},
        {"failed, tablet", true, failed, {{512, 0.75f * 768}, {512, 384 + 80}, {512, 384}, {512, 384 - 80}}},
        {"pause, phone", false, pause, {{240, 0.8f * 320}, {240, 140 + 55}, {240, 140}, {240, 140 - 55}}},
        {"pause, tablet", true, pause, {{512, 0.75f * 768}, {512, 384 + 80}, {512, 384}, {512, 384 - 80}}},
        {"setting, phone",
         false,
         setting,
         {{240, 0.85f * 320}, {240, 160 + 55}, {240, 160}, {240, 160 - 55}, {240, 0.13f * 320}}},
        {"setting, tablet",
         true,
         setting,
         {{512, 0.75f * 768}, {512, 384 + 80}, {512, 384}, {512, 384 - 80}, {512, 0.15f * 768}}},
        {"info, phone", false, info, {{480 - 20 - phoneMargin, 320 - 20 - phoneMargin}}},
        {"info, tablet", true, info, {{1024 - 44 - 15, 768 - 44 - 20}}},
        {"credits, phone", false, credit, {{240, 32}}},
        {"credits, tablet", true, credit, {{512, 76.8f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.tablet)
            screentest::useWindow(1024, 768);
        else
            screentest::useWindow(960, 640);
        const std::vector<engine::Node*> nodes = c.make();
        // Must be fatal: the loop below indexes c.at by the position in nodes and would read past
        // its end if a maker returned more nodes than there are points.
        ASSERT_EQ(nodes.size(), c.at.size());
        for (size_t i = 0; i < nodes.size(); ++i) {
            ASSERT_NE(nodes[i], nullptr) << i;
            const engine::Vec2 centre = screentest::centreOf(nodes[i]);
            // Half a point of tolerance absorbs the rounding of the button sizes: 1.2 units are
            // not exactly 40 or 88 points.
            EXPECT_NEAR(centre.x, c.at[i].x, 0.5f) << "item " << i;
            EXPECT_NEAR(centre.y, c.at[i].y, 0.5f) << "item " << i;
        }
    }
    for (engine::Scene* scene : kept)
        scene->release();
}

// ---- the finger on the buttons ------------------------------------------------------------------

TEST_F(ScreensTest, AButtonLeftBeforeLiftingDoesNothingAndShowsWhatItWas) {
    // The level-end screens and the pause screen colour their buttons in opposite ways, so both
    // are tried. A failed screen's text is grey at rest and white while pressed; a pause button is
    // white at rest and grey while pressed.
    show(LevelFailedScene::createScene(2));
    auto* failed = runningLayer<LevelFailedScene>();
    engine::Label* retry = failed->getRetryButton();
    screentest::touchDown(screentest::centreOf(retry));
    EXPECT_EQ(retry->getColor(), engine::Color3B::WHITE)
        << "a pressed text of a level-end screen stays white";
    // The corner point (5, 5) lies outside the button. The finger leaves first and lifts there, so
    // the lift must not count as a tap.
    screentest::touchMove(engine::Vec2(5, 5));
    screentest::touchUp(engine::Vec2(5, 5));
    // A button acts after its blink and not at the lift, so a second has to pass before an
    // unchanged screen proves anything.
    runSeconds(1.0f);
    EXPECT_EQ(runningLayer<LevelFailedScene>(), failed) << "no action";
    EXPECT_EQ(retry->getColor(), CommonConstant::MENU_BUTTON_GRAY);
    // An accepted tap could leave the listener off while its action runs. It must still be on
    // here, or the screen would be deaf after a touch that was given up.
    EXPECT_TRUE(failed->getButtons().getListener()->isEnabled());

    engine::Director::getInstance()->reset();
    show(PauseScene::createScene());
    auto* pause = runningLayer<PauseScene>();
    screentest::touchDown(screentest::centreOf(pause->getHomeButton()));
    EXPECT_EQ(pause->getHomeButton()->getColor(), engine::Color3B::GRAY)
        << "a pause button is grey while pressed";
    // The resting colour must be back as soon as the finger leaves, which is why it is checked
    // before the lift.
    screentest::touchMove(engine::Vec2(5, 5));
    EXPECT_EQ(pause->getHomeButton()->getColor(), engine::Color3B::WHITE);
    screentest::touchUp(engine::Vec2(5, 5));
    runSeconds(1.0f);
    EXPECT_EQ(pause->getChildByTag(ScreenWidgets::TAG_QUESTION), nullptr) << "no question";
}

// Covers two moments when a tap has to be dropped: while the scene is still fading in, and while
// an earlier button is blinking. In both, a tap that got through would pop the pause screen and
// lower the scene count.
TEST_F(ScreensTest, ATapDuringATransitionOrDuringAnotherButtonsBlinkDoesNothing) {
    show(sceneWith("play"));
    SceneFlow::push(PauseScene::createScene(), 0.2f);
    // Three frames are well inside the 0.2 second fade. The assert below confirms it, and also
    // guards the cast to TransitionScene.
    runFrames(3);
    ASSERT_TRUE(engine::Director::getInstance()->isInTransition());
    // During the fade the running scene is the transition itself, so runningLayer cannot be used
    // and the pause layer is taken from the incoming scene.
    auto* pause = layerOf<PauseScene>(
        static_cast<engine::TransitionScene*>(engine::Director::getInstance()->getRunningScene())
            ->getInScene());
    ASSERT_NE(pause, nullptr);
    tapButton(pause->getResumeButton());
    // First the rest of the fade, then the length of a blink: had the tap been taken, its action
    // would have happened by the end of these two waits.
    runSeconds(0.2f);
    runBlink();
    EXPECT_EQ(runningLayer<PauseScene>(), pause) << "the tap in the fade was not heard";
    EXPECT_EQ(sceneCount(), 2u);

    // Setting, and at once Resume: only the first is taken, so the settings open and stay.
    tapButton(pause->getSettingButton());
    // Five frames put the second tap inside the first button's blink. The waits that follow cover
    // the blink and the settings' own entry.
    runFrames(5);
    tapButton(pause->getResumeButton());
    runBlink();
    runSeconds(0.5f);
    EXPECT_NE(runningLayer<SettingScene>(), nullptr);
    EXPECT_EQ(sceneCount(), 3u) << "the level, the pause screen and the settings";
}

TEST_F(ScreensTest, InfoAndCreditsCloseFromTheirButtonOnlyAndThenHearNoMore) {
    for (bool info : {true, false}) {
        SCOPED_TRACE(info ? "info" : "credits");
        RecordingLayer* below = nullptr;
        // sceneWith writes the layer it makes into below, so the end of the test can tell that
        // this very layer is back on top and not a new one like it.
        show(sceneWith("below", &below));
        SceneFlow::push(info ? InfoScene::createScene() : CreditScene::createScene(),
                        SceneFlow::NO_TRANSITION);
        // runningLayer casts to one class, so the two screens are looked up separately and then
        // treated as plain nodes.
        runFrames(2);
        engine::Node* layer = info ? static_cast<engine::Node*>(runningLayer<InfoScene>())
                                   : static_cast<engine::Node*>(runningLayer<CreditScene>());
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(CommonConstant::currentSceneLayer, layer);
        engine::Node* button = info
                                   ? static_cast<engine::Node*>(runningLayer<InfoScene>()->getCloseButton())
                                   : static_cast<engine::Node*>(runningLayer<CreditScene>()->getHomeButton());
        screentest::touchDown(engine::Vec2(300, 300));
        screentest::touchUp(engine::Vec2(300, 300));
        // The same wait as after a real tap, so that a wrongly accepted touch would have closed
        // the screen before the count is read.
        runBlink();
        EXPECT_EQ(sceneCount(), 2u) << "a touch beside the button does nothing";
        tapButton(button);
        EXPECT_EQ(lastEffect(), "btn_click");
        runBlink();
        EXPECT_EQ(runningLayer<RecordingLayer>(), below);
        EXPECT_EQ(sceneCount(), 1u);
        engine::Director::getInstance()->reset();
    }
}

// ---- the settings -------------------------------------------------------------------------------

TEST_F(ScreensTest, MusicSwitchedOnPlaysTheOpenersMusicAtOnceAndIsStoredAfterTheBlink) {
    struct Case {
        SETTING_OPENER opener;
        const char* music;  // "" for none
    };
    // The opener passed to the settings decides which music comes back, since the settings screen
    // has none of its own. PLAY and PAUSE share one tune, and OTHER must leave silence even though
    // music is on again.
    const Case cases[] = {{SETTING_OPENER::MENU, "bg_menu"},
                          {SETTING_OPENER::PLAY, "bg_playing"},
                          {SETTING_OPENER::PAUSE, "bg_playing"},
                          {SETTING_OPENER::LEVEL_FAILED, "bg_dead"},
                          {SETTING_OPENER::OTHER, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.music);
        CommonConstant::isMusicOn = true;
        store()->setBoolForKey(CommonConstant::STR_MUSIC_ON, true);
        show(SettingScene::createScene(c.opener));
        auto* setting = runningLayer<SettingScene>();
        // Something has to be playing for "off" to stop. In the PLAY row this tune is stopped by
        // the first tap, and the second tap must start "bg_playing", not resume "bg_dead".
        engine::AudioEngine::getInstance()->playBackgroundMusic("bg_dead.mp3");
        tapButton(setting->getMusicButton());
        EXPECT_FALSE(CommonConstant::isMusicOn);
        EXPECT_FALSE(silent->isMusicPlaying()) << "off stops the music at once";
        EXPECT_EQ(setting->getMusicButton()->getString(), "Music off");
        runBlink();
        // The default given here is the opposite of the expected value, so a key that was never
        // written fails the check. The checks after later taps use the same device.
        EXPECT_FALSE(store()->getBoolForKey(CommonConstant::STR_MUSIC_ON, true));
        tapButton(setting->getMusicButton());
        EXPECT_EQ(setting->getMusicButton()->getString(), "Music on");
        // Silence is turned into an empty string, so the row that expects no music fits the same
        // comparison.
        EXPECT_EQ(silent->isMusicPlaying() ? musicPath() : std::string(), c.music);
        runBlink();
        EXPECT_TRUE(store()->getBoolForKey(CommonConstant::STR_MUSIC_ON, false));
        engine::Director::getInstance()->reset();
    }
}

TEST_F(ScreensTest, SwitchesTappedTwiceQuicklyStoreTheLastValueAndSoundOffStopsEveryEffect) {
    show(SettingScene::createScene(SETTING_OPENER::MENU));
    auto* setting = runningLayer<SettingScene>();
    tapButton(setting->getMusicButton());
    // Six frames are shorter than the blink, so the second tap arrives before the first value is
    // written. A switch must take it at once, unlike a button that leads to another screen.
    runFrames(6);
    tapButton(setting->getMusicButton());
    EXPECT_TRUE(CommonConstant::isMusicOn);
    runBlink();
    EXPECT_TRUE(store()->getBoolForKey(CommonConstant::STR_MUSIC_ON, false)) << "the last tap's value";

    // Started by hand so that there is a live effect to stop. It is itself in the list of started
    // effects, so the count is taken after it.
    const unsigned int effect = engine::AudioEngine::getInstance()->playEffect("btn_click.mp3");
    ASSERT_NE(effect, 0u);
    const size_t before = startedEffects().size();
    tapButton(setting->getSoundButton());
    EXPECT_FALSE(CommonConstant::isSoundOn);
    EXPECT_TRUE(silent->getLiveEffects().empty()) << "sound off stops every effect";
    EXPECT_EQ(startedEffects().size(), before) << "no click when the sound goes off";
    EXPECT_EQ(setting->getSoundButton()->getString(), "Sound off");
    runBlink();
    EXPECT_FALSE(store()->getBoolForKey(CommonConstant::STR_SOUND_ON, true));
    tapButton(setting->getSoundButton());
    // Exactly one more than before both sound taps: the tap that turns sound off adds none, and
    // the one that turns it on adds its own click.
    EXPECT_EQ(startedEffects().size(), before + 1);
    EXPECT_EQ(lastEffect(), "btn_click") << "sound on is heard at once";
    runBlink();
    EXPECT_TRUE(store()->getBoolForKey(CommonConstant::STR_SOUND_ON, false));
}

TEST_F(ScreensTest, AResetBringsTheTutorialsBackAndLeadsHomeOnlyFromPauseOrFailed) {
    struct Case {
        SETTING_OPENER opener;
        bool toMenu;
    };
    for (const Case& c : {Case{SETTING_OPENER::MENU, false}, Case{SETTING_OPENER::PAUSE, true},
                          Case{SETTING_OPENER::LEVEL_FAILED, true}}) {
        SCOPED_TRACE(int(c.opener));
        for (int level : {1, 2, 3, 4, 32, 38})
            store()->setBoolForKey(GameUtils::format("TUTORIAL_%i", level), true);
        CommonConstant::currentLevel = 12;
        backend.calls.clear();
        show(sceneWith("below"));
        SceneFlow::push(SettingScene::createScene(c.opener), SceneFlow::NO_TRANSITION);
        runFrames(2);
        auto* setting = runningLayer<SettingScene>();
        tapButton(setting->getResetButton());
        runBlink();
        auto* question =
            dynamic_cast<QDMessageBoxLayer*>(setting->getChildByTag(ScreenWidgets::TAG_QUESTION));
        ASSERT_NE(question, nullptr);
        EXPECT_EQ(question->getMessage(), "Do you want to reset progress to the first level ?");
        tapButton(question->getOkLabel());
        runBlink();
        runSeconds(0.3f);
        for (int level : {1, 2, 4, 32, 38})
            EXPECT_FALSE(store()->getBoolForKey(GameUtils::format("TUTORIAL_%i", level), true)) << level;
        EXPECT_TRUE(store()->getBoolForKey("TUTORIAL_3", false))
            << "a level without a tutorial is left alone";
        EXPECT_EQ(CommonConstant::currentLevel, 1);
        EXPECT_EQ(backend.count("analytics RESET_ALL_12"), 1);
        EXPECT_EQ(
            backend.count("saveEncryptGameData currentLevel") + int(GameBaseLayer::deviceInfo == nullptr), 1)
            << "saved, or skipped (logged) while no device is known";
        // The player is told what happened, on the screen that is left showing, for its two seconds.
        auto toasts = [](engine::Node* layer) {
            int n = 0;
            for (engine::Node* child : layer->getChildren()) {
                auto* label = dynamic_cast<engine::Label*>(child);
                if (label && label->getString() == "Progress reset: the game starts again at level 1") ++n;
            }
            return n;
        };
        engine::Node* shown = nullptr;
        if (c.toMenu) {
            shown = runningLayer<MenuScene>();
            ASSERT_NE(shown, nullptr);
            EXPECT_EQ(sceneCount(), 1u) << "nothing below the menu";
        } else {
            shown = runningLayer<SettingScene>();
            EXPECT_EQ(shown, setting) << "from the menu the settings stay";
        }
        EXPECT_EQ(toasts(shown), 1);
        runSeconds(2.0f);
        EXPECT_EQ(toasts(shown), 0) << "the toast goes after two seconds";
        engine::Director::getInstance()->reset();
    }
}

// ---- each screen's sound and calls --------------------------------------------------------------

TEST_F(ScreensTest, EachScreenStartsItsMusicFromSilenceAndMakesItsCalls) {
    struct Case {
        const char* what;
        std::function<engine::Scene*()> make;
        const char* music;
        std::vector<std::string> calls;
    };
    // The calls are compared as a whole list, so an extra call or another order fails too. For the
    // failed screen the analytics line comes before the advertisement.
    const Case cases[] = {
        {"passed", [] { return LevelPassedScene::createScene(5); }, "bg_completed", {"showInterstitialAds"}},
        {"failed",
         [] { return LevelFailedScene::createScene(5); },
         "bg_dead",
         {"analytics YOU_DEAD_5", "showInterstitialAds"}},
        {"menu", [] { return MenuScene::createScene(); }, "bg_menu", {"requestGetGameData currentLevel"}},
    };
    for (bool musicOn : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (musicOn ? " music on" : " music off"));
            CommonConstant::isMusicOn = musicOn;
            // The passed screen asks for an advertisement when the reached level divides by the
            // counter: 6 is a multiple of 2, so the first row expects the call. The last part of
            // this test uses 7.
            CommonConstant::currentLevel = 6;  // a multiple of the default counter, 2
            // The menu keeps state for the whole run of the program. Without this reset its second
            // visit, in the round with music off, might not make its data request again.
            MenuScene::resetRunState();
            backend.calls.clear();
            // Music and an effect of another screen are left playing on purpose, so that the new
            // screen has something to silence. With music off the old tune must still end.
            engine::AudioEngine::getInstance()->playBackgroundMusic("bg_playing");
            const unsigned int effect = engine::AudioEngine::getInstance()->playEffect("btn_click.mp3");
            show(c.make());
            // An effect that failed to start would leave the live list empty and make the next
            // check pass for nothing.
            EXPECT_NE(effect, 0u);
            EXPECT_TRUE(silent->getLiveEffects().empty()) << "the effects stopped";
            EXPECT_EQ(silent->isMusicPlaying() ? musicPath() : std::string(), musicOn ? c.music : "");
            Lines calls;
            // The remote configuration request is left out of the comparison, so the table lists
            // just the calls that tell the screens apart.
            for (const std::string& call : backend.calls)
                if (call != "requestRemoteConfig") calls.push_back(call);
            EXPECT_EQ(calls, c.calls);
            engine::Director::getInstance()->reset();
        }
    }
    // The passed screen's advertisement follows the remote counter.
    CommonConstant::currentLevel = 7;
    backend.calls.clear();
    show(LevelPassedScene::createScene(6));
    EXPECT_EQ(backend.count("showInterstitialAds"), 0) << "7 is no multiple of 2";
}

TEST_F(ScreensTest, RatingAndSharingCallThePlatformAndKeepTheScreen) {
    // On the last level there is no next one, so the Next button takes the rating role.
    // getNextButton still returns it, with another text.
    show(LevelPassedScene::createScene(135));
    auto* passed = runningLayer<LevelPassedScene>();
    ASSERT_TRUE(passed->isLastLevel());
    ASSERT_NE(passed->getThanks(), nullptr);
    EXPECT_EQ(passed->getThanks()->getString(), "Thanks for playing. The next version is coming soon!");
    EXPECT_EQ(passed->getNextButton()->getString(), "Rate Game");
    tapButton(passed->getNextButton());
    runBlink();
    EXPECT_EQ(backend.count("showRateApp"), 1);
    EXPECT_EQ(backend.count("analytics RATE_135"), 1);
    // The rating is remembered in the same key that shouldAskForRating's caller reads, so a player
    // who rates here is not asked again after a later level.
    EXPECT_TRUE(store()->getBoolForKey(CommonConstant::STR_IS_RATED, false));
    // Tapped on the same screen right after the rating, so this also shows that the buttons work
    // again once the first action is done.
    tapButton(passed->getShareButton());
    runBlink();
    EXPECT_EQ(backend.count("shareAppLinkOnFaceBook"), 1);
    EXPECT_EQ(backend.count("analytics SHARE_135"), 1);
    EXPECT_EQ(runningLayer<LevelPassedScene>(), passed);
    EXPECT_TRUE(passed->getButtons().getListener()->isEnabled()) << "the screen can be used again";
}

TEST_F(ScreensTest, EveryScreenIsTheCurrentSceneLayerOnceEntered) {
    const std::vector<std::function<engine::Scene*()>> makers = {
        [] { return LevelPassedScene::createScene(4); },
        [] { return LevelFailedScene::createScene(4); },
        [] { return PauseScene::createScene(); },
        [] { return SettingScene::createScene(SETTING_OPENER::PAUSE); },
        [] { return InfoScene::createScene(); },
        [] { return CreditScene::createScene(); },
        [] { return MenuScene::createScene(); },
    };
    for (const auto& make : makers) {
        engine::Scene* scene = make();
        show(scene);
        ASSERT_FALSE(scene->getChildren().empty());
        // Each scene has its layer as its first child, so this one comparison fits all seven
        // screens without naming their classes.
        EXPECT_EQ(CommonConstant::currentSceneLayer, scene->getChildren().front());
        // From here on scene may be gone, so it is not used again. The static pointer has to be
        // cleared by the layer itself, or it would point to freed memory.
        engine::Director::getInstance()->reset();
        runFrames(1);
        EXPECT_EQ(CommonConstant::currentSceneLayer, nullptr) << "a gone layer is forgotten";
    }
}

TEST_F(ScreensTest, HomeFromThePauseScreenAsksFirstAndShowsAnAdvertisementOnlyWhenTheSettingsSaySo) {
    for (bool plus : {false, true}) {
        SCOPED_TRACE(plus ? "interstitial plus" : "no interstitial plus");
        Json::Value settings;
        settings["interstitialAdPlus"] = plus;
        // The setting goes through Deserialize, the way a received record would, and not through a
        // direct field. It is installed before the pause screen is made.
        auto* record = new GameSettings();
        record->Deserialize(settings);
        GameBaseLayer::setGameSettings(record);
        backend.calls.clear();
        show(sceneWith("play"));
        SceneFlow::push(PauseScene::createScene(), SceneFlow::NO_TRANSITION);
        runFrames(2);
        auto* pause = runningLayer<PauseScene>();
        tapButton(pause->getHomeButton());
        runBlink();
        auto* question = dynamic_cast<QDMessageBoxLayer*>(pause->getChildByTag(ScreenWidgets::TAG_QUESTION));
        ASSERT_NE(question, nullptr);
        EXPECT_EQ(question->getMessage(), "Do you want to back home ?");
        // "NO" is tried first and the button is then used a second time, which proves that a
        // refused question leaves the buttons working and can be asked again.
        tapButton(question->getCancelLabel());
        runBlink();
        EXPECT_EQ(runningLayer<PauseScene>(), pause) << "\"NO\" leaves the pause screen as it was";
        EXPECT_EQ(pause->getChildByTag(ScreenWidgets::TAG_QUESTION), nullptr);
        tapButton(pause->getHomeButton());
        runBlink();
        question = dynamic_cast<QDMessageBoxLayer*>(pause->getChildByTag(ScreenWidgets::TAG_QUESTION));
        ASSERT_NE(question, nullptr);
        tapButton(question->getOkLabel());
        runBlink();
        // Counted over both questions, as the calls were cleared at the start of the round: with
        // the setting on, one request in total shows that "NO" did not trigger one.
        EXPECT_EQ(backend.count("showInterstitialAds"), plus ? 1 : 0);
        runSeconds(0.2f);
        EXPECT_NE(runningLayer<MenuScene>(), nullptr);
        // The play scene and the pause screen must both be gone. A menu pushed on top of them
        // would give three.
        EXPECT_EQ(sceneCount(), 1u);
        engine::Director::getInstance()->reset();
    }
}

// ---- bad input ----------------------------------------------------------------------------------

TEST_F(ScreensTest, AnswersMeantForAPlaySceneAreIgnoredWithALogLine) {
    const std::vector<std::pair<const char*, std::function<engine::Scene*()>>> screens = {
        {"LevelPassedScene", [] { return LevelPassedScene::createScene(2); }},
        {"LevelFailedScene", [] { return LevelFailedScene::createScene(2); }},
        {"MenuScene", [] { return MenuScene::createScene(); }},
    };
    // The name stands beside each value because the log line spells the event out, and the enum
    // value itself cannot be turned into that text here.
    const std::pair<GAME_EVENT_ID, const char*> events[] = {
        {GAME_EVENT_ID::READY_SHOW_INTERSTITIAL, "READY_SHOW_INTERSTITIAL"},
        {GAME_EVENT_ID::NOT_READY_SHOW_INTERSTITIAL, "NOT_READY_SHOW_INTERSTITIAL"},
        {GAME_EVENT_ID::CLOSE_INTERSTITIAL, "CLOSE_INTERSTITIAL"},
        {GAME_EVENT_ID::START_PLAYING_REWARDED_VIDEO, "START_PLAYING_REWARDED_VIDEO"},
        {GAME_EVENT_ID::RECEIVED_REWARD_WATCH_VIDEO, "RECEIVED_REWARD_WATCH_VIDEO"},
        {GAME_EVENT_ID::CLOSE_REWARD_WATCH_VIDEO, "CLOSE_REWARD_WATCH_VIDEO"},
        {GAME_EVENT_ID::FAIL_TO_SHOW_WATCH_VIDEO, "FAIL_TO_SHOW_WATCH_VIDEO"},
    };
    for (const auto& screen : screens) {
        engine::Scene* scene = screen.second();
        show(scene);
        // Read after show, because entering a screen may change the level. The comparison at the
        // end then covers just the effect of the events.
        const int level = CommonConstant::currentLevel;
        engine::LogCapture logs;
        for (const auto& event : events) {
            CommonFunction::SendBroadCastGameEvent(event.first, "1");
            EXPECT_TRUE(logs.contains(std::string(screen.first) + ": " + event.second +
                                      " is not for this screen; ignored"))
                << screen.first << " " << event.second;
        }
        // An answer that was wrongly accepted might change the scene after a delay, so a second
        // passes before the running scene is compared.
        runSeconds(1.0f);
        EXPECT_EQ(engine::Director::getInstance()->getRunningScene(), scene) << screen.first;
        EXPECT_EQ(sceneCount(), 1u);
        EXPECT_EQ(CommonConstant::currentLevel, level);
        engine::Director::getInstance()->reset();
    }
}

TEST_F(ScreensTest, ALevelOutsideTheGameNeverReachesAScreenAndAnUnplayableOneLeadsHome) {
    show(sceneWith("play"));
    engine::Scene* running = engine::Director::getInstance()->getRunningScene();
    engine::LogCapture logs;
    // The valid levels are 1 to 135. These three lie just below, well below and just above that
    // range.
    for (int level : {0, -3, 136}) {
        EXPECT_FALSE(SceneFlow::showPassed(level, 0.5f)) << level;
        EXPECT_FALSE(SceneFlow::showFailed(level, 0.2f)) << level;
    }
    // A change of scene takes effect over the following frames, so the running scene is compared
    // after a few of them and not right after the calls.
    runFrames(3);
    EXPECT_EQ(engine::Director::getInstance()->getRunningScene(), running) << "nothing changed";
    EXPECT_TRUE(logs.contains("SceneFlow: no level-passed screen for level 136, which is not in the game"));

    // The loading screen of a level with no play scene to make goes on to the menu.
    SceneFlow::toLoading(4);
    runFrames(3);
    EXPECT_NE(runningLayer<MenuScene>(), nullptr);
    EXPECT_TRUE(
        logs.contains("SceneFlow: no play scene can be made yet; level 4 is not opened, back to the menu"));

    std::vector<int> asked;
    // Records each level it is asked for and can make just level 1. It refers to the local list
    // asked, so it must not outlive the test; resetScreens in TearDown removes it.
    SceneFlow::setPlaySceneFactory([&](int level) -> engine::Scene* {
        asked.push_back(level);
        return level == 1 ? sceneWith("level 1") : nullptr;
    });
    // Levels 0 and 136 stop at the check for a record, 2 gets as far as the factory and receives
    // null, and 1 succeeds. That is why asked ends as 2, 1. The playable level comes last, so the
    // final scene also shows that the earlier failures left the flow working.
    for (int level : {0, 2, 136, 1}) {
        SceneFlow::toLoading(level);
        runFrames(3);
    }
    EXPECT_EQ(asked, (std::vector<int>{2, 1})) << "levels outside the game are never asked for";
    EXPECT_TRUE(logs.contains("SceneFlow: level 136 has no record; back to the menu"));
    EXPECT_TRUE(logs.contains("SceneFlow: the play scene of level 2 cannot be made; back to the menu"));
    EXPECT_NE(runningLayer<RecordingLayer>(), nullptr) << "level 1 is played";
    EXPECT_EQ(sceneCount(), 1u);
}

}  // namespace
