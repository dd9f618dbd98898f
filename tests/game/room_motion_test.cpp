// Rooms in motion: the swap slide, square rooms spinning and snapping, rectangular rooms swinging
// about one end and pushing the two rooms in their way, initial angles and item states by angle.

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>

#include "RoomTestSupport.h"

using engine::Rect;
using engine::Size;
using engine::Vec2;
using namespace roomtest;

namespace {

class RoomMotionTest : public RoomTest {
protected:
    static engine::Vector<RoomSprite*> roomsOf(std::initializer_list<RoomSprite*> list) {
        engine::Vector<RoomSprite*> result;
        for (RoomSprite* room : list)
            result.pushBack(room);
        return result;
    }
    static Vec2 at(int column, int row) {
        return Vec2(static_cast<float>(column) * unit().width, static_cast<float>(row) * unit().height);
    }
    static void expectNear(const Vec2& a, const Vec2& b, const char* what) {
        EXPECT_NEAR(a.x, b.x, 1e-2f) << what;
        EXPECT_NEAR(a.y, b.y, 1e-2f) << what;
    }
    // The outline's extent in units.
    static Rect extent(const RoomSprite* room) {
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        for (const Vec2& p : room->getListRoundedPoints()) {
            x0 = std::min(x0, p.x);
            y0 = std::min(y0, p.y);
            x1 = std::max(x1, p.x);
            y1 = std::max(y1, p.y);
        }
        const float u = unit().width;
        return Rect(x0 / u, y0 / u, (x1 - x0) / u, (y1 - y0) / u);
    }
};

// ---- swaps --------------------------------------------------------------------------------------

// The slide is under way from the call on, lasts 30 frames, and lays the cells at the new place
// once it has ended, when the room no longer reads as moving.
TEST_F(RoomMotionTest, SwapSlidesThenLaysItsCells) {
    RoomSprite* room = place(ROOM_TYPE::SQUARE_1, 4, 4);
    const size_t before = host->fills.size();
    room->swapToNewPosition(at(10, 4));
    EXPECT_TRUE(room->isRoomMoving());
    EXPECT_FALSE(room->isCanEnter());
    int frames = 0;
    while (room->isRoomMoving() && frames < 100) {
        runFrames(1);
        ++frames;
    }
    EXPECT_EQ(frames, 30);
    EXPECT_EQ(room->getPosition(), at(10, 4));
    ASSERT_EQ(host->fills.size(), before + 1);
    EXPECT_FALSE(host->fills.back().roomMoving);
    EXPECT_EQ(room->getActionByTag(RoomSprite::TAG_SWAP_ACTION), nullptr);
}

// ---- square turning rooms -----------------------------------------------------------------------

// Released, a square room snaps to the nearer quarter turn (towards zero at equal distance).
TEST_F(RoomMotionTest, SquareRoomsSnapToAQuarterTurn) {
    struct Case {
        ROOM_TYPE type;
        float released, snapped;
        int state;
    };
    const Case cases[] = {
        {ROOM_TYPE::ROTATE_90, 40, 0, 0},        {ROOM_TYPE::ROTATE_90, 50, 90, 3},
        {ROOM_TYPE::ROTATE_90, 45, 0, 0},        {ROOM_TYPE::ROTATE_90, -130, -90, 1},
        {ROOM_TYPE::ROTATE_90, 350, 360, 0},     {ROOM_TYPE::ROTATE_LINE, 100, 90, 1},
        {ROOM_TYPE::ROTATE_LINE, -200, -180, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.released);
        RoomSprite* room = place(c.type, 4, 4);
        room->setTouchBegin(Vec2(0, 0));
        EXPECT_TRUE(room->isRoomMoving());
        EXPECT_TRUE(host->fills.back().closed);
        room->setRotateAngle(c.released);
        room->setTouchEnd(Vec2(0, 0));
        EXPECT_FLOAT_EQ(room->getRotateAngle(), c.snapped);
        EXPECT_EQ(room->getRoomInfo()->getRoomState(), c.state);
        EXPECT_FALSE(room->isRoomMoving());
        EXPECT_FALSE(host->fills.back().closed);
        rooms.eraseObject(room);
        room->removeFromParent();
    }
}

// A finger dragged around a square room spins it with the finger; the straight passage has a usable
// ladder only while it stands upright, the L-shaped room's ladder does not turn.
TEST_F(RoomMotionTest, SquareRoomsFollowTheFinger) {
    RoomSprite* line = place(ROOM_TYPE::ROTATE_LINE, 4, 4);
    ObjectSprite* ladder = line->getLadder();
    ASSERT_NE(ladder, nullptr);
    fingerDown(line);
    fingerTo(line, 37);
    EXPECT_NEAR(line->getRotateAngle(), 37, 1e-3f);
    fingerTo(line, 88);
    fingerUp(line);
    EXPECT_FLOAT_EQ(line->getRotateAngle(), 90);
    EXPECT_FALSE(line->isHaveLadder());
    fingerDown(line);
    fingerTo(line, 90);
    fingerUp(line);
    EXPECT_FLOAT_EQ(line->getRotateAngle(), 180);
    EXPECT_EQ(line->getActiveLadder(), ladder);

    RoomSprite* ninety = place(ROOM_TYPE::ROTATE_90, 10, 4);
    ObjectSprite* fixedLadder = ninety->getLadder();
    ninety->setInitRotateAngle(0);  // again: still one ladder
    EXPECT_EQ(ninety->getListItems().size(), 1u);
    fingerDown(ninety);
    fingerTo(ninety, -90);
    fingerUp(ninety);
    EXPECT_EQ(ninety->getRoomInfo()->getRoomState(), 1);
    EXPECT_EQ(fixedLadder->getRotation(), 0.0f);
    EXPECT_EQ(fixedLadder->getPosition(), ninety->getCenterRoomPoint());
}

// Turned back and forth a thousand times, a room's drawing ends where it began.
TEST_F(RoomMotionTest, LongDragsDoNotWearTheDrawingDown) {
    RoomSprite* room = place(ROOM_TYPE::ROTATE_90, 4, 4);
    const std::vector<Vec2> start = room->getListRoundedPoints();
    fingerDown(room);
    for (int i = 0; i < 500; ++i) {
        fingerTo(room, 3.7f);
        fingerTo(room, -2.3f);
    }
    fingerTo(room, 0);
    fingerUp(room);
    ASSERT_EQ(room->getListRoundedPoints().size(), start.size());
    for (size_t i = 0; i < start.size(); ++i)
        expectNear(room->getListRoundedPoints()[i], start[i], "outline point");
}

// ---- rectangular turning rooms: initial angles --------------------------------------------------

// A level's angle stands the room on the cells its placement names.
TEST_F(RoomMotionTest, InitialAnglesKeepTheRoomOnItsCells) {
    struct Case {
        float angle;
        int state;
        Rect extent;  // units
    };
    const Case cases[] = {
        {0, 0, Rect(0.1f, 0.1f, 5.8f, 2.8f)},
        {90, 3, Rect(0.1f, 0.1f, 2.8f, 5.8f)},
        {180, 2, Rect(0.1f, 0.1f, 5.8f, 2.8f)},
        {270, 1, Rect(0.1f, 0.1f, 2.8f, 5.8f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        RoomSprite* room = place(ROOM_TYPE::ROTATE_RECTANGULAR_1, 19, 5, c.angle);
        EXPECT_EQ(room->getRoomInfo()->getRoomState(), c.state);
        EXPECT_EQ(room->getRoomInfo()->getOriginalRoomState(), c.state);
        EXPECT_FLOAT_EQ(room->getBaseAngle(), c.angle);
        const Rect e = extent(room);
        EXPECT_NEAR(e.origin.x, c.extent.origin.x, 1e-4f);
        EXPECT_NEAR(e.origin.y, c.extent.origin.y, 1e-4f);
        EXPECT_NEAR(e.size.width, c.extent.size.width, 1e-4f);
        EXPECT_NEAR(e.size.height, c.extent.size.height, 1e-4f);
        const bool upright = c.state % 2 == 1;
        EXPECT_EQ(room->isCellInThisRoom(24, 5), upright);
        EXPECT_EQ(room->isCellInThisRoom(19, 10), !upright);
        rooms.eraseObject(room);
        room->removeFromParent();
    }
}

// ---- rectangular turning rooms: pushing ---------------------------------------------------------

// A flat room at row 10, column 5, with two rooms above it, turned counter-clockwise: at 45 degrees
// the room above the far end has come down into the far end's cells, at 90 the other has moved over;
// released, the room stays where it was turned to the nearer quarter, and the pushed rooms with it.
TEST_F(RoomMotionTest, ARectangularTurnPushesTheTwoRoomsInItsWay) {
    struct Case {
        float release;
        bool turned;
    };
    for (const Case& c : {Case{40, false}, Case{50, true}, Case{45, false}, Case{120, true}}) {
        SCOPED_TRACE(c.release);
        host->fills.clear();
        RoomSprite* room = place(ROOM_TYPE::ROTATE_RECTANGULAR_1, 10, 5);
        RoomSprite* left = place(ROOM_TYPE::SQUARE_1, 13, 5);
        RoomSprite* right = place(ROOM_TYPE::SQUARE_1, 13, 8);
        room->setListEffectedRoom(roomsOf({left, right}));
        fingerDown(room);
        fingerTo(room, 45);
        expectNear(right->getPosition(), at(8, 10), "the far end's room is down");
        expectNear(left->getPosition(), at(5, 13), "the other has not moved");
        EXPECT_TRUE(left->isRoomMoving());
        EXPECT_EQ(right->getMoveByRectangularRoom(), room);
        fingerTo(room, 90);
        expectNear(left->getPosition(), at(8, 13), "the other is over");
        fingerTo(room, std::min(c.release, 130.0f));
        if (c.release == 45) room->setRotateAngle(45);  // exactly half way
        if (c.release > 90) {
            EXPECT_FLOAT_EQ(room->getRotateAngle(), 90) << "a quarter turn at most";
        }
        fingerUp(room);
        EXPECT_FALSE(room->isRoomMoving());
        EXPECT_FALSE(left->isRoomMoving());
        EXPECT_EQ(left->getMoveByRectangularRoom(), nullptr);
        EXPECT_TRUE(room->getListMovedRoom().empty());
        EXPECT_TRUE(room->getListEffectedRoom().empty());
        const RoomInfo* info = room->getRoomInfo();
        EXPECT_EQ(info->getRowId(), 10);
        EXPECT_EQ(info->getColumnId(), 5);
        if (c.turned) {
            EXPECT_FLOAT_EQ(room->getRotateAngle(), 90);
            EXPECT_EQ(info->getRoomState(), 3);
            EXPECT_EQ(info->getOriginalRoomState(), 3);
            EXPECT_EQ(right->getRoomInfo()->getRowId(), 10);
            EXPECT_EQ(right->getRoomInfo()->getColumnId(), 8);
            EXPECT_EQ(left->getRoomInfo()->getRowId(), 13);
            EXPECT_EQ(left->getRoomInfo()->getColumnId(), 8);
            EXPECT_TRUE(room->isCellInThisRoom(15, 5));
            EXPECT_EQ(room->getBoundingBox().size, Size(3 * unit().width, 6 * unit().height));
        } else {
            EXPECT_FLOAT_EQ(room->getRotateAngle(), 0);
            EXPECT_EQ(info->getRoomState(), 0);
            expectNear(left->getPosition(), at(5, 13), "back");
            expectNear(right->getPosition(), at(8, 13), "back");
            EXPECT_EQ(right->getRoomInfo()->getRowId(), 13);
        }
        const Rect e = extent(room);
        EXPECT_NEAR(e.size.width, c.turned ? 2.8f : 5.8f, 1e-3f);
        EXPECT_NEAR(e.origin.x, 0.1f, 1e-3f);
        EXPECT_NEAR(e.origin.y, 0.1f, 1e-3f);
        // The pushed rooms refresh before the turning room.
        ASSERT_GE(host->fills.size(), 3u);
        EXPECT_EQ(host->fills.back().info, info);
        EXPECT_EQ(host->outOfGrid, 0);
        for (RoomSprite* r : {room, left, right}) {
            rooms.eraseObject(r);
            r->removeFromParent();
        }
    }
}

// The rooms in the way must both be there, exactly beside the long side, free and movable.
TEST_F(RoomMotionTest, ARectangularTurnIsRefusedWhenARoomCannotBePushed) {
    struct Case {
        const char* what;
        int leftColumn;
        ROOM_COLOR color;
        bool occupied;
        ROOM_TYPE rightType;
    };
    const Case cases[] = {
        {"a black room", 5, ROOM_COLOR::BLACK, false, ROOM_TYPE::SQUARE_1},
        {"a character inside", 5, ROOM_COLOR::RED, true, ROOM_TYPE::SQUARE_1},
        {"a room a cell aside", 6, ROOM_COLOR::RED, false, ROOM_TYPE::SQUARE_1},
        {"a turning room", 5, ROOM_COLOR::RED, false, ROOM_TYPE::ROTATE_90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RoomSprite* room = place(ROOM_TYPE::ROTATE_RECTANGULAR_1, 10, 5);
        RoomSprite* left = place(ROOM_TYPE::SQUARE_1, 13, c.leftColumn, 0.0f, c.color);
        RoomSprite* right = place(c.rightType, 13, 8);
        if (c.occupied) host->occupied.insert(left);
        room->setListEffectedRoom(roomsOf({left, right}));
        fingerDown(room);
        fingerTo(room, 60);
        EXPECT_FLOAT_EQ(room->getRotateAngle(), 0);
        EXPECT_TRUE(room->getListMovedRoom().empty());
        EXPECT_EQ(left->getPosition(), at(c.leftColumn, 13));
        EXPECT_EQ(right->getPosition(), at(8, 13));
        fingerUp(room);
        EXPECT_EQ(room->getRoomInfo()->getRoomState(), 0);
        host->occupied.clear();
        for (RoomSprite* r : {room, left, right}) {
            rooms.eraseObject(r);
            r->removeFromParent();
        }
    }
}

// Dragged back past its starting angle with nothing on the other side, the room and the rooms it
// pushed go back, even in one large step; released there, it writes nothing outside the grid.
TEST_F(RoomMotionTest, ATurnDraggedBackPastItsStartGoesBack) {
    RoomSprite* room = place(ROOM_TYPE::ROTATE_RECTANGULAR_1, 22, 5);
    RoomSprite* left = place(ROOM_TYPE::SQUARE_1, 19, 5);
    RoomSprite* right = place(ROOM_TYPE::SQUARE_1, 19, 8);
    room->setListEffectedRoom(roomsOf({left, right}));
    fingerDown(room);
    fingerTo(room, -50);
    EXPECT_NEAR(room->getRotateAngle(), -50, 1e-3f);
    EXPECT_NE(right->getPosition(), at(8, 19));
    fingerJump(room, 60);  // one move, across the start, to a side with nothing to push
    EXPECT_FLOAT_EQ(room->getRotateAngle(), 0);
    EXPECT_EQ(left->getPosition(), at(5, 19));
    EXPECT_EQ(right->getPosition(), at(8, 19));
    EXPECT_FALSE(left->isRoomMoving());
    EXPECT_EQ(room->getRoomInfo()->getRoomState(), 0);
    fingerUp(room);
    EXPECT_EQ(room->getRoomInfo()->getRoomState(), 0);
    EXPECT_EQ(room->getRoomInfo()->getRowId(), 22);
    EXPECT_EQ(host->outOfGrid, 0);

    // Back past the start by small steps too.
    fingerDown(room);
    fingerTo(room, -30);
    fingerTo(room, 20);
    EXPECT_FLOAT_EQ(room->getRotateAngle(), 0);
    EXPECT_EQ(right->getPosition(), at(8, 19));
    fingerUp(room);
    EXPECT_EQ(room->getRoomInfo()->getRoomState(), 0);
    EXPECT_EQ(host->outOfGrid, 0);
}

// Held at a quarter turn, the room's state already reads as the new one, but it keeps the cells it
// held when the turn began: the room above its pivot end is still that room's.
TEST_F(RoomMotionTest, ARoomHeldAtAQuarterTurnKeepsItsCells) {
    RoomSprite* room = place(ROOM_TYPE::ROTATE_RECTANGULAR_1, 10, 5);
    RoomSprite* left = place(ROOM_TYPE::SQUARE_1, 7, 5);
    RoomSprite* right = place(ROOM_TYPE::SQUARE_1, 7, 8);
    RoomSprite* standing = place(ROOM_TYPE::SQUARE_1, 13, 5);
    room->setListEffectedRoom(roomsOf({left, right, standing}));
    fingerDown(room);
    fingerTo(room, -120);
    EXPECT_FLOAT_EQ(room->getRotateAngle(), -90);
    EXPECT_EQ(room->getRoomInfo()->getRoomState(), 1);
    EXPECT_FALSE(room->isCellInThisRoom(13, 5));
    EXPECT_TRUE(room->isCellInThisRoom(12, 5));
    EXPECT_EQ(room->getBoundingBox().size, Size(6 * unit().width, 3 * unit().height));
    EXPECT_TRUE(standing->isCellInThisRoom(13, 5));
    fingerUp(room);
    EXPECT_EQ(room->getRoomInfo()->getRowId(), 7);
    EXPECT_TRUE(room->isCellInThisRoom(12, 5));
    EXPECT_FALSE(room->isCellInThisRoom(13, 5));
}

// A standing room with an angled staircase, turned flat: the stairs come upright and carry again,
// the rooms it pushed stand in their new cells, and its own cells are laid where it now lies.
TEST_F(RoomMotionTest, TurnedFlatAStaircaseComesIntoUse) {
    const float u = unit().width;
    RoomSprite* room = place(ROOM_TYPE::ROTATE_RECTANGULAR_1, 19, 5, 270.0f);
    RoomSprite* lower = place(ROOM_TYPE::SQUARE_1, 19, 8);
    RoomSprite* upper = place(ROOM_TYPE::SQUARE_1, 22, 8);
    ObjectSprite* stairs = item(OBJECT_TYPE::STAIRS, cellCentre(6, 20), 90);
    ObjectSprite* ladder = item(OBJECT_TYPE::LONG_LADDER, cellCentre(6, 21), 0);
    room->addItem(stairs);
    room->addItem(ladder);
    expectNear(stairs->getPosition(), Vec2(0.5f * u, 1.5f * u), "stairs");
    EXPECT_EQ(stairs->getOpacity(), 100);
    EXPECT_TRUE(room->getListStairPos().empty());
    EXPECT_EQ(room->getActiveLadder(), ladder);
    room->setListEffectedRoom(roomsOf({lower, upper}));
    fingerDown(room);
    fingerTo(room, 95);
    fingerUp(room);
    const RoomInfo* info = room->getRoomInfo();
    EXPECT_EQ(info->getRoomState(), 0);
    EXPECT_EQ(info->getColumnId(), 5);
    EXPECT_EQ(info->getRowId(), 22);
    EXPECT_FLOAT_EQ(room->getRotateAngle(), 0);
    expectNear(room->getPosition(), at(5, 22), "room");
    expectNear(stairs->getPosition(), Vec2(4.5f * u, 0.5f * u), "stairs");
    EXPECT_EQ(stairs->getOpacity(), 255);
    ASSERT_EQ(room->getListStairPos().size(), 9u);
    EXPECT_NEAR(room->getListStairPos().front().x, 3 * u, 1e-3f);
    EXPECT_EQ(ladder->getOpacity(), 100) << "a long ladder lying down is out of use";
    EXPECT_EQ(room->getActiveLadder(), nullptr);
    EXPECT_EQ(lower->getRoomInfo()->getColumnId(), 5);
    EXPECT_EQ(lower->getRoomInfo()->getRowId(), 19);
    EXPECT_EQ(upper->getRoomInfo()->getColumnId(), 8);
    EXPECT_EQ(upper->getRoomInfo()->getRowId(), 19);
    EXPECT_EQ(host->cell(10, 23), CELL_TYPE::DOOR);
    EXPECT_EQ(host->outOfGrid, 0);
}

// Items of a rectangular turning room by their turn: upright thorns and stairs, upright short
// ladders, long ladders and ladders serving both ways upright or upside down.
TEST_F(RoomMotionTest, ItemsAreInUseOnlyInTheirTurn) {
    struct Case {
        float angle;
        uint8_t thorn, shortLadder, longLadder;
    };
    const Case cases[] = {{0, 255, 255, 255}, {90, 100, 100, 100}, {180, 100, 100, 255}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        RoomSprite* room = place(ROOM_TYPE::ROTATE_RECTANGULAR_1, 10, 5);
        ObjectSprite* thorn = item(OBJECT_TYPE::THORN, cellCentre(6, 10));
        ObjectSprite* shortLadder = item(OBJECT_TYPE::LADDER, cellCentre(6, 11));
        ObjectSprite* longLadder = item(OBJECT_TYPE::LONG_LADDER, cellCentre(9, 11));
        for (ObjectSprite* o : {thorn, longLadder, shortLadder})
            room->addItem(o);
        room->setRotateAngle(c.angle);
        EXPECT_EQ(thorn->getOpacity(), c.thorn);
        EXPECT_EQ(room->isHaveThorn(), c.thorn == 255);
        EXPECT_EQ(shortLadder->getOpacity(), c.shortLadder);
        EXPECT_EQ(longLadder->getOpacity(), c.longLadder);
        ObjectSprite* active =
            c.shortLadder == 255 ? shortLadder : (c.longLadder == 255 ? longLadder : nullptr);
        EXPECT_EQ(room->getActiveLadder(), active);
        rooms.eraseObject(room);
        room->removeFromParent();
    }
}

}  // namespace
