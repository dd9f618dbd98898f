// The player's touches on the rooms: picking a room up, dragging its translucent copy over the board,
// the orange swap target, the drop and the swap, and the turn of a turning room by the finger. The
// buttons of the play screen are menu items with touches of their own; this listener sees rooms only.

#include "play/PlayScene.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/base/Log.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListener.h"
#include "engine/scene/Scene.h"
#include "frame/CommonConstant.h"
#include "level/RoomInfo.h"
#include "rooms/RoomSprite.h"
#include "services/SoundService.h"

using engine::Size;
using engine::Vec2;

namespace {
// Turns the radians of std::atan2 in stepRoomTurn into degrees, the unit of TURN_ARC_DEGREES.
constexpr float kDegreesPerRadian = 57.29578f;
constexpr int kDragCopyOpacity = 100;
}  // namespace

// ---- the listener ---------------------------------------------------------------------------------------

void PlayScene::createTouchListener() {
    // A second call does nothing while a listener exists. checkTutorialEnd sets the pointer back
    // to null after removing the listener, so that a new one can be made here later.
    if (_touchListener) return;
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](engine::Touch* t, engine::Event* e) { return onRoomTouchBegan(t, e); };
    listener->onTouchMoved = [this](engine::Touch* t, engine::Event* e) { onRoomTouchMoved(t, e); };
    listener->onTouchEnded = [this](engine::Touch* t, engine::Event* e) { onRoomTouchEnded(t, e); };
    listener->onTouchCancelled = [this](engine::Touch* t, engine::Event* e) { onRoomTouchCancelled(t, e); };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
    _touchListener = listener;
}

bool PlayScene::onRoomTouchBegan(engine::Touch* touch, engine::Event* /*event*/) {
    // One finger plays; a second one while it is down is not taken.
    if (_isTouching) {
        engine::log("PlayScene: a second finger is ignored while one is down");
        return false;
    }
    // Stays set until processTouchEnd or processTouchCancel clears it. The tutorial's
    // demonstration calls processTouchBegin directly and leaves this flag alone, so a real finger
    // can still break in on it.
    _isTouching = true;
    // The first touch during a tutorial ends its demonstration for good.
    stopTutorialDemonstration();
    // Must come after the demonstration is stopped: stopping it calls cancelSwapRoomAction, which
    // would let go of a room picked up here.
    processTouchBegin(toMapLayer(touch));
    // The touch is claimed even when no room was taken. Its end then still arrives and clears
    // _isTouching; with false here the flag would stay set and block the next finger.
    return true;
}

void PlayScene::onRoomTouchMoved(engine::Touch* touch, engine::Event* /*event*/) {
    processTouchMove(toMapLayer(touch));
}

void PlayScene::onRoomTouchEnded(engine::Touch* touch, engine::Event* /*event*/) {
    processTouchEnd(toMapLayer(touch));
}

void PlayScene::onRoomTouchCancelled(engine::Touch* touch, engine::Event* /*event*/) {
    processTouchCancel(toMapLayer(touch));
}

// ---- picking up, dragging, dropping ---------------------------------------------------------------------

void PlayScene::processTouchBegin(const Vec2& point) {
    // Whatever a previous touch left held is let go first, its copy too.
    cancelSwapRoomAction();
    RoomSprite* room = getTouchNode(point);
    if (!room) {
        // This second look, by the accept-moving rectangle, serves the log alone: a room in motion
        // is reported, and the touch takes nothing either way.
        RoomSprite* moving = getRoomByPositionWithAcceptMovingRect(point);
        if (moving && moving->isRoomMoving())
            engine::log("PlayScene: room %d is not taken: it is moving", roomIndex(moving));
        return;
    }
    if (const char* why = whyRoomCannotBePicked(room)) {
        engine::log("PlayScene: room %d is not taken: %s", roomIndex(room), why);
        return;
    }
    // From here on the room counts as held, and the later touch steps do nothing while this is
    // null. A turning room follows the finger itself, so it gets neither the grey state nor a
    // copy.
    _selectedRoom = room;
    if (room->isRotateRoom()) {
        beginRoomTurn(room, point);
        return;
    }
    room->setRoomState(ROOM_STATE::GRAY);
    _dragCopy = room->getCloneRoom();
    // Without a copy the room stays held and can still be swapped; placeDragCopy accepts the
    // missing copy.
    if (!_dragCopy) return;
    _dragCopy->setRoomState(ROOM_STATE::GREEN);
    _dragCopy->setOpacity(kDragCopyOpacity);
    placeDragCopy(point);
    _mapLayer->addChild(_dragCopy, Z_ORDER_DRAG_COPY);
}

