// The play scene's side of the special rooms: thorns and fire kill, a switch lights every dark room of
// the building and wakes whoever sleeps there, a teleport sends a character to the other pad of its
// colour, and a fire moves on through open doors and holes into the rooms they face.
//
// The character checks run inside its movement step, when its front stays in its cell and its
// position and front lie in one room.

#include <cmath>
#include <vector>

#include "characters/RunningSprite.h"
#include "engine/base/Log.h"
#include "frame/CommonConstant.h"
#include "level/RoomInfo.h"
#include "play/PlayScene.h"
#include "rooms/RoomSprite.h"

using engine::Rect;
using engine::Size;
using engine::Vec2;

namespace {

Vec2 centreOf(const RoomSprite* room) {
    const Rect box = room->getBoundingBox();
    return Vec2(box.getMidX(), box.getMidY());
}

}  // namespace

float PlayScene::validFiringTime(float seconds) {
    if (std::isfinite(seconds) && seconds > 0.0f) return seconds;
    engine::log("PlayScene: the fire timing %g is no positive number of seconds; %g s is used", seconds,
                DEFAULT_FIRING_TIME);
    return DEFAULT_FIRING_TIME;
}

bool PlayScene::isWaitingForStart(const RunningSprite* c) const {
    if (!c || c->isNeutral()) return false;
    if (!_isRunningStarted) return true;
    return c->isMonster() && c->getActionByTag(TAG_START_DELAY) != nullptr;
}

// ---- traps ------------------------------------------------------------------------------------------

bool PlayScene::checkMoveInThornOrFireRoom(RunningSprite* c, RoomSprite* roomP, RoomSprite* roomF) {
    if (!c || !roomP || roomP != roomF || c->isDeath()) return false;
    const float foot = c->getBottomPosition().y;
    const bool onThorns =
        roomP->isHaveThorn() && foot >= roomP->getPositionY() && foot <= roomP->getThornPosY();
    if (!onThorns && !roomP->isFiringRoom()) return false;
    c->playDeathAnimationOnThornRoom();
    if (c->isRunningMan()) {
        // A trap's death is seen from the back; the level is lost at once.
        markLost(true);
        engine::log("PlayScene: the running man dies %s", onThorns ? "on thorns" : "in fire");
        playEndGameEffect(false);
    }
    return true;
}

// ---- the switch and the teleports -------------------------------------------------------------------

bool PlayScene::checkMoveInSpecialRoom(RunningSprite* c, RoomSprite* roomP, RoomSprite* roomF) {
    if (!c || !roomP || roomP != roomF) return false;
    if (roomP->isSwitchRoom()) {
        playTurnOnLightEffect(roomP);
        return false;
    }
    // A dead character reaches no pad.
    if (!roomP->isTeleportRoom() || c->isDeath()) return false;
    const Size& unit = CommonConstant::UNIT_SIZE;
    const Vec2 pad = centreOf(roomP);
    bool reached = false;
    if (c->isHorizontalMoving()) {
        reached = std::fabs(pad.x - c->getPositionX()) < 0.1f * unit.width;
    } else if (c->isVerticalMoving()) {
        reached = std::fabs(pad.y - c->getPositionY()) < 0.2f * unit.height;
    }
    if (!reached) return false;
    RoomSprite* partner = nullptr;
    const ROOM_COLOR colour = roomP->getRoomInfo()->getRoomColorId();
    for (size_t i = 0; i < _listRooms.size() && !partner; ++i) {
        RoomSprite* room = _listRooms.at(i);
        if (room != roomP && room->isTeleportRoom() && room->getRoomInfo()->getRoomColorId() == colour)
            partner = room;
    }
    // Without a partner the pad is a plain floor.
    if (!partner) return false;
    roomP->playActiveTeleportEffect();
    partner->playActiveTeleportEffect();
    c->stopAllSpecialMove();
    if (partner->isRoomMoving()) {
        // It waits, unseen, until the partner has landed (the partner's cells being laid let it out).
        c->freezeAndHiddenCharacter();
        partner->setUserObject(c);
        return true;
    }
    const Vec2 centre = centreOf(partner);
    c->setPosition(
        Vec2(centre.x, partner->getHeightOfStair(centre) + c->getBoundingBox().size.height / 2.0f));
    if (partner->isHibernateRoom()) {
        // Sent into the dark, it sleeps there with the others until the light.
        c->freezeAndHiddenCharacter();
        return true;
    }
    c->continueRunning(findNearestDoorDirection(c, partner));
    return true;
}

