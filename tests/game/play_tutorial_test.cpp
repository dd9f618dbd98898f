// The in-play tutorials on small level records numbered as the tutorial levels: the trigger stops the
// level, the veil and the hand, the demonstration that never changes the board, no touch before its
// first loop has ended, the first touch, and the end once the move is made (both stages of level 4).

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "characters/RunningSprite.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/UserDefault.h"
#include "engine/event/EventDispatcher.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scheduler.h"
#include "frame/GameUtils.h"
#include "game/PlayTestSupport.h"
#include "level/RoomInfo.h"
#include "play/PlayScene.h"
#include "rooms/RoomSprite.h"
#include "screens/SceneFlow.h"

namespace fs = std::filesystem;
using engine::Director;
using engine::Vec2;

namespace {

constexpr float U = 73.0f;

class PlayTutorialTest : public playtest::PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        std::string pattern = (fs::temp_directory_path() / "quorridor-tutorial-XXXXXX").string();
        ASSERT_NE(nullptr, ::mkdtemp(pattern.data()));
        _dataDir = pattern;
        engine::UserDefault::destroyInstance();
        engine::FileUtils::getInstance()->setWritablePath(_dataDir);
        PlayScene::setTutorialsEnabled(true);
    }
    void TearDown() override {
        Director::getInstance()->reset();
        engine::UserDefault::destroyInstance();
        engine::FileUtils::getInstance()->setWritablePath("");
        PlayTest::TearDown();
        fs::remove_all(_dataDir);
    }
    static RunningSprite* man() {
        return RunningSprite::create(engine::Point(1.5f * U, 22.0f * U + 40.0f), OBJECT_TYPE::RUNNING_MAN,
                                     false, 0, 0, 0.0f, 1.0f, 1.0f, 1.0f, 0.8f, 1.05f, 0.7f, 3.55f, 0.218f,
                                     1.0f, 0.8f, 1.15f, 1.0f, 1.0f);
    }
    static PlayScene* play(int number, const std::vector<ROOM_CONFIG>& rooms) {
        engine::Vector<ObjectSprite*> objects;
        objects.pushBack(man());
        engine::Scene* scene = PlayScene::createScene(level(number, rooms, objects));
        EXPECT_NE(scene, nullptr);
        if (!scene) return nullptr;
        Director::getInstance()->runWithScene(scene);
        runFrames(1);
        return PlayScene::getRunningPlayScene();
    }
    static RoomSprite* roomAt(int index) { return PlayScene::_listRooms.at(static_cast<size_t>(index)); }
    static std::pair<int, int> cellOf(int index) {
        RoomInfo* info = roomAt(index)->getRoomInfo();
        return {info->getRowId(), info->getColumnId()};
    }
    static Vec2 centre(int index) {
        PlayScene::RoomPoints p;
        EXPECT_TRUE(PlayScene::getRoomPoints(index, p));
        return p.centre;
    }
    static engine::EventDispatcher* dispatcher() { return Director::getInstance()->getEventDispatcher(); }
    // The running man walks past the trigger point.
    static void walkPastTrigger(PlayScene* scene) {
        ASSERT_GT(scene->getTutorialHandX(), 0.0f);
        RunningSprite* runningMan = PlayScene::_listRunningMan.at(0);
        runningMan->setPositionX(scene->getTutorialHandX() + 1.0f);
        runFrames(1);
    }
    static void drag(int from, int to) {
        const Vec2 a = centre(from), b = centre(to);
        dispatcher()->handleTouchesBegin({0}, {a});
        runFrames(1);
        for (int i = 1; i <= 10; ++i) {
            dispatcher()->handleTouchesMove({0}, {a + (b - a) * (static_cast<float>(i) / 10.0f)});
            runFrames(1);
        }
        dispatcher()->handleTouchesEnd({0}, {b});
        runFrames(31);
    }
    static void turn(int index, float degrees) {
        PlayScene::RoomPoints p;
        ASSERT_TRUE(PlayScene::getRoomPoints(index, p));
        const Vec2 arm = p.grip - p.pivot;
        dispatcher()->handleTouchesBegin({0}, {p.grip});
        runFrames(1);
        const int steps = static_cast<int>(std::ceil(std::fabs(degrees) / 5.0f));
        Vec2 last = p.grip;
        for (int i = 1; i <= steps; ++i) {
            const float a = degrees * static_cast<float>(i) / static_cast<float>(steps) * 0.017453292f;
            last = p.pivot +
                   Vec2(arm.x * std::cos(a) - arm.y * std::sin(a), arm.x * std::sin(a) + arm.y * std::cos(a));
            dispatcher()->handleTouchesMove({0}, {last});
            runFrames(1);
        }
        dispatcher()->handleTouchesEnd({0}, {last});
        runFrames(2);
    }
    // From the trigger through the first demonstration: checks what it shows and that it changes
    // nothing, and that touches are heard only once it has ended.
    static void watchFirstDemonstration(PlayScene* scene, int level) {
        walkPastTrigger(scene);
        ASSERT_NE(scene->getTutorialHand(), nullptr);
        EXPECT_EQ(scene->getTouchListener(), nullptr);
        runFrames(2);
        EXPECT_NE(scene->getMapLayer()->getChildByTag(PlayScene::TAG_TUTORIAL_VEIL), nullptr);
        EXPECT_NE(engine::TextureCache::getInstance()->getTextureForKey("tutorial_texture_" +
                                                                        std::to_string(level)),
                  nullptr);
        // The hand holds the first tutorial room half-way through its move.
        runFrames(60);
        EXPECT_EQ(scene->getSelectedRoom(), scene->getTutorialRooms().at(0));
        std::vector<std::pair<int, int>> cells;
        for (size_t i = 0; i < PlayScene::_listRooms.size(); ++i)
            cells.push_back(cellOf(static_cast<int>(i)));
        const Vec2 stopped = PlayScene::_listRunningMan.at(0)->getPosition();
        runFrames(90);
        EXPECT_NE(scene->getTouchListener(), nullptr);
        EXPECT_EQ(scene->getSelectedRoom(), nullptr);
        for (size_t i = 0; i < PlayScene::_listRooms.size(); ++i)
            EXPECT_EQ(cellOf(static_cast<int>(i)), cells[i]) << i;
        // The level stands still meanwhile.
        EXPECT_EQ(PlayScene::_listRunningMan.at(0)->getPosition(), stopped);
    }