void PlayScene::processTouchMove(const Vec2& point) {
    if (CommonConstant::isEndGame || !_selectedRoom) return;
    if (_selectedRoom->isRotateRoom()) {
        stepRoomTurn(point);
        return;
    }
    placeDragCopy(point);
    // The highlight does not ask whether the target can move: a grey room lights up, and the drop on it
    // does nothing.
    RoomSprite* target = getRoomByPositionWithAcceptMovingRect(point);
    // The target must hold no running character, be allowed by checkIsCanSwapRoom as a partner of
    // the held room, and belong to the tutorial's rooms while a tutorial plays.
    const bool canTarget = target && !isRoomContainRunningCharacter(target) &&
                           checkIsCanSwapRoom(target, _selectedRoom) &&
                           (!_isTutorialPlaying || isTutorialRoom(target));
    if (canTarget && target == _swapTargetRoom) return;
    // The old highlight is taken off before the new one is set, so moving from one target to the
    // next leaves one orange room, and moving off to none leaves no orange room.
    if (_swapTargetRoom) _swapTargetRoom->setRoomState(ROOM_STATE::NORMAL);
    _swapTargetRoom = canTarget ? target : nullptr;
    if (_swapTargetRoom) _swapTargetRoom->setRoomState(ROOM_STATE::ORANGE);
}

void PlayScene::processTouchEnd(const Vec2& point) {
    if (!CommonConstant::isEndGame && _selectedRoom) {
        if (_selectedRoom->isRotateRoom()) {
            SoundService::playGameEffect(CommonConstant::SOUND_ROTATE_BLOCK);
            endRoomTurn(point);
            // Cleared before cancelSwapRoomAction below, so that the room which has just finished
            // its turn is no longer the held one there.
            _selectedRoom = nullptr;
        } else {
            // The target is looked up afresh at the drop point, not taken from _swapTargetRoom,
            // because the highlight does not test isCanMove while the drop does.
            RoomSprite* target = getRoomByPositionWithAcceptMovingRect(point);
            // The held room is asked again too: fire may have reached it while it was held.
            if (target && target->isCanMove() && _selectedRoom->isCanMove() &&
                checkIsCanSwapRoom(target, _selectedRoom)) {
                if (_isTutorialPlaying && !isTutorialRoom(target)) {
                    engine::log("chi cho phep tuong tac voi cac o chi dinh san");
                } else {
                    engine::log("PlayScene: room %d swapped with room %d", roomIndex(_selectedRoom),
                                roomIndex(target));
                    swapRoom(_selectedRoom, target);
                }
            } else if (target != _selectedRoom) {
                // A room let go over its own place is not logged here. The temporary string lives
                // until the log call returns, so the pointer from c_str() stays valid for it.
                engine::log("PlayScene: room %d dropped on %s: no swap", roomIndex(_selectedRoom),
                            target ? ("room " + std::to_string(roomIndex(target))).c_str() : "no room");
            }
        }
        cancelSwapRoomAction();
    }
    // Cleared even if no room was held or the level has ended, or the next finger would be
    // refused.
    _isTouching = false;
}

// A cancelled touch never swaps and plays no turning sound. Unlike the normal end it does not look
// at isEndGame, so a held room is let go after the end of the level too.
void PlayScene::processTouchCancel(const Vec2& point) {
    if (_selectedRoom && _selectedRoom->isRotateRoom()) {
        endRoomTurn(point);
        _selectedRoom = nullptr;
    }
    cancelSwapRoomAction();
    _isTouching = false;
}

// Gives the first reason that applies, or null when the room may be picked. The null test must
// stay first, since the later ones use the room. The demonstration passes through these tests as
// well, because it also picks rooms through processTouchBegin.
const char* PlayScene::whyRoomCannotBePicked(RoomSprite* room) const {
    if (!room) return "there is no room";
    if (CommonConstant::isEndGame) return "the level has ended";
    if (room->getRoomInfo()->getRoomColorId() == ROOM_COLOR::BLACK) return "it is grey";
    if (room->isHibernateRoom()) return "it is dark";
    if (room->isFiringRoom()) return "it is burning";
    if (room->isRoomMoving()) return "it is moving";
    if (!room->isCanMove()) return "it cannot move";
    if (isRoomContainRunningCharacter(room)) return "a character is in it";
    if (_isTutorialPlaying && !isTutorialRoom(room)) return "the tutorial uses other rooms";
    return nullptr;
}

