// The menu on its own: its board of three rooms at every screen class, the finger on the rooms and
// the buttons, the swap that leads into the highest open level, the hand's demonstration, the hero's
// idle loop and sighs, the once-per-run request of the progress and the first-start flag.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "BaseLayerTestSupport.h"
#include "ScreenTestSupport.h"
#include "engine/base/Log.h"
#include "engine/base/UserDefault.h"
#include "engine/event/EventListener.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"
#include "frame/GameUtils.h"
#include "frame/Random48.h"
#include "level/LevelData.h"
#include "level/RoomInfo.h"
#include "rooms/RoomSprite.h"
#include "screens/CreditScene.h"
#include "screens/LevelPassedScene.h"
#include "screens/MenuScene.h"
#include "screens/SceneFlow.h"
#include "screens/ScreenWidgets.h"
#include "screens/SettingScene.h"
#include "skeleton/SkeletonAnimation.h"

namespace {

namespace fs = std::filesystem;
using baselayertest::BaseLayerTest;
using screentest::centreOf;
using screentest::runningLayer;
using screentest::runSeconds;
using screentest::sceneCount;

// Where the menu's swap leads: a layer that knows the level it was made for.
class LevelStandIn : public engine::Layer {
public:
    // Stands in for the play scene: the level number passed by the factory is kept in the layer,
    // so a test can find the layer in the running scene and read through level() which level the
    // swap asked for.
    static engine::Scene* createScene(int level) {
        auto* layer = new LevelStandIn(level);
        layer->init();
        layer->autorelease();
        engine::Scene* scene = engine::Scene::create();
        scene->addChild(layer);
        return scene;
    }
    int level() const { return _level; }

private:
    explicit LevelStandIn(int level) : _level(level) {}
    int _level;
};

// Much of what the menu uses is static or a singleton: the run state, CommonConstant, UserDefault,
// the director and the shared random numbers. The fixture puts them into one known state before
// each test and clears up afterwards, so the tests do not depend on their order.
class MenuSceneTest : public BaseLayerTest {
protected:
    void SetUp() override {
        BaseLayerTest::SetUp();
        std::string pattern = (fs::temp_directory_path() / "quorridor-menu-XXXXXX").string();
        // mkdtemp writes the real name over the X's in place, so it needs the string's own buffer,
        // and pattern holds the path of the new directory afterwards. If it fails, the assertion
        // leaves SetUp at this point.
        ASSERT_NE(nullptr, ::mkdtemp(pattern.data()));
        dataDir = pattern;
        // The stored instance goes before the path changes, so the next getInstance() starts under
        // the new directory and not with values read for an earlier test.
        engine::UserDefault::destroyInstance();
        engine::FileUtils::getInstance()->setWritablePath(dataDir);
        reset();
        screentest::useWindow(1024, 768);
        SceneFlow::setPlaySceneFactory([](int level) { return LevelStandIn::createScene(level); });
        // A constant seed makes the draws from the shared generator, and with them the times of
        // the sighs, the same in every run of a test.
        Random48::shared().seed(7);
    }
    // The scenes are torn down first, and one frame lets the director finish that, while the
    // settings they may read still stand. The directory is deleted last, after UserDefault has
    // been dropped and the writable path no longer points into it.
    void TearDown() override {
        engine::Director::getInstance()->reset();
        runFrames(1);
        reset();
        SceneFlow::setPlaySceneFactory(nullptr);
        engine::UserDefault::destroyInstance();
        engine::FileUtils::getInstance()->setWritablePath("");
        BaseLayerTest::TearDown();
        fs::remove_all(dataDir);
    }
    static void reset() {
        MenuScene::resetRunState();
        // Level 1 counts as progress that has arrived. With 0 the rooms would refuse to be picked
        // up, which one test below sets on purpose.
        CommonConstant::currentLevel = 1;
        CommonConstant::isMusicOn = true;
        CommonConstant::isSoundOn = true;
        CommonConstant::isTestVersion = false;
        CommonConstant::currentSceneLayer = nullptr;
        CommonConstant::applyUnitSize(CommonConstant::UNIT_SIZE_IPAD);
    }

    // A menu as the only scene, its entry finished.
    MenuScene* showMenu() {
        engine::Director::getInstance()->runWithScene(MenuScene::createScene());
        runFrames(2);
        return runningLayer<MenuScene>();
    }
    static RoomSprite* left(MenuScene* menu) { return menu->getMenuRooms().at(0); }
    static RoomSprite* right(MenuScene* menu) { return menu->getMenuRooms().at(1); }
    // The centre comes from the box because a room's position is not its middle: the hand test
    // below compares the copy's position with the hand minus half the box. The result serves
    // directly as a touch point.
    static engine::Vec2 centre(const RoomSprite* room) {
        const engine::Rect box = room->getBoundingBox();
        return engine::Vec2(box.getMidX(), box.getMidY());
    }
    // A drag of the finger from `from` to `to` in ten steps, lifted there.
    static void drag(const engine::Vec2& from, const engine::Vec2& to) {
        touchDown(from);
        // The steps start at 1, since touchDown has already covered the starting point, and the
        // tenth lands exactly on the goal. From x = 100 to x = 300 the moves go to 120, 140 and so
        // on up to 300, so the target is already known when the finger lifts.
        for (int i = 1; i <= 10; ++i)
            touchMove(from.lerp(to, float(i) / 10.0f));
        touchUp(to);
    }
    // The last effect started, without its folder and extension.
    std::string lastEffectName() const {
        const std::vector<std::string> names = startedEffects();
        if (names.empty()) return "";
        // Cuts at the last dot, so "btn_click.ogg" gives "btn_click". A name without a dot stays
        // whole, because substr takes npos as "to the end".
        return names.back().substr(0, names.back().find_last_of('.'));
    }
    int sighs() const {
        int n = 0;
        for (const std::string& name : startedEffects())
            n += name.rfind("someone_sigh", 0) == 0 ? 1 : 0;
        return n;
    }

