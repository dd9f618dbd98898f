#include "rooms/RoomSprite.h"

#include <algorithm>
#include <cmath>

#include "characters/ObjectSprite.h"
#include "characters/RunningSprite.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/render/Animate.h"
#include "engine/render/Animation.h"
#include "engine/render/ProgressTimer.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "frame/CommonConstant.h"
#include "frame/GameUtils.h"
#include "level/RoomInfo.h"
#include "rooms/RoomHost.h"
#include "services/SoundService.h"

using engine::Color3B;
using engine::Node;
using engine::Rect;
using engine::Size;
using engine::Vec2;

namespace {

const char* const kFireSpreadKey = "RoomSprite::startFireToNextRoom";
const char* const kFlameAtlas = "flame.plist";

}  // namespace

bool RoomSprite::isMultipleOf(float value, float step) {
    return std::fmod(value, step) == 0.0f;
}

CELL_TYPE RoomSprite::cellAt(const std::vector<CELL_TYPE>& layout, int w, int c, int r) {
    const size_t index = static_cast<size_t>(r * w + c);
    return index < layout.size() ? layout[index] : CELL_TYPE::NONE;
}

// ---- construction -------------------------------------------------------------------------------

RoomSprite* RoomSprite::create(RoomInfo* info) {
    // The room is handed back autoreleased: a caller that wants to keep it must retain it or add
    // it to a node.
    auto* room = new RoomSprite();
    if (room->initWithRoomInfo(info)) {
        room->autorelease();
        return room;
    }
    // Initialisation can fail before _roomInfo is set, which is why the destructor tests that
    // pointer before releasing it.
    delete room;
    return nullptr;
}

// The order matters. The info must be stored before buildGeometry reads it, and the shapes must
// exist before retakeTurnReference copies them. Setting the reference pivot here lets a first turn
// about the same pivot start from these shapes without taking a new reference.
bool RoomSprite::initWithRoomInfo(RoomInfo* info) {
    if (!info) {
        engine::log("RoomSprite::create: no room info");
        return false;
    }
    if (!DrawNode::init()) return false;
    _roomInfo = info;
    _roomInfo->retain();
    _roomState = ROOM_STATE::NORMAL;
    _fillColor = info->getRoomColor();
    const Size& unit = CommonConstant::UNIT_SIZE;
    _thornHeight = 0.3f * unit.height;
    _wallThickness = 0.1f * unit.height;
    // A copy fades as a whole: its shapes read the displayed opacity, its pictures cascade.
    setCascadeOpacityEnabled(true);
    buildGeometry();
    _referencePivot = info->getPivotPosition();
    retakeTurnReference();
    return true;
}

RoomSprite::~RoomSprite() {
    // Pushed rooms hold a plain pointer back to the room that pushes them. It is cleared here so
    // that none is left pointing at a destroyed room; one that by now names another pusher is left
    // alone.
    for (RoomSprite* moved : _listMovedRooms) {
        if (moved->_moveByRoom == this) moved->_moveByRoom = nullptr;
    }
    if (_roomInfo) _roomInfo->release();
}

// The host is looked up on each call and not stored, so the answer follows the room when it is
// moved to another parent. Callers must expect null.
RoomHost* RoomSprite::getHost() const {
    return RoomHost::findFor(this);
}

void RoomSprite::refreshCells() {
    if (RoomHost* host = getHost()) host->fillCellListWithRoomInfo(_roomInfo, false);
}

bool RoomSprite::isRotateRoom() const {
    return _roomInfo->isRotateRoom();
}

bool RoomSprite::isSquareRotateRoom() const {
    return _roomInfo->isSquareRotateRoom();
}

bool RoomSprite::isRectangularRotateRoom() const {
    return _roomInfo->isRectangularRotateRoom();
}

bool RoomSprite::isSquare3x3Room() const {
    return _roomInfo->getRoomSize() == Size(3.0f, 3.0f);
}

Size RoomSprite::getCellSize() const {
    // A room being turned keeps the cells it held when the turn began: at a quarter turn its state
    // (and so its size) already reads as the new one while its row and column are still the old.
    return _isRoomRotating ? _roomInfo->getOriginalRoomSize() : _roomInfo->getRoomSize();
}

// Both ranges leave out their upper end: a 3 x 3 room at row 3 holds rows 3, 4 and 5, and row 6
// belongs to the room above. During a turn the cells are those held when it began, as getCellSize
// gives them.
bool RoomSprite::isCellInThisRoom(int row, int column) const {
    const Size cells = getCellSize();
    const int rowId = _roomInfo->getRowId();
    const int columnId = _roomInfo->getColumnId();
    return row >= rowId && row < rowId + static_cast<int>(cells.height) && column >= columnId &&
           column < columnId + static_cast<int>(cells.width);
}

// ---- places -------------------------------------------------------------------------------------

