// The player's touches on the rooms, delivered through the engine's dispatcher as the window and the
// replays deliver them: picking up, the drag copy, the orange target, the drop, a second finger, and
// turns taken by the finger through the one turn entry.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/base/Application.h"
#include "engine/base/Log.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListener.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "game/PlayTestSupport.h"
#include "level/RoomInfo.h"
#include "play/PlayScene.h"
#include "rooms/RoomSprite.h"

using engine::Director;
using engine::Vec2;

namespace {

class PlayTouchTest : public playtest::PlayTest {
protected:
    PlayScene* run(engine::Scene* scene) {
        EXPECT_NE(scene, nullptr);
        if (!scene) return nullptr;
        Director::getInstance()->runWithScene(scene);
        runFrames(1);
        return PlayScene::getRunningPlayScene();
    }
    static engine::EventDispatcher* dispatcher() { return Director::getInstance()->getEventDispatcher(); }
    static void down(const Vec2& p, int finger = 0) { dispatcher()->handleTouchesBegin({finger}, {p}); }
    static void move(const Vec2& p, int finger = 0) { dispatcher()->handleTouchesMove({finger}, {p}); }
    static void up(const Vec2& p, int finger = 0) { dispatcher()->handleTouchesEnd({finger}, {p}); }
    static PlayScene::RoomPoints points(int index) {
        PlayScene::RoomPoints p;
        EXPECT_TRUE(PlayScene::getRoomPoints(index, p)) << index;
        return p;
    }
    static RoomSprite* roomAt(int index) { return PlayScene::_listRooms.at(static_cast<size_t>(index)); }
    static std::pair<int, int> cellOf(int index) {
        RoomInfo* info = roomAt(index)->getRoomInfo();
        return {info->getRowId(), info->getColumnId()};
    }
    // A drag from room `from`'s centre to room `to`'s, a move a frame, held there for `hold` frames
    // before the finger lifts.
    static void drag(int from, int to, int moves = 10) {
        const Vec2 a = points(from).centre;
        const Vec2 b = points(to).centre;
        down(a);
        runFrames(1);
        for (int i = 1; i <= moves; ++i) {
            move(a + (b - a) * (static_cast<float>(i) / static_cast<float>(moves)));
            runFrames(1);
        }
        up(b);
        runFrames(1);
    }
    // A finger turn of room `index` by `degrees` (counter-clockwise positive), taken at its grip, in
    // arcs of `stepDegrees`, one a frame; released at the last point.
    static void turn(int index, float degrees, float stepDegrees = 5.0f) {
        const PlayScene::RoomPoints p = points(index);
        const Vec2 arm = p.grip - p.pivot;
        down(p.grip);
        runFrames(1);
        const int steps = static_cast<int>(std::ceil(std::fabs(degrees) / stepDegrees));
        Vec2 last = p.grip;
        for (int i = 1; i <= steps; ++i) {
            const float a = degrees * static_cast<float>(i) / static_cast<float>(steps) * 0.017453292f;
            last = p.pivot +
                   Vec2(arm.x * std::cos(a) - arm.y * std::sin(a), arm.x * std::sin(a) + arm.y * std::cos(a));
            move(last);
            runFrames(1);
        }
        up(last);
        runFrames(1);
    }
    // Rooms of a board with nobody on it: 0 and 1 blue and red squares, 2 a grey square, 3 a long room,
    // 4 a square beside them.
    static LevelInfo2* pickUpBoard() {
        std::vector<ROOM_CONFIG> rooms = {room(ROOM_TYPE::SQUARE_1, 10, 2), room(ROOM_TYPE::SQUARE_1, 10, 5),
                                          room(ROOM_TYPE::SQUARE_1, 10, 8),
                                          room(ROOM_TYPE::RECTANGULAR_5, 14, 2),
                                          room(ROOM_TYPE::SQUARE_1, 14, 8)};
        rooms[1].roomColor = ROOM_COLOR::RED;
        rooms[2].roomColor = ROOM_COLOR::BLACK;
        return level(3, rooms, {});
    }
    // A lying turning room at row 10, column 5, swinging about its left end, with two squares above it.
    static LevelInfo2* turningBoard() {
        return level(4,
                     {room(ROOM_TYPE::ROTATE_RECTANGULAR_1, 10, 5), room(ROOM_TYPE::SQUARE_1, 13, 5),
                      room(ROOM_TYPE::SQUARE_1, 13, 8), room(ROOM_TYPE::ROTATE_90, 4, 14)},
                     {});
    }
};

TEST_F(PlayTouchTest, ADropSwapsOnlyRoomsTheRulesAllow) {
    struct Case {
        const char* what;
        int from, to;
        bool taken;   // the finger holds the room
        bool orange;  // the target lights up under the copy
        bool swapped;
        const char* log;
    };
    const Case cases[] = {
        {"a square onto a square of another colour", 0, 1, true, true, true, "room 0 swapped with room 1"},
        {"a square onto a long room", 0, 3, true, false, false, "room 0 dropped on room 3: no swap"},
        {"a square onto a grey square: lit, not swapped", 1, 2, true, true, false,
         "room 1 dropped on room 2: no swap"},
        {"a grey square is not taken", 2, 4, false, false, false, "room 2 is not taken: it is grey"},
        {"a square onto itself", 4, 4, true, false, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(run(PlayScene::createScene(pickUpBoard())), nullptr);
        PlayScene* scene = PlayScene::getRunningPlayScene();
        const auto fromCell = cellOf(c.from);
        const auto toCell = cellOf(c.to);
        engine::LogCapture log;
        const Vec2 a = points(c.from).centre;
        const Vec2 b = points(c.to).centre;
        down(a);
        runFrames(1);
        EXPECT_EQ(scene->getSelectedRoom() == roomAt(c.from), c.taken);
        if (c.taken) {
            ASSERT_NE(scene->getDragCopy(), nullptr);
            EXPECT_EQ(roomAt(c.from)->getRoomState(), ROOM_STATE::GRAY);
            EXPECT_EQ(scene->getDragCopy()->getRoomState(), ROOM_STATE::GREEN);
            EXPECT_EQ(scene->getDragCopy()->getOpacity(), 100);
        } else {
            EXPECT_EQ(scene->getDragCopy(), nullptr);
        }
        for (int i = 1; i <= 10; ++i) {
            move(a + (b - a) * (static_cast<float>(i) / 10.0f));
            runFrames(1);
        }
        if (c.taken) {
            // The copy's centre is under the finger.
            const engine::Rect box = scene->getDragCopy()->getBoundingBox();
            EXPECT_FLOAT_EQ(box.getMidX(), scene->getMapLayer()->convertToNodeSpace(b).x);
            EXPECT_FLOAT_EQ(box.getMidY(), scene->getMapLayer()->convertToNodeSpace(b).y);
        }
        EXPECT_EQ(scene->getSwapTargetRoom() == roomAt(c.to), c.orange);
        if (c.orange) {
            EXPECT_EQ(roomAt(c.to)->getRoomState(), ROOM_STATE::ORANGE);
        }
        up(b);
        runFrames(31);
        EXPECT_EQ(scene->getSelectedRoom(), nullptr);
        EXPECT_EQ(scene->getDragCopy(), nullptr);
        EXPECT_EQ(scene->getSwapTargetRoom(), nullptr);
        EXPECT_FALSE(scene->isTouching());
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(roomAt(i)->getRoomState(), ROOM_STATE::NORMAL) << i;
        EXPECT_EQ(cellOf(c.from), c.swapped ? toCell : fromCell);
        EXPECT_EQ(cellOf(c.to), c.swapped ? fromCell : toCell);
        if (c.log) {
            EXPECT_TRUE(log.contains(c.log)) << log.text();
        }
        if (c.swapped) {
            EXPECT_NE(PlayScene::_listCells.getCellType(toCell.first + 1, toCell.second + 1),
                      CELL_TYPE::NONE);
        }
    }
}

TEST_F(PlayTouchTest, ASecondFingerDuringADragChangesNothing) {
    ASSERT_NE(run(PlayScene::createScene(pickUpBoard())), nullptr);
    PlayScene* scene = PlayScene::getRunningPlayScene();
    const auto cell0 = cellOf(0), cell1 = cellOf(1), cell4 = cellOf(4);
    engine::LogCapture log;
    down(points(0).centre, 0);
    runFrames(1);
    // The second finger lands on another room, moves and lifts over a third.
    down(points(4).centre, 1);
    move(points(1).centre, 1);
    runFrames(1);
    EXPECT_EQ(scene->getSelectedRoom(), roomAt(0));
    EXPECT_EQ(scene->getSwapTargetRoom(), nullptr);
    up(points(1).centre, 1);
    runFrames(1);
    EXPECT_TRUE(scene->isTouching());
    EXPECT_TRUE(log.contains("a second finger is ignored")) << log.text();
    // The first finger finishes its drag as if alone.
    move(points(4).centre, 0);
    runFrames(1);
    EXPECT_EQ(scene->getSwapTargetRoom(), roomAt(4));
    up(points(4).centre, 0);
    runFrames(31);
    EXPECT_EQ(cellOf(0), cell4);
    EXPECT_EQ(cellOf(4), cell0);
    EXPECT_EQ(cellOf(1), cell1);
    EXPECT_FALSE(scene->isTouching());
}

TEST_F(PlayTouchTest, LevelOneIsWonByDraggingItsSecondRoomOntoItsThird) {
    ASSERT_NE(run(PlayScene::createScene(1)), nullptr);
    PlayScene* scene = PlayScene::getRunningPlayScene();
    drag(1, 2);
    for (int frame = 0; frame < 1200 && !scene->isLevelWon(); ++frame)
        runFrames(1);
    EXPECT_TRUE(scene->isLevelWon());
    EXPECT_EQ(engine::Application::runReport().outcome, "won");
}

TEST_F(PlayTouchTest, TouchesAfterTheEndTakeNoRoom) {
    ASSERT_NE(run(PlayScene::createScene(pickUpBoard())), nullptr);
    PlayScene* scene = PlayScene::getRunningPlayScene();
    scene->playEndGameEffect(false);
    ASSERT_NE(scene->getTouchListener(), nullptr);
    EXPECT_FALSE(scene->getTouchListener()->isEnabled());
    const auto cell0 = cellOf(0);
    drag(0, 1);
    EXPECT_EQ(scene->getSelectedRoom(), nullptr);
    EXPECT_EQ(cellOf(0), cell0);
}

// ---- turns -------------------------------------------------------------------------------------------

TEST_F(PlayTouchTest, ARectangularRoomSnapsToTheNearerQuarterWithItsPushedRooms) {
    struct Case {
        float degrees;
        float angle;  // after the release
        std::pair<int, int> room1, room2;
    };
    const Case cases[] = {
        {40.0f, 0.0f, {13, 5}, {13, 8}},
        {50.0f, 90.0f, {13, 8}, {10, 8}},  // swept up: the squares go round the block
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.degrees);
        ASSERT_NE(run(PlayScene::createScene(turningBoard())), nullptr);
        PlayScene* scene = PlayScene::getRunningPlayScene();
        const int state = roomAt(0)->getRoomInfo()->getRoomState();
        turn(0, c.degrees);
        EXPECT_EQ(scene->getTurningRoom(), nullptr);
        EXPECT_FLOAT_EQ(roomAt(0)->getRotateAngle(), c.angle);
        EXPECT_EQ(roomAt(0)->getRoomInfo()->getRoomState() == state, c.angle == 0.0f);
        EXPECT_EQ(cellOf(0), std::make_pair(10, 5));
        EXPECT_EQ(cellOf(1), c.room1);
        EXPECT_EQ(cellOf(2), c.room2);
        for (int i = 0; i < 3; ++i) {
            EXPECT_FALSE(roomAt(i)->isRoomMoving()) << i;
            EXPECT_NE(PlayScene::_listCells.getCellType(cellOf(i).first + 1, cellOf(i).second + 1),
                      CELL_TYPE::NONE)
                << i;
        }
    }
}

TEST_F(PlayTouchTest, ASquareRoomSnapsToTheNearerQuarter) {
    struct Case {
        float degrees, angle;
        const char* log;  // what the release logs
    };
    const Case cases[] = {
        {-130.0f, -90.0f, "room 3 turned from 0 to -90 degrees"},
        {44.0f, 0.0f, "room 3 swings back to 0 degrees"},
        {-40.0f, 0.0f, "room 3 swings back to 0 degrees"},  // never "-0"
        {46.0f, 90.0f, "room 3 turned from 0 to 90 degrees"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.degrees);
        ASSERT_NE(run(PlayScene::createScene(turningBoard())), nullptr);
        engine::LogCapture log;
        turn(3, c.degrees);
        EXPECT_FLOAT_EQ(roomAt(3)->getRotateAngle(), c.angle);
        EXPECT_FALSE(roomAt(3)->isRoomMoving());
        EXPECT_TRUE(log.contains(c.log)) << log.text();
        EXPECT_FALSE(log.contains(" -0 ")) << log.text();
    }
}

TEST_F(PlayTouchTest, AFastFingerTurnsThroughEveryArcBetween) {
    // The same 50-degree turn in two moves instead of ten: the turn entry cuts each into arcs of at
    // most five degrees, so the rooms above are pushed the same way.
    std::vector<std::pair<int, int>> slow, fast;
    for (float step : {5.0f, 25.0f}) {
        ASSERT_NE(run(PlayScene::createScene(turningBoard())), nullptr);
        turn(0, 50.0f, step);
        (step == 5.0f ? slow : fast) = {cellOf(0), cellOf(1), cellOf(2)};
        EXPECT_FLOAT_EQ(roomAt(0)->getRotateAngle(), 90.0f) << step;
    }
    EXPECT_EQ(slow, fast);
}

TEST_F(PlayTouchTest, SwingNeighboursArePairsOfSquaresBesideTheLongSides) {
    ASSERT_NE(run(PlayScene::createScene(turningBoard())), nullptr);
    engine::Vector<RoomSprite*> pairs = PlayScene::getListRoomCanSwapWithRotate180Room(roomAt(0));
    ASSERT_EQ(pairs.size(), 2u);
    EXPECT_EQ(pairs.at(0), roomAt(1));
    EXPECT_EQ(pairs.at(1), roomAt(2));
    EXPECT_TRUE(PlayScene::getListRoomCanSwapWithRotate180Room(roomAt(1)).empty());
    EXPECT_TRUE(PlayScene::getListRoomCanSwapWithRotate180Room(nullptr).empty());
}

}  // namespace

