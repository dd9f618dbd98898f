// Room shapes: every layout of every room type and rotation state, sizes, pivots, the rotation state
// of a turn angle, and the questions the play field asks of a room.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "frame/CommonConstant.h"
#include "level/RoomInfo.h"

namespace {

// Exercises RoomInfo on its own, with no play field around it. Most tests build a room through
// settled and compare its sizes, layouts or answers with values worked out in the test, often
// through the Grid that play returns. Two rotation states run through the tests: the current one,
// which a turn angle changes at once, and the original one, which catches up when
// synchronizeRoomState is called. Turning rooms are also checked against a separate model that
// rotates the state 0 layout by quarter turns. The fixture sets the shared unit size before a test
// and restores it afterwards.
constexpr CELL_TYPE F = CELL_TYPE::FLOOR;
constexpr CELL_TYPE D = CELL_TYPE::DOOR;
constexpr CELL_TYPE H = CELL_TYPE::HOLE;
constexpr CELL_TYPE S = CELL_TYPE::SPACE;
constexpr CELL_TYPE N = CELL_TYPE::NONE;
constexpr CELL_TYPE C = CELL_TYPE::CORNER;

using Layout = std::vector<CELL_TYPE>;

// A layout with its size, addressed by room column x and row y (0 at the bottom).
struct Grid {
    int width = 0;
    int height = 0;
    // Must hold width times height entries, bottom row first. Nothing enforces this when a Grid is
    // built, and at does no bounds check.
    Layout cells;
    // Row-major index: in a grid 3 wide, column 2 of row 1 is entry 1 * 3 + 2 = 5.
    CELL_TYPE at(int x, int y) const { return cells[static_cast<size_t>(y * width + x)]; }
    CELL_TYPE& at(int x, int y) { return cells[static_cast<size_t>(y * width + x)]; }
    // The dimensions are compared as well as the cells, because a 6x3 and a 3x6 room both have 18
    // entries and could otherwise pass for one another.
    bool operator==(const Grid& o) const {
        return width == o.width && height == o.height && cells == o.cells;
    }
};

// Draws the grid as it looks on screen, so it starts at the top row although storage starts at the
// bottom. ROTATE_90 in state 0 reads "-H-/-FD/---". A cell type without a letter of its own shows
// as '?'.
std::string describe(const Grid& g) {
    std::string text;
    for (int y = g.height - 1; y >= 0; --y) {
        for (int x = 0; x < g.width; ++x) {
            switch (g.at(x, y)) {
                case CELL_TYPE::FLOOR:
                    text += 'F';
                    break;
                case CELL_TYPE::DOOR:
                    text += 'D';
                    break;
                case CELL_TYPE::HOLE:
                    text += 'H';
                    break;
                case CELL_TYPE::SPACE:
                    text += 'S';
                    break;
                case CELL_TYPE::NONE:
                    text += '-';
                    break;
                case CELL_TYPE::CORNER:
                    text += 'C';
                    break;
                default:
                    text += '?';
                    break;
            }
        }
        if (y > 0) text += '/';
    }
    return text;
}

// GoogleTest finds this operator when an EXPECT_EQ on two grids fails, and prints readable rows in
// place of raw bytes.
std::ostream& operator<<(std::ostream& os, const Grid& g) {
    return os << g.width << "x" << g.height << " " << describe(g);
}

ROOM_TYPE typeOf(int value) {
    return static_cast<ROOM_TYPE>(value);
}

std::vector<int> statesOf(ROOM_TYPE type) {
    // ROTATE_LINE has to be tested first: it also satisfies the range test below, which would give
    // it states 2 and 3 that setRoomStateIndex refuses.
    if (type == ROOM_TYPE::ROTATE_LINE) return {0, 1};
    if (static_cast<int>(type) >= static_cast<int>(ROOM_TYPE::ROTATE_LINE)) return {0, 1, 2, 3};
    return {0};
}

bool isOpening(CELL_TYPE cell) {
    return cell == D || cell == H;
}

class RoomInfoTest : public ::testing::Test {
protected:
    void SetUp() override {
        // UNIT_SIZE is global and one test switches it to the phone value, so the value found here
        // is put back in TearDown for whichever test runs next.
        _savedUnit = CommonConstant::UNIT_SIZE;
        CommonConstant::UNIT_SIZE = CommonConstant::UNIT_SIZE_IPAD;
    }
    void TearDown() override {
        CommonConstant::UNIT_SIZE = _savedUnit;
        // Rooms from create belong to the autorelease pool, so the raw pointers used in a test
        // hold until this drain and need no delete.
        engine::AutoreleasePool::getInstance()->drain();
    }