Rect RoomSprite::getBoundingBox() const {
    // The box is computed from cells and not from the drawn shapes: lower-left corner at the
    // node's position, size in whole units. It is in the parent's space, and it stays put while
    // the shapes swing during a turn.
    const Size cells = getCellSize();
    const Size& unit = CommonConstant::UNIT_SIZE;
    return Rect(getPosition().x, getPosition().y, cells.width * unit.width, cells.height * unit.height);
}

// This is in the room's own points, the space its children are placed in; getGlobalCenterRoomPos
// adds the node's position for use in the parent's space.
Vec2 RoomSprite::getCenterRoomPoint() const {
    const Rect box = getBoundingBox();
    return Vec2(box.size.width / 2.0f, box.size.height / 2.0f);
}

Vec2 RoomSprite::getGlobalCenterRoomPos() const {
    return getPosition() + getCenterRoomPoint();
}

float RoomSprite::getGlobalRoomHeight() const {
    return getBoundingBox().getMaxY();
}

// A tenth is cut from each side, so a touch near a border between two rooms hits neither: a room
// 300 points wide at x = 0 accepts 30 to 270.
Rect RoomSprite::getAcceptMovingRect() const {
    const Rect box = getBoundingBox();
    const float w = box.size.width;
    const float h = box.size.height;
    return Rect(box.origin.x + 0.1f * w, box.origin.y + 0.1f * h, 0.8f * w, 0.8f * h);
}

// ---- state --------------------------------------------------------------------------------------

bool RoomSprite::isRoomMoving() const {
    // A slide is recognised by its action's tag, a turn by the flag. Neighbours pushed by a
    // turning room carry the flag as well, so they count as moving too.
    return getActionByTag(TAG_SWAP_ACTION) != nullptr || _isRoomRotating;
}

bool RoomSprite::isCanEnter() const {
    return !isRoomMoving() && !_isHibernateRoom;
}

// Stricter than isCanEnter: fire and the colour black also hold a room in place, though neither
// keeps a character out.
bool RoomSprite::isCanMove() const {
    if (_roomInfo->getRoomColorId() == ROOM_COLOR::BLACK) return false;
    return !_isHibernateRoom && !_isFiringRoom && !isRoomMoving();
}

// The thorn's picture is hidden and only its opacity matters here. A turn that takes the spikes
// off the floor lowers it to kOutOfUseOpacity, and the thorn then no longer counts.
bool RoomSprite::isHaveThorn() const {
    return _thorn && _thorn->getOpacity() == 255;
}

// The height of the spike tips, or the floor when the room has no thorn. It does not look at
// whether the thorn is in use; isHaveThorn answers that.
float RoomSprite::getThornPosY() const {
    return _thorn ? getPositionY() + _thornHeight : getPositionY();
}

bool RoomSprite::isRoomContainCharacter() {
    RoomHost* host = getHost();
    return host && host->checkRoomContainCharacter(this);
}

// The flag is held twice, here for the room's own rules and in the RoomInfo for those who only see
// that. Set it through this method so the two stay equal.
void RoomSprite::setHibernate(bool isDark) {
    _isHibernateRoom = isDark;
    _roomInfo->setIsHibernateRoom(isDark);
}

void RoomSprite::setIsRoomRotating(bool isRotating) {
    // Both flags are compared, so nothing is skipped while they disagree. When both already match,
    // the cells are not laid again, which lets setTouchMove call this on each finger movement.
    if (_isRoomRotating == isRotating && _roomInfo->isRotating() == isRotating) return;
    _isRoomRotating = isRotating;
    _roomInfo->setIsRotating(isRotating);
    refreshCells();
}

// ---- items --------------------------------------------------------------------------------------

bool RoomSprite::isItemShown(const ObjectSprite* item) const {
    // Being in _listItems is not enough: a second thorn or an object of an unknown kind is kept in
    // the list without ever becoming a child.
    return item && item->getParent() == this;
}

// The plain pointers and the map entry go first, because erasing from the list may release the
// last reference to the item. A caller that still needs the item afterwards has to retain it
// before calling.
void RoomSprite::forgetItem(ObjectSprite* item) {
    if (item == _activeLadder) _activeLadder = nullptr;
    if (item == _thorn) _thorn = nullptr;
    _itemReferences.erase(item);
    _listItems.eraseObject(item);
}