    std::string dataDir;
};

// ---- the board ----------------------------------------------------------------------------------

TEST_F(MenuSceneTest, ThreeRoomsStandSideBySideAboveTheLabelAndTheButtonsAtEveryScreenClass) {
    struct Window {
        float w, h;
    };
    for (const Window& window :
         {Window{1024, 768}, Window{960, 640}, Window{1136, 640}, Window{2048, 1536}}) {
        SCOPED_TRACE(std::to_string(int(window.w)) + "x" + std::to_string(int(window.h)));
        screentest::useWindow(window.w, window.h);
        MenuScene* menu = showMenu();
        ASSERT_NE(menu, nullptr);
        // Only the two outer rooms are in this list, left at index 0 and right at index 1, which
        // is what left() and right() rely on. The middle room has its own getter.
        ASSERT_EQ(menu->getMenuRooms().size(), 2u) << "only the outer rooms move";
        RoomSprite* middle = menu->getMiddleRoom();
        ASSERT_NE(middle, nullptr);
        struct Expected {
            RoomSprite* room;
            ROOM_TYPE type;
            ROOM_COLOR colour;
        };
        for (const Expected& e : {Expected{left(menu), ROOM_TYPE::SQUARE_1, ROOM_COLOR::YELLOW},
                                  Expected{middle, ROOM_TYPE::SQUARE_7, ROOM_COLOR::BLUE},
                                  Expected{right(menu), ROOM_TYPE::SQUARE_2, ROOM_COLOR::RED}}) {
            EXPECT_EQ(e.room->getRoomInfo()->getRoomType(), e.type);
            EXPECT_EQ(e.room->getRoomInfo()->getRoomColorId(), e.colour);
        }
        const engine::Rect l = left(menu)->getBoundingBox(), m = middle->getBoundingBox(),
                           r = right(menu)->getBoundingBox();
        const engine::Vec2 visibleCentre = ScreenWidgets::visibleCentre();
        // The rooms share their edges with no gap and no overlap. The comparison allows only float
        // rounding, so even a one-pixel seam at one of the window sizes would fail.
        EXPECT_FLOAT_EQ(l.getMaxX(), m.getMinX());
        EXPECT_FLOAT_EQ(m.getMaxX(), r.getMinX());
        EXPECT_FLOAT_EQ(l.getMinY(), m.getMinY());
        EXPECT_FLOAT_EQ(r.getMinY(), m.getMinY());
        EXPECT_FLOAT_EQ(m.getMidX(), visibleCentre.x);
        // The 20 units above the centre are the same at each window size; they do not grow with
        // the screen.
        EXPECT_FLOAT_EQ(m.getMidY(), visibleCentre.y + 20.0f);
        const engine::Rect visible(ScreenWidgets::visibleOrigin(), ScreenWidgets::visibleSize());
        EXPECT_GE(l.getMinX(), visible.getMinX());
        EXPECT_LE(r.getMaxX(), visible.getMaxX());

        EXPECT_EQ(menu->getHero()->getParent(), middle) << "the hero sits in the middle room";
        EXPECT_TRUE(menu->getHero()->isLoaded());
        // A negative x scale mirrors the hero, so he faces the other way than his skeleton was
        // drawn.
        EXPECT_EQ(menu->getHero()->getScaleX(), -1.0f);
        EXPECT_EQ(menu->getSwapLabel()->getString(), "Swap To Play");
        const engine::Rect label = screentest::worldBox(menu->getSwapLabel());
        EXPECT_LE(label.getMaxY(), m.getMinY() + 0.5f) << "the label stands under the rooms";
        // Holds the right edge of the button before. Starting at the left edge of the visible area
        // makes the first pass check the screen border too, and the check after the loop does the
        // same for the right side.
        float lastX = visible.getMinX();
        for (engine::Sprite* button :
             {menu->getSettingButton(), menu->getCreditsButton(), menu->getLeaderBoardButton()}) {
            const engine::Rect box = screentest::worldBox(button);
            EXPECT_GT(box.size.width, 0.0f);
            EXPECT_GE(box.getMinX(), lastX) << "left to right, apart";
            EXPECT_GE(box.getMinY(), visible.getMinY());
            EXPECT_LE(box.getMaxY(), label.getMinY()) << "under the label";
            lastX = box.getMaxX();
        }
        EXPECT_LE(lastX, visible.getMaxX());
        // The next window needs a menu built from scratch, because the layout is tested as it is
        // made and not as it might adapt. No pointer into this menu may be used after this.
        engine::Director::getInstance()->reset();
        runFrames(1);
    }
}

// ---- the finger on the rooms --------------------------------------------------------------------

TEST_F(MenuSceneTest, AHeldRoomTurnsGreyItsCopyFollowsTheFingerAndTheOtherOuterRoomLightsUp) {
    MenuScene* menu = showMenu();
    // A new menu is already running its demonstration, so this one touch has to do two things:
    // stop the hand and pick up the room under the finger.
    touchDown(centre(left(menu)));
    EXPECT_EQ(menu->getTutorialHand(), nullptr) << "the first touch ends the demonstration";
    EXPECT_EQ(menu->getSelectedRoom(), left(menu));
    EXPECT_EQ(left(menu)->getRoomState(), ROOM_STATE::GRAY);
    RoomSprite* copy = menu->getDragCopy();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getRoomState(), ROOM_STATE::GREEN);
    EXPECT_EQ(copy->getOpacity(), 180);