    // A room settled in `state`, as the play field has it between turns.
    static RoomInfo* settled(ROOM_TYPE type, int state, int rowId = 10, int columnId = 5) {
        RoomInfo* info = RoomInfo::create(type, ROOM_COLOR::BLUE, rowId, columnId);
        // Sets the current state alone. The synchronize call that follows copies it to the
        // original state, without which the original size and the pivot position would still
        // answer for state 0.
        info->setRoomStateIndex(state);
        info->synchronizeRoomState();
        return info;
    }

    // Reads the layout that ignores closing, so a dark or rotating room still shows its shape. The
    // size comes from the current state, so pass a settled room if the two are to match.
    static Grid play(const RoomInfo* info) {
        engine::Size size = info->getRoomSize();
        return {static_cast<int>(size.width), static_cast<int>(size.height),
                info->getListOriginalCellProperties()};
    }

private:
    engine::Size _savedUnit;
};

TEST_F(RoomInfoTest, CreateSetsPlaceInStateZeroOpenAndAutoreleased) {
    RoomInfo* info = RoomInfo::create(ROOM_TYPE::ROTATE_RECTANGULAR_3, ROOM_COLOR::RED, 14, 2);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->getRoomType(), ROOM_TYPE::ROTATE_RECTANGULAR_3);
    EXPECT_EQ(info->getRoomColorId(), ROOM_COLOR::RED);
    EXPECT_EQ(info->getRoomColor(), getRoomColorValue(ROOM_COLOR::RED));
    EXPECT_EQ(info->getRowId(), 14);
    EXPECT_EQ(info->getColumnId(), 2);
    EXPECT_EQ(info->getRoomState(), 0);
    EXPECT_EQ(info->getOriginalRoomState(), 0);
    EXPECT_FALSE(info->isRotating());
    EXPECT_FALSE(info->isHibernateRoom());
    EXPECT_FALSE(info->isChangeState());
    // The single reference is the pool's, as the next check confirms. Code that keeps a room past
    // the next drain has to retain it.
    EXPECT_EQ(info->getReferenceCount(), 1u);
    EXPECT_TRUE(engine::AutoreleasePool::getInstance()->contains(info))
        << "a room node retains what it keeps";
}

TEST_F(RoomInfoTest, CreateRefusesValuesOutsideTheVocabulary) {
    struct Case {
        int type, color;
    };
    // The last two pairs use type 5, which is in range, so their refusal can come from the colour
    // alone. The first two vary the type under one colour.
    const Case cases[] = {{41, 2}, {-1, 2}, {5, 10}, {5, -1}};
    for (const Case& c : cases) {
        // Opened before create is called, since the message is written during that call.
        engine::LogCapture log;
        EXPECT_EQ(RoomInfo::create(typeOf(c.type), static_cast<ROOM_COLOR>(c.color), 0, 0), nullptr)
            << c.type << "/" << c.color;
        EXPECT_TRUE(log.contains("RoomInfo::create")) << log.text();
    }
}

TEST_F(RoomInfoTest, TypeClassesOverEveryType) {
    for (int value = 0; value < ROOM_TYPE_COUNT; ++value) {
        RoomInfo* info = RoomInfo::create(typeOf(value), ROOM_COLOR::WHITE, 0, 0);
        ASSERT_NE(info, nullptr) << value;
        // These bounds are the numeric values of the enum: 0 to 13 fixed squares, 14 to 27 fixed
        // rectangles, 28 the straight passage, 29 the L-shaped one, 30 and up turning rectangles.
        // Later tests repeat them as bare numbers, so inserting a type in the middle means
        // changing them throughout.
        const bool fixedSquare = value < 14;
        const bool fixedRect = value >= 14 && value <= 27;
        const bool squareTurn = value == 28 || value == 29;
        const bool rectTurn = value >= 30;
        EXPECT_EQ(info->isSquare(), fixedSquare || squareTurn) << value;
        EXPECT_EQ(info->isRectangular(), fixedRect || rectTurn) << value;
        EXPECT_EQ(info->isRotateRoom(), squareTurn || rectTurn) << value;
        EXPECT_EQ(info->isRotateLineRoom(), value == 28) << value;
        EXPECT_EQ(info->isRotate90Room(), value == 29) << value;
        EXPECT_EQ(info->isSquareRotateRoom(), squareTurn) << value;
        EXPECT_EQ(info->isRectangularRotateRoom(), rectTurn) << value;
        // For two bools, being unequal means that exactly one is true.
        EXPECT_NE(info->isSquare(), info->isRectangular())
            << "every type is exactly one of the two: " << value;
    }
}

