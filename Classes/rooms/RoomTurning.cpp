// The room's turning: the finger's drag about the pivot, the snap to a quarter, the rooms a swinging
// long room pushes aside, the turn's cells and the states of the items it carries.
#include "rooms/RoomSprite.h"

#include <algorithm>
#include <cmath>

#include "characters/ObjectSprite.h"
#include "characters/RunningSprite.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/base/Log.h"
#include "frame/CommonConstant.h"
#include "frame/GameUtils.h"
#include "level/RoomInfo.h"
#include "rooms/RoomHost.h"

using engine::Size;
using engine::Vec2;

namespace {

// The finger's turn in degrees per radian, as the turns were tuned.
constexpr float kDegreesPerRadian = 57.29578f;
constexpr uint8_t kOutOfUseOpacity = 100;
constexpr int kGridSize = 26;

}  // namespace

// ---- turning ------------------------------------------------------------------------------------

void RoomSprite::retakeTurnReference() {
    _referenceAngle = _turnedAngle;
    _refRoundedPoints = _listRoundedPoints;
    _refDoorQuads = _listDoorQuads;
    _refWayPoints = _listWayPoints;
    _refThornPoints = _listThornPoints;
    for (ObjectSprite* item : _listItems)
        _itemReferences[item] = ItemReference{item->getPosition(), item->getRotation()};
}

uint8_t RoomSprite::getItemStateOpacity(const ObjectSprite* item) const {
    if (!isRectangularRotateRoom() || !item) return 255;
    const float r = GameUtils::roundf(item->getRotation());
    if (item->isLongLadder() || item->isShortLadderTwoDirects())
        return isMultipleOf(r, 180.0f) ? 255 : kOutOfUseOpacity;
    return isMultipleOf(r, 360.0f) ? 255 : kOutOfUseOpacity;
}

void RoomSprite::setRotateAngle(float angle) {
    setRotateAngle(angle, _roomInfo->getPivotPosition(), Vec2::ZERO);
}

void RoomSprite::setRotateAngle(float angle, const Vec2& pivot, const Vec2& offset) {
    if (!isRotateRoom()) return;  // fixed rooms never turn
    if (pivot == Vec2(-1.0f, -1.0f)) return;
    if (!std::isfinite(angle)) {
        engine::log("RoomSprite::setRotateAngle: the angle is no number; the room keeps %f", _rotateAngle);
        return;
    }
    const float d = angle - _rotateAngle;
    if (!(pivot == _referencePivot)) {
        retakeTurnReference();
        _referencePivot = pivot;
    }
    _turnedAngle += d;
    const float turned = _turnedAngle - _referenceAngle;
    const float rho = turned * RADIANS_PER_DEGREE;
    const float cs = std::cos(rho);
    const float sn = std::sin(rho);
    auto turn = [&](const Vec2& p) {
        const Vec2 v = p - pivot;
        return Vec2(pivot.x + v.x * cs - v.y * sn - offset.x, pivot.y + v.x * sn + v.y * cs - offset.y);
    };
    auto turnAll = [&](const std::vector<Vec2>& from, std::vector<Vec2>& to) {
        to.resize(from.size());
        for (size_t i = 0; i < from.size(); ++i)
            to[i] = turn(from[i]);
    };
    turnAll(_refRoundedPoints, _listRoundedPoints);
    turnAll(_refWayPoints, _listWayPoints);
    turnAll(_refThornPoints, _listThornPoints);
    _listDoorQuads.resize(_refDoorQuads.size());
    for (size_t i = 0; i < _refDoorQuads.size(); ++i)
        turnAll(_refDoorQuads[i], _listDoorQuads[i]);

    _rotateAngle = (angle >= -360.0f && angle <= 360.0f) ? angle : std::fmod(angle, 360.0f);
    if (_roomInfo->isRotateLineRoom()) {
        if (isMultipleOf(_rotateAngle, 180.0f)) {
            _roomInfo->setRoomStateIndex(0);
            _activeLadder = getLadder();
        } else if (isMultipleOf(_rotateAngle, 90.0f)) {
            _roomInfo->setRoomStateIndex(1);
            _activeLadder = nullptr;
        }
    } else {
        _roomInfo->updateRoomStateByRotateAngle(_rotateAngle);
    }
    const bool keepLadders = _roomInfo->isRotate90Room();
    for (ObjectSprite* item : _listItems) {
        if (keepLadders && item->isLadder()) continue;
        auto it = _itemReferences.find(item);
        if (it == _itemReferences.end()) continue;
        item->setPosition(turn(it->second.position));
        item->setRotation(it->second.rotation - turned);
    }
    // Items are judged by the turn they now have.
    updateObjectItemStateByRotateAngle();
    if (!(offset == Vec2::ZERO)) retakeTurnReference();
    markShapesDirty();
}

