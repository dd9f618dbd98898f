// The characters' way through the building: one character's step a frame, and the ladders, drops,
// landings and turning rooms it leads to.
//
// Every frame each character's next step is judged on the cells just ahead of it. The probes are taken
// once at the top of the step (MovementProbe: where its front is and will be, where it stands and will
// stand, the cells and rooms there); wherever a rule turns a character first and then moves it, the
// move asks the character for its next position again, after the turn, so that a fall that has just
// begun leaves the floor row at once (characters drop through pairs of holes).
//
// The step, updateRunningCharacterMoving2, tries its rules in this order; the first that applies ends it.
//
//   rule                            when                                    what happens
//   (first room cell)               it stands in a room for the first time  it has been inside the building
//   stepToTheKey                    the key's cell next, by a door or hole  the man walks in; others turn
//   stayInsideTheMapFromOutside     a monster or neutral outside the rooms  it walks up to them, or turns
//   stepWithinTheFrontCell          its front stays in its cell             the rules below, else walks on
//     keepInsideAtABlindWall          a wall ahead, nothing behind it         a climb or fall is stopped
//     enterWhatTheRoomAheadHolds      a room ahead                            spikes or fire, a special
//                                                                             room, stairs, a climb into it
//     (hole ahead)                    a hole in the floor ahead               it drops through
//     (door underfoot)                walking over a hole in the floor        it jumps down
//     (corner room)                   inside a quarter-turn room              it climbs, or leaves by an arm
//     (ladder underfoot)              a free ladder under its next step       it climbs
//   stepIntoTheNextCellOfTheRoom    its front enters a cell of its room     walks on, or turns at a wall
//   stepTowardsAnotherRoom          its front enters another room, or none  the rules below, in order
//     turnBackBeforeAClosedRoom       the room ahead is closed (or missing)   it turns back
//     enterTheBuildingFromTheStart    from its start cell into a room         it walks, climbs or drops in
//     checkForMoveNextRoom            matching doors, or holes                it goes through
//     (corner room)                   it is in a quarter-turn room            it climbs back, or turns
//     (otherwise)                                                             a fall lands towards a door;
//                                                                             a walk turns back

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

bool PlayScene::isBusy(const RunningSprite* c) {
    return c->isDeath() || c->isAttacking() || c->isPlayingAttackAnimation();
}

namespace {
bool isRoomCell(CELL_TYPE type) {
    return type != CELL_TYPE::NONE && type != CELL_TYPE::START && type != CELL_TYPE::GOAL;
}
bool hasLadderFor(const RoomSprite* room, const RunningSprite* c) {
    return room && room->isLadderAvailable(c);
}
bool hasFreeLadderFor(const RoomSprite* room, const RunningSprite* c) {
    return room && room->isLadderAvailableAndUnlock(c);
}
}  // namespace

bool PlayScene::isCollisioningWithOtherCharacter(RunningSprite* character) {
    if (!character || character->isDeath()) return false;
    const Rect mine = character->getCollisionRect();
    for (size_t i = 0; i < _listRunningCharacters.size(); ++i) {
        RunningSprite* other = _listRunningCharacters.at(i);
        if (other == character || !other->isCharacterVisible() || other->isDeath()) continue;
        if (character->isSameKind(other)) continue;
        if (mine.intersectsRect(other->getCollisionRect())) return true;
    }
    return false;
}

void PlayScene::advance(RunningSprite* c) {
    updateManPositionInRoom(c, c->getNextMovingPos());
}