    struct Step {
        engine::Vec2 point;
        RoomSprite* target;
        const char* where;
    };
    // The order matters: the right room is entered, left, entered again and left again, so both
    // directions of the change are seen twice. The point 10 units off the centre shows that the
    // copy stays on the finger and does not snap to the target.
    const Step steps[] = {
        {centre(right(menu)), right(menu), "over the right room"},
        {centre(menu->getMiddleRoom()), nullptr, "over the middle room"},
        {centre(right(menu)) + engine::Vec2(10, 10), right(menu), "over the right room again"},
        {centreOf(menu->getCreditsButton()), nullptr, "over a button"},
        {centre(left(menu)), nullptr, "over the held room itself"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.where);
        touchMove(step.point);
        EXPECT_FLOAT_EQ(centre(copy).x, step.point.x);
        EXPECT_FLOAT_EQ(centre(copy).y, step.point.y);
        EXPECT_EQ(menu->getSwapTargetRoom(), step.target);
        // The light follows the target at every move: orange while a drop here would swap, normal
        // as soon as the finger is elsewhere, whether over a room, a button or the held room
        // itself.
        EXPECT_EQ(right(menu)->getRoomState(), step.target ? ROOM_STATE::ORANGE : ROOM_STATE::NORMAL);
    }
    // Lifting over the room that was picked up is a drop without a target, so the hold is undone
    // and nothing swaps.
    touchUp(centre(left(menu)));
    EXPECT_EQ(menu->getDragCopy(), nullptr);
    EXPECT_EQ(copy->getParent(), nullptr);
    EXPECT_EQ(left(menu)->getRoomState(), ROOM_STATE::NORMAL);
}