namespace {

constexpr float U = 73.0f;  // the tablet's unit

TEST_F(PlayTouchTest, LevelThirtyEightsTurnLaysTheTurnedRoomAndThePushedOnes) {
    PlayScene* scene = run(PlayScene::createScene(38));
    ASSERT_NE(scene, nullptr);
    runFrames(59);
    // A counter-clockwise quarter turn of the long room as a finger makes it, begun at 1 s.
    turn(3, 90.0f);
    EXPECT_EQ(cellOf(3), std::make_pair(22, 5));
    EXPECT_EQ(roomAt(3)->getRoomInfo()->getRoomState(), 0);
    EXPECT_EQ(cellOf(4), std::make_pair(19, 5));
    EXPECT_EQ(cellOf(1), std::make_pair(19, 8));
    // Every cell of the block belongs to the room laid on it.
    for (int row = 19; row <= 24; ++row) {
        for (int column = 5; column <= 10; ++column) {
            RoomSprite* expected = row >= 22 ? roomAt(3) : (column < 8 ? roomAt(4) : roomAt(1));
            EXPECT_EQ(PlayScene::getRoomForBasicCell(row, column), expected) << row << "," << column;
        }
    }
    EXPECT_NEAR(roomAt(3)->getHeightOfStair(Vec2(8.0f * U + 30.0f, 22.0f * U)), 22.0f * U + 10.43f, 0.01f);
    for (int frame = 0; frame < 900 && !scene->isLevelWon(); ++frame)
        runFrames(1);
    EXPECT_TRUE(scene->isLevelWon());
    EXPECT_NEAR(scene->getPlayTime(), 11.35f, 0.1f);
}

}  // namespace