PlayScene::MovementProbe PlayScene::probeMovement(RunningSprite* c) {
    MovementProbe m;
    m.forward = c->getBoundingForwardPos();
    m.nextForward = c->getNextBoundingForwardPos();
    m.np = c->getNextMovingPos();
    m.cellF = getCellIndex(m.forward);
    m.cellNF = getCellIndex(m.nextForward);
    m.cellP = getCellIndex(c->getPosition());
    m.cellNP = getCellIndex(m.np);
    m.typeF = getCellType(m.cellF);
    m.typeNF = getCellType(m.cellNF);
    m.typeP = getCellType(m.cellP);
    m.roomF = getRoomForBasicCell(m.cellF);
    m.roomNF = getRoomForBasicCell(m.cellNF);
    m.roomP = getRoomForBasicCell(m.cellP);
    return m;
}

void PlayScene::updateRunningCharacterMoving2(RunningSprite* c) {
    const MovementProbe m = probeMovement(c);
    // The first room cell it stands in marks it as having been inside the building.
    if (!c->isEnterAnyRoom() && isRoomCell(m.typeP)) c->setEnterRoom();
    if (stepToTheKey(c, m) || stayInsideTheMapFromOutside(c, m)) return;
    if (m.cellF == m.cellNF) {
        stepWithinTheFrontCell(c, m);
    } else if (isTwoCellsInSameRoom(m.cellF, m.cellNF)) {
        stepIntoTheNextCellOfTheRoom(c, m);
    } else {
        stepTowardsAnotherRoom(c, m);
    }
}

bool PlayScene::stepToTheKey(RunningSprite* c, const MovementProbe& m) {
    if (m.typeNF != CELL_TYPE::GOAL || (m.typeF != CELL_TYPE::DOOR && m.typeF != CELL_TYPE::HOLE))
        return false;
    if (c->isRunningMan()) {
        updateManPositionInRoom(c, m.np);
    } else {
        c->goBack(m.roomP);
        advance(c);
        increaseLockLadderForUnderRoom(c);
    }
    return true;
}

bool PlayScene::stayInsideTheMapFromOutside(RunningSprite* c, const MovementProbe& m) {
    if (m.roomP || m.roomF || c->isRunningMan() ||
        (m.typeF != CELL_TYPE::START && m.typeF != CELL_TYPE::GOAL))
        return false;
    if (c->isEnterAnyRoom()) {
        engine::log("Prevent go out map");
        c->stopAllSpecialMove();
        if (c->isClimbUp()) {
            c->climbDown();
        } else {
            c->goBack(nullptr);
            increaseLockLadderForUnderRoom(c);
        }
    } else if (getUnderCellType(m.cellP) == CELL_TYPE::HOLE) {
        if (!c->isHorizontalMoving()) return true;
        if (checkForMovingHorizontalOverVerticalDoor(c, m.roomP, m.cellNP, m.cellNF, m.np)) {
            engine::log("nhan vat di chuyen ngang cua thong Vertical va bi roi xuong");
            return true;
        }
        updateManPositionInRoom(c, m.np);
    } else if (m.typeNF == CELL_TYPE::START || m.typeNF == CELL_TYPE::GOAL || m.typeNF == CELL_TYPE::DOOR) {
        updateManPositionInRoom(c, m.np);
    } else {
        c->goBack(nullptr);
        increaseLockLadderForUnderRoom(c);
    }
    return true;
}