// An item passes through here once: it joins the list, is placed by the method for its kind, then
// has its place recorded as the reference for later turns. The add methods set the position in the
// room's points, so that record must come after the switch.
void RoomSprite::addItem(ObjectSprite* item) {
    if (!item) {
        engine::log("RoomSprite::addItem: no item");
        return;
    }
    if (_listItems.contains(item)) {
        engine::log("RoomSprite::addItem: the item is in the room already");
        return;
    }
    if (item->getParent() && item->getParent() != this) {
        engine::log("RoomSprite::addItem: the item was still on another node; it leaves it");
        // Removing the item from its old parent may drop the last reference, so it is retained
        // across the removal and given back by autorelease, which leaves it alive for the rest of
        // this call.
        item->retain();
        item->removeFromParent();
        item->autorelease();
    }
    // Items arrive in the room's present turn: later turns start from here.
    retakeTurnReference();
    // The item joins the list before its add method runs, because addStair rebuilds the stair
    // points from _listItems and would otherwise miss the new staircase.
    _listItems.pushBack(item);
    switch (item->getObjectType()) {
        case OBJECT_TYPE::STAIRS:
            addStair(item);
            break;
        case OBJECT_TYPE::LADDER:
        case OBJECT_TYPE::LONG_LADDER:
            addLadder(item);
            break;
        case OBJECT_TYPE::LIGHT:
            addLight(item);
            break;
        case OBJECT_TYPE::THORN:
            addThorn(item);
            break;
        case OBJECT_TYPE::SWITCH:
            addSwitch(item);
            break;
        case OBJECT_TYPE::HIBERNATE_LIGHT:
            createHibernateRoom(item);
            break;
        case OBJECT_TYPE::AXE:
            addAxe(item);
            break;
        case OBJECT_TYPE::TELEPORT:
            addTeleport(item);
            break;
        case OBJECT_TYPE::FIRE:
            // The marker only says the room burns; the room draws its own flames.
            forgetItem(item);
            setIsFire(true);
            break;
        default:
            engine::log("RoomSprite::addItem: an object of kind %d is no item of a room; it is not shown",
                        static_cast<int>(item->getObjectType()));
            break;
    }
    // A fire marker has left the list by now, so no reference is stored for it; an entry would
    // keep a pointer to an item the room no longer holds.
    if (_listItems.contains(item)) {
        _itemReferences[item] = ItemReference{item->getPosition(), item->getRotation()};
    }
    updateObjectItemStateByRotateAngle();
}

void RoomSprite::addLight(ObjectSprite* lamp) {
    const Rect box = getBoundingBox();
    // With the anchor at the middle of its top edge, the lamp hangs from the underside of the
    // ceiling, one wall thickness below the top of the box.
    lamp->setAnchorPoint(Vec2(0.5f, 1.0f));
    lamp->setPosition(box.size.width / 2.0f, box.size.height - _wallThickness);
    addChild(lamp, 1);
}

void RoomSprite::addThorn(ObjectSprite* thorn) {
    // A rejected thorn stays in _listItems without a parent. Since _thorn keeps the first one, the
    // questions about thorns and the drawn spikes go by that one alone.
    if (_thorn) {
        engine::log("RoomSprite::addThorn: the room has a thorn already; the second one is not used");
        return;
    }
    _thorn = thorn;
    thorn->setOpacity(255);
    buildThornTriangles();
    // The sprite is never seen: onDraw paints the spikes as triangles. It is still added as a
    // child because its rotation and opacity record how the spikes stand.
    thorn->setVisible(false);
    thorn->setPosition(getBoundingBox().size.width / 2.0f, thorn->getContentSize().height / 2.0f);
    addChild(thorn);
}

namespace {
// The slow pulse of an item waiting to be used (a switch, a teleport pad).
void blinkForever(engine::Node* item) {
    // One pulse takes three seconds and the action has no end of its own. Whoever fades such an
    // item out must stop its actions first, or the pulse would bring it back.
    item->runAction(engine::RepeatForever::create(engine::Sequence::create(engine::FadeTo::create(1.0f, 100),
                                                                           engine::FadeTo::create(1.0f, 255),
                                                                           engine::DelayTime::create(1.0f))));
}
}  // namespace

void RoomSprite::addSwitch(ObjectSprite* item) {
    _isSwitchRoom = true;
    item->setPosition(getCenterRoomPoint());
    // Order 11 lies above the dark cover's 10, so the switch can be seen in a dark room too.
    addChild(item, 11);
    blinkForever(item);
}

void RoomSprite::addAxe(ObjectSprite* axe) {
    const Size& unit = CommonConstant::UNIT_SIZE;
    const Vec2 p = axe->getPosition();
    // The axe arrives with a position in map points, which is turned into a cell counted from the
    // room's corner. With a unit of 100 and the room at column 3, x = 450 lies in column 4, so c
    // is 1 and the axe lands at x = 150 in the room.
    const int c = static_cast<int>(std::floor(p.x / unit.width)) - _roomInfo->getColumnId();
    const int r = static_cast<int>(std::floor(p.y / unit.height)) - _roomInfo->getRowId();
    const Size cells = getCellSize();
    // A cell outside the room is only logged; the axe is still placed at that cell's centre.
    if (c < 0 || r < 0 || c >= static_cast<int>(cells.width) || r >= static_cast<int>(cells.height)) {
        engine::log("RoomSprite::addAxe: the axe at (%.1f, %.1f) lies in no cell of the room", p.x, p.y);
    }
    axe->setPosition((static_cast<float>(c) + 0.5f) * unit.width,
                     (static_cast<float>(r) + 0.5f) * unit.height);
    addChild(axe, 0);
}