void RoomSprite::setInitRotateAngle(float angle) {
    if (!isRotateRoom()) {
        engine::log("RoomSprite::setInitRotateAngle: a fixed room does not turn");
        return;
    }
    if (!std::isfinite(angle) || !isMultipleOf(angle, 90.0f)) {
        engine::log("RoomSprite::setInitRotateAngle: %f is no quarter turn; the room stands at 0", angle);
        angle = 0.0f;
    }
    // A level gives 0, 90, 180 or 270; a negative quarter turn is the same place.
    angle = std::fmod(angle, 360.0f);
    if (angle < 0.0f) angle += 360.0f;
    _baseAngle = angle;
    const Size& unit = CommonConstant::UNIT_SIZE;
    if (isRectangularRotateRoom()) {
        _roomInfo->setRoomStateIndex(
            RoomInfo::getRoomStateForRotateAngle(_roomInfo->getRoomType(), angle, _roomInfo->getRoomState()));
        _roomInfo->synchronizeRoomState();
        // The pivot of the state it stands in; the offsets keep it on the cells its placement names.
        const Vec2 pivot = _roomInfo->getPivotPosition();
        if (angle == 180.0f) {
            setRotateAngle(180.0f, pivot, Vec2(3.0f * unit.width, 0.0f));
        } else if (angle == 270.0f) {
            setRotateAngle(270.0f, pivot, Vec2(-3.0f * unit.width, 0.0f));
        } else {
            setRotateAngle(angle);
        }
        return;
    }
    setRotateAngle(angle);
    _roomInfo->synchronizeRoomState();
    // Every square turning room has one ladder, at its centre, never shown.
    if (getLadder()) return;
    if (ObjectSprite* ladder = ObjectSprite::create(OBJECT_TYPE::LADDER)) {
        ladder->setVisible(false);
        addItem(ladder);
    }
}

void RoomSprite::updateObjectItemStateByRotateAngle() {
    if (!isRectangularRotateRoom()) return;
    // Only a ladder in use is the active one, whatever order the items came in.
    _activeLadder = nullptr;
    for (ObjectSprite* item : _listItems) {
        const float r = GameUtils::roundf(item->getRotation());
        if (item->isLadder()) {
            const uint8_t opacity = getItemStateOpacity(item);
            // A dark room's ladders stay hidden until it is lit.
            if (!_isHibernateRoom) item->setOpacity(opacity);
            if (opacity == 255) _activeLadder = item;
        } else if (item->isStair() || item->isThorn()) {
            engine::log("objectItem->getRotation() = %f", item->getRotation());
            item->setOpacity(isMultipleOf(r, 360.0f) ? 255 : kOutOfUseOpacity);
        }
    }
    updateListStairPos();
}

void RoomSprite::setListEffectedRoom(const engine::Vector<RoomSprite*>& rooms) {
    _listEffectedRooms = rooms;
}

void RoomSprite::setTouchBegin(const Vec2& p) {
    if (!isRotateRoom()) return;
    _lastTouchVector = p - _roomInfo->getPivotPosition();
    setIsRoomRotating(true);
}

void RoomSprite::resetMovedRooms() {
    for (RoomSprite* moved : _listMovedRooms) {
        moved->setPosition(moved->getRoomInfo()->getBasePosition());
        moved->setMoveByRectangularRoom(nullptr);
        moved->setIsRoomRotating(false);
    }
    _listMovedRooms.clear();
    engine::log("reset room post");
    // The room goes back with them: left turned with nothing pushed, it would claim their cells.
    setRotateAngle(_baseAngle);
}

void RoomSprite::setTouchMove(const Vec2& p) {
    if (!isRotateRoom()) return;
    const Vec2 v = p - _roomInfo->getPivotPosition();
    if (v == Vec2::ZERO) return;
    if (_lastTouchVector == Vec2::ZERO) {
        _lastTouchVector = v;
        return;
    }
    const float delta = v.getAngle(_lastTouchVector);
    float angle = _rotateAngle - delta * kDegreesPerRadian;
    if (isSquareRotateRoom()) {
        setRotateAngle(angle);
        _lastTouchVector = v;
        return;
    }
    if (angle - _baseAngle > 90.0f) angle = _baseAngle + 90.0f;
    if (angle - _baseAngle < -90.0f) angle = _baseAngle - 90.0f;
    engine::Vector<RoomSprite*> inTheWay = getListRoomWillSwap(delta);
    if (!_listMovedRooms.empty() && (inTheWay.empty() || inTheWay.front() != _listMovedRooms.front()))
        resetMovedRooms();
    _listMovedRooms = inTheWay;
    if (_listMovedRooms.empty()) {
        _lastTouchVector = v;
        return;
    }
    for (RoomSprite* moved : _listMovedRooms) {
        moved->setIsRoomRotating(true);
        moved->setMoveByRectangularRoom(this);
    }
    setRotateAngle(angle);
    moveInteractEffectRoom(std::min(std::fabs(angle - _baseAngle) / 90.0f, 1.0f));
    _lastTouchVector = v;
}