private:
    std::string _dataDir;
};

TEST_F(PlayTutorialTest, SwapTutorialsEndWhenTheirRoomsAreSwapped) {
    struct Case {
        int level;
        int first, second;  // the tutorial rooms
        int other;          // a room the tutorial does not use
    };
    // Levels 2 and 4 (its first stage) teach swapping rooms 0 and 2; room 1 is the trigger's.
    const Case cases[] = {{2, 0, 2, 1}, {4, 0, 2, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        PlayScene* scene =
            play(c.level, {room(ROOM_TYPE::SQUARE_1, 22, 2), room(ROOM_TYPE::SQUARE_1, 22, 5),
                           room(ROOM_TYPE::SQUARE_1, 22, 8), room(ROOM_TYPE::SQUARE_1, 22, 11)});
        ASSERT_NE(scene, nullptr);
        ASSERT_TRUE(scene->isTutorialPlaying());
        EXPECT_FLOAT_EQ(scene->getTutorialHandX(), 6.0f * U);
        watchFirstDemonstration(scene, c.level);
        engine::LogCapture log;
        // The first touch takes the hand away for good, even on no room.
        dispatcher()->handleTouchesBegin({0}, {Vec2(5.0f, 5.0f)});
        dispatcher()->handleTouchesEnd({0}, {Vec2(5.0f, 5.0f)});
        runFrames(90);
        EXPECT_EQ(scene->getTutorialHand(), nullptr);
        // A room outside the tutorial cannot be used.
        drag(c.other, c.second);
        EXPECT_TRUE(log.contains("the tutorial uses other rooms")) << log.text();
        EXPECT_TRUE(scene->isTutorialPlaying());
        drag(c.first, c.second);
        EXPECT_TRUE(log.contains(GameUtils::format("the tutorial of level %d is done", c.level)))
            << log.text();
        EXPECT_EQ(scene->getMapLayer()->getChildByTag(PlayScene::TAG_TUTORIAL_VEIL), nullptr);
        if (c.level == 2) {
            EXPECT_FALSE(scene->isTutorialPlaying());
            EXPECT_NE(scene->getTouchListener(), nullptr);
        } else {
            // Level 4 arms its second stage: rooms 1 and 3, its trigger 0.75 units into room 0.
            EXPECT_TRUE(scene->isTutorialStage2());
            ASSERT_TRUE(scene->isTutorialPlaying());
            EXPECT_EQ(scene->getTouchListener(), nullptr);
            EXPECT_EQ(scene->getTutorialRooms().at(0), roomAt(1));
            EXPECT_EQ(scene->getTutorialRooms().at(1), roomAt(3));
            EXPECT_FLOAT_EQ(scene->getTutorialHandX(), roomAt(0)->getPositionX() + 0.75f * U);
            watchFirstDemonstration(scene, c.level);
            dispatcher()->handleTouchesBegin({0}, {Vec2(5.0f, 5.0f)});
            dispatcher()->handleTouchesEnd({0}, {Vec2(5.0f, 5.0f)});
            drag(1, 3);
            EXPECT_TRUE(log.contains("the tutorial of level 4 is done (second stage)")) << log.text();
            EXPECT_FALSE(scene->isTutorialPlaying());
        }
    }
}

TEST_F(PlayTutorialTest, TheTurningTutorialEndsOnlyInItsState) {
    // Level 32: a straight turning room beside the first; a quarter turn clockwise teaches it.
    PlayScene* scene = play(32, {room(ROOM_TYPE::SQUARE_1, 22, 2), room(ROOM_TYPE::ROTATE_LINE, 22, 5)});
    ASSERT_NE(scene, nullptr);
    ASSERT_TRUE(scene->isTutorialPlaying());
    EXPECT_EQ(roomAt(1)->getLocalZOrder(), PlayScene::Z_ORDER_TUTORIAL_ROOM);
    walkPastTrigger(scene);
    // The demonstration turns the room and puts it back.
    runFrames(150);
    EXPECT_NE(scene->getTouchListener(), nullptr);
    EXPECT_FLOAT_EQ(roomAt(1)->getRotateAngle(), 0.0f);
    engine::LogCapture log;
    turn(1, -40.0f);  // let go before the half-way point: back where it was
    EXPECT_EQ(scene->getTutorialHand(), nullptr);
    EXPECT_TRUE(scene->isTutorialPlaying());
    turn(1, 180.0f);  // a half turn: the passage lies as it did
    EXPECT_EQ(roomAt(1)->getRoomInfo()->getRoomState(), 0);
    EXPECT_TRUE(scene->isTutorialPlaying());
    turn(1, -90.0f);
    EXPECT_EQ(roomAt(1)->getRoomInfo()->getRoomState(), 1);
    EXPECT_FALSE(scene->isTutorialPlaying()) << log.text();
    EXPECT_EQ(roomAt(1)->getLocalZOrder(), 0);
}

TEST_F(PlayTutorialTest, PauseDuringTheStopKeepsTheLevelStill) {
    PlayScene* scene = play(2, {room(ROOM_TYPE::SQUARE_1, 22, 2), room(ROOM_TYPE::SQUARE_1, 22, 5),
                                room(ROOM_TYPE::SQUARE_1, 22, 8)});
    ASSERT_NE(scene, nullptr);
    walkPastTrigger(scene);
    runFrames(150);
    ASSERT_TRUE(scene->isTutorialStopped());
    RunningSprite* runningMan = PlayScene::_listRunningMan.at(0);
    scene->buttonPauseClicked();
    runFrames(15);
    SceneFlow::pop();
    runFrames(2);
    // Coming back resumes every node below the scene; the characters' stay paused.
    EXPECT_TRUE(Director::getInstance()->getScheduler()->isTargetPaused(runningMan));
    const Vec2 stopped = runningMan->getPosition();
    runFrames(120);
    EXPECT_EQ(runningMan->getPosition(), stopped);
    EXPECT_TRUE(scene->isTutorialPlaying());
    // The move made, play goes on.
    dispatcher()->handleTouchesBegin({0}, {Vec2(5.0f, 5.0f)});
    dispatcher()->handleTouchesEnd({0}, {Vec2(5.0f, 5.0f)});
    drag(0, 2);
    EXPECT_FALSE(scene->isTutorialStopped());
    runFrames(60);
    EXPECT_NE(runningMan->getPosition(), stopped);
}

TEST_F(PlayTutorialTest, ASeenTutorialOrTheDeveloperBuildPlaysWithout) {
    engine::UserDefault::getInstance()->setBoolForKey("TUTORIAL_2", true);
    const std::vector<ROOM_CONFIG> rooms = {
        room(ROOM_TYPE::SQUARE_1, 22, 2), room(ROOM_TYPE::SQUARE_1, 22, 5), room(ROOM_TYPE::SQUARE_1, 22, 8)};
    PlayScene* seen = play(2, rooms);
    ASSERT_NE(seen, nullptr);
    EXPECT_FALSE(seen->isTutorialPlaying());
    EXPECT_NE(seen->getTouchListener(), nullptr);
    CommonConstant::isTestVersion = true;
    PlayScene* developer = play(4, rooms);
    ASSERT_NE(developer, nullptr);
    EXPECT_FALSE(developer->isTutorialPlaying());
    // A tutorial level whose record lacks the rooms its tutorial needs plays without it.
    CommonConstant::isTestVersion = false;
    engine::LogCapture log;
    PlayScene* small = play(38, rooms);
    ASSERT_NE(small, nullptr);
    EXPECT_FALSE(small->isTutorialPlaying());
    EXPECT_TRUE(log.contains("too few rooms for its tutorial"));
}

}  // namespace