void PlayScene::stepWithinTheFrontCell(RunningSprite* c, const MovementProbe& m) {
    // A wall ahead with no room in front skips the room checks and the hole ahead.
    bool facingTheVoid = false;
    if (m.typeF == CELL_TYPE::NONE && m.typeNF == CELL_TYPE::NONE) {
        if (keepInsideAtABlindWall(c, m)) return;
        facingTheVoid = m.roomF == nullptr;
    }
    if (!facingTheVoid && m.roomF && enterWhatTheRoomAheadHolds(c, m)) return;
    if (!facingTheVoid && m.typeNF == CELL_TYPE::HOLE && c->isHorizontalMoving() && !isBusy(c) &&
        !isCollisioningWithOtherCharacter(c) &&
        checkForMovingHorizontalOverVerticalDoor(c, m.roomP, m.cellNP, m.cellNF, m.np)) {
        engine::log("nhan vat di chuyen ngang cua thong Vertical va bi roi xuong");
        return;
    }
    if (m.typeP == CELL_TYPE::DOOR && c->isHorizontalMoving() &&
        checkForMovingHorizontalOverHorizontalDoor(c, m.cellP, m.roomP)) {
        engine::log("nhan vat di chuyen ngang cua thong Horizontal nhay xuong");
        return;
    }
    if (m.roomP && m.roomP->isSquareRotateRoom() &&
        updateRunningCharacterInSquareRotateRoom(c, m.roomP, m.roomF, m.cellP, m.cellF)) {
        engine::log("xu ly nhan vat di chuyen trong phong xoay 360");
        return;
    }
    RoomSprite* underfoot = findRoomByPosition(c->getNextBottomPosition());
    if (hasFreeLadderFor(underfoot, c) && !isBusy(c) && doClimLadder(c, m.roomP, true)) {
        engine::log("xu ly treo len cau thang");
        return;
    }
    updateManPositionInRoom(c, m.np);
}

bool PlayScene::keepInsideAtABlindWall(RunningSprite* c, const MovementProbe& m) {
    if (c->isClimbUp()) {
        const Size bottom = getCellIndex(c->getBottomPosition());
        RoomSprite* r = getRoomForBasicCell(bottom);
        if (!isTwoCellsInSameRoom(bottom, m.cellF) && r) {
            engine::log("Prevent go out map with climb up");
            c->stopAllSpecialMove();
            c->setPositionY(r->getGlobalRoomHeight() - c->getBoundingBox().size.height / 2.0f);
            c->climbDown();
            return true;
        }
    } else if (c->isFallingDown()) {
        const Size top = getCellIndex(c->getTopPosition());
        RoomSprite* r = getRoomForBasicCell(top);
        if (!isTwoCellsInSameRoom(top, m.cellF) && r) {
            engine::log("Prevent go out map with falling down");
            c->stopAllSpecialMove();
            c->setPositionY(r->getPositionY() + c->getBoundingBox().size.height / 2.0f);
            c->continueRunning(MOVE_DIRECTION::NONE);
            return true;
        }
    } else if (c->isEnterAnyRoom()) {
        // A monster walking through a wall in the middle of a room turns back, and the step goes on.
        engine::log("Xu ly loi quai cap 2 di xuyen qua tuong o giua phong");
        c->goBack(nullptr);
        increaseLockLadderForUnderRoom(c);
    }
    return false;
}

bool PlayScene::enterWhatTheRoomAheadHolds(RunningSprite* c, const MovementProbe& m) {
    if (checkMoveInThornOrFireRoom(c, m.roomP, m.roomF)) {
        engine::log("di chuyen vao o chong");
        return true;
    }
    if (checkMoveInSpecialRoom(c, m.roomP, m.roomF)) {
        engine::log("di chuyen vao o dac biet");
        return true;
    }
    if ((c->isFallingDown() || c->isClimbDown()) && m.roomF->isHaveStairAtPosX(c->getPositionX()) &&
        checkForLandingInWithRoomHaveStair(c, m.roomF, m.np)) {
        engine::log("nhan vat roi cham dat phong co thang bo");
        return true;
    }
    if (c->isClimbUp() && checkForClimUpToNewRoom(c, m.roomF, m.roomNF, m.np)) {
        engine::log("nhan vat treo len phong moi");
        return true;
    }
    return false;
}

