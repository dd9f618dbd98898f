// The referee's grid: cells at points, what cells and their neighbours offer, laying rooms, the way to
// a room's nearest door and which room owns a cell, on grids written as text.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "frame/CommonConstant.h"
#include "level/RoomInfo.h"
#include "play/PlayGrid.h"

using engine::Size;
using engine::Vec2;

namespace {

class PlayGridTest : public ::testing::Test {
protected:
    void SetUp() override {
        _unit = CommonConstant::UNIT_SIZE;
        CommonConstant::applyUnitSize(CommonConstant::UNIT_SIZE_IPAD);
    }
    void TearDown() override {
        engine::AutoreleasePool::getInstance()->drain();
        CommonConstant::applyUnitSize(_unit);
    }

    static PlayGrid grid(const std::string& text, int bottomRow, int leftColumn) {
        PlayGrid g;
        std::string error;
        EXPECT_TRUE(PlayGrid::fromText(text, bottomRow, leftColumn, g, error)) << error;
        return g;
    }
    static RoomInfo* room(ROOM_TYPE type, int row, int column) {
        RoomInfo* info = RoomInfo::create(type, ROOM_COLOR::BLUE, row, column);
        EXPECT_NE(info, nullptr);
        return info;
    }
    static std::string cells(const std::vector<Size>& list) {
        std::string out;
        for (const Size& c : list)
            out += "(" + std::to_string(int(c.width)) + "," + std::to_string(int(c.height)) + ")";
        return out;
    }

    static constexpr float U = 73.0f;

private:
    Size _unit;
};

TEST_F(PlayGridTest, CellIndexTruncatesTowardZeroAndStaysNearTheGrid) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        Vec2 point;
        int column, row;
    } cases[] = {
        {{0.0f, 0.0f}, 0, 0},
        {{U - 0.01f, 2 * U}, 0, 2},
        {{-0.5f * U, 5.5f * U}, 0, 5},  // truncation toward zero
        {{-U, 0.0f}, -1, 0},
        {{-1e30f, 1e30f}, -1, 26},
        {{25.99f * U, 26.0f * U}, 25, 26},
        {{inf, -inf}, 26, -1},
        {{nan, 3 * U}, -1, 3},
    };
    for (const Case& c : cases) {
        Size cell = PlayGrid::getCellIndex(c.point);
        EXPECT_EQ(cell.width, float(c.column)) << c.point.x;
        EXPECT_EQ(cell.height, float(c.row)) << c.point.y;
    }
    engine::Rect rect = PlayGrid::getBasicCellRect(20, 7);
    EXPECT_EQ(rect, engine::Rect(7 * U, 20 * U, U, U));
}

