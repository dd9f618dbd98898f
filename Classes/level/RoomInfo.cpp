/*
 * Works out what a room on the level map looks like: which of its cells are floor, door, hole or
 * open space, how large it is and which point it turns about. The layouts are text tables, parsed
 * once into lists that are looked up by room type and, for play, by rotation state. A room comes
 * from create, whose init refuses types and colours outside their ranges, so the later lookups can
 * index by type without checking it again. The state is set directly or derived from an angle, and
 * the size, pivot cell and play cells follow it. The pivot position and the original size follow
 * the original state instead.
 */
#include "level/RoomInfo.h"

#include <array>
#include <cmath>
#include <cstring>

#include "engine/base/Log.h"
#include "frame/CommonConstant.h"

namespace {

// Layouts are written as the designers draw them: rows from the top down, separated by '/', each row
// from left to right. F floor, D door, H hole, S space, - no way, C rounded corner (drawing only).

// Fixed rooms, by type value; the same layout serves play and drawing. Entry 0 is "no room".
const char* const FIXED_LAYOUTS[28] = {
    "---/---/---",           // NONE
    "SSS/SSS/DFD",           // SQUARE_1
    "SSS/DSS/FFD",           // SQUARE_2
    "SSS/SSD/DFF",           // SQUARE_3
    "SHS/SSS/DFF",           // SQUARE_4
    "SSS/SSS/DHF",           // SQUARE_5
    "SSS/SSS/FHD",           // SQUARE_6
    "SHS/SSS/FFD",           // SQUARE_7
    "SSS/DSD/FFF",           // SQUARE_8
    "SHS/DSS/FFF",           // SQUARE_9
    "SHS/SSD/FFF",           // SQUARE_10
    "SSS/DSS/FHF",           // SQUARE_11
    "SSS/SSD/FHF",           // SQUARE_12
    "SHS/SSS/FHF",           // SQUARE_13
    "SSSSHS/SSSSSS/DFFFFF",  // RECTANGULAR_1
    "SHSSSS/SSSSSS/FFFFFD",  // RECTANGULAR_2
    "SHSSSS/SSSSSS/FFFFHF",  // RECTANGULAR_3
    "SSSSHS/SSSSSS/FFFFFD",  // RECTANGULAR_4
    "SSSSSS/DSSSSD/FFFFFF",  // RECTANGULAR_5
    "SSSSSS/SSSSSS/DFFFFD",  // RECTANGULAR_6
    "SSSSSS/SSSSSD/DFFFFF",  // RECTANGULAR_7
    "SSSSSS/DSSSSS/FFFFFD",  // RECTANGULAR_8
    "SSSSSS/DSSSSS/FFFFHF",  // RECTANGULAR_9
    "SHSSSS/SSSSSD/FFFFFF",  // RECTANGULAR_10
    "SSSSHS/DSSSSS/FFFFFF",  // RECTANGULAR_11
    "SSSSSS/SSSSSD/FHFFFF",  // RECTANGULAR_12
    "SSSSSS/SSSSSS/DFFFHF",  // RECTANGULAR_13
    "SSSSSS/SSSSSS/FHFFFD",  // RECTANGULAR_14
};

// The square turning rooms turn about their centre cell; their passage turns with them.
const char* const ROTATE_LINE_LAYOUTS[2] = {"-H-/-F-/-H-", "---/DFD/---"};
// There is a single drawing, in the orientation of state 0. Its C corners lie where the play
// layout of that state has no way.
const char* const ROTATE_LINE_DRAW_LAYOUT = "CHC/-F-/CHC";
const char* const ROTATE_90_LAYOUTS[4] = {"---/-FD/-H-", "---/DF-/-H-", "-H-/DF-/---", "-H-/-FD/---"};
const char* const ROTATE_90_DRAW_LAYOUT = "C-C/-FD/CHC";

// Rectangular turning rooms, by rotation state. Each state has the floor in its bottom row again, so
// an end-wall door becomes a floor or ceiling hole when the room stands up, and a hole becomes a door.
struct RotateRectangularLayouts {
    // Indexed by rotation state. States 0 and 2 lie flat with three rows of six cells, 1 and 3
    // stand up with six rows of three, so each holds 18 cells.
    const char* states[4];
    const char* draw;  // state-0 orientation, rounded at the pivot end
};
// Going up one state is a clockwise quarter turn: the left end goes to the top and the ceiling to
// the right wall. In the second entry the left door of state 0 becomes the ceiling hole of state
// 1, and the ceiling hole in the second column becomes a right door in the second row from the
// top. A changed state needs the other three changed to match.
const RotateRectangularLayouts ROTATE_RECTANGULAR_LAYOUTS[11] = {
    {{"SSSSSS/DSSSSD/FFFFFF", "SHS/SSS/SSS/SSS/SSS/FHF", "SSSSSS/DSSSSD/FFFFFF", "SHS/SSS/SSS/SSS/SSS/FHF"},
     "CSSSSS/DSSSSD/CFFFFF"},
    {{"SHSSSS/DSSSSS/FFFFFF", "SHS/SSD/SSS/SSS/SSS/FFF", "SSSSSS/SSSSSD/FFFFHF", "SSS/SSS/SSS/SSS/DSS/FHF"},
     "CHSSSS/DSSSSS/CFFFFF"},
    {{"SHSSSS/SSSSSD/FFFFFF", "SSS/SSD/SSS/SSS/SSS/FHF", "SSSSSS/DSSSSS/FFFFHF", "SHS/SSS/SSS/SSS/DSS/FFF"},
     "CHSSSS/SSSSSD/CFFFFF"},
    {{"SSSSHS/DSSSSS/FFFFFF", "SHS/SSS/SSS/SSS/SSD/FFF", "SSSSSS/SSSSSD/FHFFFF", "SSS/DSS/SSS/SSS/SSS/FHF"},
     "CSSSHS/DSSSSS/CFFFFF"},
    {{"SSSSHS/SSSSSS/FHFFFF", "SSS/DSS/SSS/SSS/SSD/FFF", "SSSSHS/SSSSSS/FHFFFF", "SSS/DSS/SSS/SSS/SSD/FFF"},
     "CSSSHS/SSSSSS/CHFFFF"},
    {{"SSSSSS/DSSSSS/FHFFFF", "SHS/DSS/SSS/SSS/SSS/FFF", "SSSSHS/SSSSSD/FFFFFF", "SSS/SSS/SSS/SSS/SSD/FHF"},
     "CSSSSS/DSSSSS/CHFFFF"},
    {{"SSSSSS/DSSSSS/FFFFHF", "SHS/SSS/SSS/SSS/DSS/FFF", "SHSSSS/SSSSSD/FFFFFF", "SSS/SSD/SSS/SSS/SSS/FHF"},
     "CSSSSS/DSSSSS/CFFFHF"},
    {{"SHSSSS/SSSSSS/FFFFHF", "SSS/SSD/SSS/SSS/DSS/FFF", "SHSSSS/SSSSSS/FFFFHF", "SSS/SSD/SSS/SSS/DSS/FFF"},
     "CHSSSS/SSSSSS/CFFFHF"},
    {{"SSSSHS/SSSSSS/FFFFHF", "SSS/SSS/SSS/SSS/DSD/FFF", "SHSSSS/SSSSSS/FHFFFF", "SSS/DSD/SSS/SSS/SSS/FFF"},
     "CSSSHS/SSSSSS/CFFFHF"},
    {{"SHSSSS/SSSSSS/FHFFFF", "SSS/DSD/SSS/SSS/SSS/FFF", "SSSSHS/SSSSSS/FFFFHF", "SSS/SSS/SSS/SSS/DSD/FFF"},
     "CHSSSS/SSSSSS/CHFFFF"},
    {{"SHSSSS/SSSSSD/FFFFFF", "SSS/SSD/SSS/SSS/SSS/FHF", "SSSSSS/DSSSSS/FFFFHF", "SHS/SSS/SSS/SSS/DSS/FFF"},
     "CHSSSS/SSSSSD/CFFFFF"},
};

// A '-' takes the default branch, as does any letter not listed, and gives a cell with no way
// through.
CELL_TYPE cellFromLetter(char letter) {
    switch (letter) {
        case 'F':
            return CELL_TYPE::FLOOR;
        case 'D':
            return CELL_TYPE::DOOR;
        case 'H':
            return CELL_TYPE::HOLE;
        case 'S':
            return CELL_TYPE::SPACE;
        case 'C':
            return CELL_TYPE::CORNER;
        default:
            return CELL_TYPE::NONE;
    }
}

// Turns a written layout into the list the game uses: bottom row first, each row left to right.
std::vector<CELL_TYPE> parseLayout(const char* text) {
    // The rows stay pointers into the one string, where a row ends at '/' and not at a terminator,
    // so each needs its length kept beside it.
    std::vector<const char*> rows;
    std::vector<size_t> lengths;
    const char* start = text;
    while (true) {
        const char* end = std::strchr(start, '/');
        size_t length = end ? static_cast<size_t>(end - start) : std::strlen(start);
        rows.push_back(start);
        lengths.push_back(length);
        if (!end) break;
        start = end + 1;
    }
    std::vector<CELL_TYPE> cells;
    // The test reads r before lowering it, so the unsigned index still visits row 0 and then
    // stops. "SSS/DSS/FFD" becomes F F D, D S S, S S S, which puts the cell at a given row and
    // column, counted from the lower left, at index row * width + column.
    for (size_t r = rows.size(); r-- > 0;) {
        for (size_t x = 0; x < lengths[r]; ++x)
            cells.push_back(cellFromLetter(rows[r][x]));
    }
    return cells;
}

struct RoomLayouts {
    std::vector<CELL_TYPE> play[4];  // by rotation state; unused states stay empty
    std::vector<CELL_TYPE> draw;
};

// Parsed once, on first use, for every room type.
const std::array<RoomLayouts, ROOM_TYPE_COUNT>& allLayouts() {
    // The lambda runs on the first call only. Later calls return the same table, which lives until
    // the program ends.
    static const std::array<RoomLayouts, ROOM_TYPE_COUNT> layouts = [] {
        std::array<RoomLayouts, ROOM_TYPE_COUNT> result;
        // Types 0 to 27 are the fixed rooms, in the order of FIXED_LAYOUTS. A new fixed type has
        // to enter the enumeration and the table at the same position, and this bound must grow
        // with the array.
        for (int type = 0; type < 28; ++type) {
            result[type].play[0] = parseLayout(FIXED_LAYOUTS[type]);
            result[type].draw = result[type].play[0];
        }
        RoomLayouts& line = result[static_cast<int>(ROOM_TYPE::ROTATE_LINE)];
        for (int state = 0; state < 2; ++state)
            line.play[state] = parseLayout(ROTATE_LINE_LAYOUTS[state]);
        line.draw = parseLayout(ROTATE_LINE_DRAW_LAYOUT);
        RoomLayouts& ninety = result[static_cast<int>(ROOM_TYPE::ROTATE_90)];
        for (int state = 0; state < 4; ++state)
            ninety.play[state] = parseLayout(ROTATE_90_LAYOUTS[state]);
        ninety.draw = parseLayout(ROTATE_90_DRAW_LAYOUT);
        for (int k = 0; k < 11; ++k) {
            // The eleven rectangular turning types must have consecutive values in the order of
            // their table: k = 0 is ROTATE_RECTANGULAR_1 and k = 10 the type ten values after it.
            RoomLayouts& rect = result[static_cast<int>(ROOM_TYPE::ROTATE_RECTANGULAR_1) + k];
            for (int state = 0; state < 4; ++state) {
                rect.play[state] = parseLayout(ROTATE_RECTANGULAR_LAYOUTS[k].states[state]);
            }
            rect.draw = parseLayout(ROTATE_RECTANGULAR_LAYOUTS[k].draw);
        }
        return result;
    }();
    return layouts;
}

int typeValue(ROOM_TYPE type) {
    return static_cast<int>(type);
}

// Relies on the order of the enumeration: a type placed at or after ROTATE_LINE counts as turning.
bool isRotateType(ROOM_TYPE type) {
    return typeValue(type) >= typeValue(ROOM_TYPE::ROTATE_LINE);
}

// Holds as long as ROTATE_LINE and ROTATE_90 come before the rectangular turning types.
bool isRectangularRotateType(ROOM_TYPE type) {
    return typeValue(type) >= typeValue(ROOM_TYPE::ROTATE_RECTANGULAR_1);
}

}  // namespace