void PlayScene::stepIntoTheNextCellOfTheRoom(RunningSprite* c, const MovementProbe& m) {
    if (m.typeNF != CELL_TYPE::NONE) {
        engine::log("di chuyen giua o nam chung phong");
        updateManPositionInRoom(c, m.np);
        return;
    }
    // An inner wall.
    if (m.roomP && m.roomP->isSquareRotateRoom()) {
        if (updateRunningCharacterInSquareRotateRoom(c, m.roomP, m.roomF, m.cellP, m.cellF))
            engine::log("xu ly cho phong xoay 360 goc vuong");
        return;
    }
    if (!c->isVerticalMoving()) {
        c->goBack(m.roomF);
        unlockLadderForUnderRoom(c, nullptr);
        return;
    }
    if (getLeftCellType(m.cellF) != CELL_TYPE::NONE) {
        if (m.roomF) m.roomF->lockLadder(c);
        c->continueRunning(MOVE_DIRECTION::LEFT);
    } else if (getRightCellType(m.cellF) != CELL_TYPE::NONE) {
        if (m.roomF) m.roomF->lockLadder(c);
        c->continueRunning(MOVE_DIRECTION::RIGHT);
    } else {
        c->goBack(m.roomF);
        unlockLadderForUnderRoom(c, nullptr);
    }
}

void PlayScene::stepTowardsAnotherRoom(RunningSprite* c, const MovementProbe& m) {
    if (turnBackBeforeAClosedRoom(c, m) || enterTheBuildingFromTheStart(c, m)) return;
    if (checkForMoveNextRoom(c, m.typeF, m.typeNF, m.roomF, m.roomNF, m.np)) {
        engine::log("xu ly di chuyen sang phong tiep theo");
        return;
    }
    if (m.roomP && m.roomP->isSquareRotateRoom()) {
        if (!c->isDeath() && (c->isClimbDown() || c->isFallingDown())) {
            if (isCollisioningWithOtherCharacter(c)) {
                c->continueRunning(MOVE_DIRECTION::NONE);
            } else {
                c->climbUp();
            }
        } else if (c->isClimbUp()) {
            c->climbDown();
            m.roomP->lockLadder(c);
        } else {
            c->goBack(m.roomP);
        }
        return;
    }
    if (c->isClimbDown() || c->isFallingDown()) {
        c->continueRunning(m.roomF ? findNearestDoorDirection(c, m.roomF) : MOVE_DIRECTION::NONE);
    } else {
        c->goBack(m.roomF);
        increaseLockLadderForUnderRoom(c);
    }
}

bool PlayScene::turnBackBeforeAClosedRoom(RunningSprite* c, const MovementProbe& m) {
    if (!((m.roomNF && !m.roomNF->isCanEnter()) || (!m.roomNF && m.roomP && !c->isRunningMan())))
        return false;
    c->goBack(m.roomP);
    advance(c);
    if (m.roomP &&
        (c->isClimbingLadder() || (c->isSamurai() && c->isFallingDown() && hasLadderFor(m.roomP, c))))
        m.roomP->lockLadder(c);
    increaseLockLadderForUnderRoom(c);
    return true;
}

bool PlayScene::enterTheBuildingFromTheStart(RunningSprite* c, const MovementProbe& m) {
    if (!m.roomNF || m.typeF != CELL_TYPE::START) return false;
    if (m.typeNF == CELL_TYPE::DOOR || m.typeNF == CELL_TYPE::START) {
        c->setPosition(m.np);
    } else if (m.typeNF == CELL_TYPE::HOLE) {
        if (!doClimLadder(c, m.roomNF, false)) doJumpDown(c, false);
    }
    return true;
}