TEST_F(RoomInfoTest, SizesAndLayoutLengthsAgreeInEveryState) {
    for (int value = 0; value < ROOM_TYPE_COUNT; ++value) {
        const ROOM_TYPE type = typeOf(value);
        for (int state : statesOf(type)) {
            RoomInfo* info = settled(type, state);
            ASSERT_EQ(info->getRoomState(), state) << value;
            engine::Size size = info->getRoomSize();
            // Squares come first, then turning rectangles standing on end. Type 30 is 3x6 in
            // states 1 and 3 but 6x3 in states 0 and 2, where it falls through to the last branch
            // together with the fixed rectangles.
            engine::Size expected = value < 14 || value == 28 || value == 29    ? engine::Size(3, 3)
                                    : value >= 30 && (state == 1 || state == 3) ? engine::Size(3, 6)
                                                                                : engine::Size(6, 3);
            EXPECT_EQ(size, expected) << "type " << value << " state " << state;
            EXPECT_EQ(info->getOriginalRoomSize(), size);
            const size_t cells = static_cast<size_t>(size.width * size.height);
            EXPECT_EQ(info->getListCellProperties().size(), cells) << value << "/" << state;
            EXPECT_EQ(info->getListOriginalCellProperties().size(), cells) << value << "/" << state;
            EXPECT_EQ(info->getListCellDrawProperties().size(), cells) << value << "/" << state;
        }
    }
}

TEST_F(RoomInfoTest, OriginalSizeFollowsTheSettledStateDuringATurn) {
    RoomInfo* info = RoomInfo::create(ROOM_TYPE::ROTATE_RECTANGULAR_5, ROOM_COLOR::BLUE, 14, 2);
    // A turn of 90 degrees gives state 3, not 1, because the state numbers run clockwise while
    // positive angles turn counter-clockwise. The original state stays 0 until
    // synchronizeRoomState.
    info->updateRoomStateByRotateAngle(90);
    EXPECT_EQ(info->getRoomState(), 3);
    EXPECT_TRUE(info->isChangeState());
    EXPECT_EQ(info->getRoomSize(), engine::Size(3, 6));
    EXPECT_EQ(info->getOriginalRoomSize(), engine::Size(6, 3));
    info->synchronizeRoomState();
    EXPECT_FALSE(info->isChangeState());
    EXPECT_EQ(info->getOriginalRoomState(), 3);
    EXPECT_EQ(info->getOriginalRoomSize(), engine::Size(3, 6));
}

// Fixed and rectangular turning rooms walk on their bottom row; doors are in the side walls and holes
// in floor or ceiling, never in a corner. Square turning rooms hold one passage through their centre.
TEST_F(RoomInfoTest, EveryPlayLayoutHasItsFloorAndOpeningsOnlyInWalls) {
    // Starts at 1: value 0 is created and measured as a 3x3 square in other tests, but it is not
    // held to having a floor or an opening.
    for (int value = 1; value < ROOM_TYPE_COUNT; ++value) {
        const ROOM_TYPE type = typeOf(value);
        for (int state : statesOf(type)) {
            const Grid g = play(settled(type, state));
            SCOPED_TRACE("type " + std::to_string(value) + " state " + std::to_string(state) + ": " +
                         describe(g));
            int openings = 0;
            for (int y = 0; y < g.height; ++y) {
                for (int x = 0; x < g.width; ++x) {
                    const CELL_TYPE cell = g.at(x, y);
                    const bool sideColumn = x == 0 || x == g.width - 1;
                    const bool endRow = y == 0 || y == g.height - 1;
                    // Reads as "if it is a door, it is in a side column". The bottom corners
                    // qualify, as in SQUARE_2, whose floor row ends in a door.
                    EXPECT_TRUE(cell != D || sideColumn) << "door at " << x << "," << y;
                    // Stricter than the rule for doors: a hole needs the top or bottom row and
                    // must stay out of the side columns, which in a room 3 wide leaves just column
                    // 1.
                    EXPECT_TRUE(cell != H || (endRow && !sideColumn)) << "hole at " << x << "," << y;
                    EXPECT_TRUE(cell == F || cell == D || cell == H || cell == S || cell == N)
                        << "play layouts hold no start, goal or corner";
                    if (isOpening(cell)) ++openings;
                    // The square turning rooms need their own branch because their bottom row is
                    // not a floor. Outside the centre they hold nothing but openings and NONE, in
                    // whichever state they stand.
                    if (value == 28 || value == 29) {
                        const bool centre = x == 1 && y == 1;
                        EXPECT_EQ(cell == F, centre) << "the passage floor is the centre cell";
                        EXPECT_TRUE(centre || cell == N || isOpening(cell)) << x << "," << y;
                    } else if (y == 0) {
                        EXPECT_TRUE(cell == F || cell == D || cell == H) << "floor row at " << x;
                    } else {
                        EXPECT_TRUE(cell == S || cell == D || cell == H)
                            << "above the floor at " << x << "," << y;
                    }
                }
            }
            // A passage has two ends, so the count is exact here, while the other rooms are merely
            // required to have one opening or more.
            if (value == 28 || value == 29) {
                EXPECT_EQ(openings, 2);
            } else {
                EXPECT_GE(openings, 1) << "every room has a way in";
            }
        }
    }
}