RoomInfo* RoomInfo::create(ROOM_TYPE type, ROOM_COLOR color, int rowId, int columnId) {
    auto* info = new RoomInfo();
    if (!info->init(type, color, rowId, columnId)) {
        // The object has not been handed to autorelease yet, so it must be deleted here.
        delete info;
        return nullptr;
    }
    info->autorelease();
    return info;
}

// Both checks come before the first assignment, because the type later serves as an index into the
// layout table. A new room starts in state 0, neither rotating nor hibernating.
bool RoomInfo::init(ROOM_TYPE type, ROOM_COLOR color, int rowId, int columnId) {
    if (typeValue(type) < 0 || typeValue(type) >= ROOM_TYPE_COUNT) {
        engine::log("RoomInfo::create: unknown room type %d", typeValue(type));
        return false;
    }
    if (static_cast<int>(color) < 0 || static_cast<int>(color) >= ROOM_COLOR_COUNT) {
        engine::log("RoomInfo::create: unknown room colour %d", static_cast<int>(color));
        return false;
    }
    _roomType = type;
    _roomColorId = color;
    _rowId = rowId;
    _columnId = columnId;
    _roomState = 0;
    _originalRoomState = 0;
    _isRotating = false;
    _isHibernateRoom = false;
    return true;
}