void RoomSprite::addTeleport(ObjectSprite* pad) {
    _isTeleportRoom = true;
    pad->setPosition(getCenterRoomPoint());
    addChild(pad, 0);
    blinkForever(pad);
    // The turning is an endless action beside the blink; playActiveTeleportEffect stops both at
    // once.
    pad->runAction(engine::RepeatForever::create(engine::RotateBy::create(10.0f, 360.0f)));
}

// Layers the dark look over the room: the cover at order 10 hides the items below it, and the lamp
// goes above it at 11. Cover and gauge get tags because playTurnOnTheLightEffect has to find them
// again later; no member points to them.
void RoomSprite::createHibernateRoom(ObjectSprite* lamp) {
    setHibernate(true);
    const Rect box = getBoundingBox();
    if (engine::Sprite* cover = engine::Sprite::create("1px.png")) {
        // The cover picture is half a point on some device classes: scale it to the room's size.
        const Size content = cover->getContentSize();
        if (content.width > 0.0f && content.height > 0.0f) {
            // Two points are added so that no bright edge is left uncovered. For a box 300 wide
            // and a picture 0.5 wide the factor is 302 / 0.5 = 604.
            cover->setScale(std::round(box.size.width + 2.0f) / content.width,
                            std::round(box.size.height + 2.0f) / content.height);
        }
        cover->setColor(Color3B(53, 52, 52));
        cover->setAnchorPoint(Vec2::ZERO);
        cover->setPosition(Vec2::ZERO);
        addChild(cover, 10, TAG_DARK_COVER);
    } else {
        engine::log("RoomSprite::createHibernateRoom: no \"1px.png\"; the dark room has no cover");
    }
    lamp->setPosition(getCenterRoomPoint());
    addChild(lamp, 11);
    engine::Sprite* full = engine::Sprite::createWithSpriteFrameName("pin_full.png");
    engine::ProgressTimer* gauge = full ? engine::ProgressTimer::create(full) : nullptr;
    if (gauge) {
        gauge->setType(engine::ProgressTimer::Type::BAR);
        gauge->setMidpoint(Vec2::ZERO);
        // Only the height changes with the percentage and the midpoint lies at the bottom, so the
        // gauge fills upwards. It starts at 10 percent and the lighting effect takes it to 100.
        gauge->setBarChangeRate(Vec2(0.0f, 1.0f));
        gauge->setPercentage(10.0f);
        gauge->setAnchorPoint(Vec2(0.5f, 0.5f));
        gauge->setPosition(GameUtils::getCenterOfNode(lamp));
        lamp->addChild(gauge, 0, TAG_BATTERY_GAUGE);
        gauge->runAction(engine::RepeatForever::create(
            engine::Sequence::create(engine::FadeTo::create(1.0f, 150), engine::FadeTo::create(1.0f, 255),
                                     engine::DelayTime::create(1.0f))));
    } else {
        engine::log("RoomSprite::createHibernateRoom: no \"pin_full.png\"; the lamp has no gauge");
    }
    refreshCells();
    // A dark room does not spread fire; lighting it starts the count again.
    if (_isFiringRoom) unschedule(kFireSpreadKey);
}

void RoomSprite::addLadder(ObjectSprite* ladder) {
    _activeLadder = ladder;
    const Size& unit = CommonConstant::UNIT_SIZE;
    if (isSquareRotateRoom()) {
        ladder->setPosition(getCenterRoomPoint());
    } else {
        const Vec2 p = ladder->getPosition();
        const Size cells = _roomInfo->getRoomSize();
        const int w = static_cast<int>(cells.width);
        const int h = static_cast<int>(cells.height);
        const int c = static_cast<int>(std::floor(p.x / unit.width)) - _roomInfo->getColumnId();
        const int r = static_cast<int>(std::floor(p.y / unit.height)) - _roomInfo->getRowId();
        const std::vector<CELL_TYPE> layout = _roomInfo->getListOriginalCellProperties();
        const float s = 20.0f * CommonConstant::scaleFactor;
        const float angle = ladder->getInitRotateAngle();
        const bool isLong = ladder->isLongLadder();
        // Where the level put it, in the room's points: kept when no opening tells a better place.
        Vec2 local = p - getPosition();
        if (c < 0 || r < 0 || c >= w || r >= h) {
            engine::log("RoomSprite::addLadder: the ladder at (%.1f, %.1f) lies in no cell of the room", p.x,
                        p.y);
        } else if (angle == 0.0f) {
            const bool top = cellAt(layout, w, c, h - 1) == CELL_TYPE::HOLE;
            const bool bottom = cellAt(layout, w, c, 0) == CELL_TYPE::HOLE;
            const float x = (static_cast<float>(c) + 0.5f) * unit.width;
            const float y0 =
                (isLong ? static_cast<float>(h) / 2.0f : static_cast<float>(r) + 0.5f) * unit.height;
            if (top && bottom) {
                local = Vec2(x, y0);
                if (!isLong) ladder->setIsShortLadderTwoDirects(true);
            } else if (top) {
                local = Vec2(x, y0 + s);
            } else if (bottom) {
                local = Vec2(x, y0 - s);
            }
        } else if (angle == 90.0f) {
            const bool left = cellAt(layout, w, 0, r) == CELL_TYPE::DOOR;
            const bool right = cellAt(layout, w, w - 1, r) == CELL_TYPE::DOOR;
            const float y = (static_cast<float>(r) + 0.5f) * unit.height;
            const float x0 =
                (isLong ? static_cast<float>(w) / 2.0f : static_cast<float>(c) + 0.5f) * unit.width;
            if (left && right) {
                local = Vec2(x0, y);
                if (!isLong) ladder->setIsShortLadderTwoDirects(true);
            } else if (left) {
                local = Vec2(x0 - s, y);
                if (_roomInfo->getRoomState() == 3) ladder->setRotation(-90.0f);
            } else if (right) {
                local = Vec2(x0 + s, y);
            }
        }
        ladder->setPosition(local);
    }
    if (_roomInfo->isRotateLineRoom() && _roomInfo->getRoomState() == 1) _activeLadder = nullptr;
    ladder->setAnchorPoint(Vec2(0.5f, 0.5f));
    if (ladder->isLongLadder()) extendLongLadder(ladder);
    addChild(ladder);
}