RoomSprite* PlayScene::getTouchNode(const Vec2& point) {
    RoomSprite* room = getRoomByPosition(point);
    return room && !room->isRoomMoving() ? room : nullptr;
}

// Walks _listRooms in order, so where two rectangles overlap the room earlier in the list wins.
// Gives null when no rectangle holds the point.
RoomSprite* PlayScene::getRoomByPositionWithAcceptMovingRect(const Vec2& point) {
    for (size_t i = 0; i < _listRooms.size(); ++i) {
        RoomSprite* room = _listRooms.at(i);
        if (room->getAcceptMovingRect().containsPoint(point)) return room;
    }
    return nullptr;
}

// Collects the square rooms lying along the two long sides of a rectangular turning room. They are
// stored two by two, so entries 0 and 1 belong together, as do 2 and 3. Another kind of room, or
// null, gives an empty list.
engine::Vector<RoomSprite*> PlayScene::getListRoomCanSwapWithRotate180Room(RoomSprite* room) {
    engine::Vector<RoomSprite*> result;
    if (!room || !room->isRectangularRotateRoom()) return result;
    RoomInfo* info = room->getRoomInfo();
    const int r = info->getRowId();
    const int c = info->getColumnId();
    const Size size = info->getRoomSize();
    // Cells as (column, row), as the pairs are named.
    auto addPair = [&result](int c1, int r1, int c2, int r2) {
        // getRoomForBasicCell takes the row first, while the pairs are given column first, hence
        // the crossed arguments.
        RoomSprite* first = getRoomForBasicCell(r1, c1);
        RoomSprite* second = getRoomForBasicCell(r2, c2);
        // A pair counts as a whole: if one of its places has no 3x3 room, neither room is added.
        if (!first || !second || !first->isSquare3x3Room() || !second->isSquare3x3Room()) return;
        result.pushBack(first);
        result.pushBack(second);
    };
    if (size.height < size.width) {
        // A wide room looks at the rows before and after it. With r = 3 and c = 0 this pair is
        // looked up at row 2, columns 0 and 3. The bounds keep the lookups on the grid.
        if (r > 2) addPair(c, r - 1, c + 3, r - 1);
        if (r + 6 <= PlayGrid::GRID_SIZE - 1) addPair(c, r + 3, c + 4, r + 3);
    } else {
        // A tall room looks at the columns beside it instead. With c = 3 and r = 0 this pair is
        // looked up at column 2, rows 0 and 3.
        if (c > 2) addPair(c - 1, r, c - 1, r + 3);
        if (c + 6 <= PlayGrid::GRID_SIZE - 1) addPair(c + 3, r, c + 3, r + 3);
    }
    return result;
}

// ---- the turn entry -------------------------------------------------------------------------------------

bool PlayScene::beginRoomTurn(RoomSprite* room, const Vec2& point) {
    if (!room || !room->isRotateRoom()) return false;
    // One turn at a time: a turn still going is let go where it is.
    if (_turningRoom && _turningRoom != room) endRoomTurn(_turnLastPoint);
    // The list is worked out anew at the start of each turn, since swaps may have changed the
    // neighbours since the last one.
    if (room->isRectangularRotateRoom()) room->setListEffectedRoom(getListRoomCanSwapWithRotate180Room(room));
    _turningRoom = room;
    _turnLastPoint = point;
    // Kept so that endRoomTurn can tell a real turn from a swing back.
    _turnStartAngle = room->getRotateAngle();
    room->setTouchBegin(toRoomSpace(room, point));
    return true;
}