void PlayScene::playTurnOnLightEffect(RoomSprite* switchRoom) {
    if (!switchRoom) return;
    switchRoom->playSwitchOnEffect();
    for (size_t r = 0; r < _listRooms.size(); ++r) {
        RoomSprite* room = _listRooms.at(r);
        if (!room->isHibernateRoom()) continue;
        room->playTurnOnTheLightEffect();
        // Those asleep in it start now, once; a monster still waiting for its start time waits on.
        for (size_t i = 0; i < _listRunningCharacters.size(); ++i) {
            RunningSprite* c = _listRunningCharacters.at(i);
            if (!c->isFreeze() || c->isDeath() || isWaitingForStart(c)) continue;
            if (findRoomByPosition(c->getPosition()) != room) continue;
            c->activateCharacter();
            initStartRunningDirection(c);
        }
    }
}

// ---- fire -------------------------------------------------------------------------------------------

void PlayScene::checkFireToNextRoom(RoomSprite* room) {
    if (!room) return;
    // A room in transit or in the dark passes nothing on.
    if (room->isRoomMoving() || room->isHibernateRoom()) return;
    const RoomInfo* info = room->getRoomInfo();
    const Size size = info->getRoomSize();
    const int w = static_cast<int>(size.width);
    const int h = static_cast<int>(size.height);
    const int column = info->getColumnId();
    const int row = info->getRowId();
    const std::vector<CELL_TYPE> layout = info->getListCellProperties();
    if (w <= 0 || h <= 0 || layout.size() < static_cast<size_t>(w * h)) return;
    auto own = [&layout, w](int x, int y) { return layout[static_cast<size_t>(y * w + x)]; };
    auto grid = [](int r, int c) {
        return PlayGrid::isInside(r, c) ? _listCells.getCellType(r, c) : CELL_TYPE::NONE;
    };
    auto catchFire = [](int r, int c) {
        RoomSprite* next = getRoomForBasicCell(r, c);
        if (next && !next->isHibernateRoom()) next->setIsFire(true);
    };
    // Left wall, bottom to top.
    if (column > 0) {
        for (int y = 0; y < h; ++y) {
            if (own(0, y) == CELL_TYPE::DOOR && grid(row + y, column - 1) == CELL_TYPE::DOOR) {
                catchFire(row + y, column - 1);
                break;
            }
        }
    }
    // Ceiling, left to right.
    if (row + h < PlayGrid::GRID_SIZE) {
        for (int x = 0; x < w; ++x) {
            if (own(x, h - 1) == CELL_TYPE::HOLE && grid(row + h, column + x) == CELL_TYPE::HOLE) {
                catchFire(row + h, column + x);
                break;
            }
        }
    }
    // Right wall, top to bottom.
    if (column + w < PlayGrid::GRID_SIZE) {
        for (int y = h - 1; y >= 0; --y) {
            if (own(w - 1, y) == CELL_TYPE::DOOR && grid(row + y, column + w) == CELL_TYPE::DOOR) {
                catchFire(row + y, column + w);
                break;
            }
        }
    }
    // Floor, right to left.
    if (row > 0) {
        for (int x = w - 1; x >= 0; --x) {
            if (own(x, 0) == CELL_TYPE::HOLE && grid(row - 1, column + x) == CELL_TYPE::HOLE) {
                catchFire(row - 1, column + x);
                break;
            }
        }
    }
}