void PlayScene::updateManPositionInRoom(RunningSprite* c, Vec2 target) {
    RoomSprite* r = findRoomByPosition(target);
    const Size& unit = CommonConstant::UNIT_SIZE;
    const float halfHeight = c->getBoundingBox().size.height / 2.0f;
    if (c->isPlayingSpecialMove()) {
        if (!c->isClimbUp()) return;
        if (!r) {
            c->stopAllSpecialMove();
            c->climbDown();
            return;
        }
        const float roomTop = r->getPositionY() + r->getRoomInfo()->getRoomSize().height * unit.height;
        if (c->getTopPosition().y >= roomTop) {
            const Size above = getCellIndex(c->getPosition()) + Size(0.0f, 1.0f);
            RoomSprite* upper = getRoomForBasicCell(above);
            if (getCellType(above) == CELL_TYPE::HOLE && upper && upper->isCanEnter()) {
                engine::log("tiếp tục di chuyển");
            } else {
                c->stopAllSpecialMove();
                c->climbDown();
                increaseLockLadderForUnderRoom(c);
            }
        }
        return;
    }
    if (r) {
        if (!r->isCanEnter()) {
            c->goBack(r);
            increaseLockLadderForUnderRoom(c);
        } else if (r->isHaveStairAtPosX(target.x)) {
            const float h = r->getHeightOfStair(target);
            if (c->isFallingDown() || c->isClimbDown()) {
                if (target.y < h + halfHeight) {
                    c->continueRunning(findNearestDoorDirection(c, r));
                    target.y = h + halfHeight;
                }
            } else if (c->isClimbUp()) {
                // Climbing: the stair does not carry it.
            } else if (c->getPositionY() > h + unit.height) {
                c->jumpDownFromMiddleRoom();
            } else {
                if (h > r->getPositionY()) {
                    const ObjectSprite* stair = r->getStairAtPosX(target.x);
                    const bool mirrored = stair && stair->isLeft();
                    const bool left = c->isRunningLeft();
                    if (mirrored == left) {
                        c->enterStairUp();
                    } else {
                        c->enterStairDown();
                    }
                } else {
                    c->enterNormalHorizontalMove();
                }
                target.y = h + halfHeight;
            }
        } else if (r->isLadderAvailableAndUnlock(c)) {
            engine::log("xu ly viec treo cau thang");
        } else {
            c->enterNormalHorizontalMove();
        }
    }
    c->setPosition(target);
}

bool PlayScene::checkForMoveNextRoom(RunningSprite* c, CELL_TYPE typeF, CELL_TYPE typeNF, RoomSprite* roomF,
                                     RoomSprite* roomNF, const Vec2& np) {
    if (typeF != typeNF || (typeF != CELL_TYPE::DOOR && typeF != CELL_TYPE::HOLE)) return false;
    if (!roomNF || !roomNF->isCanEnter()) return false;
    if (typeF == CELL_TYPE::DOOR) {
        updateManPositionInRoom(c, np);
        if (roomF && roomF->isHaveLadder()) roomF->unlockLadder(c);
        if (roomNF->isHaveLadder()) roomNF->unlockLadder(c);
    } else if (c->isClimbUp()) {
        updateManPositionInRoom(c, np);
    } else if (c->isFallingDown() || c->isClimbDown()) {
        if (roomNF->isLadderAvailable(c)) {
            roomNF->unlockLadder(c);
            if (c->isWolverine() || c->isSamurai()) {
                c->continueRunning(MOVE_DIRECTION::NONE);
            } else if (c->isFallingDown()) {
                c->continueRunning(findNearestDoorDirection(c, roomF));
            } else {
                doClimLadder(c, roomNF, false);
            }
        } else {
            c->continueRunning(findNearestDoorDirection(c, roomF));
        }
    }
    if (c->isClimbingLadder()) {
        increaseLockLadderForUnderRoom(c);
    } else {
        unlockLadderForUnderRoom(c, nullptr);
    }
    return true;
}

// ---- ladders, falls and the small turning rooms
// -------------------------------------------------------------

