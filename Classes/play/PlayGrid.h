#pragma once
// The play field's 26 x 26 grid of cell values and every question the referee asks of it: which cell
// lies at a point, what a cell offers, what its neighbours offer and in which order a character looks
// at them, which room owns a cell, and which way the nearest door of a room lies. Plain data only: no
// director, node or picture is looked at, so the rules can be tested with grids written as text.
//
// A cell index is a (column, row) pair held in a Size (width = column, height = row); row 0 is the
// bottom row. Every query outside the grid answers CELL_TYPE::NONE (or no room) and never reads or
// writes outside it. Points are play-layer points; one cell is CommonConstant::UNIT_SIZE.

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/base/Geometry.h"
#include "level/GameDefines.h"

class RoomInfo;

class PlayGrid {
public:
    static constexpr int GRID_SIZE = 26;
    static constexpr int CELL_COUNT = GRID_SIZE * GRID_SIZE;

    // A grid of NONE cells.
    PlayGrid();

    // ---- geometry (units from CommonConstant::UNIT_SIZE) ----------------------------------------
    // Where a room's node stands: the lower-left corner of its lower-left cell.
    static engine::Vec2 caculateRoomPosition(const RoomInfo* info);
    static engine::Rect getBasicCellRect(int row, int column);
    static engine::Rect getBasicCellRect(const engine::Size& cell);
    // The cell at a point, each coordinate truncated toward zero (-0.5 unit gives 0). A coordinate
    // that is not finite or lies far outside is first brought into [-1, 26] units, so the answer is
    // always a whole number the grid queries can take.
    static engine::Size getCellIndex(const engine::Vec2& point);
    // The cell at a point as this grid's rooms see it: getCellIndex, except that a point left of (or
    // below) the grid is not in a room's edge cell, which the truncation gives it, but off the grid
    // (column or row -1). So nobody walks out through a door in column 0 nor falls through a floor
    // hole in row 0. The start cells there keep the truncation: a level may start a character at the
    // grid's edge or a few pixels left of it, and it walks about them as it always has.
    engine::Size getCellAt(const engine::Vec2& point) const;
    static bool isInside(int row, int column) {
        return row >= 0 && row < GRID_SIZE && column >= 0 && column < GRID_SIZE;
    }
    static bool isInside(const engine::Size& cell);

    // ---- cell values ------------------------------------------------------------------------------
    CELL_TYPE getCellType(int row, int column) const;
    CELL_TYPE getCellType(const engine::Size& cell) const;
    CELL_TYPE getUnderCellType(const engine::Size& cell) const;
    CELL_TYPE getUpperCellType(const engine::Size& cell) const;
    CELL_TYPE getLeftCellType(const engine::Size& cell) const;
    CELL_TYPE getRightCellType(const engine::Size& cell) const;
    // Writes one cell; a cell outside the grid is left alone and false is answered.
    bool setCellType(int row, int column, CELL_TYPE type);
    void fill(CELL_TYPE type);
    // The raw values, row-major (row * 26 + column), for the state hash.
    const int32_t* data() const { return _cells; }

    // Lays a room's layout at its place: its current play layout, or with `openLayout` the layout of
    // its type and turn as if it were neither turning nor dark. Only cells inside the grid are
    // written; false when part of the room lies outside (that part is skipped).
    bool fillCellListWithRoomInfo(const RoomInfo* info, bool openLayout);
    // Whether every cell of the room at its current size lies inside the grid.
    static bool isRoomInsideGrid(const RoomInfo* info);

    // The neighbours of a cell in the order a character considers them: the key's cell first, then
    // room cells (a later candidate before an earlier one), then empty and start cells in candidate
    // order. Candidates: left, right, below, above, those inside the grid.
    std::vector<engine::Size> getListAdjacentCell(int row, int column) const;
    std::vector<engine::Size> getListAdjacentCell(const engine::Size& cell) const;

    // ---- doors of one room --------------------------------------------------------------------------
    // The way from a character (its cell and x) towards the first door or hole of `info`'s current
    // layout that is not in the character's column, scanning rows upwards, each left to right. When
    // every door lies in the character's column: towards the centre of a hole, NONE at a side door.
    static MOVE_DIRECTION nearestDoorDirection(const RoomInfo* info, const engine::Size& characterCell,
                                               float characterX);
    // A landing samurai's variant: the first side door decides by its centre, else the first hole.
    static MOVE_DIRECTION nearestDoorForSamurai(const RoomInfo* info, float characterX);

    // ---- rooms owning cells ------------------------------------------------------------------------
    // The first room of `rooms` whose cells include (column, row); null when none does or that room
    // is moving. `Rooms` holds pointers to a class with isCellInThisRoom(row, column) and
    // isRoomMoving().
    template <class Rooms>
    static auto roomForCell(const Rooms& rooms, int row, int column)
        -> std::decay_t<decltype(*rooms.begin())> {
        for (auto room : rooms) {
            if (room && room->isCellInThisRoom(row, column)) return room->isRoomMoving() ? nullptr : room;
        }
        return nullptr;
    }

    // ---- text form, for tests and the debug log ---------------------------------------------------
    // One character a cell, as room layouts are written: '-' NONE, 'F' FLOOR, 'D' DOOR, 'H' HOLE,
    // 'S' SPACE, 'C' CORNER, and the play field's own 'x' START and 'K' GOAL (the key). Lines run from
    // the top row down.
    static char cellChar(CELL_TYPE type);
    // Reads lines of cell characters (the last line lies on `bottomRow`, the first character of each
    // line in `leftColumn`); every other cell is NONE. False with a message for an unknown character
    // or a line reaching outside the grid.
    static bool fromText(const std::string& text, int bottomRow, int leftColumn, PlayGrid& grid,
                         std::string& error);
    // The rows `bottomRow`..`topRow`, columns `leftColumn`..`rightColumn`, top row first, '\n' after
    // every line.
    std::string toText(int bottomRow, int topRow, int leftColumn, int rightColumn) const;

private:
    int32_t _cells[CELL_COUNT];
};