// One counter-clockwise quarter turn of a layout, as the room turns: an opening keeps its place on the
// outline and is a hole on the new floor or ceiling, a door on the new side walls. A rectangular room
// stands on its new bottom row, so it is re-laid there; the centre floor of a square room turns on itself.
Grid turnQuarterCounterClockwise(const Grid& g, bool relayFloor) {
    // Width and height trade places. The NONE fill is a placeholder: the mapping below is one to
    // one, so the loops overwrite each cell once.
    Grid out{g.height, g.width, Layout(g.cells.size(), N)};
    for (int y = 0; y < g.height; ++y) {
        for (int x = 0; x < g.width; ++x) {
            // The old right end becomes the new top. In a 6x3 room the cell (5, 1) goes to nx = 3
            // - 1 - 1 = 1 and ny = 5, the middle of the top row of a 3x6 room.
            const int nx = g.height - 1 - y;
            const int ny = x;
            CELL_TYPE cell = g.at(x, y);
            if (isOpening(cell)) {
                // The kind of opening is decided by the new row, not by what it was. The door from
                // (5, 1) lands in row 5 of 6 and becomes a hole; a hole from (1, 2) lands at (0,
                // 1) and becomes a door.
                cell = ny == 0 || ny == out.height - 1 ? H : D;
            } else if (relayFloor) {
                // Floor and space do not travel with the turn: the new bottom row is floor and the
                // rest space, whatever lay there before. Square rooms skip this, so their NONE
                // cells and centre floor are carried over as they are.
                cell = ny == 0 ? F : S;
            }
            out.at(nx, ny) = cell;
        }
    }
    return out;
}

TEST_F(RoomInfoTest, EachRotationStateIsTheStateZeroLayoutTurned) {
    // State 3 is a quarter turn counter-clockwise from state 0, state 2 a half turn, state 1 three quarters.
    const int quartersOfState[4] = {0, 3, 2, 1};
    // The state 0 layout is the starting point and is taken as given here. An error in it would
    // pass through to the expected grids; LayoutsWrittenOut pins a few of them by hand.
    for (int value = 28; value < ROOM_TYPE_COUNT; ++value) {
        const ROOM_TYPE type = typeOf(value);
        const Grid flat = play(settled(type, 0));
        for (int state : statesOf(type)) {
            Grid expected = flat;
            // ROTATE_LINE reaches state 1 by a single quarter turn, so the table's three do not
            // describe it. Its layout is the same after a half turn, so one quarter and three give
            // the same grid.
            const int quarters = value == 28 && state == 1 ? 1 : quartersOfState[state];
            // Quarter turns are applied one after another, with openings and floor worked out
            // again each time. ROTATE_RECTANGULAR_2 starts with a hole at (1, 2) and a door at (0,
            // 1); two turns give a hole at (4, 0) and a door at (5, 1), the state 2 written out
            // below.
            for (int q = 0; q < quarters; ++q)
                expected = turnQuarterCounterClockwise(expected, value >= 30);
            EXPECT_EQ(play(settled(type, state)), expected) << "type " << value << " state " << state;
        }
    }
}

TEST_F(RoomInfoTest, EndWallDoorBecomesAHoleWhenARectangularRoomStandsUp) {
    // Doors in both end walls at mid height: standing or hanging, they open the floor and the ceiling.
    for (int state : {1, 3}) {
        // The flat room has its doors at (0, 1) and (5, 1). States 1 and 3 swap which of them ends
        // up at the bottom, so both states show holes at (1, 0) and (1, 5).
        const Grid g = play(settled(ROOM_TYPE::ROTATE_RECTANGULAR_1, state));
        EXPECT_EQ(g.at(1, 0), H) << state;
        EXPECT_EQ(g.at(1, 5), H) << state;
        EXPECT_EQ(g.at(0, 1), S) << state;
        EXPECT_EQ(g.at(2, 1), S) << state;
    }
    // ROTATE_RECTANGULAR_2 flat: a ceiling hole near the pivot end and a left door. Standing on its
    // pivot end, the door is the floor hole and the ceiling hole a door in the left wall.
    const Grid flat = play(settled(ROOM_TYPE::ROTATE_RECTANGULAR_2, 0));
    EXPECT_EQ(flat.at(1, 2), H);
    EXPECT_EQ(flat.at(0, 1), D);
    // State 3 is one quarter counter-clockwise: the door at (0, 1) moves to (1, 0) and the hole at
    // (1, 2) to (0, 1).
    const Grid standing = play(settled(ROOM_TYPE::ROTATE_RECTANGULAR_2, 3));
    EXPECT_EQ(standing.at(1, 0), H);
    EXPECT_EQ(standing.at(0, 1), D);
}