bool PlayScene::doClimLadder(RunningSprite* c, RoomSprite* room, bool up) {
    if (!room || !room->isLadderAvailable(c) || !room->isLadderUnlocked(c)) return false;
    const float ladderX = room->getLadderPositionX();
    engine::log("running (%f, %f) - ladder %f", c->getPositionX(), c->getPositionY(), ladderX);
    const float unit = CommonConstant::UNIT_SIZE.width;
    if (std::fabs(c->getPositionX() - ladderX) >= 0.1f * unit) {
        const bool behind = (c->isRunningLeft() && c->getPositionX() < ladderX) ||
                            (c->isRunningRight() && c->getPositionX() > ladderX);
        if (behind) return false;
        advance(c);
        return true;
    }
    c->setPositionX(ladderX);
    if (up) {
        c->climbUp();
    } else {
        c->climbDown();
        RoomSprite* here = findRoomByPosition(c->getPosition());
        if (here && here != room) {
            engine::log("Khi nhan vat treo xuong --> unlock thang cho phong o tren");
            here->unlockLadder(c);
        }
    }
    room->lockLadder(c);
    advance(c);
    return true;
}

bool PlayScene::doJumpDown(RunningSprite* c, bool fromClimbUp) {
    const Size cellN = getCellIndex(c->getNextMovingPos());
    const Size cellB = cellN - Size(0.0f, 1.0f);
    const CELL_TYPE typeN = getCellType(cellN);
    const CELL_TYPE typeB = getUnderCellType(cellN);
    if (isTwoCellsInSameRoom(cellN, cellB)) {
        if (!c->isFallingDown()) {
            if (typeB == CELL_TYPE::HOLE) {
                c->jumpDown();
                advance(c);
                return true;
            }
            if (typeB == CELL_TYPE::FLOOR || typeB == CELL_TYPE::SPACE) {
                if (c->isClimbingLadder()) {
                    c->jumpDown();
                } else {
                    c->jumpDownFromMiddleRoom();
                }
                advance(c);
                return true;
            }
        }
        if (!fromClimbUp || !c->isClimbUp()) {
            advance(c);
            return false;
        }
        RoomSprite* r = findRoomByPosition(c->getBottomPosition());
        if (!r) return false;
        if (c->getBottomPosition().y > r->getPositionY()) {
            c->jumpDown();
            advance(c);
            return true;
        }
        return false;
    }
    RoomSprite* r = getRoomForBasicCell(cellB);
    if (!r || !r->isCanEnter()) {
        advance(c);
        return false;
    }
    if ((typeN == CELL_TYPE::HOLE && typeB == CELL_TYPE::HOLE) ||
        (!findRoomByPosition(c->getPosition()) && typeB == CELL_TYPE::HOLE)) {
        c->jumpDown();
        advance(c);
        return true;
    }
    advance(c);
    return false;
}

bool PlayScene::checkForMovingHorizontalOverVerticalDoor(RunningSprite* c, RoomSprite* roomP,
                                                         const Size& cellNP, const Size& /*cellNF*/,
                                                         const Vec2& np) {
    const CELL_TYPE below = getUnderCellType(cellNP);
    if (below != CELL_TYPE::HOLE && below != CELL_TYPE::GOAL) return false;
    RoomSprite* r = getRoomForUnderCell(cellNP);
    if (!r) {
        doJumpDown(c, false);
        return true;
    }
    if (!r->isCanEnter()) {
        updateManPositionInRoom(c, np);
        return true;
    }
    if (r->isLadderAvailable(c)) {
        if (!r->isLadderUnlocked(c)) {
            updateManPositionInRoom(c, np);
            return true;
        }
        if (!doClimLadder(c, r, false)) doJumpDown(c, false);
        if (roomP && roomP->isSquareRotateRoom()) roomP->unlockLadder(c);
        return true;
    }
    doJumpDown(c, false);
    return true;
}

bool PlayScene::checkForMovingHorizontalOverHorizontalDoor(RunningSprite* c, const Size& cellP,
                                                           RoomSprite* roomP) {
    RoomSprite* r = getRoomForUnderCell(cellP);
    const CELL_TYPE below = getUnderCellType(cellP);
    if (!r || r != roomP || (below != CELL_TYPE::FLOOR && below != CELL_TYPE::SPACE)) return false;
    const float stair = r->getHeightOfStair(c->getPosition());
    if (std::fabs(c->getBottomPosition().y - stair) > 0.1f * CommonConstant::UNIT_SIZE.height) {
        doJumpDown(c, false);
        return true;
    }
    return false;
}

