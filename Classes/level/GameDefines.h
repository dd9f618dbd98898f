#pragma once
// The game's vocabulary: the kinds of level objects, the room shapes and colours, the highlight states
// of a dragged room, what a grid cell offers a character, the directions a character moves in, and the
// two small records (a room placement and a fill rectangle). Every value here is stored as a number in
// the built-in level table and read as an integer from the level map, so none of them may change.

#include <cstdint>

#include "engine/base/Color.h"

// Kind of a level object: an item lying in a room or a character.
enum class OBJECT_TYPE : int32_t {
    UNDENTIFY = 0,
    RUNNING_MAN = 1,
    MONSTER = 2,
    NEUTRAL = 3,
    LIGHT = 4,
    KEY = 5,
    STAIRS = 6,
    LADDER = 7,
    LONG_LADDER = 8,
    THORN = 9,
    BAT = 10,  // reserved: never placed, no picture, no behaviour
    SWITCH = 11,
    HIBERNATE_LIGHT = 12,
    AXE = 13,
    TELEPORT = 14,
    FIRE = 15,
};
constexpr int OBJECT_TYPE_COUNT = 16;

// Running characters move on their own: the running man, the monsters and the neutrals.
bool isRunningCharacterType(OBJECT_TYPE type);
// Everything that is not a character (kinds above NEUTRAL).
bool isStaticItemType(OBJECT_TYPE type);
// Items handed to the room that contains them; the key stays on the play layer and the bat is never placed.
bool isRoomItemType(OBJECT_TYPE type);

// Shape of a room. Square rooms cover 3 x 3 cells, rectangular ones 6 x 3 (3 x 6 when standing up).
enum class ROOM_TYPE : int32_t {
    NONE = 0,  // a map tile without a room
    SQUARE_1 = 1,
    SQUARE_2,
    SQUARE_3,
    SQUARE_4,
    SQUARE_5,
    SQUARE_6,
    SQUARE_7,
    SQUARE_8,
    SQUARE_9,
    SQUARE_10,
    SQUARE_11,
    SQUARE_12,
    SQUARE_13,
    RECTANGULAR_1 = 14,
    RECTANGULAR_2,
    RECTANGULAR_3,
    RECTANGULAR_4,
    RECTANGULAR_5,
    RECTANGULAR_6,
    RECTANGULAR_7,
    RECTANGULAR_8,
    RECTANGULAR_9,
    RECTANGULAR_10,
    RECTANGULAR_11,
    RECTANGULAR_12,
    RECTANGULAR_13,
    RECTANGULAR_14,
    ROTATE_LINE = 28,           // turning square room with one straight passage
    ROTATE_90 = 29,             // turning square room with an L-shaped passage
    ROTATE_RECTANGULAR_1 = 30,  // rectangular rooms that swing about one end
    ROTATE_RECTANGULAR_2,
    ROTATE_RECTANGULAR_3,
    ROTATE_RECTANGULAR_4,
    ROTATE_RECTANGULAR_5,
    ROTATE_RECTANGULAR_6,
    ROTATE_RECTANGULAR_7,
    ROTATE_RECTANGULAR_8,
    ROTATE_RECTANGULAR_9,
    ROTATE_RECTANGULAR_10,
    ROTATE_RECTANGULAR_11,
};
constexpr int ROOM_TYPE_COUNT = 41;

// Colour of a room. The STATE_ colours are the highlight fills of a dragged room.
enum class ROOM_COLOR : int32_t {
    UNDENTIFY = 0,
    BLACK = 1,  // a black room cannot be moved
    BLUE = 2,
    RED = 3,
    TURQUOISE = 4,
    WHITE = 5,
    YELLOW = 6,
    STATE_GRAY = 7,
    STATE_GREEN = 8,
    STATE_ORANGE = 9,
};
constexpr int ROOM_COLOR_COUNT = 10;

// Fill colour of each room colour, indexed by value; alpha is always 1.
extern const engine::Color4F ROOM_COLOR_VALUES[ROOM_COLOR_COUNT];
// The fill colour of `color`; a value outside the table (never stored in a level) gives black.
engine::Color4F getRoomColorValue(ROOM_COLOR color);

// Highlight of a room node while the player drags rooms: GRAY is the room being dragged away, GREEN the
// translucent copy under the finger, ORANGE the room the copy would be swapped with.
enum class ROOM_STATE : int32_t {
    NORMAL = 0,
    GRAY = 1,
    GREEN = 2,
    ORANGE = 3,
};

// The fill of a room in `state`: its own colour unless the state imposes one.
engine::Color4F getRoomStateFillColor(ROOM_STATE state, const engine::Color4F& ownColor);
// The tint given to the items of a room in `state` (white means untinted).
engine::Color3B getRoomStateItemTint(ROOM_STATE state);

// What one grid cell offers a character. Value 4 is not used.
enum class CELL_TYPE : int32_t {
    NONE = -1,   // no way: no room, or a room closed because it is turning or dark
    FLOOR = 0,   // floor of a room's walking row
    DOOR = 1,    // side door; the horizontally adjacent cell outside must be a DOOR too
    HOLE = 2,    // opening in floor or ceiling; the vertically adjacent cell must be a HOLE too
    SPACE = 3,   // open space inside a room
    START = 5,   // the running man's start cell outside every room (set by the play field)
    GOAL = 6,    // the cell that holds the key (set by the play field)
    CORNER = 7,  // drawing layouts of turning rooms only: a rounded corner
};

// The way a running character is moving.
enum class MOVE_DIRECTION : int32_t {
    NONE = -1,  // no new direction: carry on in the last horizontal direction
    UP = 0,
    DOWN = 1,
    LEFT = 2,  // the character's picture is mirrored
    RIGHT = 3,
    FALL = 4,
    STOP = 5,
};

// Placement of one room in a level: five signed 32-bit integers, in this order.
struct ROOM_CONFIG {
    ROOM_TYPE roomType = ROOM_TYPE::NONE;
    ROOM_COLOR roomColor = ROOM_COLOR::UNDENTIFY;
    int32_t rotateAngle = 0;  // initial counter-clockwise turn of a turning room: 0, 90, 180 or 270
    int32_t rowId = 0;        // grid row of the room's lower-left cell
    int32_t columnId = 0;     // grid column of the room's lower-left cell
};

// An axis-aligned rectangle of a room's fill, in room-local points.
struct UNIT_SQUARE {
    float origin[2] = {0.0f, 0.0f};       // lower-left corner (x, y)
    float destination[2] = {0.0f, 0.0f};  // upper-right corner (x, y)
};
