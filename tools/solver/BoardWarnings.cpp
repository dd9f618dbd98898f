#include "BoardWarnings.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "characters/ObjectSprite.h"
#include "characters/RunningSprite.h"
#include "frame/CommonConstant.h"
#include "level/LevelInfo.h"
#include "level/RoomInfo.h"
#include "play/PlayGrid.h"
#include "play/PlayScene.h"
#include "rooms/RoomSprite.h"

namespace {

struct Cell {
    int column = 0;
    int row = 0;
    bool operator==(const Cell& other) const { return column == other.column && row == other.row; }
};

// The cell of a play-layer point as the game places objects: inside the grid the game's own
// answer; outside it the cell the point would be in, so that the line says how far out it lies.
Cell cellOf(const engine::Vec2& point) {
    const engine::Size index = PlayGrid::getCellIndex(point);
    Cell cell{static_cast<int>(index.width), static_cast<int>(index.height)};
    if (PlayGrid::isInside(cell.row, cell.column)) return cell;
    const engine::Size& unit = CommonConstant::UNIT_SIZE;
    if (std::isfinite(point.x) && std::isfinite(point.y) && std::fabs(point.x) < 1e6f * unit.width &&
        std::fabs(point.y) < 1e6f * unit.height) {
        cell.column = static_cast<int>(std::floor(point.x / unit.width));
        cell.row = static_cast<int>(std::floor(point.y / unit.height));
    }
    return cell;
}

bool isInside(const Cell& cell) {
    return PlayGrid::isInside(cell.row, cell.column);
}

std::string at(const Cell& cell) {
    return "column " + std::to_string(cell.column) + ", row " + std::to_string(cell.row);
}

// The room whose cells include `cell`, moving or not; its index in the replay's count, or -1.
int roomIndexAt(const Cell& cell) {
    for (size_t i = 0; i < PlayScene::_listRooms.size(); ++i) {
        if (PlayScene::_listRooms.at(i)->isCellInThisRoom(cell.row, cell.column)) return static_cast<int>(i);
    }
    return -1;
}

// What room `index` offers at `cell` by its layout, whether or not it is closed now (dark or
// burning rooms open later): NONE outside the room.
CELL_TYPE layoutAt(int index, const Cell& cell) {
    if (index < 0) return CELL_TYPE::NONE;
    const RoomInfo* info = PlayScene::_listRooms.at(static_cast<size_t>(index))->getRoomInfo();
    if (!info->isCellInThisRoom(cell.row, cell.column)) return CELL_TYPE::NONE;
    const engine::Size size = info->getRoomSize();
    const int width = static_cast<int>(size.width);
    const std::vector<CELL_TYPE> layout = info->getListOriginalCellProperties();
    const size_t k =
        static_cast<size_t>((cell.row - info->getRowId()) * width + cell.column - info->getColumnId());
    return k < layout.size() ? layout[k] : CELL_TYPE::NONE;
}

std::string sizeText(const RoomInfo* info) {
    const engine::Size size = info->getRoomSize();
    return std::to_string(static_cast<int>(size.width)) + "x" + std::to_string(static_cast<int>(size.height));
}

std::string roomText(int index) {
    const RoomInfo* info = PlayScene::_listRooms.at(static_cast<size_t>(index))->getRoomInfo();
    return "room " + std::to_string(index) + " (" + sizeText(info) + " at " +
           at(Cell{info->getColumnId(), info->getRowId()}) + ")";
}

// A room the player can ever take: any but a black one (a dark room is lit, a burning one burns out).
bool isPlayerRoom(const RoomSprite* room) {
    return room->getRoomInfo()->getRoomColorId() != ROOM_COLOR::BLACK;
}

std::string characterText(size_t index, const RunningSprite* character) {
    const char* kind = character->isRunningMan() ? "the running man"
                       : character->isMonster()  ? "a monster"
                                                 : "a neutral";
    return "character " + std::to_string(index) + " (" + kind + ")";
}

// ---- the key ---------------------------------------------------------------------------------------

// A swing of a long turning room reaches, with the rooms it pushes, no cell further than this from
// its pivot cell (its far end lies 4 cells out, the pushed 3 x 3 rooms turn about the same point).
constexpr int kLongRoomReach = 7;

// Whether some move could ever bring a room cell beside, above or below the key: swaps only exchange
// the places of rooms of one size, square rooms turn on their own cells, and only the long turning
// rooms sweep new cells.
bool anyRoomCanReach(const Cell& key) {
    const Cell around[4] = {{key.column - 1, key.row},
                            {key.column + 1, key.row},
                            {key.column, key.row - 1},
                            {key.column, key.row + 1}};
    for (const Cell& next : around) {
        if (roomIndexAt(next) >= 0) return true;
    }
    for (size_t i = 0; i < PlayScene::_listRooms.size(); ++i) {
        const RoomInfo* info = PlayScene::_listRooms.at(i)->getRoomInfo();
        if (!info->isRectangularRotateRoom()) continue;
        const engine::Size pivot = info->getPivotCellIndex();
        const int dx = std::abs(static_cast<int>(pivot.width) - key.column);
        const int dy = std::abs(static_cast<int>(pivot.height) - key.row);
        if (std::max(dx, dy) <= kLongRoomReach + 1) return true;
    }
    return false;
}

void keyWarnings(const Cell& key, std::vector<std::string>& out) {
    const std::string where = "the key at " + at(key);
    if (!isInside(key)) {
        out.push_back(where + " lies outside the 26x26 grid: no one can reach it");
        return;
    }
    const int inside = roomIndexAt(key);
    if (inside >= 0) {
        out.push_back(where + " lies inside " + roomText(inside) +
                      ", not beside a door or under a hole: the room's cell is taken for the key's");
        return;
    }
    const Cell above{key.column, key.row + 1};
    const int over = roomIndexAt(above);
    if (layoutAt(over, above) == CELL_TYPE::HOLE) {
        out.push_back(
            where + " lies right under the floor hole of " + roomText(over) + " at " + at(above) +
            ": a man walking onto the hole steps over it; only one already falling drops onto the key");
    }
    if (!anyRoomCanReach(key)) {
        out.push_back(where +
                      " has no room beside, above or below it, and no move can bring one: "
                      "nothing leads to it");
    }
}

// ---- the rooms ---------------------------------------------------------------------------------------

void roomWarnings(std::vector<std::string>& out) {
    const auto& rooms = PlayScene::_listRooms;
    bool anyPair = false;
    bool anyTurn = false;
    for (size_t i = 0; i < rooms.size(); ++i) {
        const RoomSprite* room = rooms.at(i);
        if (!isPlayerRoom(room)) continue;
        if (room->isRotateRoom()) {
            anyTurn = true;
            continue;
        }
        bool partner = false;
        for (size_t j = 0; j < rooms.size() && !partner; ++j) {
            const RoomSprite* other = rooms.at(j);
            partner = j != i && isPlayerRoom(other) && !other->isRotateRoom() &&
                      other->getRoomInfo()->getRoomSize() == room->getRoomInfo()->getRoomSize();
        }
        if (partner) {
            anyPair = true;
        } else {
            out.push_back(roomText(static_cast<int>(i)) +
                          " can be taken but never swapped: no other room the player can move has its size");
        }
    }
    if (!anyPair && !anyTurn)
        out.push_back("the player has nothing to do: no two movable rooms share a size and no room turns");
}

// ---- the characters ----------------------------------------------------------------------------------

void characterWarnings(std::vector<std::string>& out) {
    const auto& characters = PlayScene::_listRunningCharacters;
    std::vector<Cell> starts;
    for (size_t i = 0; i < characters.size(); ++i) {
        const RunningSprite* c = characters.at(i);
        const Cell start = cellOf(c->getInitPosition());
        starts.push_back(start);
        const std::string who = characterText(i, c);
        if (!isInside(start)) {
            out.push_back(who + " starts at " + at(start) + ", outside the 26x26 grid");
            continue;
        }
        const int room = roomIndexAt(start);
        if (room >= 0 && layoutAt(room, start) == CELL_TYPE::NONE)
            out.push_back(who + " starts at " + at(start) + ", a closed cell of " + roomText(room) +
                          ": inside the room's wall");
        for (size_t j = 0; j < i; ++j) {
            if (starts[j] == start)
                out.push_back(who + " and " + characterText(j, characters.at(j)) + " both start at " +
                              at(start));
        }
    }
    if (PlayScene::_listRunningMan.empty())
        out.push_back("the level has no running man: it can never be won");
}

}  // namespace

std::vector<std::string> boardWarnings() {
    std::vector<std::string> out;
    PlayScene* scene = PlayScene::getRunningPlayScene();
    if (!scene || !scene->getLevelInfo()) return out;
    std::vector<Cell> keys;
    for (ObjectSprite* object : scene->getLevelInfo()->getListObjects()) {
        if (object && object->isGoalKey()) keys.push_back(cellOf(object->getInitPosition()));
    }
    if (keys.empty()) out.push_back("the level has no key: it can never be won");
    if (keys.size() > 1)
        out.push_back("the level has " + std::to_string(keys.size()) +
                      " keys: reaching any one of them wins");
    for (const Cell& key : keys)
        keyWarnings(key, out);
    roomWarnings(out);
    characterWarnings(out);
    return out;
}