TEST_F(RoomInfoTest, LayoutsWrittenOut) {
    struct Case {
        ROOM_TYPE type;
        int state;
        Layout layout;  // bottom row first, as laid into the grid
    };
    // Spelled out by hand instead of computed, so that these do not depend on the turning helper.
    // The empty comments separate the rows: in RECTANGULAR_9, entry 4 is the hole at column 4 of
    // the floor, and entry 6 the door at column 0 of row 1.
    const std::vector<Case> cases = {
        {ROOM_TYPE::SQUARE_2, 0, {F, F, D, /**/ D, S, S, /**/ S, S, S}},
        {ROOM_TYPE::SQUARE_13, 0, {F, H, F, /**/ S, S, S, /**/ S, H, S}},
        {ROOM_TYPE::RECTANGULAR_9, 0, {F, F, F, F, H, F, /**/ D, S, S, S, S, S, /**/ S, S, S, S, S, S}},
        {ROOM_TYPE::RECTANGULAR_13, 0, {D, F, F, F, H, F, /**/ S, S, S, S, S, S, /**/ S, S, S, S, S, S}},
        // Hanging from its pivot end: a ceiling hole above a right door, a plain floor.
        {ROOM_TYPE::ROTATE_RECTANGULAR_2,
         1,
         {F, F, F, /**/ S, S, S, /**/ S, S, S, /**/ S, S, S, /**/ S, S, D, /**/ S, H, S}},
        {ROOM_TYPE::ROTATE_RECTANGULAR_2,
         2,
         {F, F, F, F, H, F, /**/ S, S, S, S, S, D, /**/ S, S, S, S, S, S}},
        // Angle 90 stands ROTATE_90 in state 3: exits in the right wall and the ceiling.
        {ROOM_TYPE::ROTATE_90, 3, {N, N, N, /**/ N, F, D, /**/ N, H, N}},
        {ROOM_TYPE::ROTATE_90, 0, {N, H, N, /**/ N, F, D, /**/ N, N, N}},
        {ROOM_TYPE::ROTATE_LINE, 0, {N, H, N, /**/ N, F, N, /**/ N, H, N}},
        {ROOM_TYPE::ROTATE_LINE, 1, {N, N, N, /**/ D, F, D, /**/ N, N, N}},
    };
    for (const Case& c : cases) {
        RoomInfo* info = settled(c.type, c.state);
        EXPECT_EQ(info->getListCellProperties(), c.layout)
            << "type " << static_cast<int>(c.type) << " state " << c.state << ": " << describe(play(info));
    }
}

TEST_F(RoomInfoTest, DrawingLayouts) {
    // Fixed rooms draw their play shape, even while dark: a closed room still has walls to show.
    for (int value = 1; value <= 27; ++value) {
        RoomInfo* info = settled(typeOf(value), 0);
        // Going dark turns the laid cells into NONE, so a drawing taken from getListCellProperties
        // would come out empty here.
        info->setIsHibernateRoom(true);
        EXPECT_EQ(info->getListCellDrawProperties(), info->getListOriginalCellProperties()) << value;
    }
    // Square turning rooms: rounded corners round the passage, drawn in state 0 and turned as a whole.
    const Layout lineDraw = {C, H, C, /**/ N, F, N, /**/ C, H, C};
    const Layout ninetyDraw = {C, H, C, /**/ N, F, D, /**/ C, N, C};
    for (int state : {0, 1}) {
        // The same layout is expected in both states: the state must not enter the drawing layout,
        // or the opening positions would be turned twice once the drawing itself is rotated.
        EXPECT_EQ(settled(ROOM_TYPE::ROTATE_LINE, state)->getListCellDrawProperties(), lineDraw) << state;
    }
    for (int state : {0, 1, 2, 3}) {
        EXPECT_EQ(settled(ROOM_TYPE::ROTATE_90, state)->getListCellDrawProperties(), ninetyDraw) << state;
    }
    // Rectangular turning rooms: the flat layout with the two corners of the pivot end rounded.
    for (int value = 30; value < ROOM_TYPE_COUNT; ++value) {
        Grid expected = play(settled(typeOf(value), 0));
        // The pivot end is the left one, column 0. Its bottom corner was floor and its top corner
        // space; the cell between them keeps its door or wall.
        expected.at(0, 0) = C;
        expected.at(0, 2) = C;
        for (int state : {0, 1, 2, 3}) {
            const Layout draw = settled(typeOf(value), state)->getListCellDrawProperties();
            // The drawing layout stays 6 wide in states 1 and 3 too, so it is printed as 6x3 even
            // where the play layout is 3x6.
            EXPECT_EQ(draw, expected.cells) << "type " << value << " state " << state << ": "
                                            << describe(Grid{6, 3, draw}) << " vs " << describe(expected);
        }
    }
}

