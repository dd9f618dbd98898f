#pragma once
// The model of one room: its shape, colour, place on the grid, rotation state and closure flags, and
// the answers to every geometric question the game asks of a room — its size in cells, its cell
// layouts for play and for drawing, its pivot, and which grid cells it covers. Reference-counted
// because a room node and its drag copy share one.

#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "level/GameDefines.h"

class RoomInfo : public engine::Ref {
public:
    // A room of `type` and `color` whose lower-left cell is (columnId, rowId), in rotation state 0 and
    // open. Values outside the vocabulary give null and a log line.
    static RoomInfo* create(ROOM_TYPE type, ROOM_COLOR color, int rowId, int columnId);

    // The rotation state that a turn angle (degrees, counter-clockwise) gives a room of `type`.
    // An angle that is not a whole number of quarter turns (mid-drag) keeps `currentState`; fixed
    // rooms are always in state 0.
    static int getRoomStateForRotateAngle(ROOM_TYPE type, float angle, int currentState);

    ROOM_TYPE getRoomType() const { return _roomType; }
    ROOM_COLOR getRoomColorId() const { return _roomColorId; }
    // The fill colour of the room's colour id.
    engine::Color4F getRoomColor() const;

    int getRowId() const { return _rowId; }
    void setRowId(int rowId) { _rowId = rowId; }
    int getColumnId() const { return _columnId; }
    void setColumnId(int columnId) { _columnId = columnId; }

    // Current rotation state, in quarter turns (see getRoomStateForRotateAngle).
    int getRoomState() const { return _roomState; }
    // Sets the current rotation state; a state the room's type cannot take is refused with a log line.
    void setRoomStateIndex(int state);
    // Sets the current rotation state from a turn angle; fixed rooms stay in state 0.
    void updateRoomStateByRotateAngle(float angle);
    // The rotation state at the end of the last completed turn.
    int getOriginalRoomState() const { return _originalRoomState; }
    void synchronizeRoomState() { _originalRoomState = _roomState; }
    bool isChangeState() const { return _roomState != _originalRoomState; }

    // While the room turns, or is pushed aside by a turning room, all its cells are closed.
    void setIsRotating(bool isRotating) { _isRotating = isRotating; }
    bool isRotating() const { return _isRotating; }
    // A dark room (holding an unlit hibernate light) keeps its cells closed until it is lit.
    void setIsHibernateRoom(bool isHibernateRoom) { _isHibernateRoom = isHibernateRoom; }
    bool isHibernateRoom() const { return _isHibernateRoom; }

    bool isSquare() const;
    bool isRectangular() const;
    bool isRotateRoom() const;
    bool isRotateLineRoom() const;
    bool isRotate90Room() const;
    bool isSquareRotateRoom() const;
    bool isRectangularRotateRoom() const;

    // Size in cells (width x height) for the current rotation state.
    engine::Size getRoomSize() const;
    // Size in cells for the settled rotation state.
    engine::Size getOriginalRoomSize() const;
    // The point a turning room turns about, in room-local points, for the settled rotation state:
    // the centre of the 3 x 3 end square it swings about. (0, 0) for fixed rooms.
    engine::Vec2 getPivotPosition() const;
    // The grid cell of the pivot for the current rotation state (width = column, height = row).
    engine::Size getPivotCellIndex() const;
    // Where the room's node stands on the play layer: the lower-left corner of its lower-left cell.
    engine::Vec2 getBasePosition() const;

    // Whether grid cell (column, row) lies inside the room at its current size.
    bool isCellInThisRoom(int row, int column) const;
    // Whether `other` stands on the same cells: same lower-left cell and same current size.
    bool isSameRoom(const RoomInfo* other) const;

    // The play layout, width x height entries from the bottom row up: all NONE while the room is
    // turning or dark, else its type's layout for the current rotation state.
    std::vector<CELL_TYPE> getListCellProperties() const;
    // The type's layout for the current rotation state, whether or not the room is closed.
    std::vector<CELL_TYPE> getListOriginalCellProperties() const;
    // The layout the room is drawn from. Turning rooms are drawn once in their state-0 orientation and
    // the drawing is then turned as a whole, so their drawing layout does not follow the state.
    std::vector<CELL_TYPE> getListCellDrawProperties() const;

protected:
    RoomInfo() = default;
    bool init(ROOM_TYPE type, ROOM_COLOR color, int rowId, int columnId);

private:
    int getStateCount() const;
    engine::Size sizeForState(int state) const;

    ROOM_TYPE _roomType = ROOM_TYPE::NONE;
    ROOM_COLOR _roomColorId = ROOM_COLOR::UNDENTIFY;
    int _rowId = 0;
    int _columnId = 0;
    int _originalRoomState = 0;
    int _roomState = 0;
    bool _isRotating = false;
    bool _isHibernateRoom = false;
};