void RoomSprite::extendLongLadder(ObjectSprite* ladder) {
    // A long ladder's picture is three cells long, and its box (which the climbers' rules read) stays
    // so; but a character climbs the whole six cells of a standing long room. Two half-length copies
    // of the picture at its ends, children of the ladder (they turn, fade and hide with it, and its
    // box leaves them out), draw the rungs from floor to ceiling.
    const Size size = ladder->getContentSize();
    engine::SpriteFrame* frame = ladder->getSpriteFrame();
    if (size.height <= 0.0f || !frame) return;
    ladder->setCascadeOpacityEnabled(true);
    for (float end : {-0.25f, 1.25f}) {
        engine::Sprite* piece = engine::Sprite::createWithSpriteFrame(frame);
        if (!piece) return;
        piece->setScale(1.0f, 0.5f);
        piece->setPosition(Vec2(size.width / 2.0f, end * size.height));
        ladder->addChild(piece);
    }
}

// Scales the staircase so that its longer side spans three cells, then sets it against the side of
// the room its turn and mirroring call for. The new scale replaces the old one but is worked out
// from the current box, so the staircase is expected to arrive at scale 1.
void RoomSprite::addStair(ObjectSprite* stairs) {
    const Rect before = stairs->getBoundingBox();
    const float longer = std::max(before.size.width, before.size.height);
    const Size& unit = CommonConstant::UNIT_SIZE;
    if (longer > 0.0f) {
        // With a unit of 100, a picture 600 x 200 gets the factor 0.5 and becomes 300 x 100.
        stairs->setScale(3.0f * unit.width / longer);
    } else {
        engine::log("RoomSprite::addStair: the staircase has no size; it keeps its scale");
    }
    // The box has to be read again after scaling, since the places below depend on the scaled
    // width and height.
    const Rect after = stairs->getBoundingBox();
    const float w = after.size.width;
    const float h = after.size.height;
    const Rect room = getBoundingBox();
    const float W = room.size.width;
    const float H = room.size.height;
    const float angle = stairs->getInitRotateAngle();
    const bool mirrored = stairs->isLeft();
    if (w > W + 0.5f || h > H + 0.5f) {
        engine::log("RoomSprite::addStair: a staircase of %.1f x %.1f does not fit the room", w, h);
    }
    if (angle == 0.0f) {
        // The height before scaling: the art is drawn one staircase high at every scale.
        stairs->setPosition(mirrored ? w / 2.0f : W - w / 2.0f, before.size.height / 2.0f);
    } else if (angle == 90.0f) {
        stairs->setPosition(w / 2.0f, mirrored ? H - h / 2.0f : h / 2.0f);
    } else if (angle == 270.0f) {
        stairs->setPosition(W - w / 2.0f, mirrored ? h / 2.0f : H - h / 2.0f);
    } else {
        // For other turns the staircase keeps the level's place, converted from map points to the
        // room's points.
        stairs->setPosition(stairs->getPosition() - getPosition());
    }
    addChild(stairs);
    // This has to follow addChild: only staircases that are children of the room give points to
    // walk on.
    updateListStairPos();
}

void RoomSprite::transparrentAllLadders() {
    if (isSquareRotateRoom()) return;  // their ladder is never shown
    // Only the opacity changes here. _activeLadder stays as it is, and playTurnOnTheLightEffect
    // later fades each ladder back to the opacity its turn calls for.
    for (ObjectSprite* item : _listItems) {
        if (item->isLadder()) item->setOpacity(0);
    }
}