engine::Vector<RoomSprite*> RoomSprite::getListRoomWillSwap(float delta) {
    engine::Vector<RoomSprite*> result;
    if (!isRectangularRotateRoom()) return result;
    const float a = _rotateAngle - delta * kDegreesPerRadian - _baseAngle;
    const bool clockwise = a < 0.0f;
    const int c = _roomInfo->getColumnId();
    const int r = _roomInfo->getRowId();
    // The side the swinging end turns towards, as two lower-left cells (column, row), the one beside
    // the room's lower-left end square first.
    enum Side { BELOW, ABOVE, LEFT, RIGHT };
    static const Side sides[4][2] = {
        {BELOW, ABOVE},  // flat, pivot end left: clockwise, counter-clockwise
        {LEFT, RIGHT},   // hanging, pivot end top
        {ABOVE, BELOW},  // flat, pivot end right
        {RIGHT, LEFT},   // standing, pivot end bottom
    };
    const int settled = _roomInfo->getOriginalRoomState();
    if (settled < 0 || settled > 3) return result;
    int cells[2][2];
    switch (sides[settled][clockwise ? 0 : 1]) {
        case BELOW:
            cells[0][0] = c, cells[0][1] = r - 3, cells[1][0] = c + 3, cells[1][1] = r - 3;
            break;
        case ABOVE:
            cells[0][0] = c, cells[0][1] = r + 3, cells[1][0] = c + 3, cells[1][1] = r + 3;
            break;
        case LEFT:
            cells[0][0] = c - 3, cells[0][1] = r, cells[1][0] = c - 3, cells[1][1] = r + 3;
            break;
        case RIGHT:
            cells[0][0] = c + 3, cells[0][1] = r, cells[1][0] = c + 3, cells[1][1] = r + 3;
            break;
    }
    // Only two rooms standing exactly beside the long side are pushed: a room offset by a cell or
    // two would be pushed into the turning room's cells.
    for (const auto& cell : cells) {
        RoomSprite* found = nullptr;
        for (RoomSprite* room : _listEffectedRooms) {
            if (room == this) continue;
            const RoomInfo* info = room->getRoomInfo();
            if (info->getColumnId() == cell[0] && info->getRowId() == cell[1]) {
                found = room;
                break;
            }
        }
        if (!found) return engine::Vector<RoomSprite*>();
        result.pushBack(found);
    }
    if (result.front()->getMoveByRectangularRoom() == this) return result;
    for (RoomSprite* room : result) {
        if (!room->isSquare3x3Room() || room->isRotateRoom() || room->isRoomContainCharacter() ||
            !room->isCanMove())
            return engine::Vector<RoomSprite*>();
    }
    return result;
}

Vec2 RoomSprite::moveInteractEffectRoom(float t) {
    const int settled = _roomInfo->getOriginalRoomState();
    if (_listMovedRooms.size() == 2) {
        const bool swingingEndSecond = settled == 0 || settled == 3;
        RoomSprite* a = _listMovedRooms.at(swingingEndSecond ? 1 : 0);
        RoomSprite* b = _listMovedRooms.at(swingingEndSecond ? 0 : 1);
        const bool flat = settled == 0 || settled == 2;
        const Vec2 me = getPosition();
        const Vec2 target1 = flat ? Vec2(a->getPositionX(), me.y) : Vec2(me.x, a->getPositionY());
        const Vec2 target2 =
            flat ? Vec2(a->getPositionX(), b->getPositionY()) : Vec2(b->getPositionX(), a->getPositionY());
        const Vec2 baseA = a->getRoomInfo()->getBasePosition();
        const Vec2 baseB = b->getRoomInfo()->getBasePosition();
        if (t <= 0.5f) {
            b->setPosition(baseB);
            a->setPosition(baseA + (target1 - baseA) * (2.0f * t));
        } else {
            a->setPosition(target1);
            b->setPosition(baseB + (target2 - baseB) * (2.0f * (t - 0.5f)));
        }
    }
    const float c = static_cast<float>(_roomInfo->getColumnId());
    const float r = static_cast<float>(_roomInfo->getRowId());
    const int state = _roomInfo->getRoomState();
    switch (settled * 4 + state) {
        case 0 * 4 + 1:
            return Vec2(c, r - 3);
        case 0 * 4 + 3:
            return Vec2(c, r);
        case 1 * 4 + 0:
            return Vec2(c, r + 3);
        case 1 * 4 + 2:
            return Vec2(c - 3, r + 3);
        case 2 * 4 + 1:
            return Vec2(c + 3, r - 3);
        case 2 * 4 + 3:
            return Vec2(c + 3, r);
        case 3 * 4 + 0:
            return Vec2(c, r);
        case 3 * 4 + 2:
            return Vec2(c - 3, r);
        default:
            return Vec2::ZERO;
    }
}

