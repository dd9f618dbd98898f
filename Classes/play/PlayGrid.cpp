#include "play/PlayGrid.h"

#include <cmath>
#include <sstream>

#include "frame/CommonConstant.h"
#include "level/RoomInfo.h"

using engine::Rect;
using engine::Size;
using engine::Vec2;

namespace {
int column(const Size& cell) {
    return static_cast<int>(cell.width);
}
int row(const Size& cell) {
    return static_cast<int>(cell.height);
}
// The arguments are row then column, but the Size stores the column first; swapping them would
// mirror the grid without any error.
Size cellOf(int row, int column) {
    return Size(static_cast<float>(column), static_cast<float>(row));
}
// A coordinate in cells, brought into [-1, GRID_SIZE] first so that the truncation is defined for
// every float (a NaN counts as outside, below the grid).
int cellCoordinate(float value, float unit) {
    // With a unit of 50, a value of 125 becomes 2.5 and so cell 2. A unit that is not positive
    // gives -1, and values beyond the far edge give GRID_SIZE, both of which isInside refuses.
    float cells = unit > 0.0f ? value / unit : -1.0f;
    if (!(cells >= -1.0f)) return -1;
    if (cells > static_cast<float>(PlayGrid::GRID_SIZE)) return PlayGrid::GRID_SIZE;
    return static_cast<int>(cells);
}
// A cell index on or next to the grid, as getCellIndex gives them: its neighbours can be looked at
// without the float-to-int conversion going out of range.
bool isNear(const Size& cell) {
    // One cell of slack beyond the indices getCellIndex can return. A NaN fails the comparisons
    // and so is not near.
    const float limit = static_cast<float>(PlayGrid::GRID_SIZE + 1);
    return cell.width >= -limit && cell.width <= limit && cell.height >= -limit && cell.height <= limit;
}
}  // namespace

// A new grid reads NONE everywhere, the same answer as for cells outside it.
PlayGrid::PlayGrid() {
    fill(CELL_TYPE::NONE);
}

// The room's lower-left corner in points; a null room gives the origin. Column 3 and row 2 with a
// unit of 50 x 40 give (150, 80).
Vec2 PlayGrid::caculateRoomPosition(const RoomInfo* info) {
    if (!info) return Vec2::ZERO;
    const Size& unit = CommonConstant::UNIT_SIZE;
    return Vec2(static_cast<float>(info->getColumnId()) * unit.width,
                static_cast<float>(info->getRowId()) * unit.height);
}

Rect PlayGrid::getBasicCellRect(int row, int column) {
    const Size& unit = CommonConstant::UNIT_SIZE;
    return Rect(static_cast<float>(column) * unit.width, static_cast<float>(row) * unit.height, unit.width,
                unit.height);
}

Rect PlayGrid::getBasicCellRect(const Size& cell) {
    return getBasicCellRect(row(cell), column(cell));
}

Size PlayGrid::getCellIndex(const Vec2& point) {
    const Size& unit = CommonConstant::UNIT_SIZE;
    return cellOf(cellCoordinate(point.y, unit.height), cellCoordinate(point.x, unit.width));
}

Size PlayGrid::getCellAt(const Vec2& point) const {
    Size cell = getCellIndex(point);
    // Within a rounding error of the edge a point is still on it (feet on row 0's floor).
    const float slack = 0.001f;
    const Size& unit = CommonConstant::UNIT_SIZE;
    const CELL_TYPE type = getCellType(cell);
    const bool roomCell = type != CELL_TYPE::NONE && type != CELL_TYPE::START && type != CELL_TYPE::GOAL;
    if (!roomCell) return cell;
    if (point.x < -slack * unit.width) cell.width = -1.0f;
    if (point.y < -slack * unit.height) cell.height = -1.0f;
    return cell;
}

// The range is tested on the floats before they are converted, so NaN and huge values are never
// cast.
bool PlayGrid::isInside(const Size& cell) {
    // Indices come from getCellIndex or from neighbours of such cells: whole numbers near the grid.
    if (!(cell.width >= 0.0f && cell.width < GRID_SIZE && cell.height >= 0.0f && cell.height < GRID_SIZE))
        return false;
    return isInside(row(cell), column(cell));
}