void RoomSprite::playHiddenAxe(ObjectSprite* axe) {
    if (!axe || !_listItems.contains(axe)) return;
    // The list and the parent may hold the only references, so the axe is retained until both have
    // let go of it.
    axe->retain();
    forgetItem(axe);
    axe->removeFromParent();
    axe->release();
}

ObjectSprite* RoomSprite::checkCollisionWithAxe(const RunningSprite* character) const {
    if (!character) return nullptr;
    const Rect collision = character->getCollisionRect();
    for (ObjectSprite* item : _listItems) {
        if (!item->isAxe()) continue;
        // An item's box is in the room's points while the character's is in the map's, so the
        // room's position is added before the two are compared. With several hits the first axe in
        // the list is returned.
        Rect box = item->getBoundingBox();
        box.origin = box.origin + getPosition();
        if (box.intersectsRect(collision)) return item;
    }
    return nullptr;
}

// Called at the end of an item's own fade, while that item's action is still running. The extra
// reference keeps the node alive until the list and the parent have both dropped it. A node that
// is no listed item is simply removed.
void RoomSprite::removeFromParrentWhenFinish(Node* node) {
    if (!node) return;
    node->retain();
    if (auto* item = dynamic_cast<ObjectSprite*>(node)) {
        if (_listItems.contains(item)) forgetItem(item);
    }
    node->removeFromParent();
    node->release();
}

// ---- fire ---------------------------------------------------------------------------------------

void RoomSprite::scheduleFireSpread() {
    // The countdown runs once for FIRING_TIME. It is started when a lit room catches fire and
    // again when a burning dark room is lit.
    scheduleOnce([this](float dt) { startFireToNextRoom(dt); }, CommonConstant::FIRING_TIME, kFireSpreadKey);
}

void RoomSprite::setIsFire(bool isFire) {
    // A room that already burns is left alone, so a second fire reaching it neither restarts the
    // countdown nor adds another flame.
    if (_isFiringRoom == isFire) return;
    _isFiringRoom = isFire;
    if (!isFire) {
        // Putting the fire out must also cancel the countdown, or it could fire later during a new
        // blaze. The second flame is a child of the first and goes with it.
        unschedule(kFireSpreadKey);
        if (_fireSprite) {
            _fireSprite->removeFromParent();
            _fireSprite = nullptr;
        }
        return;
    }
    // Fire spreads into rooms whose level had its flames elsewhere: make sure the frames are there.
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kFlameAtlas);
    const Size& unit = CommonConstant::UNIT_SIZE;
    auto makeFlame = []() -> engine::Sprite* {
        engine::Sprite* flame = engine::Sprite::createWithSpriteFrameName("fire_0.png");
        if (!flame) return nullptr;
        if (engine::Animation* animation = GameUtils::CreateAnimationWithFrame("fire_", 10, 0.2f))
            flame->runAction(engine::RepeatForever::create(engine::Animate::create(animation)));
        flame->setAnchorPoint(Vec2(0.5f, 0.0f));
        return flame;
    };
    engine::Sprite* flame = makeFlame();
    const float width = flame ? flame->getContentSize().width : 0.0f;
    if (width <= 0.0f) {
        engine::log("RoomSprite::setIsFire: no flame picture \"fire_0.png\"; the room burns unseen");
    } else {
        // The flame spans the floor of the left 3 x 3 part.
        const float scale = 3.0f * unit.width / width;
        flame->setScale(scale);
        flame->setPosition(1.5f * unit.width, 0.0f);
        if (getCellSize().width > 3.0f) {
            // The second flame stands over the right 3 x 3 part; as a child it takes the first
            // flame's scale, so its place is given in the first flame's unscaled points.
            if (engine::Sprite* second = makeFlame()) {
                // With a unit of 100 and a flame 150 wide, the scale is 2 and x is 450 / 2 = 225.
                // The first flame's left edge lies at 150 - 150 = 0 in the room, so the second
                // stands at 225 * 2 = 450, the middle of the right half.
                second->setPosition(4.5f * unit.width / scale, 0.0f);
                flame->addChild(second);
            }
        }
        _fireSprite = flame;
        addChild(_fireSprite, 1);
    }
    if (!_isHibernateRoom) scheduleFireSpread();
}

void RoomSprite::startFireToNextRoom(float /*dt*/) {
    if (!_isFiringRoom) return;
    if (_isHibernateRoom) {
        engine::log("RoomSprite::startFireToNextRoom: a dark room keeps its fire until it is lit");
        return;
    }
    // The host is asked while this room still burns; only then does the fire here go out. So a
    // fire visits a room for one countdown and moves on, even if no host or no neighbour takes it.
    if (RoomHost* host = getHost()) host->checkFireToNextRoom(this);
    setIsFire(false);
}

// ---- effects ------------------------------------------------------------------------------------