TEST_F(MenuSceneTest, ADropAnywhereButOnTheOtherOuterRoomMovesNothing) {
    MenuScene* menu = showMenu();
    const engine::Vec2 leftAt = left(menu)->getPosition(), rightAt = right(menu)->getPosition();
    struct Case {
        engine::Vec2 from, to;
        const char* what;
    };
    // All cases run on the same menu, one after the other. Each must therefore leave it as it
    // found it, or the next one starts from a wrong board.
    const Case cases[] = {
        {centre(left(menu)), centre(menu->getMiddleRoom()), "onto the middle room"},
        {centre(right(menu)), centreOf(menu->getSettingButton()), "onto a button"},
        {centre(left(menu)), ScreenWidgets::visibleOrigin() + engine::Vec2(5, 700), "onto the background"},
        {centre(menu->getMiddleRoom()), centre(left(menu)), "the middle room cannot be picked up"},
        {centreOf(menu->getHero()), centre(right(menu)), "nor the hero"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        drag(c.from, c.to);
        // A second gives a swap started by mistake the time to move the rooms, so that the
        // position checks would notice it and not read the old places too early.
        runSeconds(1.0f);
        EXPECT_FALSE(menu->isLeaving());
        EXPECT_EQ(left(menu)->getPosition(), leftAt);
        EXPECT_EQ(right(menu)->getPosition(), rightAt);
        EXPECT_EQ(menu->getDragCopy(), nullptr);
        EXPECT_EQ(menu->getSwapLabel()->getString(), "Swap To Play");
        for (RoomSprite* room : {left(menu), right(menu), menu->getMiddleRoom()})
            EXPECT_EQ(room->getRoomState(), ROOM_STATE::NORMAL);
    }
    EXPECT_EQ(runningLayer<MenuScene>(), menu);
}

TEST_F(MenuSceneTest, TheSwapRunsTheHeroOffBehindTheCurtainIntoTheHighestOpenLevel) {
    struct Case {
        int currentLevel;
        int playedLevel;  // 0: the level-passed screen of the last level
        bool fromRight;
    };
    // The levels the built-in table holds (it grows level by level): a saved level it lacks opens the
    // next one it holds, and past its last one the last level's passed screen.
    std::vector<int> inTable;
    {
        engine::LogCapture quiet;
        LevelData table;
        for (int level = 1; level <= LevelData::getMaxLevel(); ++level)
            if (table.getLevelInfo(level)) inTable.push_back(level);
    }
    ASSERT_GE(inTable.size(), 2u);
    std::vector<Case> cases = {
        {1, 1, false}, {inTable[1], inTable[1], true}, {inTable.back(), inTable.back(), false}};
    for (int level = 2; level < inTable.back(); ++level) {
        if (std::find(inTable.begin(), inTable.end(), level) != inTable.end()) continue;
        cases.push_back({level, *std::upper_bound(inTable.begin(), inTable.end(), level), true});
        break;
    }
    if (inTable.back() < LevelData::getMaxLevel()) cases.push_back({inTable.back() + 1, 0, false});
    cases.push_back({LevelData::getMaxLevel() + 1, 0, true});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.currentLevel);
        CommonConstant::currentLevel = c.currentLevel;
        MenuScene* menu = showMenu();
        RoomSprite* held = c.fromRight ? right(menu) : left(menu);
        RoomSprite* other = c.fromRight ? left(menu) : right(menu);
        const engine::Vec2 heldAt = held->getPosition(), otherAt = other->getPosition();
        backend.calls.clear();
        drag(centre(held), centre(other));
        EXPECT_TRUE(menu->isLeaving());
        EXPECT_EQ(menu->getSwapLabel()->getString(), "Loading ....");
        EXPECT_EQ(menu->getHero()->getCurrentAnimationName(), "menu_stand_up");
        EXPECT_EQ(menu->getDragCopy(), nullptr);
        EXPECT_EQ(lastEffectName(), "move_block");
        // No touch reaches the menu any more.
        touchDown(centreOf(menu->getSettingButton()));
        EXPECT_EQ(menu->getPressedNode(), nullptr);
        touchUp(centreOf(menu->getSettingButton()));

        runSeconds(RoomSprite::SWAP_DURATION);
        EXPECT_EQ(held->getPosition(), otherAt);
        EXPECT_EQ(other->getPosition(), heldAt);
        // Stand-up (0.6 s), then the run starts and the curtain closes in 0.5 s + 0.1 s.
        const float heroX = menu->getHero()->getPositionX();
        float lastHeroX = heroX;
        int frames = 0;
        while (runningLayer<MenuScene>() == menu && frames < 240) {
            lastHeroX = menu->getHero()->getPositionX();
            runFrames(1);
            ++frames;
        }
        EXPECT_NEAR(frames,
                    (0.6f + MenuScene::CURTAIN_SECONDS + MenuScene::CURTAIN_WAIT_SECONDS - 0.5f) * 60.0f,
                    4.0f);
        EXPECT_GT(lastHeroX, heroX) << "he ran right";
        EXPECT_EQ(sceneCount(), 1u);
        if (c.playedLevel > 0) {
            ASSERT_NE(runningLayer<LevelStandIn>(), nullptr);
            EXPECT_EQ(runningLayer<LevelStandIn>()->level(), c.playedLevel);
            EXPECT_FALSE(silent->isMusicPlaying()) << "the level starts from silence";
        } else {
            ASSERT_NE(runningLayer<LevelPassedScene>(), nullptr);
            EXPECT_EQ(runningLayer<LevelPassedScene>()->getLevel(), LevelData::getMaxLevel());
        }
        engine::Director::getInstance()->reset();
        runFrames(1);
    }
}

TEST_F(MenuSceneTest, TheRoomsWaitForTheSavedProgressAndTakeOneFingerAtATime) {
    // Level 0 stands for progress that has not been delivered yet. It is set before the menu is
    // made, so the menu starts in the waiting state.
    CommonConstant::currentLevel = 0;
    MenuScene* menu = showMenu();
    engine::LogCapture logs;
    touchDown(centre(left(menu)));
    EXPECT_EQ(menu->getSelectedRoom(), nullptr);
    EXPECT_TRUE(logs.contains("MenuScene::onTouchBegan: the saved progress has not arrived; the rooms wait"));
    touchUp(centre(right(menu)));
    EXPECT_FALSE(menu->isLeaving());

    // The same menu goes on: it looks at the level at each touch and not once when it is built, so
    // the rooms work as soon as the number is there.
    CommonConstant::currentLevel = 3;
    touchDown(centre(left(menu)), 1);
    ASSERT_EQ(menu->getSelectedRoom(), left(menu));
    // A second finger neither presses a button nor takes the other room.
    touchDown(centreOf(menu->getSettingButton()), 2);
    touchUp(centreOf(menu->getSettingButton()), 2);
    // Half a second would let a pressed button blink and start to open its scene, so a second
    // finger that got through would have time to show.
    runSeconds(0.5f);
    EXPECT_EQ(sceneCount(), 1u);
    EXPECT_EQ(menu->getSelectedRoom(), left(menu));
    touchDown(centre(right(menu)), 2);
    EXPECT_EQ(menu->getSelectedRoom(), left(menu));
    // The right room would be a valid target for the first finger. The lift must be matched by
    // finger and not by place, or this would count as the drop of the left room.
    touchUp(centre(right(menu)), 2);
    EXPECT_FALSE(menu->isLeaving());
    // The first finger lets go; the next touch is taken again.
    touchUp(centre(menu->getMiddleRoom()), 1);
    EXPECT_EQ(menu->getDragCopy(), nullptr);
    // A new finger number shows that the menu has let go of the first one completely and does not
    // go on waiting for its number.
    touchDown(centre(right(menu)), 3);
    EXPECT_EQ(menu->getSelectedRoom(), right(menu));
    touchUp(centre(right(menu)), 3);
}