int RoomInfo::getRoomStateForRotateAngle(ROOM_TYPE type, float angle, int currentState) {
    if (!isRotateType(type) || typeValue(type) >= ROOM_TYPE_COUNT) return 0;
    // Only a whole number of quarter turns settles a state; mid-drag angles keep the last one.
    if (!std::isfinite(angle) || std::fmod(angle, 90.0f) != 0.0f) return currentState;
    // Half a turn maps this room onto itself, so only two states exist: 180 and -180 give 0, while
    // 90 and 270 give 1.
    if (type == ROOM_TYPE::ROTATE_LINE) return std::fmod(angle, 180.0f) == 0.0f ? 0 : 1;
    // Counter-clockwise quarter turns 0, 1, 2, 3 are states 0, 3, 2, 1.
    int quarters = static_cast<int>(std::lround(std::fmod(angle, 360.0f) / 90.0f));
    // fmod keeps the sign of the angle, so -90 arrives here as -1. Adding 4 brings it to 3, which
    // the next line turns into state 1; 450 is first reduced to 90, one quarter, and becomes state
    // 3.
    quarters = ((quarters % 4) + 4) % 4;
    // The outer remainder is for zero quarters, where 4 - 0 would otherwise give state 4.
    return (4 - quarters) % 4;
}