void RoomSprite::playTurnOnTheLightEffect() {
    // Cleared at the start and not after the fade, so the rules treat the room as lit from this
    // moment; refreshCells below passes that on to the host.
    setHibernate(false);
    // Iterate over a copy: a lamp leaves the list when its fade ends, never during this loop, but
    // the list must not be walked while anything could change it.
    const engine::Vector<ObjectSprite*> items = _listItems;
    for (ObjectSprite* item : items) {
        if (item->isHibernateLight()) {
            if (Node* gauge = item->getChildByTag(TAG_BATTERY_GAUGE)) {
                gauge->stopAllActions();
                gauge->setOpacity(255);
                // The gauge fills in 0.4 seconds and everything else waits that long. Then the
                // sound plays while lamp, gauge and cover fade for 0.2 seconds, and the lamp
                // leaves the room after 0.6.
                gauge->runAction(engine::Sequence::create(engine::ProgressTo::create(0.4f, 100.0f),
                                                          engine::FadeOut::create(0.2f)));
            }
            item->stopAllActions();
            item->runAction(engine::Sequence::create(
                engine::DelayTime::create(0.4f),
                engine::CallFunc::create([this] { playTurnOnTheLightSound(); }),
                engine::FadeOut::create(0.2f),
                engine::CallFunc::create([this, item] { removeFromParrentWhenFinish(item); })));
        } else if (item->isLadder() && !isSquareRotateRoom()) {
            // The target is the opacity for the ladder's present turn, so one that cannot be used
            // in a rectangular room comes back dimmed and not fully visible.
            item->runAction(engine::Sequence::create(
                engine::DelayTime::create(0.4f), engine::FadeTo::create(0.2f, getItemStateOpacity(item))));
        }
    }
    if (Node* cover = getChildByTag(TAG_DARK_COVER)) {
        cover->runAction(engine::Sequence::create(
            engine::DelayTime::create(0.4f), engine::FadeOut::create(0.2f), engine::RemoveSelf::create()));
    }
    refreshCells();
    // The countdown starts from its full length here, however long the room had burned before it
    // went dark.
    if (_isFiringRoom) scheduleFireSpread();
}

void RoomSprite::playSwitchOnEffect() {
    // The flag drops at once although the switch takes a second to fade. The switch stays in the
    // list, only invisible, so the list can be walked directly here.
    _isSwitchRoom = false;
    for (ObjectSprite* item : _listItems) {
        if (!item->isSwitch()) continue;
        item->stopAllActions();
        item->runAction(engine::FadeOut::create(1.0f));
    }
}

void RoomSprite::playActiveTeleportEffect() {
    _isTeleportRoom = false;
    // A copy is walked because the pads leave the list when their fade ends.
    const engine::Vector<ObjectSprite*> items = _listItems;
    for (ObjectSprite* pad : items) {
        if (!pad->isTeleport()) continue;
        // The pad's own blink would fight the fade-out.
        pad->stopAllActions();
        // The five turns would take 25 seconds, but the fade branch ends after 0.1 + 0.5 + 0.5 =
        // 1.1 seconds and removes the pad, so the pad spins for as long as it can be seen.
        pad->runAction(engine::Spawn::create(
            engine::Repeat::create(engine::RotateBy::create(5.0f, 360.0f), 5),
            engine::Sequence::create(
                engine::FadeIn::create(0.1f), engine::DelayTime::create(0.5f), engine::FadeOut::create(0.5f),
                engine::CallFunc::create([this, pad] { removeFromParrentWhenFinish(pad); }))));
    }
}

void RoomSprite::playTurnOnTheLightSound() {
    SoundService::playGameEffect(CommonConstant::SOUND_LIGHT_ON);
}

// ---- ladders ------------------------------------------------------------------------------------

ObjectSprite* RoomSprite::getLadder() const {
    // Returns the first ladder whether it can be used or not; _activeLadder is the one that can be
    // climbed.
    for (ObjectSprite* item : _listItems) {
        if (item->isLadder()) return item;
    }
    return nullptr;
}

Vec2 RoomSprite::getLadderPosition() const {
    // Without an active ladder this is the room's corner, so a caller has to ask isLadderAvailable
    // before relying on it.
    return _activeLadder ? getPosition() + _activeLadder->getPosition() : getPosition();
}

float RoomSprite::getLadderPositionX() const {
    return getLadderPosition().x;
}

bool RoomSprite::isLadderAvailable(const RunningSprite* character) const {
    if (!_activeLadder || !character) return false;
    // The distance is measured along x only and has to be less than 0.6 of a cell: with a unit of
    // 100, 59 points away is near enough and 60 is not.
    return std::fabs(getLadderPositionX() - character->getPositionX()) <
           0.6f * CommonConstant::UNIT_SIZE.width;
}

void RoomSprite::setLockLadderCounter(const RunningSprite* character, int counter) {
    engine::log("RoomSprite::setLockLadderCounter %i", counter);
    if (!character) return;
    // Locks are kept per character, so one character's lock does not keep another off the ladder.
    // The pointer serves as a key and is not followed.
    _lockLadderCounters[character] = counter;
}