// ---- the buttons --------------------------------------------------------------------------------

TEST_F(MenuSceneTest, SettingAndCreditsCoverTheMenuUntilItIsBackAndTheLeaderboardKeepsItUsable) {
    MenuScene* menu = showMenu();
    // Leaderboard: the platform is called after the blink and the menu stays usable at once.
    screentest::tapButton(menu->getLeaderBoardButton());
    EXPECT_FALSE(menu->isBusy());
    // Two separate locks are at work. During the blink the touch listener is off for every button,
    // while isBusy() marks a menu that is opening another scene, which the leaderboard does not
    // do.
    EXPECT_FALSE(menu->getTouchListener()->isEnabled()) << "no touch during the blink";
    EXPECT_EQ(lastEffectName(), "btn_click");
    screentest::runBlink();
    EXPECT_EQ(backend.count("showLeaderBoard"), 1);
    EXPECT_TRUE(menu->getTouchListener()->isEnabled());
    EXPECT_EQ(menu->getLeaderBoardButton()->getOpacity(), 255);
    EXPECT_EQ(menu->getLeaderBoardButton()->getColor(), engine::Color3B::WHITE);

    struct Case {
        engine::Sprite* button;
        // The two screens have different layer types, so each case brings its own test. The
        // lambdas capture nothing and therefore convert to plain function pointers.
        bool (*isOpen)();
        const char* what;
    };
    const Case cases[] = {
        {menu->getSettingButton(), [] { return runningLayer<SettingScene>() != nullptr; }, "setting"},
        {menu->getCreditsButton(), [] { return runningLayer<CreditScene>() != nullptr; }, "credits"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        screentest::tapButton(c.button);
        EXPECT_TRUE(menu->isBusy());
        screentest::runBlink();
        // The new scene comes only after both the blink and the fade, so the two times have to
        // pass in this order before it is looked for.
        runSeconds(MenuScene::BUTTON_FADE_SECONDS);
        ASSERT_TRUE(c.isOpen());
        // Setting and credits are pushed over the menu, which stays alive below. That is why the
        // same menu pointer is valid again after the way back.
        EXPECT_EQ(sceneCount(), 2u);
        EXPECT_TRUE(menu->isBusy()) << "covered";
        if (auto* setting = runningLayer<SettingScene>()) {
            EXPECT_EQ(setting->getOpener(), SETTING_OPENER::MENU);
            screentest::tapButton(setting->getAcceptButton());
        } else {
            screentest::tapButton(runningLayer<CreditScene>()->getHomeButton());
        }
        screentest::runBlink();
        runFrames(1);
        ASSERT_EQ(runningLayer<MenuScene>(), menu);
        EXPECT_FALSE(menu->isBusy()) << "back on screen, the menu takes touches again";
        // Picking up a room proves more than the flag does: the touch really arrives. Lifting on
        // the same room swaps nothing, so the next case finds the menu unchanged.
        touchDown(centre(left(menu)));
        EXPECT_EQ(menu->getSelectedRoom(), left(menu));
        touchUp(centre(left(menu)));
    }
    EXPECT_EQ(backend.count("requestGetGameData currentLevel"), 1) << "coming back asks for nothing";
}

TEST_F(MenuSceneTest, AButtonLeftBeforeLiftingIsWhiteAgainAndDoesNothing) {
    MenuScene* menu = showMenu();
    touchDown(centreOf(menu->getSettingButton()));
    EXPECT_EQ(menu->getSettingButton()->getColor(), engine::Color3B(166, 166, 166));
    // What a press is about is settled when the finger goes down. Sliding off the button drops the
    // press, and the room now under the finger is not picked up in its place.
    touchMove(centre(left(menu)));
    EXPECT_EQ(menu->getSettingButton()->getColor(), engine::Color3B::WHITE);
    EXPECT_EQ(menu->getSelectedRoom(), nullptr) << "a press that began on a button takes no room";
    touchUp(centre(left(menu)));
    runSeconds(1.0f);
    EXPECT_EQ(sceneCount(), 1u);
    EXPECT_FALSE(menu->isBusy());
}

// ---- the hand -----------------------------------------------------------------------------------

TEST_F(MenuSceneTest, TheHandDragsTheLeftRoomOverTheRightOneAndLetsGoWithoutASwap) {
    MenuScene* menu = showMenu();
    ASSERT_NE(menu->getTutorialHand(), nullptr);
    const engine::Vec2 leftAt = left(menu)->getPosition();
    bool held = false, lit = false;
    int rounds = 0;
    bool wasHeld = false;
    // Twelve seconds are enough for two rounds: one takes 0.2 + 3 + 0.5 + 0.1 s and a pause of 1
    // s, 4.8 s together, so the hand lets go at about 3.8 s and 8.6 s.
    for (int frame = 0; frame < 60 * 12; ++frame) {
        runFrames(1);
        // The hand uses the same selection as a finger, so the test can watch its hold through
        // getSelectedRoom().
        const bool holding = menu->getSelectedRoom() == left(menu);
        if (holding) {
            held = true;
            ASSERT_NE(menu->getDragCopy(), nullptr);
            // The hand points at the middle of the copy, while a room's position is its corner,
            // hence the half box taken off. The copy may trail the moving hand by a frame, which
            // the 21 units allow for.
            EXPECT_LT(menu->getDragCopy()->getPosition().distance(
                          menu->getTutorialHand()->getPosition() -
                          engine::Vec2(left(menu)->getBoundingBox().size.width,
                                       left(menu)->getBoundingBox().size.height) *
                              0.5f),
                      1.0f + 20.0f)
                << "the copy follows the hand (one frame behind)";
            lit = lit || right(menu)->getRoomState() == ROOM_STATE::ORANGE;
        }
        // A round counts when a hold ends, that is on the first frame without a hold after one
        // with it. Frames of the pause add nothing.
        if (wasHeld && !holding) ++rounds;
        wasHeld = holding;
        ASSERT_FALSE(menu->isLeaving()) << "the demonstration never swaps";
    }
    EXPECT_TRUE(held);
    EXPECT_TRUE(lit) << "the right room lights up under the hand";
    EXPECT_GE(rounds, 2) << "the demonstration comes round again";
    EXPECT_EQ(left(menu)->getPosition(), leftAt);
    EXPECT_EQ(runningLayer<MenuScene>(), menu);
}

TEST_F(MenuSceneTest, ATouchInTheHandsPauseEndsItForGoodAndANewMenuShowsItAgain) {
    MenuScene* menu = showMenu();
    // The first round: 0.2 s down, 3 s move, 0.5 s wait, 0.1 s up; then a pause of 1 s.
    runSeconds(0.2f + MenuScene::HAND_MOVE_SECONDS + 0.5f + 0.1f + 0.3f);
    ASSERT_NE(menu->getTutorialHand(), nullptr);
    EXPECT_EQ(menu->getSelectedRoom(), nullptr) << "in the pause the hand holds nothing";
    const engine::Vec2 background = ScreenWidgets::visibleOrigin() + engine::Vec2(5, 700);
    screentest::touchDown(background);
    screentest::touchUp(background);
    EXPECT_EQ(menu->getTutorialHand(), nullptr);
    // Eight seconds are longer than a whole round of 4.8 s, so a demonstration that had merely
    // been put off would be seen again.
    runSeconds(8.0f);
    EXPECT_EQ(menu->getTutorialHand(), nullptr);
    EXPECT_EQ(menu->getSelectedRoom(), nullptr);
    EXPECT_EQ(menu->getDragCopy(), nullptr);

    // A touch while the hand holds the room: the demonstration's hold goes with it.
    engine::Director::getInstance()->replaceScene(MenuScene::createScene());
    runFrames(2);
    MenuScene* next = runningLayer<MenuScene>();
    ASSERT_NE(next, menu);
    ASSERT_NE(next->getTutorialHand(), nullptr) << "a new menu shows the hand again";
    // After 0.2 s the hand has taken the room and moves it for 3 s, so 1.5 s falls in the middle
    // of the hold.
    runSeconds(1.5f);
    ASSERT_EQ(next->getSelectedRoom(), left(next));
    touchDown(centreOf(next->getCreditsButton()));
    EXPECT_EQ(next->getTutorialHand(), nullptr);
    EXPECT_EQ(next->getSelectedRoom(), nullptr);
    EXPECT_EQ(left(next)->getRoomState(), ROOM_STATE::NORMAL);
    EXPECT_EQ(right(next)->getRoomState(), ROOM_STATE::NORMAL);
    // The touch that ends the demonstration is not used up by it: the hold of the hand is cleared
    // first and the button is then pressed as usual.
    EXPECT_EQ(next->getPressedNode(), next->getCreditsButton());
    touchUp(centreOf(next->getCreditsButton()));
}

// ---- the hero, his sighs, and what happens once ---------------------------------------------------

TEST_F(MenuSceneTest, TheHeroRestsBetweenThreeAndFourLoopsAndSighsEverySixToFifteenSeconds) {
    MenuScene* menu = showMenu();
    skeleton::SkeletonAnimation* hero = menu->getHero();
    EXPECT_EQ(hero->getCurrentAnimationName(), "menu_start");
    std::vector<std::string> seen{"menu_start"};
    std::vector<int> sighFrames;
    int lastSighs = 0;
    for (int frame = 0; frame < 60 * 90; ++frame) {
        runFrames(1);
        const std::string name = hero->getCurrentAnimationName();
        // Only changes are noted, so several loops in a row make one entry. As the list begins
        // with "menu_start", even places must hold the rest and odd ones the loop.
        if (name != seen.back()) seen.push_back(name);
        if (sighs() != lastSighs) {
            lastSighs = sighs();
            sighFrames.push_back(frame);
        }
    }
    ASSERT_GE(seen.size(), 5u);
    for (size_t i = 0; i < seen.size(); ++i)
        EXPECT_EQ(seen[i], i % 2 == 0 ? "menu_start" : "menu_loop") << i;
    // Six is what even the longest gaps give: 3 s and five times 15 s make 78 s, which fits into
    // the 90 s watched.
    ASSERT_GE(sighFrames.size(), 6u);
    EXPECT_NEAR(sighFrames[0], 3 * 60, 3) << "the first sigh after 3 s";
    for (size_t i = 1; i < sighFrames.size(); ++i) {
        // The two frames of slack cover the rounding of the wait to whole frames, so a gap may
        // measure from 358 to 902 frames.
        EXPECT_GE(sighFrames[i] - sighFrames[i - 1], 6 * 60 - 2);
        EXPECT_LE(sighFrames[i] - sighFrames[i - 1], 15 * 60 + 2);
    }
}

TEST_F(MenuSceneTest, WithSoundOffTheHeroIsSilentButDrawsTheSameNumbers) {
    uint64_t states[2] = {0, 0};
    for (bool soundOn : {true, false}) {
        SCOPED_TRACE(soundOn ? "sound on" : "sound off");
        CommonConstant::isSoundOn = soundOn;
        Random48::shared().seed(11);
        // Effects of the earlier pass stay in the list, so only the growth since this point
        // belongs to the current one.
        const int before = sighs();
        showMenu();
        runSeconds(60.0f);
        EXPECT_EQ(sighs() > before, soundOn);
        // Equal states after equal time from the same seed mean that both passes drew equally
        // often. If the silent hero skipped his draws, everything else that uses the shared
        // generator would change with the sound setting.
        states[soundOn ? 0 : 1] = Random48::shared().getState();
        engine::Director::getInstance()->reset();
        runFrames(1);
        // Without this the second menu would no longer be the first of its run, and the two passes
        // would differ in more than the sound.
        MenuScene::resetRunState();
    }
    EXPECT_EQ(states[0], states[1]);
}

TEST_F(MenuSceneTest, TheFirstMenuOfARunAsksForTheProgressOnceAndMarksTheFirstStart) {
    engine::UserDefault* store = engine::UserDefault::getInstance();
    EXPECT_TRUE(store->getBoolForKey(CommonConstant::STR_IS_FIRST_TIME, true));
    showMenu();
    // The default given here is true, so reading false proves that the menu has stored a value and
    // that the key is not simply absent.
    EXPECT_FALSE(store->getBoolForKey(CommonConstant::STR_IS_FIRST_TIME, true));
    EXPECT_EQ(backend.count("requestGetGameData currentLevel"), 1);
    ASSERT_NE(GameBaseLayer::gameSettings, nullptr) << "the default settings";
    engine::Director::getInstance()->replaceScene(MenuScene::createScene());
    runFrames(3);
    EXPECT_EQ(backend.count("requestGetGameData currentLevel"), 1) << "once per run, not per menu";
    EXPECT_FALSE(store->getBoolForKey(CommonConstant::STR_IS_FIRST_TIME, true));

    // The answer sets the level the next swap opens.
    struct Case {
        const char* text;
        int level;
    };
    for (const Case& c : {Case{"", 1}, Case{"not a document", 1}}) {
        SCOPED_TRACE(c.text);
        // Starting from 9 shows that the answer sets the level. An empty or unreadable text falls
        // back to level 1, and does not keep the old number or leave the rooms waiting at 0.
        CommonConstant::currentLevel = 9;
        runningLayer<MenuScene>()->onReceivedGameData(c.text);
        EXPECT_EQ(CommonConstant::currentLevel, c.level);
    }
}

}  // namespace