TEST_F(RoomInfoTest, RotationStateFromTurnAngle) {
    struct Case {
        ROOM_TYPE type;
        float angle;
        int before;
        int expected;
    };
    const ROOM_TYPE R = ROOM_TYPE::ROTATE_RECTANGULAR_7;
    const ROOM_TYPE L = ROOM_TYPE::ROTATE_LINE;
    const ROOM_TYPE A = ROOM_TYPE::ROTATE_90;
    // Whole turns drop out and negative angles wrap: 630 - 360 = 270 gives state 1, and -90 + 360
    // = 270 gives the same. For the straight passage 90 and 270 both give 1, while 0 and 180 give
    // 0. In the quarter-turn rows of turning rooms, before differs from expected, so a call that
    // changes nothing would fail. The rows at 89.5 and 90.001 show that being near a quarter is
    // not enough.
    const Case cases[] = {
        {A, 0, 2, 0},
        {A, 90, 0, 3},
        {A, 180, 0, 2},
        {A, 270, 0, 1},
        {A, 360, 1, 0},
        {A, -90, 0, 1},
        {A, -180, 0, 2},
        {A, -270, 0, 3},
        {A, -360, 3, 0},
        {A, 450, 0, 3},
        {A, 540, 0, 2},
        {A, 630, 0, 1},
        {A, -450, 0, 1},
        {A, 720, 2, 0},
        {R, 90, 0, 3},
        {R, -90, 0, 1},
        {R, 270, 0, 1},
        {R, 180, 0, 2},
        {R, -270, 0, 3},
        {R, 810, 0, 3},
        {L, 0, 1, 0},
        {L, 90, 0, 1},
        {L, 180, 1, 0},
        {L, 270, 0, 1},
        {L, -90, 0, 1},
        {L, -180, 1, 0},
        {L, 450, 0, 1},
        {L, 540, 1, 0},
        {L, -360, 1, 0},
        // Mid-drag angles keep the state they found.
        {A, 45, 3, 3},
        {A, 89.5f, 0, 0},
        {R, -135, 2, 2},
        {L, 30, 1, 1},
        {A, 90.001f, 2, 2},
        // Fixed rooms never leave state 0.
        {ROOM_TYPE::SQUARE_4, 90, 0, 0},
        {ROOM_TYPE::RECTANGULAR_2, 270, 0, 0},
        {ROOM_TYPE::NONE, 180, 0, 0},
    };
    for (const Case& c : cases) {
        // Each row is run twice, through the static function, which takes the earlier state as an
        // argument, and through a room, which supplies its own.
        EXPECT_EQ(RoomInfo::getRoomStateForRotateAngle(c.type, c.angle, c.before), c.expected)
            << "type " << static_cast<int>(c.type) << " angle " << c.angle;
        RoomInfo* info = RoomInfo::create(c.type, ROOM_COLOR::BLUE, 0, 0);
        info->setRoomStateIndex(c.before);
        // setRoomStateIndex may refuse a state, and the row would then start from 0 and prove
        // something else, so the test stops here.
        ASSERT_EQ(info->getRoomState(), c.before);
        info->updateRoomStateByRotateAngle(c.angle);
        EXPECT_EQ(info->getRoomState(), c.expected)
            << "type " << static_cast<int>(c.type) << " angle " << c.angle;
        EXPECT_EQ(info->getOriginalRoomState(), 0) << "the settled state waits for the end of the turn";
    }
}

TEST_F(RoomInfoTest, RefusesRotationStatesItsTypeCannotTake) {
    struct Case {
        ROOM_TYPE type;
        int state;
    };
    // States outside what each type has: fixed rooms have state 0, the straight passage 0 and 1,
    // the other turning rooms 0 to 3. Both ends of the range are tried, with 4 and -1 on
    // ROTATE_90.
    const Case cases[] = {{ROOM_TYPE::SQUARE_1, 1},    {ROOM_TYPE::RECTANGULAR_5, 3},
                          {ROOM_TYPE::ROTATE_LINE, 2}, {ROOM_TYPE::ROTATE_90, 4},
                          {ROOM_TYPE::ROTATE_90, -1},  {ROOM_TYPE::ROTATE_RECTANGULAR_1, 7}};
    for (const Case& c : cases) {
        RoomInfo* info = RoomInfo::create(c.type, ROOM_COLOR::BLUE, 3, 3);
        // Opened after create, so the message looked for below can only come from
        // setRoomStateIndex.
        engine::LogCapture log;
        info->setRoomStateIndex(c.state);
        EXPECT_EQ(info->getRoomState(), 0) << static_cast<int>(c.type) << "/" << c.state;
        EXPECT_TRUE(log.contains("RoomInfo::setRoomStateIndex")) << log.text();
        EXPECT_FALSE(info->getListCellProperties().empty());
    }
}