void PlayScene::stepRoomTurn(const Vec2& point) {
    if (!_turningRoom) return;
    RoomSprite* room = _turningRoom;
    const Vec2 pivot = room->getRoomInfo()->getPivotPosition();
    // The last point is kept in map-layer coordinates and converted anew here, so both points are
    // measured in the same room space.
    const Vec2 from = toRoomSpace(room, _turnLastPoint) - pivot;
    const Vec2 to = toRoomSpace(room, point) - pivot;
    _turnLastPoint = point;
    const float fromLength = from.length();
    const float toLength = to.length();
    // A finger exactly on the pivot has no direction, so no arc can be computed. The point is
    // passed on as it is, which also keeps the division by fromLength below away from zero.
    if (fromLength <= 0.0f || toLength <= 0.0f) {
        room->setTouchMove(to + pivot);
        return;
    }
    // The finger's arc, taken the short way, in steps of at most TURN_ARC_DEGREES: a fast finger turns
    // the room through every place between, pushing the rooms in the way as a slow one does.
    const float delta = std::atan2(from.x * to.y - from.y * to.x, from.x * to.x + from.y * to.y);
    // An arc of 2.3 times TURN_ARC_DEGREES gives 3 steps. The small amount taken off absorbs
    // rounding, so 2.00005 gives 2 and not 3; no arc at all still gives 1.
    const int steps = std::max(
        1, static_cast<int>(std::ceil(std::fabs(delta) * kDegreesPerRadian / TURN_ARC_DEGREES - 1e-4f)));
    const Vec2 unit = from * (1.0f / fromLength);
    for (int i = 1; i < steps; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(steps);
        const float angle = delta * t;
        // The distance to the pivot changes evenly along with the angle. Going from 40 to 60 in 4
        // steps, the points between lie at 45, 50 and 55, and the last line passes the finger's
        // exact place.
        const float radius = fromLength + (toLength - fromLength) * t;
        const Vec2 turned(unit.x * std::cos(angle) - unit.y * std::sin(angle),
                          unit.x * std::sin(angle) + unit.y * std::cos(angle));
        room->setTouchMove(pivot + turned * radius);
        // setTouchMove may lead to the end of this turn or the start of another; the rest of the
        // arc must then not be applied.
        if (_turningRoom != room) return;
    }
    room->setTouchMove(pivot + to);
}

void PlayScene::endRoomTurn(const Vec2& point) {
    if (!_turningRoom) return;
    RoomSprite* room = _turningRoom;
    _turningRoom = nullptr;
    room->setTouchEnd(point);
    const float turned = std::fmod(room->getRotateAngle() - _turnStartAngle, 360.0f);
    // Whole degrees; a room swung back from a negative angle rests at 0, never "-0".
    auto degrees = [](float angle) { return static_cast<int>(std::lround(angle)); };
    if (std::fabs(turned) > 0.5f) {
        engine::log("PlayScene: room %d turned from %d to %d degrees", roomIndex(room),
                    degrees(_turnStartAngle), degrees(room->getRotateAngle()));
    } else {
        engine::log("PlayScene: room %d swings back to %d degrees", roomIndex(room),
                    degrees(room->getRotateAngle()));
    }
}

// ---- the tutorial's rooms -------------------------------------------------------------------------------

void PlayScene::setTutorialRooms(bool playing, const engine::Vector<RoomSprite*>& rooms) {
    // The flag and the list change together. While the flag is set, rooms outside the list can be
    // neither picked up nor swapped with.
    _isTutorialPlaying = playing;
    _tutorialRooms = rooms;
}

bool PlayScene::isTutorialRoom(RoomSprite* room) const {
    return room && _tutorialRooms.contains(room);
}

// ---- helpers --------------------------------------------------------------------------------------------

int PlayScene::roomIndex(const RoomSprite* room) const {
    // The index is for the log; -1 stands for a room that is not in the list, null included.
    for (size_t i = 0; i < _listRooms.size(); ++i) {
        if (_listRooms.at(i) == room) return static_cast<int>(i);
    }
    return -1;
}

void PlayScene::placeDragCopy(const Vec2& point) {
    if (!_dragCopy) return;
    const Size size = _dragCopy->getBoundingBox().size;
    // Centres the copy on the finger by moving its corner back half its size: a copy of 120 by 80
    // under a finger at (300, 200) is placed at (240, 160).
    _dragCopy->setPosition(point - Vec2(size.width / 2.0f, size.height / 2.0f));
}

Vec2 PlayScene::toMapLayer(const engine::Touch* touch) const {
    // The processTouch methods work in map-layer coordinates. The tutorial hand is a child of that
    // layer, so its position can be handed to them unconverted.
    return _mapLayer->convertToNodeSpace(touch->getLocation());
}

Vec2 PlayScene::toRoomSpace(RoomSprite* room, const Vec2& point) const {
    return room->convertToNodeSpace(_mapLayer->convertToWorldSpace(point));
}