engine::Color4F RoomInfo::getRoomColor() const {
    return getRoomColorValue(_roomColorId);
}

int RoomInfo::getStateCount() const {
    if (_roomType == ROOM_TYPE::ROTATE_LINE) return 2;
    return isRotateType(_roomType) ? 4 : 1;
}

// A state outside the type's count is logged and the current one kept. This matters because
// _roomState indexes the play layouts, and those of unused states are empty.
void RoomInfo::setRoomStateIndex(int state) {
    if (state < 0 || state >= getStateCount()) {
        engine::log("RoomInfo::setRoomStateIndex: state %d is not a state of room type %d", state,
                    typeValue(_roomType));
        return;
    }
    _roomState = state;
}

// The present state is passed in so that an angle between quarter turns leaves it unchanged. A
// room that does not turn ends up in state 0.
void RoomInfo::updateRoomStateByRotateAngle(float angle) {
    _roomState = getRoomStateForRotateAngle(_roomType, angle, _roomState);
}

// NONE, with value 0, also counts as square and so has a size of 3 by 3 cells.
bool RoomInfo::isSquare() const {
    int value = typeValue(_roomType);
    return value < typeValue(ROOM_TYPE::RECTANGULAR_1) || isSquareRotateRoom();
}

bool RoomInfo::isRectangular() const {
    int value = typeValue(_roomType);
    return (value >= typeValue(ROOM_TYPE::RECTANGULAR_1) && value <= typeValue(ROOM_TYPE::RECTANGULAR_14)) ||
           isRectangularRotateRoom();
}

bool RoomInfo::isRotateRoom() const {
    return isRotateType(_roomType);
}

bool RoomInfo::isRotateLineRoom() const {
    return _roomType == ROOM_TYPE::ROTATE_LINE;
}

bool RoomInfo::isRotate90Room() const {
    return _roomType == ROOM_TYPE::ROTATE_90;
}

bool RoomInfo::isSquareRotateRoom() const {
    return isRotateLineRoom() || isRotate90Room();
}

bool RoomInfo::isRectangularRotateRoom() const {
    return isRectangularRotateType(_roomType);
}