TEST_F(RoomInfoTest, ClosedRoomsLayNoWayButKeepTheirShape) {
    for (int value = 0; value < ROOM_TYPE_COUNT; ++value) {
        const ROOM_TYPE type = typeOf(value);
        for (int state : statesOf(type)) {
            RoomInfo* info = settled(type, state);
            // Held as a copy, taken while the room is open, because the same getter answers
            // differently once a flag below is set.
            const Layout open = info->getListCellProperties();
            const size_t cells = value >= 14 && value != 28 && value != 29 ? 18u : 9u;
            // The two reasons for being closed are tried one at a time, since either alone must be
            // enough. Both flags are cleared at the end of the pass so that the second starts from
            // an open room.
            for (int closure = 0; closure < 2; ++closure) {
                if (closure == 0)
                    info->setIsRotating(true);
                else
                    info->setIsHibernateRoom(true);
                // A closed room keeps its number of cells, 9 or 18, so the list still fits the
                // room's size; what changes is that each entry is NONE.
                EXPECT_EQ(info->getListCellProperties(), Layout(cells, N)) << value << "/" << state;
                EXPECT_EQ(info->getListOriginalCellProperties(), open) << value << "/" << state;
                info->setIsRotating(false);
                info->setIsHibernateRoom(false);
                EXPECT_EQ(info->getListCellProperties(), open) << "reopens: " << value << "/" << state;
            }
        }
    }
    EXPECT_EQ(settled(ROOM_TYPE::NONE, 0)->getListCellProperties(), Layout(9, N)) << "no room, no way";
}

TEST_F(RoomInfoTest, PivotFollowsTheSettledStateAndItsCellTheCurrentState) {
    // One number serves for both axes, so the expected pivots hold as long as a unit is as high as
    // it is wide.
    const float u = CommonConstant::UNIT_SIZE_IPAD.width;
    struct Case {
        ROOM_TYPE type;
        int state;
        engine::Vec2 pivot;  // room-local points
        engine::Size cell;   // grid (column, row) for a room at column 5, row 10
    };
    // For the rectangular room, the pivot is the centre of a cell and the pivot cell is that cell
    // added to the room's place. In state 2 the pivot (4.5u, 1.5u) is the centre of local cell (4,
    // 1), which gives column 5 + 4 = 9 and row 10 + 1 = 11. Fixed rooms have a zero pivot but
    // still name a cell.
    const Case cases[] = {
        {ROOM_TYPE::ROTATE_RECTANGULAR_4, 0, {1.5f * u, 1.5f * u}, {6, 11}},
        {ROOM_TYPE::ROTATE_RECTANGULAR_4, 1, {1.5f * u, 4.5f * u}, {6, 14}},
        {ROOM_TYPE::ROTATE_RECTANGULAR_4, 2, {4.5f * u, 1.5f * u}, {9, 11}},
        {ROOM_TYPE::ROTATE_RECTANGULAR_4, 3, {1.5f * u, 1.5f * u}, {6, 11}},
        {ROOM_TYPE::ROTATE_90, 2, {1.5f * u, 1.5f * u}, {9, 11}},
        {ROOM_TYPE::ROTATE_LINE, 1, {1.5f * u, 1.5f * u}, {6, 14}},
        {ROOM_TYPE::SQUARE_8, 0, {0, 0}, {6, 11}},
        {ROOM_TYPE::RECTANGULAR_3, 0, {0, 0}, {6, 11}},
    };
    for (const Case& c : cases) {
        RoomInfo* info = settled(c.type, c.state);
        EXPECT_EQ(info->getPivotPosition(), c.pivot) << static_cast<int>(c.type) << "/" << c.state;
        EXPECT_EQ(info->getPivotCellIndex(), c.cell) << static_cast<int>(c.type) << "/" << c.state;
    }
    // Mid-turn the pivot stays where the turn began while the pivot cell follows the state.
    RoomInfo* turning = settled(ROOM_TYPE::ROTATE_RECTANGULAR_4, 0);
    // Left unsynchronized on purpose: position and cell agree again only after
    // synchronizeRoomState, so code that uses both in mid-turn must not expect them to match.
    turning->updateRoomStateByRotateAngle(-90);
    EXPECT_EQ(turning->getRoomState(), 1);
    EXPECT_EQ(turning->getPivotPosition(), engine::Vec2(1.5f * u, 1.5f * u));
    EXPECT_EQ(turning->getPivotCellIndex(), engine::Size(6, 14));

    // Switched before the next rooms are created; TearDown restores the old value. The expected
    // numbers use 33 points to a unit on both axes.
    CommonConstant::UNIT_SIZE = CommonConstant::UNIT_SIZE_IPHONE;
    EXPECT_EQ(settled(ROOM_TYPE::ROTATE_RECTANGULAR_4, 2)->getPivotPosition(),
              engine::Vec2(4.5f * 33, 1.5f * 33));
    // settled takes the row before the column, while the point has x first: column 2 gives x = 66
    // and row 14 gives y = 462.
    EXPECT_EQ(settled(ROOM_TYPE::SQUARE_1, 0, 14, 2)->getBasePosition(), engine::Vec2(2 * 33, 14 * 33));
}