CELL_TYPE PlayGrid::getCellType(int row, int column) const {
    if (!isInside(row, column)) return CELL_TYPE::NONE;
    // Cells are stored row after row: if GRID_SIZE were 10, row 2 and column 3 would be entry 23.
    // setCellType must use the same formula.
    return static_cast<CELL_TYPE>(_cells[row * GRID_SIZE + column]);
}

CELL_TYPE PlayGrid::getCellType(const Size& cell) const {
    if (!isInside(cell)) return CELL_TYPE::NONE;
    return getCellType(row(cell), column(cell));
}

// The four neighbour lookups test isNear and not isInside, because a cell just off the grid can
// have a neighbour on it: below row GRID_SIZE lies the top row.
CELL_TYPE PlayGrid::getUnderCellType(const Size& cell) const {
    return isNear(cell) ? getCellType(row(cell) - 1, column(cell)) : CELL_TYPE::NONE;
}

CELL_TYPE PlayGrid::getUpperCellType(const Size& cell) const {
    return isNear(cell) ? getCellType(row(cell) + 1, column(cell)) : CELL_TYPE::NONE;
}

CELL_TYPE PlayGrid::getLeftCellType(const Size& cell) const {
    return isNear(cell) ? getCellType(row(cell), column(cell) - 1) : CELL_TYPE::NONE;
}

CELL_TYPE PlayGrid::getRightCellType(const Size& cell) const {
    return isNear(cell) ? getCellType(row(cell), column(cell) + 1) : CELL_TYPE::NONE;
}

// A cell outside the grid is refused with false and nothing is written; fillCellListWithRoomInfo
// and fromText rely on that answer.
bool PlayGrid::setCellType(int row, int column, CELL_TYPE type) {
    if (!isInside(row, column)) return false;
    _cells[row * GRID_SIZE + column] = static_cast<int32_t>(type);
    return true;
}

void PlayGrid::fill(CELL_TYPE type) {
    for (int32_t& cell : _cells)
        cell = static_cast<int32_t>(type);
}

// A room is a rectangle, so testing its lower-left and upper-right cells is enough. The size
// follows the current rotation state: 3 cells wide from column 8, it ends at column 10.
bool PlayGrid::isRoomInsideGrid(const RoomInfo* info) {
    if (!info) return false;
    Size size = info->getRoomSize();
    int w = static_cast<int>(size.width);
    int h = static_cast<int>(size.height);
    return isInside(info->getRowId(), info->getColumnId()) &&
           isInside(info->getRowId() + h - 1, info->getColumnId() + w - 1);
}

// Stamps the room's cells into the grid. With `openLayout` the type's layout is used even if the
// room is closed; otherwise a turning or dark room writes NONE over its whole area.
bool PlayGrid::fillCellListWithRoomInfo(const RoomInfo* info, bool openLayout) {
    if (!info) return false;
    std::vector<CELL_TYPE> layout =
        openLayout ? info->getListOriginalCellProperties() : info->getListCellProperties();
    Size size = info->getRoomSize();
    int w = static_cast<int>(size.width);
    int h = static_cast<int>(size.height);
    bool inside = true;
    for (int i = 0; i < h; ++i) {
        for (int j = 0; j < w; ++j) {
            size_t index = static_cast<size_t>(i * w + j);
            // A layout shorter than the room ends the work with false, and the cells written so
            // far stay.
            if (index >= layout.size()) return false;
            // setCellType stands before the && so that it still runs after an earlier cell has
            // failed. A room partly outside therefore writes all its inside cells and returns
            // false.
            inside = setCellType(info->getRowId() + i, info->getColumnId() + j, layout[index]) && inside;
        }
    }
    return inside;
}