namespace {

// ---- the front end's room query ------------------------------------------------------------------

TEST_F(MenuSceneTest, TheFrontEndFindsTheMenusRoomsFromLeftToRightAndNoneWithoutAMenu) {
    // This variable hides the fixture's centre() inside the test, which is why the rooms are
    // measured with screentest::centreOf here.
    engine::Vec2 centre;
    // Without a running menu the count is -1 and not 0, so a caller can tell "no menu" from a menu
    // without rooms.
    EXPECT_EQ(MenuScene::getRoomCount(), -1);
    EXPECT_FALSE(MenuScene::getRoomCentre(0, centre)) << "no scene runs";
    MenuScene* menu = showMenu();
    ASSERT_EQ(MenuScene::getRoomCount(), 3);
    RoomSprite* const inOrder[] = {left(menu), menu->getMiddleRoom(), right(menu)};
    for (int index = 0; index < 3; ++index) {
        SCOPED_TRACE(index);
        ASSERT_TRUE(MenuScene::getRoomCentre(index, centre));
        EXPECT_EQ(centre, screentest::centreOf(inOrder[index]));
    }
    for (int index : {-1, 3, 100})
        EXPECT_FALSE(MenuScene::getRoomCentre(index, centre)) << index;
    // A swap driven through the centres the front end was given.
    ASSERT_TRUE(MenuScene::getRoomCentre(0, centre));
    engine::Vec2 target;
    ASSERT_TRUE(MenuScene::getRoomCentre(2, target));
    drag(centre, target);
    EXPECT_TRUE(menu->isLeaving());

    // The menu was already leaving; what counts for the query is only which scene runs, so a level
    // on screen gives the same answer as no scene at all.
    engine::Director::getInstance()->replaceScene(LevelStandIn::createScene(3));
    runFrames(2);
    EXPECT_EQ(MenuScene::getRoomCount(), -1) << "another scene runs";
    EXPECT_FALSE(MenuScene::getRoomCentre(1, centre));
}

// ---- many fingers at random ----------------------------------------------------------------------

TEST_F(MenuSceneTest, FingersAtRandomNeverLeaveACopyBehindNorSwapWithoutAnOuterRoomDrop) {
    // Two fingers going down, moving, lifting and being cancelled at random over the rooms, the
    // buttons and the background, with the hand still running at first. Whatever happens, at most one
    // copy exists and only while a room is held, the middle room never moves, and a swap, when it comes,
    // leads into the level. (The setting button is left out: it covers the menu.)
    Random48 fingers;
    // The fingers have their own generator, so their draws do not shift those of the hero, and its
    // constant seed makes a failing frame come up again in the next run.
    fingers.seed(2024);
    MenuScene* menu = showMenu();
    const engine::Vec2 middleAt = menu->getMiddleRoom()->getPosition();
    // Eight places, as many as the remainder used to pick one below; the two numbers must change
    // together. Each outer room is there twice, once away from its centre.
    const engine::Vec2 spots[] = {centre(left(menu)),
                                  centre(right(menu)),
                                  centre(menu->getMiddleRoom()),
                                  centreOf(menu->getLeaderBoardButton()),
                                  centreOf(menu->getLeaderBoardButton()) + engine::Vec2(0, 200),
                                  ScreenWidgets::visibleOrigin() + engine::Vec2(5, 700),
                                  centre(left(menu)) + engine::Vec2(40, -30),
                                  centre(right(menu)) + engine::Vec2(-40, 30)};
    bool down[3] = {false, false, false};
    int frame = 0, heldFrames = 0;
    for (; frame < 60 * 60 && runningLayer<MenuScene>() == menu; ++frame) {
        // For the first 4 s the hand plays alone, so the checks cover its hold as well. After that
        // about one frame in three brings a finger event.
        if (frame > 60 * 4 && fingers.nextInt31() % 3 == 0) {
            const int finger = 1 + fingers.nextInt31() % 2;
            const engine::Vec2 at = spots[fingers.nextInt31() % 8];
            auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
            const int what = fingers.nextInt31() % 10;
            if (!down[finger]) {
                dispatcher->handleTouchesBegin({finger}, {at});
                down[finger] = true;
            } else if (what < 6) {
                dispatcher->handleTouchesMove({finger}, {at});
            } else if (what < 9 && menu->getTouchNode(at) != left(menu) &&
                       menu->getTouchNode(at) != right(menu)) {
                // Lifted anywhere but on an outer room: the menu stays.
                dispatcher->handleTouchesEnd({finger}, {at});
                down[finger] = false;
            } else {
                dispatcher->handleTouchesCancel({finger}, {at});
                down[finger] = false;
            }
        }
        runFrames(1);
        // Once another layer runs, the menu pointer may be dead, so the loop ends before the
        // checks below touch it.
        if (runningLayer<MenuScene>() != menu) break;
        int copies = 0;
        for (engine::Node* child : menu->getChildren())
            copies += dynamic_cast<RoomSprite*>(child) && child != left(menu) && child != right(menu) &&
                              child != menu->getMiddleRoom()
                          ? 1
                          : 0;
        ASSERT_LE(copies, 1) << "frame " << frame;
        // This holds both ways: a copy without a held room is a leftover, and a held room without
        // a copy could not be seen under the finger.
        ASSERT_EQ(copies == 1, menu->getSelectedRoom() != nullptr) << "frame " << frame;
        ASSERT_EQ(menu->getMiddleRoom()->getPosition(), middleAt);
        // Holds by the hand are left out, so the total shows that the random fingers really picked
        // up rooms and the checks above did not pass on an idle menu.
        heldFrames += menu->getSelectedRoom() && !menu->getTutorialHand() ? 1 : 0;
    }
    ASSERT_EQ(runningLayer<MenuScene>(), menu) << "frame " << frame;
    EXPECT_GT(heldFrames, 60) << "rooms were held among the rest";
    // Every finger lifted, the swap still works.
    for (int finger : {1, 2})
        if (down[finger]) touchUp(ScreenWidgets::visibleOrigin() + engine::Vec2(5, 700), finger);
    drag(centre(right(menu)), centre(left(menu)));
    ASSERT_TRUE(menu->isLeaving());
    runSeconds(2.0f);
    ASSERT_NE(runningLayer<LevelStandIn>(), nullptr);
}

}  // namespace