TEST_F(RoomInfoTest, CellsOfTheRoomAtItsCurrentSize) {
    RoomInfo* hanging = settled(ROOM_TYPE::ROTATE_RECTANGULAR_6, 1, 10, 5);
    EXPECT_EQ(hanging->getRoomSize(), engine::Size(3, 6));
    struct Case {
        int row, column;
        bool inside;
    };
    // Standing in state 1, the room covers rows 10 to 15 and columns 5 to 7. The cases sit on both
    // sides of those edges: row 15 is in and 16 out, column 7 is in and 8 out.
    const Case cases[] = {
        {15, 5, true}, {10, 3 + 5, false}, {10, 5, true}, {15, 7, true},  {16, 5, false},
        {9, 5, false}, {12, 4, false},     {12, 7, true}, {12, 8, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(hanging->isCellInThisRoom(c.row, c.column), c.inside) << c.row << "," << c.column;
    }
    // The same type at the same place but lying flat, covering rows 10 to 12 and columns 5 to 10,
    // so the answer depends on the state as well as the place.
    RoomInfo* flat = settled(ROOM_TYPE::ROTATE_RECTANGULAR_6, 0, 10, 5);
    EXPECT_TRUE(flat->isCellInThisRoom(10, 10));
    EXPECT_FALSE(flat->isCellInThisRoom(13, 5));
    EXPECT_FALSE(flat->isCellInThisRoom(10, 11));
    RoomInfo* square = settled(ROOM_TYPE::SQUARE_3, 0, 0, 0);
    EXPECT_TRUE(square->isCellInThisRoom(2, 2));
    EXPECT_FALSE(square->isCellInThisRoom(3, 0));
    EXPECT_FALSE(square->isCellInThisRoom(-1, 0));

    // Swapped rooms change place; the cells follow.
    square->setRowId(20);
    // The 3x3 room now covers rows 20 to 22 and columns 11 to 13. Its old cell (2, 2) must be
    // given up, or two rooms could claim it after a swap.
    square->setColumnId(11);
    EXPECT_TRUE(square->isCellInThisRoom(22, 13));
    EXPECT_FALSE(square->isCellInThisRoom(2, 2));
}

TEST_F(RoomInfoTest, SameRoomMeansSameCellsNotSameShape) {
    RoomInfo* square = settled(ROOM_TYPE::SQUARE_1, 0, 14, 2);
    RoomInfo* otherSquare = settled(ROOM_TYPE::SQUARE_9, 0, 14, 2);
    RoomInfo* flat = settled(ROOM_TYPE::RECTANGULAR_1, 0, 14, 2);
    // State 3 makes this room 3x6, so it differs from the flat 6x3 room at the same corner, while
    // the next one, in state 2, is 6x3 and matches it.
    RoomInfo* standing = settled(ROOM_TYPE::ROTATE_RECTANGULAR_1, 3, 14, 2);
    RoomInfo* flatTurning = settled(ROOM_TYPE::ROTATE_RECTANGULAR_1, 2, 14, 2);
    RoomInfo* elsewhere = settled(ROOM_TYPE::SQUARE_1, 0, 14, 5);
    EXPECT_TRUE(square->isSameRoom(otherSquare)) << "type and doors do not matter";
    EXPECT_TRUE(square->isSameRoom(square));
    EXPECT_FALSE(square->isSameRoom(flat)) << "same lower-left cell, different size";
    // Asked in the other direction as well, since the comparison has to give the same answer
    // whichever room is asked.
    EXPECT_FALSE(flat->isSameRoom(square));
    EXPECT_FALSE(flat->isSameRoom(standing));
    EXPECT_TRUE(flat->isSameRoom(flatTurning));
    EXPECT_FALSE(square->isSameRoom(elsewhere));
    EXPECT_FALSE(square->isSameRoom(nullptr));
}

}  // namespace