// Lists the neighbours on the grid in order of preference: GOAL first, then other types, with NONE
// and START last. Left NONE, right GOAL, below FLOOR and above DOOR come out as GOAL, DOOR, FLOOR,
// NONE.
std::vector<Size> PlayGrid::getListAdjacentCell(int row, int column) const {
    std::vector<Size> candidates;
    if (column > 0) candidates.push_back(cellOf(row, column - 1));
    if (column <= GRID_SIZE - 2) candidates.push_back(cellOf(row, column + 1));
    if (row > 0) candidates.push_back(cellOf(row - 1, column));
    if (row <= GRID_SIZE - 2) candidates.push_back(cellOf(row + 1, column));
    std::vector<Size> result;
    for (const Size& candidate : candidates) {
        CELL_TYPE type = getCellType(candidate);
        if (type == CELL_TYPE::GOAL) {
            result.insert(result.begin(), candidate);
        } else if (type == CELL_TYPE::NONE || type == CELL_TYPE::START) {
            // Appending keeps these behind every better candidate, whether that was found before
            // or comes later.
            result.push_back(candidate);
        } else if (result.empty()) {
            // An empty list must be caught before front() is read below.
            result.push_back(candidate);
        } else if (getCellType(result.front()) == CELL_TYPE::GOAL) {
            // The goal keeps the first place, and the newcomer goes right behind it, ahead of
            // earlier ordinary cells.
            result.insert(result.begin() + 1, candidate);
        } else {
            result.insert(result.begin(), candidate);
        }
    }
    return result;
}

std::vector<Size> PlayGrid::getListAdjacentCell(const Size& cell) const {
    return getListAdjacentCell(row(cell), column(cell));
}

// Scans from the bottom row up, left to right, and the first DOOR or HOLE in a column other than
// the character's gives the direction. The order of the scan decides, not the distance.
MOVE_DIRECTION PlayGrid::nearestDoorDirection(const RoomInfo* info, const Size& characterCell,
                                              float characterX) {
    if (!info) return MOVE_DIRECTION::NONE;
    std::vector<CELL_TYPE> layout = info->getListCellProperties();
    Size size = info->getRoomSize();
    int w = static_cast<int>(size.width);
    int h = static_cast<int>(size.height);
    // The layout counts columns from the room's left edge: cell column 5 in a room at column 4 is
    // relative column 1, so a door at 0 means LEFT.
    int relColumn = column(characterCell) - info->getColumnId();
    bool found = false;
    int firstColumn = 0;
    CELL_TYPE firstType = CELL_TYPE::NONE;
    for (int i = 0; i < h; ++i) {
        for (int j = 0; j < w; ++j) {
            size_t index = static_cast<size_t>(i * w + j);
            if (index >= layout.size()) break;
            CELL_TYPE type = layout[index];
            if (type != CELL_TYPE::DOOR && type != CELL_TYPE::HOLE) continue;
            if (j != relColumn) return relColumn > j ? MOVE_DIRECTION::LEFT : MOVE_DIRECTION::RIGHT;
            if (!found) {
                found = true;
                firstColumn = j;
                firstType = type;
            }
        }
    }
    // Reached only if no opening lies in another column. Standing in the column of a door needs no
    // direction, but for a hole the character is led to its centre.
    if (!found || firstType == CELL_TYPE::DOOR) return MOVE_DIRECTION::NONE;
    float centre = caculateRoomPosition(info).x +
                   (static_cast<float>(firstColumn) + 0.5f) * CommonConstant::UNIT_SIZE.width;
    // For a room at column 4, a hole at relative column 1 and a unit of 50, the centre is 275: x =
    // 260 gives RIGHT, and 275 itself gives LEFT.
    return characterX < centre ? MOVE_DIRECTION::RIGHT : MOVE_DIRECTION::LEFT;
}