// Sizes are in cells, not in the units of UNIT_SIZE. The square test comes first, so a ROTATE_90
// room stays 3 by 3 in states 1 and 3, and only rectangular turning rooms swap their sides.
engine::Size RoomInfo::sizeForState(int state) const {
    if (isSquare()) return engine::Size(3.0f, 3.0f);
    if (isRectangularRotateRoom() && (state == 1 || state == 3)) return engine::Size(3.0f, 6.0f);
    return engine::Size(6.0f, 3.0f);
}

engine::Size RoomInfo::getRoomSize() const {
    return sizeForState(_roomState);
}

engine::Size RoomInfo::getOriginalRoomSize() const {
    return sizeForState(_originalRoomState);
}

// Measured from the room's lower-left corner, at the middle of the pivot cell: 1.5 units is the
// centre of the second cell, 4.5 that of the fifth. A rectangular room turns about a cell near one
// end, which is at the left in state 0, at the top in state 1, at the right in state 2 and at the
// bottom in state 3. Rooms that do not turn get zero.
engine::Vec2 RoomInfo::getPivotPosition() const {
    const engine::Size& unit = CommonConstant::UNIT_SIZE;
    if (isSquareRotateRoom()) return engine::Vec2(1.5f * unit.width, 1.5f * unit.height);
    if (!isRectangularRotateRoom()) return engine::Vec2::ZERO;
    switch (_originalRoomState) {
        case 1:
            return engine::Vec2(1.5f * unit.width, 4.5f * unit.height);
        case 2:
            return engine::Vec2(4.5f * unit.width, 1.5f * unit.height);
        default:
            return engine::Vec2(1.5f * unit.width, 1.5f * unit.height);
    }
}

// The Size is just a pair of map indices here: width carries the column and height the row.
engine::Size RoomInfo::getPivotCellIndex() const {
    switch (_roomState) {
        case 1:
            return engine::Size(static_cast<float>(_columnId + 1), static_cast<float>(_rowId + 4));
        case 2:
            return engine::Size(static_cast<float>(_columnId + 4), static_cast<float>(_rowId + 1));
        default:
            return engine::Size(static_cast<float>(_columnId + 1), static_cast<float>(_rowId + 1));
    }
}

// The lower-left corner of the room, since _rowId and _columnId name its lower-left cell.
engine::Vec2 RoomInfo::getBasePosition() const {
    return engine::Vec2(static_cast<float>(_columnId) * CommonConstant::UNIT_SIZE.width,
                        static_cast<float>(_rowId) * CommonConstant::UNIT_SIZE.height);
}

// Both limits are inclusive. A 3 by 3 room at row 2, column 3 covers rows 2 to 4 and columns 3 to
// 5. The size is that of the current state, so the cells covered change when a rectangular room
// turns.
bool RoomInfo::isCellInThisRoom(int row, int column) const {
    engine::Size size = getRoomSize();
    int width = static_cast<int>(size.width);
    int height = static_cast<int>(size.height);
    return row >= _rowId && row <= _rowId + height - 1 && column >= _columnId &&
           column <= _columnId + width - 1;
}

// Compares position and current size only; type and colour play no part. Null is never the same
// room.
bool RoomInfo::isSameRoom(const RoomInfo* other) const {
    if (!other) return false;
    return other->_rowId == _rowId && other->_columnId == _columnId && other->getRoomSize() == getRoomSize();
}

// While the room rotates or hibernates its cells all read as NONE, so nothing can be entered. The
// list keeps its full length, 9 or 18 cells, so an index computed from row and column remains
// valid.
std::vector<CELL_TYPE> RoomInfo::getListCellProperties() const {
    if (_isRotating || _isHibernateRoom) {
        engine::Size size = getRoomSize();
        return std::vector<CELL_TYPE>(static_cast<size_t>(size.width * size.height), CELL_TYPE::NONE);
    }
    return getListOriginalCellProperties();
}

// Ignores rotating and hibernating and returns the layout of the current state, not of the
// original one. The caller gets its own copy, so changing it leaves the shared table alone.
std::vector<CELL_TYPE> RoomInfo::getListOriginalCellProperties() const {
    return allLayouts()[static_cast<size_t>(typeValue(_roomType))].play[_roomState];
}

// Does not depend on the rotation state: a turning room returns its state 0 drawing in every
// state.
std::vector<CELL_TYPE> RoomInfo::getListCellDrawProperties() const {
    return allLayouts()[static_cast<size_t>(typeValue(_roomType))].draw;
}