void RoomSprite::lockLadder(const RunningSprite* character) {
    engine::log("RoomSprite::lockLadder");
    if (character) _lockLadderCounters[character] = 1;
}

void RoomSprite::unlockLadder(const RunningSprite* character) {
    engine::log("RoomSprite::unlockLadder");
    if (character) _lockLadderCounters[character] = 0;
}

int RoomSprite::getLockLadderCounter(const RunningSprite* character) const {
    auto it = _lockLadderCounters.find(character);
    // A character without an entry counts as unlocked, the same as one with 0.
    return it == _lockLadderCounters.end() ? 0 : it->second;
}

void RoomSprite::increaseLockLadderCounter(const RunningSprite* character) {
    engine::log("RoomSprite::increaseLockLadderCounter");
    if (!character) return;
    const int counter = getLockLadderCounter(character);
    // Away from the ladder, an unlocked character is not counted; a count already running goes on
    // wherever the character is.
    if (!isLadderAvailable(character) && counter <= 0) return;
    // The count runs 0, 1, 2 and back to 0, and the ladder is locked at 1 and 2. After lockLadder
    // sets 1, two more calls free it.
    _lockLadderCounters[character] = counter + 1 >= 3 ? 0 : counter + 1;
}

bool RoomSprite::isLadderUnlocked(const RunningSprite* character) const {
    return _activeLadder && getLockLadderCounter(character) == 0;
}

bool RoomSprite::isLadderAvailableAndUnlock(const RunningSprite* character) const {
    return isLadderAvailable(character) && isLadderUnlocked(character);
}

// ---- stairs -------------------------------------------------------------------------------------

void RoomSprite::updateListStairPos() {
    _listStairPoints.clear();
    std::vector<ObjectSprite*> upright;
    for (ObjectSprite* item : _listItems) {
        // Only staircases that are shown and stand upright give points; one turned on its side
        // cannot be walked.
        if (!item->isStair() || !isItemShown(item)) continue;
        if (!isMultipleOf(GameUtils::roundf(item->getRotation()), 360.0f)) continue;
        if (upright.size() == 2) {
            engine::log(
                "RoomSprite::updateListStairPos: a room holds at most two staircases; one is ignored");
            break;
        }
        upright.push_back(item);
    }
    // Ordered from left to right so that x grows along the whole list, which the search in
    // getHeightOfStair relies on.
    if (upright.size() == 2 && upright[1]->getPositionX() < upright[0]->getPositionX())
        std::swap(upright[0], upright[1]);
    const Size& unit = CommonConstant::UNIT_SIZE;
    const Size cells = _roomInfo->getRoomSize();
    const bool wide = cells.width > cells.height;
    for (ObjectSprite* stairs : upright) {
        const bool mirrored = stairs->isLeft();
        const float x0 = (!mirrored && wide) ? 3.0f * unit.width : 0.0f;
        for (int k = 0; k <= 8; ++k) {
            const float fk = static_cast<float>(k);
            // Nine points make eight steps across three cells, each a seventh of a unit higher, or
            // lower when mirrored. The eighth point is at full height or at the floor; the ninth
            // lies beyond that but only closes the last step, since heights are read at a step's
            // left end.
            const float y = mirrored ? unit.height - fk * unit.height / 7.0f : fk * unit.height / 7.0f;
            _listStairPoints.emplace_back(x0 + fk * (3.0f * unit.width / 8.0f), y);
        }
    }
    markShapesDirty();
}

float RoomSprite::getHeightOfStair(const Vec2& p) const {
    float y = getPositionY();
    // Takes and returns map coordinates. Outside the room, beside the stairs or without any, the
    // answer is the floor.
    if (_listStairPoints.empty() || !getBoundingBox().containsPoint(p)) return y;
    const float nodeX = getPositionX();
    if (p.x < nodeX + _listStairPoints.front().x || p.x > nodeX + _listStairPoints.back().x) return y;
    for (size_t i = 0; i < _listStairPoints.size(); ++i) {
        // With a unit of 100 the points are 37.5 apart. At 80 from the room's left edge the first
        // point further right is the one at 112.5, so the height is that of the point at 75, about
        // 28.6.
        if (nodeX + _listStairPoints[i].x > p.x) {
            // Each step is as high as the point at its left end.
            return y + _listStairPoints[i == 0 ? 0 : i - 1].y;
        }
    }
    return y;  // at the last point: the floor
}

ObjectSprite* RoomSprite::getStairAtPosX(float x) const {
    const float local = x - getPositionX();
    for (ObjectSprite* item : _listItems) {
        // Unlike the stair points, this also finds a staircase that is not upright. Both edges
        // count, and where two touch, the first in the list is returned.
        if (!item->isStair()) continue;
        const float half = item->getBoundingBox().size.width / 2.0f;
        if (item->getPositionX() - half <= local && local <= item->getPositionX() + half) return item;
    }
    return nullptr;
}

bool RoomSprite::isHaveStairAtPosX(float x) const {
    return getStairAtPosX(x) != nullptr;
}