TEST_F(PlayGridTest, ARoomAtTheLeftOrBottomEdgeEndsThere) {
    // A room's cells along column 0 and row 0, start cells above them in column 0 and a key in row 0.
    PlayGrid g;
    for (int i = 0; i < 5; ++i) {
        g.setCellType(0, i, CELL_TYPE::FLOOR);
        g.setCellType(i, 0, CELL_TYPE::DOOR);
    }
    g.setCellType(0, 2, CELL_TYPE::HOLE);
    g.setCellType(0, 4, CELL_TYPE::GOAL);
    g.setCellType(6, 0, CELL_TYPE::START);
    struct Case {
        const char* what;
        Vec2 point;
        int column, row;
    } cases[] = {
        {"in the edge door", {0.5f * U, 2.5f * U}, 0, 2},
        {"half a unit left of the edge door", {-0.5f * U, 2.5f * U}, -1, 2},
        {"a step left of it", {-1.22f, 2.5f * U}, -1, 2},
        {"on the edge", {0.0f, 2.5f * U}, 0, 2},
        {"within a rounding error of it", {-0.05f, 2.5f * U}, 0, 2},
        {"feet on row 0's floor", {2.5f * U, 0.0f}, 2, 0},
        {"below row 0's floor hole", {2.5f * U, -0.3f * U}, 2, -1},
        {"below the corner", {-0.3f * U, -0.3f * U}, -1, -1},
        // A start cell and the key keep the truncation: a level may start a character left of the edge.
        {"a few pixels left of a start cell", {-2.43f, 6.5f * U}, 0, 6},
        {"well left of a start cell", {-0.9f * U, 6.5f * U}, 0, 6},
        {"below the key", {4.5f * U, -0.5f * U}, 4, 0},
        {"left of an empty cell", {-0.5f * U, 10.5f * U}, 0, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Size cell = g.getCellAt(c.point);
        EXPECT_EQ(cell.width, float(c.column));
        EXPECT_EQ(cell.height, float(c.row));
    }
}

TEST_F(PlayGridTest, QueriesAtAndBeyondTheEdgesAnswerNone) {
    PlayGrid g;
    g.fill(CELL_TYPE::FLOOR);
    EXPECT_EQ(g.getCellType(Size(0, 0)), CELL_TYPE::FLOOR);
    EXPECT_EQ(g.getCellType(Size(25, 25)), CELL_TYPE::FLOOR);
    for (Size outside : {Size(-1, 0), Size(26, 0), Size(0, -1), Size(0, 26), Size(1e9f, 3), Size(NAN, 2)})
        EXPECT_EQ(g.getCellType(outside), CELL_TYPE::NONE) << outside.width << "," << outside.height;
    EXPECT_EQ(g.getUnderCellType(Size(4, 0)), CELL_TYPE::NONE);
    EXPECT_EQ(g.getUpperCellType(Size(4, 25)), CELL_TYPE::NONE);
    EXPECT_EQ(g.getLeftCellType(Size(0, 4)), CELL_TYPE::NONE);
    EXPECT_EQ(g.getRightCellType(Size(25, 4)), CELL_TYPE::NONE);
    // A point above the top reads the top row under it; the cell itself is outside.
    EXPECT_EQ(g.getUnderCellType(Size(4, 26)), CELL_TYPE::FLOOR);
    EXPECT_EQ(g.getUnderCellType(Size(NAN, 26)), CELL_TYPE::NONE);
    EXPECT_FALSE(g.setCellType(26, 0, CELL_TYPE::DOOR));
    EXPECT_FALSE(g.setCellType(0, -1, CELL_TYPE::DOOR));
}

TEST_F(PlayGridTest, NeighboursComeKeyFirstThenRoomCellsThenEmptyCells) {
    struct Case {
        const char* text;  // three rows around the centre cell (1, 1) of the block
        const char* expected;
    } cases[] = {
        // A start cell with a door right and a start left: the door, then the start, then below, above.
        {"---/xxD/---", "(11,11)(9,11)(10,10)(10,12)"},
        // Room cells: the later candidate first (above before below before right before left).
        {"-S-/FFD/-H-", "(10,12)(10,10)(11,11)(9,11)"},
        // The key first whatever its side, room cells after it, empty cells last.
        {"-F-/DxK/---", "(11,11)(10,12)(9,11)(10,10)"},
        {"-K-/FF-/-F-", "(10,12)(10,10)(9,11)(11,11)"},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        for (char& ch : text)
            if (ch == '/') ch = '\n';
        PlayGrid g = grid(text, 10, 9);
        EXPECT_EQ(cells(g.getListAdjacentCell(11, 10)), c.expected) << c.text;
    }
    PlayGrid empty;
    EXPECT_EQ(cells(empty.getListAdjacentCell(0, 0)), "(1,0)(0,1)");
    EXPECT_EQ(cells(empty.getListAdjacentCell(Size(25, 25))), "(24,25)(25,24)");
}

TEST_F(PlayGridTest, RoomsLayTheirLayoutAndNothingOutsideTheGrid) {
    PlayGrid g;
    RoomInfo* square = room(ROOM_TYPE::SQUARE_1, 22, 2);
    EXPECT_TRUE(PlayGrid::isRoomInsideGrid(square));
    EXPECT_TRUE(g.fillCellListWithRoomInfo(square, false));
    EXPECT_EQ(g.toText(21, 25, 1, 5), "-----\n-SSS-\n-SSS-\n-DFD-\n-----\n");

    // Closed while dark: NONE, unless the open layout is asked for.
    square->setIsHibernateRoom(true);
    EXPECT_TRUE(g.fillCellListWithRoomInfo(square, false));
    EXPECT_EQ(g.toText(22, 24, 2, 4), "---\n---\n---\n");
    EXPECT_TRUE(g.fillCellListWithRoomInfo(square, true));
    EXPECT_EQ(g.toText(22, 24, 2, 4), "SSS\nSSS\nDFD\n");

    // A room reaching past the top and right edges lays the part inside and says so.
    RoomInfo* past = room(ROOM_TYPE::RECTANGULAR_5, 24, 22);
    EXPECT_FALSE(PlayGrid::isRoomInsideGrid(past));
    EXPECT_FALSE(g.fillCellListWithRoomInfo(past, false));
    EXPECT_EQ(g.toText(23, 25, 21, 25), "-DSSS\n-FFFF\n-----\n");
    RoomInfo* below = room(ROOM_TYPE::SQUARE_1, -1, -2);
    EXPECT_FALSE(g.fillCellListWithRoomInfo(below, false));
    EXPECT_EQ(g.toText(0, 1, 0, 1), "S-\nS-\n");  // its door row lies below the grid
    EXPECT_FALSE(g.fillCellListWithRoomInfo(nullptr, false));
}

TEST_F(PlayGridTest, TextFormRejectsUnknownCellsAndCellsOutside) {
    PlayGrid g;
    std::string error;
    EXPECT_FALSE(PlayGrid::fromText("FFQ", 0, 0, g, error));
    EXPECT_NE(error.find("'Q'"), std::string::npos);
    EXPECT_FALSE(PlayGrid::fromText("FFF", 0, 24, g, error));
    EXPECT_NE(error.find("outside"), std::string::npos);
    EXPECT_TRUE(PlayGrid::fromText("DH\nxK", 3, 4, g, error));
    EXPECT_EQ(g.getCellType(Size(4, 4)), CELL_TYPE::DOOR);
    EXPECT_EQ(g.getCellType(Size(5, 4)), CELL_TYPE::HOLE);
    EXPECT_EQ(g.getCellType(Size(4, 3)), CELL_TYPE::START);
    EXPECT_EQ(g.getCellType(Size(5, 3)), CELL_TYPE::GOAL);
}

TEST_F(PlayGridTest, NearestDoorDirection) {
    struct Case {
        ROOM_TYPE type;
        int characterColumn;  // the room stands at column 5, row 10; the character in its bottom row
        float xInCell;        // the character's x inside its cell, in units
        MOVE_DIRECTION expected;
    } cases[] = {
        // SQUARE_1 "SSS/SSS/DFD": the first door is the left one.
        {ROOM_TYPE::SQUARE_1, 6, 0.5f, MOVE_DIRECTION::LEFT},
        // Standing in the left door, the next door in another column is the right one.
        {ROOM_TYPE::SQUARE_1, 5, 0.5f, MOVE_DIRECTION::RIGHT},
        // SQUARE_5 "SSS/SSS/DHF": door in column 0, hole in column 1.
        {ROOM_TYPE::SQUARE_5, 7, 0.5f, MOVE_DIRECTION::LEFT},
        {ROOM_TYPE::SQUARE_5, 5, 0.2f, MOVE_DIRECTION::RIGHT},
        // ROTATE_LINE state 0 "-H-/-F-/-H-": every hole in the character's column: towards its centre.
        {ROOM_TYPE::ROTATE_LINE, 6, 0.2f, MOVE_DIRECTION::RIGHT},
        {ROOM_TYPE::ROTATE_LINE, 6, 0.7f, MOVE_DIRECTION::LEFT},
        // A character outside the room's columns still gets the way to the first door.
        {ROOM_TYPE::SQUARE_2, 2, 0.5f, MOVE_DIRECTION::RIGHT},
    };
    for (const Case& c : cases) {
        RoomInfo* info = room(c.type, 10, 5);
        float x = (float(c.characterColumn) + c.xInCell) * U;
        EXPECT_EQ(PlayGrid::nearestDoorDirection(info, Size(float(c.characterColumn), 10), x), c.expected)
            << int(c.type) << " column " << c.characterColumn;
    }
    // ROTATE_90 state 0 "---/-FD/-H-": hole at (1,0), door at (2,1): from column 2 the hole decides.
    RoomInfo* corner = room(ROOM_TYPE::ROTATE_90, 10, 5);
    EXPECT_EQ(PlayGrid::nearestDoorDirection(corner, Size(7, 11), 7.5f * U), MOVE_DIRECTION::LEFT);
    // A closed room has no doors.
    corner->setIsRotating(true);
    EXPECT_EQ(PlayGrid::nearestDoorDirection(corner, Size(7, 11), 7.5f * U), MOVE_DIRECTION::NONE);
    EXPECT_EQ(PlayGrid::nearestDoorDirection(nullptr, Size(7, 11), 0.0f), MOVE_DIRECTION::NONE);
}

TEST_F(PlayGridTest, SamuraiLandingLooksAtTheFirstSideDoorFirst) {
    struct Case {
        ROOM_TYPE type;
        float x;  // in units; the room stands at column 5
        MOVE_DIRECTION expected;
    } cases[] = {
        {ROOM_TYPE::SQUARE_1, 6.5f, MOVE_DIRECTION::LEFT},   // door centre 5.5 < 6.5
        {ROOM_TYPE::SQUARE_1, 5.2f, MOVE_DIRECTION::RIGHT},  // door centre 5.5 >= 5.2
        {ROOM_TYPE::SQUARE_6, 7.0f, MOVE_DIRECTION::RIGHT},  // "FHD": the door at 7.5, not the hole at 6.5
        {ROOM_TYPE::SQUARE_13, 6.7f, MOVE_DIRECTION::LEFT},  // holes only: the first hole at 6.5
        {ROOM_TYPE::SQUARE_13, 6.2f, MOVE_DIRECTION::RIGHT},
    };
    for (const Case& c : cases) {
        RoomInfo* info = room(c.type, 10, 5);
        EXPECT_EQ(PlayGrid::nearestDoorForSamurai(info, c.x * U), c.expected) << int(c.type) << " " << c.x;
    }
}

struct FakeRoom {
    RoomInfo* info;
    bool moving;
    bool isCellInThisRoom(int row, int column) const { return info->isCellInThisRoom(row, column); }
    bool isRoomMoving() const { return moving; }
};

TEST_F(PlayGridTest, TheFirstRoomOwningACellAnswersUnlessItMoves) {
    RoomInfo* a = room(ROOM_TYPE::SQUARE_1, 10, 5);
    RoomInfo* b = room(ROOM_TYPE::RECTANGULAR_5, 10, 5);
    FakeRoom first{a, false};
    FakeRoom second{b, false};
    std::vector<FakeRoom*> rooms = {&first, &second};
    EXPECT_EQ(PlayGrid::roomForCell(rooms, 10, 5), &first);
    EXPECT_EQ(PlayGrid::roomForCell(rooms, 12, 10), &second);
    EXPECT_EQ(PlayGrid::roomForCell(rooms, 13, 5), nullptr);
    EXPECT_EQ(PlayGrid::roomForCell(rooms, -1, 5), nullptr);
    // The owner that moves hides the cell; a later room under it does not answer instead.
    first.moving = true;
    EXPECT_EQ(PlayGrid::roomForCell(rooms, 10, 5), nullptr);
    EXPECT_EQ(PlayGrid::roomForCell(rooms, 11, 9), &second);
}

}  // namespace