void RoomSprite::setTouchEnd(const Vec2& /*p*/) {
    if (!isRotateRoom()) return;
    const float angle = _rotateAngle;
    const float angle1 = std::trunc(angle / 90.0f) * 90.0f;
    const float angle2 = angle > 0.0f ? angle1 + 90.0f : angle1 - 90.0f;
    engine::log("_rotateAngle = %f, angle1 = %f, angle2 = %f", angle, angle1, angle2);
    float snapped = std::fabs(angle2 - angle) < std::fabs(angle1 - angle) ? angle2 : angle1;
    const bool rectangular = isRectangularRotateRoom();
    const int settled = _roomInfo->getOriginalRoomState();
    if (rectangular && _listMovedRooms.size() != 2 &&
        RoomInfo::getRoomStateForRotateAngle(_roomInfo->getRoomType(), snapped, _roomInfo->getRoomState()) !=
            settled) {
        // Nothing was pushed out of the way: the room goes back rather than over its neighbours.
        snapped = _baseAngle;
    }
    setRotateAngle(snapped);
    if (rectangular) {
        const Size& unit = CommonConstant::UNIT_SIZE;
        bool changed = _roomInfo->isChangeState();
        Vec2 offset;
        if (changed) {
            const Vec2 cell = moveInteractEffectRoom(1.0f);
            const Size size = _roomInfo->getRoomSize();
            // A quarter turn from the settled state: the states differ by one.
            const bool known = (settled + _roomInfo->getRoomState()) % 2 == 1;
            const bool inGrid = cell.x >= 0.0f && cell.y >= 0.0f && cell.x + size.width <= kGridSize &&
                                cell.y + size.height <= kGridSize;
            if (known && inGrid) {
                offset = Vec2((cell.x - static_cast<float>(_roomInfo->getColumnId())) * unit.width,
                              (cell.y - static_cast<float>(_roomInfo->getRowId())) * unit.height);
                _roomInfo->setRowId(static_cast<int>(cell.y));
                _roomInfo->setColumnId(static_cast<int>(cell.x));
            } else {
                engine::log("RoomSprite::setTouchEnd: the turn would leave the grid; the room goes back");
                setRotateAngle(_baseAngle);
                changed = false;
            }
        }
        if (!changed && !_listMovedRooms.empty()) moveInteractEffectRoom(0.0f);
        const engine::Vector<RoomSprite*> moved = _listMovedRooms;
        for (RoomSprite* room : moved) {
            if (changed) {
                room->getRoomInfo()->setRowId(
                    static_cast<int>(std::lround(room->getPositionY() / unit.height)));
                room->getRoomInfo()->setColumnId(
                    static_cast<int>(std::lround(room->getPositionX() / unit.width)));
            }
            room->setIsRoomRotating(false);
            room->setMoveByRectangularRoom(nullptr);
        }
        _listEffectedRooms.clear();
        _listMovedRooms.clear();
        const Vec2 settledPivot = _roomInfo->getPivotPosition();
        setPosition(_roomInfo->getBasePosition());
        if (changed) setRotateAngle(_rotateAngle, settledPivot, offset);
        _roomInfo->synchronizeRoomState();
        _rotateAngle = std::fmod(_rotateAngle, 360.0f);
        _baseAngle = _rotateAngle;
        updateObjectItemStateByRotateAngle();
    } else {
        _roomInfo->synchronizeRoomState();
    }
    _isRoomRotating = false;
    _roomInfo->setIsRotating(false);
    refreshCells();
}

void RoomSprite::swapToNewPosition(const Vec2& target) {
    _lockLadderCounters.clear();
    stopActionByTag(TAG_SWAP_ACTION);
    engine::Sequence* slide =
        engine::Sequence::create(engine::MoveTo::create(SWAP_DURATION, target),
                                 engine::CallFunc::create([this] { finishSwapRoom(); }));
    slide->setTag(TAG_SWAP_ACTION);
    runAction(slide);
}

void RoomSprite::finishSwapRoom() {
    stopActionByTag(TAG_SWAP_ACTION);
    refreshCells();
}