// Any DOOR wins over every HOLE here, even one scanned earlier, and positions are compared in
// points, not in cells.
MOVE_DIRECTION PlayGrid::nearestDoorForSamurai(const RoomInfo* info, float characterX) {
    if (!info) return MOVE_DIRECTION::NONE;
    std::vector<CELL_TYPE> layout = info->getListCellProperties();
    Size size = info->getRoomSize();
    int w = static_cast<int>(size.width);
    int h = static_cast<int>(size.height);
    const float unit = CommonConstant::UNIT_SIZE.width;
    bool holeFound = false;
    int holeColumn = 0;
    for (int i = 0; i < h; ++i) {
        for (int j = 0; j < w; ++j) {
            size_t index = static_cast<size_t>(i * w + j);
            if (index >= layout.size()) break;
            if (layout[index] == CELL_TYPE::DOOR) {
                float centre = (static_cast<float>(j + info->getColumnId()) + 0.5f) * unit;
                // The first door scanned decides at once. At relative column 0 of a room at column
                // 4 with a unit of 50 its centre is 225, so x = 300 gives LEFT.
                return centre < characterX ? MOVE_DIRECTION::LEFT : MOVE_DIRECTION::RIGHT;
            }
            if (layout[index] == CELL_TYPE::HOLE && !holeFound) {
                holeFound = true;
                holeColumn = j;
            }
        }
    }
    if (!holeFound) return MOVE_DIRECTION::NONE;
    float centre = caculateRoomPosition(info).x + (static_cast<float>(holeColumn) + 0.5f) * unit;
    return characterX < centre ? MOVE_DIRECTION::RIGHT : MOVE_DIRECTION::LEFT;
}

// fromText looks types up through these characters, so each type needs one of its own.
char PlayGrid::cellChar(CELL_TYPE type) {
    switch (type) {
        case CELL_TYPE::NONE:
            return '-';
        case CELL_TYPE::FLOOR:
            return 'F';
        case CELL_TYPE::DOOR:
            return 'D';
        case CELL_TYPE::HOLE:
            return 'H';
        case CELL_TYPE::SPACE:
            return 'S';
        case CELL_TYPE::START:
            return 'x';
        case CELL_TYPE::GOAL:
            return 'K';
        case CELL_TYPE::CORNER:
            return 'C';
    }
    return '?';
}

// Reads a drawing of cells whose last line is `bottomRow`. The grid is cleared first, so after a
// failure it holds the cells read up to that point and `error` tells why; on success `error` is
// not touched.
bool PlayGrid::fromText(const std::string& text, int bottomRow, int leftColumn, PlayGrid& grid,
                        std::string& error) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        // Empty lines are dropped and take up no row.
        if (!line.empty()) lines.push_back(line);
    }
    grid.fill(CELL_TYPE::NONE);
    // A type left out of this list would be reported as an unknown character, even if cellChar can
    // write it.
    const CELL_TYPE all[] = {CELL_TYPE::NONE,  CELL_TYPE::FLOOR, CELL_TYPE::DOOR, CELL_TYPE::HOLE,
                             CELL_TYPE::SPACE, CELL_TYPE::START, CELL_TYPE::GOAL, CELL_TYPE::CORNER};
    for (size_t k = 0; k < lines.size(); ++k) {
        // Three lines with a `bottomRow` of 2 go to rows 4, 3 and 2.
        int r = bottomRow + static_cast<int>(lines.size() - 1 - k);
        for (size_t j = 0; j < lines[k].size(); ++j) {
            int c = leftColumn + static_cast<int>(j);
            bool known = false;
            for (CELL_TYPE type : all) {
                if (cellChar(type) != lines[k][j]) continue;
                known = true;
                if (!grid.setCellType(r, c, type)) {
                    error =
                        "cell (" + std::to_string(c) + ", " + std::to_string(r) + ") lies outside the grid";
                    return false;
                }
            }
            if (!known) {
                error = std::string("unknown cell character '") + lines[k][j] + "'";
                return false;
            }
        }
    }
    return true;
}

// Both row and column bounds are included, and cells outside the grid are written as '-'. The top
// row comes first, so fromText can read the result back with the same bottom row and left column,
// provided the area lies on the grid.
std::string PlayGrid::toText(int bottomRow, int topRow, int leftColumn, int rightColumn) const {
    std::string out;
    for (int r = topRow; r >= bottomRow; --r) {
        for (int c = leftColumn; c <= rightColumn; ++c)
            out += cellChar(getCellType(r, c));
        out += '\n';
    }
    return out;
}