bool PlayScene::checkForClimUpToNewRoom(RunningSprite* c, RoomSprite* roomF, RoomSprite* roomNF,
                                        const Vec2& /*np*/) {
    if (!c->isClimbUp() || !roomF) return false;
    const float halfHeight = c->getBoundingBox().size.height / 2.0f;
    if (c->isSamurai() || c->isWolverine()) {
        RoomSprite* rb = findRoomByPosition(c->getBottomPosition());
        RoomSprite* rt = findRoomByPosition(c->getTopPosition());
        if (rb && rt && rb != rt) {
            const bool holes = getCellType(getCellIndex(c->getBottomPosition())) == CELL_TYPE::HOLE &&
                               getCellType(getCellIndex(c->getTopPosition())) == CELL_TYPE::HOLE;
            if (!holes) {
                engine::log("Prevent climb over block room");
                c->stopAllSpecialMove();
                c->setPositionY(rb->getGlobalRoomHeight() - halfHeight);
                c->climbDown();
                return true;
            }
        }
    }
    auto unlockBelow = [&] {
        RoomSprite* under = getRoomForUnderCell(getCellIndex(c->getPosition()));
        if (under && under != roomF) unlockLadderForUnderRoom(c, under);
    };
    if (hasFreeLadderFor(roomNF, c)) {
        if (c->getNextBottomPosition().y < roomF->getPositionY()) return false;
        if (c->isWolverine() || c->isSamurai()) {
            c->stopAllSpecialMove();
            c->setPositionY(roomF->getPositionY() + halfHeight);
            c->continueRunning(MOVE_DIRECTION::NONE);
        } else {
            engine::log("các nhân vật khác tiếp tục trèo lên");
        }
        doClimLadder(c, roomNF, true);
        unlockBelow();
        return true;
    }
    if (hasLadderFor(roomNF, c)) return false;
    if (!(c->getNextBottomPosition().y > roomF->getPositionY())) return false;
    c->stopAllSpecialMove();
    c->setPositionY(roomF->getPositionY() + halfHeight);
    c->continueRunning(findNearestDoorDirection(c, roomF));
    unlockBelow();
    return true;
}

bool PlayScene::checkForLandingInWithRoomHaveStair(RunningSprite* c, RoomSprite* room, const Vec2& np) {
    if (!room || (!c->isFallingDown() && !c->isClimbDown())) return false;
    if (c->getNextBottomPosition().y > room->getHeightOfStair(np) || c->isPlayingPrepairToClimb())
        return false;
    if (c->isClimbDown()) room->lockLadder(c);
    c->continueRunning(findNearestDoorDirection(c, room));
    c->setPositionY(room->getHeightOfStair(c->getPosition()) + c->getBoundingBox().size.height / 2.0f);
    return true;
}

bool PlayScene::updateRunningCharacterInSquareRotateRoom(RunningSprite* c, RoomSprite* roomP,
                                                         RoomSprite* roomF, const Size& cellP,
                                                         const Size& /*cellF*/) {
    if (c->isDeath() || !roomP) return false;
    const float rowBottom = cellP.height * CommonConstant::UNIT_SIZE.height;
    const Size above = cellP + Size(0.0f, 1.0f);
    const Size below = cellP - Size(0.0f, 1.0f);
    const Size left = cellP - Size(1.0f, 0.0f);
    const Size right = cellP + Size(1.0f, 0.0f);
    auto standOnCentre = [&] {
        c->setPositionY(rowBottom + c->getBoundingBox().size.height / 2.0f);
        c->stopRunning();
    };
    auto leaveByAnArm = [&] {
        if (getCellType(left) != CELL_TYPE::NONE) {
            if (roomF) roomF->lockLadder(c);
            c->stopAllSpecialMove();
            standOnCentre();
            c->continueRunning(MOVE_DIRECTION::LEFT);
        } else if (getCellType(right) != CELL_TYPE::NONE) {
            c->stopAllSpecialMove();
            if (roomF) roomF->lockLadder(c);
            standOnCentre();
            c->continueRunning(MOVE_DIRECTION::RIGHT);
        } else {
            engine::log("stop");
        }
        return true;
    };
    if (c->isClimbUp()) {
        if (getCellType(above) != CELL_TYPE::NONE || getRoomForBasicCell(above) != roomP) return false;
        if (c->getNextBottomPosition().y < rowBottom) return false;
        return leaveByAnArm();
    }
    if (c->isClimbDown() || c->isFallingDown()) {
        if (getCellType(below) != CELL_TYPE::NONE || getRoomForBasicCell(below) != roomP) return false;
        if (c->getNextBottomPosition().y > rowBottom) return false;
        return leaveByAnArm();
    }
    const bool runningRight = c->isRunningRight();
    const bool runningLeft = c->isRunningLeft();
    if (!runningRight && !runningLeft) return false;
    const Size side = runningRight ? right : left;
    if (getCellType(side) != CELL_TYPE::NONE || getRoomForBasicCell(side) != roomP ||
        !roomP->isLadderAvailable(c))
        return false;
    if (isCollisioningWithOtherCharacter(c)) return true;
    bool climbed = false;
    if (getCellType(above) != CELL_TYPE::NONE) {
        climbed = doClimLadder(c, roomP, true);
    } else if (getCellType(below) != CELL_TYPE::NONE) {
        climbed = doClimLadder(c, roomP, false);
    } else {
        if (runningRight) c->goBack(roomF);
        return false;
    }
    if (!climbed) return false;
    engine::log("treo len trong phong 360");
    return true;
}

namespace {
// The rooms under `room`: the room under its lower-left cell, and for a room six cells wide also the
// one under its fourth column when that is another room.
std::vector<RoomSprite*> roomsUnder(RoomSprite* room) {
    std::vector<RoomSprite*> out;
    if (!room) return out;
    const RoomInfo* info = room->getRoomInfo();
    RoomSprite* first = PlayScene::getRoomForBasicCell(info->getRowId() - 1, info->getColumnId());
    if (first) out.push_back(first);
    if (static_cast<int>(info->getRoomSize().width) == 6) {
        RoomSprite* second = PlayScene::getRoomForBasicCell(info->getRowId() - 1, info->getColumnId() + 3);
        if (second && second != first) out.push_back(second);
    }
    return out;
}
}  // namespace

void PlayScene::unlockLadderForUnderRoom(RunningSprite* c, RoomSprite* room) {
    std::vector<RoomSprite*> rooms;
    if (room) {
        rooms = roomsUnder(room);
    } else if (RoomSprite* under = getRoomForUnderCell(getCellIndex(c->getPosition()))) {
        rooms.push_back(under);
    }
    for (RoomSprite* r : rooms) {
        if (r->isHaveLadder() && !r->isLadderUnlocked(c)) r->unlockLadder(c);
    }
}

void PlayScene::increaseLockLadderForUnderRoom(RunningSprite* c) {
    std::vector<RoomSprite*> rooms;
    if (RoomSprite* here = findRoomByPosition(c->getPosition())) {
        rooms = roomsUnder(here);
    } else if (RoomSprite* under = getRoomForUnderCell(getCellIndex(c->getPosition()))) {
        rooms.push_back(under);
    }
    for (RoomSprite* r : rooms) {
        if (!r->isHaveLadder() || r->isLadderUnlocked(c)) continue;
        if (r->isLadderAvailable(c) && c->isClimbingLadder()) continue;
        r->increaseLockLadderCounter(c);
    }
}
